// The keyboard picture as painted: the built-in layout in a real window, each mode
// painted through the paint manager and read back from the window's surface.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchmarkFigure.h"
#include "ContrastRatio.h"
#include "GdiScope.h"
#include "HostPanel.h"
#include "UniqueHandle.h"
#include "KeyboardTestSupport.h"
#include "WindowScale.h"
#include "Manager.h"

namespace {

constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6, kEnter = 40, kEscape = 41, kSpace = 44;

COLORREF AsColorref(Gdiplus::ARGB argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// The codes of the picture's keys, in list order.
std::vector<int> KeyCodesOf(KeyboardCtrl& picture) {
    std::vector<int> codes;
    picture.EnterCriSec();
    for (KEY_INFO* key : picture.GetKeyItems()) codes.push_back(key->code);
    picture.LeaveCriSec();
    return codes;
}

// The pixels of a client rectangle as the window shows them now, read from its device
// context (no paint asked for), row by row.
std::vector<COLORREF> ShownPixels(HWND hwnd, const CRect& rect) {
    std::vector<COLORREF> pixels;
    WindowDc window(hwnd);
    BitmapDc copy;
    if (!copy.MakeDib(window.Dc(), rect.Width(), rect.Height(), BitmapDc::Rows::TopDown)) return pixels;
    ::BitBlt(copy.Dc(), 0, 0, rect.Width(), rect.Height(), window.Dc(), rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    const DWORD* bits = reinterpret_cast<const DWORD*>(copy.Bits());
    const size_t count = static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height());
    for (size_t i = 0; i < count; ++i) pixels.push_back(RGB((bits[i] >> 16) & 0xFF, (bits[i] >> 8) & 0xFF, bits[i] & 0xFF));
    return pixels;
}

class KeyboardDrawTest : public KeyboardTest {
protected:
    // Changes the record of the key with the code under the lock, then asks for a repaint.
    static void Change(KeyboardCtrl& picture, int code, const std::function<void(KEY_INFO&)>& change) {
        int live = 0;
        picture.EnterCriSec();
        for (KEY_INFO* key : picture.GetKeyItems())
            if (key->code == code) {
                change(*key);
                live = key->liveTravel;
                break;
            }
        picture.LeaveCriSec();
        picture.SetKeyActuation(code, live);  // same live travel: only the repaint request
    }
};

// A point of a cap, chosen away from the label, the dot and the badge.
using CapPoint = std::function<POINT(const CRect&)>;
const CapPoint kLowerLeft = [](const CRect& c) { return POINT{c.left + 8, c.bottom - 8}; };

struct ModeCase {
    const char* name;
    int mode;
    std::function<void(KEY_INFO&)> state;
    int frameSelect;
    CapPoint point;
    std::function<Gdiplus::ARGB()> expected;
};

TEST_F(KeyboardDrawTest, EachModeColoursTheCapsOfTheBuiltInLayout) {
    const auto none = [](KEY_INFO&) {};
    const auto checked = [](KEY_INFO& k) { k.checked = 1; };
    const auto bk = [] { return Manager::m_keyboard_bkcolor.GetValue(); };
    const auto border = [] { return Manager::m_keyboard_bordercolor.GetValue(); };
    const ModeCase cases[] = {
        {"none mode: the key's own colour", NoneMode, none, 0, kLowerLeft, [] { return Gdiplus::ARGB(0xFF232323); }},
        {"custom mode: plain cap", CustomMode, none, 0, kLowerLeft, bk},
        {"custom mode: plain cap border", CustomMode, none, 0, [](const CRect& c) { return POINT{c.left, c.top + 20}; },
         border},
        {"custom mode: checked cap highlighted", CustomMode, checked, 0, kLowerLeft, border},
        {"advanced-key mode: plain cap", AdvKeyMode, none, 0, kLowerLeft, bk},
        {"advanced-key mode: checked cap highlighted", AdvKeyMode, checked, 0, kLowerLeft, border},
        {"light mode: key colour", LightMode, [](KEY_INFO& k) { k.color = RGB(0x10, 0x80, 0x20); }, 0, kLowerLeft,
         [] { return Gdiplus::ARGB(0xFF108020); }},
        {"light mode: checked without frame select keeps the plain border", LightMode, checked, 0,
         [](const CRect& c) { return POINT{c.left, c.top + 20}; }, border},
        {"light mode: checked with frame select gets the red border", LightMode, checked, 1,
         [](const CRect& c) { return POINT{c.left, c.top + 20}; }, [] { return Gdiplus::ARGB(0xFFFF0000); }},
        {"perf check: calibrated", PerfCheckMode, [](KEY_INFO& k) { k.calibrationStatus = 255; }, 0, kLowerLeft,
         [] { return Gdiplus::ARGB(0xFF21A939); }},
        {"perf check: calibrating", PerfCheckMode, [](KEY_INFO& k) { k.calibrationStatus = 1; }, 0, kLowerLeft,
         [] { return Gdiplus::ARGB(0xFFFFD700); }},
        {"perf check: not calibrated", PerfCheckMode, none, 0, kLowerLeft, border},
        {"perf mode: checked key pressed halfway shows the light band", PerfMode,
         [](KEY_INFO& k) { k.checked = 1; k.liveTravel = 20; }, 0,
         [](const CRect& c) { return POINT{c.left + 4, c.top + c.Height() / 2 - 3}; },
         [] { return Gdiplus::ARGB(0xFFC8C8C8); }},
        {"perf mode: below the band the actuation colour", PerfMode,
         [](KEY_INFO& k) { k.checked = 1; k.liveTravel = 20; }, 0,
         [](const CRect& c) { return POINT{c.left + 4, c.top + c.Height() / 2 + 3}; },
         [] { return Manager::m_actuation_color.GetValue(); }},
        {"perf mode: corner triangle", PerfMode, [](KEY_INFO& k) { k.checked = 1; k.liveTravel = 20; }, 0,
         [](const CRect& c) { return POINT{c.right - 2, c.top + 3}; }, [] { return Gdiplus::ARGB(0xFF00A1E3); }},
        {"perf mode: unchecked pressed key shows the dark bar", PerfMode, [](KEY_INFO& k) { k.liveTravel = 20; }, 0,
         [](const CRect& c) { return POINT{c.left + 6, c.top + 12}; }, [] { return Gdiplus::ARGB(0xFF646464); }},
        {"perf mode: dead zones off draw no band", PerfMode,
         [](KEY_INFO& k) { k.topDeadZone = 2; k.bottomDeadZone = 5; k.deadZoneState = 0; }, 0,
         [](const CRect& c) { return POINT{c.left + 12, c.bottom - 3}; }, bk},
        {"perf mode: bottom dead zone band", PerfMode,
         [](KEY_INFO& k) { k.topDeadZone = 2; k.bottomDeadZone = 5; k.deadZoneState = 1; }, 0,
         [](const CRect& c) { return POINT{c.left + 12, c.bottom - 3}; },
         [] { return Manager::m_deadbottom_color.GetValue(); }},
        {"perf mode: top dead zone band", PerfMode,
         [](KEY_INFO& k) { k.topDeadZone = 2; k.bottomDeadZone = 5; k.deadZoneState = 1; }, 0,
         [](const CRect& c) { return POINT{c.left + 12, c.top}; }, [] { return Manager::m_deadtop_color.GetValue(); }},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, c.mode);
        ASSERT_NE(nullptr, picture);
        picture->EnableFrameSelect(c.frameSelect);
        Change(*picture, kKeyA, c.state);
        const POINT p = c.point(CapOf(*picture, kKeyA));
        EXPECT_EQ(AsColorref(c.expected()), PixelAt(dialog.Hwnd(), p.x, p.y));
        dialog.DestroyWindow();
    }
}

// The calibration view fills its caps with light status colours: the key names are
// drawn dark on each of them.
TEST_F(KeyboardDrawTest, CalibrationViewNamesReadOnEveryStatusColour) {
    const struct {
        const char* name;
        std::function<void(KEY_INFO&)> state;
    } cases[] = {
        {"not calibrated", [](KEY_INFO&) {}},
        {"calibrating", [](KEY_INFO& k) { k.calibrationStatus = 1; }},
        {"calibrated", [](KEY_INFO& k) { k.calibrationStatus = 255; }},
        {"pressed", [](KEY_INFO& k) { k.calibrationTravel = 400; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfCheckMode);
        ASSERT_NE(nullptr, picture);
        Change(*picture, kEnter, c.state);
        const CRect cap = CapOf(*picture, kEnter);
        // The name's line, clear of the status number at its left.
        const std::vector<COLORREF> line = PixelsIn(dialog.Hwnd(), CRect(cap.left + 14, cap.top + 2, cap.right - 4, cap.top + 15));
        const auto dark = std::count_if(line.begin(), line.end(), [](COLORREF p) {
            return GetRValue(p) < 0x60 && GetGValue(p) < 0x60 && GetBValue(p) < 0x60;
        });
        EXPECT_GT(dark, 5);
        if (std::string(c.name) == "calibrating") SaveScreenshot(dialog.Hwnd(), "keyboard_calibration_view");
        dialog.DestroyWindow();
    }
}

TEST_F(KeyboardDrawTest, PerfModeDotsFollowTheSwitchTypeAndRaiseLowValues) {
    const Gdiplus::ARGB dots[] = {0xFF00A2E8, 0xFFB5E61D, 0xFF22B14C, 0xFFFFFFFF, 0xFF969696, 0xFFFF0000};
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
    ASSERT_NE(nullptr, picture);
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        Change(*picture, kKeyB, [type](KEY_INFO& k) { k.switchType = type; });
        const CRect cap = CapOf(*picture, kKeyB);
        EXPECT_EQ(AsColorref(dots[type]), PixelAt(dialog.Hwnd(), cap.left + 4, cap.top + 5));
    }
    // A stored actuation of 3 and sensitivities of 0 are below the keyboard's minimums.
    Change(*picture, kKeyA, [](KEY_INFO& k) {
        k.actuation = 3;
        k.rapidTrigger = 1;
        k.pressSensitivity = 0;
        k.releaseSensitivity = 0;
    });
    const CRect cap = CapOf(*picture, kKeyA);
    const std::vector<COLORREF> text = PixelsIn(dialog.Hwnd(), CRect(cap.left + 1, cap.top + 17, cap.right, cap.top + 31));
    const COLORREF plain = AsColorref(Manager::m_keyboard_bkcolor.GetValue());
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [plain](COLORREF c) { return c != plain; }))
        << "the actuation value is drawn";
    int rt = 0, sw = 0, act = 0, press = 0, release = 0, top = 0, bottom = 0, dz = 0;
    picture->GetKeyPerfInfo(kKeyA, sw, rt, act, press, release, top, bottom, dz);
    EXPECT_EQ(5, act);
    EXPECT_EQ(1, press);
    EXPECT_EQ(1, release);
    dialog.DestroyWindow();
}

TEST_F(KeyboardDrawTest, PerfModeLiveBandsEndWhereTheKeyIsPressed) {
    // Live travel 20 of 40 on a cap h high: a checked key shows a light band of h * 20 / 40
    // from the top; an unchecked one a dark bar of (h - 2) * 20 / 40 below a 1-pixel inset,
    // its 2-pixel border straddling the bar's lower edge. The built-in layout's caps are
    // 48 high (band 24, bar 23); a 52-high cap gives 26 and 25.
    struct Row {
        const char* name;
        int checked;
        int x;                         // from the cap's left
        std::function<int(int)> y;     // from the cap's top, given the cap's height
        std::function<Gdiplus::ARGB()> expected;
    };
    const auto band = [](int h) { return h * 20 / 40; };
    const auto bar = [](int h) { return (h - 2) * 20 / 40; };
    const auto light = [] { return Gdiplus::ARGB(0xFFC8C8C8); };
    const Row rows[] = {
        {"checked: last row of the band", 1, 4, [=](int h) { return band(h) - 1; }, light},
        {"checked: first row below the band", 1, 4, band, [] { return Manager::m_actuation_color.GetValue(); }},
        {"unchecked: last row of the bar", 0, 6, [=](int h) { return bar(h) - 1; },
         [] { return Gdiplus::ARGB(0xFF646464); }},
        {"unchecked: the bar's lower border", 0, 6, [=](int h) { return bar(h) + 1; }, light},
        {"unchecked: first row below the border", 0, 6, [=](int h) { return bar(h) + 2; },
         [] { return Manager::m_keyboard_bkcolor.GetValue(); }},
    };
    for (const int height : {48, 52}) {
        SCOPED_TRACE(height);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = nullptr;
        if (height == 48) {
            picture = OpenBuiltInPicture(dialog, PerfMode);
        } else if ((picture = OpenPictureWindow(dialog))) {
            picture->SetWidthAndHeight(300, 100);
            picture->AddKeyItem(L"A", L"", kKeyA, CRect(100, 10, 160, 10 + height), L"", 0);
            picture->SetKeyboardCtrlMode(PerfMode);
        }
        ASSERT_NE(nullptr, picture);
        const CRect cap = CapOf(*picture, kKeyA);
        ASSERT_EQ(height, cap.Height());
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            Change(*picture, kKeyA, [&r](KEY_INFO& k) { k.checked = r.checked; k.liveTravel = 20; });
            EXPECT_EQ(AsColorref(r.expected()), PixelAt(dialog.Hwnd(), cap.left + r.x, cap.top + r.y(height)));
        }
        dialog.DestroyWindow();
    }
}

TEST_F(KeyboardDrawTest, PlainModesCentreTheBadgesOfOneKeyKinds) {
    struct BadgeCase {
        int mode;
        int type;
        bool badge;
    };
    const BadgeCase cases[] = {{NoneMode, ADVKEY_DKS, true},       {NoneMode, ADVKEY_MT, true},
                               {NoneMode, ADVKEY_TGL, true},       {NoneMode, ADVKEY_RS, false},
                               {UserLightMode, ADVKEY_TGL, true},  {UserLightMode, ADVKEY_OKS, false}};
    Gdiplus::Bitmap strip((GetSkinFolder() + L"img_key_dks.png").GetString());
    ASSERT_EQ(Gdiplus::Ok, strip.GetLastStatus());
    const int cw = static_cast<int>(strip.GetWidth()) / KeyboardCtrl::kBadgeCells, ch = static_cast<int>(strip.GetHeight());
    constexpr int kKey = kKeyA + 16;
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " type " + std::to_string(c.type));
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, c.mode);
        ASSERT_NE(nullptr, picture);
        // No label, so only the badge can colour the middle of the cap.
        picture->SetKeyDesc(kKey, L"");
        picture->SetKeyItemInfo(kKey, L"", c.type, L"");
        const CRect cap = CapOf(*picture, kKey);
        const POINT inBadge = {3, ch / 2};  // on the tag, left of its white mark
        Gdiplus::Color cell;
        strip.GetPixel(cw * (c.type - ADVKEY_DKS) + inBadge.x, inBadge.y, &cell);
        const COLORREF expected = c.badge ? AsColorref(cell.GetValue()) : RGB(0x23, 0x23, 0x23);
        EXPECT_EQ(expected, PixelAt(dialog.Hwnd(), cap.left + (cap.Width() - cw) / 2 + inBadge.x,
                                    cap.top + (cap.Height() - ch) / 2 + inBadge.y));
        dialog.DestroyWindow();
    }
}

TEST_F(KeyboardDrawTest, OnlyATwoRowEnterTakesTheTallShape) {
    struct EnterCase {
        const char* name;
        int height;
        bool tall;
    };
    const EnterCase cases[] = {{"two-row Enter", 60, true}, {"Enter 50 high", 50, false}};
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenPictureWindow(dialog);
        ASSERT_NE(nullptr, picture);
        picture->SetWidthAndHeight(300, 100);
        picture->AddKeyItem(L"Enter", L"", kEnter, CRect(100, 10, 160, 10 + c.height), L"", 0);
        picture->SetKeyboardCtrlMode(CustomMode);
        Change(*picture, kEnter, [](KEY_INFO& k) { k.checked = 1; });
        const CRect cap = CapOf(*picture, kEnter);
        const COLORREF lit = AsColorref(Manager::m_keyboard_bordercolor.GetValue());
        const COLORREF upper = PixelAt(dialog.Hwnd(), cap.left - 10, cap.top + c.height / 4);
        const COLORREF lower = PixelAt(dialog.Hwnd(), cap.left - 10, cap.bottom - c.height / 4);
        EXPECT_EQ(c.tall, upper == lit);
        EXPECT_NE(lit, lower);
        dialog.DestroyWindow();
    }
    // The built-in layout's single-row Enter is a rectangle.
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, CustomMode);
    ASSERT_NE(nullptr, picture);
    Change(*picture, kEnter, [](KEY_INFO& k) { k.checked = 1; });
    const CRect cap = CapOf(*picture, kEnter);
    EXPECT_NE(AsColorref(Manager::m_keyboard_bordercolor.GetValue()),
              PixelAt(dialog.Hwnd(), cap.left - 6, cap.top + cap.Height() / 2));
    dialog.DestroyWindow();
}

TEST_F(KeyboardDrawTest, LightModeColourSettersAndMissingImages) {
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode, L"no-such-strip.png");
    ASSERT_NE(nullptr, picture);
    picture->SetKeyboardImage(L"no-such-keyboard.png");
    const int before = dialog.repaints;
    picture->SetLightModeColor(1, RGB(0, 0, 255));
    picture->SetKeyColor(9999, RGB(0, 0, 255));
    EXPECT_EQ(before, dialog.repaints);
    picture->EnterCriSec();
    for (KEY_INFO* key : picture->GetKeyItems()) EXPECT_EQ(0x232323u, key->color);
    picture->LeaveCriSec();

    picture->SetLightModeColor(0, RGB(0, 0, 255));
    EXPECT_LT(before, dialog.repaints);
    picture->EnterCriSec();
    for (KEY_INFO* key : picture->GetKeyItems()) EXPECT_EQ(static_cast<DWORD>(RGB(0, 0, 255)), key->color);
    picture->LeaveCriSec();
    // Without the keyboard image and the badge strip the caps are still drawn.
    const CRect cap = CapOf(*picture, kKeyB);
    EXPECT_EQ(RGB(0, 0, 255), PixelAt(dialog.Hwnd(), cap.left + 8, cap.bottom - 8));

    Change(*picture, kKeyA, [](KEY_INFO& k) { k.checked = 1; });
    picture->SetAllSelectColor(RGB(255, 128, 0));
    const CRect a = CapOf(*picture, kKeyA);
    EXPECT_EQ(RGB(255, 128, 0), PixelAt(dialog.Hwnd(), a.left + 8, a.bottom - 8));
    EXPECT_EQ(RGB(0, 0, 255), PixelAt(dialog.Hwnd(), cap.left + 8, cap.bottom - 8));
    dialog.DestroyWindow();
}

// The performance picture's labels stay whole on their caps: a label of two lines (a
// macro with its step count) reads as one line, as it would written on one, and a name
// too wide for the cap ("Calculator") is drawn smaller; a name too long for one line even
// so takes two, and the actuation moves down below it. Nothing of a label is cut at the
// top of the cap, and label and numbers keep apart.
TEST_F(KeyboardDrawTest, PerfModeLabelsStayWholeOnTheirCaps) {
    constexpr int kKeyD = 7, kKeyE = 8;
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
    ASSERT_NE(nullptr, picture);
    picture->SetKeyItemInfo(kKeyA, L"M1\n(6)", 3, L"");
    picture->SetKeyItemInfo(kKeyB, L"M1 (6)", 3, L"");
    picture->SetKeyItemInfo(kKeyC, L"Calculator", 6, L"");
    picture->SetKeyItemInfo(kKeyD, L"Web Favorites", 6, L"");
    picture->SetKeyItemInfo(kKeyE, L"E", 2, L"");
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "keyboard_perf_labels");
    ASSERT_FALSE(shot.Empty());
    const DWORD plain = Manager::m_keyboard_bkcolor.GetValue() & 0xFFFFFF;
    auto isInk = [plain](DWORD pixel) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((plain >> shift) & 0xFF)) > 40) return true;
        }
        return false;
    };
    // The ink of a cap right of the switch dot and above the rapid-trigger readings, as
    // runs of rows (first row relative to the cap's top).
    auto inkRuns = [&](int code) {
        const CRect cap = CapOf(*picture, code);
        std::vector<int> runs;
        bool inRun = false;
        for (int y = cap.top + 1; y < cap.bottom - 12; ++y) {
            bool ink = false;
            for (int x = cap.left + 10; x < cap.right - 2 && !ink; ++x) ink = isInk(shot.Rgb(x, y));
            if (ink && !inRun) runs.push_back(y - cap.top);
            inRun = ink;
        }
        return runs;
    };
    auto capPixels = [&](int code) {
        CRect cap = CapOf(*picture, code);
        cap.DeflateRect(3, 3);
        std::vector<DWORD> pixels;
        for (int y = cap.top; y < cap.bottom; ++y)
            for (int x = cap.left; x < cap.right; ++x) pixels.push_back(shot.Rgb(x, y));
        return pixels;
    };
    EXPECT_EQ(capPixels(kKeyA), capPixels(kKeyB)) << "two lines read as one";
    const struct {
        int code;
        size_t runs;   // the label's lines and the actuation
    } cases[] = {{kKeyA, 2}, {kKeyC, 2}, {kKeyD, 3}, {kKeyE, 2}};
    for (const auto& c : cases) {
        const std::vector<int> runs = inkRuns(c.code);
        EXPECT_EQ(runs.size(), c.runs) << c.code;
        ASSERT_FALSE(runs.empty()) << c.code;
        EXPECT_GE(runs[0], 3) << c.code << ": the label is cut at the top";
    }
    dialog.DestroyWindow();
}

// The calibration view writes a two-line name ("M1" and its step count) as the
// performance picture does: joined on one line, exactly as the one-line name is drawn,
// with the readings below it; nothing of the name is cut.
TEST_F(KeyboardDrawTest, CalibrationViewNamesOfTwoLinesStayWhole) {
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfCheckMode);
    ASSERT_NE(nullptr, picture);
    picture->SetKeyItemInfo(kKeyA, L"M1\n(6)", 3, L"");
    picture->SetKeyItemInfo(kKeyB, L"M1 (6)", 3, L"");
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "keyboard_calibration_two_line_names");
    ASSERT_FALSE(shot.Empty());
    const auto dark = [](DWORD p) { return (p >> 16 & 0xFF) < 0x80 && (p >> 8 & 0xFF) < 0x80 && (p & 0xFF) < 0x80; };
    // The cap's dark ink as runs of rows: the name, the travel, the maximum.
    auto inkRuns = [&](int code) {
        const CRect cap = CapOf(*picture, code);
        std::vector<std::pair<int, int>> runs;
        for (int y = cap.top + 1; y < cap.bottom; ++y) {
            bool ink = false;
            for (int x = cap.left + 2; x < cap.right - 2 && !ink; ++x) ink = dark(shot.Rgb(x, y));
            if (!ink) continue;
            if (!runs.empty() && runs.back().second == y - cap.top)
                runs.back().second = y - cap.top + 1;
            else
                runs.emplace_back(y - cap.top, y - cap.top + 1);
        }
        return runs;
    };
    auto capPixels = [&](int code) {
        CRect cap = CapOf(*picture, code);
        cap.DeflateRect(3, 3);
        std::vector<DWORD> pixels;
        for (int y = cap.top; y < cap.bottom; ++y)
            for (int x = cap.left; x < cap.right; ++x) pixels.push_back(shot.Rgb(x, y));
        return pixels;
    };
    EXPECT_EQ(capPixels(kKeyA), capPixels(kKeyB)) << "two lines read as one";
    const auto runs = inkRuns(kKeyA);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_GE(runs[0].first, 2) << "the name is cut at the top";
    dialog.DestroyWindow();
}

// The rapid-trigger readings in a cap's bottom corners stay readable on a window shown
// scaled down (a 1600 x 850 window on 1366 x 768 and 1280 x 720 screens): their digits
// are shown at least 6 pixels high, each in its own half of the cap (a reading that does
// not fit loses its leading zero). Drawn at 9 pixels they were shown 5 pixels high. A top
// dead zone of 2 keeps a band at least 2 pixels thick as shown (it blurred into the cap).
TEST_F(KeyboardDrawTest, PerfReadingsAndDeadZonesStayReadableOnAWindowShownScaledDown) {
    const struct {
        const char* name;
        double factor;
        const wchar_t* shot;
    } screens[] = {{"1920x1080", 1.0, nullptr},
                   {"1366x768", 1366.0 / 1600, L"keyboard_perf_readings_1366x768.png"},
                   {"1280x720", 1280.0 / 1600, L"keyboard_perf_readings_1280x720.png"}};
    // The press reading's green and the release reading's purple over the dark cap.
    const auto pressInk = [](DWORD p) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return g > 0x80 && g > b + 0x10 && g > r + 0x30;
    };
    const auto releaseInk = [](DWORD p) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return b > g + 0x20 && r > g + 0x10;
    };
    const auto bounds = [](const WindowPicture& shot, const CRect& area, const std::function<bool(DWORD)>& ink) {
        CRect found;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (!ink(shot.Rgb(x, y))) continue;
                const CRect pixel(x, y, x + 1, y + 1);
                found = found.IsRectEmpty() ? pixel : (found | pixel);
            }
        }
        return found;
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
        ASSERT_NE(nullptr, picture);
        WindowScale::SetFactor(dialog.Hwnd(), s.factor);
        Change(*picture, kKeyA, [](KEY_INFO& k) {
            k.rapidTrigger = 1;
            k.pressSensitivity = 10;
            k.releaseSensitivity = 25;
        });
        Change(*picture, kKeyB, [](KEY_INFO& k) {
            k.deadZoneState = 1;
            k.topDeadZone = 2;
            k.bottomDeadZone = 5;
        });
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        ASSERT_FALSE(shot.Empty());
        const CRect zoned = CapOf(*picture, kKeyB);
        const DWORD deadTop = Manager::m_deadtop_color.GetValue() & 0xFFFFFF;
        int band = 0;
        while (band < zoned.Height() && shot.Rgb(zoned.right - 3, zoned.top + band) == deadTop) ++band;
        EXPECT_GE(band * s.factor, 2.0) << "top dead zone band " << band << " px composed";
        const CRect cap = CapOf(*picture, kKeyA);
        const int middleX = cap.CenterPoint().x, middleY = cap.CenterPoint().y;
        const CRect press = bounds(shot, CRect(cap.left, middleY, middleX, cap.bottom + 2), pressInk);
        const CRect release = bounds(shot, CRect(middleX, middleY, cap.right, cap.bottom + 2), releaseInk);
        ASSERT_FALSE(press.IsRectEmpty());
        ASSERT_FALSE(release.IsRectEmpty());
        EXPECT_GE(press.Height() * s.factor, 6.0) << "press reading " << press.Height() << " px composed";
        EXPECT_GE(release.Height() * s.factor, 6.0) << "release reading " << release.Height() << " px composed";
        EXPECT_GE(press.left, cap.left);
        EXPECT_LE(release.right, cap.right);
        EXPECT_LE(press.bottom, cap.bottom);
        if (s.shot) {
            EXPECT_TRUE(SavePicturePng(PaintShownPicture(dialog.Hwnd()), s.shot));
        }
        dialog.DestroyWindow();
    }
}

namespace {
// In a part of a picture: the colour most of it shows (what a text there is drawn on),
// and the contrast against it of the pixel that differs from it most (the text's ink).
struct TextOnGround {
    DWORD ground = 0;
    double contrast = 1.0;
};
TextOnGround MeasureText(const WindowPicture& shot, const CRect& part) {
    std::map<DWORD, int> counts;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) ++counts[shot.Rgb(x, y)];
    TextOnGround found;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) most = count, found.ground = colour;
    }
    for (const auto& entry : counts) found.contrast = std::max(found.contrast, ContrastRatio(entry.first, found.ground));
    return found;
}
}  // namespace

// The values on the performance keys reach 4.5:1 against what they are drawn on: the pale
// cyan and green readings on a checked key's white cap or its lavender bottom band, the
// purple one on an unchecked key's dark cap, the actuation on a pressed checked key's
// cyan fill.
TEST_F(KeyboardDrawTest, PerfValuesReachTheLeastTextContrastOnWhatTheyAreDrawnOn) {
    enum Value { kActuation, kPress, kRelease };
    const struct {
        const char* name;
        std::function<void(KEY_INFO&)> change;
        std::vector<Value> values;
    } cases[] = {
        {"checked, at rest: a white cap", [](KEY_INFO& k) { k.checked = 1; }, {kActuation, kPress, kRelease}},
        {"checked, a bottom dead zone: lavender under the readings",
         [](KEY_INFO& k) {
             k.checked = 1;
             k.deadZoneState = 1;
             k.bottomDeadZone = 16;
         },
         {kPress, kRelease}},
        {"unchecked: a dark cap", [](KEY_INFO&) {}, {kActuation, kPress, kRelease}},
        {"checked and pressed a little: the cyan fill", [](KEY_INFO& k) {
             k.checked = 1;
             k.liveTravel = 3;
         }, {kActuation}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
        ASSERT_NE(nullptr, picture);
        // Shown at half size the values are composed twice as large, so that their strokes
        // show their colour whole, not only blended into the ground at their edges.
        WindowScale::SetFactor(dialog.Hwnd(), 0.5);
        Change(*picture, kKeyA, [&](KEY_INFO& k) {
            k.rapidTrigger = 1;
            k.pressSensitivity = 10;
            k.releaseSensitivity = 25;
            c.change(k);
        });
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        ASSERT_FALSE(shot.Empty());
        if (c.name == cases[1].name) SaveScreenshot(dialog.Hwnd(), "keyboard_perf_values_contrast");
        const CRect cap = CapOf(*picture, kKeyA);
        const int middle = cap.CenterPoint().x;
        for (Value value : c.values) {
            SCOPED_TRACE(value);
            // Under the one-line label; the bottom corners.
            const CRect part = value == kActuation ? CRect(cap.left + 3, cap.top + 17, cap.right - 3, cap.top + 31)
                               : value == kPress   ? CRect(cap.left + 2, cap.bottom - 11, middle, cap.bottom - 1)
                                                   : CRect(middle, cap.bottom - 11, cap.right - 2, cap.bottom - 1);
            const TextOnGround text = MeasureText(shot, part);
            EXPECT_GE(text.contrast, 4.5) << "on " << std::hex << text.ground;
        }
        dialog.DestroyWindow();
    }
}

TEST_F(KeyboardDrawTest, ScreenshotOfEveryMode) {
    const struct {
        int mode;
        const char* file;
    } modes[] = {{NoneMode, "keyboard-none"},         {CustomMode, "keyboard-custom"},
                 {AdvKeyMode, "keyboard-advkey"},     {LightMode, "keyboard-light"},
                 {UserLightMode, "keyboard-userlight"}, {PerfMode, "keyboard-perf"},
                 {PerfCheckMode, "keyboard-perfcheck"}};
    for (const auto& m : modes) {
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, m.mode);
        ASSERT_NE(nullptr, picture);
        picture->EnableFrameSelect(1);
        for (int type = ADVKEY_DKS; type <= ADVKEY_OKS; ++type)
            picture->SetKeyItemInfo(kKeyA + 16 + type - ADVKEY_DKS, L"ADV", type, L"");
        picture->SetKeyDesc(kKeyA + 16, L"DKS");
        Change(*picture, kKeyA, [](KEY_INFO& k) { k.checked = 1; k.liveTravel = 20; k.color = RGB(200, 40, 40); });
        Change(*picture, kKeyB, [](KEY_INFO& k) {
            k.liveTravel = 30;
            k.calibrationStatus = 255;
            k.calibrationDistance = 340;
            k.calibrationMaximum = 0x1234;
            k.rapidTrigger = 1;
            k.deadZoneState = 1;
            k.topDeadZone = 2;
            k.bottomDeadZone = 5;
        });
        Change(*picture, kKeyB + 1, [](KEY_INFO& k) { k.calibrationStatus = 1; k.calibrationTravel = 20; });
        const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), m.file);
        // Every mode draws each cap with its frame and name over the plain plate: more
        // than the cap's fill in each, one colour between the caps.
        for (int code : {kKeyA, kKeyB, kEnter, kEscape, kSpace})
            EXPECT_GE(shot.ColourCount(CapOf(*picture, code)), 3u) << m.file << " key " << code;
        const CRect escape = CapOf(*picture, kEscape);
        EXPECT_EQ(1u, shot.ColourCount(CRect(escape.right + 4, escape.top, escape.right + 40, escape.bottom))) << m.file;
        dialog.DestroyWindow();
    }
}

// The performance picture fed as the worker feeds it: every key's live travel set from a
// second thread for each input report, then the window painted.
// A redraw for new key values draws over the kept backdrop (the keyboard image stretched
// once): pixel for pixel the picture that a redraw taking the window's pixels and
// stretching the image again gives.
TEST_F(KeyboardDrawTest, RedrawOverTheKeptBackdropEqualsAFullRedraw) {
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
    ASSERT_NE(nullptr, picture);
    const CRect all = picture->GetRect();
    const std::vector<COLORREF> first = PixelsIn(dialog.Hwnd(), all);
    for (int code : {kKeyA, kEnter, kSpace}) picture->SetKeyActuation(code, 25);
    Change(*picture, kKeyB, [](KEY_INFO& k) { k.checked = 1; k.liveTravel = 12; });
    const std::vector<COLORREF> kept = PixelsIn(dialog.Hwnd(), all);
    EXPECT_NE(first, kept);
    picture->SetUpdate(0, 0);  // as a change beneath the picture would
    ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
    const std::vector<COLORREF> full = PixelsIn(dialog.Hwnd(), all);
    ASSERT_EQ(full.size(), kept.size());
    size_t differing = 0;
    for (size_t i = 0; i < full.size(); ++i) differing += full[i] != kept[i];
    EXPECT_EQ(0u, differing);
    SaveScreenshot(dialog.Hwnd(), "keyboard_perf_kept_backdrop");
    dialog.DestroyWindow();
}

// A page drawn ahead in pieces stops within its keyboard picture's keys as soon as the
// user's input waits (the picture is the dearest control of a page to draw), and the
// next piece draws the picture again whole: pixel for pixel what a paint of it gives.
TEST_F(KeyboardDrawTest, APictureDrawnAheadStopsForInputWithinItsKeysAndIsDrawnWholeAfter) {
    const struct {
        const char* name;
        int mode;
    } cases[] = {{"custom", CustomMode}, {"plain", NoneMode}, {"performance", PerfMode}, {"lighting", LightMode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        ASSERT_NE(nullptr, dialog.Open(1220, 470));
        const CRect client(0, 0, 1220, 470);
        HostPanel* page = HostPanel::Fill(dialog, dialog.Manager(), client);
        // What lies beneath the picture, as a drawing ahead draws it first: the window's
        // pixels without the picture.
        PixelsIn(dialog.Hwnd(), client);
        BitmapDc canvas;
        ASSERT_TRUE(canvas.MakeDib(nullptr, client.Width(), client.Height(), BitmapDc::Rows::BottomUp));
        {
            WindowDc window(dialog.Hwnd());
            ::BitBlt(canvas.Dc(), 0, 0, client.Width(), client.Height(), window.Dc(), 0, 0, SRCCOPY);
        }
        const KeyboardLayout layout = ReadBuiltInLayout();
        auto* picture = dynamic_cast<KeyboardCtrl*>(page->CreateControl(L"KeyboardCtrl", 260, CRect(10, 10, 1210, 460), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, picture);
        picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
        picture->SetWidthAndHeight(layout.width, layout.height);
        for (const LayoutKey& key : layout.keys) picture->AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), L"", 0x232323);
        picture->SetKeyboardCtrlMode(c.mode);

        HDC dc = canvas.Dc();
        int asks = 0;
        const std::function<bool()> never = [] { return false; };
        const std::function<bool()> inputAtThirdAsk = [&] { return ++asks >= 3; };
        size_t next = page->DrawPiece(dc, client, 0, never, inputAtThirdAsk);
        EXPECT_EQ(3, asks) << "the picture did not ask between its keys";
        const size_t whole = MControl::kDrawnWhole;
        EXPECT_NE(whole, next) << "the piece went on past the picture";
        EXPECT_FALSE(picture->GetUpdate()) << "a picture stopped within its keys counts as drawn";
        next = page->DrawPiece(dc, client, next, never, never);
        EXPECT_EQ(whole, next);
        EXPECT_TRUE(picture->GetUpdate());

        // The window's paint shows the picture drawn ahead; the same picture drawn anew.
        const std::vector<COLORREF> drawnAhead = PixelsIn(dialog.Hwnd(), picture->GetRect());
        MControl* control = picture;  // as the library frees them
        control->ReleaseOwnDrawingCaches();
        control->SetUpdate(0, 0);
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        const std::vector<COLORREF> drawnAnew = PixelsIn(dialog.Hwnd(), picture->GetRect());
        ASSERT_EQ(drawnAhead.size(), drawnAnew.size());
        size_t differing = 0;
        for (size_t i = 0; i < drawnAhead.size(); ++i) differing += drawnAhead[i] != drawnAnew[i];
        EXPECT_EQ(0u, differing);
        if (c.mode == PerfMode) SaveScreenshot(dialog.Hwnd(), "keyboard_perf_drawn_ahead_after_a_stop");
        dialog.DestroyWindow();
    }
}

// A picture whose drawing caches were freed draws again pixel for pixel what it showed,
// in every mode: after its page went out of view (its finished picture freed in the
// modes that draw every key anew) and after it was hidden (its kept backdrop freed too).
TEST_F(KeyboardDrawTest, FreedDrawingCachesRedrawTheSamePicture) {
    const struct {
        const char* name;
        int mode;
    } cases[] = {{"custom", CustomMode}, {"advanced keys", AdvKeyMode}, {"performance", PerfMode}, {"lighting", LightMode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, c.mode);
        ASSERT_NE(nullptr, picture);
        const CRect all = picture->GetRect();
        const std::vector<COLORREF> shown = PixelsIn(dialog.Hwnd(), all);
        MControl* control = picture;  // as the library frees them
        const struct {
            const char* freed;
            std::function<void()> free;
        } steps[] = {{"after its page went out of view", [&] { control->ReleaseSpareDrawingCaches(); }},
                     {"after it was hidden", [&] {
                          control->ReleaseOwnDrawingCaches();
                          control->SetUpdate(0, 0);
                      }}};
        for (const auto& step : steps) {
            step.free();
            ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
            const std::vector<COLORREF> again = PixelsIn(dialog.Hwnd(), all);
            ASSERT_EQ(shown.size(), again.size()) << step.freed;
            size_t differing = 0;
            for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != again[i];
            EXPECT_EQ(0u, differing) << step.freed;
        }
        if (c.mode == PerfMode) SaveScreenshot(dialog.Hwnd(), "keyboard_perf_redrawn_after_freeing");
        dialog.DestroyWindow();
    }
}

// A picture out of view keeps its picture packed (not while in view), and the drawing
// that shows it again unpacks it: pixel for pixel what it showed, with a key coloured
// meanwhile (asked for once the picture is shown, as the lighting page does) drawn as a
// whole redraw of the same values draws it.
TEST_F(KeyboardDrawTest, APicturePackedOutOfViewShowsItsPixelsAndTheKeysChangedMeanwhile) {
    const struct {
        const char* name;
        int mode;
        std::function<void(KeyboardCtrl&)> change;
    } cases[] = {
        {"performance, unchanged", PerfMode, nullptr},
        {"lighting, unchanged", LightMode, nullptr},
        {"lighting, a key's colour changed meanwhile", LightMode,
         [](KeyboardCtrl& p) { p.SetKeyColor(kKeyB, RGB(0x10, 0x80, 0x20)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, c.mode);
        ASSERT_NE(nullptr, picture);
        const CRect all = picture->GetRect();
        const std::vector<COLORREF> shown = PixelsIn(dialog.Hwnd(), all);
        picture->PackDrawingsOutOfView();
        EXPECT_FALSE(picture->KeepsPicturePacked()) << "packed while in view";

        picture->SetVisible(FALSE, FALSE);
        picture->PackDrawingsOutOfView();
        EXPECT_TRUE(picture->KeepsPicturePacked());
        if (c.change) c.change(*picture);
        picture->SetVisible(TRUE, FALSE);
        // As a page shown again asks for its changed keys.
        picture->RepaintChangedKeys();
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        const std::vector<COLORREF> unpacked = PixelsIn(dialog.Hwnd(), all);
        EXPECT_FALSE(picture->KeepsPicturePacked());

        // What a whole drawing of the same keys shows.
        MControl* control = picture;  // as the library frees them
        control->ReleaseOwnDrawingCaches();
        control->SetUpdate(0, 0);
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        const std::vector<COLORREF> drawnAnew = PixelsIn(dialog.Hwnd(), all);
        ASSERT_EQ(drawnAnew.size(), unpacked.size());
        size_t differing = 0, changed = 0;
        for (size_t i = 0; i < drawnAnew.size(); ++i) {
            differing += drawnAnew[i] != unpacked[i];
            changed += shown[i] != unpacked[i];
        }
        EXPECT_EQ(0u, differing);
        if (c.change)
            EXPECT_GT(changed, 0u) << "the change shows nowhere";
        else
            EXPECT_EQ(0u, changed);
        if (c.mode == LightMode && c.change) SaveScreenshot(dialog.Hwnd(), "keyboard_light_unpacked_after_a_change");
        dialog.DestroyWindow();
    }
}

// A redraw for a few changed keys draws only those keys again, clipped to their places
// over the kept backdrop: pixel for pixel the picture a whole redraw of the same values
// gives, with each changed key drawn anew and its neighbours (which the clip reaches
// into) left whole. Each case changes keys from a picture with every kind of value shown.
TEST_F(KeyboardDrawTest, PartialRedrawOfChangedKeysEqualsAWholeRedraw) {
    const struct {
        const char* name;
        std::function<void(KeyboardCtrl&)> change;
    } cases[] = {
        {"live travel of neighbours", [](KeyboardCtrl& p) {
             p.SetKeyActuation(kKeyA, 25);
             p.SetKeyActuation(kKeyB, 7);
         }},
        {"a key checked and pressed", [](KeyboardCtrl& p) { Change(p, kKeyB, [](KEY_INFO& k) { k.checked = 1; k.liveTravel = 12; }); }},
        {"a pressed key let go", [](KeyboardCtrl& p) { p.SetKeyActuation(kKeyC, 0); }},
        {"the two-row Enter pressed", [](KeyboardCtrl& p) {
             Change(p, kEnter, [](KEY_INFO& k) { k.checked = 0; k.liveTravel = 30; });
         }},
        {"dead zones, rapid trigger and switch type", [](KeyboardCtrl& p) {
             Change(p, kSpace, [](KEY_INFO& k) {
                 k.deadZoneState = 0;
                 k.rapidTrigger = 0;
                 k.switchType = 3;
                 k.actuation = 30;
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
        ASSERT_NE(nullptr, picture);
        picture->EnterCriSec();
        for (KEY_INFO* key : picture->GetKeyItems()) {
            key->checked = key->code % 2;
            key->liveTravel = key->code % 3 == 0 ? 20 : 0;
            key->deadZoneState = 1;
            key->topDeadZone = 2;
            key->bottomDeadZone = 4;
            key->rapidTrigger = 1;
        }
        picture->LeaveCriSec();
        picture->SetUpdate(0, 0);
        const CRect all = picture->GetRect();
        const std::vector<COLORREF> before = PixelsIn(dialog.Hwnd(), all);
        c.change(*picture);
        const std::vector<COLORREF> partial = PixelsIn(dialog.Hwnd(), all);
        EXPECT_NE(before, partial) << "the change shows";
        // One picture for a person: each case would write over the one before.
        if (&c == &cases[std::size(cases) - 1]) SaveScreenshot(dialog.Hwnd(), "keyboard_perf_partial_redraw");
        picture->SetUpdate(0, 0);  // as a change beneath the picture would: drawn whole
        const std::vector<COLORREF> whole = PixelsIn(dialog.Hwnd(), all);
        ASSERT_EQ(whole.size(), partial.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != partial[i];
        EXPECT_EQ(0u, differing);
        dialog.DestroyWindow();
    }
}

// The lighting picture fed as the worker feeds it with live colours: key colours set
// from a second thread, then only the changed keys asked to be drawn again. Only their
// places are painted (the rest of the window is copied as it is kept), and the picture
// equals, pixel for pixel, a whole redraw of the same colours; each key's name is drawn
// in a colour that reads on its cap (dark on yellow and light green, white on dark
// caps).
TEST_F(KeyboardDrawTest, LightModeRedrawsOnlyTheKeysWhoseColourChanged) {
    const struct {
        const char* name;
        std::vector<int> codes;   // the keys given a new colour; empty: every key
        int frameSelect;
    } cases[] = {
        {"one key", {kKeyA}, 0},
        {"neighbours and the two-row Enter", {kKeyA, kKeyB, kKeyC, kEnter}, 0},
        {"a checked key with frame select", {kKeyB}, 1},
        {"every key", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode);
        ASSERT_NE(nullptr, picture);
        picture->EnableFrameSelect(c.frameSelect);
        std::vector<int> codes = c.codes;
        picture->EnterCriSec();
        for (KEY_INFO* key : picture->GetKeyItems()) {
            key->color = RGB(key->code * 37 % 256, 80, 255 - key->code % 128);
            key->checked = key->code == kKeyB;
            if (c.codes.empty()) codes.push_back(key->code);
        }
        picture->LeaveCriSec();
        picture->SetUpdate(0, 0);
        const CRect all = picture->GetRect();
        const std::vector<COLORREF> before = PixelsIn(dialog.Hwnd(), all);
        EXPECT_FALSE(picture->KeysAwaitRedraw());

        // The new colours: yellow, light green, white and dark blue among them.
        const COLORREF palette[] = {RGB(255, 255, 0), RGB(144, 238, 144), RGB(255, 255, 255), RGB(0, 0, 139),
                                    RGB(255, 0, 0)};
        std::thread worker([&] {
            for (size_t i = 0; i < codes.size(); ++i) picture->SetKeyColor(codes[i], palette[i % std::size(palette)]);
            picture->RepaintChangedKeys();
        });
        worker.join();
        EXPECT_TRUE(picture->KeysAwaitRedraw());
        CRect changed;
        for (int code : codes) {
            CRect reach = CapOf(*picture, code);
            reach.InflateRect(3, 3);
            if (code == kEnter) reach.left -= 15;
            changed |= reach;
        }
        changed &= all;
        EXPECT_EQ(changed, dialog.lastRepaint) << "only the changed keys' places are painted";
        ::UpdateWindow(dialog.Hwnd());
        EXPECT_FALSE(picture->KeysAwaitRedraw());
        const std::vector<COLORREF> partial = PixelsIn(dialog.Hwnd(), all);
        if (c.codes.empty()) SaveScreenshot(dialog.Hwnd(), "keyboard_light_key_names_readable");
        // Nothing outside the changed places moved.
        for (int y = all.top; y < all.bottom; ++y)
            for (int x = all.left; x < all.right; ++x) {
                if (changed.PtInRect(CPoint(x, y))) continue;
                const size_t i = static_cast<size_t>(y - all.top) * all.Width() + (x - all.left);
                ASSERT_EQ(before[i], partial[i]) << "at " << x << "," << y;
            }
        // A whole redraw of the same colours.
        picture->SetUpdate(0, 0);
        const std::vector<COLORREF> whole = PixelsIn(dialog.Hwnd(), all);
        ASSERT_EQ(whole.size(), partial.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != partial[i];
        EXPECT_EQ(0u, differing);

        // Each changed key's name: dark on a light cap, white on a dark one; white on red
        // reaches only 4:1, short of the 4.5:1 a text needs, so red takes a dark name.
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        for (size_t i = 0; i < codes.size() && i < std::size(palette); ++i) {
            CRect label = CapOf(*picture, codes[i]);
            label.DeflateRect(4, 4);
            const COLORREF cap = palette[i % std::size(palette)];
            const bool lightCap = cap != RGB(0, 0, 139);
            int darkest = 255 * 3, lightest = 0;
            for (int y = label.top; y < label.bottom; ++y)
                for (int x = label.left; x < label.right; ++x) {
                    const DWORD p = shot.Rgb(x, y);
                    const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
                    darkest = std::min(darkest, sum);
                    lightest = std::max(lightest, sum);
                }
            if (lightCap)
                EXPECT_LT(darkest, 3 * 80) << "key " << codes[i] << ": a dark name on a light cap";
            else
                EXPECT_GT(lightest, 3 * 230) << "key " << codes[i] << ": a white name on a dark cap";
        }
        dialog.DestroyWindow();
    }
}

// A frame of new key colours goes from the picture's kept drawing straight to the window,
// not through the window's kept surface: the window shows it, a paint the system asks
// for there afterwards (the window uncovered) shows the same frame and not the one the
// kept surface held, and so does a whole paint through the surface.
TEST_F(KeyboardDrawTest, AFramePaintedStraightToTheWindowStaysWhenTheSystemRepaintsThere) {
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode);
    ASSERT_NE(nullptr, picture);
    const std::vector<int> codes = KeyCodesOf(*picture);
    for (int code : codes) picture->SetKeyColor(code, RGB(code * 37 % 256, 80, 255 - code % 128));
    picture->SetUpdate(0, 0);
    const CRect all = picture->GetRect();
    const std::vector<COLORREF> before = PixelsIn(dialog.Hwnd(), all);
    for (const bool everyKey : {false, true}) {
        SCOPED_TRACE(everyKey ? "every key" : "three keys");
        std::thread worker([&] {
            for (size_t i = 0; i < codes.size(); ++i) {
                if (everyKey || codes[i] == kKeyA || codes[i] == kEnter || codes[i] == kSpace)
                    picture->SetKeyColor(codes[i], RGB(40 + i % 200, everyKey ? 250 : 10, 90));
            }
            picture->RepaintChangedKeys();
        });
        worker.join();
        ::UpdateWindow(dialog.Hwnd());
        const std::vector<COLORREF> shown = ShownPixels(dialog.Hwnd(), all);
        EXPECT_NE(before, shown) << "the frame shows";
        ::RedrawWindow(dialog.Hwnd(), &all, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(shown, ShownPixels(dialog.Hwnd(), all)) << "the system's repaint";
        EXPECT_EQ(shown, PixelsIn(dialog.Hwnd(), all)) << "a whole paint through the kept surface";
    }
    dialog.DestroyWindow();
}

// The lighting picture's frames as the live colours give them: every key, or a quarter
// of the keys, given new colours from a second thread, the changed keys asked to be
// drawn again, then the window painted. Timed back to back, and 100 ms apart as the
// program shows them (ten frames a second): on a busy host the memory and the processor
// have gone cold by the next frame, and the frame costs the program more. Beside the
// times, the processor time the paints took (counted by the system in 10 ms ticks, so
// summed over all the rounds), which a loaded host inflates less.
namespace {
// The processor time (user and kernel) this thread has taken, in milliseconds.
double ThreadCpuMs() {
    FILETIME created, ended, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    const auto ms = [](const FILETIME& t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}
}  // namespace

TEST_F(KeyboardDrawTest, DISABLED_BenchmarkLightModeFrameOfChangedColours) {
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode);
    ASSERT_NE(nullptr, picture);
    const std::vector<int> codes = KeyCodesOf(*picture);
    const HWND hwnd = dialog.Hwnd();
    ::UpdateWindow(hwnd);
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const struct {
        int stride;  // every key, or every fourth
        int rounds;
        DWORD apartMs;
        const char* figure;
    } kinds[] = {{1, 500, 0, "every_key"},
                 {4, 500, 0, "quarter_of_the_keys"},
                 {1, 50, 100, "every_key_100ms_apart"},
                 {4, 50, 100, "quarter_of_the_keys_100ms_apart"}};
    // One worker thread for every frame, as in the program (a thread made a frame costs
    // the painting thread more than the frame).
    int stride = 1, round = 0;
    KernelHandle go(::CreateEventW(nullptr, FALSE, FALSE, nullptr)), done(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        while (::WaitForSingleObject(go.Get(), INFINITE) == WAIT_OBJECT_0 && !finished) {
            for (size_t i = 0; i < codes.size(); ++i) {
                if (static_cast<int>(i) % stride != round % stride) continue;
                const int hue = (round * 24 + static_cast<int>(i) * 9) & 0xFF;
                picture->SetKeyColor(codes[i], RGB(hue, 255 - hue, (hue * 3) & 0xFF));
            }
            picture->RepaintChangedKeys();
            ::SetEvent(done.Get());
        }
    });
    for (const auto& kind : kinds) {
        stride = kind.stride;
        double total = 0, worst = 0, cpu = 0;
        for (round = 0; round < kind.rounds; ++round) {
            if (kind.apartMs) ::Sleep(kind.apartMs);
            ::SetEvent(go.Get());
            ::WaitForSingleObject(done.Get(), INFINITE);
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuMs();
            ::UpdateWindow(hwnd);
            cpu += ThreadCpuMs() - cpuStart;
            const double frame = ms(Clock::now() - start);
            total += frame;
            worst = std::max(worst, frame);
        }
        const std::string which = kind.figure;
        ReportFigure("keyboard_light_frame_" + which + "_mean", total / kind.rounds, "ms");
        ReportFigure("keyboard_light_frame_" + which + "_worst", worst, "ms");
        ReportFigure("keyboard_light_frame_" + which + "_cpu_mean", cpu / kind.rounds, "ms");
    }
    finished = true;
    ::SetEvent(go.Get());
    worker.join();
    dialog.DestroyWindow();
}

TEST_F(KeyboardDrawTest, DISABLED_BenchmarkPerfModeRedraw) {
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, PerfMode);
    ASSERT_NE(nullptr, picture);
    std::vector<int> codes;
    picture->EnterCriSec();
    const std::vector<KEY_INFO*> keys = picture->GetKeyItems();
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i]->checked = i % 2 == 0;
        keys[i]->deadZoneState = 1;
        keys[i]->rapidTrigger = 1;
        codes.push_back(keys[i]->code);
    }
    picture->LeaveCriSec();
    const HWND hwnd = dialog.Hwnd();
    ::UpdateWindow(hwnd);
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    constexpr int kRounds = 200;
    double total = 0, worst = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::thread report([&] {
            for (size_t i = 0; i < codes.size(); ++i) picture->SetKeyActuation(codes[i], (round + static_cast<int>(i)) % 41);
        });
        report.join();
        const auto start = Clock::now();
        ::UpdateWindow(hwnd);
        const double redraw = ms(Clock::now() - start);
        total += redraw;
        worst = std::max(worst, redraw);
    }
    // A paint of the window that finds the picture's cache valid only copies it.
    double copies = 0;
    for (int round = 0; round < kRounds; ++round) {
        ::InvalidateRect(hwnd, nullptr, FALSE);
        const auto start = Clock::now();
        ::UpdateWindow(hwnd);
        copies += ms(Clock::now() - start);
    }
    ReportFigure("keyboard_perf_redraw_mean", total / kRounds, "ms");
    ReportFigure("keyboard_perf_redraw_worst", worst, "ms");
    ReportFigure("keyboard_perf_fast_timer_period", 16, "ms");
    ReportFigure("keyboard_perf_cached_paint_mean", copies / kRounds, "ms");
    dialog.DestroyWindow();
}

}  // namespace
