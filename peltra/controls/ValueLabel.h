// The value label of the slider and the progress bar: the title, the value and a percent
// sign when the range ends at 100, drawn centred on one line.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"

inline CString ValueLabelText(const CString& title, int value, int maximum) {
    CString text;
    text.Format(L"%s%d%s", title.GetString(), value, maximum == 100 ? L"%" : L"");
    return text;
}

// Centred both ways in the layout, no wrapping, trailing spaces measured; nothing
// without a font family or a brush.
inline void DrawValueLabel(Gdiplus::Graphics& graphics, const CString& text, Gdiplus::FontFamily* family, int size,
                           Gdiplus::FontStyle style, Gdiplus::TextRenderingHint hint, const Gdiplus::Brush* brush,
                           const Gdiplus::RectF& layout) {
    if (!family || !brush || text.IsEmpty()) return;
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(size), style, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    graphics.SetTextRenderingHint(hint);
    graphics.DrawString(text, text.GetLength(), &font, layout, &format, brush);
}
