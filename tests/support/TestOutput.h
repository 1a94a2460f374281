// Pictures a test saves for a person to look at: PNG files in the "test-output" folder
// beside the test programs.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

// The path of a file in the test output folder (made when missing).
inline std::wstring TestOutputFile(const std::wstring& name) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"test-output\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder + name;
}

// The class id of GDI+'s PNG encoder; false when GDI+ has none (or is not running).
inline bool PngEncoder(CLSID& clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// Saves a GDI+ image as a PNG file; GDI+ must be running.
inline bool SavePng(Gdiplus::Image& image, const std::wstring& file) {
    CLSID png;
    return PngEncoder(png) && image.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// Saves a bitmap (not selected into a DC) as a PNG file; GDI+ must be running.
inline bool SavePng(HBITMAP bitmap, const std::wstring& file) {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    return SavePng(picture, file);
}
