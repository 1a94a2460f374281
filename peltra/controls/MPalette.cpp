/*
 * Lets the user pick a colour by hue and lightness on a large field and by saturation on a strip
 * beside it. Both are computed pixel by pixel into one fixed-size bitmap, which DrawPalette
 * stretches to the control's size. The three integers for hue (0 to 360), saturation and lightness
 * (0 to 200) are the real selection; ring and thumb only show it. The strip's colours depend on
 * hue and lightness, so UpdateBarData has to follow a change of either.
 */
#include "MPalette.h"

#include <algorithm>

#include "ColorHsl.h"
#include "ControlCache.h"
#include "ControlFactory.h"
#include "GdiScope.h"
#include "MPanel.h"
#include "MRender.h"
#include "Manager.h"

namespace {

MControl* CreatePalette(const ControlCreateArgs& a) { return new MPalette(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kWindowPalette(ControlFactory::Window(), L"MPalette", &CreatePalette);
const ControlRegistration kPanelPalette(MPanel::Factory(), L"MPalette", &CreatePalette);

// The bitmap: the field in columns 0..359 and rows 0..199, the strip in columns
// 370..385. The field is shown from row 20 down, so its top is lightness 0.1.
constexpr int kBitmapWidth = 400;
constexpr int kBitmapHeight = 360;
constexpr int kFieldColumns = 360;
constexpr int kRows = 200;
constexpr int kFieldTopRow = 20;
constexpr int kStripColumn = 370;
// Space between the field and the strip, and the strip's share of the control.
constexpr int kFieldGap = 22;
constexpr int kStripArea = 16;
constexpr int kRingSize = 8;
constexpr Gdiplus::ARGB kRingLight = 0xFEFFFFFF;
constexpr Gdiplus::ARGB kRingShade = 0xFE808080;
constexpr Gdiplus::ARGB kDisabledVeil = 0x0A808080;

}  // namespace

MPalette::MPalette(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MControlFont(parent, id, rect, L"", visible, TRUE, 1),
      m_lastColor(HslToColor(m_nHue / 360.0f, m_nSaturation / 200.0f, m_nLightness / 200.0f)) {
    LayOut();
}

MPalette::~MPalette() = default;

bool MPalette::CreatePaletteBitmap() {
    if (m_pPalette) return true;
    auto palette = std::make_unique<BitmapDc>();
    if (!palette->MakeDib(nullptr, kBitmapWidth, kBitmapHeight, BitmapDc::Rows::TopDown)) return false;
    // Points into memory owned by the bitmap and is valid only as long as m_pPalette is. While it
    // is null, the update methods do nothing.
    m_pBits = palette->Bits();
    m_pPalette = std::move(palette);
    return true;
}

void MPalette::StorePixel(int x, int y, COLORREF colour) {
    // Four bytes per pixel, stored as blue, green, red. Pixel (370, 2) starts at (2 * 400 + 370) *
    // 4 = 4680. There is no range check, so callers must stay inside the bitmap.
    BYTE* pixel = m_pBits + (static_cast<size_t>(y) * kBitmapWidth + x) * 4;
    // Black is stored as red 1, as the field has always drawn it.
    if (colour == 0) colour = RGB(1, 0, 0);
    pixel[0] = GetBValue(colour);
    pixel[1] = GetGValue(colour);
    pixel[2] = GetRValue(colour);
    pixel[3] = 0;
}

void MPalette::UpdatePaletteData() {
    if (!m_pBits) return;
    ::GdiFlush();
    // GDI may still hold batched drawing on this bitmap, hence the flush before its memory is
    // written. Columns are hue and rows lightness at full saturation: column 120, row 100 is hue
    // 1/3 at lightness 0.5.
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kFieldColumns; ++j) StorePixel(j, i, HslToColor(j / 360.0f, 1.0f, i / 200.0f));
    }
}

void MPalette::UpdateBarData() {
    if (!m_pBits) return;
    ::GdiFlush();
    for (int j = 0; j < kRows; ++j) {
        const COLORREF colour = HslToColor(m_nHue / 360.0f, j / 200.0f, m_nLightness / 200.0f);
        // The strip begins at column 370 of 400, so m_nStripWidth must not exceed 30, or the
        // pixels would run into the next row.
        for (int i = 0; i < m_nStripWidth; ++i) StorePixel(kStripColumn + i, j, colour);
    }
}

void MPalette::LayOut() {
    const CRect& r = m_rect;
    // In a control 300 wide with a strip width of 16, the field covers 0 to 262 and the strip's
    // area 268 to 300. The colours fill the first 16 pixels of that area and the thumb is drawn
    // after them; a press counts on both.
    m_rcPalette = {r.left, r.top, r.right - m_nStripWidth - kFieldGap, r.top + m_nPalletHeight};
    m_rcStrip = {r.right - m_nStripWidth - kStripArea, r.top, r.right, r.top + m_nPalletHeight};
}

void MPalette::PlaceRing() {
    // The reverse of PickOnField: on a field 262 wide and 180 high, hue 180 and lightness 110 put
    // the ring at (131, 90).
    m_ptRing.x = m_rcPalette.left + PaletteWidth() * m_nHue / 360;
    m_ptRing.y = (m_nLightness - 20) * m_nPalletHeight / 180 + m_rcPalette.top;
}

void MPalette::InitControl(PaintManager* manager) {
    MControlFont::InitControl(manager);
    if (!CreatePaletteBitmap()) return;
    UpdatePaletteData();
    UpdateBarData();
    PlaceRing();
}

void MPalette::SetControlRect(CRect rect) {
    m_rect = rect;
    LayOut();
    UpdatePaletteData();
    UpdateBarData();
    PlaceRing();
    RequestRepaint();
}

void MPalette::SetControlEnabled(BOOL enabled) {
    if (!enabled == !m_bEnabled) return;
    m_bEnabled = enabled;
    RequestRepaint();
}

LRESULT MPalette::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

COLORREF MPalette::GetSelectColor() const {
    return HslToColor(m_nHue / 360.0f, m_nSaturation / 200.0f, m_nLightness / 200.0f);
}

void MPalette::SetSelectColor(COLORREF colour) {
    // Keeps the exact colour. The integers below are cut down to whole steps, so GetSelectColor
    // can return a slightly different one.
    m_lastColor = colour;
    float h = 0, s = 0, l = 0;
    ColorToHsl(colour, h, s, l);
    m_nHue = static_cast<int>(h * 360.0f);
    m_nSaturation = static_cast<int>(s * 200.0f);
    m_nLightness = static_cast<int>(l * 200.0f);
    PlaceRing();
    // The field starts at lightness 20, so a darker colour would put the ring above it. Only the
    // ring is moved to the top edge; the lightness keeps its value.
    m_ptRing.y = std::max<LONG>(m_ptRing.y, m_rcPalette.top);
    UpdateBarData();
    RequestRepaint();
}

int MPalette::SetThumbImage(const wchar_t* file) {
    std::unique_ptr<Gdiplus::Image> thumb(MRender::LoadImageFromFile(GetSkinFolder() + file));
    // If the file does not load, the previous thumb stays. The image counts as four cells side by
    // side, of which DrawThumb uses the first.
    if (thumb) {
        m_pThumb = std::move(thumb);
        m_nThumbWidth = static_cast<int>(m_pThumb->GetWidth()) / 4;
        m_nThumbHeight = static_cast<int>(m_pThumb->GetHeight());
    }
    return 0;
}

void MPalette::SetPalletHeight(int height) {
    m_nPalletHeight = height;
    RequestRepaint();
}

void MPalette::PickOnField(CPoint pt) {
    const int width = PaletteWidth();
    const int hue = width > 0 ? (pt.x - m_rcPalette.left) * 360 / width : 0;
    // The field's height covers the 180 steps from 20 to 200, so a point halfway down gives 90 +
    // 20 = 110.
    const int lightness = m_nPalletHeight > 0 ? (pt.y - m_rcPalette.top) * 180 / m_nPalletHeight + 20 : 20;
    m_nHue = std::clamp(hue, 0, 360);
    m_nLightness = std::clamp(lightness, 20, 200);
    // The ring takes the point itself, without a rounding trip through hue and lightness. The
    // inner maximum keeps the upper limit from falling below the lower one in a very narrow
    // control, which clamp does not allow.
    m_ptRing.x = std::clamp<LONG>(pt.x, m_rcPalette.left, std::max(m_rcPalette.left, m_rcPalette.right));
    m_ptRing.y = std::clamp<LONG>(pt.y, m_rcPalette.top, m_rcPalette.top + std::max(0, m_nPalletHeight));
}

void MPalette::PickOnStrip(CPoint pt) {
    const int saturation = m_nPalletHeight > 0 ? (pt.y - m_rcStrip.top) * 200 / m_nPalletHeight : 0;
    m_nSaturation = std::clamp(saturation, 0, 200);
}

BOOL MPalette::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    // A drag can start only from a press on the field or the strip, so a press elsewhere must
    // leave both flags at 0.
    m_nStripDrag = m_nPaletteDrag = 0;
    if (!m_rect.PtInRect(pt)) return 1;
    if (::PtInRect(&m_rcPalette, pt)) {
        PickOnField(pt);
        m_nPaletteDrag = 1;
        UpdateBarData();
    } else if (::PtInRect(&m_rcStrip, pt)) {
        PickOnStrip(pt);
        m_nStripDrag = 1;
    }
    const COLORREF colour = GetSelectColor();
    // The parent hears of a press only if it gives a colour other than the last one recorded.
    if (colour != m_lastColor) {
        m_lastColor = colour;
        SendMessageW(BMC_COLOR_PICKING, colour, 0);
    }
    RequestRepaint();
    return 1;
}

BOOL MPalette::OnControlMouseMove(UINT flags, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (!(flags & MK_LBUTTON)) return 1;
    if (m_nPaletteDrag) {
        // A field drag pauses while the pointer is outside the field. A strip drag goes on, and
        // PickOnStrip limits the value.
        if (!::PtInRect(&m_rcPalette, pt)) return 1;
        PickOnField(pt);
        UpdateBarData();
        RequestRepaint();
    } else if (m_nStripDrag) {
        PickOnStrip(pt);
        SendMessageW(BMC_COLOR_PICKING, 0, 0);
        RequestRepaint();
    }
    return 1;
}

BOOL MPalette::OnControlLButtonUp(UINT, CPoint) {
    if (!m_bEnabled) return 0;
    m_nStripDrag = m_nPaletteDrag = 0;
    RequestRepaint();
    return 1;
}

BOOL MPalette::OnControlScroll(int, UINT, CPoint) { return 1; }

void MPalette::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawPalette(memory, w, h); });
    // The thumb is drawn directly on the target after the cached picture. At saturation 0 its
    // upper half reaches above the control's top edge.
    DrawThumb(dc);
}

void MPalette::DrawPalette(HDC dc, int w, int h) {
    if (m_pPalette) {
        ::GdiFlush();
        // HALFTONE blends pixels when stretching and needs the brush origin set again afterwards.
        // Both settings are restored at the end because the DC belongs to the caller.
        const int previousMode = ::SetStretchBltMode(dc, HALFTONE);
        POINT previousOrigin{};
        ::SetBrushOrgEx(dc, 0, 0, &previousOrigin);
        ::StretchBlt(dc, 0, 0, PaletteWidth(), m_nPalletHeight, m_pPalette->Dc(), 0, kFieldTopRow, kFieldColumns,
                     kRows - kFieldTopRow, SRCCOPY);
        ::StretchBlt(dc, m_rcStrip.left - m_rect.left, 0, m_nStripWidth, m_nPalletHeight, m_pPalette->Dc(),
                     kStripColumn, 0, m_nStripWidth, kRows, SRCCOPY);
        ::SetBrushOrgEx(dc, previousOrigin.x, previousOrigin.y, nullptr);
        ::SetStretchBltMode(dc, previousMode);
    }
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    // Half the ring's size is taken off so that its centre lies on the chosen point.
    const int x = m_ptRing.x - m_rect.left - kRingSize / 2;
    const int y = m_ptRing.y - m_rect.top - kRingSize / 2;
    const Gdiplus::Pen light{Gdiplus::Color(kRingLight), 1.0f};
    const Gdiplus::Pen shade{Gdiplus::Color(kRingShade), 1.0f};
    graphics.DrawEllipse(&light, x, y, kRingSize, kRingSize);
    graphics.DrawEllipse(&shade, x + 1, y + 1, kRingSize, kRingSize);
    if (!m_bEnabled) {
        const Gdiplus::SolidBrush veil{Gdiplus::Color(kDisabledVeil)};
        graphics.FillRectangle(&veil, 0, 0, w, h);
    }
}

void MPalette::DrawThumb(HDC dc) {
    if (!m_pThumb) return;
    const int x = m_rcStrip.left + m_nStripWidth;
    // Centred on the saturation: 100 on a strip 180 high puts the thumb's middle 90 pixels down.
    const int y = m_rect.top + m_nPalletHeight * m_nSaturation / 200 - m_nThumbHeight / 2;
    m_rcThumb = {x, y, x + m_nThumbWidth, y + m_nThumbHeight};
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(m_pThumb.get(), Gdiplus::Rect(x, y, m_nThumbWidth, m_nThumbHeight), 0, 0, m_nThumbWidth,
                       m_nThumbHeight, Gdiplus::UnitPixel);
}
