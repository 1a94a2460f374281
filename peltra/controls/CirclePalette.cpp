/*
 * Draws a colour wheel image with a small ring on it and turns ring positions into colours and
 * back. A press or drag goes through MoveThumbPos, which moves the ring, reads the pixel beneath
 * it and reports the colour; SetSelectColor goes the other way and searches the wheel for the
 * nearest match without sending a message. Both read m_pWheel, a copy of the image at control size
 * that MakeWheel builds on demand and that a new image or rect discards. m_colorChosen records
 * that a colour was picked or set, and m_ringOnColor that the ring stands on it.
 */
#include "CirclePalette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// The ring's rect reaches kRingHalf on each side of its point; drags that stay this
// close to the last point are ignored.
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

// The base class SetImage is evaluated as the argument, so it has finished before the old wheel
// copy is dropped and the ring is looked up again. Its result passes through unchanged.
BOOL CirclePalette::TakeWheel(BOOL taken) {
    m_pWheel.reset();
    PlaceChosenRing();
    return taken;
}

void CirclePalette::PlaceChosenRing() {
    m_ringOnColor = m_colorChosen && PlaceRingOnColor();
}

BOOL CirclePalette::SetImage(UINT resId, CString type, int count) {
    return TakeWheel(MControlFont::SetImage(resId, type, count));
}

BOOL CirclePalette::SetImage(const wchar_t* file, int count) { return TakeWheel(MControlFont::SetImage(file, count)); }

void CirclePalette::SetControlRect(CRect rect) {
    if (rect == m_rect) return;
    m_rect = rect;
    m_pWheel.reset();
    // Default place for the ring while no colour has been chosen; PlaceChosenRing replaces it when
    // a chosen colour is found on the wheel.
    m_rcRing = {rect.left + 100, rect.top + 30, rect.left + 110, rect.top + 40};
    PlaceChosenRing();
    RequestRepaint();
}

// The root is truncated, so an offset of (80, 10), about 80.6 pixels, counts as 80 and is still
// within kReach.
int CirclePalette::GetDistanse(CPoint pt) const {
    const int cx = m_rect.left + (m_rect.right - m_rect.left) / 2;
    const int cy = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
    const float dx = static_cast<float>(pt.x - cx);
    const float dy = static_cast<float>(pt.y - cy);
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Returns false without an image or with an empty rect, so callers must check the result before
// using m_pWheel. A copy that already has the right size is reused, which saves scaling the image
// on each pick.
bool CirclePalette::MakeWheel() {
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
    return true;
}

// Takes pt in the same coordinates as m_rect and writes colour only on success, so a failed read
// leaves the caller's value as it was.
bool CirclePalette::WheelColourAt(CPoint pt, COLORREF& colour) {
    if (!MakeWheel()) return false;
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    const int x = pt.x - m_rect.left;
    const int y = pt.y - m_rect.top;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    Gdiplus::Color pixel;
    if (m_pWheel->GetPixel(x, y, &pixel) != Gdiplus::Ok) return false;
    colour = RGB(pixel.GetR(), pixel.GetG(), pixel.GetB());
    return true;
}

int CirclePalette::MoveThumbPos(CPoint pt) {
    // A point out of reach leaves m_ptLast, ring and colour alone, so a drag that leaves the wheel
    // keeps the last pick.
    if (GetDistanse(pt) > kReach) return 0;
    m_ptLast = pt;
    const RECT ring = {pt.x - kRingHalf, pt.y - kRingHalf, pt.x + kRingHalf, pt.y + kRingHalf};
    if (::EqualRect(&ring, &m_rcRing)) return 0;
    m_rcRing = ring;
    WheelColourAt(pt, m_color);
    m_colorChosen = true;
    m_ringOnColor = true;
    RequestRepaint();
    // The state is complete before the message goes out: a handler that passes the same colour
    // back to SetSelectColor returns early there, and the ring does not jump to another matching
    // pixel.
    SendMessageW(BMC_COLOR_PICKING, 0, m_color);
    return 0;
}

void CirclePalette::SetSelectColor(COLORREF colour) {
    colour &= 0xFFFFFF;
    // The ring stays where it stands on this colour (a point picked there); the colour the
    // wheel starts with has no ring of its own yet.
    if (colour == m_color && m_ringOnColor) return;
    m_color = colour;
    m_colorChosen = true;
    m_ringOnColor = PlaceRingOnColor();
}

bool CirclePalette::PlaceRingOnColor() {
    if (!MakeWheel()) return false;
    // The wheel holds every hue and saturation at full brightness: the colour is compared
    // brightened to full (a dark red finds the red of the rim, a grey the white centre).
    int r = GetRValue(m_color), g = GetGValue(m_color), b = GetBValue(m_color);
    const int top = std::max({r, g, b});
    // Black has no channel ratios to scale and would divide by zero below; it is looked up as
    // white.
    if (top == 0) {
        r = g = b = 255;
    } else {
        // Scales the largest channel to 255 and keeps the ratios: (128, 64, 0) becomes (255, 127,
        // 0).
        r = r * 255 / top;
        g = g * 255 / top;
        b = b * 255 / top;
    }
    const int w = m_rect.Width(), h = m_rect.Height();
    Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData data{};
    if (m_pWheel->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
    const int cx = w / 2, cy = h / 2;
    long best = -1;
    CPoint found(cx, cy);
    for (int y = std::max(0, cy - kReach); y < std::min(h, cy + kReach + 1); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) + y * data.Stride);
        for (int x = std::max(0, cx - kReach); x < std::min(w, cx + kReach + 1); ++x) {
            const int dx = x - cx, dy = y - cy;
            // Only the wheel's opaque points: its smoothed rim is partly the page behind.
            if (dx * dx + dy * dy > kReach * kReach || (row[x] >> 24) != 0xFF) continue;
            const long dr = static_cast<long>((row[x] >> 16) & 0xFF) - r;
            const long dg = static_cast<long>((row[x] >> 8) & 0xFF) - g;
            const long db = static_cast<long>(row[x] & 0xFF) - b;
            const long distance = dr * dr + dg * dg + db * db;
            // Strictly less keeps the first of equal matches in row order. best stays -1 until a
            // point qualifies, which later tells a search that found no usable pixel.
            if (best < 0 || distance < best) {
                best = distance;
                found = CPoint(x, y);
            }
        }
    }
    m_pWheel->UnlockBits(&data);
    if (best < 0) return false;
    const CPoint at(m_rect.left + found.x, m_rect.top + found.y);
    m_ptLast = at;
    m_rcRing = {at.x - kRingHalf, at.y - kRingHalf, at.x + kRingHalf, at.y + kRingHalf};
    RequestRepaint();
    return true;
}

BOOL CirclePalette::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_nState = 2;
    MoveThumbPos(pt);
    return 0;
}

BOOL CirclePalette::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    // State 2 is set by the press and replaced on release; while it holds, moves drag the ring
    // instead of testing for hover.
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
    // Sent on release even when the ring did not move, with the current colour.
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
        // m_rcRing is kept in the coordinates of m_rect, while the cached picture starts at (0,
        // 0).
        const int x = m_rcRing.left - m_rect.left;
        const int y = m_rcRing.top - m_rect.top;
        const Gdiplus::Pen light{Gdiplus::Color(kRingLight), 1.0f};
        const Gdiplus::Pen shade{Gdiplus::Color(kRingShade), 1.0f};
        graphics.DrawEllipse(&light, x, y, kRingSize, kRingSize);
        graphics.DrawEllipse(&shade, x + 1, y + 1, kRingSize, kRingSize);
    });
}
