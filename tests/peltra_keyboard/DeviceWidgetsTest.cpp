// The device widgets on a real window: the device tiles, the device tile or row, the
// battery gauge and the DPI stages, driven with real mouse messages.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BatteryCtrl.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "CDeviceCtrl.h"
#include "CDeviceList.h"
#include "DPIControl.h"
#include "KeyboardTestSupport.h"
#include "MScroll.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

// A window that records every notification its controls send.
class DeviceDialog : public KeyboardDialog {
public:
    // Field order matters here: the tests build expected messages with braces, so {50, 2, 0, 0}
    // means id 50, code 2 and two zero parameters.
    struct Message {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Answers 0 without calling the base class. Entries keep the order in which they were sent, so
    // a test can check a sequence as well as a count.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({ctrlId, code, wParam, lParam});
        return 0;
    }
    PaintManager& Manager() { return m_PaintManager; }
    // Grows until a test clears it, so a test that counts messages after earlier mouse input has
    // to clear it first.
    std::vector<Message> messages;
};

// EXPECT_EQ finds this through argument-dependent lookup, because it stands in the same namespace
// as DeviceDialog.
bool operator==(const DeviceDialog::Message& a, const DeviceDialog::Message& b) {
    return a.id == b.id && a.code == b.code && a.wParam == b.wParam && a.lParam == b.lParam;
}

// The limits of these four tests leave room for blended edge pixels, yet no colour passes two of
// them. Red and yellow are split by green (below 110 or above 140), red and magenta by blue (below
// 110 or above 150). For example, 200, 60, 60 is red and 255, 210, 0 is yellow.
bool IsRed(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110; }
bool IsYellow(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) > 140 && GetBValue(c) < 110; }
bool IsGreen(COLORREF c) { return GetGValue(c) > 150 && GetRValue(c) < 120 && GetBValue(c) < 140; }
bool IsMagenta(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) > 150; }

class DeviceWidgetsTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use the
        // window without checking it again.
        ASSERT_NE(nullptr, dialog.Open(720, 420));
    }

    // Puts a directly constructed control into the window's list (or a panel's) and
    // gives it the window's paint manager, which owns it from then on.
    template <typename T>
    T* Adopt(T* control, MControl* panel = nullptr) {
        std::vector<MControl*>* list = panel ? panel->GetControls() : dialog.GetControls();
        {
            // The lock has to be the one that belongs to the chosen list. It covers only the
            // push_back: the inner block ends before SetManager is called, so Adopt no longer
            // holds it there.
            ScopedLock held(panel ? panel->GetControlsLock() : dialog.Manager().GetControlsLock());
            list->push_back(control);
        }
        control->SetManager(&dialog.Manager());
        return control;
    }
    // Takes client coordinates. SendMessage returns only after the window has handled the message,
    // so a test can check the effect on the next line.
    void Mouse(UINT msg, int x, int y) { ::SendMessageW(dialog.Hwnd(), msg, 0, MAKELPARAM(x, y)); }
    void Click(int x, int y) {
        // The move has to come first: the device list picks the tile it last saw the mouse over,
        // so a press and release alone may pick nothing.
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    void Wheel(int x, int y, int notches) {
        // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages sent here. One
        // positive notch gives a delta of -120, the wheel turned towards the user, which moves a
        // bar forward; negative notches move it back.
        POINT pt{x, y};
        ::ClientToScreen(dialog.Hwnd(), &pt);
        ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -notches * WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    }
    bool AnyPixel(CRect rect, const std::function<bool(COLORREF)>& test) {
        for (COLORREF c : PixelsIn(dialog.Hwnd(), rect)) {
            if (test(c)) return true;
        }
        return false;
    }
    // The temporary string from WriteSkinImage lives until the end of this expression, long enough
    // for its characters to be appended to the folder.
    CString SkinPath(int w, int h) { return GetSkinFolder() + WriteSkinImage(w, h).c_str(); }

    DeviceDialog dialog;
};

}  // namespace

// ---- Picture fitting ----

TEST(DeviceListImageRect, FitsTheImageIntoEachBoxKeepingItsProportion) {
    struct Case {
        const char* what;
        int w, h;
        CRect box, expected;
    };
    const CRect box(0, 0, 100, 50);
    // An image larger than the box is scaled down by the side that is tighter, one that fits keeps
    // its size, and the result is centred with whole-number division. 100 x 80 has to shrink to
    // height 50, giving width 62 (62.5 cut) and left (100 - 62) / 2 = 19. 120 x 50 becomes 100 x
    // 41 with top (50 - 41) / 2 = 4.
    const Case cases[] = {
        {"wider only", 200, 40, box, CRect(0, 15, 100, 35)},
        {"taller only", 50, 100, box, CRect(37, 0, 62, 50)},
        {"both, by width", 400, 100, box, CRect(0, 12, 100, 37)},
        {"both, by height", 150, 150, box, CRect(25, 0, 75, 50)},
        {"fits", 40, 20, box, CRect(30, 15, 70, 35)},
        {"as wide as the box", 100, 30, box, CRect(0, 10, 100, 40)},
        {"as high as the box", 60, 50, box, CRect(20, 0, 80, 50)},
        {"as wide, taller", 100, 80, box, CRect(19, 0, 81, 50)},
        {"wider, as high", 120, 50, box, CRect(0, 4, 100, 45)},
        {"box away from the origin", 40, 20, CRect(10, 20, 110, 70), CRect(40, 35, 80, 55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, CDeviceList::GetImageRect(c.w, c.h, c.box));
    }
}

TEST(DeviceListImageRect, ASecondBoxIsFittedByItsOwnProportion) {
    // By width: 300 x 100 becomes 100 x 33, with top (50 - 33) / 2 = 8. In the second box, 200 x
    // 50, fitting by width would need a height of 66, so height decides: 150 x 50, with left 10 +
    // (200 - 150) / 2 = 35.
    EXPECT_EQ(CRect(0, 8, 100, 41), CDeviceList::GetImageRect(300, 100, CRect(0, 0, 100, 50)));
    // Wider box (4:1): the 3:1 image now fits by height and stays inside.
    EXPECT_EQ(CRect(35, 20, 185, 70), CDeviceList::GetImageRect(300, 100, CRect(10, 20, 210, 70)));
}

// ---- Device tiles ----

TEST_F(DeviceWidgetsTest, DeviceListIsMadeByThePanelFactoryOnly) {
    EXPECT_EQ(nullptr, dialog.CreateControl(L"CDeviceList", 49, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE));
    // The factory only creates the control and no list takes it over here, so the unique_ptr has
    // to delete it.
    std::unique_ptr<MControl> made(
        MPanel::Factory().Create(L"CDeviceList", &dialog, 49, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE));
    EXPECT_NE(nullptr, dynamic_cast<CDeviceList*>(made.get()));
}

// The steps build on each other: selection, shown states, hovered tile and recorded messages carry
// over from one block to the next, so moving a block changes what the later ones check.
TEST_F(DeviceWidgetsTest, DeviceListTilesAreShownPickedAndScrolled) {
    // The control: 500 x 160 at (10, 10); tiles 200 wide, 20 apart.
    auto* list = Adopt(new CDeviceList(&dialog, 50, CRect(10, 10, 510, 170), TRUE, TRUE));
    list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    const CString normal = SkinPath(120, 60);
    const CString selected = SkinPath(120, 60);
    list->AddDevice(L"First keyboard", 101, normal, selected);
    list->AddDevice(L"Second keyboard", 102, normal, selected);
    ASSERT_EQ(2, list->GetItemCount());

    // All hidden: no tile drawn, the mouse is ignored, item 0 still answers.
    const COLORREF outside = PixelAt(dialog.Hwnd(), 600, 60);
    // The reference pixel at x 600 lies right of the control, which ends at 510, so equality means
    // that nothing of a tile is painted here.
    EXPECT_EQ(outside, PixelAt(dialog.Hwnd(), 20, 60));
    EXPECT_EQ(outside, PixelAt(dialog.Hwnd(), 250, 60));
    // The centres of the places the tiles take once shown: client x 10 to 210 and 230 to 430.
    Click(110, 60);
    Click(330, 60);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(101, list->GetSelectDevice());

    // Shown: tiles at x 0 and 220 of the control; a release over the second selects it.
    list->SetAllDeviceState(1);
    EXPECT_NE(outside, PixelAt(dialog.Hwnd(), 20, 60));
    EXPECT_NE(outside, PixelAt(dialog.Hwnd(), 240, 60));
    EXPECT_EQ(outside, PixelAt(dialog.Hwnd(), 10 + 210, 60)) << "the gap between the tiles";
    Click(10 + 210, 60);
    EXPECT_TRUE(dialog.messages.empty()) << "a release over the gap picks nothing";
    // The second tile starts at client x 230, so this is 5 pixels inside it, while the click
    // before, at 220, fell into the gap from 210 to 230.
    Click(10 + 225, 60);
    ASSERT_EQ(1u, dialog.messages.size());
    // The notification does not say which tile was picked. The receiver has to ask the list, as
    // the next two checks do.
    EXPECT_EQ((DeviceDialog::Message{50, 2, 0, 0}), dialog.messages[0]);
    EXPECT_EQ(1, list->GetSelectItem());
    EXPECT_EQ(102, list->GetSelectDevice());
    SaveScreenshot(dialog.Hwnd(), "device_list_picked");

    // Selection by key: an unknown key picks the first shown item.
    list->SetDeviceState(101, 0);
    list->SetSelectDevice(999);
    EXPECT_EQ(1, list->GetSelectItem());
    EXPECT_EQ(1, list->GetDeviceState(102));
    EXPECT_EQ(0, list->GetDeviceState(101));
    // An unknown key gives 0, the same answer as a hidden device.
    EXPECT_EQ(0, list->GetDeviceState(999));
    list->SetAllDeviceState(0);
    list->SetSelectDevice(102);
    // With no tile shown, even a known key leaves nothing selected. This has to be checked before
    // GetSelectDevice is called, because that call falls back to item 0 and also stores it as the
    // selection, as the last check shows.
    EXPECT_EQ(-1, list->GetSelectItem());
    EXPECT_EQ(101, list->GetSelectDevice());
    EXPECT_EQ(0, list->GetSelectItem());

    // Cleared: the hovered item is forgotten, so a release over new tiles picks nothing
    // until the mouse moves over one.
    list->SetAllDeviceState(1);
    // Leaves the second tile hovered. Two devices are added again after the clearing, so a
    // remembered index 1 would be valid once more and the release below would pick it.
    Click(10 + 225, 60);
    list->ClearList();
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(0, list->GetSelectItem());
    EXPECT_EQ(0, list->GetSelectDevice());
    list->AddDevice(L"Third", 103, normal, selected);
    list->AddDevice(L"Fourth", 104, normal, selected);
    list->SetAllDeviceState(1);
    PixelAt(dialog.Hwnd(), 0, 0);
    dialog.messages.clear();
    // Sent without Click, whose leading move would make the tile hovered again and spoil the
    // check.
    Mouse(WM_LBUTTONDOWN, 10 + 225, 60);
    Mouse(WM_LBUTTONUP, 10 + 225, 60);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(0, list->GetSelectItem());

    // The wheel moves the horizontal bar only while the tiles are wider than the control.
    auto* bar = dynamic_cast<MScroll*>(list->GetScrollHorizontal());
    ASSERT_NE(nullptr, bar);
    bar->SetScrollInfo(300, 0, 100, 3);
    Mouse(WM_MOUSEMOVE, 100, 60);
    Wheel(100, 60, 1);
    EXPECT_EQ(0, bar->GetScrollCurrentPos()) << "two tiles (400) fit in 500";
    // The new tile is never set to shown, yet the wheel works from here on: the width counts added
    // tiles, and 3 x 200 = 600 no longer fits in 500.
    list->AddDevice(L"Fifth", 105, normal, selected);
    Wheel(100, 60, 1);
    EXPECT_EQ(30, bar->GetScrollCurrentPos());
    // Two notches back from 30 would pass the start, so the position stops at 0.
    Wheel(100, 60, -2);
    EXPECT_EQ(0, bar->GetScrollCurrentPos());
}

// ---- Device tile or row ----

TEST_F(DeviceWidgetsTest, DeviceCtrlReportsOnlyWhileConnectedAndEnabled) {
    // A tile 200 x 160 at (20, 20); the 60 x 40 picture sits at (70, 45) of it.
    auto* tile = dynamic_cast<CDeviceCtrl*>(
        dialog.CreateControl(L"CDeviceCtrl", 60, CRect(20, 20, 220, 180), nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, tile);
    // The picture is centred across the tile: (200 - 60) / 2 = 70.
    ASSERT_TRUE(tile->SetImage(SkinPath(60, 40), 1));
    tile->SetTitle(L"Keyboard");

    Click(120, 100);
    EXPECT_TRUE(dialog.messages.empty()) << "status 0";

    tile->SetDeviceStatus(1);
    EXPECT_TRUE(IsRed(PixelAt(dialog.Hwnd(), 20 + 70, 20 + 45)));
    // The first pixel past the picture's lower right corner: 70 + 60 and 45 + 40. When the pressed
    // frame moves the picture by one pixel, this same point becomes its last pixel, so the two
    // checks together pin the shift to exactly one.
    EXPECT_FALSE(IsRed(PixelAt(dialog.Hwnd(), 20 + 130, 20 + 85)));
    Mouse(WM_MOUSEMOVE, 120, 100);
    Mouse(WM_LBUTTONDOWN, 120, 100);
    // State 2 is the pressed state. It is checked, like the pressed frame, before the release is
    // sent.
    EXPECT_EQ(2, tile->GetState());
    // The pressed frame: the picture one pixel right and down.
    EXPECT_FALSE(IsRed(PixelAt(dialog.Hwnd(), 20 + 70, 20 + 45)));
    EXPECT_TRUE(IsRed(PixelAt(dialog.Hwnd(), 20 + 130, 20 + 85)));
    Mouse(WM_LBUTTONUP, 120, 100);
    // One full click gives two notifications, code 1 before code 2.
    ASSERT_EQ(2u, dialog.messages.size());
    EXPECT_EQ((DeviceDialog::Message{60, 1, 0, 0}), dialog.messages[0]);
    EXPECT_EQ((DeviceDialog::Message{60, 2, 0, 0}), dialog.messages[1]);

    dialog.messages.clear();
    // The status stays 1, so the silence that follows can only come from disabling the tile.
    tile->SetEnabled(FALSE);
    Click(120, 100);
    EXPECT_TRUE(dialog.messages.empty()) << "disabled";
}

TEST_F(DeviceWidgetsTest, DeviceCtrlPlacesTheTitleByShowMode) {
    struct Case {
        const char* what;
        int mode;
        CRect rect;   // the control
        CRect title;  // where the name's ink must be, in the window
        CRect empty;  // a part of the control without any
    };
    // The title rectangles are window coordinates. The tile's name stands in a band near its
    // bottom edge; the row's name stands right of the middle, which is x 250 for a row from 20 to
    // 480, and the left half has to stay free of it. The two controls do not overlap, so both
    // appear in the screenshot.
    const Case cases[] = {
        {"tile", 0, CRect(20, 20, 220, 180), CRect(20, 145, 220, 175), CRect(20, 20, 220, 60)},
        {"list row", 1, CRect(20, 200, 480, 300), CRect(258, 260, 448, 290), CRect(20, 200, 250, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* device = dynamic_cast<CDeviceCtrl*>(
            dialog.CreateControl(L"CDeviceCtrl", 61 + c.mode, c.rect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, device);
        // Opaque yellow, 255, 210, 0. No picture is set, so the title is what the yellow test
        // looks for.
        device->SetTextColor(Gdiplus::Color(0xFFFFD200));
        device->SetDeviceStatus(1);
        device->SetShowMode(c.mode);
        device->SetTitle(L"Tavrel keyboard");
        EXPECT_TRUE(AnyPixel(c.title, IsYellow));
        EXPECT_FALSE(AnyPixel(c.empty, IsYellow));
    }
    SaveScreenshot(dialog.Hwnd(), "device_ctrl_modes");
}

// ---- Battery gauge ----

TEST_F(DeviceWidgetsTest, BatteryShowsLevelTextOrChargingIcon) {
    // At (20, 20), 100 x 30. The outline is 44 x 22, its fill 40 wide with green from x 3 to 36.
    auto* battery = dynamic_cast<BatteryCtrl*>(
        dialog.CreateControl(L"BatteryCtrl", 70, CRect(20, 20, 120, 50), nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, battery);
    ASSERT_TRUE(battery->SetImage(L"img_battery.png", 1));
    ASSERT_TRUE(battery->SetBatteryIcon(L"img_battery_fill.png", L"img_battery_charging.png"));
    // Magenta keeps the level text apart from the green fill and the yellow charging icon, which
    // the same pictures are searched for.
    battery->SetTextColor(Gdiplus::Color(0xFFFF00FF));
    struct Case {
        int level, charging;
        bool fillInside, fillPast, text, icon;
    };
    // The fill is cut to the level: at 50 it is 20 of 40 pixels wide, so x 5 is green and x 25 is
    // not; at 100 both are. Level 0 shows neither fill nor text, and charging replaces both with
    // the icon. The repaint check after the loop needs {80, 1} to stay the last row.
    const Case cases[] = {
        {0, 0, false, false, false, false},
        {50, 0, true, false, true, false},
        {100, 0, true, true, true, false},
        {80, 1, false, false, false, true},
    };
    const CRect outline(20, 20, 64, 50);
    // The icon's area begins 5 pixels right of the 44 pixel wide outline and is centred in the
    // height: (30 - 18) / 2 = 6.
    const CRect icon(20 + 49, 20 + 6, 20 + 61, 20 + 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " charging " << c.charging);
        battery->SetBatteryInfo(c.level, c.charging);
        // Row 4 of the fill lies above the text.
        EXPECT_EQ(c.fillInside, IsGreen(PixelAt(dialog.Hwnd(), 20 + 5, 20 + 4)));
        EXPECT_EQ(c.fillPast, IsGreen(PixelAt(dialog.Hwnd(), 20 + 25, 20 + 4)));
        EXPECT_EQ(c.text, AnyPixel(outline, IsMagenta));
        EXPECT_EQ(c.icon, AnyPixel(icon, IsYellow));
    }

    const int before = dialog.repaints;
    battery->SetBatteryInfo(80, 1);
    EXPECT_EQ(before, dialog.repaints) << "unchanged values";
    // Only the charging flag differs, and that alone has to cause a repaint.
    battery->SetBatteryInfo(80, 0);
    EXPECT_GT(dialog.repaints, before);

    // Made by the factory, the gauge was put on the window's fast timer.
    EXPECT_TRUE(dialog.Manager().DeleteFSTimer(battery));
}

// ---- DPI stages ----

class DpiStageTest : public DeviceWidgetsTest, public testing::WithParamInterface<bool> {
protected:
    // Under the window, or under a panel of it.
    MObject* StageParent() {
        if (!GetParam()) return &dialog;
        // Made once, on the first call, and shared by the later stages. The panel starts at (0, 0)
        // and covers the window, so the same mouse coordinates fit both variants.
        if (!panel) panel = Adopt(new MPanel(&dialog, 90, CRect(0, 0, 720, 420), TRUE));
        return panel;
    }
    DPIControl* AddStage(UINT id, int x, const wchar_t* group, BOOL visible = TRUE) {
        auto* stage = new DPIControl(StageParent(), id, CRect(x, 20, x + 120, 100), visible);
        stage->SetGroupName(group);
        stage->SetTitle(L"DPI");
        // The constructor above has already called StageParent, so panel is set by now in the
        // panel variant. In the window variant it is still null, and Adopt uses the window's list.
        return Adopt(stage, panel);
    }
    MPanel* panel = nullptr;
};

TEST_P(DpiStageTest, CheckingAStageUnchecksTheOthersOfItsGroup) {
    DPIControl* stages[] = {AddStage(80, 10, L"A"), AddStage(81, 140, L"A"), AddStage(82, 270, L"A", FALSE),
                            AddStage(83, 400, L"B")};
    // Stage 82 is the last of group A to be checked, so the press on stage 80 has to take the
    // check away from a hidden stage too.
    for (DPIControl* stage : stages) stage->SetCheck(1);
    // A press on the title, away from the children.
    Click(10 + 60, 30);
    EXPECT_EQ(1, stages[0]->GetCheck());
    EXPECT_EQ(0, stages[1]->GetCheck());
    EXPECT_EQ(0, stages[2]->GetCheck()) << "hidden stage of the group";
    EXPECT_EQ(1, stages[3]->GetCheck()) << "other group";
    EXPECT_TRUE(dialog.messages.empty()) << "the stage reports nothing itself";
}

TEST_P(DpiStageTest, ChildrenAreMadeCheckedAndReportThroughTheStage) {
    DPIControl* stage = AddStage(80, 10, L"A");
    auto* box = dynamic_cast<CCheckButton*>(stage->GetControl(30));
    auto* swatch = dynamic_cast<CColorButton*>(stage->GetControl(31));
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, swatch);
    // Both children are checked from the start, although the test never calls SetCheck on the
    // stage.
    EXPECT_EQ(1, box->GetCheck());
    EXPECT_EQ(1, swatch->GetCheck());
    // Child rectangles are in window coordinates. In the stage from (10, 20) to (130, 100) the box
    // takes the left 24 pixels below the title, and the swatch the right 20.
    EXPECT_EQ(CRect(10, 50, 34, 100), box->GetRect());
    EXPECT_EQ(CRect(110, 55, 130, 95), swatch->GetRect());

    dialog.messages.clear();
    Click(20, 70);
    ASSERT_FALSE(dialog.messages.empty());
    ASSERT_EQ(0u, dialog.messages.size() % 2);
    bool clicked = false;
    // Notifications come in pairs: first the stage's own, with the child's code and a last
    // parameter of 1, then the child's with id 30. The even count asserted above keeps i + 1
    // inside the vector.
    for (size_t i = 0; i < dialog.messages.size(); i += 2) {
        const UINT code = dialog.messages[i].code;
        EXPECT_EQ((DeviceDialog::Message{80, code, 0, 1}), dialog.messages[i]);
        EXPECT_EQ(30u, dialog.messages[i + 1].id);
        EXPECT_EQ(code, dialog.messages[i + 1].code);
        clicked = clicked || code == 2;
    }
    EXPECT_TRUE(clicked) << "the click itself";

    stage->SetColor(0x0000FF00);
    EXPECT_EQ(0x0000FF00u, stage->GetColor());
    EXPECT_EQ(0x0000FF00u, swatch->GetColor());
}

INSTANTIATE_TEST_SUITE_P(UnderWindowAndPanel, DpiStageTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return std::string(info.param ? "Panel" : "Window");
                         });

// ---- The look of all four ----

TEST_F(DeviceWidgetsTest, LookOfTheDeviceWidgets) {
    auto* list = Adopt(new CDeviceList(&dialog, 50, CRect(10, 10, 700, 150), TRUE, TRUE));
    list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    const CString picture = SkinPath(160, 80);
    list->AddDevice(L"Tavrel keyboard", 1, picture, picture);
    list->AddDevice(L"A device with a rather long name that gets cut", 2, picture, picture);
    list->AddDevice(L"Hidden", 3, picture, picture);
    // Devices start hidden, so the third one, whose state is never set, must not appear in the
    // picture.
    list->SetDeviceState(1, 1);
    list->SetDeviceState(2, 1);
    list->SetSelectDevice(2);

    const CString device = SkinPath(48, 32);
    for (int mode = 0; mode < 2; ++mode) {
        const CRect rect = mode ? CRect(190, 160, 650, 260) : CRect(10, 160, 170, 280);
        auto* ctrl = dynamic_cast<CDeviceCtrl*>(dialog.CreateControl(L"CDeviceCtrl", 60 + mode, rect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, ctrl);
        ctrl->SetImage(device, 1);
        ctrl->SetTitle(L"Tavrel keyboard");
        ctrl->SetShowMode(mode);
        ctrl->SetDeviceStatus(1);
    }

    // Level and charging flag: an empty gauge, a partly filled one and a charging one.
    const int levels[3][2] = {{0, 0}, {65, 0}, {40, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* battery = dynamic_cast<BatteryCtrl*>(
            dialog.CreateControl(L"BatteryCtrl", 70 + i, CRect(10 + i * 90, 290, 90 + i * 90, 320), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, battery);
        battery->SetImage(L"img_battery.png", 1);
        battery->SetBatteryIcon(L"img_battery_fill.png", L"img_battery_charging.png");
        battery->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        battery->SetBatteryInfo(levels[i][0], levels[i][1]);
    }

    const int values[3] = {800, 1600, 3200};
    // COLORREF holds red in the lowest byte, so these are red, green and blue.
    const COLORREF colours[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    DPIControl* stages[3];
    for (int i = 0; i < 3; ++i) {
        stages[i] = Adopt(new DPIControl(&dialog, 80 + i, CRect(300 + i * 130, 300, 420 + i * 130, 380), TRUE));
        stages[i]->SetTitle(L"DPI");
        stages[i]->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        stages[i]->SetDPIValue(values[i]);
        stages[i]->SetColor(colours[i]);
    }
    // The middle stage spans x 430 to 550. The point is on its title, above the child controls, so
    // the stage itself takes the press.
    Click(300 + 130 + 60, 310);
    EXPECT_EQ(1, stages[1]->GetCheck());
    SaveScreenshot(dialog.Hwnd(), "device_widgets");
}
