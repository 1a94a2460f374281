/*
 * Draws a key-travel gauge and lets the user set the actuation point and the two dead zones by
 * dragging or with the wheel. The values are kept as step counts from the top of the travel,
 * m_precision[1] hundredths of a millimetre each, and m_fScale turns steps into pixels on the
 * 200-pixel bar. DrawGauge also records the hit rectangles that the pointer handlers test. Changes
 * go out as kNotifyMoved; kNotifyFinished follows on button release, or once the wheel has rested,
 * which OnControlTimer decides.
 */
#include "KeyStrokeCtrl.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "../core/ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"
#include "Manager.h"
#include "SkinImage.h"
#include "PaintManager.h"

namespace {

MControl* CreateKeyStroke(const ControlCreateArgs& a) {
    return new KeyStrokeCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowKeyStroke(ControlFactory::Window(), L"KeyStrokeCtrl", &CreateKeyStroke);
const ControlRegistration kPanelKeyStroke(MPanel::Factory(), L"KeyStrokeCtrl", &CreateKeyStroke);

// Notification codes the gauge sends.
constexpr UINT kNotifyMoved = BMC_POSITION_DRAG;
constexpr UINT kNotifyFinished = BMC_CLICK;
// Drag targets.
constexpr int kTargetBar = 2;
constexpr int kTargetTop = 5;
constexpr int kTargetBottom = 6;
// The "change finished" after the wheel: this long after the last notch, checked by a
// per-control timer on the UI thread.
constexpr DWORD kWheelSettleMs = 200;
constexpr UINT kWheelTimerKey = 1;
constexpr UINT kWheelTimerPeriodMs = 50;
// Layout, in control pixels, right of the placement width W.
constexpr int kBarLeft = 25;
constexpr int kBarWidth = 40;
constexpr int kBarTop = 20;
constexpr int kBarHeight = 200;
constexpr int kMarkerLeft = 75;
constexpr int kLiveTrackX = 4;
constexpr float kLiveTrackWidth = 10.0f;
// The live track has its own scale, independent of m_fScale: 40 units fill its 200 pixels.
constexpr int kLivePixelsPerUnit = 5;
constexpr int kRapidTriggerGap = 10;
constexpr int kValueFontSize = 10;
const Gdiplus::Color kTrackColour(0xFFC6E1E5);

// With precision[1] at 5, 30 steps give 5 / 100 * 30, shown as 1.50mm.
CString Millimetres(const PRECISION& precision, int steps) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%0.2fmm", precision[1] / 100.0 * steps);
    return CString(text);
}

}  // namespace

KeyStrokeCtrl::KeyStrokeCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {
    // The fast-timer branch of OnControlTimer counts a wheel change as pending only while this is
    // set.
    m_nRun = 1;
}

// The manager's timer refers to this control, so it has to end before the object does.
KeyStrokeCtrl::~KeyStrokeCtrl() {
    if (m_pManager) m_pManager->KillTimer(this);
}

// ---- Setters ----

void KeyStrokeCtrl::SetImage(CString background, CString foreground) {
    // The background's width is the W from which DrawGauge places the bar and markers, so a new
    // image can move them and their hit areas at the next paint.
    LoadSkinImage(background, m_pBackImage, m_nBackWidth, m_nBackHeight);
    LoadSkinImage(foreground, m_pForeImage, m_nForeWidth, m_nForeHeight);
    RequestRepaint();
}

// The name is kept only if the image loaded. No repaint is requested here; SetKeyStrokeInfo does
// so after its call.
void KeyStrokeCtrl::SetThumbImage(CString name) {
    LoadSkinImage(name, m_pSwitchImage, m_nSwitchWidth, m_nSwitchHeight);
    m_strSwitchImage = m_pSwitchImage ? name : CString();
}

// The travel is in the unit of m_precision[1]: 400 at a step of 5 gives 80 steps and a scale of
// 2.5 pixels. The usable end goes back to the full travel, so a bottom dead zone has to be set
// again after this call. A switch type other than 0 or 1 keeps the picture already loaded.
void KeyStrokeCtrl::SetKeyStrokeInfo(int switchType, int travel) {
    if (switchType == 0) SetThumbImage(L"icon\\axis_0.png");
    else if (switchType == 1) SetThumbImage(L"icon\\axis_1.png");
    m_nSwitchType = switchType;
    // At least one step, so the scale and pos(y) stay finite.
    m_nTotal = std::max(1, travel / m_precision[1]);
    m_nUsableEnd = m_nTotal;
    m_fScale = static_cast<float>(200.0 / m_nTotal);
    if (m_nActuation > m_nTotal) m_nActuation = m_nTotal;
    RequestRepaint();
}

// Converts the step counts so that they stand for the same distances: going from a step of 10 to
// 5, the factor is 2 and 30 steps become 60, both 3.00mm. Fractions are cut off, so 31 steps
// become 15 on the way from 5 to 10. A step of zero or less is refused, since it is a divisor here
// and elsewhere.
void KeyStrokeCtrl::SetPrecision(PRECISION& precision) {
    if (precision[1] <= 0) return;
    const float factor = static_cast<float>(static_cast<double>(m_precision[1]) / precision[1]);
    m_nTotal = std::max(1, static_cast<int>(m_nTotal * factor));
    m_fScale = static_cast<float>(200.0 / m_nTotal);
    m_nActuation = std::min(m_nTotal, static_cast<int>(m_nActuation * factor));
    m_nTopDeadZone = static_cast<int>(m_nTopDeadZone * factor);
    m_nUsableEnd = static_cast<int>(m_nUsableEnd * factor);
    // Stored last, because the factor above needs the old step.
    m_precision = precision;
    RequestRepaint();
}

void KeyStrokeCtrl::SetCurKeyActuation(int steps) {
    if (steps == m_nActuation) return;
    m_nActuation = steps;
    RequestRepaint();
}

// The exchange stores the new position and yields the old one in a single atomic step, so an
// unchanged value costs no repaint.
void KeyStrokeCtrl::SetKeyActuation(int live) {
    if (m_nLivePosition.exchange(live) != live) RequestRepaint();
}

void KeyStrokeCtrl::ShowDeadZone(int show) {
    if (show == m_bShowDeadZone) return;
    m_bShowDeadZone = show;
    RequestRepaint();
}

void KeyStrokeCtrl::ShowRelkeystroke(int show) {
    if (show == m_bShowLivePosition) return;
    m_bShowLivePosition = show;
    RequestRepaint();
}

// The bottom value counts steps up from the end of the travel, while m_nUsableEnd counts from the
// top: 80 full steps and a bottom of 6 store 74. Call ShowDeadZone first, because with the zones
// hidden both values are ignored and the whole travel becomes usable.
void KeyStrokeCtrl::SetDeadzoneValue(int top, int bottom) {
    const int full = kKeyFullTravel / m_precision[1];
    if (m_bShowDeadZone) {
        m_nUsableEnd = full - bottom;
        m_nTopDeadZone = top;
    } else {
        m_nUsableEnd = full;
        m_nTopDeadZone = 0;
    }
    if (m_nActuation > m_nUsableEnd) m_nActuation = m_nUsableEnd;
    else if (m_nActuation < m_nTopDeadZone) m_nActuation = m_nTopDeadZone;
    RequestRepaint();
}

void KeyStrokeCtrl::GetDeadzoneValue(int& top, int& bottom) {
    top = m_nTopDeadZone;
    bottom = m_nTotal - m_nUsableEnd;
}

// Keeps the actuation at least 10 steps above the usable end: with the end at 74 it may be 64 at
// most. Switching the mode off does not bring back the earlier value.
void KeyStrokeCtrl::SetBottomrapidtriggerMode(int on) {
    m_bBottomRapidTrigger = on;
    if (on && m_nActuation > m_nUsableEnd - kRapidTriggerGap) {
        m_nActuation = m_nUsableEnd - kRapidTriggerGap;
        RequestRepaint();
    }
}

// ---- Value rules ----

int KeyStrokeCtrl::PositionAt(int y) const {
    // The added 1 makes the first pixels of the bar step 1, not 0: at 2.5 pixels a step, a point
    // 50 pixels down gives 50 / 2.5 + 1 = 21. Points beyond the bar give values out of range,
    // which the Clamp methods bring back.
    return static_cast<int>((y - m_rect.top - kBarTop) / m_fScale + 1.0);
}

// Rounds down to a multiple of the step, 37 with a step of 10 becoming 30. A step of zero or less
// returns the value unchanged and so avoids a division by zero.
int KeyStrokeCtrl::Snap(int value, int step) const {
    if (m_precision[2] == 1 || step <= 0) return value;
    return value - value % step;
}

// The order sets the priority: the minimum in m_precision[3] overrides the dead-zone limits, and
// the rapid-trigger gap, applied last, overrides that minimum.
void KeyStrokeCtrl::ClampActuation() {
    m_nActuation = std::max(m_nTopDeadZone, std::min(m_nActuation, m_nUsableEnd));
    m_nActuation = std::max(m_nActuation, m_precision[3]);
    if (m_bBottomRapidTrigger) m_nActuation = std::min(m_nActuation, m_nUsableEnd - kRapidTriggerGap);
}

// The dead zone wins over the actuation, which is pushed down ahead of it. The inner max keeps the
// bounds in order, as std::clamp requires.
void KeyStrokeCtrl::ClampTopDeadZone() {
    m_nTopDeadZone = std::clamp(m_nTopDeadZone, 0, std::max(0, m_precision[6]));
    if (m_nActuation < m_nTopDeadZone) m_nActuation = m_nTopDeadZone;
    m_nActuation = std::max(m_nActuation, m_precision[3]);
}

// The end can rise by at most m_precision[6] steps: with 80 in total and a limit of 20 it stays
// within 60 to 80. An actuation below the end on the gauge is pulled up to it, then held to its
// minimum.
void KeyStrokeCtrl::ClampUsableEnd() {
    m_nUsableEnd = std::clamp(m_nUsableEnd, std::min(m_nTotal - m_precision[6], m_nTotal), m_nTotal);
    if (m_nActuation > m_nUsableEnd) m_nActuation = m_nUsableEnd;
    m_nActuation = std::max(m_nActuation, m_precision[3]);
}

// Sets the dragged value from a pointer y; a press snaps dead zones to PRECISION[0],
// a drag to PRECISION[1].
void KeyStrokeCtrl::MoveTarget(int target, int y, bool pressed) {
    const int value = PositionAt(y);
    const int deadZoneStep = pressed ? m_precision[0] : m_precision[1];
    if (target == kTargetTop) {
        m_nTopDeadZone = Snap(value, deadZoneStep);
        ClampTopDeadZone();
    } else if (target == kTargetBottom) {
        m_nUsableEnd = Snap(value, deadZoneStep);
        ClampUsableEnd();
    } else {
        m_nActuation = Snap(value, m_precision[1]);
        ClampActuation();
    }
}

// ---- Pointer and wheel ----

LRESULT KeyStrokeCtrl::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

// The hit rectangles are those of the last paint. The bar is tested first, and the handles count
// only while the dead zones are shown. A press moves the value at once but sends nothing; messages
// start with the drag or the release.
BOOL KeyStrokeCtrl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (!m_rect.PtInRect(pt)) return 1;
    int target = 0;
    if (::PtInRect(&m_rcBar, pt)) target = kTargetBar;
    else if (m_bShowDeadZone && ::PtInRect(&m_rcTopHandle, pt)) target = kTargetTop;
    else if (m_bShowDeadZone && ::PtInRect(&m_rcBottomHandle, pt)) target = kTargetBottom;
    if (target == 0) return 1;
    m_nLastX = pt.x;
    m_nLastY = pt.y;
    m_bDragging = 1;
    m_nDragTarget = target;
    MoveTarget(target, pt.y, true);
    RequestRepaint();
    return 1;
}

BOOL KeyStrokeCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    // The distance is measured from the last handled point, so a slow drag of one pixel at a time
    // still takes effect at the second pixel.
    if (!m_rect.PtInRect(pt) || !m_bDragging || std::abs(pt.y - m_nLastY) <= 1) return 0;
    MoveTarget(m_nDragTarget, pt.y, false);
    // The message carries the actuation even when a dead zone is dragged; the zones can be read
    // with GetDeadzoneValue.
    SendMessageW(kNotifyMoved, 0, m_nActuation);
    m_nLastX = pt.x;
    m_nLastY = pt.y;
    RequestRepaint();
    return 0;
}

BOOL KeyStrokeCtrl::OnControlLButtonUp(UINT, CPoint) {
    if (!m_bEnabled) return 0;
    m_bDragging = 0;
    SendMessageW(kNotifyFinished, 0, 0);
    return 1;
}

// One notch moves the value under the pointer by m_precision[2] steps, with direction 1 increasing
// it. Only that value gets its own limits here; ClampActuation afterwards fits the actuation to
// whichever limit moved.
BOOL KeyStrokeCtrl::OnControlScroll(int, UINT direction, CPoint pt) {
    const int step = m_precision[2];
    const bool towardsUser = direction == 1;
    if (m_bShowDeadZone && ::PtInRect(&m_rcTopHandle, pt)) {
        if (towardsUser) m_nTopDeadZone = std::min(m_nTopDeadZone + step, m_precision[6]);
        else if ((m_nTopDeadZone -= step) < 1) m_nTopDeadZone = 0;
    } else if (m_bShowDeadZone && ::PtInRect(&m_rcBottomHandle, pt)) {
        if (towardsUser) m_nUsableEnd = std::min(m_nUsableEnd + step, m_nTotal);
        else m_nUsableEnd = std::max(m_nUsableEnd - step, m_nTotal - m_precision[6]);
    } else if (::PtInRect(&m_rcBar, pt)) {
        if (towardsUser) m_nActuation = std::min(m_nActuation + step, m_nUsableEnd);
        else m_nActuation = std::max(m_nActuation - step, m_nTopDeadZone);
    }
    ClampActuation();
    // The "change finished" goes out from the UI thread's per-control timer; the fast
    // timer only keeps repainting while it is pending.
    m_dwUiThread = ::GetCurrentThreadId();
    // Zero means that no wheel change is pending, so a tick count of 0 is stored as 1.
    m_dwLastWheel = std::max<DWORD>(1, ::GetTickCount());
    if (m_pManager) m_pManager->SetTimer(this, kWheelTimerKey, kWheelTimerPeriodMs);
    SetFastTimerWork(TRUE);
    SendMessageW(kNotifyMoved, 0, m_nActuation);
    RequestRepaint();
    return 1;
}

// The thread id is recorded by the wheel handler, so before the first notch no thread counts as
// the UI thread.
bool KeyStrokeCtrl::OnUiThread() const { return m_dwUiThread != 0 && ::GetCurrentThreadId() == m_dwUiThread; }

// Two timers end up here and are told apart by the calling thread: on the UI thread it is the
// per-control timer, which reports the end of a wheel change, and on another thread the fast one,
// which only keeps repaints coming.
BOOL KeyStrokeCtrl::OnControlTimer() {
    // Read once, so the tests below all judge the same notch.
    const DWORD last = m_dwLastWheel.load();
    if (OnUiThread()) {
        // The per-control timer: report the finished wheel change once, then stop.
        if (last != 0 && ::GetTickCount() - last <= kWheelSettleMs) return 1;
        if (m_pManager) m_pManager->KillTimer(this, kWheelTimerKey);
        DWORD expected = last;
        // Clearing the mark by compare-and-exchange lets one caller at most report this change,
        // and the fast timer then sees 0 and goes idle.
        if (last == 0 || !m_dwLastWheel.compare_exchange_strong(expected, 0)) return 0;
        SendMessageW(kNotifyFinished, 0, 0);
        return 1;
    }
    // The fast timer: repaints while a wheel change is pending, and may sleep without one.
    const bool pending = m_nRun && m_bVisible && last != 0;
    SetFastTimerWork(pending ? TRUE : FALSE);
    return pending ? 1 : 0;
}

// ---- Drawing ----

void KeyStrokeCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawGauge(memory, w, h); });
}

// Paints in the control's own coordinates but stores the hit rectangles shifted by m_rect's
// corner, since the pointer handlers compare them with points in m_rect's coordinates. After the
// control moves, the rectangles are right again once it has been painted.
void KeyStrokeCtrl::DrawGauge(HDC memory, int, int) {
    Gdiplus::Graphics graphics(memory);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const int W = m_nBackWidth;
    const int left = m_rect.left;
    const int top = m_rect.top;

    // Centred in a 220-pixel square that starts 20 pixels down: a picture 100 wide begins at x 60.
    if (m_pSwitchImage)
        graphics.DrawImage(m_pSwitchImage.get(), (220 - m_nSwitchWidth) / 2, (220 - m_nSwitchHeight) / 2 + 20,
                           m_nSwitchWidth, m_nSwitchHeight);

    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName.GetString());
    std::unique_ptr<Gdiplus::Font> titleFont, valueFont;
    // Without a font family both fonts stay null, and the gauge is drawn without its texts.
    if (family) {
        titleFont = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth),
                                                    Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        valueFont = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(kValueFontSize),
                                                    Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    }

    // The bar: track, actuation fill and dead-zone bands.
    const int barX = W + kBarLeft;
    ::SetRect(&m_rcBar, barX + left, kBarTop + top, barX + kBarWidth + left, kBarTop + kBarHeight + top);
    Gdiplus::SolidBrush track(kTrackColour);
    graphics.FillRectangle(&track, barX, kBarTop, kBarWidth, kBarHeight);
    Gdiplus::SolidBrush actuation(Manager::m_actuation_color);
    Gdiplus::SolidBrush deadTop(Manager::m_deadtop_color);
    Gdiplus::SolidBrush deadBottom(Manager::m_deadbottom_color);
    // The fill comes before the dead-zone bands, which cover it where they overlap.
    if (m_nActuation > 0)
        graphics.FillRectangle(&actuation, barX, kBarTop, kBarWidth, static_cast<int>(m_nActuation * m_fScale));
    if (m_bShowDeadZone) {
        if (m_nTopDeadZone > 0)
            graphics.FillRectangle(&deadTop, barX, kBarTop, kBarWidth, static_cast<int>(m_nTopDeadZone * m_fScale));
        if (m_nUsableEnd > 0) {
            // The band hangs from the bar's lower end: 80 steps in total, an end of 74 and a scale
            // of 2.5 make it 15 pixels high, from y 205 to 220.
            const float b = (m_nTotal - m_nUsableEnd) * m_fScale;
            graphics.FillRectangle(&deadBottom, barX, static_cast<int>(kBarHeight - b) + kBarTop, kBarWidth,
                                   static_cast<int>(b));
        }
    }

    // Title and the actuation in millimetres above the bar.
    Gdiplus::StringFormat centre;
    centre.SetAlignment(Gdiplus::StringAlignmentCenter);
    centre.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::StringFormat nearFormat(Gdiplus::StringFormatFlagsNoClip);
    nearFormat.SetAlignment(Gdiplus::StringAlignmentNear);
    nearFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    if (titleFont) {
        const Gdiplus::RectF titleBox(static_cast<float>(W - 60), 0.0f, 100.0f, 20.0f);
        graphics.DrawString(m_strTitle.GetString(), m_strTitle.GetLength(), titleFont.get(), titleBox, &centre,
                            &actuation);
        const CString value = Millimetres(m_precision, m_nActuation);
        const Gdiplus::RectF valueBox(static_cast<float>(W - 5), 0.0f, 100.0f, 20.0f);
        graphics.DrawString(value.GetString(), value.GetLength(), titleFont.get(), valueBox, &centre, &actuation);
    }

    // The live key position.
    if (m_bShowLivePosition) {
        const float x = static_cast<float>(W + kLiveTrackX);
        Gdiplus::Pen trackPen(kTrackColour, kLiveTrackWidth);
        graphics.DrawLine(&trackPen, x, static_cast<float>(kBarTop), x, static_cast<float>(kBarTop + kBarHeight));
        const int live = m_nLivePosition.load();
        // At 0 only the empty track shows.
        if (live != 0) {
            Gdiplus::Pen livePen(Manager::m_actuation_color, kLiveTrackWidth);
            graphics.DrawLine(&livePen, x, static_cast<float>(kBarTop), x,
                              static_cast<float>(live * kLivePixelsPerUnit + kBarTop));
        }
    }

    // Dead-zone markers with their values; the handles are hit areas around them.
    if (m_bShowDeadZone) {
        const int mx = W + kMarkerLeft;
        auto marker = [&](int y, Gdiplus::SolidBrush& brush, int steps) {
            // The tip points left at the bar, 10 pixels from its right edge.
            const Gdiplus::Point points[3] = {{mx, y}, {mx + 10, y - 5}, {mx + 10, y + 5}};
            graphics.FillPolygon(&brush, points, 3);
            if (!valueFont) return;
            const CString value = Millimetres(m_precision, steps);
            const Gdiplus::RectF box(static_cast<float>(mx + 10), static_cast<float>(y - 5), 50.0f, 10.0f);
            graphics.DrawString(value.GetString(), value.GetLength(), valueFont.get(), box, &nearFormat, &brush);
        };
        // Six steps at a scale of 2.5 put the marker at y 35, the lower edge of the top band. The
        // handle area below is a fixed band and does not follow the marker.
        marker(static_cast<int>(m_nTopDeadZone * m_fScale + 20.0), deadTop, m_nTopDeadZone);
        ::SetRect(&m_rcTopHandle, mx + left, 10 + top, mx + 40 + left, 55 + top);
        // The marker sits at the upper edge of the bottom band, and its label gives the usable end
        // measured from the top, not the band's size: 74 steps of 0.05mm read 3.70mm.
        marker(static_cast<int>(220 - (m_nTotal - m_nUsableEnd) * m_fScale), deadBottom, m_nUsableEnd);
        ::SetRect(&m_rcBottomHandle, mx + left, 185 + top, mx + 40 + left, 230 + top);
    }
}
