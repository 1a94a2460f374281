// Encodings of XML files: charset names to Windows code pages, the UTF-8 test, and
// conversions between UTF-16 text and the bytes of a file.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace xmlenc {

constexpr unsigned kUtf16LE = 1200;
constexpr unsigned kUtf16BE = 1201;
constexpr unsigned kUtf32LE = 12000;
constexpr unsigned kUtf32BE = 12001;
constexpr unsigned kUtf8 = 65001;

// Code page of an encoding name: the system's ANSI code page for an empty or unknown
// name, UTF-32 little-endian for a name beginning "UTF-32".
unsigned CodePageFromName(std::wstring_view name);

// True when every byte of 0x80 or above starts a sequence with enough such bytes after it.
bool PassesUtf8Test(const unsigned char* bytes, size_t count);

// Bytes in the code page to UTF-16; false when the system cannot convert them.
bool Decode(const char* bytes, size_t count, unsigned codePage, std::wstring& text);

// UTF-16 to bytes in the code page; false when the system cannot convert to it.
// `lost` is set when a character had no equivalent and was replaced, as far as the
// conversion can tell.
bool Encode(std::wstring_view text, unsigned codePage, std::string& bytes, bool& lost);

// The system's message text for an error code, cut at its first line break; empty when
// it does not fit in 100 characters.
std::wstring SystemMessage(DWORD code);

}  // namespace xmlenc
