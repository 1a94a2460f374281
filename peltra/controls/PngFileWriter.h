// Writing a picture as an 8-bit RGBA PNG file without ever leaving a half-written file
// under the target's name.
#pragma once

#include <vector>

#include "CString.h"

// Encodes the pixels (w x h, RGBA rows top-down) in memory, writes them to a temporary
// file beside the target with the wide-character file API and then puts that file in
// the target's place. False, with the target as it was, when any step fails (a read-only
// target included).
bool WritePngFile(const CString& target, const std::vector<unsigned char>& rgba, int w, int h);
