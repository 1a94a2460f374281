// UTF-16 text to UTF-8 bytes: what the settings database stores, the address a web
// request opens and the file names of the library's picture files. Header-only, like the
// string type it converts, so that the program, its storage and the UI library share one
// conversion without linking each other.
#pragma once

#include <windows.h>

#include <string>

#include "CString.h"

// The UTF-8 form of the text up to its first zero character; empty for an empty text.
inline std::string WideToUtf8(const CString& text) {
    // The size includes the terminating zero.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string buffer(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, buffer.data(), size, nullptr, nullptr);
    buffer.resize(static_cast<size_t>(size) - 1);
    return buffer;
}
