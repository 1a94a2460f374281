// The font files of the program folder's "fonts" folder, shared by every window of the
// process. A file is loaded when a window first asks for its face, not when a window is
// made, and files with the same bytes share one loaded copy: each loaded face holds the
// whole font file in memory, and every popup, menu and dialog used to load all of them
// again for itself.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "CString.h"
#include "FontFileView.h"

class ProgramFonts {
public:
    // A window's paint manager holds the shared set from its binding to its release;
    // the set is made when the first holder comes and goes with the last, so its GDI+
    // objects never outlive the windows. Holding twice holds once.
    static void Hold(const void* holder);
    static void Drop(const void* holder);
    // Find of the set the holder holds; null when it holds none.
    static Gdiplus::FontFamily* FindFor(const void* holder, const wchar_t* faceName);

    ProgramFonts() = default;
    ~ProgramFonts();
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;

    // The family of one of the library's faces, loaded on first use from the program
    // folder; null when the face has no file there or the file cannot be loaded. Any
    // thread.
    Gdiplus::FontFamily* Find(const wchar_t* faceName);

private:
    // One loaded font file, known by its bytes. The file's view stays while the
    // collection made from it lives (it is destroyed first).
    struct LoadedFile {
        std::unique_ptr<FontFileView> view;
        std::unique_ptr<Gdiplus::PrivateFontCollection> collection;
        std::unique_ptr<Gdiplus::FontFamily> family;
    };
    Gdiplus::FontFamily* Load(const CString& path);

    std::mutex m_lock;
    // Every face asked for, with a family of its own (null when it could not be
    // loaded); faces of files with the same bytes hold families of one loaded file.
    std::map<CString, std::unique_ptr<Gdiplus::FontFamily>> m_faces;
    std::vector<std::unique_ptr<LoadedFile>> m_files;
};
