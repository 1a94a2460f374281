// Reading a font file for a private font collection.
//
// GDI+'s own AddFontFile opens the file for itself alone: while one program (or one
// window of it) is loading a face, another opening the same file at that moment fails,
// and a window whose face failed draws no text for the rest of its life. The library
// reads the file with others allowed to read it too and hands GDI+ the bytes.
#pragma once

#include <vector>

namespace font_file {

// Font files are a few megabytes; a larger file is not one of ours.
constexpr size_t kLargestFontFile = 64u << 20;

// The whole file into bytes; false when it is missing, empty, larger than
// kLargestFontFile or cannot be read whole. A file another program holds for itself
// alone is tried again for about a second before it counts as unreadable.
bool Read(const wchar_t* path, std::vector<unsigned char>& bytes);

}  // namespace font_file
