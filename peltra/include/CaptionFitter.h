// Captions of small cells (key names on the palettes, the entries of the function
// catalogue, labels on the keyboard picture's caps, the advanced keys' slots): the
// largest size, from the control's own down to a smallest readable one, at which the
// caption fits its box in whole lines. A line ends only between words, at a kept line
// break, or between two Chinese (Japanese, Korean) characters, as Windows parts text;
// never inside a word. A caption that does not fit even at the smallest size is drawn at
// that size cut short: the lines that fit, the last ending in "…" (marked `cut`, so that
// the control can show its whole text as a tip, CutCaptionTips.h). Fitting measures
// text, which costs, so each result is kept per face name, style, text and box (and the
// graphics' text rendering), in the fitter and in one store of the process that every
// fitter takes from: the keyboard pictures of the pages fit the same key names into the
// same caps. A fitter is used on one thread (drawing); the store is shared under a lock.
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
#include "PeltraExport.h"

class PELTRA_API CaptionFitter {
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
        bool cut = false;   // the last line ends in "…" in place of the rest of the text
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
    // What decides a fit: the face's name (never the family object's address: a family
    // is often a fresh clone, and a freed family's address may be another face's next),
    // style, text rendering, text, then the box.
    using Key = std::tuple<std::wstring, int, int, std::wstring, int, int, int, int, bool, int>;
    Caption Measure(Gdiplus::Graphics& g, Gdiplus::FontFamily* family, Gdiplus::FontStyle style, const CString& text,
                    const Box& box) const;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
    std::unique_ptr<Gdiplus::StringFormat> m_measure;   // tight: the ink's advance, no padding
    std::map<Key, Caption> m_fitted;
};
