// Captions of small cells (key names on the palettes, the entries of the function
// catalogue, labels on the performance picture's caps): the largest size, from the
// control's own down to a smallest readable one, at which the caption fits its box with
// whole words; failing that, the largest at which it fits with its long words broken
// after a hyphen. A line ends only between words, at a kept line break or after such a
// hyphen. A caption is never drawn smaller than the smallest size: one too long for its
// box even so keeps the lines that fit, the last ending in "…". Fitting
// measures text, which costs, so each result is kept per face, text and box. Used on the
// UI thread only (drawing).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CString.h"

class CaptionFitter {
public:
    // Where a caption goes and how large it may be, in pixels.
    struct Box {
        int width = 0;
        int height = 0;
        int largest = 0;
        int smallest = 0;
        // A line break of the text starts a new line (macro labels in their large cells);
        // otherwise it is a space like any other.
        bool keepBreaks = false;
        // The width of the first line when something stands beside it (0: the width). A
        // word too wide for it starts on the second line and leaves the first empty.
        int firstLineWidth = 0;
    };
    struct Caption {
        int size = 0;   // pixels; 0 when there is nothing to draw
        std::vector<CString> lines;   // an empty first line leaves the space beside it free
        float lineHeight = 0.0f;
        // The box each line is drawn in when the caption is centred in `area`.
        Gdiplus::RectF LineBox(const Gdiplus::RectF& area, size_t line) const;
    };

    CaptionFitter();
    ~CaptionFitter();
    CaptionFitter(const CaptionFitter&) = delete;
    CaptionFitter& operator=(const CaptionFitter&) = delete;

    // The caption measured in `g` (the graphics it is drawn in).
    const Caption& Fit(Gdiplus::Graphics& g, Gdiplus::FontFamily* family, Gdiplus::FontStyle style, const CString& text,
                       const Box& box);
    // Draws a fitted caption centred in `area` (the box it was fitted to) with a font of
    // the caption's size.
    void Draw(Gdiplus::Graphics& g, Gdiplus::FontFamily* family, Gdiplus::FontStyle style, const Caption& caption,
              const Gdiplus::RectF& area, const Gdiplus::Brush& brush);
    // Centred both ways, on one line, neither trimmed nor clipped: the format each line
    // of a fitted caption is drawn with in its box.
    const Gdiplus::StringFormat& Format() const { return *m_format; }

private:
    using Key = std::tuple<Gdiplus::FontFamily*, int, std::wstring, int, int, int, int, bool, int>;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
    std::unique_ptr<Gdiplus::StringFormat> m_measure;   // tight: the ink's advance, no padding
    std::map<Key, Caption> m_fitted;
};
