// Skin images the keyboard controls hold: loaded by name from the skin folder with
// their size, shared with every other holder of the same file.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "SharedImages.h"

// Loads a skin image into slot, releasing what it held; a file that cannot be loaded
// leaves null and sizes 0.
inline void LoadSkinImage(const CString& name, SharedImages::Image& slot, int& width, int& height) {
    slot.reset();
    width = height = 0;
    SharedImages::Image image = SharedImages::FromSkinFolder(name);
    if (!image || image->GetLastStatus() != Gdiplus::Ok) return;
    slot = std::move(image);
    width = static_cast<int>(slot->GetWidth());
    height = static_cast<int>(slot->GetHeight());
}
