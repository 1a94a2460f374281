#include "WideToUtf8.h"

#include <windows.h>

std::string WideToUtf8(const CString& text) {
    // The size includes the terminating zero; the text ends at its first zero character.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, buffer.data(), size, nullptr, nullptr);
    buffer.resize(buffer.find('\0'));
    return buffer;
}
