#include "CirclePalette.h"

#include <cmath>
#include <cstdlib>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"

namespace {

MControl* CreateCirclePalette(const ControlCreateArgs& a) {
    return new CirclePalette(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowCircle(ControlFactory::Window(), L"CirclePalette", &CreateCirclePalette);
const ControlRegistration kPanelCircle(MPanel::Factory(), L"CirclePalette", &CreateCirclePalette);

// Points farther than this from the centre do not move the ring.
constexpr int kReach = 80;
// The ring's rect reaches this far on each side of its point; drags that stay this
// close to the last point are ignored.
constexpr int kRingHalf = 5;
constexpr int kRingSize = 8;
constexpr Gdiplus::ARGB kRingLight = 0xFEFFFFFF;
constexpr Gdiplus::ARGB kRingShade = 0xFE808080;

// The image drawn over the whole of (0, 0, w, h): the same call draws the control and
// the copy the colours are read from.
void DrawWheel(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int w, int h) {
    graphics.DrawImage(image, Gdiplus::Rect(0, 0, w, h), 0, 0, static_cast<INT>(image->GetWidth()),
                       static_cast<INT>(image->GetHeight()), Gdiplus::UnitPixel);
}

}  // namespace

CirclePalette::CirclePalette(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

CirclePalette::~CirclePalette() = default;

BOOL CirclePalette::TakeWheel(BOOL taken) {
    m_pWheel.reset();
    return taken;
}

BOOL CirclePalette::SetImage(UINT resId, CString type, int count) {
    return TakeWheel(MControlFont::SetImage(resId, type, count));
}

BOOL CirclePalette::SetImage(const wchar_t* file, int count) { return TakeWheel(MControlFont::SetImage(file, count)); }

void CirclePalette::SetControlRect(CRect rect) {
    if (rect == m_rect) return;
    m_rect = rect;
    m_pWheel.reset();
    m_rcRing = {rect.left + 100, rect.top + 30, rect.left + 110, rect.top + 40};
    RequestRepaint();
}

int CirclePalette::GetDistanse(CPoint pt) const {
    const int cx = m_rect.left + (m_rect.right - m_rect.left) / 2;
    const int cy = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
    const float dx = static_cast<float>(pt.x - cx);
    const float dy = static_cast<float>(pt.y - cy);
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

bool CirclePalette::WheelColourAt(CPoint pt, COLORREF& colour) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (!m_pImage || w <= 0 || h <= 0) return false;
    if (!m_pWheel || static_cast<int>(m_pWheel->GetWidth()) != w || static_cast<int>(m_pWheel->GetHeight()) != h) {
        auto wheel = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppARGB);
        if (wheel->GetLastStatus() != Gdiplus::Ok) return false;
        Gdiplus::Graphics graphics(wheel.get());
        DrawWheel(graphics, m_pImage, w, h);
        m_pWheel = std::move(wheel);
    }
    const int x = pt.x - m_rect.left;
    const int y = pt.y - m_rect.top;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    Gdiplus::Color pixel;
    if (m_pWheel->GetPixel(x, y, &pixel) != Gdiplus::Ok) return false;
    colour = RGB(pixel.GetR(), pixel.GetG(), pixel.GetB());
    return true;
}

int CirclePalette::MoveThumbPos(CPoint pt) {
    if (GetDistanse(pt) > kReach) return 0;
    m_ptLast = pt;
    const RECT ring = {pt.x - kRingHalf, pt.y - kRingHalf, pt.x + kRingHalf, pt.y + kRingHalf};
    if (::EqualRect(&ring, &m_rcRing)) return 0;
    m_rcRing = ring;
    WheelColourAt(pt, m_color);
    RequestRepaint();
    SendMessageW(BMC_COLOR_PICKING, 0, m_color);
    return 0;
}

BOOL CirclePalette::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_nState = 2;
    MoveThumbPos(pt);
    return 0;
}

BOOL CirclePalette::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_nState == 2) {
        if (std::abs(pt.x - m_ptLast.x) <= kRingHalf && std::abs(pt.y - m_ptLast.y) <= kRingHalf) return 1;
        MoveThumbPos(pt);
        return 1;
    }
    m_nState = m_rect.PtInRect(pt) && ::PtInRect(&m_rcRing, pt) ? 1 : 0;
    return 0;
}

BOOL CirclePalette::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_nState = ::PtInRect(&m_rcRing, pt) ? 1 : 0;
    SendMessageW(BMC_CLICK, 0, m_color);
    return 0;
}

void CirclePalette::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        if (m_pImage) DrawWheel(graphics, m_pImage, w, h);
        // Until its rect is set the ring has no place.
        if (::IsRectEmpty(&m_rcRing)) return;
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const int x = m_rcRing.left - m_rect.left;
        const int y = m_rcRing.top - m_rect.top;
        const Gdiplus::Pen light{Gdiplus::Color(kRingLight), 1.0f};
        const Gdiplus::Pen shade{Gdiplus::Color(kRingShade), 1.0f};
        graphics.DrawEllipse(&light, x, y, kRingSize, kRingSize);
        graphics.DrawEllipse(&shade, x + 1, y + 1, kRingSize, kRingSize);
    });
}
