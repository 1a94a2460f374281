// The key travel gauge and the speed gauge: setters, dragging and the wheel with real
// messages on a real window, the "change finished" notification on the UI thread, and
// the pixels both gauges draw.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlFactory.h"
#include "KeyStrokeCtrl.h"
#include "MPanel.h"
#include "KeyboardTestSupport.h"
#include "Manager.h"
#include "TachyonCtrl.h"

namespace {

// The tests that go through GaugeDialog create their gauge under this id, and its message handler
// records nothing else, so a gauge with another id would leave the notices list empty.
constexpr UINT kGaugeId = 279;

// One recorded notification. Code 8 reports a change and carries the actuation in lParam; code 2
// marks a change as finished. The thread and tick let the wheel test check where and when code 2
// arrived.
struct Notice {
    UINT code;
    LPARAM lParam;
    DWORD thread;
    DWORD tick;
};

// A real window that records the gauge's notifications with the thread they came on.
class GaugeDialog : public KeyboardDialog {
public:
    // The thread id is taken inside the handler, so a notification delivered straight from a timer
    // thread would show that thread and not the one that owns the window. The message is still
    // passed on to the base class afterwards.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        if (ctrlId == kGaugeId) notices.push_back({code, lParam, ::GetCurrentThreadId(), ::GetTickCount()});
        return KeyboardDialog::OnMessage(ctrlId, code, wParam, lParam);
    }
    std::vector<Notice> notices;
};

// The pointer comes over a point first, as a real one does: the window then knows the
// control under it.
void Hover(HWND hwnd, POINT pt) { ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)); }

// UpdateWindow delivers WM_PAINT directly, without a message loop, but only when part of the
// window is invalid, hence the invalidation first. On return the gauge has been painted, which the
// mouse tests need before they press.
void PaintNow(HWND hwnd) {
    ::InvalidateRect(hwnd, nullptr, FALSE);
    ::UpdateWindow(hwnd);
}

// Entry 1 is the step and must be above 0 to be accepted by the gauge. The other entries keep what
// the default constructor gives them, and the drag test overrides entry 2 itself.
PRECISION StepOf(int step) {
    PRECISION p;
    p[1] = step;
    return p;
}

// A gauge for a 3.5 mm switch, at the default step 2 (total 175) or at step 1 (350).
void PrepareSwitch(KeyStrokeCtrl& gauge, int step) {
    // The total is the travel divided by the step, so halving the step from 2 to 1 doubles it from
    // 175 to 350. The travel is set first, and SetPrecision then has to recompute the total from
    // it.
    gauge.SetKeyStrokeInfo(0, kKeyFullTravel);
    if (step != 2) {
        PRECISION p = StepOf(step);
        gauge.SetPrecision(p);
    }
}

// The gauge drawn through its own paint path into a white 32-bit surface.
class Surface {
public:
    // Creates a memory bitmap whose pixels can be read directly through m_bits, so no window or
    // screen is involved in the pixel checks.
    Surface(int cx, int cy) : m_cx(cx), m_cy(cy) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down: row 0 is the top line, and At can index y
        // * width + x without flipping y.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
        // White is the background that the probes outside the bar expect; a pixel the gauge never
        // touches keeps this value.
        std::fill(m_bits, m_bits + static_cast<size_t>(cx) * cy, 0x00FFFFFF);
    }
    // A bitmap can't be deleted properly while it is selected into a device context, so the old
    // one goes back in first.
    ~Surface() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    // The control gets the whole surface as its target, so for a gauge whose rectangle starts at
    // (0, 0) probe coordinates equal control coordinates.
    void Draw(MControl& control) {
        control.SetUpdate(0, 0);
        control.DrawControl(m_dc, CRect(0, 0, m_cx, m_cy));
    }
    // A 32-bit DIB pixel holds red in bits 16 to 23, while COLORREF holds it in the lowest byte.
    // The stored 0x00C6E1E5 therefore comes back as 0x00E5E1C6, ready for GetRValue and its
    // siblings.
    COLORREF At(int x, int y) const {
        const DWORD p = m_bits[static_cast<size_t>(y) * m_cx + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int m_cx, m_cy;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

::testing::AssertionResult Near(COLORREF actual, Gdiplus::Color expected) {
    // Each channel may differ by up to 8, which leaves room for blending and rounding while
    // drawing; alpha is not compared.
    const int dr = std::abs(GetRValue(actual) - expected.GetR());
    const int dg = std::abs(GetGValue(actual) - expected.GetG());
    const int db = std::abs(GetBValue(actual) - expected.GetB());
    if (dr <= 8 && dg <= 8 && db <= 8) return ::testing::AssertionSuccess();
    // The actual pixel is printed as a raw COLORREF, with blue in its high byte, while the
    // expected colour is listed as red, green, blue.
    return ::testing::AssertionFailure() << std::hex << "pixel 0x" << actual << " expected RGB 0x" << int(expected.GetR())
                                         << "," << int(expected.GetG()) << "," << int(expected.GetB());
}

const Gdiplus::Color kTrack(0xFFC6E1E5);
const Gdiplus::Color kWhite(0xFFFFFFFF);
const Gdiplus::Color kGrid(0xFF050505);

class KeyStrokeGaugeTest : public KeyboardTest {
protected:
    // The gauge 400 x 250 at (10, 10) of a real window, painted once.
    KeyStrokeCtrl* OpenGauge(GaugeDialog& dialog) {
        // A null result covers both a window that did not open and a control of another type, so
        // callers assert on it before use.
        if (!dialog.Open(440, 300)) return nullptr;
        // The gauge's offset of 10 is why its bar, at y 20 to 220 inside the control, is pressed
        // at y 30 to 230 in window pixels.
        auto* gauge = dynamic_cast<KeyStrokeCtrl*>(
            dialog.CreateControl(L"KeyStrokeCtrl", kGaugeId, CRect(10, 10, 410, 260), nullptr, TRUE, TRUE));
        return gauge;
    }
};

TEST_F(KeyStrokeGaugeTest, BothFactoriesCreateBothGauges) {
    // Declared ahead of the controls so that it outlives each of them.
    RecordingParent parent;
    for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
        for (const wchar_t* name : {L"KeyStrokeCtrl", L"TachyonCtrl"}) {
            SCOPED_TRACE(testing::Message() << (factory == &MPanel::Factory() ? "panel " : "window ") << name);
            std::unique_ptr<MControl> made(factory->Create(name, &parent, 279, CRect(5, 6, 305, 256), nullptr, TRUE, FALSE));
            ASSERT_NE(nullptr, made);
            const bool right = std::wstring(name) == L"KeyStrokeCtrl" ? dynamic_cast<KeyStrokeCtrl*>(made.get()) != nullptr
                                                                      : dynamic_cast<TachyonCtrl*>(made.get()) != nullptr;
            EXPECT_TRUE(right);
            EXPECT_EQ(279u, made->GetControlID());
            EXPECT_EQ(CRect(5, 6, 305, 256), made->GetRect());
            // The last argument of Create above is FALSE, and the control is still expected to be
            // enabled.
            EXPECT_TRUE(made->IsEnabled()) << "the factories create both gauges enabled";
        }
    }
}

// ---- Setters ----

struct SetterCase {
    const char* name;
    // Runs after the common preparation, so each row describes only what its own setter changes
    // from a total of 175 and an actuation of 175.
    std::function<void(KeyStrokeCtrl&)> act;
    int total;
    float scale;
    int usableEnd;
    int topDeadZone;
    int actuation;
    // The bottom dead zone as a size, whereas usableEnd is a position: with a total of 175 and a
    // bottom zone of 5 the usable end is 170.
    int reportedBottom;
};

TEST_F(KeyStrokeGaugeTest, SettersFollowTheTravelAndPrecisionRules) {
    const SetterCase cases[] = {
        {"travel 3.5 mm at step 2", [](KeyStrokeCtrl&) {}, 175, 200.0f / 175, 175, 0, 175, 0},
        {"dead zones shown", [](KeyStrokeCtrl& g) { g.SetDeadzoneValue(2, 5); }, 175, 200.0f / 175, 170, 2, 170, 5},
        {"dead zones hidden",
         [](KeyStrokeCtrl& g) {
             // With the zones hidden, the values given next must not count: both zones read back
             // as 0 and the usable end stays at the full 175.
             g.ShowDeadZone(0);
             g.SetDeadzoneValue(2, 5);
         },
         175, 200.0f / 175, 175, 0, 175, 0},
        {"step 2 to step 1",
         [](KeyStrokeCtrl& g) {
             // The actuation follows the finer scale: 175 of 175 becomes 350 of 350, the same
             // depth.
             PRECISION p = StepOf(1);
             g.SetPrecision(p);
         },
         350, 0.5714286f, 350, 0, 350, 0},
        {"actuation below the minimum is stored as given", [](KeyStrokeCtrl& g) { g.SetCurKeyActuation(2); }, 175,
         200.0f / 175, 175, 0, 2, 0},
        {"step 0 refused",
         [](KeyStrokeCtrl& g) {
             PRECISION p = StepOf(0);
             g.SetPrecision(p);
         },
         175, 200.0f / 175, 175, 0, 175, 0},
        {"travel below one step keeps one step", [](KeyStrokeCtrl& g) { g.SetKeyStrokeInfo(0, 1); }, 1, 200.0f, 1, 0,
         1, 0},
        {"bottom rapid trigger keeps 10 steps above the usable end",
         [](KeyStrokeCtrl& g) { g.SetBottomrapidtriggerMode(1); }, 175, 200.0f / 175, 175, 0, 165, 0},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingParent parent;
        KeyStrokeCtrl gauge(&parent, kGaugeId, CRect(0, 0, 400, 250), TRUE, TRUE);
        // 200 lies beyond the travel set on the next line, so each row also shows that
        // SetKeyStrokeInfo cuts the actuation to the new total.
        gauge.SetCurKeyActuation(200);
        gauge.SetKeyStrokeInfo(0, kKeyFullTravel);
        EXPECT_TRUE(gauge.HasThumbImage());
        EXPECT_STREQ(L"icon\\axis_0.png", gauge.GetThumbImageName().GetString());
        c.act(gauge);
        EXPECT_EQ(c.total, gauge.GetTotal());
        EXPECT_FLOAT_EQ(c.scale, gauge.GetScale());
        EXPECT_EQ(c.usableEnd, gauge.GetUsableEnd());
        EXPECT_EQ(c.topDeadZone, gauge.GetTopDeadZone());
        EXPECT_EQ(c.actuation, gauge.GetCurKeyActuation());
        // Starting from -1, an output that GetDeadzoneValue left unwritten could not pass for a
        // dead zone of 0.
        int top = -1, bottom = -1;
        gauge.GetDeadzoneValue(top, bottom);
        EXPECT_EQ(c.topDeadZone, top);
        EXPECT_EQ(c.reportedBottom, bottom);
        // A step of 0 would make the division of the travel by the step impossible, so it must
        // never be stored, not even by the row that passes it.
        EXPECT_GT(gauge.GetPrecision()[1], 0);
    }
}

// ---- Dragging ----

struct DragCase {
    const char* name;
    int step;
    // Sets a bottom zone of 5, so the usable end is 175 - 5 = 170 and the actuation may not pass
    // 160.
    bool rapidTriggerAt170;
    POINT press;  // window client pixels; the bar spans x 35..75, y 30..230
    int moveY;
    int actuation;  // after the move
    int topDeadZone;
    int usableEnd;
    bool notifies;  // the move sends 8 with the actuation
    int increment = 1;  // PRECISION[2]: other than 1, pointer values snap down
};

// A pointer position becomes steps by taking y - 30, dividing by the scale and rounding up. At
// step 2, y 180 gives 150 * 0.875 = 131.25, so 132; at step 1, y 181 gives 151 * 1.75 = 264.25, so
// 265. The limits come after that: y 33 gives 3, which is raised to the minimum of 5, and the top
// marker at y 64 gives 30, which is cut to 25.
TEST_F(KeyStrokeGaugeTest, DragWithRealMouseMessagesSetsValuesAndNotifies) {
    const DragCase cases[] = {
        {"bar at step 2", 2, false, {50, 130}, 180, 132, 0, 175, true},
        {"bar at step 1", 1, false, {50, 131}, 181, 265, 0, 350, true},
        {"a 1 pixel move changes nothing", 2, false, {50, 130}, 131, 88, 0, 175, false},
        {"bottom rapid trigger stops 10 above the usable end", 2, true, {50, 130}, 229, 160, 0, 170, true},
        {"top marker stops at the largest dead zone, step 2", 2, false, {100, 30}, 64, 25, 25, 175, true},
        {"top marker stops at the largest dead zone, step 1", 1, false, {100, 30}, 64, 25, 25, 350, true},
        {"bottom marker", 2, false, {100, 200}, 215, 20, 0, 162, true},
        {"the actuation stays at least the minimum", 2, false, {50, 31}, 33, 5, 0, 175, true},
        {"the actuation snaps down to a whole step", 2, false, {50, 130}, 181, 132, 0, 175, true, 2},
        {"without snapping the same move gives an odd step", 2, false, {50, 130}, 181, 133, 0, 175, true},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        GaugeDialog dialog;
        KeyStrokeCtrl* gauge = OpenGauge(dialog);
        ASSERT_NE(nullptr, gauge);
        PrepareSwitch(*gauge, c.step);
        if (c.increment != 1) {
            PRECISION p = StepOf(c.step);
            p[2] = c.increment;
            gauge->SetPrecision(p);
        }
        // A start value far from the pressed points. In the row with the 1 pixel move the result
        // is 88, from 100 * 0.875 = 87.5 rounded up, so the press alone has already moved the
        // actuation, without a notice.
        gauge->SetCurKeyActuation(20);
        if (c.rapidTriggerAt170) {
            // The zone has to be in place for the limit of 160: the mode keeps 10 steps above the
            // usable end, and that end is 170 only with the bottom zone of 5.
            gauge->SetDeadzoneValue(0, 5);
            gauge->SetBottomrapidtriggerMode(1);
        }
        const HWND hwnd = dialog.Hwnd();
        // The press is tested against areas that exist only after a paint; without it the drag
        // would change nothing, as the next test shows.
        PaintNow(hwnd);

        Hover(hwnd, c.press);
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.press.x, c.press.y));
        EXPECT_TRUE(dialog.notices.empty()) << "a press sends nothing";
        ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.press.x, c.moveY));
        if (c.notifies) {
            ASSERT_EQ(1u, dialog.notices.size());
            EXPECT_EQ(8u, dialog.notices[0].code);
            // The notice carries the actuation even when a dead zone marker was dragged: the
            // bottom marker row expects 20, the untouched start value.
            EXPECT_EQ(c.actuation, dialog.notices[0].lParam);
        } else {
            EXPECT_TRUE(dialog.notices.empty());
        }
        EXPECT_EQ(c.actuation, gauge->GetCurKeyActuation());
        EXPECT_EQ(c.topDeadZone, gauge->GetTopDeadZone());
        EXPECT_EQ(c.usableEnd, gauge->GetUsableEnd());

        // Drops the notice of the move, so the count below covers the button release alone.
        dialog.notices.clear();
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.press.x, c.moveY));
        ASSERT_EQ(1u, dialog.notices.size());
        // The release reports the end of the change, and does so even when the move before it
        // changed nothing.
        EXPECT_EQ(2u, dialog.notices[0].code);
        dialog.DestroyWindow();
    }
}

// The same press and move as the first drag row, but with no paint before them: the actuation must
// keep its 20 instead of going to 132.
TEST_F(KeyStrokeGaugeTest, PressBeforeTheFirstPaintHitsNothing) {
    GaugeDialog dialog;
    KeyStrokeCtrl* gauge = OpenGauge(dialog);
    ASSERT_NE(nullptr, gauge);
    PrepareSwitch(*gauge, 2);
    gauge->SetCurKeyActuation(20);
    const HWND hwnd = dialog.Hwnd();
    Hover(hwnd, {50, 130});
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 130));
    ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 180));
    EXPECT_EQ(20, gauge->GetCurKeyActuation());
    EXPECT_TRUE(dialog.notices.empty());
    dialog.DestroyWindow();
}

// ---- Wheel ----

TEST_F(KeyStrokeGaugeTest, WheelStepsAndOneChangeFinishedOnTheUiThread) {
    GaugeDialog dialog;
    KeyStrokeCtrl* gauge = OpenGauge(dialog);
    ASSERT_NE(nullptr, gauge);
    PrepareSwitch(*gauge, 2);
    gauge->SetCurKeyActuation(50);
    // As the performance page does: fast-timer ticks run beside the wheel timer.
    gauge->SetRunTimer(TRUE);
    gauge->AddMTimer();
    dialog.SetMTimer(10);
    const HWND hwnd = dialog.Hwnd();
    PaintNow(hwnd);

    // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, so the client
    // point has to be converted.
    POINT over{50, 130};
    ::ClientToScreen(hwnd, &over);
    // The wheel delta sits in the high word of wParam. Negative means towards the user, which
    // raises the actuation by one step per notch.
    const auto notch = [&] {
        ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(over.x, over.y));
    };
    notch();
    ASSERT_EQ(1u, dialog.notices.size());
    EXPECT_EQ(8u, dialog.notices[0].code);
    EXPECT_EQ(51, dialog.notices[0].lParam);
    EXPECT_EQ(51, gauge->GetCurKeyActuation());

    // Four more notches right after the first take 51 to 55. They must share a single code 2
    // notice, so a finish sent per notch would fail the count below.
    for (int i = 0; i < 4; ++i) notch();
    const DWORD lastNotch = ::GetTickCount();
    EXPECT_EQ(55, gauge->GetCurKeyActuation());
    const auto finished = [&] {
        std::vector<Notice> found;
        for (const Notice& n : dialog.notices)
            if (n.code == 2) found.push_back(n);
        return found;
    };
    // Code 2 arrives later than the notches, so messages are pumped until it shows up, for at most
    // 3 seconds.
    PumpUntil([&] { return !finished().empty(); }, 3000);
    // Well past the first: a second one would have come by now.
    PumpFor(400);
    const std::vector<Notice> done = finished();
    ASSERT_EQ(1u, done.size());
    EXPECT_EQ(::GetCurrentThreadId(), done[0].thread);
    // Unsigned subtraction gives the right interval even if the tick counter wraps between the two
    // readings.
    EXPECT_GE(done[0].tick - lastNotch, 200u) << "sent before the wheel settled";
    dialog.DestroyWindow();
}

struct WheelCase {
    const char* name;
    // The bottom value is a size counted up from the end of the travel: 5 means a usable end of
    // 170.
    int deadTop, deadBottom, actuation;  // before the notch
    bool rapidTrigger;
    POINT at;  // window client pixels
    bool towardsUser;
    int expectActuation, expectTop, expectUsableEnd;
};

// One notch moves whatever is under the pointer by one step: the actuation over the bar, a dead
// zone over its handle. Away from the user means upwards on the bar, so the actuation or the top
// zone shrinks, while the bottom zone grows: towards the user takes it from 5 to 4, and the usable
// end from 170 to 171.
TEST_F(KeyStrokeGaugeTest, WheelNotchOverBarAndHandles) {
    const WheelCase cases[] = {
        {"bar away", 0, 0, 50, false, {50, 130}, false, 49, 0, 175},
        {"bar away stops at the minimum actuation", 0, 0, 5, false, {50, 130}, false, 5, 0, 175},
        {"bar towards the user stops at the usable end", 0, 5, 170, false, {50, 130}, true, 170, 0, 170},
        {"bar with bottom rapid trigger", 0, 5, 160, true, {50, 130}, true, 160, 0, 170},
        {"top handle towards the user", 24, 0, 50, false, {100, 30}, true, 50, 25, 175},
        {"top handle stops at the largest dead zone", 25, 0, 50, false, {100, 30}, true, 50, 25, 175},
        {"top handle away below one step becomes 0", 1, 0, 50, false, {100, 30}, false, 50, 0, 175},
        {"bottom handle towards the user", 0, 5, 50, false, {100, 200}, true, 50, 0, 171},
        {"bottom handle away stops at the largest dead zone", 0, 25, 50, false, {100, 200}, false, 50, 0, 150},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        GaugeDialog dialog;
        KeyStrokeCtrl* gauge = OpenGauge(dialog);
        ASSERT_NE(nullptr, gauge);
        PrepareSwitch(*gauge, 2);
        gauge->SetDeadzoneValue(c.deadTop, c.deadBottom);
        gauge->SetCurKeyActuation(c.actuation);
        // Set last, on an actuation of 160 that already meets the limit of 170 - 10, so the setter
        // itself changes nothing and only the notch is tested.
        gauge->SetBottomrapidtriggerMode(c.rapidTrigger ? 1 : 0);
        const HWND hwnd = dialog.Hwnd();
        PaintNow(hwnd);
        POINT over = c.at;
        ::ClientToScreen(hwnd, &over);
        const short delta = c.towardsUser ? -WHEEL_DELTA : WHEEL_DELTA;
        ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(over.x, over.y));
        EXPECT_EQ(c.expectActuation, gauge->GetCurKeyActuation());
        EXPECT_EQ(c.expectTop, gauge->GetTopDeadZone());
        EXPECT_EQ(c.expectUsableEnd, gauge->GetUsableEnd());
        // A notch that runs into a limit still sends its notice, unlike a drag that changes
        // nothing. The count of 1 also shows that code 2 is not sent together with the notch.
        ASSERT_EQ(1u, dialog.notices.size());
        EXPECT_EQ(8u, dialog.notices[0].code);
        EXPECT_EQ(c.expectActuation, dialog.notices[0].lParam);
        dialog.DestroyWindow();
    }
}

// ---- Drawing ----

TEST_F(KeyStrokeGaugeTest, DrawsTrackActuationDeadZonesAndLivePosition) {
    RecordingParent parent;
    KeyStrokeCtrl gauge(&parent, kGaugeId, CRect(0, 0, 400, 250), TRUE, TRUE);
    PrepareSwitch(gauge, 2);
    // At 200 / 175 pixels per step, 20 steps reach 22 pixels below the bar's top at y 20, and 150
    // steps reach 171 pixels, so y 191.
    gauge.SetDeadzoneValue(20, 25);  // top 20 (22 px), usable end 150 (bottom band 191..219)
    gauge.SetCurKeyActuation(100);   // fill to 20 + 114
    // This value is not on the bar's scale: 20 steps there would be about 22 pixels, but the live
    // track is expected to fill 100.
    gauge.SetKeyActuation(20);       // live track to y = 120
    Surface surface(400, 250);
    surface.Draw(gauge);
    struct Probe {
        int x, y;
        Gdiplus::Color colour;
    };
    // Each band is probed just inside both of its edges.
    const Probe probes[] = {
        {45, 22, Manager::m_deadtop_color},   {45, 40, Manager::m_deadtop_color},
        {45, 44, Manager::m_actuation_color}, {45, 132, Manager::m_actuation_color},
        {45, 136, kTrack},                    {45, 189, kTrack},
        {45, 193, Manager::m_deadbottom_color}, {45, 218, Manager::m_deadbottom_color},
        {45, 222, kWhite},                    {45, 17, kWhite},
        {4, 22, Manager::m_actuation_color},  {4, 117, Manager::m_actuation_color},
        {4, 123, kTrack},                     {4, 218, kTrack},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(surface.At(p.x, p.y), p.colour)) << "at " << p.x << "," << p.y;
}

TEST_F(KeyStrokeGaugeTest, SpeedGaugeGridAndWave) {
    struct Case {
        int speed;
        int width;
        int divisions;
    };
    // Speed 2 gives 10 divisions, and speeds 1 and 3 give 20. The last row is narrower than its
    // number of divisions, so the integer step 8 / 10 becomes 0.
    const Case cases[] = {{2, 200, 10}, {1, 200, 20}, {3, 200, 20}, {2, 8, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " width " << c.width);
        RecordingParent parent;
        TachyonCtrl gauge(&parent, 1, CRect(0, 0, c.width, 100), TRUE, TRUE);
        gauge.SetTachyonSpeed(c.speed);
        EXPECT_EQ(c.divisions, gauge.GetDivisions());
        Surface surface(c.width, 100);
        surface.Draw(gauge);
        const int step = c.width / c.divisions;
        if (step == 0) {
            // Every line falls on x = 0: the inside stays untouched.
            EXPECT_TRUE(Near(surface.At(4, 50), kWhite));
            continue;
        }
        // A thin line may be drawn across neighbouring pixels, so the darkest of three counts.
        // Green stands for brightness, since the grid colour is a grey.
        const auto darkest = [&](int x, int y) {
            int best = 255;
            for (int dx = -1; dx <= 1; ++dx) best = std::min<int>(best, GetGValue(surface.At(x + dx, y)));
            return best;
        };
        for (int k = 1; k < c.divisions; ++k) {
            EXPECT_LT(darkest(k * step, 10), 0x80) << "grid line " << k;
            EXPECT_TRUE(Near(surface.At(k * step + step / 2, 10), kWhite)) << "between lines " << k;
        }
        // The wave starts low, then high.
        EXPECT_TRUE(Near(surface.At(step / 2, 100 - 30), Manager::m_select_color));
        // The upper level must be empty in the first division; with the lower level coloured there
        // and the upper one coloured in the second, this pins the order of the wave.
        EXPECT_TRUE(Near(surface.At(step / 2, 30 - 10), kWhite));
        EXPECT_TRUE(Near(surface.At(step + step / 2, 30), Manager::m_select_color));
    }
}

TEST_F(KeyStrokeGaugeTest, BothGaugesScreenshot) {
    GaugeDialog dialog;
    ASSERT_TRUE(dialog.Open(640, 400));
    auto* gauge = dynamic_cast<KeyStrokeCtrl*>(
        dialog.CreateControl(L"KeyStrokeCtrl", kGaugeId, CRect(10, 30, 630, 280), nullptr, TRUE, TRUE));
    auto* speed = dynamic_cast<TachyonCtrl*>(
        dialog.CreateControl(L"TachyonCtrl", 280, CRect(10, 290, 410, 390), nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, gauge);
    ASSERT_NE(nullptr, speed);
    gauge->SetThumbImage(L"icon\\axis_0.png");
    gauge->SetFont(Manager::GetFontName().GetString(), 12, Gdiplus::FontStyleRegular);
    gauge->SetImage(L"icon\\key_switch_bkg.png", L"icon\\key_switch_fore.png");
    gauge->SetTitle(L"Actuation");
    gauge->SetKeyStrokeInfo(1, kKeyFullTravel);
    gauge->SetDeadzoneValue(10, 15);
    gauge->SetCurKeyActuation(80);
    gauge->SetKeyActuation(24);
    speed->SetTachyonSpeed(2);
    // The returned picture is the one the counts below examine. They are lower bounds on areas, so
    // small shifts in drawing don't break them, but a missing image or bar does.
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "key_travel_and_speed_gauges");
    // The travel gauge: the switch pictures, the cyan travel bars and the white marks of
    // the dead zones.
    const CRect travel(10, 30, 630, 280);
    EXPECT_GT(shot.CountColour(travel, 0x966036), 1000u);
    EXPECT_GT(shot.CountColour(travel, 0x0ABDE3), 2000u);
    EXPECT_GT(shot.CountNear(travel, 0xFFFFFF, 40), 200u);
    // The speed gauge: its square wave in two dark greys.
    const CRect wave(10, 290, 410, 390);
    EXPECT_GT(shot.CountColour(wave, 0x191919), 1000u);
    EXPECT_GT(shot.CountColour(wave, 0x050505), 1000u);
    dialog.DestroyWindow();
}

}  // namespace
