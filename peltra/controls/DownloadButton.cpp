/*
 * A push button that also shows download progress. With m_nProgress at zero or below it draws the
 * ordinary strip of four state cells with its title; above zero it draws one cell with a partial
 * fill and the percentage as text. The mouse handlers and SetControlEnabled hand m_nState to the
 * shared push helpers, and ShownCell turns that state into the cell shown. SetDownloadProcess
 * switches between the two looks.
 */
#include <cstdio>

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateDownloadButton(const ControlCreateArgs& a) {
    return new DownloadButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kPanelDownloadButton(MPanel::Factory(), L"DownloadButton", &CreateDownloadButton);

}  // namespace

DownloadButton::DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                               BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_uAlignment = 1;
}

DownloadButton::~DownloadButton() = default;

void DownloadButton::DrawControl(HDC& dc, CRect) {
    if (m_nProgress <= 0) {
        DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
            // Cell i of the strip starts at i * w, so each of the four looks has its own slot in
            // the cached picture.
            DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, CRect(i * w, 0, i * w + w, h), m_nFrameSize);
            DrawButtonTitle(g, TextStyleOf(*this, m_textHint), m_strTitle, i, w, h, CRect(), m_textColor);
        });
        return;
    }
    // While a download runs the picture is one cell: the hover and pressed looks do not
    // show, clicks are still reported.
    DrawStrip(*this, m_memSurface, dc, 1, 0, [this](Gdiplus::Graphics& g, int, int w, int h) {
        DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, 0, CRect(0, 0, w, h), m_nFrameSize);
        // Integer division rounds down: 35 percent of 200 pixels gives 70, while 1 percent of 50
        // gives 0, and the check below then skips the fill.
        const int filled = w * m_nProgress / 100;
        if (filled > 0)
            DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, 1, CRect(0, 0, filled, h), m_nFrameSize);
        // Sixteen characters hold any positive int with the percent sign and terminator, which
        // need at most 12.
        wchar_t text[16];
        std::swprintf(text, 16, L"%d%%", m_nProgress);
        DrawTitle(g, TextStyleOf(*this, m_textHint), text, CellRect(0, 0, w, h), m_textColor,
                  Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
    });
}

void DownloadButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL DownloadButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, false); }

BOOL DownloadButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, false); }

BOOL DownloadButton::OnControlLButtonUp(UINT, CPoint pt) { return PushLButtonUp(*this, m_nState, pt); }

BOOL DownloadButton::SetIconImage(const wchar_t* file, int cells) {
    return LoadIconStrip(file, cells, m_pIcon, m_nIconWidth, m_nIconHeight, m_nIconCount);
}

void DownloadButton::SetDownloadProcess(int percent) {
    // Repeated reports of the same value cost no redraw.
    if (percent == m_nProgress) return;
    m_nProgress = percent;
    // The picture changes between one cell and the four-cell strip: it is drawn again.
    m_bUpdate = 0;
    Rebuild(*this);
}
