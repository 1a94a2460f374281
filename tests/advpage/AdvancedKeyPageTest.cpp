// The advanced-key page of the main window against the simulated keyboard: a key pair
// made with real clicks on the page, its picture and its editor (rows, performance
// values and the keyboard's tables), the refusals of the type buttons, cancel, opening a
// stored pair from the picture, and deleting a pair on layers 0 and 1. Each test has a
// device name (and so a registry key, data folder and database) of its own.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AdvancedKeyPage.h"
#include "AdvancedKeyType.h"
#include "AppMessage.h"
#include "CustomKeyDKSDlg.h"
#include "DataFolder.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "HookTestSupport.h"
#include "KeyCodeTable.h"
#include "KeyDKSCtrlEx.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MTabCtrl.h"
#include "MWindow.h"
#include "Manager.h"
#include "PaintManager.h"
#include "PerformancePage.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"
#include "../support/TestOutput.h"

namespace {
constexpr int kKeyA = 4;
constexpr int kKeyB = 5;
constexpr int kKeyC = 6;
constexpr int kKeyD = 7;
constexpr int kFnKey = 255;

// The program's message box as the tests see it: the box stays "open" (a top-level
// MWindow named "MessageBox") until the test closes it; it answers `g_boxAnswer`.
std::unique_ptr<MWindow> g_openBox;
int g_boxAnswer = 1;
std::vector<std::wstring> g_boxTitles;
int RecordMessageBox(HWND, const CString&, const CString& title, int) {
    g_boxTitles.emplace_back(static_cast<const wchar_t*>(title));
    return g_boxAnswer;
}
void OpenMessageBox() {
    g_openBox = std::make_unique<MWindow>();
    g_openBox->Create(nullptr, L"MessageBox", WS_POPUP, WS_EX_TOOLWINDOW, CRect(0, 0, 20, 20));
}
void CloseMessageBox() {
    if (g_openBox && g_openBox->GetSafeHwnd()) ::DestroyWindow(g_openBox->GetSafeHwnd());
    g_openBox.reset();
}

// The main window, with its page-leave step for the tests.
class AdvMainWindow : public KeyboardDlg {
public:
    using KeyboardDlg::CloseAdvancedKeyEditor;
};

// The last paint of a window's full width, as rows of pixels from the top (the part of
// the editor below the main window's edge is never painted).
struct Paint {
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
} g_paint;
void CapturePaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect& update) {
    if (update.Width() < cx - 4) return;
    g_paint.cx = cx;
    g_paint.cy = cy;
    g_paint.pixels.assign(static_cast<size_t>(cx) * cy, 0);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) g_paint.pixels[static_cast<size_t>(y) * cx + x] = rows[static_cast<size_t>(cy - 1 - y) * cx + x] | 0xFF000000;
    }
}
Paint PaintOf(HWND window) {
    g_paint = Paint{};
    PaintManager::SetPaintObserver(&CapturePaint);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PaintManager::SetPaintObserver(nullptr);
    return g_paint;
}
// The main window with its child window (the editor, when one is open) drawn in its
// place, saved as a PNG for a person to look at.
bool SaveWindowPicture(HWND window, HWND child, const wchar_t* name) {
    Paint picture = PaintOf(window);
    if (picture.pixels.empty()) return false;
    if (child && ::IsWindowVisible(child)) {
        const Paint inner = PaintOf(child);
        POINT origin{0, 0};
        ::MapWindowPoints(child, window, &origin, 1);
        for (int y = 0; y < inner.cy && origin.y + y < picture.cy; ++y) {
            for (int x = 0; x < inner.cx && origin.x + x < picture.cx; ++x)
                picture.pixels[static_cast<size_t>(origin.y + y) * picture.cx + origin.x + x] = inner.pixels[static_cast<size_t>(y) * inner.cx + x];
        }
    }
    Gdiplus::Bitmap bitmap(picture.cx, picture.cy, picture.cx * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(picture.pixels.data()));
    HBITMAP handle = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(0, 0, 0), &handle) != Gdiplus::Ok) return false;
    const bool saved = SavePng(handle, TestOutputFile(name));
    ::DeleteObject(handle);
    return saved;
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

class AdvancedKeyPageTest : public ::testing::Test {
protected:
    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    std::unique_ptr<AdvMainWindow> dlg = std::make_unique<AdvMainWindow>();
    CString dataFolder;
    int profile = 0;

    void SetUp() override {
        keyboard.Reset();
        CString deviceName;
        deviceName.Format(L"TavrelAdvPageTest%lu_%lu", GetCurrentProcessId(), GetTickCount());
        Manager::SetDeviceName(deviceName);
        dataFolder = GetDataFolder();
        CreateFolderPath(dataFolder + L"db");
        g_boxTitles.clear();
        g_boxAnswer = 1;
        shell_services::SetShowMessageBox(&RecordMessageBox);

        HWND window = dlg->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        ::ShowWindow(window, SW_SHOW);
        // Connected and the pages shown (the start view hidden).
        ASSERT_TRUE(PumpUntil([&] {
            return dlg->m_ready.load() && dlg->QueuedTaskCount() == 0 && dlg->m_pHomePanel && !dlg->m_pHomePanel->IsVisible();
        }, 30000));
        PumpFor(100);
        ASSERT_NE(dlg->m_adv.picture, nullptr);
        ASSERT_NE(dlg->m_adv.list, nullptr);
        MTabCtrl* tabs = dlg->m_pPageTabs;
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (tabs->GetItemID(i) == KeyboardDlg::kAdvancedKeyPage) tabs->SetSelectItem(i);
        }
        ASSERT_TRUE(PumpUntil([&] { return dlg->m_shownPage.load() == KeyboardDlg::kAdvancedKeyPage; }));

        // A profile of its own with plain keys.
        ProfileRecord record;
        record.type = 1;
        record.name = L"Adv";
        profile = db.InsertProfile(record);
        ASSERT_GT(profile, 0);
        db.InsertDefaultConfig(profile);
        std::vector<KeyMacroRecord> rows;
        for (int layer : {0, 1}) {
            for (int code : {kKeyA, kKeyB, kKeyC, kKeyD, kFnKey}) {
                KeyMacroRecord row;
                row.profile = profile;
                row.fn_layer = layer;
                row.key_code = code;
                row.macro_type = 2;
                row.macro_value = code;
                rows.push_back(row);
            }
        }
        ASSERT_TRUE(db.InsertKeyMacros(rows));
        dlg->InitProfilePerformance(profile);
        // Chosen in every profile box, as choosing it in one does.
        for (UINT id : KeyboardDlg::kProfileBoxIds) {
            if (auto* box = dynamic_cast<MComboBox*>(dlg->GetControl(id))) box->SetCurSel(box->AddItem(L"Adv", profile));
        }
        dlg->RefreshPerformancePage();
        // The profile the worker sends the advanced keys of.
        dlg->m_currentProfile = profile;
        dlg->PublishSelectedProfiles();
        PumpUntil([&] { return dlg->QueuedTaskCount() == 0; });
        keyboard.ClearReceived();
    }
    void TearDown() override {
        CloseMessageBox();
        shell_services::SetShowMessageBox(nullptr);
        if (dlg) {
            dlg->StopWorker();
            if (HWND window = dlg->GetSafeHwnd()) ::DestroyWindow(window);
            dlg.reset();
        }
        db.Close();
        HidDeviceManager::GetInstance().CloseAll();
        keyboard.Reset();
        DeleteFolderTree(dataFolder.Left(dataFolder.GetLength() - 1));
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
    }

    HWND Window() { return dlg->GetSafeHwnd(); }
    KeyboardCtrl& Picture() { return *dlg->m_adv.picture; }
    CustomKeyDKSDlg* Editor() { return dynamic_cast<CustomKeyDKSDlg*>(dlg->m_pChildDlg); }

    // A click on a control of the main window with the mouse.
    void Click(UINT id) {
        MControl* control = dlg->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        ClickAt(Window(), Centre(control->GetRect()));
    }
    // A click on a key of the page's picture.
    void ClickKey(int code) {
        const POINT offset = Picture().GetPictureOffset();
        CRect cap;
        Picture().EnterCriSec();
        for (KEY_INFO* key : Picture().GetKeyItems()) {
            if (key->code == code) cap = CRect(key->rect);
        }
        Picture().LeaveCriSec();
        ASSERT_FALSE(cap.IsRectEmpty()) << "no key " << code;
        cap.OffsetRect(Picture().GetRect().left + offset.x, Picture().GetRect().top + offset.y);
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
        EXPECT_TRUE(db.GetKeyMacro(profile, layer, code, row)) << code;
        return row;
    }
    int PictureActuation(int code) {
        int type = 0, rt = 0, actuation = -1, press = 0, release = 0, top = 0, bottom = 0, state = 0;
        dlg->m_perf.picture->GetKeyPerfInfo(code, type, rt, actuation, press, release, top, bottom, state);
        return actuation;
    }
    int RowActuation(int code) {
        RecordList<KeyPerfRecord> rows;
        db.GetKeyPerfs(profile, rows);
        for (const auto& row : rows) {
            if (row->key_code == code) return row->key_actuation;
        }
        return -1;
    }
    // The keyboard's performance record of a key: its actuation (stored less one).
    int KeyboardActuation(int code) {
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 1024);
        const size_t at = static_cast<size_t>(dlg->m_keyCodePositions.at(code)) * 8;
        return table[at + 2] + (table[at + 3] & 1) * 256 + 1;
    }
    std::vector<int> SixByteEntry(int code) {
        auto slot = dlg->m_sixByteSlots.find(code);
        if (slot == dlg->m_sixByteSlots.end()) return {};
        const auto& table = keyboard.Memory(simkbd::kSixByteTableMemory, 256);
        return std::vector<int>(table.begin() + slot->second * 6, table.begin() + slot->second * 6 + 6);
    }
    int StorePair(int type, int pair, int layer) {
        MagneticKeyRecord key;
        key.profile = profile;
        key.macro_type = type;
        key.key_value = pair;
        key.reserved = 75;
        const int id = db.InsertMagneticKey(key);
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
        db.UpdateKeyMacros(rows);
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
    EXPECT_TRUE(SaveWindowPicture(Window(), Editor()->GetSafeHwnd(), L"advkey_page_choosing.png"));

    ClickEditor(CustomKeyDKSDlg::kIdNext);
    EXPECT_FALSE(Editor()->ChoosingKeys());
    // Picking is off once the keys are confirmed.
    ClickKey(kKeyC);
    EXPECT_EQ(Picture().GetCurrentKeyValue(), pair);
    EXPECT_TRUE(SaveWindowPicture(Window(), Editor()->GetSafeHwnd(), L"advkey_page_rs_panel.png"));

    ClickEditor(CustomKeyDKSDlg::kIdApply);
    ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }));
    RecordList<MagneticKeyRecord> keys;
    ASSERT_EQ(db.GetMagneticKeysOfProfile(profile, keys), 1);
    const int id = keys[0]->macro_id;
    EXPECT_EQ(keys[0]->reserved, 75);
    EXPECT_EQ(RowOf(Row(0, kKeyA)), std::make_tuple(ADVKEY_RS, id, pair, kKeyB, std::wstring(L"RS")));
    EXPECT_EQ(RowOf(Row(0, kKeyB)), std::make_tuple(ADVKEY_RS, id, pair, kKeyA, std::wstring(L"RS")));
    EXPECT_EQ(RowOf(Row(0, kKeyC)), std::make_tuple(2, kKeyC, 0, 0, std::wstring(L"")));
    EXPECT_EQ(dlg->m_nAdvKeyPickType, 0);
    EXPECT_TRUE(CheckedKeys().empty());
    // The pair's actuation on the performance page's keys, rows and the keyboard.
    for (int code : {kKeyA, kKeyB}) {
        EXPECT_EQ(PictureActuation(code), 75) << code;
        EXPECT_EQ(RowActuation(code), 75) << code;
    }
    EXPECT_NE(PictureActuation(kKeyC), 75);
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->QueuedTaskCount() == 0 && KeyboardActuation(kKeyA) == 75 && KeyboardActuation(kKeyB) == 75 &&
               dlg->m_advancedKeyMask == 0;
    }));
    EXPECT_EQ(SixByteEntry(kKeyA), (std::vector<int>{0x10, 0, kKeyA, 0x10, 0, kKeyB}));
    EXPECT_EQ(SixByteEntry(kKeyB), (std::vector<int>{0x10, 0, kKeyB, 0x10, 0, kKeyA}));
    EXPECT_FALSE(keyboard.ReceivedCommands(0xA5).empty());
}

TEST_F(AdvancedKeyPageTest, TypeButtonsRefuseUnderAMessageBoxOrWithoutProfileAndCancelMakesThePageIdle) {
    OpenMessageBox();
    Click(adv_page::kDksButton + 1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_NE(dlg->m_nAdvKeyPickType, ADVKEY_MT);
    CloseMessageBox();

    // No profile in box 110: nothing opens.
    dlg->m_adv.profileBox->SetCurSel(dlg->m_adv.profileBox->AddItem(L"none", 0));
    EXPECT_EQ(dlg->OpenAdvancedKeyEditor(ADVKEY_MT), 0);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(TypeButtonsEnabled());
    dlg->m_adv.profileBox->SetCurSel(0);

    Click(adv_page::kDksButton + 1);   // MT
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Kind(), kEditMt);
    ClickKey(kKeyA);
    EXPECT_EQ(Editor()->KeyValue(), kKeyA);
    ClickEditor(CustomKeyDKSDlg::kIdCancel);
    ASSERT_TRUE(PumpUntil([&] { return TypeButtonsEnabled(); }));
    EXPECT_EQ(dlg->m_nAdvKeyPickType, 0);
    EXPECT_TRUE(CheckedKeys().empty());
    // Idle: a key without an advanced function is not picked and nothing opens.
    dlg->CloseAdvancedKeyEditor();
    ClickKey(kKeyB);
    EXPECT_EQ(Picture().GetCurrentKeyValue(), 0);
    EXPECT_EQ(Editor(), nullptr);
    RecordList<MagneticKeyRecord> keys;
    EXPECT_EQ(db.GetMagneticKeysOfProfile(profile, keys), 0);
}

TEST_F(AdvancedKeyPageTest, EitherKeyOfAStoredPairChecksBothAndOpensThePairsEditor) {
    const int pair = kKeyA | (kKeyC << 16);
    const int id = StorePair(ADVKEY_SOCD, pair, 0);
    // The key labels mark both keys as advanced, as the list refresh does.
    for (int code : {kKeyA, kKeyC}) Picture().SetKeyItemInfo(code, L"SOCD", ADVKEY_SOCD, L"SOCD");
    for (int code : {kKeyC, kKeyA}) {
        SCOPED_TRACE(code);
        dlg->CloseAdvancedKeyEditor();
        ClickKey(code);
        EXPECT_EQ(CheckedKeys(), (std::set<int>{kKeyA, kKeyC}));
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(std::make_tuple(Editor()->Kind(), Editor()->KeyValue(), Editor()->MacroId(), Editor()->ChoosingKeys()),
                  std::make_tuple(static_cast<int>(kEditSocd), pair, id, false));
        EXPECT_FALSE(TypeButtonsEnabled());
    }
    // The list opens it as well, with its keys checked.
    dlg->CloseAdvancedKeyEditor();
    dlg->m_adv.list->AddItem1(L"A", L"C", ADVKEY_SOCD, id, L"", id);
    dlg->m_adv.list->SetSelectValue(id);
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
    ASSERT_TRUE(db.InsertKeyMacros({layerDefault}));
    using Expected = std::tuple<int, int, int, int, std::wstring>;
    const struct {
        int layer;
        Expected a, fn;
    } cases[] = {
        {0, {2, kKeyA, 0, 0, KeyName(kKeyA)}, {12, 511, 0, 0, KeyName(kFnKey)}},
        {1, {3, 9, 0, 0, L"M9"}, {0, 0, 0, 0, L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        dlg->m_currentLayer = c.layer;
        const int pair = kKeyA | (kFnKey << 16);
        const int id = StorePair(ADVKEY_RS, pair, c.layer);
        dlg->m_adv.list->AddItem1(L"A", L"Fn", ADVKEY_RS, id, L"", id);
        dlg->m_adv.list->SetSelectValue(id);
        dlg->m_advancedKeyMask = 0;
        EXPECT_EQ(dlg->OnMessage(adv_page::kList, 18, 0, 0), 1);
        MagneticKeyRecord gone;
        EXPECT_FALSE(db.GetMagneticKey(id, gone));
        EXPECT_EQ(dlg->m_adv.list->GetMacroValue(), 0);
        EXPECT_EQ(RowOf(Row(c.layer, kKeyA)), c.a);
        EXPECT_EQ(RowOf(Row(c.layer, kFnKey)), c.fn);
        ASSERT_TRUE(PumpUntil([&] { return dlg->QueuedTaskCount() == 0; }));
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
