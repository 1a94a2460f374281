#include "UnseenPageDrawing.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "CArea.h"
#include "MControl.h"
#include "PaintManager.h"
#include "ScopedLock.h"
#include "WindowFrame.h"

namespace {

// The page's flag, and the lower area's, as they are when the page is shown, for the
// time of one piece: only the flags, nothing is asked to repaint, and both are put back.
class ShownForDrawing {
public:
    ShownForDrawing(MControl* page, MControl* lowerArea, bool overLowerArea)
        : m_page(page), m_lowerArea(lowerArea), m_pageShown(page->IsVisible()),
          m_lowerAreaShown(lowerArea && lowerArea->IsVisible()) {
        if (m_lowerArea) m_lowerArea->SetControlVisible(overLowerArea);
        m_page->SetControlVisible(TRUE);
    }
    ~ShownForDrawing() {
        m_page->SetControlVisible(m_pageShown);
        if (m_lowerArea) m_lowerArea->SetControlVisible(m_lowerAreaShown);
    }
    ShownForDrawing(const ShownForDrawing&) = delete;
    ShownForDrawing& operator=(const ShownForDrawing&) = delete;

private:
    MControl* m_page;
    MControl* m_lowerArea;
    BOOL m_pageShown;
    BOOL m_lowerAreaShown;
};

}  // namespace

bool UnseenPageDrawing::Begin(MControl* page, bool overLowerArea) {
    Drop();
    CRect client;
    if (!page || !m_paint.MakeClientCanvas(m_canvas, client)) return false;
    m_page = page;
    m_overLowerArea = overLowerArea;
    return true;
}

bool UnseenPageDrawing::DrawPieces(const std::function<bool()>& enough, const std::function<bool()>& inputWaits) {
    if (!m_page) return true;
    HDC dc = m_canvas.Dc();
    const CRect place = m_page->GetRect();
    {
        ShownForDrawing shown(m_page, m_frame.Controls().lowerArea, m_overLowerArea);
        if (!m_beneathDrawn) {
            DrawBeneath(dc, place);
            m_beneathDrawn = true;
        }
        m_next = m_page->DrawPiece(dc, place, m_next, enough, inputWaits);
    }
    if (m_next != MControl::kDrawnWhole) return false;
    // Out of view again: its pictures are kept packed until the page is shown.
    m_page->PackDrawingsOutOfView();
    Drop();
    return true;
}

void UnseenPageDrawing::DrawBeneath(HDC dc, const CRect& place) {
    const FrameControls& controls = m_frame.Controls();
    const MControl* const pages[] = {controls.keyPage,         controls.advancedKeyPage, controls.lightingPage,
                                     controls.macroPage,       controls.performancePage, controls.settingsPage};
    std::vector<MControl*> redrawn;
    {
        // The window's controls (it has no areas of its own: the frame's are controls).
        ScopedLock lock(m_paint.GetControlsLock());
        for (MControl* control : *m_paint.GetControls()) {
            if (control == m_page) break;
            if (!control->IsVisible() || std::find(std::begin(pages), std::end(pages), control) != std::end(pages)) continue;
            const bool stale = !control->GetUpdate();
            control->Draw(dc, place);
            if (stale) redrawn.push_back(control);
        }
    }
    for (MControl* control : redrawn) control->SetUpdate(0, 0);
}

void UnseenPageDrawing::Drop() {
    m_page = nullptr;
    m_beneathDrawn = false;
    m_next = 0;
    // Its memory serves the window's own surface again.
    m_paint.ReturnClientCanvas(m_canvas);
}
