/*
 * Shows a photo in a frame that follows the mouse state, painted from a cache of copies placed
 * side by side. SetPhotoFrame loads the photo, while SetImage loads the frame strip. When the
 * cache is stale, DrawControl rebuilds it from the background, the photo and the frame; otherwise
 * it only shows the copy that m_nState selects. The mouse handlers change that state and report
 * presses and clicks through messages.
 */
#include "CPhotoFrame.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "ImagePlacement.h"
#include "MPanel.h"
#include "MRender.h"

namespace {

MControl* CreatePhotoFrame(const ControlCreateArgs& a) {
    return new CPhotoFrame(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowPhotoFrame(ControlFactory::Window(), L"CPhotoFrame", &CreatePhotoFrame);
const ControlRegistration kPanelPhotoFrame(MPanel::Factory(), L"CPhotoFrame", &CreatePhotoFrame);

// The picture holds one copy per state (normal, hover, pressed) and a frameless one.
constexpr int kCopies = 4;
constexpr int kFrameCorner = 12;
// Every state copy takes its frame from the frame strip's second cell.
constexpr int kFrameCell = 1;

}  // namespace

CPhotoFrame::CPhotoFrame(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {
    m_nImageCount = 1;
}

// The body runs before members and base are destroyed, so nothing torn down later finds the image
// pointer still set.
CPhotoFrame::~CPhotoFrame() { m_pImage = nullptr; }

BOOL CPhotoFrame::SetImage(const wchar_t* file, int cells) {
    return TakeStrip(LoadSkinStrip(file, cells), {m_ownedFrame, m_pImage, m_nImageWidth, m_nImageHeight, &m_nImageCount});
}

BOOL CPhotoFrame::SetImage(UINT resId, CString type, int cells) {
    return TakeStrip(LoadResourceStrip(resId, type, cells),
                     {m_ownedFrame, m_pImage, m_nImageWidth, m_nImageHeight, &m_nImageCount});
}

BOOL CPhotoFrame::SetPhotoFrame(const wchar_t* file, int cells) {
    return TakeStrip(LoadSkinStrip(file, cells), {m_ownedPhoto, m_pPhoto, m_nPhotoWidth, m_nPhotoHeight});
}

BOOL CPhotoFrame::SetPhotoFrame(UINT resId, CString type, int cells) {
    return TakeStrip(LoadResourceStrip(resId, type, cells), {m_ownedPhoto, m_pPhoto, m_nPhotoWidth, m_nPhotoHeight});
}

// Returns 0 without a repaint when ChangeShowMode reports nothing to change; SetShowModeMID
// repaints on every call.
int CPhotoFrame::SetShowMode(enumShowMode mode, int corner) {
    if (!ChangeShowMode(m_placement, mode, corner)) return 0;
    RequestRepaint();
    return 1;
}

int CPhotoFrame::SetShowModeMID(int left, int top, int right, int bottom) {
    SetFrameMargins(m_placement, left, top, right, bottom);
    RequestRepaint();
    return 1;
}

void CPhotoFrame::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!m_bUpdate) {
        // The surface is four copies wide: for a control 100 wide it is 400, and copy 2 starts at
        // x 200. The background is copied in with the photo, so it is part of the cache too.
        UpdateMemDC(dc, w * kCopies, h);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::BitBlt(memory, 0, 0, w, h, dc, m_rect.left, m_rect.top, SRCCOPY);
        {
            Gdiplus::Graphics graphics(memory);
            // The photo's own placement never takes a custom source rectangle.
            if (m_placement.mode != SHOW_MODE_CUSTOM)
                DrawPlacedImage(graphics, {m_pPhoto, 0, m_nPhotoWidth, m_nPhotoHeight}, w, h, m_placement,
                                m_uAlignment, m_uVAlignment, nullptr);
        }
        // Every copy starts from copy 0, also without a frame: a hovered or pressed
        // photo without one must not show an undrawn copy.
        for (int copy = 1; copy < kCopies; ++copy) ::BitBlt(memory, copy * w, 0, w, h, memory, 0, 0, SRCCOPY);
        if (m_pImage && m_nImageWidth > 0) {
            Gdiplus::Graphics graphics(memory);
            // In a strip of 30-pixel cells the frame is read from x 30. A strip with a single cell
            // has no second one, so cell 0 is used.
            const int cell = m_nImageCount > kFrameCell ? kFrameCell : 0;
            for (int copy = STATE_NORMAL; copy <= STATE_PRESSED; ++copy)
                MRender::DrawImageFrame(graphics, m_pImage, CRect(copy * w, 0, copy * w + w, h), cell * m_nImageWidth,
                                        0, m_nImageWidth, m_nImageHeight, kFrameCorner);
        }
    }
    ShowCache(dc, m_rect.left, m_rect.top, w, h, m_memSurface, m_nState * w, 0);
}

BOOL CPhotoFrame::ChangeState(int state) { return button_strip::ShowState(*this, m_nState, state); }

BOOL CPhotoFrame::OnControlMouseMove(UINT, CPoint pt) {
    // A pressed photo ignores moves, so it keeps its pressed look when the pointer is dragged off
    // it; the button release ends that state.
    if (!m_bEnabled || m_nState == STATE_PRESSED) return 0;
    return ChangeState(m_rect.PtInRect(pt) ? STATE_HOVER : STATE_NORMAL);
}

BOOL CPhotoFrame::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    const BOOL changed = ChangeState(STATE_PRESSED);
    SendMessageW(BMC_LBUTTON_DOWN, 0, 0);
    return changed;
}

// A release outside only restores the normal state. Inside, the click is sent only if the press
// also began here, so a button dragged in from elsewhere does not click.
BOOL CPhotoFrame::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (!m_rect.PtInRect(pt)) return ChangeState(STATE_NORMAL);
    // Read before ChangeState replaces the state, or the press could no longer be recognised.
    const bool wasPressed = m_nState == STATE_PRESSED;
    const BOOL changed = ChangeState(STATE_HOVER);
    if (wasPressed) SendMessageW(BMC_CLICK, 0, 0);
    return changed;
}
