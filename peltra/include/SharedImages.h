// Decoded images shared by the whole process. Every window and control that loads the
// same skin file (by full path) or the same resource (by module, type and id) while an
// earlier load of it is still held gets that earlier decoded image instead of decoding
// its own copy.
//
// Ownership: the holders own the image together; it is freed when the last of them
// lets go, so the images go with the windows and controls that use them, before GDI+
// shuts down, exactly as images owned one per holder did. The cache itself only finds
// the live decode and never keeps an image alive.
//
// Threads: finding and decoding are guarded by one lock, so a file is decoded once even
// when two threads ask for it at the same time. A shared image is only read (drawn,
// measured, its bits locked for reading): a holder that changes its picture (draws on
// it, rotates it, makes a thumbnail in place) loads a copy of its own with MRender's
// loaders instead. GDI+ objects are not for simultaneous use: windows on different UI
// threads must not draw the same shared image at the same moment (the program has one UI
// thread).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CString.h"
#include "PeltraExport.h"

class PELTRA_API SharedImages {
public:
    using Image = std::shared_ptr<Gdiplus::Image>;

    // The decoded image of the file at path (a full path; letter case does not matter),
    // or null when it cannot be loaded. (GDI+ keeps a loaded file open, so a held file
    // is not rewritten underneath its image.)
    static Image FromFile(const CString& path);
    // A file of the skin folder by name.
    static Image FromSkinFolder(const wchar_t* name);
    // The decoded image of a resource of module, or null when it cannot be loaded.
    static Image FromResource(HMODULE module, UINT id, const CString& type);
};
