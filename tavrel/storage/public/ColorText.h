// Colour texts of the lighting files: "#RRGGBB" for a colour word whose lowest byte is
// red, then green, then blue.
#pragma once

#include "CString.h"

// The colour word of a colour text, read leniently: the first character is dropped, the
// rest is split into pairs (six characters: three pairs; five: two pairs and one digit;
// four: two pairs; three: a pair and one digit; two: one pair; any other length gives
// 0); each pair is read as far as it is hexadecimal.
int ParseColorText(const CString& text);
// "#RRGGBB" of a colour word.
CString FormatColorText(int color);
// True for exactly "#" followed by six hexadecimal digits: what the file readers accept.
bool IsStrictColorText(const CString& text);
