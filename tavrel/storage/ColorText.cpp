/*
 * Converts between "#RRGGBB" text and a colour word with red in the low byte, green in the next
 * and blue above it. Parsing is lenient and falls back to 0, so text that must be exact goes
 * through the strict check first.
 */
#include "ColorText.h"

#include <cwctype>
#include <string>

namespace {

// The value of the leading hexadecimal digits of a piece, cut to 8 bits.
int HexPiece(const std::wstring& piece) {
    int value = 0;
    for (wchar_t c : piece) {
        if (!std::iswxdigit(c)) break;
        value = value * 16 + (std::iswdigit(c) ? c - L'0' : (std::towlower(c) - L'a' + 10));
    }
    return value & 0xFF;
}

}  // namespace

int ParseColorText(const CString& text) {
    // The first character is dropped unread. "#FF8000" gives 255 + 128 * 256 + 0 = 33023.
    const std::wstring all(text.GetString());
    if (all.empty()) return 0;
    const std::wstring rest = all.substr(1);
    const size_t n = rest.size();
    if (n < 2 || n > 6) return 0;
    const int red = HexPiece(rest.substr(0, 2));
    // An odd last digit counts as its own value: "#FF8" gives green 8, not 0x88.
    const int green = n >= 4 ? HexPiece(rest.substr(2, 2)) : n == 3 ? HexPiece(rest.substr(2, 1)) : 0;
    const int blue = n == 6 ? HexPiece(rest.substr(4, 2)) : n == 5 ? HexPiece(rest.substr(4, 1)) : 0;
    return red + green * 256 + blue * 65536;
}

CString FormatColorText(int color) {
    CString text;
    text.Format(L"#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

bool IsStrictColorText(const CString& text) {
    const std::wstring all(text.GetString());
    if (all.size() != 7 || all[0] != L'#') return false;
    for (size_t i = 1; i < all.size(); ++i)
        if (!std::iswxdigit(all[i])) return false;
    return true;
}
