// Changes the settings database refuses, made on the pages of a real main window with
// mouse messages against the simulated keyboard: a trigger on the database file refuses
// the row's update. The page then shows what is stored, nothing is written to the
// keyboard, and the user is told in the notice; with the trigger gone the same input is
// stored and written. Each test has a device name (and so a registry key, data folder and
// database) of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "AdvancedKeyPage.h"
#include "AppMessage.h"
#include "CustomKeyDKSDlg.h"
#include "CRecordList.h"
#include "DataFolder.h"
#include "DialogTestSupport.h"
#include "FileDialog.h"
#include "FrameControls.h"
#include "KeyFunctionCatalogue.h"
#include "KeyLayerCtrl.h"
#include "KeyValueList.h"
#include "KeyboardCtrl.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "LightingPage.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MEdit.h"
#include "MListBox.h"
#include "MListBoxEx.h"
#include "MTabCtrl.h"
#include "MacroPageControls.h"
#include "MainWindowFixture.h"
#include "PageId.h"
#include "ProfileCommands.h"
#include "ProfileMenu.h"
#include "SettingDlg.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"
#include "WideToUtf8.h"
#include "WindowPicture.h"
#include "../support/PageAccess.h"

namespace {

constexpr UINT kKeyPicture = 73, kResetKey = 77, kFunctionTabs = 84, kCatalogue = 87, kFrameProfileBox = kIdProfileBox;
constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6, kKeyD = 7;
constexpr int kNotSavedTitleText = 1774, kChangeNotStoredText = 1745;
// The commands that write a table to the keyboard: the settings block (light mode and
// device settings), key maps, key colours, macros, key performance and the three
// advanced-key tables.
constexpr uint8_t kWriteCommands[] = {0x06, 0x09, 0x0B, 0x0D, 0xA1, 0xA3, 0xA5, 0xA7};

struct ShownBox {
    std::wstring message;
    std::wstring title;
    int style = 0;
};
std::vector<ShownBox> g_boxes;
int RecordBox(HWND, const CString& message, const CString& title, int style) {
    g_boxes.push_back({message.GetString(), title.GetString(), style});
    return IDOK;
}

class RefusedStoreTest : public MainWindowFixture<> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        g_boxes.clear();
        shell_services::SetShowMessageBox(&RecordBox);
        ASSERT_NE(Open(), nullptr);
        ASSERT_TRUE(WaitConnected([&] { return dlg->Frame().Controls().homePanel && !dlg->Frame().Controls().homePanel->IsVisible(); }));
        PumpFor(200);
        picture = dynamic_cast<KeyboardCtrl*>(dlg->GetControl(kKeyPicture));
        ASSERT_NE(picture, nullptr);
        keyProfile = dlg->ProfileHost().SelectedKeyProfile();
        ASSERT_GT(keyProfile, 0);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        shell_services::SetShowMessageBox(nullptr);
        file_dialog::SetAskFunction(nullptr);
    }

    KeyboardCtrl* picture = nullptr;
    int keyProfile = 0;

    // SQL run on the database file through a connection of its own, as another program
    // would.
    void ChangeFile(const char* sql) {
        const auto connected = dlg->Session().ConnectedEntry();
        ASSERT_TRUE(connected.has_value());
        const std::string path = WideToUtf8(SettingsDatabase::DatabasePath(GetDataFolder(), connected->name));
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(other);
    }
    void ShowPage(PageId page) {
        MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (tabs->GetItemID(i) == page) tabs->SetSelectItem(i);
        }
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == page && dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(100);
    }
    // A left click at a point of the window's client area, as real messages.
    void Click(POINT point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
        ::SendMessageW(window, WM_MOUSEMOVE, 0, at);   // the second move reaches a control inside a page
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(window, WM_LBUTTONUP, 0, at);
        ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);
        PumpFor(30);
    }
    // A click at the centre of a part of a control (the part in the control's coordinates).
    void ClickIn(UINT id, const CRect& part) {
        const CRect area = dlg->GetControl(id)->GetRect();
        Click({area.left + (part.left + part.right) / 2, area.top + (part.top + part.bottom) / 2});
    }
    void ClickControl(UINT id) { ClickIn(id, CRect(CPoint(0, 0), dlg->GetControl(id)->GetRect().Size())); }

    // --- the key page ---
    void SelectKey(int code) {
        const POINT offset = picture->GetPictureOffset();
        const CRect area = picture->GetRect();
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            if (key->code != code) continue;
            Click({area.left + offset.x + (key->rect.left + key->rect.right) / 2, area.top + offset.y + (key->rect.top + key->rect.bottom) / 2});
        }
        ASSERT_EQ(picture->GetCurrentKeyValue(), code);
    }
    void ChooseFunctionTab(int index) {
        auto* tabs = dynamic_cast<KeyTypeTab*>(dlg->GetControl(kFunctionTabs));
        ASSERT_NE(tabs, nullptr);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);   // the tabs get their cells
        ClickIn(kFunctionTabs, tabs->GetItemRect(index));
        ASSERT_EQ(tabs->GetSelectItem(), index);
    }
    void PickFunction(const wchar_t* text) {
        for (const CatalogueEntry& entry : FunctionCatalogue()) {
            if (entry.text == text) ClickIn(kCatalogue, entry.cell);
        }
    }
    KeyMacroRecord Row(int code) {
        KeyMacroRecord row;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(keyProfile, 0, code, row)) << code;
        return row;
    }
    CString LabelOf(int code) {
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            if (key->code == code) return key->name;
        }
        return L"?";
    }
    // The assignment as the row holds it and the picture labels it.
    std::wstring KeyShown(int code) {
        const KeyMacroRecord row = Row(code);
        return std::to_wstring(row.macro_type) + L" " + std::to_wstring(row.macro_value) + L" " + row.macro_desc.GetString() + L" | " +
               LabelOf(code).GetString();
    }

    // --- the lighting page ---
    LightingControls& Light() { return LightingPageOf(*dlg).Controls(); }
    int LightProfile() { return dlg->Shared().LightProfile(); }
    // Item `index` of a tile list as it was last drawn (tiles of 80 x 50, 10 apart).
    void ClickEffect(int mode) {
        MListBoxEx* list = Light().effectList;
        int index = -1;
        for (int i = 0; i < list->GetLightCount(); ++i) {
            if (list->GetItemData(i) == mode) index = i;
        }
        ASSERT_GE(index, 0) << mode;
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const CRect rect = list->GetRect();
        const int perRow = 1 + (rect.Width() - 80 - 1) / 90;
        Click({rect.left + (index % perRow) * 90 + 40, rect.top + (index / perRow) * 60 + 25});
    }
    // The active mode as stored and as the effect list selects it.
    std::wstring EffectShown() {
        return std::to_wstring(db.Lighting().GetActiveLightMode(LightProfile())) + L" | " + std::to_wstring(Light().effectList->GetCurData());
    }

    // Item `index` of a tile list as it was last drawn (tiles of 80 wide, 10 apart).
    void ClickTile(MListBoxEx* list, int index, int tileHeight) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const CRect rect = list->GetRect();
        const int perRow = 1 + (rect.Width() - 80 - 1) / 90;
        Click({rect.left + (index % perRow) * 90 + 40, rect.top + (index / perRow) * (tileHeight + 10) + tileHeight / 2});
    }
    // A tab of the lighting page's strip as it was last drawn.
    void ClickLightTab(int tab) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const CRect strip = Light().tabs->GetRect();
        const CPoint centre = Light().tabs->GetItemRect(tab).CenterPoint();
        Click({strip.left + centre.x, strip.top + centre.y});
    }
    // The music layer's foreground as stored, as the list selects it and as the
    // visualizer draws.
    std::wstring MusicShown() {
        MusicLayerRecord music;
        EXPECT_TRUE(db.Lighting().GetMusicLayer(LightProfile(), music));
        return std::to_wstring(music.foremode) + L" | " + std::to_wstring(Light().musicForeList->GetCurType()) + L" " +
               std::to_wstring(dlg->MusicVisualizer().m_nDrawMode);
    }

    // --- the macro page ---
    // A pause of 250 ms inserted into the selected macro with the page's insert button.
    void InsertPause() {
        ClickControl(kIdInsertDelayRadio);
        MacrosOf(*dlg).Controls().m_pInsertDelayEdit->SetControlTitle(L"250");
        ClickControl(kIdInsertStepButton);
    }
    // The selected macro's steps as stored and as the step list shows them.
    std::wstring MacroShown() {
        const int macroId = MacrosOf(*dlg).SelectedMacroId();
        RecordList<MacroStepRecord> steps;
        EXPECT_FALSE(db.Macros().GetMacroSteps(macroId, steps).Failed());
        std::wstring shown = std::to_wstring(macroId) + L":";
        for (const auto& step : steps) shown += L" " + std::to_wstring(step->type) + L"/" + std::to_wstring(step->delay_time);
        shown += L" |";
        for (const RecordItem* row : MacrosOf(*dlg).Controls().m_pStepList->GetRecordItems()) {
            shown += L" " + std::to_wstring(row->kind) + L"/" + std::to_wstring(row->delay);
        }
        return shown;
    }

    // --- the advanced-key page ---
    CustomKeyDKSDlg* Editor() { return dynamic_cast<CustomKeyDKSDlg*>(AdvancedPageOf(*dlg).Editor()); }
    // A key of the page's picture clicked.
    void ClickAdvancedKey(int code) {
        KeyboardCtrl* keys = AdvancedPageOf(*dlg).Controls().picture;
        const POINT offset = keys->GetPictureOffset();
        const CRect area = keys->GetRect();
        for (const KEY_INFO* key : keys->GetKeyItems()) {
            if (key->code == code) Click({area.left + offset.x + (key->rect.left + key->rect.right) / 2, area.top + offset.y + (key->rect.top + key->rect.bottom) / 2});
        }
    }
    void ClickEditor(UINT id) {
        ASSERT_NE(Editor(), nullptr);
        dialog_test::ClickControl(Editor(), id);
        PumpFor(30);
    }
    // A rapid-switch pair of two keys made with the page's RS button and its editor.
    void MakeKeyPair(int first, int second) {
        ClickControl(adv_page::kDksButton + 3);   // RS
        ASSERT_NE(Editor(), nullptr);
        ClickAdvancedKey(first);
        ClickAdvancedKey(second);
        ClickEditor(CustomKeyDKSDlg::kIdNext);
        ClickEditor(CustomKeyDKSDlg::kIdApply);
        ASSERT_TRUE(PumpUntil([&] { return dlg->GetControl(adv_page::kDksButton)->IsEnabled(); }, 5000))
            << "editor " << (Editor() ? Editor()->GetSafeHwnd() : nullptr) << " choosing " << (Editor() && Editor()->ChoosingKeys());
    }
    // The profile's advanced keys as stored, with a key's row and label.
    std::wstring AdvancedShown(int code) {
        RecordList<MagneticKeyRecord> keys;
        EXPECT_FALSE(db.KeyAssignments().GetMagneticKeysOfProfile(keyProfile, keys).Failed());
        std::wstring shown = std::to_wstring(keys.size()) + L" |";
        for (const auto& key : keys) shown += L" " + std::to_wstring(key->macro_type);
        return shown + L" | " + KeyShown(code);
    }

    // --- the settings dialog ---
    // The settings dialog opened with the frame's button, `use` run on it while its own
    // loop runs, then closed with its close button; answers the report rate its list
    // shows as it closes.
    int InSettingsDialog(const std::function<void(SettingDlg&)>& use) {
        int shownRate = -1;
        SettingDlg* settings = nullptr;
        dialog_test::UiScript script({[&] {
                                          settings = dynamic_cast<SettingDlg*>(dialog_test::DialogOf(dialog_test::FindDialogWindow(L"SettingDlg")));
                                          if (!settings) return false;
                                          use(*settings);
                                          return true;
                                      },
                                      [&] {
                                          // After the main window has handled what the choice posted.
                                          auto* rates = dynamic_cast<MComboBox2*>(settings->FindControl(SettingDlg::kReportRateList));
                                          shownRate = rates && rates->GetCurSel() >= 0 ? static_cast<int>(rates->GetCurData()) : -1;
                                          dialog_test::ClickControl(settings, SettingDlg::kCloseButton);
                                          return true;
                                      }});
        ClickControl(kIdSettingsButton);
        EXPECT_TRUE(script.Finished());
        return shownRate;
    }
    int dialogRate = -1;   // the report rate the dialog showed as it last closed
    int StoredReportRate() {
        CString value;
        EXPECT_TRUE(db.Profiles().GetConfigValue(0, L"reporte_rate", value));
        return _wtoi(value);
    }
    std::wstring SettingsShown() {
        return std::to_wstring(StoredReportRate()) + L" | " + std::to_wstring(dlg->Settings().DeviceSettings()[2]) + L" " + std::to_wstring(dialogRate);
    }

    // --- the profiles ---
    MComboBox* ProfileBox() { return dynamic_cast<MComboBox*>(dlg->GetControl(kFrameProfileBox)); }
    // Another profile chosen in the window's profile box: the row selected and the box's
    // notification of a chosen row, as its drop-down sends it.
    void ChooseOtherProfile() {
        MComboBox* box = ProfileBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsVisible() && box->IsEnabled());
        const int other = box->GetCurSel() == 1 ? 2 : 1;
        box->SetCurSel(other);
        dlg->OnMessage(kFrameProfileBox, BMC_CLICK, static_cast<WPARAM>(other), 0);
        PumpFor(30);
    }
    std::wstring ProfileShown() {
        return std::to_wstring(db.Profiles().GetActiveProfile()) + L" | " + std::to_wstring(ProfileBox()->GetCurData()) + L" " +
               std::to_wstring(dlg->Shared().CurrentProfile());
    }

    // The stored profiles and the rows of the window's profile box, with the profile shown.
    std::wstring ProfilesShown() {
        RecordList<ProfileRecord> stored;
        EXPECT_FALSE(db.Profiles().GetProfiles(stored).Failed());
        return std::to_wstring(stored.size()) + L" stored, " + std::to_wstring(ProfileBox()->GetItemCount()) + L" listed; " +
               ProfileShown();
    }

    // --- files ---
    // The file dialogs answer a file of the test's own data folder.
    void AnswerFileDialogsWith(const wchar_t* name) {
        const CString path = GetDataFolder() + name;
        file_dialog::SetAskFunction([path](const file_dialog::FileRequest&) { return path; });
    }
    // The stored macros and the rows of the macro list.
    std::wstring MacrosShown() {
        RecordList<MacroRecord> stored;
        EXPECT_FALSE(db.Macros().GetAllMacros(stored).Failed());
        return std::to_wstring(stored.size()) + L" stored, " + std::to_wstring(MacrosOf(*dlg).Controls().m_pMacroList->GetItemCount()) +
               L" listed";
    }
    // The stored per-key colours of the light profile, with the colours the lighting
    // picture shows for the keys of the first preset's start (Esc, F1).
    std::wstring KeyColorsShown() {
        RecordList<UserLightRgbRecord> stored;
        EXPECT_FALSE(db.Lighting().GetUserLightColors(LightProfile(), stored).Failed());
        std::wstring shown = std::to_wstring(stored.size()) + L" stored |";
        for (const KEY_INFO* key : Light().picture->GetKeyItems()) {
            if (key->code == 41 || key->code == 58) shown += L" " + std::to_wstring(key->color & 0xFFFFFF);
        }
        return shown;
    }

    // The write commands the keyboard received since it was last cleared.
    std::vector<uint8_t> WritesReceived() {
        std::vector<uint8_t> writes;
        for (uint8_t command : kWriteCommands) {
            if (!keyboard.ReceivedCommands(command).empty()) writes.push_back(command);
        }
        return writes;
    }
};

}  // namespace

// A table over the pages' writers: each refused by a trigger, then taken once the trigger
// is gone.
TEST_F(RefusedStoreTest, ARefusedChangeShowsWhatIsStoredSendsNothingAndIsTold) {
    const struct Case {
        const char* name;
        PageId page;
        const char* trigger;              // refuses the change's rows
        std::function<void()> prepare;    // before the trigger
        std::function<void()> act;        // the user's input
        std::function<std::wstring()> shown;   // what is stored, with what the page shows
        uint8_t write;                    // the command that takes the change to the keyboard, 0 when
                                          // the change stays on the computer
    } cases[] = {
        {"catalogue function on a key", kKeyPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {},
         [&] {
             SelectKey(20);
             ChooseFunctionTab(1);
             PickFunction(L"Vol+");
         },
         [&] { return KeyShown(20); }, 0x09},
        {"reset of a key", kKeyPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {
             SelectKey(21);
             ChooseFunctionTab(1);
             PickFunction(L"Vol-");
             ASSERT_TRUE(WorkerIdle());
         },
         [&] {
             SelectKey(21);
             ClickControl(kResetKey);
         },
         [&] { return KeyShown(21); }, 0x09},
        {"effect chosen", kLightPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_light_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {},
         [&] { ClickEffect(7); },
         [&] { return EffectShown(); }, 0x06},
        {"pause inserted into a macro", kMacroPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] { ASSERT_GT(MacrosOf(*dlg).SelectedMacroId(), 0); },
         [&] { InsertPause(); },
         [&] { return MacroShown(); }, 0x0D},
        {"advanced key pair made", kAdvancedKeyPage,
         "CREATE TRIGGER refuse BEFORE INSERT ON t_magnetic_key_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {},
         [&] { MakeKeyPair(kKeyA, kKeyB); },
         [&] { return AdvancedShown(kKeyA); }, 0xA5},
        {"advanced key pair bound to its keys", kAdvancedKeyPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {},
         [&] { MakeKeyPair(kKeyC, kKeyD); },
         [&] { return AdvancedShown(kKeyC); }, 0xA5},
        {"report rate chosen in the settings dialog", kKeyPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_config_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] { dialogRate = InSettingsDialog([](SettingDlg&) {}); },
         [&] {
             const int other = dlg->Settings().DeviceSettings()[2] == 4 ? 1 : 4;   // rows 1-4 hold the rates 1-4
             dialogRate = InSettingsDialog([&](SettingDlg& settings) { dialog_test::ChooseEntry(&settings, SettingDlg::kReportRateList, other - 1); });
         },
         [&] { return SettingsShown(); }, 0x06},
        {"music foreground chosen", kLightPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_musiclayer_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {
             // The music effect, once it has reached the keyboard.
             keyboard.ClearReceived();
             ClickLightTab(2);
             ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0x06).empty(); }));
         },
         [&] { ClickTile(Light().musicForeList, 5, 30); },
         [&] { return MusicShown(); }, 0},
        {"profile chosen", kKeyPage,
         "CREATE TRIGGER refuse BEFORE UPDATE ON t_profile_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {},
         [&] { ChooseOtherProfile(); },
         [&] { return ProfileShown(); }, 0x09},
        {"profile made by the profile menu's New", kKeyPage,
         "CREATE TRIGGER refuse BEFORE INSERT ON t_profile_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {},
         [&] { ::SendMessageW(window, WM_KEYPAGE_MENU, 0, kProfileMenuNew); },
         [&] { return ProfilesShown(); }, 0x09},
        // A file the program has just written is whole: a refusal is the database's, not
        // the file's fault.
        {"macro file imported", kMacroPage,
         "CREATE TRIGGER refuse BEFORE INSERT ON t_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {
             AnswerFileDialogsWith(L"refused_macro.xml");
             ClickControl(kIdExportMacroButton);
         },
         [&] { ClickControl(kIdImportMacroButton); },
         [&] { return MacrosShown(); }, 0},
        {"profile file imported", kKeyPage,
         "CREATE TRIGGER refuse BEFORE INSERT ON t_profile_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {
             AnswerFileDialogsWith(L"refused_profile.xml");
             dlg->OnMessage(kIdMacroExportProfileButton, BMC_CLICK, 0, 0);   // the pages' hidden file buttons
         },
         [&] { dlg->OnMessage(kIdMacroImportProfileButton, BMC_CLICK, 0, 0); },
         [&] { return ProfilesShown(); }, 0x09},
        {"lighting preset chosen", kLightPage,
         "CREATE TRIGGER refuse BEFORE INSERT ON t_userlightrgb_data BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&] {
             // Per-key lighting, once its colours and its mode have reached the keyboard.
             keyboard.ClearReceived();
             ClickLightTab(3);
             ASSERT_EQ(dlg->Shared().LightMode(), 0);
             ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0x0B).empty() && !keyboard.ReceivedCommands(0x06).empty(); }));
         },
         [&] { ::SendMessageW(window, WM_LIGHTPAGE_MENU, 0, kFirstLightPreset); },
         [&] { return KeyColorsShown(); }, 0x0B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        const std::wstring before = c.shown();
        ASSERT_NO_FATAL_FAILURE(ChangeFile(c.trigger));
        ASSERT_TRUE(WorkerIdle());
        keyboard.ClearReceived();
        g_boxes.clear();

        ASSERT_NO_FATAL_FAILURE(c.act());
        ASSERT_TRUE(WorkerIdle());
        PumpFor(200);
        EXPECT_EQ(c.shown(), before);
        EXPECT_EQ(WritesReceived(), std::vector<uint8_t>{});
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].title, GetLanguageText(L"KB.DIALOG", kNotSavedTitleText).GetString());
        EXPECT_EQ(g_boxes[0].message, GetLanguageText(L"KB.DIALOG", kChangeNotStoredText).GetString());
        EXPECT_EQ(g_boxes[0].style, shell_services::kNoticeStyle);
        const std::string file = std::string("refused_store_") + std::to_string(&c - cases) + ".png";
        EXPECT_FALSE(SaveWindowPicture(window, std::wstring(file.begin(), file.end()).c_str()).Empty());

        // Taken once the file takes it: the same input changes what is shown and is sent.
        ASSERT_NO_FATAL_FAILURE(ChangeFile("DROP TRIGGER refuse;"));
        keyboard.ClearReceived();
        g_boxes.clear();
        ASSERT_NO_FATAL_FAILURE(c.act());
        ASSERT_TRUE(WorkerIdle());
        EXPECT_NE(c.shown(), before);
        if (c.write != 0) {
            EXPECT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(c.write).empty(); }));
        }
        EXPECT_TRUE(g_boxes.empty());
    }
}

// Rows that cannot be read are no value: the device settings read after a connection
// with profile 0's rows unreadable leave the settings dialog's four lists with no entry
// chosen (not the entries of 0), and a settings file that refuses the default macros
// leaves the macro list empty, as stored, and says so.
TEST_F(RefusedStoreTest, ARowThatCannotBeReadOrMadeIsShownAsNoValue) {
    ASSERT_NO_FATAL_FAILURE(ChangeFile("ALTER TABLE t_config_data RENAME TO unreadable;"));
    dlg->Settings().LoadDeviceSettings();   // as the worker does after a reload
    PumpFor(100);
    std::vector<int> chosen;
    InSettingsDialog([&](SettingDlg& settings) {
        for (UINT id : {SettingDlg::kTickRateList, SettingDlg::kDebounceList, SettingDlg::kReportRateList, SettingDlg::kTachyonList}) {
            auto* list = dynamic_cast<MComboBox2*>(settings.FindControl(id));
            chosen.push_back(list ? list->GetCurSel() : -2);
        }
    });
    EXPECT_EQ(chosen, std::vector<int>(4, -1));
    const std::array<int, 4> none = {-1, -1, -1, -1};
    EXPECT_EQ(dlg->Settings().DeviceSettings(), none);
    ASSERT_NO_FATAL_FAILURE(ChangeFile("ALTER TABLE unreadable RENAME TO t_config_data;"));
    dlg->Settings().LoadDeviceSettings();
    PumpFor(100);
    EXPECT_EQ(dlg->Settings().DeviceSettings()[2], StoredReportRate());

    ShowPage(kMacroPage);
    ASSERT_NO_FATAL_FAILURE(ChangeFile("DELETE FROM t_macro_data; CREATE TRIGGER refuse BEFORE INSERT ON t_macro_data BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END;"));
    g_boxes.clear();
    dlg->ProfileHost().LoadMacroList();   // as the worker does after a reload
    PumpFor(200);
    EXPECT_EQ(MacrosShown(), L"0 stored, 0 listed");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].title, GetLanguageText(L"KB.DIALOG", kNotSavedTitleText).GetString());
    EXPECT_EQ(g_boxes[0].message, GetLanguageText(L"KB.DIALOG", kChangeNotStoredText).GetString());
    EXPECT_FALSE(SaveWindowPicture(window, L"refused_default_macros.png").Empty());
}
