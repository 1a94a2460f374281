// Skin images the keyboard controls own: loaded by name from the skin folder with
// their size.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "MRender.h"
#include "Manager.h"

// Loads a skin image into slot, releasing what it held; a file that cannot be loaded
// leaves null and sizes 0.
inline void LoadSkinImage(const CString& name, Gdiplus::Image*& slot, int& width, int& height) {
    delete slot;
    slot = nullptr;
    width = height = 0;
    Gdiplus::Image* image = MRender::LoadImageFromFile(GetSkinFolder() + name);
    if (!image) return;
    if (image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        return;
    }
    slot = image;
    width = static_cast<int>(image->GetWidth());
    height = static_cast<int>(image->GetHeight());
}
