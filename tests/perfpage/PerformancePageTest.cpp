// The performance page of the main window against the simulated keyboard: loading a
// profile, the travel gauge dragged with the real mouse, the refusals of the handlers,
// the actuation reset, calibration with its keyboard hook and control lock, and live
// travel from the keyboard's reports. Each test has a device name (and so a registry
// key, data folder and database) of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "FadingMessageFrame.h"
#include "AppMessage.h"
#include "CCheckButton.h"
#include "ActsAsWorker.h"
#include "DataFolder.h"
#include "DueWrites.h"
#include "HookTestSupport.h"
#include "KeyStrokeCtrl.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MSlider.h"
#include "MTabCtrl.h"
#include "MWindow.h"
#include "MainWindowFixture.h"
#include "PerformancePage.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "WideToUtf8.h"
#include "SimKeyboard.h"
#include "UIMessageBox.h"
#include "WindowPicture.h"
#include "../support/ProgramLoop.h"
#include "../support/RealInput.h"
#include "../support/JoinWhilePumping.h"
#include "../support/PageAccess.h"

using namespace perf_page;

namespace {
constexpr int kKeyA = 4;
constexpr int kKeyB = 5;

TEST(PerformanceUnitsTest, TravelTextStoredNumbersAndSwitchTravel) {
    const struct {
        int steps;
        const wchar_t* text;
    } texts[] = {{1, L"0.02mm"}, {3, L"0.06mm"}, {75, L"1.50mm"}, {110, L"2.20mm"}, {0, L"0.00mm"}};
    for (const auto& t : texts) EXPECT_EQ(TravelText(t.steps, kPrecision), t.text) << t.steps;
    const struct {
        const wchar_t* text;
        int number;
    } numbers[] = {{L"01", 1}, {L"", 0}, {L"x", 0}, {L"38", 38}, {L"-1", -1}};
    for (const auto& n : numbers) EXPECT_EQ(ConfigNumber(n.text), n.number) << static_cast<const wchar_t*>(CString(n.text));
    // A stored switch type outside the table travels like every other.
    for (int type : {-1, 0, 5, 6, 200}) EXPECT_EQ(SwitchTravel(type), 350) << type;
}

// The program's message box as the tests see it: each call is recorded, and the box
// stays open (a modal box of its owner runs) until the test closes it.
struct MessageBoxRecord {
    std::vector<std::wstring> titles;
    std::unique_ptr<shell_services::ModalBoxRun> open;
};
MessageBoxRecord g_boxes;

int RecordMessageBox(HWND owner, const CString&, const CString& title, int) {
    g_boxes.titles.emplace_back(static_cast<const wchar_t*>(title));
    if (!g_boxes.open) g_boxes.open = std::make_unique<shell_services::ModalBoxRun>(owner);
    return 1;
}

void CloseMessageBox() { g_boxes.open.reset(); }

// One mouse message to the window at a point of its client area, as the system sends it.
void MouseAt(HWND window, POINT client, UINT message, WPARAM buttons) {
    ::SendMessageW(window, message, buttons, MAKELPARAM(client.x, client.y));
    PumpFor(30);
}

class PerformancePageTest : public MainWindowFixture<> {
protected:
    // The fading messages the window shows, recorded by its frame.
    std::vector<int> fadingMessages;
    KeyboardDlg::PartMakers WindowParts() override {
        return {.frame = [this](const WindowFrame::Parts& w) { return std::make_unique<FadingMessageFrame>(w, fadingMessages); }};
    }
    int profile = 0;

    // Runs SQL on the connected keyboard's settings file through a connection of its own,
    // as another program would (triggers that refuse a store, for one).
    void ChangeSettingsFile(const char* sql) {
        const auto connected = dlg->Session().ConnectedEntry();
        ASSERT_TRUE(connected.has_value());
        const std::string path = WideToUtf8(SettingsDatabase::DatabasePath(GetDataFolder(), connected->name));
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(other);
    }

    void SetUp() override {
        MainWindowFixture::SetUp();
        g_boxes.titles.clear();
        shell_services::SetShowMessageBox(&RecordMessageBox);

        ASSERT_NE(Open(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0; }));
        // The start view covers the pages until the worker has loaded them.
        ASSERT_TRUE(PumpUntil([&] {
            MControl* startView = dlg->GetControl(kIdHomePanel);
            return startView && !startView->IsVisible();
        }));
        ASSERT_NE(PerfPageOf(*dlg).Controls().picture, nullptr);
        ASSERT_NE(PerfPageOf(*dlg).Controls().gauge, nullptr);
        // The page shown, as its tab selects it.
        MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (tabs->GetItemID(i) == kPerformancePage) tabs->SetSelectItem(i);
        }
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == kPerformancePage && dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(100);

        // A profile of its own, named by the page's profile box as the profile list does.
        SettingsDatabase& db = SettingsDatabase::GetInstance();
        ProfileRecord record;
        record.type = 1;
        record.name = L"Perf";
        profile = db.Profiles().InsertProfile(record);
        ASSERT_GT(profile, 0);
        EXPECT_TRUE(db.InsertDefaultConfig(profile));
        EXPECT_TRUE(dlg->ProfileHost().InitProfilePerformance(profile));
        ASSERT_NE(PerfPageOf(*dlg).Controls().profileBox, nullptr);
        PerfPageOf(*dlg).Controls().profileBox->SetCurSel(PerfPageOf(*dlg).Controls().profileBox->AddItem(L"Perf", profile));
        dlg->ProfileHost().PublishSelectedProfiles();
        dlg->Pages().RefreshPerformancePage();
    }
    void TearDown() override {
        CloseMessageBox();
        MainWindowFixture::TearDown();
    }

    HWND Window() { return dlg->GetSafeHwnd(); }
    KeyboardCtrl& Picture() { return *PerfPageOf(*dlg).Controls().picture; }
    KeyStrokeCtrl& Gauge() { return *PerfPageOf(*dlg).Controls().gauge; }

    // A left click with window messages at the control's centre.
    void Click(UINT id) {
        MControl* control = dlg->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        CRect rect = control->GetRect();
        LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::SendMessageW(Window(), WM_MOUSEMOVE, 0, point);
        ::SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageW(Window(), WM_LBUTTONUP, 0, point);
        PumpFor(30);
    }
    CString Config(const wchar_t* key) {
        CString value;
        SettingsDatabase::GetInstance().Profiles().GetConfigValue(profile, key, value);
        return value;
    }
    void SetConfig(const wchar_t* key, const wchar_t* value) { EXPECT_TRUE(SettingsDatabase::GetInstance().Profiles().SetConfigValue(profile, key, value)); }
    // The picture's values of a key: actuation, press sensitivity (-1 when it has no key).
    int KeyActuation(int code) {
        int type = 0, rt = 0, actuation = -1, press = 0, release = 0, top = 0, bottom = 0, state = 0;
        Picture().GetKeyPerfInfo(code, type, rt, actuation, press, release, top, bottom, state);
        return actuation;
    }
    int KeyPress(int code) {
        int type = 0, rt = 0, actuation = 0, press = -1, release = 0, top = 0, bottom = 0, state = 0;
        Picture().GetKeyPerfInfo(code, type, rt, actuation, press, release, top, bottom, state);
        return press;
    }
    // The stored row of a key (actuation and press sensitivity -1 when it has none).
    KeyPerfRecord StoredRow(int code) {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(SettingsDatabase::GetInstance().KeyPerfs().GetKeyPerfs(profile, rows).Failed());
        for (const auto& row : rows) {
            if (row->key_code == code) return *row;
        }
        KeyPerfRecord none;
        none.key_actuation = none.rt_press = -1;
        return none;
    }
    int RowActuation(int code) { return StoredRow(code).key_actuation; }
    int RowPress(int code) { return StoredRow(code).rt_press; }
    // The keyboard's performance record of a key: its actuation (stored less one).
    int KeyboardActuation(int code) {
        auto position = dlg->Session().KeyCodePositions().find(code);
        if (position == dlg->Session().KeyCodePositions().end()) return -1;
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 1024);
        const size_t at = static_cast<size_t>(position->second) * 8;
        return table[at + 2] + (table[at + 3] & 1) * 256 + 1;
    }
    bool Visible(UINT id) {
        MControl* control = dlg->GetControl(id);
        return control && control->IsVisible();
    }
    bool Enabled(UINT id) {
        MControl* control = dlg->GetControl(id);
        return control && control->IsEnabled();
    }
    // The point of the gauge's bar at a travel step.
    POINT GaugePoint(int steps) {
        CRect rect = Gauge().GetRect();
        const float scale = Gauge().GetScale();
        return {rect.left + 220 + 25 + 20, rect.top + 20 + static_cast<int>((steps - 1) * scale + scale / 2)};
    }
};
}  // namespace

TEST_F(PerformancePageTest, FreshProfileLoadsItsDefaultsAndStoredPageValues) {
    auto& p = PerfPageOf(*dlg).Controls();
    EXPECT_EQ(p.rapidTrigger->GetCheck(), 1);
    EXPECT_EQ(p.separate->GetCheck(), 0);
    EXPECT_EQ(p.combinedSlider->GetProgress(), 3);
    EXPECT_EQ(p.pressSlider->GetProgress(), 3);
    EXPECT_EQ(p.releaseSlider->GetProgress(), 3);
    EXPECT_EQ(p.combinedValue->GetTitle(), L"0.06mm");
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 15);
    EXPECT_EQ(p.deadZone->GetCheck(), 0);
    EXPECT_EQ(p.liveTravel->GetCheck(), 0);
    EXPECT_EQ(p.continuous->GetCheck(), 0);
    EXPECT_EQ(p.bottom->GetCheck(), 1);
    EXPECT_EQ(dlg->Shared().DebugMode(), 0);
    EXPECT_TRUE(Visible(kCombinedSlider));
    EXPECT_FALSE(Visible(kPressSlider));
    EXPECT_TRUE(Visible(kContinuousSwitch));
    EXPECT_EQ(KeyActuation(kKeyA), 15);
    // The keyboard picture and the travel gauge are drawn on the page.
    const WindowPicture page = SaveWindowPicture(Window(), L"performance_page.png");
    ASSERT_FALSE(page.Empty());
    EXPECT_GT(page.ColourCount(Picture().GetRect()), 2u);
    EXPECT_GT(page.ColourCount(Gauge().GetRect()), 2u);

    // Stored page values as a reload reads them.
    const struct {
        const wchar_t* deadZone;
        const wchar_t* rapidTrigger;
        int deadZoneChecked, top, usableEnd, rapidTriggerChecked;
    } cases[] = {
        {L"1", L"1", 1, 2, 144, 1},    // the stored bottom 38 shows as the keyboard's most, 31
        {L"01", L"01", 0, 0, 175, 1},   // dead_zone must read exactly "1"; the mode is a number
        {L"0", L"0", 0, 0, 175, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<const wchar_t*>(CString(c.deadZone)));
        SetConfig(L"dead_zone", c.deadZone);
        SetConfig(L"perf_rapidtrigger_mode", c.rapidTrigger);
        dlg->Pages().RefreshPerformancePage();
        EXPECT_EQ(p.deadZone->GetCheck(), c.deadZoneChecked);
        EXPECT_EQ(Gauge().GetTopDeadZone(), c.top);
        EXPECT_EQ(Gauge().GetUsableEnd(), c.usableEnd);
        EXPECT_EQ(p.rapidTrigger->GetCheck(), c.rapidTriggerChecked);
        EXPECT_EQ(Visible(kContinuousSwitch), c.rapidTriggerChecked == 1);
    }

    // The fixed precision applied again changes no position and no key.
    p.combinedSlider->SetProgress(75);
    for (int i = 0; i < 2; ++i) dlg->Pages().ApplyPrecision();
    EXPECT_EQ(p.combinedSlider->GetProgress(), 75);
    EXPECT_EQ(p.pressSlider->GetProgress(), 3);
    EXPECT_EQ(KeyActuation(kKeyA), 15);
    EXPECT_EQ(Gauge().GetTotal(), 175);
}

TEST_F(PerformancePageTest, AProfileThatCannotBeReadLeavesThePageAsItWas) {
    auto& p = PerfPageOf(*dlg).Controls();
    ASSERT_EQ(p.rapidTrigger->GetCheck(), 1);
    ASSERT_EQ(p.bottom->GetCheck(), 1);
    ASSERT_EQ(Gauge().GetCurKeyActuation(), 15);
    // Nothing can be read: the page keeps the profile it showed instead of going blank.
    ASSERT_TRUE(db.Close());
    dlg->Pages().RefreshPerformancePage();
    EXPECT_EQ(p.rapidTrigger->GetCheck(), 1);
    EXPECT_EQ(p.bottom->GetCheck(), 1);
    EXPECT_EQ(p.combinedSlider->GetProgress(), 3);
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 15);
}

TEST_F(PerformancePageTest, GaugeDraggedWithTheMouseFollowsAndWritesOnRelease) {
    Picture().SetKeyCheck(kKeyA, 1);
    Picture().SetKeyCheck(kKeyB, 1);
    keyboard.ClearReceived();
    MouseAt(Window(), GaugePoint(40), WM_MOUSEMOVE, 0);
    MouseAt(Window(), GaugePoint(40), WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 40);
    MouseAt(Window(), GaugePoint(50), WM_MOUSEMOVE, MK_LBUTTON);
    MouseAt(Window(), GaugePoint(60), WM_MOUSEMOVE, MK_LBUTTON);
    // During the drag: the keys and the page value follow, the rows and keyboard do not.
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 60);
    EXPECT_EQ(KeyActuation(kKeyA), 60);
    EXPECT_EQ(KeyActuation(kKeyB), 60);
    EXPECT_EQ(Config(L"global_key_actuation"), L"60");
    EXPECT_EQ(RowActuation(kKeyA), 15);
    PumpFor(100);
    EXPECT_TRUE(keyboard.ReceivedCommands(0xA1).empty());

    MouseAt(Window(), GaugePoint(60), WM_LBUTTONUP, 0);
    EXPECT_EQ(RowActuation(kKeyA), 60);
    EXPECT_EQ(RowActuation(kKeyB), 60);
    EXPECT_EQ(RowActuation(6), 15);   // an unchecked key keeps its value
    ASSERT_TRUE(PumpUntil([&] { return KeyboardActuation(kKeyA) == 60 && KeyboardActuation(kKeyB) == 60; }));
    EXPECT_FALSE(keyboard.ReceivedCommands(0xA1).empty());
}

// A device notice (the keyboard did not take a change) shows over the window without a
// modal run: the page takes the user's edits meanwhile, stores them and sends them.
TEST_F(PerformancePageTest, EditsMadeWhileADeviceNoticeShowsAreStoredAndSent) {
    ShowNotice(Window(), L"The keyboard did not take these changes: key colours.", L"Not Written to the Keyboard");
    ASSERT_NE(ShownNotice(), nullptr);
    Picture().SetKeyCheck(kKeyA, 1);
    keyboard.ClearReceived();
    MouseAt(Window(), GaugePoint(40), WM_MOUSEMOVE, 0);
    MouseAt(Window(), GaugePoint(40), WM_LBUTTONDOWN, MK_LBUTTON);
    MouseAt(Window(), GaugePoint(60), WM_MOUSEMOVE, MK_LBUTTON);
    MouseAt(Window(), GaugePoint(60), WM_LBUTTONUP, 0);
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 60);
    EXPECT_EQ(Config(L"global_key_actuation"), L"60");
    EXPECT_EQ(RowActuation(kKeyA), 60);
    // The key's record on the keyboard: actuation 60 stored as 59, low byte then bit 8.
    const auto position = dlg->Session().KeyCodePositions().find(kKeyA);
    ASSERT_NE(position, dlg->Session().KeyCodePositions().end());
    const size_t at = static_cast<size_t>(position->second) * 8;
    ASSERT_TRUE(PumpUntil([&] { return KeyboardActuation(kKeyA) == 60; }));
    const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 1024);
    EXPECT_EQ(std::vector<int>({table[at + 2], table[at + 3] & 1}), std::vector<int>({59, 0}));
    // The rapid-trigger switch turned off meanwhile is stored too.
    Click(kRapidTriggerSwitch);
    EXPECT_EQ(PerfPageOf(*dlg).Controls().rapidTrigger->GetCheck(), 0);
    EXPECT_EQ(Config(L"perf_rapidtrigger_mode"), L"0");
    EXPECT_EQ(g_boxes.titles.size(), 0u);
    ASSERT_NE(ShownNotice(), nullptr);
    ::DestroyWindow(ShownNotice());
}

namespace {
// Notes the shown library window named "MessageBox" that is not the notice.
BOOL CALLBACK NoteQuestionBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    ::GetWindowTextW(window, name, 16);
    if (!::IsWindowVisible(window) || window == ShownNotice() || wcscmp(name, L"MessageBox") != 0) return TRUE;
    ++reinterpret_cast<std::pair<HWND, int>*>(found)->second;
    reinterpret_cast<std::pair<HWND, int>*>(found)->first = window;
    return TRUE;
}

// The shown message boxes of this thread that are not the notice: one of them (none when
// there is none), and how many.
std::pair<HWND, int> ShownQuestionBoxes() {
    std::pair<HWND, int> found{nullptr, 0};
    ::EnumThreadWindows(::GetCurrentThreadId(), &NoteQuestionBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The middle of a box's OK button on the screen.
POINT OkButtonOf(HWND box) {
    RECT shown{};
    ::GetWindowRect(box, &shown);
    return {(shown.left + shown.right) / 2, shown.bottom - 32};
}

// A step that waits for `done`, at most `atMostMs`.
std::function<bool()> WaitFor(std::function<bool()> done, ULONGLONG atMostMs) {
    return [done, atMostMs, start = std::make_shared<ULONGLONG>(0)] {
        if (*start == 0) *start = ::GetTickCount64();
        return done() || ::GetTickCount64() - *start > atMostMs;
    };
}

// Steps that move the pointer onto a box's OK button, as a hand does before it clicks,
// and click it once.
std::vector<std::function<bool()>> ClickOkOf(std::function<HWND()> box) {
    return {[box] {
                if (HWND shown = box()) MoveLeftButtonAt(OkButtonOf(shown), LeftButton::kHeldAsIs);
                return true;
            },
            WaitFor([] { return false; }, 200),
            [box] {
                if (HWND shown = box()) ClickScreenAt(OkButtonOf(shown));
                return true;
            }};
}
}  // namespace

// A gauge drag with no key checked, made with the real mouse in the running program: the
// page refuses it with one box (the drag that the box's opening ends asks no second box
// over the first), and one click on its OK closes it.
TEST_F(PerformancePageTest, ARefusedGaugeDragAsksOnceAndOneClickClosesTheBox) {
    InstallShellServices();
    const auto onScreen = [&](POINT client) {
        dlg->ClientToScreen(&client);
        return client;
    };
    struct Seen {
        int boxes = 0;
        bool boxClosed = false;
    } s;
    std::vector<std::function<bool()>> steps = {
        [&] {
            ::SetForegroundWindow(Window());
            MoveLeftButtonAt(onScreen(GaugePoint(40)), LeftButton::kHeldAsIs);
            MoveLeftButtonAt(onScreen(GaugePoint(40)), LeftButton::kPress);
            return true;
        },
        WaitFor([] { return false; }, 100),
        [&] {
            MoveLeftButtonAt(onScreen(GaugePoint(50)), LeftButton::kHeldAsIs);
            MoveLeftButtonAt(onScreen(GaugePoint(60)), LeftButton::kHeldAsIs);
            return true;
        },
        WaitFor([] { return ShownQuestionBoxes().second > 0; }, 3000),
        WaitFor([] { return false; }, 300),
        [&] {
            s.boxes = ShownQuestionBoxes().second;
            MoveLeftButtonAt(onScreen(GaugePoint(60)), LeftButton::kRelease);
            return true;
        },
        WaitFor([] { return false; }, 300),
    };
    for (auto& step : ClickOkOf([] { return ShownQuestionBoxes().first; })) steps.push_back(step);
    steps.push_back(WaitFor([&] { return s.boxClosed = ShownQuestionBoxes().second == 0; }, 1500));
    steps.push_back([&] {
        // A box left open is closed, and its loop left, before the window goes.
        if (HWND box = ShownQuestionBoxes().first) ::PostMessageW(box, WM_CLOSE, 1, 0);
        return ShownQuestionBoxes().second == 0;
    });
    const bool done = ProgramLoopScript::Run(*dlg, std::move(steps), [&] {
        dlg->Worker().Stop();
        ::DestroyWindow(Window());
    });
    shell_services::SetShowMessageBox(&RecordMessageBox);
    EXPECT_TRUE(done);
    EXPECT_EQ(s.boxes, 1);
    EXPECT_TRUE(s.boxClosed);
    EXPECT_EQ(Config(L"global_key_actuation"), L"15");
}

TEST_F(PerformancePageTest, RefusedEditsChangeNothing) {
    // No key checked: the gauge shows the box once (it stays open for the rest).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg->OnMessage(kGauge, 8, 0, 60), 0);
    EXPECT_EQ(g_boxes.titles.size(), 1u);
    EXPECT_EQ(Config(L"global_key_actuation"), L"15");
    CloseMessageBox();

    // Rapid trigger clicked without a checked key: the box, and the switch goes back.
    Click(kRapidTriggerSwitch);
    EXPECT_EQ(PerfPageOf(*dlg).Controls().rapidTrigger->GetCheck(), 1);
    EXPECT_EQ(g_boxes.titles.size(), 2u);
    EXPECT_EQ(Config(L"perf_rapidtrigger_mode"), L"1");
    CloseMessageBox();
    // Dead zones without a checked key: the fading message, and the switch goes back.
    Click(kDeadZoneSwitch);
    EXPECT_EQ(PerfPageOf(*dlg).Controls().deadZone->GetCheck(), 0);
    EXPECT_EQ(fadingMessages, std::vector<int>{272});
    EXPECT_EQ(Config(L"dead_zone"), L"0");

    // With a key checked: a modal box of the window, then running calibration, refuse,
    // and the control the user moved shows the stored value again.
    auto& controls = PerfPageOf(*dlg).Controls();
    Picture().SetKeyCheck(kKeyA, 1);
    RecordMessageBox(Window(), L"", L"open", 0);
    controls.combinedSlider->SetProgress(50);
    EXPECT_EQ(dlg->OnMessage(kCombinedSlider, 2, 0, 0), 0);
    EXPECT_EQ(controls.combinedSlider->GetProgress(), 3);
    Click(kDeadZoneSwitch);
    EXPECT_EQ(controls.deadZone->GetCheck(), 0);
    EXPECT_EQ(Config(L"dead_zone"), L"0");
    Click(kRapidTriggerSwitch);
    EXPECT_EQ(controls.rapidTrigger->GetCheck(), 1);
    EXPECT_EQ(Config(L"perf_rapidtrigger_mode"), L"1");
    // A box of another window refuses nothing here.
    EXPECT_FALSE(shell_services::ModalBoxRunsOver(nullptr));
    CloseMessageBox();
    dlg->Shared().CalibrationRunning() = 1;
    controls.combinedSlider->SetProgress(50);
    EXPECT_EQ(dlg->OnMessage(kCombinedSlider, 2, 0, 0), 0);
    EXPECT_EQ(controls.combinedSlider->GetProgress(), 3);
    EXPECT_EQ(PerfPageOf(*dlg).OnActuationChanged(2), 0);
    EXPECT_EQ(PerfPageOf(*dlg).OnRapidTriggerSwitch(), 0);
    dlg->Shared().CalibrationRunning() = 0;
    EXPECT_EQ(Config(L"global_sensitivity_pos"), L"3");
    int type = 0, rt = 0, actuation = 0, press = 0, release = 0, top = 0, bottom = 0, state = 0;
    Picture().GetKeyPerfInfo(kKeyA, type, rt, actuation, press, release, top, bottom, state);
    EXPECT_EQ(std::vector<int>({rt, actuation, press, release, state}), std::vector<int>({1, 15, 3, 3, 0}));

    // Accepted now: the slider's release stores the page value and the key.
    controls.combinedSlider->SetProgress(50);
    EXPECT_EQ(dlg->OnMessage(kCombinedSlider, 2, 0, 0), 1);
    EXPECT_EQ(Config(L"global_sensitivity_pos"), L"50");
    EXPECT_EQ(PerfPageOf(*dlg).Controls().combinedValue->GetTitle(), L"1.00mm");
    Picture().GetKeyPerfInfo(kKeyA, type, rt, actuation, press, release, top, bottom, state);
    EXPECT_EQ(std::vector<int>({press, release}), std::vector<int>({50, 50}));
}

TEST_F(PerformancePageTest, SwitchTypeGoesToTheCheckedKeysAndTheKeyboardNotToThePageValue) {
    MComboBox* box = PerfPageOf(*dlg).Controls().switchTypeBox;
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->GetItemCount(), 1);
    // No key checked: refused with the notice, nothing changes.
    EXPECT_EQ(dlg->OnMessage(kSwitchTypeBox, 2, 0, 0), 0);
    ASSERT_EQ(g_boxes.titles.size(), 1u);
    EXPECT_EQ(g_boxes.titles[0], std::wstring(GetLanguageText(L"KB.DIALOG", 1100)));
    CloseMessageBox();

    int before = 0, rt = 0, actuation = 0, press = 0, release = 0, top = 0, bottom = 0, state = 0;
    Picture().GetKeyPerfInfo(kKeyB, before, rt, actuation, press, release, top, bottom, state);
    box->SetCurSel(box->GetItemCount() - 1);
    const int chosen = static_cast<int>(box->GetCurData());
    ASSERT_NE(chosen, before);
    const CString pageValue = Config(L"switch_type");
    Picture().SetKeyCheck(kKeyA, 1);
    keyboard.ClearReceived();
    EXPECT_EQ(dlg->OnMessage(kSwitchTypeBox, 2, 0, 0), 1);
    ASSERT_EQ(g_boxes.titles.size(), 2u);   // the notice after the change; its answer is not used
    EXPECT_EQ(g_boxes.titles[1], std::wstring(GetLanguageText(L"KB.DIALOG", 1102)));

    int type = 0;
    Picture().GetKeyPerfInfo(kKeyA, type, rt, actuation, press, release, top, bottom, state);
    EXPECT_EQ(type, chosen);
    EXPECT_EQ(actuation, Gauge().GetCurKeyActuation());
    Picture().GetKeyPerfInfo(kKeyB, type, rt, actuation, press, release, top, bottom, state);
    EXPECT_EQ(type, before);   // an unchecked key keeps its switch
    EXPECT_EQ(Config(L"switch_type"), pageValue);
    RecordList<KeyPerfRecord> rows;
    EXPECT_FALSE(SettingsDatabase::GetInstance().KeyPerfs().GetKeyPerfs(profile, rows).Failed());
    for (const auto& row : rows) {
        if (row->key_code == kKeyA) {
            EXPECT_EQ(row->switch_type, chosen);
        } else if (row->key_code == kKeyB) {
            EXPECT_EQ(row->switch_type, before);
        }
    }
    // The keyboard's record of the key starts with its switch type (ored with 0xA0).
    const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(kKeyA)) * 8;
    EXPECT_TRUE(PumpUntil([&] { return keyboard.Memory(simkbd::kPerformanceMemory, 1024)[at] == (chosen | 0xA0); }));
}

TEST_F(PerformancePageTest, ActuationResetGivesEveryKeyTheDefaultAndWritesIt) {
    Picture().SetKeyCheck(kKeyA, 1);
    Click(kActuationResetButton);
    EXPECT_EQ(Picture().GetCheckItemCount(), 0);
    for (const KEY_INFO* key : Picture().GetKeyItems()) EXPECT_EQ(key->actuation, 26) << key->code;
    EXPECT_EQ(Config(L"global_key_actuation"), L"26");
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 26);
    EXPECT_EQ(RowActuation(kKeyA), 26);
    EXPECT_EQ(RowActuation(kKeyB), 26);
    ASSERT_TRUE(PumpUntil([&] { return KeyboardActuation(kKeyB) == 26 && dlg->Worker().Tasks().Count() == 0; }));
}

// A change the database refuses to store is not sent: the keyboard keeps the stored
// values (a send queued anyway would go out built from the old rows, as if taken), the
// picture shows the stored ones, and the user is told.
TEST_F(PerformancePageTest, AnEditTheDatabaseRefusesIsNotSent) {
    const struct {
        const char* name;
        const char* sql;       // run on the file before the edit
        bool sent;
        int rowActuation;
    } cases[] = {
        {"refused", "CREATE TRIGGER refuse_travel BEFORE UPDATE ON t_key_perf_data BEGIN SELECT RAISE(ABORT, 'refused'); END;", false, 15},
        {"taken again", "DROP TRIGGER refuse_travel;", true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ChangeSettingsFile(c.sql));
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        keyboard.ClearReceived();
        g_boxes.titles.clear();
        Picture().SetKeyCheck(kKeyA, 1);
        MouseAt(Window(), GaugePoint(60), WM_MOUSEMOVE, 0);
        MouseAt(Window(), GaugePoint(60), WM_LBUTTONDOWN, MK_LBUTTON);
        MouseAt(Window(), GaugePoint(60), WM_LBUTTONUP, 0);
        EXPECT_EQ(RowActuation(kKeyA), c.rowActuation);
        EXPECT_EQ(KeyActuation(kKeyA), c.rowActuation);
        EXPECT_EQ(g_boxes.titles, c.sent ? std::vector<std::wstring>{}
                                         : std::vector<std::wstring>{GetLanguageText(L"KB.DIALOG", 1774).GetString()});
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(200);
        EXPECT_EQ(keyboard.ReceivedCommands(0xA1).empty(), !c.sent);
        if (c.sent) {
            EXPECT_EQ(KeyboardActuation(kKeyA), 60);
        }
        CloseMessageBox();   // edits made while a notice shows are another matter
    }
}

// After an edit the database refuses, the gauge and the switches show the checked key's
// stored values, as its click showed them, not the page's own values (another key's):
// key E, 3.00 mm with rapid trigger off, on a page whose values are 0.30 mm with rapid
// trigger on. Each edit through the window's mouse messages, the key checked by its
// click.
TEST_F(PerformancePageTest, ARefusedEditShowsTheCheckedKeysStoredValues) {
    constexpr int kKeyE = 8;
    KeyPerfRecord e = StoredRow(kKeyE);
    e.key_actuation = 150;
    e.key_mode = 0;
    ASSERT_TRUE(db.KeyPerfs().UpdateKeyPerfs({e}));
    dlg->Pages().RefreshPerformancePage();
    auto& controls = PerfPageOf(*dlg).Controls();
    ASSERT_EQ(Gauge().GetCurKeyActuation(), 15);
    ASSERT_EQ(controls.rapidTrigger->GetCheck(), 1);
    // Key E clicked on the picture: it is checked and the controls show its values.
    CPoint at(-1, -1);
    for (const KEY_INFO* key : Picture().GetKeyItems()) {
        if (key->code == kKeyE) at = CPoint((key->rect.left + key->rect.right) / 2, (key->rect.top + key->rect.bottom) / 2);
    }
    ASSERT_GE(at.x, 0);
    const POINT offset = Picture().GetPictureOffset();
    const POINT click = {Picture().GetRect().left + offset.x + at.x, Picture().GetRect().top + offset.y + at.y};
    MouseAt(Window(), click, WM_MOUSEMOVE, 0);
    MouseAt(Window(), click, WM_LBUTTONDOWN, MK_LBUTTON);
    MouseAt(Window(), click, WM_LBUTTONUP, 0);
    ASSERT_EQ(Picture().GetSelectKey(), kKeyE);
    ASSERT_EQ(Gauge().GetCurKeyActuation(), 150);
    ASSERT_EQ(controls.rapidTrigger->GetCheck(), 0);
    ASSERT_FALSE(SaveWindowPicture(Window(), L"performance_refused_edit_before.png").Empty());

    // The key rows refused, as another program's trigger on the file refuses them.
    const std::string path = WideToUtf8(SettingsDatabase::DatabasePath(GetDataFolder(), dlg->Session().ConnectedEntry()->name));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "CREATE TRIGGER refuse_travel BEFORE UPDATE ON t_key_perf_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    const struct {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"gauge dragged",
         [&] {
             MouseAt(Window(), GaugePoint(60), WM_MOUSEMOVE, 0);
             MouseAt(Window(), GaugePoint(60), WM_LBUTTONDOWN, MK_LBUTTON);
             MouseAt(Window(), GaugePoint(71), WM_MOUSEMOVE, MK_LBUTTON);
             MouseAt(Window(), GaugePoint(71), WM_LBUTTONUP, 0);
         }},
        {"rapid trigger switched on", [&] { Click(kRapidTriggerSwitch); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.titles.clear();
        c.edit();
        EXPECT_EQ(g_boxes.titles, std::vector<std::wstring>{GetLanguageText(L"KB.DIALOG", 1774).GetString()});
        EXPECT_EQ(RowActuation(kKeyE), 150);
        EXPECT_EQ(KeyActuation(kKeyE), 150);
        EXPECT_EQ(Gauge().GetCurKeyActuation(), 150);
        EXPECT_EQ(controls.rapidTrigger->GetCheck(), 0);
        EXPECT_EQ(Picture().GetSelectKey(), kKeyE);
        const std::string file = std::string("performance_refused_edit_") + std::to_string(&c - cases) + ".png";
        EXPECT_FALSE(SaveWindowPicture(Window(), std::wstring(file.begin(), file.end()).c_str()).Empty());
        CloseMessageBox();
    }
}

// A preset of the (hidden) preset menu stores its six values together or not at all, and
// the bottom rapid trigger it turns off reaches the keyboard's settings block as the
// switch's own edit does.
TEST_F(PerformancePageTest, APresetStoresItsValuesTogetherAndSendsTheBottomRapidTriggerItTurnsOff) {
    const wchar_t* const keys[] = {L"perf_continuerapidtrigger_mode", L"perf_bottomrapidtrigger_mode", L"perf_rapidtrigger_mode",
                                   L"global_key_actuation", L"global_rt1_pos", L"global_rt2_pos"};
    const wchar_t* const before[] = {L"1", L"1", L"0", L"40", L"7", L"8"};
    const wchar_t* const competitive[] = {L"0", L"0", L"1", L"10", L"1", L"1"};
    const auto bottomBitOnKeyboard = [&] { return (keyboard.Memory(simkbd::kSettingsBlockMemory, 56)[16 - 9] & 0x02) != 0; };
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"the last value refused", false}, {"taken", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < std::size(keys); ++i) SetConfig(keys[i], before[i]);
        dlg->QueueTask(kTaskSendDeviceSettings);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && bottomBitOnKeyboard(); }));
        if (!c.taken) {
            ASSERT_NO_FATAL_FAILURE(ChangeSettingsFile("CREATE TRIGGER refuse_rt2 BEFORE UPDATE ON t_config_data WHEN NEW.key = "
                                               "'global_rt2_pos' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        }
        keyboard.ClearReceived();
        g_boxes.titles.clear();

        ::SendMessageW(Window(), WM_PERFPAGE_MENU, 0, kPerfPresetCompetitive);
        for (size_t i = 0; i < std::size(keys); ++i) {
            EXPECT_EQ(std::wstring(Config(keys[i]).GetString()), c.taken ? competitive[i] : before[i]) << keys[i];
        }
        EXPECT_EQ(g_boxes.titles.empty(), c.taken);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(200);
        EXPECT_EQ(bottomBitOnKeyboard(), !c.taken);
        EXPECT_EQ(dlg->Session().Due().Tables() & DueWrites::kDeviceSettings, 0);
        CloseMessageBox();
        if (!c.taken) {
            ASSERT_NO_FATAL_FAILURE(ChangeSettingsFile("DROP TRIGGER refuse_rt2;"));
        }
    }
}

TEST_F(PerformancePageTest, CalibrationSwallowsKeysLocksThePageAndEndsWithThePopups) {
    keyboard.ClearReceived();
    PerfPageOf(*dlg).Controls().subTabs->SetSelectItem(2);
    PumpFor(50);
    ASSERT_TRUE(Visible(kCalibrationTab));
    Click(kCalibrationButton);
    ASSERT_EQ(dlg->Shared().CalibrationRunning(), 1);
    ASSERT_NE(dlg->Capture().Hook(), nullptr);
    EXPECT_EQ(Picture().GetKeyboardCtrlMode(), PerfCheckMode);
    EXPECT_EQ(PerfPageOf(*dlg).Controls().liveTravel->GetCheck(), 1);
    EXPECT_EQ(Config(L"debug_mode"), L"0");
    for (UINT id : {34u, 57u, 260u, 270u, 279u, 281u, 283u, 287u, 292u, 298u, 316u}) EXPECT_FALSE(Enabled(id)) << id;
    for (UINT id : {317u, 318u, 271u}) EXPECT_TRUE(Enabled(id)) << id;
    const WindowPicture calibrating = SaveWindowPicture(Window(), L"performance_page_calibrating.png");
    ASSERT_FALSE(calibrating.Empty());
    // The button's text reads light on its blue.
    const CRect button = dlg->GetControl(kCalibrationButton)->GetRect();
    EXPECT_GT(calibrating.Count(button, [](DWORD pixel) {
        return ((pixel >> 16) & 0xFF) >= 0xF0 && ((pixel >> 8) & 0xFF) >= 0xF0 && (pixel & 0xFF) >= 0xF0;
    }), 10u);
    ASSERT_TRUE(PumpUntil([&] { return keyboard.Memory(simkbd::kCalibrationMemory, 1)[0] == 1; }));

    FrontEdit edit;
    ASSERT_TRUE(edit.BringToFront());
    InjectKeys(TypeLetter('Q'));
    EXPECT_EQ(edit.Text(), L"");

    dlg->Pages().CloseAllPopups();
    EXPECT_EQ(dlg->Shared().CalibrationRunning(), 0);
    EXPECT_EQ(dlg->Capture().Hook(), nullptr);
    EXPECT_EQ(Picture().GetKeyboardCtrlMode(), PerfMode);
    EXPECT_EQ(PerfPageOf(*dlg).Controls().liveTravel->GetCheck(), 0);
    for (UINT id : {34u, 57u, 260u, 279u, 298u}) EXPECT_TRUE(Enabled(id)) << id;
    ASSERT_TRUE(PumpUntil([&] { return keyboard.Memory(simkbd::kCalibrationMemory, 1)[0] == 0; }));
    EXPECT_FALSE(keyboard.ReceivedCommands(0xA9).empty());
    ASSERT_TRUE(edit.BringToFront());
    InjectKeys(TypeLetter('Q'));
    EXPECT_EQ(edit.Text(), L"q");
}

TEST_F(PerformancePageTest, LiveTravelMovesWithReportsWhileThePageIsShown) {
    Click(kLiveTravelSwitch);
    ASSERT_EQ(dlg->Shared().DebugMode(), 1);
    EXPECT_EQ(Config(L"debug_mode"), L"1");
    auto liveTravel = [&](int code) {
        for (const KEY_INFO* key : Picture().GetKeyItems()) {
            if (key->code == code) return key->liveTravel;
        }
        return -1;
    };
    keyboard.QueueInput(simkbd::KeyTravelInput(0x10, 0x00, 0x04, 50, 105));
    ASSERT_TRUE(PumpUntil([&] { return liveTravel(kKeyA) == 20; }));

    // Another page: the reports are not shown.
    dlg->Frame().Controls().pageTabs->SetSelectItem(0);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() != kPerformancePage; }));
    keyboard.QueueInput(simkbd::KeyTravelInput(0x10, 0x00, 0x04, 100, 105));
    PumpFor(400);
    EXPECT_EQ(liveTravel(kKeyA), 20);
}

TEST_F(PerformancePageTest, DeadZonesStayWithinWhatTheKeyboardsFieldHolds) {
    // Turned on for a checked key: the bottom dead zone is the most the field holds.
    Picture().SetKeyCheck(kKeyA, 1);
    Click(kDeadZoneSwitch);
    EXPECT_EQ(PerfPageOf(*dlg).Controls().deadZone->GetCheck(), 1);
    EXPECT_EQ(Config(L"dead_zone_topvalue"), L"2");
    EXPECT_EQ(Config(L"dead_zone_bottomvalue"), L"31");
    EXPECT_EQ(Gauge().GetUsableEnd(), 175 - 31);
    int type = 0, rt = 0, actuation = 0, press = 0, release = 0, top = 0, bottom = 0, state = 0;
    Picture().GetKeyPerfInfo(kKeyA, type, rt, actuation, press, release, top, bottom, state);
    EXPECT_EQ(std::vector<int>({top, bottom, state}), std::vector<int>({2, 31, 1}));
    // The keyboard reads back what was sent.
    const auto keyboardBottom = [&](int code) {
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 1024);
        return (table[static_cast<size_t>(dlg->Session().KeyCodePositions().at(code)) * 8 + 7] >> 1) & 0x1F;
    };
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && keyboardBottom(kKeyA) == 31; }));

    // Larger values stored before are shown and sent as that most.
    RecordList<KeyPerfRecord> rows;
    EXPECT_FALSE(SettingsDatabase::GetInstance().KeyPerfs().GetKeyPerfs(profile, rows).Failed());
    std::vector<KeyPerfRecord> changed;
    for (const auto& row : rows) {
        if (row->key_code != kKeyB) continue;
        KeyPerfRecord wide = *row;
        wide.deadzone_state = 1;
        wide.press_deadzone = 2;
        wide.release_deadzone = 38;
        changed.push_back(wide);
    }
    ASSERT_EQ(changed.size(), 1u);
    ASSERT_TRUE(SettingsDatabase::GetInstance().KeyPerfs().UpdateKeyPerfs(changed));
    SetConfig(L"dead_zone_bottomvalue", L"38");
    dlg->Pages().RefreshPerformancePage();
    EXPECT_EQ(Gauge().GetUsableEnd(), 175 - 31);
    Picture().GetKeyPerfInfo(kKeyB, type, rt, actuation, press, release, top, bottom, state);
    EXPECT_EQ(bottom, 31);
    PerfPageOf(*dlg).SaveKeyPerformanceTable();
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && keyboardBottom(kKeyB) == 31; }));
}

// Saves of the picture on the UI thread while another thread reloads the layout as the
// worker does after a reconnect (the pictures emptied and refilled, then the page loaded
// again): a save never stores the values a freshly loaded key starts with.
TEST_F(PerformancePageTest, SavesWhileTheLayoutReloadsNeverStoreTheNewKeysDefaults) {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    RecordList<KeyPerfRecord> stored;
    ASSERT_GT(db.KeyPerfs().GetKeyPerfs(profile, stored).Rows(), 0);
    std::vector<KeyPerfRecord> rows;
    for (const auto& row : stored) {
        KeyPerfRecord changed = *row;
        changed.key_actuation = 50;
        changed.rt_press = 7;
        changed.rt_release = 9;
        rows.push_back(changed);
    }
    ASSERT_TRUE(db.KeyPerfs().UpdateKeyPerfs(rows));
    dlg->Pages().RefreshPerformancePage();
    ASSERT_EQ(KeyActuation(kKeyA), 50);

    // The reloading thread is the worker here: the window's own is stopped.
    dlg->Worker().Stop();
    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0};
    std::atomic<int> saves{0};
    std::thread reloader([&] {
        ActsAsWorker actsAsWorker(dlg->Shared());
        while (!stop) {
            // Never more than a few reloads ahead of the saves: a reloader that takes the
            // layout's lock back at once would starve the UI thread on a crowded machine.
            if (reloads.load() > saves.load() + 2) {
                ::Sleep(1);
                continue;
            }
            dlg->Session().LoadLayout(101);
            dlg->Pages().RefreshPerformancePage();
            ++reloads;
        }
    });
    // At least this long, and enough rounds of both sides to meet each other however slow
    // the machine is.
    const DWORD start = ::GetTickCount();
    while ((::GetTickCount() - start < 2500 || saves < 20 || reloads.load() < 4) && ::GetTickCount() - start < 60000) {
        PerfPageOf(*dlg).SaveKeyPerformanceTable();
        ++saves;
        PumpFor(1);
    }
    stop = true;
    ASSERT_TRUE(JoinWhilePumping(reloader));
    ASSERT_GE(reloads.load(), 4);
    ASSERT_GE(saves.load(), 20) << reloads.load();

    RecordList<KeyPerfRecord> after;
    ASSERT_TRUE(db.IsOpened());
    ASSERT_EQ(db.KeyPerfs().GetKeyPerfs(profile, after).Rows(), static_cast<int>(rows.size()));
    int defaults = 0;
    for (const auto& row : after) {
        if (row->key_actuation != 50 || row->rt_press != 7 || row->rt_release != 9) ++defaults;
    }
    EXPECT_EQ(defaults, 0) << "of " << after.size() << " rows";
}

// The layout loaded again (as the worker does on a reconnect) refills the picture with
// keys that start with the layout's defaults: the page shows its own values on them at
// once, a key clicked shows them, and an edit made before the page is loaded again is
// stored.
TEST_F(PerformancePageTest, ALayoutRefillShowsThePagesValuesAndLaterEditsAreStored) {
    auto& p = PerfPageOf(*dlg).Controls();
    Picture().SetKeyCheck(kKeyA, 1);
    p.combinedSlider->SetProgress(40);
    ASSERT_EQ(dlg->OnMessage(kCombinedSlider, 2, 0, 0), 1);
    ASSERT_EQ(RowPress(kKeyA), 40);

    dlg->Worker().Stop();   // this thread loads the layout as the worker does
    std::thread worker([&] {
        ActsAsWorker actsAsWorker(dlg->Shared());
        dlg->Session().LoadLayout(101);
    });
    ASSERT_TRUE(JoinWhilePumping(worker));
    PumpFor(30);
    EXPECT_EQ(KeyActuation(kKeyA), 15);
    EXPECT_EQ(KeyPress(kKeyA), 40);
    EXPECT_EQ(KeyPress(kKeyB), 3);
    // The key clicked shows the page's values, not the new key's.
    Picture().SetKeyCheck(kKeyA, 1);
    p.combinedSlider->SetProgress(1);
    EXPECT_EQ(dlg->OnMessage(kPicture, 2, 0, 0), 1);
    EXPECT_EQ(p.combinedSlider->GetProgress(), 40);
    EXPECT_EQ(Gauge().GetCurKeyActuation(), 15);

    Picture().ResetAllItemCheck(0);
    Picture().SetKeyCheck(kKeyB, 1);
    p.combinedSlider->SetProgress(60);
    ASSERT_EQ(dlg->OnMessage(kCombinedSlider, 2, 0, 0), 1);
    EXPECT_EQ(RowPress(kKeyB), 60);
    EXPECT_EQ(RowPress(kKeyA), 40);
    EXPECT_EQ(KeyPress(kKeyB), 60);
}

// Edits of one key at a time on the UI thread while another thread reloads the layout as
// the worker does (the pictures emptied and refilled, and every other time the page
// loaded again). Key A is given even sensitivities and key B odd ones: each key's row
// holds the value it was last given once its edit is known to have reached it (its check
// mark outlived the edit), never the other key's or a new key's; the other keys keep
// theirs; and at the end the picture shows what the rows hold.
TEST_F(PerformancePageTest, EditsWhileTheLayoutReloadsKeepEveryKeysOwnValues) {
    auto& p = PerfPageOf(*dlg).Controls();
    // The reloading thread is the worker here: the window's own is stopped.
    dlg->Worker().Stop();
    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0};
    std::atomic<int> edits{0};
    std::thread reloader([&] {
        ActsAsWorker actsAsWorker(dlg->Shared());
        while (!stop) {
            // Never more than a few reloads ahead of the edits, so that a crowded machine
            // does not starve the UI thread of the layout's lock.
            if (reloads.load() > edits.load() + 2) {
                ::Sleep(1);
                continue;
            }
            dlg->Session().LoadLayout(101);
            if (++reloads % 2 == 0) dlg->Pages().RefreshPerformancePage();
        }
    });
    // Per key: the value its last edit known to have reached it gave, and the values of
    // the later edits that a refill may have dropped.
    std::map<int, std::set<int>> possible = {{kKeyA, {3}}, {kKeyB, {3}}};
    // Until enough edits known to have taken met enough reloads (a loaded machine only
    // takes longer).
    int sure = 0, rounds = 0;
    const DWORD start = ::GetTickCount();
    while ((sure < 20 || reloads < 10) && ::GetTickCount() - start < 30000 && !HasFailure()) {
        const int key = rounds % 2 == 0 ? kKeyA : kKeyB;
        const int value = (key == kKeyA ? 4 : 5) + 2 * ((rounds / 2) % 50);
        ++rounds;
        Picture().ResetAllItemCheck(0);
        Picture().SetKeyCheck(key, 1);
        p.combinedSlider->SetProgress(value);
        dlg->OnMessage(kCombinedSlider, 2, 0, 0);
        ++edits;
        if (Picture().GetCheckItemCount() == 1) {
            possible[key] = {value};
            ++sure;
        } else {
            possible[key].insert(value);
        }
        for (int code : {kKeyA, kKeyB}) {
            const int press = RowPress(code);
            EXPECT_TRUE(possible[code].count(press)) << "key " << code << " holds " << press << " after round " << rounds;
        }
        PumpFor(1);
    }
    stop = true;
    ASSERT_TRUE(JoinWhilePumping(reloader));
    PumpFor(50);
    EXPECT_GE(reloads.load(), 10);
    EXPECT_GE(sure, 20) << rounds << " rounds";

    RecordList<KeyPerfRecord> rows;
    ASSERT_GT(SettingsDatabase::GetInstance().KeyPerfs().GetKeyPerfs(profile, rows).Rows(), 0);
    for (const auto& row : rows) {
        if (row->key_code != kKeyA && row->key_code != kKeyB) {
            EXPECT_EQ(row->rt_press, 3) << row->key_code;
        }
        EXPECT_EQ(KeyPress(row->key_code), row->rt_press) << row->key_code;
        EXPECT_EQ(KeyActuation(row->key_code), row->key_actuation) << row->key_code;
    }
}

// While the database is busy on another thread, a save of the performance table waits for
// it without holding the picture: the worker's live travel still reaches the keys.
TEST_F(PerformancePageTest, ASaveWaitingForTheDatabaseLeavesThePictureFree) {
    std::atomic<bool> databaseHeld{false}, travelShown{false};
    bool travelWaitedForTheSave = false;
    std::thread database([&] {
        EXPECT_TRUE(SettingsDatabase::GetInstance().RunInOneTransaction([&] {
            databaseHeld = true;
            const DWORD start = ::GetTickCount();
            // Held up by the save, the travel would never come: the database gives in long
            // after the 200 ms the travel needs, however loaded the machine.
            while (!travelShown && ::GetTickCount() - start < 20000) ::Sleep(5);
            travelWaitedForTheSave = !travelShown;
            return true;
        }));
    });
    std::thread liveTravel([&] {
        while (!databaseHeld) ::Sleep(1);
        ::Sleep(200);   // the save below has begun and waits for the database
        Picture().SetKeyActuation(kKeyA, 12);
        travelShown = true;
    });
    while (!databaseHeld) ::Sleep(1);
    PerfPageOf(*dlg).SaveKeyPerformanceTable();
    database.join();
    liveTravel.join();
    EXPECT_FALSE(travelWaitedForTheSave);
}

// The page says what it shows: what the caps and the gauge hold and how keys are chosen,
// and on the calibration tab what to do. Both texts show whole, in both languages.
TEST_F(PerformancePageTest, HintsSayWhatTheCapsShowAndWhatCalibrationAsks) {
    auto shownWhole = [&](UINT id) {
        auto* text = dynamic_cast<MControlFont*>(dlg->GetControl(id));
        if (!text || !text->IsVisible() || !text->IsParentVisible()) return false;
        Gdiplus::FontFamily* family = text->GetFontFamily(text->GetTextFont());
        if (!family) return false;
        const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(text->GetFontWidth()), text->GetFontStyle(), Gdiplus::UnitPixel);
        const CRect rect = text->GetRect();
        HDC screen = ::GetDC(nullptr);
        Gdiplus::RectF box;
        {
            Gdiplus::Graphics graphics(screen);
            const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
            graphics.MeasureString(text->GetTitle().GetString(), -1, &font,
                                   Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(rect.Width()), 10000.0f), &format, &box);
        }
        ::ReleaseDC(nullptr, screen);
        return box.Height <= rect.Height();
    };
    const struct {
        int language;
        const wchar_t* travelStart;
        const wchar_t* calibrationStart;
    } cases[] = {
        {1033, L"Each key shows its own actuation point", L"Press the button, then press every key"},
        {2052, L"\u6BCF\u4E2A\u6309\u952E\u4E0A\u663E\u793A", L"\u6309\u4E0B\u6309\u94AE\u540E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_EQ(::SendMessageW(Window(), WM_SETTING_LANGUAGE, c.language, 0), 1);
        PumpFor(30);
        PerfPageOf(*dlg).Controls().subTabs->SetSelectItem(0);
        PumpFor(50);
        auto* travel = dynamic_cast<MControlFont*>(dlg->GetControl(kTravelHint));
        ASSERT_NE(travel, nullptr);
        EXPECT_EQ(std::wstring(travel->GetTitle().GetString()).rfind(c.travelStart, 0), 0u);
        EXPECT_TRUE(shownWhole(kTravelHint));
        EXPECT_FALSE(SaveWindowPicture(Window(), c.language == 1033 ? L"performance_hint_1033.png" : L"performance_hint_2052.png").Empty());

        PerfPageOf(*dlg).Controls().subTabs->SetSelectItem(2);
        PumpFor(50);
        auto* calibration = dynamic_cast<MControlFont*>(dlg->GetControl(kCalibrationHint));
        ASSERT_NE(calibration, nullptr);
        EXPECT_EQ(std::wstring(calibration->GetTitle().GetString()).rfind(c.calibrationStart, 0), 0u);
        EXPECT_TRUE(shownWhole(kCalibrationHint));
        EXPECT_FALSE(SaveWindowPicture(Window(), c.language == 1033 ? L"performance_calibration_hint_1033.png"
                                                                    : L"performance_calibration_hint_2052.png").Empty());
    }
    ASSERT_EQ(::SendMessageW(Window(), WM_SETTING_LANGUAGE, 1033, 0), 1);
    PumpFor(30);
}

// With rapid trigger off its options are hidden and the rows below move up: no gap is
// left between the switches shown, and the reset button follows the last of them.
TEST_F(PerformancePageTest, RowsHiddenWithRapidTriggerOffLeaveNoGap) {
    auto top = [&](UINT id) { return dlg->GetControl(id)->GetRect().top; };
    const struct {
        int rapidTrigger;
        std::vector<UINT> rows;   // the labels shown, top to bottom
    } cases[] = {
        {1, {kLiveTravelLabel, kDeadZoneLabel, kRapidTriggerLabel, kSeparateLabel, kContinuousLabel, kBottomLabel}},
        {0, {kLiveTravelLabel, kDeadZoneLabel, kRapidTriggerLabel, kBottomLabel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rapidTrigger);
        if (PerfPageOf(*dlg).Controls().rapidTrigger->GetCheck() != c.rapidTrigger) {
            Picture().SetKeyCheck(kKeyA, 1);
            Click(kRapidTriggerSwitch);
        }
        ASSERT_EQ(PerfPageOf(*dlg).Controls().rapidTrigger->GetCheck(), c.rapidTrigger);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_TRUE(Visible(c.rows[i])) << c.rows[i];
            if (i > 0) {
                EXPECT_EQ(top(c.rows[i]) - top(c.rows[i - 1]), 40) << c.rows[i];
            }
        }
        EXPECT_EQ(top(kActuationResetButton), top(c.rows.back()) + 45);
        EXPECT_FALSE(SaveWindowPicture(Window(), c.rapidTrigger ? L"performance_rows_rt_on.png" : L"performance_rows_rt_off.png").Empty());
    }
}
