// Where a control drew captions cut short with "…" (CaptionFitter), so that the pointer
// resting on one shows the caption's whole text as the control's tip, as Windows shows
// the whole text of a cut list entry. Places are in the control's own drawing, its
// top-left corner at (0, 0). UI thread only (drawing and pointer).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CaptionFitter.h"
#include "CString.h"
#include "PeltraExport.h"

class MControl;

class PELTRA_API CutCaptionTips {
public:
    // A caption drawn in `area`: what was remembered at a place it covers is drawn over,
    // and the caption is remembered there when it is cut.
    void Drawn(const Gdiplus::RectF& area, const CString& whole, bool cut);
    // The whole drawing is made anew: nothing drawn before stays.
    void Clear() { m_cuts.clear(); }
    // The whole text of the cut caption at a point of the drawing; empty where none is.
    CString WholeTextAt(float x, float y) const;
    // The control's tip for the pointer at `pt` (window pixels): the whole text of the cut
    // caption under it, none elsewhere (a tip of another control is left alone).
    void FollowPointer(MControl& control, CPoint pt);

private:
    struct Cut {
        Gdiplus::RectF area;
        CString whole;
    };
    std::vector<Cut> m_cuts;
    CString m_shown;   // the text this control's tip was last given
};

// A caption fitted to the box, drawn centred in `area` and, when it is cut, remembered
// there for its tip.
PELTRA_API void DrawFittedCaption(Gdiplus::Graphics& g, CaptionFitter& captions, CutCaptionTips& tips, Gdiplus::FontFamily* family,
                       Gdiplus::FontStyle style, const CString& text, const CaptionFitter::Box& box,
                       const Gdiplus::RectF& area, const Gdiplus::Brush& brush);
