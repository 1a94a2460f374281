/*
 * Converts wide text to UTF-8 in two passes: measure, then fill.
 */
#include "Utf8Text.h"

#include <windows.h>

#include <vector>

std::string WideToUtf8(const CString& text) {
    // Length -1 counts the terminator too, so empty text gives 1; 0 means failure.
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(needed) + 1, 0);
    ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, buffer.data(), needed, nullptr, nullptr);
    return std::string(buffer.data());
}
