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

// Saves a bitmap (not selected into a DC) as a PNG file; GDI+ must be running.
inline bool SavePng(HBITMAP bitmap, const std::wstring& file) {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png")
            return picture.Save(file.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok;
    }
    return false;
}
