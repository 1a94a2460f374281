/*
 * Remembers which captions were drawn shortened and shows the whole text as a tooltip while the
 * pointer is over one. DrawFittedCaption fits and draws a caption, then reports it through Drawn.
 * FollowPointer later looks the pointer up in those areas, which are relative to the control.
 */
#include "CutCaptionTips.h"

#include <algorithm>

#include "MControl.h"
#include "PaintManager.h"

void CutCaptionTips::Drawn(const Gdiplus::RectF& area, const CString& whole, bool cut) {
    // A caption redrawn uncut drops its old entry too, and no two kept areas overlap.
    m_cuts.erase(std::remove_if(m_cuts.begin(), m_cuts.end(), [&area](const Cut& kept) { return kept.area.IntersectsWith(area); }),
                 m_cuts.end());
    if (cut) m_cuts.push_back(Cut{area, whole});
}

CString CutCaptionTips::WholeTextAt(float x, float y) const {
    for (const Cut& kept : m_cuts) {
        if (kept.area.Contains(x, y)) return kept.whole;
    }
    return CString();
}

void CutCaptionTips::FollowPointer(MControl& control, CPoint pt) {
    PaintManager* manager = control.GetManager();
    if (!manager) return;
    const CRect place = control.GetRect();
    const CString whole = place.PtInRect(pt) ? WholeTextAt(static_cast<float>(pt.x - place.left),
                                                           static_cast<float>(pt.y - place.top))
                                             : CString();
    const bool tipIsMine = manager->GetTooltipCtrlID() == static_cast<int>(control.GetControlID());
    // The manager's tooltip is set again when another control took it or the text changed, and
    // cleared only when it is this control's and came from here.
    if (!whole.IsEmpty() && (!tipIsMine || whole != m_shown))
        control.SetTooltip(whole, place);
    else if (whole.IsEmpty() && tipIsMine && !m_shown.IsEmpty())
        control.ClearTooltip();
    m_shown = whole;
}

void DrawFittedCaption(Gdiplus::Graphics& g, CaptionFitter& captions, CutCaptionTips& tips, Gdiplus::FontFamily* family,
                       Gdiplus::FontStyle style, const CString& text, const CaptionFitter::Box& box,
                       const Gdiplus::RectF& area, const Gdiplus::Brush& brush) {
    const CaptionFitter::Caption& caption = captions.Fit(g, family, style, text, box);
    captions.Draw(g, family, style, caption, area, brush);
    tips.Drawn(area, text, caption.cut);
}
