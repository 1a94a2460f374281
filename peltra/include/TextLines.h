// Wrapping a text into lines no wider than a width, for labels that draw on several
// lines, and cutting a one-line text to a width with an ellipsis. A line ends at a line break of the text, after spaces (dropped at the line's
// end), or between two characters where one is Chinese, Japanese or Korean; never before
// closing punctuation (，。、；：！？）」』 and the like, and ASCII , . ; : ! ? ) ] }) and never
// after opening punctuation (（「『“ ...): such a character stays on the line of the
// character it belongs to, and when the line is full that character moves down with it.
// A word (or run of characters that may not be parted) wider than the width is broken
// between characters, still keeping to the punctuation rule (in a width of one or two
// characters, closing punctuation stays on its line beyond the width).
// GDI+ on its own breaks text without spaces at whatever character no longer fits, so a
// Chinese line could start with "，".
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>
#include <string>
#include <vector>

#include "PeltraExport.h"

namespace text_lines {

// A character that may not start a line.
PELTRA_API bool IsClosingPunctuation(wchar_t c);
// A character that may not end a line.
PELTRA_API bool IsOpeningPunctuation(wchar_t c);

// The width a piece of text takes (the measure the lines must fit).
using Measure = std::function<float(const std::wstring&)>;

// The text's lines, each as measured no wider than `width` where the rules allow it.
// Empty lines of the text are kept; an empty text gives no line.
PELTRA_API std::vector<std::wstring> Wrap(const std::wstring& text, float width, const Measure& measure);

// The same, measured as GDI+ draws the text in `graphics` with `font` and `format`
// (its padding included, on one line).
PELTRA_API std::vector<std::wstring> Wrap(const std::wstring& text, float width, Gdiplus::Graphics& graphics,
                                          const Gdiplus::Font& font, const Gdiplus::StringFormat& format);

// The text in lines as Wrap lays it, but never parting a run that may not be parted (a
// word, or characters the punctuation rule keeps together): each line as measured no
// wider than `width`, the first no wider than `firstWidth` (where that holds nothing the
// first line stays empty and the text starts on the second), at most `maxLines` lines. A
// line break of the text starts a new line. Answers how much of the text the lines hold:
// its length when all of it, else where the first character left out stands (a run wider
// than its line, or more lines than allowed).
PELTRA_API size_t LayWhole(const std::wstring& text, float width, float firstWidth, size_t maxLines,
                           const Measure& measure, std::vector<std::wstring>& lines);

// The text on one line of at most `width`: whole when it fits, else as many of its first
// characters as fit followed by "…" (the ellipsis alone when none fits), so a text cut
// short never ends in the middle of a glyph without a mark.
PELTRA_API std::wstring FitWithEllipsis(const std::wstring& text, float width, const Measure& measure);
PELTRA_API std::wstring FitWithEllipsis(const std::wstring& text, float width, Gdiplus::Graphics& graphics,
                                        const Gdiplus::Font& font, const Gdiplus::StringFormat& format);

}  // namespace text_lines
