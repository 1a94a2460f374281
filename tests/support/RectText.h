// Rectangles and sizes as text, for comparisons whose failure should show the numbers
// (GoogleTest prints a CRect by the pointer it converts to; a PrintTo of one test file
// would not hold for the program, whose other files print CRect the default way).
#pragma once

#include <windows.h>

#include <string>

inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}
inline std::string SizeText(const SIZE& s) { return std::to_string(s.cx) + " x " + std::to_string(s.cy); }
