// The advanced-key page of the main window against the simulated keyboard: a key pair
// made with real clicks on the page, its picture and its editor (rows, performance
// values and the keyboard's tables), the refusals of the type buttons, cancel, opening a
// stored pair from the picture, and deleting a pair on layers 0 and 1. Each test has a
// device name (and so a registry key, data folder and database) of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AdvancedKeyPage.h"
#include "AdvancedKeyType.h"
#include "AppMessage.h"
#include "RealInput.h"
#include "CCheckButton.h"
#include "CKeyTestCtrl.h"
#include "CustomKeyDKSDlg.h"
#include "HookTestSupport.h"
#include "KeyCodeTable.h"
#include "KeyDKSCtrl.h"
#include "KeyDKSCtrlEx.h"
#include "KeyGridTables.h"
#include "KeyLayerCtrl.h"
#include "KeyMTCtrl.h"
#include "TestKeyboardDlg.h"
#include "KeyboardHook.h"
#include "StandardPages.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MSlider.h"
#include "MTabCtrl.h"
#include "MWindow.h"
#include "MainWindowFixture.h"
#include "Manager.h"
#include "PerformancePage.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "UIMessageBox.h"
#include "SimKeyboard.h"
#include "WindowPicture.h"
#include "RectText.h"
#include "WindowScale.h"
#include "PageAccess.h"

namespace {
constexpr int kKeyA = 4;
constexpr int kKeyB = 5;
constexpr int kKeyC = 6;
constexpr int kKeyD = 7;
constexpr int kFnKey = 255;

// The program's message box as the tests see it: it answers `g_boxAnswer` at once; an
// open box (a modal box of the window runs) stays until the test closes it.
std::unique_ptr<shell_services::ModalBoxRun> g_openBox;
int g_boxAnswer = 1;
std::vector<std::wstring> g_boxTitles;
int RecordMessageBox(HWND, const CString&, const CString& title, int) {
    g_boxTitles.emplace_back(static_cast<const wchar_t*>(title));
    return g_boxAnswer;
}
void OpenMessageBox(HWND owner) { g_openBox = std::make_unique<shell_services::ModalBoxRun>(owner); }
void CloseMessageBox() { g_openBox.reset(); }


// The last paint of a window's full width (the part of the editor below the main
// window's edge is never painted).
WindowPicture PaintOf(HWND window) { return PaintWindowPicture(window, PaintCoverage::kFullWidth); }
// The main window with its child window (the editor, when one is open) drawn in its
// place, saved as a PNG for a person to look at.
WindowPicture SavePageAndEditor(HWND window, HWND child, const wchar_t* name) {
    WindowPicture picture = PaintOf(window);
    PaintChildInto(picture, window, child);
    SavePicturePng(picture, name);
    return picture;
}

// A left click with mouse messages at a point of a window's client area.
void ClickAt(HWND window, POINT point) {
    const LPARAM at = MAKELPARAM(point.x, point.y);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);
    PumpFor(30);
}
std::wstring KeyName(int code) { return static_cast<const wchar_t*>(KeyCodeTable::Instance().UsageToKeyName(code)); }

POINT Centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::tuple<int, int, int, int, std::wstring> RowOf(const KeyMacroRecord& row) {
    return {row.macro_type, row.macro_value, row.macro_value2, row.macro_value3, static_cast<const wchar_t*>(row.macro_desc)};
}

class AdvancedKeyPageTest : public MainWindowFixture<> {
protected:
    int profile = 0;

    void SetUp() override {
        MainWindowFixture::SetUp();
        g_boxTitles.clear();
        g_boxAnswer = 1;
        shell_services::SetShowMessageBox(&RecordMessageBox);

        ASSERT_NE(Open(), nullptr);
        // Connected and the pages shown (the start view hidden).
        ASSERT_TRUE(PumpUntil([&] {
            return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0 && dlg->Frame().Controls().homePanel && !dlg->Frame().Controls().homePanel->IsVisible();
        }));
        PumpFor(100);
        ASSERT_NE(AdvancedPageOf(*dlg).Controls().picture, nullptr);
        ASSERT_NE(AdvancedPageOf(*dlg).Controls().list, nullptr);
        MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (tabs->GetItemID(i) == kAdvancedKeyPage) tabs->SetSelectItem(i);
        }
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == kAdvancedKeyPage; }));

        // A profile of its own with plain keys.
        ProfileRecord record;
        record.type = 1;
        record.name = L"Adv";
        profile = db.Profiles().InsertProfile(record);
        ASSERT_GT(profile, 0);
        EXPECT_TRUE(db.InsertDefaultConfig(profile));
        AddPlainKeys({kKeyA, kKeyB, kKeyC, kKeyD, kFnKey});
        if (HasFatalFailure()) return;
        EXPECT_TRUE(dlg->ProfileHost().InitProfilePerformance(profile));
        // Chosen in every profile box, as choosing it in one does.
        for (ProfileBoxOwner owner : ProfileCommands::kBoxOwners) {
            if (MComboBox* box = dlg->ProfileHost().ProfileBox(owner)) box->SetCurSel(box->AddItem(L"Adv", profile));
        }
        dlg->Pages().RefreshPerformancePage();
        // The profile the worker sends the advanced keys of.
        dlg->Shared().CurrentProfile() = profile;
        dlg->ProfileHost().PublishSelectedProfiles();
        PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; });
        keyboard.ClearReceived();
    }
    void TearDown() override {
        CloseMessageBox();
        WindowScale::SetWorkAreaOverride(nullptr);
        MainWindowFixture::TearDown();
    }

    HWND Window() { return dlg->GetSafeHwnd(); }
    KeyboardCtrl& Picture() { return *AdvancedPageOf(*dlg).Controls().picture; }
    CustomKeyDKSDlg* Editor() { return dynamic_cast<CustomKeyDKSDlg*>(AdvancedPageOf(*dlg).Editor()); }

    // A click on a control of the main window with the mouse.
    void Click(UINT id) {
        MControl* control = dlg->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        ClickAt(Window(), Centre(control->GetRect()));
    }
    // The cap of a key of the page's picture in the window (empty when there is none).
    CRect KeyCap(int code) {
        const POINT offset = Picture().GetPictureOffset();
        CRect cap;
        Picture().EnterCriSec();
        for (KEY_INFO* key : Picture().GetKeyItems()) {
            if (key->code == code) cap = CRect(key->rect);
        }
        Picture().LeaveCriSec();
        if (!cap.IsRectEmpty()) cap.OffsetRect(Picture().GetRect().left + offset.x, Picture().GetRect().top + offset.y);
        return cap;
    }
    // A click on a key of the page's picture.
    void ClickKey(int code) {
        const CRect cap = KeyCap(code);
        ASSERT_FALSE(cap.IsRectEmpty()) << "no key " << code;
        ClickAt(Window(), Centre(cap));
    }
    // A click on a control of the open editor.
    void ClickEditor(UINT id) {
        ASSERT_NE(Editor(), nullptr);
        MControl* control = Editor()->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        ClickAt(Editor()->GetSafeHwnd(), Centre(control->GetRect()));
    }
    std::set<int> CheckedKeys() {
        std::set<int> checked;
        Picture().EnterCriSec();
        for (KEY_INFO* key : Picture().GetKeyItems()) {
            if (key->checked) checked.insert(key->code);
        }
        Picture().LeaveCriSec();
        return checked;
    }
    bool TypeButtonsEnabled() {
        for (UINT id = adv_page::kDksButton; id <= adv_page::kOksButton; ++id) {
            if (!dlg->GetControl(id)->IsEnabled()) return false;
        }
        return true;
    }
    KeyMacroRecord Row(int layer, int code) {
        KeyMacroRecord row;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(profile, layer, code, row)) << code;
        return row;
    }
    int PictureActuation(int code) {
        int type = 0, rt = 0, actuation = -1, press = 0, release = 0, top = 0, bottom = 0, state = 0;
        PerfPageOf(*dlg).Controls().picture->GetKeyPerfInfo(code, type, rt, actuation, press, release, top, bottom, state);
        return actuation;
    }
    int RowActuation(int code) {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(profile, rows).Failed());
        for (const auto& row : rows) {
            if (row->key_code == code) return row->key_actuation;
        }
        return -1;
    }
    // The keyboard's performance record of a key: its actuation (stored less one).
    int KeyboardActuation(int code) {
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 1024);
        const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(code)) * 8;
        return table[at + 2] + (table[at + 3] & 1) * 256 + 1;
    }
    std::vector<int> SixByteEntry(int code) {
        auto slot = dlg->Session().SixByteSlots().find(code);
        if (slot == dlg->Session().SixByteSlots().end()) return {};
        const auto& table = keyboard.Memory(simkbd::kSixByteTableMemory, 256);
        return std::vector<int>(table.begin() + slot->second * 6, table.begin() + slot->second * 6 + 6);
    }
    // Plain rows (the key itself) on layers 0 and 1 of the test's profile.
    void AddPlainKeys(std::initializer_list<int> codes) {
        std::vector<KeyMacroRecord> rows;
        for (int layer : {0, 1}) {
            for (int code : codes) {
                KeyMacroRecord row;
                row.profile = profile;
                row.fn_layer = layer;
                row.key_code = code;
                row.macro_type = 2;
                row.macro_value = code;
                rows.push_back(row);
            }
        }
        ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(rows));
    }
    // A DKS, MT or TGL key on `code` (layer 0) sending the named keys (DKS: step rows).
    int StoreSingle(int type, int code, const std::vector<std::pair<int, std::wstring>>& sent) {
        MagneticKeyRecord key;
        key.profile = profile;
        key.macro_type = type;
        key.key_value = code;
        if (type == ADVKEY_DKS) {
            key.key1_value = 0x1E0A;
            key.key2_value = 0x0A1E;   // reserved 0, as stored before it held the key
        } else {
            for (size_t i = 0; i < sent.size() && i < 2; ++i) {
                (i == 0 ? key.key1_value : key.key2_value) = sent[i].first;
                (i == 0 ? key.key1_name : key.key2_name) = sent[i].second.c_str();
            }
            key.reserved = type == ADVKEY_MT ? 200 : 0;
        }
        const int id = db.KeyAssignments().InsertMagneticKey(key);
        if (type == ADVKEY_DKS) {
            for (const auto& [value, name] : sent) {
                KeyItemRecord step;
                step.macro_id = id;
                step.trigger_state1 = 0x0FF;
                step.key_value = value;
                step.key_name = name.c_str();
                EXPECT_GT(db.KeyAssignments().InsertKeyItem(step), 0);
            }
        }
        KeyMacroRecord row = Row(0, code);
        row.macro_type = type;
        row.macro_value = id;
        row.macro_desc = type == ADVKEY_DKS ? L"DKS" : type == ADVKEY_MT ? L"MT" : L"TGL";
        EXPECT_TRUE(db.KeyAssignments().UpdateKeyMacros({row}));
        return id;
    }
    int StorePair(int type, int pair, int layer, int key1 = 0) {
        MagneticKeyRecord key;
        key.profile = profile;
        key.macro_type = type;
        key.key_value = pair;
        key.key1_value = key1;
        key.reserved = 75;
        const int id = db.KeyAssignments().InsertMagneticKey(key);
        const int a = pair & 0xFFFF, b = pair >> 16;
        std::vector<KeyMacroRecord> rows;
        for (auto [code, partner] : {std::pair{a, b}, std::pair{b, a}}) {
            KeyMacroRecord row = Row(layer, code);
            row.macro_type = type;
            row.macro_value = id;
            row.macro_value2 = pair;
            row.macro_value3 = partner;
            rows.push_back(row);
        }
        EXPECT_TRUE(db.KeyAssignments().UpdateKeyMacros(rows));
        return id;
    }
};
}  // namespace

TEST_F(AdvancedKeyPageTest, RsPairMadeWithClicksBindsBothKeysAndReachesTheKeyboard) {
    // D already carries an advanced function: the picture refuses it.
    Picture().SetKeyItemInfo(kKeyD, L"DKS", ADVKEY_DKS, L"DKS");
    Click(adv_page::kDksButton + 3);   // RS
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Kind(), kEditRs);
    EXPECT_TRUE(Editor()->ChoosingKeys());
    EXPECT_FALSE(TypeButtonsEnabled());

    ClickKey(kKeyA);
    ClickKey(kKeyD);
    ClickKey(kKeyB);
    ClickKey(kKeyC);   // a third key
    const int pair = kKeyA | (kKeyB << 16);
    EXPECT_EQ(CheckedKeys(), (std::set<int>{kKeyA, kKeyB}));
    EXPECT_EQ(Picture().GetCurrentKeyValue(), pair);
    EXPECT_EQ(Editor()->KeyValue(), pair);
    EXPECT_FALSE(SavePageAndEditor(Window(), Editor()->GetSafeHwnd(), L"advkey_page_choosing.png").Empty());

    ClickEditor(CustomKeyDKSDlg::kIdNext);
    EXPECT_FALSE(Editor()->ChoosingKeys());
    // Picking is off once the keys are confirmed.
    ClickKey(kKeyC);
    EXPECT_EQ(Picture().GetCurrentKeyValue(), pair);
    EXPECT_FALSE(SavePageAndEditor(Window(), Editor()->GetSafeHwnd(), L"advkey_page_rs_panel.png").Empty());

    ClickEditor(CustomKeyDKSDlg::kIdApply);
    ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }));
    RecordList<MagneticKeyRecord> keys;
    ASSERT_EQ(db.KeyAssignments().GetMagneticKeysOfProfile(profile, keys).Rows(), 1);
    const int id = keys[0]->macro_id;
    EXPECT_EQ(keys[0]->reserved, 75);
    EXPECT_EQ(RowOf(Row(0, kKeyA)), std::make_tuple(ADVKEY_RS, id, pair, kKeyB, std::wstring(L"RS")));
    EXPECT_EQ(RowOf(Row(0, kKeyB)), std::make_tuple(ADVKEY_RS, id, pair, kKeyA, std::wstring(L"RS")));
    EXPECT_EQ(RowOf(Row(0, kKeyC)), std::make_tuple(2, kKeyC, 0, 0, std::wstring(L"")));
    EXPECT_EQ(AdvancedPageOf(*dlg).PickType(), 0);
    EXPECT_TRUE(CheckedKeys().empty());
    // The pair's actuation on the performance page's keys, rows and the keyboard.
    for (int code : {kKeyA, kKeyB}) {
        EXPECT_EQ(PictureActuation(code), 75) << code;
        EXPECT_EQ(RowActuation(code), 75) << code;
    }
    EXPECT_NE(PictureActuation(kKeyC), 75);
    // The queue empties when the worker takes its last task, before that task has
    // written: the six-byte table's five pieces are waited for as well.
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->Worker().Tasks().Count() == 0 && KeyboardActuation(kKeyA) == 75 && KeyboardActuation(kKeyB) == 75 &&
               dlg->Shared().DueAdvancedTables() == 0 && keyboard.ReceivedCommands(0xA5).size() >= 5;
    }));
    EXPECT_EQ(SixByteEntry(kKeyA), (std::vector<int>{0x10, 0, kKeyA, 0x10, 0, kKeyB}));
    EXPECT_EQ(SixByteEntry(kKeyB), (std::vector<int>{0x10, 0, kKeyB, 0x10, 0, kKeyA}));
}

// A device notice shows over the window without a modal run: an advanced key made
// meanwhile is stored and reaches the keyboard.
TEST_F(AdvancedKeyPageTest, AnAdvancedKeyMadeWhileADeviceNoticeShowsIsStoredAndSent) {
    ShowNotice(Window(), L"The keyboard does not answer.", L"Keyboard Not Answering");
    ASSERT_NE(ShownNotice(), nullptr);
    Click(adv_page::kDksButton + 3);   // RS
    ASSERT_NE(Editor(), nullptr);
    ClickKey(kKeyA);
    ClickKey(kKeyB);
    ClickEditor(CustomKeyDKSDlg::kIdNext);
    ClickEditor(CustomKeyDKSDlg::kIdApply);
    ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }));
    RecordList<MagneticKeyRecord> keys;
    ASSERT_EQ(db.KeyAssignments().GetMagneticKeysOfProfile(profile, keys).Rows(), 1);
    const int pair = kKeyA | (kKeyB << 16);
    EXPECT_EQ(RowOf(Row(0, kKeyA)), std::make_tuple(ADVKEY_RS, keys[0]->macro_id, pair, kKeyB, std::wstring(L"RS")));
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->Worker().Tasks().Count() == 0 && dlg->Shared().DueAdvancedTables() == 0 &&
               keyboard.ReceivedCommands(0xA5).size() >= 5;
    }));
    EXPECT_EQ(SixByteEntry(kKeyA), (std::vector<int>{0x10, 0, kKeyA, 0x10, 0, kKeyB}));
    EXPECT_EQ(SixByteEntry(kKeyB), (std::vector<int>{0x10, 0, kKeyB, 0x10, 0, kKeyA}));
    EXPECT_TRUE(g_boxTitles.empty());
    ASSERT_NE(ShownNotice(), nullptr);
    ::DestroyWindow(ShownNotice());
}

// Next and Apply stand in the same place: the user clicks Next, then Apply, without
// moving the mouse. The real pointer rests over Next; the clicks carry no move.
TEST_F(AdvancedKeyPageTest, ApplyTakesTheFirstClickUnderThePointerThatClickedNext) {
    Click(adv_page::kDksButton + 3);   // RS
    ASSERT_NE(Editor(), nullptr);
    ClickKey(kKeyA);
    ClickKey(kKeyB);
    HWND editor = Editor()->GetSafeHwnd();
    POINT at = Centre(Editor()->GetControl(CustomKeyDKSDlg::kIdNext)->GetRect());
    ::ClientToScreen(editor, &at);
    MoveRealPointer(at.x, at.y);
    PumpFor(100);
    ASSERT_EQ(::WindowFromPoint(at), editor);
    auto clickWhereThePointerIs = [] {
        INPUT clicks[2] = {};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendRealInput(2, clicks);
        PumpFor(100);
    };
    clickWhereThePointerIs();
    ASSERT_TRUE(PumpUntil([&] { return !Editor()->ChoosingKeys(); }, 3000));

    // Apply, shown under the pointer, looks hovered (the apply image's second cell).
    const CRect apply = Editor()->GetControl(CustomKeyDKSDlg::kIdApply)->GetRect();
    const WindowPicture look = PaintOf(editor);
    ASSERT_FALSE(look.Empty());
    EXPECT_EQ(look.Rgb(apply.left + 15, apply.top + apply.Height() / 2),
              0x6A98DEu);
    EXPECT_FALSE(SavePageAndEditor(Window(), editor, L"advkey_apply_under_still_pointer.png").Empty());

    clickWhereThePointerIs();
    ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }, 3000));
    RecordList<MagneticKeyRecord> keys;
    EXPECT_EQ(db.KeyAssignments().GetMagneticKeysOfProfile(profile, keys).Rows(), 1);
}

TEST_F(AdvancedKeyPageTest, ClosingTheMainWindowFreesItsOpenEditor) {
    ASSERT_EQ(KeyboardHook::ActiveHook(), nullptr);
    Click(adv_page::kDksButton + 1);   // MT
    ClickKey(kKeyA);
    ClickEditor(CustomKeyDKSDlg::kIdNext);
    ASSERT_TRUE(PumpUntil([&] { return Editor() && !Editor()->ChoosingKeys(); }));
    // The editor's key capture starts (its capture edit shown): the editor holds a
    // keyboard hook of its own, installed for the whole process.
    Editor()->OnMessage(CustomKeyDKSDlg::kIdCaptureEdit, 30, 0, 0);
    ASSERT_NE(KeyboardHook::ActiveHook(), nullptr);

    // The window goes with its editor open: the editor object is freed with it, and its
    // hook with the editor.
    CloseMainWindow();
    EXPECT_EQ(KeyboardHook::ActiveHook(), nullptr) << "the editor outlived its window";
}

TEST_F(AdvancedKeyPageTest, TypeButtonsRefuseUnderAMessageBoxOrWithoutProfileAndCancelMakesThePageIdle) {
    OpenMessageBox(Window());
    Click(adv_page::kDksButton + 1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_NE(AdvancedPageOf(*dlg).PickType(), ADVKEY_MT);
    CloseMessageBox();

    // No profile in box 110: nothing opens.
    AdvancedPageOf(*dlg).Controls().profileBox->SetCurSel(AdvancedPageOf(*dlg).Controls().profileBox->AddItem(L"none", 0));
    EXPECT_EQ(AdvancedPageOf(*dlg).OpenAdvancedKeyEditor(ADVKEY_MT), 0);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(TypeButtonsEnabled());
    AdvancedPageOf(*dlg).Controls().profileBox->SetCurSel(0);

    Click(adv_page::kDksButton + 1);   // MT
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Kind(), kEditMt);
    ClickKey(kKeyA);
    EXPECT_EQ(Editor()->KeyValue(), kKeyA);
    ClickEditor(CustomKeyDKSDlg::kIdCancel);
    ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }));
    EXPECT_EQ(AdvancedPageOf(*dlg).PickType(), 0);
    EXPECT_TRUE(CheckedKeys().empty());
    // Idle: a key without an advanced function is not picked and nothing opens.
    dlg->Pages().CloseAdvancedKeyEditor();
    ClickKey(kKeyB);
    EXPECT_EQ(Picture().GetCurrentKeyValue(), 0);
    EXPECT_EQ(Editor(), nullptr);
    RecordList<MagneticKeyRecord> keys;
    EXPECT_EQ(db.KeyAssignments().GetMagneticKeysOfProfile(profile, keys).Rows(), 0);
}

TEST_F(AdvancedKeyPageTest, EitherKeyOfAStoredPairChecksBothAndOpensThePairsEditor) {
    const int pair = kKeyA | (kKeyC << 16);
    const int id = StorePair(ADVKEY_SOCD, pair, 0);
    // The key labels mark both keys as advanced, as the list refresh does.
    for (int code : {kKeyA, kKeyC}) Picture().SetKeyItemInfo(code, L"SOCD", ADVKEY_SOCD, L"SOCD");
    for (int code : {kKeyC, kKeyA}) {
        SCOPED_TRACE(code);
        dlg->Pages().CloseAdvancedKeyEditor();
        ClickKey(code);
        EXPECT_EQ(CheckedKeys(), (std::set<int>{kKeyA, kKeyC}));
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(std::make_tuple(Editor()->Kind(), Editor()->KeyValue(), Editor()->MacroId(), Editor()->ChoosingKeys()),
                  std::make_tuple(static_cast<int>(kEditSocd), pair, id, false));
        EXPECT_FALSE(TypeButtonsEnabled());
    }
    // The list opens it as well, with its keys checked.
    dlg->Pages().CloseAdvancedKeyEditor();
    AdvancedPageOf(*dlg).Controls().list->AddItem1(L"A", L"C", ADVKEY_SOCD, id, L"", id);
    AdvancedPageOf(*dlg).Controls().list->SetSelectValue(id);
    EXPECT_EQ(dlg->OnMessage(adv_page::kList, 2, 0, 0), 1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(std::make_tuple(Editor()->KeyValue(), Editor()->MacroId()), std::make_tuple(pair, id));
    EXPECT_EQ(CheckedKeys(), (std::set<int>{kKeyA, kKeyC}));
}

TEST_F(AdvancedKeyPageTest, DeletingAPairGivesItsKeysTheirLayerDefaults) {
    // Profile 1's default row of layer 1 for A only.
    KeyMacroRecord layerDefault;
    layerDefault.profile = 1;
    layerDefault.fn_layer = 101;
    layerDefault.key_code = kKeyA;
    layerDefault.macro_type = 3;
    layerDefault.macro_value = 9;
    layerDefault.macro_desc = L"M9";
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({layerDefault}));
    using Expected = std::tuple<int, int, int, int, std::wstring>;
    // Fn has no keyboard default on layer 1: it does nothing there (the record 10 00 00).
    const struct {
        int layer;
        Expected a, fn;
        std::vector<int> fnRecord;
    } cases[] = {
        {0, {2, kKeyA, 0, 0, KeyName(kKeyA)}, {12, 511, 0, 0, KeyName(kFnKey)}, {0xF0, 0xFF, 0x01}},
        {1, {3, 9, 0, 0, L"M9"}, {2, 0, 0, 0, L""}, {0x10, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        dlg->Shared().CurrentLayer() = c.layer;
        const int pair = kKeyA | (kFnKey << 16);
        const int id = StorePair(ADVKEY_RS, pair, c.layer);
        AdvancedPageOf(*dlg).Controls().list->AddItem1(L"A", L"Fn", ADVKEY_RS, id, L"", id);
        AdvancedPageOf(*dlg).Controls().list->SetSelectValue(id);
        EXPECT_EQ(dlg->OnMessage(adv_page::kList, 18, 0, 0), 1);
        MagneticKeyRecord gone;
        EXPECT_FALSE(db.KeyAssignments().GetMagneticKey(id, gone));
        EXPECT_EQ(AdvancedPageOf(*dlg).Controls().list->GetMacroValue(), 0);
        EXPECT_EQ(RowOf(Row(c.layer, kKeyA)), c.a);
        EXPECT_EQ(RowOf(Row(c.layer, kFnKey)), c.fn);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(100);
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const size_t at = static_cast<size_t>(c.layer) * 512 + static_cast<size_t>(dlg->Session().KeyCodePositions().at(kFnKey)) * 3;
        EXPECT_EQ(std::vector<int>(map.begin() + at, map.begin() + at + 3), c.fnRecord);
    }
}

// Deleting an SOCD or OKS pair clears the flags the pair set in its keys' rapid-trigger
// words (on the page, in the rows and on the keyboard); actuation and rapid trigger stay.
TEST_F(AdvancedKeyPageTest, DeletingAnSocdOrOksPairClearsItsKeysPairFlags) {
    const struct {
        int type;
        int wordA, wordB;
    } cases[] = {
        {ADVKEY_SOCD, 0x11, 0x21},
        {ADVKEY_OKS, 0x32, 0x30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const int pair = kKeyA | (kKeyC << 16);
        const int id = StorePair(c.type, pair, 0, 0x10);
        PerformancePage& performance = PerfPageOf(*dlg);
        performance.SetKeyActuationAndRapidTrigger(kKeyA, 75, c.wordA);
        performance.SetKeyActuationAndRapidTrigger(kKeyC, 75, c.wordB);
        performance.SaveKeyPerformanceTable();
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        AdvancedPageOf(*dlg).Controls().list->AddItem1(L"A", L"C", c.type, id, L"", id);
        AdvancedPageOf(*dlg).Controls().list->SetSelectValue(id);
        EXPECT_EQ(dlg->OnMessage(adv_page::kList, 18, 0, 0), 1);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(100);

        RecordList<KeyPerfRecord> rows;
        ASSERT_GT(db.KeyPerfs().GetKeyPerfs(profile, rows).Rows(), 0);
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 1024);
        for (const auto& [code, word] : {std::pair{kKeyA, c.wordA}, std::pair{kKeyC, c.wordB}}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(performance.KeyValues(code).rapidTrigger, word & 0x0F);
            EXPECT_EQ(performance.KeyValues(code).actuation, 75);
            for (const auto& row : rows) {
                if (row->key_code == code) {
                    EXPECT_EQ(std::make_pair(row->key_mode, row->key_actuation), std::make_pair(word & 0x0F, 75));
                }
            }
            const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(code)) * 8;
            EXPECT_EQ(table[at + 1], word & 0x0F);
            EXPECT_EQ(KeyboardActuation(code), 75);
        }
    }
}

TEST_F(AdvancedKeyPageTest, LayerResetAsksAndRestoresTheLayersKeysOnlyWhenConfirmed) {
    const int pair = kKeyA | (kKeyB << 16);
    const int id = StorePair(ADVKEY_RS, pair, 0);
    const struct {
        int answer;
        std::tuple<int, int, int, int, std::wstring> a;
    } cases[] = {
        {2, {ADVKEY_RS, id, pair, kKeyB, L""}},           // cancelled: nothing changes
        {1, {2, kKeyA, 0, 0, KeyName(kKeyA)}},             // confirmed: the layer's defaults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        g_boxTitles.clear();
        g_boxAnswer = c.answer;
        Click(adv_page::kResetLayer);
        EXPECT_EQ(g_boxTitles, std::vector<std::wstring>{static_cast<const wchar_t*>(GetLanguageText(L"KB.DIALOG", 202))});
        EXPECT_EQ(RowOf(Row(0, kKeyA)), c.a);
        EXPECT_EQ(Row(0, kKeyB).macro_type, c.answer == 1 ? 2 : ADVKEY_RS);
    }
}

namespace {
int Red(DWORD p) { return (p >> 16) & 0xFF; }
int Green(DWORD p) { return (p >> 8) & 0xFF; }
int Blue(DWORD p) { return p & 0xFF; }
// Text ink on a light card or cell.
bool Dark(DWORD p) { return Red(p) + Green(p) + Blue(p) < 330; }
// Text ink on the dark editor.
bool Bright(DWORD p) { return Red(p) > 0xD0 && Green(p) > 0xD0 && Blue(p) > 0xD0; }
int CountPixels(const WindowPicture& paint, const CRect& area, bool (*test)(DWORD)) {
    return static_cast<int>(paint.Count(area, test));
}
bool Inside(const CRect& inner, const CRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}
// A pair mode naming a key, as the key list and the editor show it: "Priority (H-key)" in
// English, full-width parentheses around the key in Chinese.
std::wstring ModeText(int before, int key, int after) {
    const bool chinese = g_nLanguageId == 2052;
    return std::wstring(GetLanguageText(L"KB.DIALOG", before).str()) + (chinese ? L"\uFF08" : L" (") + KeyName(key) +
           GetLanguageText(L"KB.DIALOG", after).str() + (chinese ? L"\uFF09" : L")");
}
constexpr int kKeyE = 8, kKeyF = 9, kKeyG = 10, kKeyH = 11, kKeyI = 12, kKeyJ = 13, kKeyK = 14;
}  // namespace

class AdvancedKeyListPageTest : public AdvancedKeyPageTest {
protected:
    void TearDown() override {
        g_nLanguageId = 1033;
        CustomKeyDKSDlg::SetChoiceMessage(nullptr);
        AdvancedKeyPageTest::TearDown();
    }
    KeyDKSCtrlEx& List() { return *AdvancedPageOf(*dlg).Controls().list; }
    std::wstring CounterText() {
        auto* counter = dynamic_cast<MControlFont*>(dlg->GetControl(adv_page::kListCount));
        return counter ? std::wstring(counter->GetTitle().str()) : L"<none>";
    }
    int CardWithText(const std::wstring& text) {
        for (int i = 0; i < List().GetItemCount(); ++i)
            if (text == List().GetItemText(i).str()) return i;
        return -1;
    }
    // One advanced key of each kind on layer 0: DKS on C, MT on D, TGL on E, and the pairs
    // RS F+G, SOCD H+I (first key wins), OKS J+K (only J bound).
    struct Stored {
        int dks, mt, tgl, rs, socd, oks;
    };
    Stored StoreOneOfEachKind() {
        AddPlainKeys({kKeyE, kKeyF, kKeyG, kKeyH, kKeyI, kKeyJ, kKeyK});
        Stored ids{};
        ids.dks = StoreSingle(ADVKEY_DKS, kKeyC, {{kKeyA, KeyName(kKeyA)}, {kKeyB, KeyName(kKeyB)}, {kKeyD, KeyName(kKeyD)},
                                                  {kKeyE, KeyName(kKeyE)}});
        ids.mt = StoreSingle(ADVKEY_MT, kKeyD, {{kKeyA, KeyName(kKeyA)}, {41, L"Esc"}});
        ids.tgl = StoreSingle(ADVKEY_TGL, kKeyE, {{57, L"Caps"}});
        ids.rs = StorePair(ADVKEY_RS, kKeyF | (kKeyG << 16), 0);
        ids.socd = StorePair(ADVKEY_SOCD, kKeyH | (kKeyI << 16), 0, 16);
        ids.oks = StorePair(ADVKEY_OKS, kKeyJ | (kKeyK << 16), 0, 33);
        dlg->Pages().RefreshKeyAssignmentList();
        PumpFor(30);
        return ids;
    }
    // A click on a point of the list (a press beside every control would move the window).
    void ClickInList(POINT point) {
        ASSERT_TRUE(List().GetRect().PtInRect(point)) << point.x << "," << point.y;
        ClickAt(Window(), point);
    }
    // A click on a card away from its delete icon (on its first key box).
    void ClickCard(int index) {
        const CRect card = List().GetItemRect(index);
        ASSERT_FALSE(card.IsRectEmpty()) << index;
        ClickInList(POINT{card.left + 20, (card.top + card.bottom) / 2});
    }
    void ClickDeleteIcon(int index) { ClickInList(Centre(List().GetDeleteIconRect(index))); }
};

TEST_F(AdvancedKeyListPageTest, AFullListShowsEveryCardWholeCountsItsKeysAndDeletesWithTheIcon) {
    const Stored ids = StoreOneOfEachKind();
    ASSERT_EQ(List().GetItemCount(), 6);
    EXPECT_EQ(CounterText(), L"06") << "three pairs make three cards, not six";
    const WindowPicture paint = PaintOf(Window());
    CRect shown = List().GetRect();
    shown.right -= 5;   // the list's scroll bar
    for (int i = 0; i < List().GetItemCount(); ++i) {
        SCOPED_TRACE(i);
        const CRect card = List().GetItemRect(i);
        const CRect icon = List().GetDeleteIconRect(i);
        EXPECT_TRUE(Inside(card, shown)) << "card " << card.left << "," << card.top << "-" << card.right << "," << card.bottom;
        EXPECT_TRUE(Inside(icon, card));
        // The icon is drawn: its cell holds ink other than the card's fill.
        EXPECT_GT(CountPixels(paint, icon, [](DWORD p) { return (p & 0xFFFFFF) != 0xE8E8E8; }), 20);
    }
    // SOCD and OKS write their mode between the pair's icon and the delete icon.
    const int socdCard = CardWithText(ModeText(776, kKeyH, 777));
    const int oksCard = CardWithText(ModeText(785, kKeyJ, 786));
    ASSERT_GE(socdCard, 0);
    ASSERT_GE(oksCard, 0);
    for (int i : {socdCard, oksCard}) {
        CRect text = List().GetItemRect(i);
        text.left += 115;
        text.right = List().GetDeleteIconRect(i).left - 4;
        EXPECT_GT(CountPixels(paint, text, &Dark), 30) << i;
    }
    EXPECT_FALSE(SavePageAndEditor(Window(), nullptr, L"advkey_page_full_list.png").Empty());

    // After a language switch the mode texts are in the new language.
    const std::wstring english = ModeText(785, kKeyJ, 786);
    ASSERT_EQ(::SendMessageW(Window(), WM_SETTING_LANGUAGE, 2052, 0), 1);
    PumpFor(30);
    ASSERT_NE(ModeText(785, kKeyJ, 786), english);
    EXPECT_GE(CardWithText(ModeText(776, kKeyH, 777)), 0);
    EXPECT_GE(CardWithText(ModeText(785, kKeyJ, 786)), 0);
    ASSERT_EQ(::SendMessageW(Window(), WM_SETTING_LANGUAGE, 1033, 0), 1);
    PumpFor(30);

    // A click on the SOCD card's delete icon deletes it and frees both keys.
    PaintOf(Window());
    const int socd = CardWithText(ModeText(776, kKeyH, 777));
    ASSERT_GE(socd, 0);
    ClickDeleteIcon(socd);
    MagneticKeyRecord gone;
    EXPECT_FALSE(db.KeyAssignments().GetMagneticKey(ids.socd, gone));
    EXPECT_EQ(RowOf(Row(0, kKeyH)), std::make_tuple(2, kKeyH, 0, 0, KeyName(kKeyH)));
    EXPECT_EQ(RowOf(Row(0, kKeyI)), std::make_tuple(2, kKeyI, 0, 0, KeyName(kKeyI)));
    EXPECT_EQ(List().GetItemCount(), 5);
    EXPECT_EQ(CounterText(), L"05");
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
}

// An MT card shows the key names it sends whole: "Ctrl_L" is not cut to "Ctrl_".
TEST_F(AdvancedKeyListPageTest, AnMtCardShowsLongKeyNamesWhole) {
    AddPlainKeys({kKeyE});
    StoreSingle(ADVKEY_MT, kKeyD, {{kKeyA, KeyName(kKeyA)}, {224, L"Ctrl_L"}});
    StoreSingle(ADVKEY_MT, kKeyE, {{kKeyA, KeyName(kKeyA)}, {224, L"Ctrl_"}});
    dlg->Pages().RefreshKeyAssignmentList();
    PumpFor(30);
    ASSERT_EQ(List().GetItemCount(), 2);
    const WindowPicture paint = SavePageAndEditor(Window(), nullptr, L"advkey_page_mt_cards.png");
    // The sent keys lie between the kind's icon and the delete icon. The two cards differ
    // only in the last letter of their second name: drawn whole, the names differ there;
    // cut to "Ctrl_", both cards show the same pixels.
    const CRect first = List().GetItemRect(0), second = List().GetItemRect(1);
    ASSERT_FALSE(first.IsRectEmpty() || second.IsRectEmpty());
    const int left = 100, right = List().GetDeleteIconRect(0).left - first.left - 4;
    int differing = 0;
    for (int y = 0; y < first.Height(); ++y) {
        for (int x = left; x < right; ++x) differing += paint.Rgb(first.left + x, first.top + y) != paint.Rgb(second.left + x, second.top + y);
    }
    EXPECT_GT(differing, 10) << "the second names are drawn alike";
}

TEST_F(AdvancedKeyListPageTest, ThePictureAndTheEditorFitTheWindowAndTheDksEditorWritesItsSlots) {
    RECT client{};
    ASSERT_TRUE(::GetClientRect(Window(), &client));
    // Every key lies whole inside the picture, the picture and the type buttons inside
    // their frame.
    const CRect picture = Picture().GetRect();
    const CRect frame = dlg->GetControl(adv_page::kPictureArea)->GetRect();
    EXPECT_TRUE(Inside(picture, frame));
    for (UINT id = adv_page::kDksButton; id <= adv_page::kOksButton; ++id) {
        EXPECT_TRUE(Inside(dlg->GetControl(id)->GetRect(), frame)) << id;
        EXPECT_GE(dlg->GetControl(id)->GetRect().top, picture.bottom) << id;
    }
    const POINT offset = Picture().GetPictureOffset();
    // Room around the keys: none touches the picture's edge (nor the frame around it).
    CRect clear = picture;
    clear.DeflateRect(10, 10);
    Picture().EnterCriSec();
    for (KEY_INFO* key : Picture().GetKeyItems()) {
        CRect cap(key->rect);
        cap.OffsetRect(picture.left + offset.x, picture.top + offset.y);
        EXPECT_TRUE(Inside(cap, picture)) << key->code;
        EXPECT_TRUE(Inside(cap, clear)) << key->code << " at " << cap.left << "," << cap.top << "-" << cap.right << ","
                                        << cap.bottom;
    }
    Picture().LeaveCriSec();
    EXPECT_FALSE(SavePageAndEditor(Window(), nullptr, L"advkey_page_picture_in_frame.png").Empty());

    const Stored ids = StoreOneOfEachKind();
    ClickKey(kKeyC);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->Kind(), kEditDks);
    RECT placed{};
    ::GetWindowRect(Editor()->GetSafeHwnd(), &placed);
    ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(Inside(CRect(placed), CRect(client))) << placed.top << "-" << placed.bottom;
    EXPECT_GE(placed.top, frame.bottom);

    // The slots' key names and the stage travels are drawn on the dark editor.
    const WindowPicture inner = PaintOf(Editor()->GetSafeHwnd());
    const CRect slots = Editor()->GetControl(CustomKeyDKSDlg::kIdDksSlots)->GetRect();
    for (int row = 0; row < 4; ++row) {
        CRect name(9, 74 + 50 * row, 41, 106 + 50 * row);   // inside the slot's key box
        name.OffsetRect(slots.left, slots.top);
        EXPECT_GT(CountPixels(inner, name, &Bright), 8) << "slot " << row;
    }
    CRect travel(65, 5, 125, 25);   // the first stage's travel
    travel.OffsetRect(slots.left, slots.top);
    EXPECT_GT(CountPixels(inner, travel, &Bright), 8);
    EXPECT_FALSE(SavePageAndEditor(Window(), Editor()->GetSafeHwnd(), L"advkey_editor_dks_filled.png").Empty());

    // Apply keeps the key the DKS sits on in reserved.
    ClickEditor(CustomKeyDKSDlg::kIdApply);
    MagneticKeyRecord dks;
    ASSERT_TRUE(db.KeyAssignments().GetMagneticKey(ids.dks, dks));
    EXPECT_EQ(dks.reserved, kKeyC);
}

TEST_F(AdvancedKeyListPageTest, ResetKeyOnAnAdvancedKeyDeletesItWithItsBindingsAndClosesItsEditor) {
    const Stored ids = StoreOneOfEachKind();
    PaintOf(Window());
    const int socdCard = CardWithText(ModeText(776, kKeyH, 777));
    ASSERT_GE(socdCard, 0);
    const struct {
        const char* how;
        std::function<void()> open;
        int id;
        std::vector<int> keys;
        int value;
    } cases[] = {
        {"pair chosen in the list", [&] { ClickCard(socdCard); }, ids.socd, {kKeyH, kKeyI}, kKeyH | (kKeyI << 16)},
        {"key picked on the picture", [&] { ClickKey(kKeyD); }, ids.mt, {kKeyD}, kKeyD},
    };
    int cards = List().GetItemCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->MacroId(), c.id);
        EXPECT_EQ(Picture().GetCurrentKeyValue(), c.value);
        Click(adv_page::kResetKey);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(TypeButtonsEnabled());
        MagneticKeyRecord gone;
        EXPECT_FALSE(db.KeyAssignments().GetMagneticKey(c.id, gone));
        for (int code : c.keys) EXPECT_EQ(RowOf(Row(0, code)), std::make_tuple(2, code, 0, 0, KeyName(code))) << code;
        EXPECT_EQ(List().GetItemCount(), --cards);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
    }
}

TEST_F(AdvancedKeyListPageTest, ResetAllDeletesTheLayersAdvancedKeysWithTheirSteps) {
    const Stored ids = StoreOneOfEachKind();
    RecordList<KeyItemRecord> steps;
    ASSERT_EQ(db.KeyAssignments().GetKeyItems(ids.dks, steps).Rows(), 4);
    g_boxAnswer = 1;
    Click(adv_page::kResetLayer);
    for (int id : {ids.dks, ids.mt, ids.tgl, ids.rs, ids.socd, ids.oks}) {
        MagneticKeyRecord gone;
        EXPECT_FALSE(db.KeyAssignments().GetMagneticKey(id, gone)) << id;
    }
    EXPECT_EQ(db.KeyAssignments().GetKeyItems(ids.dks, steps).Rows(), 0);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(RowOf(Row(0, kKeyC)), std::make_tuple(2, kKeyC, 0, 0, KeyName(kKeyC)));
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
}

TEST_F(AdvancedKeyListPageTest, DeletingTheKeyOfTheOpenEditorClosesTheEditor) {
    const Stored ids = StoreOneOfEachKind();
    PaintOf(Window());
    ClickCard(0);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->MacroId(), ids.dks);
    PaintOf(Window());   // the list, shorter under the editor, drawn again
    ClickDeleteIcon(0);
    MagneticKeyRecord gone;
    EXPECT_FALSE(db.KeyAssignments().GetMagneticKey(ids.dks, gone));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(TypeButtonsEnabled());
    EXPECT_EQ(RowOf(Row(0, kKeyC)), std::make_tuple(2, kKeyC, 0, 0, KeyName(kKeyC)));
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
}

TEST_F(AdvancedKeyListPageTest, DragsOverTheWindowLeaveThePickingAlone) {
    const int id = StorePair(ADVKEY_SOCD, kKeyA | (kKeyC << 16), 0);
    dlg->Pages().RefreshKeyAssignmentList();
    MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
    auto show = [&](int page) {
        for (int i = 0; i < tabs->GetItemCount(); ++i)
            if (tabs->GetItemID(i) == page) tabs->SetSelectItem(i);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == page; }));
    };
    // A drag of the key page's catalogue, then one over the idle advanced-key page.
    show(kKeyPage);
    ::SendMessageW(Window(), WM_DRAGOVER_NOTIFY, 0, MAKELPARAM(600, 300));
    show(kAdvancedKeyPage);
    ::SendMessageW(Window(), WM_DRAGOVER_NOTIFY, 0, MAKELPARAM(600, 300));
    ClickKey(kKeyA);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->MacroId(), id);
    EXPECT_EQ(CheckedKeys(), (std::set<int>{kKeyA, kKeyC}));
}

namespace {
// Runs once inside a modal loop of the editor (its help window): the connection changes
// (CloseAllPopups), and what is left of the editor is noted.
struct HelpWindowDriver {
    static inline TestKeyboardDlg* window = nullptr;
    static inline HWND editor = nullptr;
    static inline bool ran = false, editorAlive = false, editorShown = true, editorReleased = false;
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
        if (ran || !::FindWindowW(L"MWindow", L"CustomKeyDKSTipsDlg")) return;
        ran = true;
        window->Pages().CloseAllPopups();
        editorAlive = ::IsWindow(editor) != FALSE;
        editorShown = ::IsWindowVisible(editor) != FALSE;
        editorReleased = AdvancedPageOf(*window).Editor() == nullptr;
    }
};
}  // namespace

TEST_F(AdvancedKeyListPageTest, AConnectionChangeUnderTheEditorsOwnModalLoopClosesItAfterTheLoop) {
    StoreOneOfEachKind();
    // The help window of a stored DKS key.
    ClickKey(kKeyC);
    ASSERT_NE(Editor(), nullptr);
    HWND editor = Editor()->GetSafeHwnd();
    HelpWindowDriver::window = dlg.get();
    HelpWindowDriver::editor = editor;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &HelpWindowDriver::Step);
    ClickEditor(CustomKeyDKSDlg::kIdTips);   // returns when the help window's loop has ended
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(HelpWindowDriver::ran);
    EXPECT_TRUE(HelpWindowDriver::editorAlive) << "freed under its own loop";
    EXPECT_FALSE(HelpWindowDriver::editorShown);
    EXPECT_TRUE(HelpWindowDriver::editorReleased);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(editor); }));
    EXPECT_FALSE(AdvancedPageOf(*dlg).HasClosingEditors());
    EXPECT_EQ(Editor(), nullptr);

    // The message box of a pair's key choice with one key picked.
    Click(adv_page::kDksButton + 4);   // SOCD
    ASSERT_NE(Editor(), nullptr);
    editor = Editor()->GetSafeHwnd();
    bool aliveInBox = false;
    CustomKeyDKSDlg::SetChoiceMessage([&](HWND, const CString&, const CString&) {
        dlg->Pages().CloseAllPopups();
        aliveInBox = ::IsWindow(editor) && !::IsWindowVisible(editor);
    });
    ClickKey(kKeyB);
    ClickEditor(CustomKeyDKSDlg::kIdNext);
    EXPECT_TRUE(aliveInBox);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(editor); }));
    EXPECT_FALSE(AdvancedPageOf(*dlg).HasClosingEditors());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(TypeButtonsEnabled());
}

TEST_F(AdvancedKeyListPageTest, TheOksEditorSpeaksTheInterfacesLanguageAndWritesItsKeys) {
    StoreOneOfEachKind();
    for (int language : {1033, 2052}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(::SendMessageW(Window(), WM_SETTING_LANGUAGE, language, 0), 1);
        dlg->Pages().CloseAdvancedKeyEditor();
        ClickKey(kKeyJ);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(Editor()->Kind(), kEditOks);
        for (int slot : {1, 2}) {
            auto* radio = dynamic_cast<MControlFont*>(Editor()->GetControl(CustomKeyDKSDlg::kIdOksRadio0 + slot));
            ASSERT_NE(radio, nullptr);
            const std::wstring title = radio->GetTitle().str();
            EXPECT_EQ(title, ModeText(792, slot == 1 ? kKeyJ : kKeyK, 786));
            if (language == 1033) {
                for (wchar_t ch : title) {
                    EXPECT_FALSE(ch >= 0x4E00 && ch <= 0x9FFF) << "a Chinese character";
                }
            }
        }
        // The two keys' names stand in their light cells.
        const WindowPicture inner = PaintOf(Editor()->GetSafeHwnd());
        const CRect keys = Editor()->GetControl(CustomKeyDKSDlg::kIdOksKeys)->GetRect();
        for (int slot = 0; slot < 2; ++slot) {
            CRect cell(16 + 75 * slot, 11, 64 + 75 * slot, 59);
            cell.OffsetRect(keys.left, keys.top);
            EXPECT_GT(CountPixels(inner, cell, &Dark), 8) << "slot " << slot;
        }
        if (language == 1033) {
            EXPECT_FALSE(SavePageAndEditor(Window(), Editor()->GetSafeHwnd(), L"advkey_editor_oks_panel.png").Empty());
        }
    }
}

// A key held while the page is shown is listed; once released its cell fades out and
// leaves (the list's fade runs on the window's fast timer).
TEST_F(AdvancedKeyPageTest, APressedKeyIsListedAndFadesOutOnceReleased) {
    auto* list = dynamic_cast<CKeyTestCtrl*>(dlg->GetControl(adv_page::kPressedKeys));
    ASSERT_NE(list, nullptr);
    const WORD scan = static_cast<WORD>(::MapVirtualKeyW(VK_F7, MAPVK_VK_TO_VSC));
    const int usage = KeyCodeTable::Instance().VirtualKeyToUsage(VK_F7);
    auto rowsOf = [&] {
        std::vector<int> alphas;
        for (const KeyTestItem& row : list->GetRows()) {
            if (row.code == usage) alphas.push_back(row.alpha);
        }
        return alphas;
    };

    InjectKeys({{VK_F7, scan, false}});
    ASSERT_TRUE(PumpUntil([&] { return rowsOf() == std::vector<int>{255}; }, 3000)) << "the held key is not listed";
    ::InvalidateRect(Window(), nullptr, FALSE);
    PumpFor(50);
    EXPECT_TRUE(SavePicturePng(PaintOf(Window()), L"advpage_pressed_key_held.png"));

    InjectKeys({{VK_F7, scan, true}});
    EXPECT_TRUE(PumpUntil([&] { return rowsOf().empty(); }, 3000)) << "the released key stays listed";
    ::InvalidateRect(Window(), nullptr, FALSE);
    PumpFor(50);
    EXPECT_TRUE(SavePicturePng(PaintOf(Window()), L"advpage_pressed_key_gone.png"));
}

// Esc closes the advanced-key editor as its Cancel does, whether the key comes to the
// main window or to the editor; a language switch closes it too rather than leaving it in
// the old language. The page is idle afterwards (type buttons on, nothing picked).
TEST_F(AdvancedKeyPageTest, EscAndALanguageSwitchCloseTheEditor) {
    const struct {
        const char* what;
        std::function<void()> close;
    } cases[] = {
        {"Esc to the main window", [&] { ::SendMessageW(Window(), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"Esc to the editor", [&] { ::SendMessageW(Editor()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"a language switch", [&] { ::SendMessageW(Window(), WM_SETTING_LANGUAGE, 2052, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Click(adv_page::kDksButton + 1);   // MT
        ClickKey(kKeyA);
        ClickEditor(CustomKeyDKSDlg::kIdNext);
        ASSERT_TRUE(PumpUntil([&] { return Editor() && !Editor()->ChoosingKeys(); }));
        ASSERT_FALSE(TypeButtonsEnabled());
        c.close();
        EXPECT_TRUE(PumpUntil([&] {
            return (!Editor() || !::IsWindowVisible(Editor()->GetSafeHwnd())) && TypeButtonsEnabled();
        }, 3000));
        EXPECT_EQ(AdvancedPageOf(*dlg).PickType(), 0);
        EXPECT_TRUE(CheckedKeys().empty());
        dlg->Pages().CloseAdvancedKeyEditor();
        RecordList<MagneticKeyRecord> keys;
        EXPECT_TRUE(db.KeyAssignments().GetMagneticKeysOfProfile(profile, keys).Empty());
    }
    ::SendMessageW(Window(), WM_SETTING_LANGUAGE, 1033, 0);
    PumpFor(30);
}

namespace {
// The point of a window's client area where a composed point of it is shown.
POINT ShownIn(HWND window, POINT composed) {
    WindowScale::ComposedToScreen(window, &composed);
    ::ScreenToClient(window, &composed);
    return composed;
}
CRect PlacedRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return CRect(rect);
}
// A composed rectangle of a window on the screen, as shown.
CRect ShownOnScreen(HWND window, const CRect& composed) {
    POINT corners[2] = {{composed.left, composed.top}, {composed.right, composed.bottom}};
    for (POINT& corner : corners) WindowScale::ComposedToScreen(window, &corner);
    return CRect(corners[0], corners[1]);
}
// The palette key of a usage, in the palette's own pixels.
CRect PaletteKey(int usage) {
    const KeyGridTable table = GetKeyGridTableA();
    for (int i = 0; i < table.count; ++i) {
        if (table.rows[i].usage == usage) return CRect(table.rows[i].rect);
    }
    ADD_FAILURE() << "no palette key " << usage;
    return CRect();
}
}  // namespace

// The page on small screens (the window shown scaled): the editor of every kind, at each
// of its stages, lies whole inside the window where the window shows the editor's place,
// with all its controls inside it, and a click where one of its items is drawn takes
// that item (the bottom row of the palette, the pair kinds' last option, the travel
// slider's far end). The editor follows the window when the screen changes under it.
// Each stage as shown is saved for a person to look at.
TEST_F(AdvancedKeyPageTest, OnSmallScreensEveryEditorStageLiesInsideTheWindowAndTakesClicksWhereDrawn) {
    const struct {
        const char* name;
        RECT work;
    } screens[] = {{"1366x768", {0, 0, 1366, 728}}, {"1280x720", {0, 0, 1280, 720}}};
    const RECT editorPlace{245, 502, 1485, 844};   // the editor's place on the page, composed
    // The mark of a radio button, drawn at its left.
    const auto radioMark = [](const CRect& radio) { return POINT{radio.left + 8, radio.CenterPoint().y}; };
    // A click on an item the panel draws at its far edge, and whether it took it: for the
    // kinds with the palette a key of its bottom row, which goes into the first slot.
    const struct {
        int kind;
        const char* name;
        std::vector<int> keys;
        int paletteKey;
        std::function<POINT(CustomKeyDKSDlg&)> item;
        std::function<bool(CustomKeyDKSDlg&)> taken;
    } kinds[] = {
        {kEditDks, "dks", {kKeyA}, 0x4F, nullptr, nullptr},   // Right arrow
        {kEditMt, "mt", {kKeyA}, 0x2C, nullptr, nullptr},     // Space
        {kEditTgl, "tgl", {kKeyA}, 0xE0, nullptr, nullptr},   // left Ctrl
        {kEditRs, "rs", {kKeyA, kKeyB}, 0,
         [](CustomKeyDKSDlg& e) {
             const CRect slider = e.GetControl(CustomKeyDKSDlg::kIdRsSlider)->GetRect();
             return POINT{slider.right - 2, slider.CenterPoint().y};
         },
         [](CustomKeyDKSDlg& e) { return dynamic_cast<MSlider*>(e.GetControl(CustomKeyDKSDlg::kIdRsSlider))->GetProgress() > 150; }},
        {kEditSocd, "socd", {kKeyA, kKeyB}, 0,
         [&](CustomKeyDKSDlg& e) { return radioMark(e.GetControl(CustomKeyDKSDlg::kIdSocdRadio0 + 3)->GetRect()); },
         [](CustomKeyDKSDlg& e) { return dynamic_cast<CRadioButton*>(e.GetControl(CustomKeyDKSDlg::kIdSocdRadio0 + 3))->GetCheck() != 0; }},
        {kEditOks, "oks", {kKeyA, kKeyB}, 0,
         [&](CustomKeyDKSDlg& e) { return radioMark(e.GetControl(CustomKeyDKSDlg::kIdOksRadio0 + 2)->GetRect()); },
         [](CustomKeyDKSDlg& e) { return dynamic_cast<CRadioButton*>(e.GetControl(CustomKeyDKSDlg::kIdOksRadio0 + 2))->GetCheck() != 0; }},
    };
    const auto paletteKeyPoint = [](CustomKeyDKSDlg& e, int usage) {
        CRect key = PaletteKey(usage);
        key.OffsetRect(e.GetControl(CustomKeyDKSDlg::kIdPalette)->GetRect().TopLeft());
        return key.CenterPoint();
    };
    const auto firstSlotCode = [](CustomKeyDKSDlg& e) {
        CString name;
        int code = 0, second = 0;
        if (auto* dks = dynamic_cast<KeyDKSCtrl*>(e.GetControl(CustomKeyDKSDlg::kIdDksSlots))) {
            dks->GetItemValue(0, name, code, second);
        } else if (auto* slots = dynamic_cast<KeyMTCtrl*>(e.GetControl(CustomKeyDKSDlg::kIdMtSlots))) {
            slots->GetItemValue(0, name, code, second);
        }
        return code;
    };
    const auto clickShown = [](HWND window, POINT composed) { ClickAt(window, ShownIn(window, composed)); };
    const DWORD ground = Manager::m_bottom_bkcolor.GetValue() & 0xFFFFFF;
    // The editor as it stands: shown at the window's factor where the window shows its
    // place, whole inside the window, every control it shows inside its client area. Its
    // picture as shown, in the window's, is saved; the editor's own is given.
    const auto checkEditor = [&](const std::wstring& picture) {
        CustomKeyDKSDlg* editor = Editor();
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return WindowPicture();
        }
        HWND shownEditor = editor->GetSafeHwnd();
        EXPECT_EQ(WindowScale::Factor(shownEditor), WindowScale::Factor(Window()));
        const CRect placed = PlacedRect(shownEditor);
        const CRect expected = ShownOnScreen(Window(), CRect(editorPlace));
        EXPECT_NEAR(placed.left, expected.left, 1);
        EXPECT_NEAR(placed.top, expected.top, 1);
        EXPECT_NEAR(placed.right, expected.right, 1);
        EXPECT_NEAR(placed.bottom, expected.bottom, 1);
        EXPECT_TRUE(Inside(placed, PlacedRect(Window()))) << placed.left << "," << placed.top << "-" << placed.right << ","
                                                          << placed.bottom;
        RECT client{};
        WindowScale::ComposedClientRect(shownEditor, &client);
        EXPECT_EQ(RectText(client), "(0, 0)-(1240, 342)");
        for (MControl* control : *editor->GetControls()) {
            if (control->IsVisible()) {
                EXPECT_TRUE(Inside(control->GetRect(), CRect(client))) << control->GetControlID();
            }
        }
        WindowPicture shown = PaintShownPicture(Window());
        WindowPicture own = PaintShownPicture(shownEditor);
        PutChildPicture(shown, Window(), shownEditor, own);
        EXPECT_TRUE(SavePicturePng(shown, picture.c_str()));
        return own;
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        WindowScale::SetWorkAreaOverride(&screen.work);
        ::SendMessageW(Window(), WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.work.right, screen.work.bottom));
        ASSERT_LT(WindowScale::Factor(Window()), 1.0);
        const std::wstring prefix = L"advkey_editor_" + std::wstring(screen.name, screen.name + 8) + L"_";
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.name);
            const std::wstring name(kind.name, kind.name + strlen(kind.name));
            clickShown(Window(), dlg->GetControl(adv_page::kDksButton + kind.kind - 1)->GetRect().CenterPoint());
            ASSERT_NE(Editor(), nullptr);
            ASSERT_EQ(Editor()->Kind(), kind.kind);
            for (int key : kind.keys) clickShown(Window(), KeyCap(key).CenterPoint());
            checkEditor(prefix + name + L"_keys.png");
            clickShown(Editor()->GetSafeHwnd(), Editor()->GetControl(CustomKeyDKSDlg::kIdNext)->GetRect().CenterPoint());
            ASSERT_FALSE(Editor()->ChoosingKeys());
            const POINT item = kind.paletteKey ? paletteKeyPoint(*Editor(), kind.paletteKey) : kind.item(*Editor());
            clickShown(Editor()->GetSafeHwnd(), item);
            if (kind.paletteKey) {
                EXPECT_EQ(firstSlotCode(*Editor()), kind.paletteKey) << "the click missed the key drawn there";
            } else {
                EXPECT_TRUE(kind.taken(*Editor())) << "the click missed the item drawn there";
            }
            // Where the click went, the item is drawn (not the editor's plain ground).
            const POINT at = ShownIn(Editor()->GetSafeHwnd(), item);
            const WindowPicture drawn = checkEditor(prefix + name + L"_panel.png");
            EXPECT_GT(drawn.Count(CRect(at.x - 3, at.y - 3, at.x + 4, at.y + 4), [&](DWORD rgb) { return rgb != ground; }), 0u);
            clickShown(Editor()->GetSafeHwnd(), Editor()->GetControl(CustomKeyDKSDlg::kIdCancel)->GetRect().CenterPoint());
            ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }, 3000));
            dlg->Pages().CloseAdvancedKeyEditor();
            PumpFor(30);
        }
    }
    // The screen changes under an open editor: it follows the window.
    clickShown(Window(), dlg->GetControl(adv_page::kDksButton)->GetRect().CenterPoint());
    ASSERT_NE(Editor(), nullptr);
    WindowScale::SetWorkAreaOverride(&screens[0].work);
    ::SendMessageW(Window(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1366, 768));
    checkEditor(L"advkey_editor_after_a_screen_change.png");
}

// The key page's and the advanced-key page's layer tabs show one layer: a click on either
// strip moves the other, a layer the keyboard reports shows on both, and the advanced-key
// list and its counter hold the keys of the layer chosen.
TEST_F(AdvancedKeyListPageTest, BothPagesLayerTabsShowTheLayerChosenOnEitherAndTheListHoldsItsKeys) {
    constexpr UINT kKeyPageLayerTabs = 81;
    StorePair(ADVKEY_RS, kKeyA | (kKeyB << 16), 1);
    dlg->Pages().RefreshKeyAssignmentList();
    ASSERT_TRUE(PumpUntil([&] { return CounterText() == L"00"; }));
    MTabCtrl* pageTabs = dlg->Frame().Controls().pageTabs;
    auto show = [&](int page) {
        for (int i = 0; i < pageTabs->GetItemCount(); ++i)
            if (pageTabs->GetItemID(i) == page) pageTabs->SetSelectItem(i);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == page; }));
        ::RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);   // the strips get their tabs
    };
    auto shownLayer = [&](UINT strip) {
        auto* tabs = dynamic_cast<KeyLayerCtrl*>(dlg->GetControl(strip));
        return tabs ? tabs->GetSelectKeyLayerID() : -1;
    };
    // A strip's tabs are 120 x 28 pixels from its left edge.
    auto clickLayer = [&](UINT strip, int layer) {
        const CRect place = dlg->GetControl(strip)->GetRect();
        ClickAt(Window(), POINT{place.left + layer * 120 + 60, place.top + 14});
    };
    const struct {
        int page;
        UINT clicked, other;
        int layer;
        const wchar_t* counter;
    } cases[] = {
        {kAdvancedKeyPage, adv_page::kLayerTabs, kKeyPageLayerTabs, 1, L"01"},
        {kKeyPage, kKeyPageLayerTabs, adv_page::kLayerTabs, 0, L"00"},
        {kKeyPage, kKeyPageLayerTabs, adv_page::kLayerTabs, 1, L"01"},
        {kAdvancedKeyPage, adv_page::kLayerTabs, kKeyPageLayerTabs, 0, L"00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked);
        SCOPED_TRACE(c.layer);
        show(c.page);
        clickLayer(c.clicked, c.layer);
        EXPECT_EQ(dlg->Shared().CurrentLayer().load(), c.layer);
        EXPECT_EQ(shownLayer(c.clicked), c.layer);
        EXPECT_EQ(shownLayer(c.other), c.layer);
        EXPECT_TRUE(PumpUntil([&] { return CounterText() == c.counter; })) << CounterText();
        EXPECT_EQ(List().GetItemCount(), c.layer == 1 ? 1 : 0);
    }
    // The keyboard's Fn layer, reported while the advanced-key page is shown.
    dlg->Pages().MakeLayerCurrent(1);
    EXPECT_TRUE(PumpUntil([&] { return shownLayer(adv_page::kLayerTabs) == 1 && shownLayer(kKeyPageLayerTabs) == 1; }));
    dlg->Pages().RefreshKeyAssignmentList();
    ASSERT_TRUE(PumpUntil([&] { return CounterText() == L"01"; }));
    PumpFor(100);
    const WindowPicture shot = PaintOf(Window());
    SavePicturePng(shot, L"advkey_page_fn_layer_list.png");
    EXPECT_FALSE(shot.Empty());
}
