// The lighting page in a real main window against the simulated keyboard: the default
// rows of a profile, the refresh, effects, colours, per-key colours and the switch
// driven by mouse messages and typing, the sample points of music lighting, and music
// frames from a visualizer on a fake audio chain. Each test has a device name (and so a
// registry key, data folder and database) of its own.
#include <cstdlib>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "CirclePalette.h"
#include "FakeAudio.h"
#include "KeyLayerCtrl.h"
#include "KeyboardCtrl.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "LanguageText.h"
#include "LightPresetFile.h"
#include "LightingPage.h"
#include "MComboBox.h"
#include "MEdit.h"
#include "MLevelCtrl.h"
#include "MListBoxEx.h"
#include "MSlider.h"
#include "MTabCtrl.h"
#include "MainWindowFixture.h"
#include "Manager.h"
#include "ProfileMenu.h"
#include "ProfileRecord.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"
#include "SettingsBlock.h"
#include "SimLiveColorAnimation.h"
#include "UIMessageBox.h"
#include "WindowPicture.h"
#include "PageAccess.h"
#include "ProgramLoop.h"
#include "RealInput.h"

namespace {
constexpr int kLightingTab = 4;   // of the main page tabs
constexpr int kKeyA = 0x04;

// The item data of a tile list's selected tile; -1 without a selection.
int ItemDataOfSelection(MListBoxEx* list) {
    const int selected = list->GetSelectItem();
    return selected < 0 ? -1 : list->GetItemData(selected);
}

// A light mode stored before a restart: the tab it is chosen on (and its tile on tabs 0
// and 1), and the picture saved after the restart.
struct StoredModeCase {
    const char* name;
    int tab;
    int mode;
    const wchar_t* picture;
};

// The main window with its visualizer capturing from a fake audio chain, and the worker's
// writes to the lighting picture counted.
class LightingPageTest : public MainWindowFixture<> {
protected:
    std::shared_ptr<FakeAudioSource> audio = std::make_shared<FakeAudioSource>();
    // The window counts as the one in front, and the lighting page reads the keyboard's
    // live colours; otherwise the desktop covers it and they are not read. Other
    // programs' windows on the shared screen decide nothing.
    bool inFront = false;
    PaintManager& Painting() { return *dlg->Frame().Controls().background->GetManager(); }
    // What the worker did to the lighting picture: keys written, redraws asked for.
    std::atomic<int> keyColorWrites{0};
    std::atomic<int> pictureRedraws{0};

    // The lighting picture's key writes and redraws counted.
    struct CountingPages : WindowPages {
        CountingPages(const WindowPages::Parts& parts, LightingPageTest& test) : WindowPages(parts), m_test(test) {}
        void SetLightingKeyColor(int keyCode, int color) override {
            ++m_test.keyColorWrites;
            WindowPages::SetLightingKeyColor(keyCode, color);
        }
        void RedrawLightingPicture() override {
            ++m_test.pictureRedraws;
            WindowPages::RedrawLightingPicture();
        }
        LightingPageTest& m_test;
    };
    struct FakeAudioLink : WindowWorkerLink {
        FakeAudioLink(const WindowWorkerLink::Parts& parts, LightingPageTest& test) : WindowWorkerLink(parts), m_test(test) {}
        HWND ForegroundWindow() const override { return m_test.inFront ? m_test.dlg->GetSafeHwnd() : ::GetDesktopWindow(); }
        void StartVisualizer() override {
            std::shared_ptr<FakeAudioSource> source = m_test.audio;
            m_test.dlg->MusicVisualizer().SetEnumeratorFactory([source](IMMDeviceEnumerator** enumerator) {
                *enumerator = NewFakeEnumerator(source);
                return S_OK;
            });
            WindowWorkerLink::StartVisualizer();
        }
        LightingPageTest& m_test;
    };
    KeyboardDlg::PartMakers WindowParts() override {
        return {.worker = [this](const WindowWorkerLink::Parts& w) { return std::make_unique<FakeAudioLink>(w, *this); },
                .pages = [this](const WindowPages::Parts& w) { return std::make_unique<CountingPages>(w, *this); }};
    }

    int profile = 0;
    // The picture SavePicture took last.
    WindowPicture lastPicture;
    // Whether the computer has an audio output device to capture from.
    bool audioDevicePresent = true;

    LightingPage& Page() { return LightingPageOf(*dlg); }
    LightingControls& Light() { return Page().Controls(); }

    void SetUp() override {
        MainWindowFixture::SetUp();
        audio->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
        audio->SetDevicePresent(audioDevicePresent);
        ASSERT_NE(Open(SW_SHOWNA), nullptr);
        // Connected, and the pages shown (the first page chosen).
        ASSERT_TRUE(PumpUntil([&] {
            return dlg->Shared().Ready().load() && !dlg->Frame().Controls().homePanel->IsVisible() && dlg->Frame().Controls().pageTabs->IsVisible() &&
                   dlg->Worker().Tasks().Count() == 0 && db.IsOpened();
        })) << dlg->Shared().Ready().load() << dlg->Frame().Controls().homePanel->IsVisible() << dlg->Frame().Controls().pageTabs->IsVisible() << dlg->Worker().Tasks().Count()
            << db.IsOpened();
        ASSERT_NE(Light().profileBox, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return db.IsOpened(); }));
        profile = NewProfile(L"Lights");
        ASSERT_GT(profile, 0);
    }
    // A profile with the page's default rows, chosen in the page's profile box.
    int NewProfile(const wchar_t* name) {
        ProfileRecord record;
        record.type = 1;
        record.name = name;
        const int id = db.Profiles().InsertProfile(record);
        if (id <= 0) return 0;
        EXPECT_TRUE(dlg->ProfileHost().InitProfileLighting(id));
        EXPECT_TRUE(db.InsertDefaultConfig(id));
        Light().profileBox->AddItem(name, id);
        Light().profileBox->SetCurSel(Light().profileBox->GetItemCount() - 1);
        dlg->Shared().LightProfile() = id;
        dlg->Shared().CurrentProfile() = id;
        dlg->ProfileHost().PublishSelectedProfiles();
        return id;
    }
    void TearDown() override {
        g_nLanguageId = 1033;
        MainWindowFixture::TearDown();
    }
    // The interface's language switched as the settings dialog switches it.
    void SwitchLanguage(int language) {
        ASSERT_EQ(::SendMessageW(window, WM_SETTING_LANGUAGE, language, 0), 1);
        PumpFor(30);
    }
    // The mode chosen as a user chooses it, its tab clicked and on tabs 0 and 1 its tile:
    // stored, and on the keyboard.
    void ChooseMode(int tab, int mode) {
        ClickLightTab(tab);
        if (tab == 0) ClickListItem(Light().effectList, IndexInList(Light().effectList, mode), 50);
        if (tab == 1) ClickListItem(Light().effectList2, IndexInList(Light().effectList2, mode), 50);
        ASSERT_EQ(dlg->Shared().LightMode(), mode);
        ASSERT_TRUE(SettingBecomes(17, mode));
    }
    // The program ended and started again with the keyboard plugged in: a new main window
    // on the same registry key, database and keyboard, connected and showing its first
    // page, with the profile chosen before.
    void RestartProgram() {
        CloseMainWindow();
        keyboard.ProgramRestarted();
        dlg = std::make_unique<TestKeyboardDlg>(ProgramPages(), WindowParts());
        ASSERT_NE(Open(SW_SHOWNA), nullptr);
        ASSERT_TRUE(WaitConnected([&] { return db.IsOpened(); }));
        ASSERT_EQ(Page().SelectedLightProfile(), profile);
    }
    // The page entered through its tab of the main window, as a click on it enters it,
    // once the worker has sent what the entry queued.
    void EnterPageAsTheTabDoes() {
        dlg->Frame().Controls().pageTabs->SetSelectItem(kLightingTab);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().lightingPage->IsVisible() != FALSE; }));
        ASSERT_TRUE(WorkerIdle());
        PumpFor(100);
    }
    void OpenPage() {
        dlg->Pages().RefreshLightingPage();
        dlg->Frame().Controls().pageTabs->SetSelectItem(kLightingTab);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().lightingPage->IsVisible() != FALSE; }));
    }

    // A real click (SendInput) on a control through the program's own loop, as steps of a
    // ProgramLoopScript: the window raised and the pointer brought over the control, the
    // click, then waiting until `done` holds.
    std::vector<ProgramLoopScript::Step> RealClickOn(MControl* control, std::function<bool()> done) {
        return RealClickAt([control] { return control->GetRect().CenterPoint(); }, std::move(done));
    }
    // The same at a point of the window's client area, found when the click is due.
    std::vector<ProgramLoopScript::Step> RealClickAt(std::function<POINT()> clientPoint, std::function<bool()> done) {
        auto screenPoint = [this, clientPoint] {
            POINT at = clientPoint();
            ::ClientToScreen(window, &at);
            return at;
        };
        return {[this, screenPoint] {
                    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    MovePointerTo(screenPoint());
                    return true;
                },
                [screenPoint] {
                    ClickScreenAt(screenPoint());
                    return true;
                },
                std::move(done)};
    }
    // Ends the program's loop as the program ends: the worker stopped, the window gone.
    void EndProgram() {
        dlg->Worker().Stop();
        ::DestroyWindow(window);
    }
    void ClickAt(CPoint point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(window, WM_LBUTTONUP, 0, at);
        // The pointer leaves the window: a control that covers the next point (the
        // window's background picture covers them all) would otherwise stay the hover one.
        ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    }
    void Click(MControl* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsVisible());
        ClickAt(control->GetRect().CenterPoint());
    }
    // Item `index` of a tile list as it was last drawn (tiles of 80 x h, 10 apart).
    void ClickListItem(MListBoxEx* list, int index, int tileHeight) {
        SavePicture(L"lighting_page_last.png");
        ClickAt(ListItemPoint(list, index, tileHeight));
    }
    static CPoint ListItemPoint(MListBoxEx* list, int index, int tileHeight) {
        const CRect rect = list->GetRect();
        const int perRow = 1 + (rect.Width() - 80 - 1) / 90;
        return CPoint(rect.left + (index % perRow) * 90 + 40, rect.top + (index / perRow) * (tileHeight + 10) + tileHeight / 2);
    }
    // A tab of the strip as it was last drawn (the strip places its tabs when it draws).
    void ClickLightTab(int tab) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const CRect strip = Light().tabs->GetRect();
        const CPoint centre = Light().tabs->GetItemRect(tab).CenterPoint();
        ClickAt(CPoint(strip.left + centre.x, strip.top + centre.y));
    }
    void ClickLevel(MLevelCtrl* bar, int level) {
        const CRect rect = bar->GetRect();
        // Blocks of the bar's range 0-5 (or 0-4), 2 pixels apart.
        const int blocks = level <= 4 && bar == Light().speed ? 5 : 6;
        const int width = (rect.Width() - 2 * blocks) / blocks;
        ClickAt(CPoint(rect.left + level * (width + 2) + width / 2, rect.top + 4));
        ASSERT_EQ(bar->GetLevelValue(), level);
    }
    int IndexInList(MListBoxEx* list, int data) {
        for (int i = 0; i < list->GetLightCount(); ++i) {
            if (list->GetItemData(i) == data) return i;
        }
        return -1;
    }
    uint8_t Setting(int requestByte) {
        return keyboard.Memory(simkbd::kSettingsBlockMemory, 0)[simkbd::SettingsBlockIndex(requestByte)];
    }
    bool SettingBecomes(int requestByte, int value) {
        return PumpUntil([&] { return Setting(requestByte) == value; });
    }
    LightRecord Light(int mode) {
        LightRecord light;
        EXPECT_TRUE(db.Lighting().GetLight(profile, mode, light)) << mode;
        return light;
    }
    // Paints the window and saves its picture, kept as the last one; false when none came.
    bool SavePicture(const wchar_t* name) {
        lastPicture = SaveWindowPicture(window, name);
        return !lastPicture.Empty();
    }
    // The window's pixel (0xRRGGBB) in the picture SavePicture took last.
    DWORD PixelAt(CPoint point) const {
        if (point.x < 0 || point.y < 0 || point.x >= lastPicture.cx || point.y >= lastPicture.cy) return 0xFFFFFFFF;
        return lastPicture.Rgb(point.x, point.y);
    }
    // The profile (with the keyboard's colours read at the connect) chosen on the page.
    void UseProfile(int id) {
        Light().profileBox->SelectData(id);
        dlg->Shared().LightProfile() = id;
        dlg->Shared().CurrentProfile() = id;
        dlg->ProfileHost().PublishSelectedProfiles();
        profile = id;
    }
    std::map<int, int> StoredKeyColors() {
        RecordList<UserLightRgbRecord> colors;
        EXPECT_FALSE(db.Lighting().GetUserLightColors(profile, colors).Failed());
        std::map<int, int> out;
        for (const auto& key : colors) out[key->key_code] = key->key_rgb;
        return out;
    }
    int PictureColor(int code) {
        for (KEY_INFO* key : Light().picture->GetKeyItems()) {
            if (key->code == code) return static_cast<int>(key->color & 0xFFFFFF);
        }
        return -1;
    }
    // The keyboard's user colour at the key's place, as a colour word.
    int SentColor(int code) {
        const auto& memory = keyboard.Memory(simkbd::kUserColorsMemory, 0);
        const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(code)) * 3;
        return memory[at] | memory[at + 1] << 8 | memory[at + 2] << 16;
    }
    // Typing into an edit as a user does: a click opens it, the keys go to its window,
    // and a click on a label beside it leaves it.
    void TypeInEdit(MEdit* field, const wchar_t* text) {
        OpenEditAndType(field, text);
        Click(Light().effectLabel);
    }
    void OpenEditAndType(MEdit* field, const wchar_t* text) {
        Click(field);
        PumpFor(20);   // keys come after the click is handled
        ASSERT_NE(field->GetEditHwnd(), nullptr);
        HWND edit = field->GetEditHwnd();
        for (const wchar_t* c = text; *c; ++c) ::SendMessageW(edit, WM_CHAR, *c, 1);
        PumpFor(50);
    }
    // The tiles of a tile list: (item data, text) in order.
    static std::vector<std::pair<int, std::wstring>> Tiles(MListBoxEx* list) {
        std::vector<std::pair<int, std::wstring>> tiles;
        for (int i = 0; i < list->GetLightCount(); ++i) tiles.emplace_back(list->GetItemData(i), list->GetItemText(i).str());
        return tiles;
    }
    CPoint PointOfKey(int code) {
        const CRect area = Light().picture->GetRect();
        for (int y = area.top; y < area.bottom; y += 3) {
            for (int x = area.left; x < area.right; x += 3) {
                if (Light().picture->GetKeyCodeByPoint(CPoint(x, y)) == code) return CPoint(x + 3, y + 3);
            }
        }
        return CPoint(-1, -1);
    }
};
}  // namespace

TEST_F(LightingPageTest, NewProfileGetsTheDefaultRowsOnceAndAMusicRow) {
    RecordList<LightRecord> rows;
    EXPECT_FALSE(db.Lighting().GetLightsOfProfile(profile, rows).Failed());
    std::vector<std::tuple<std::wstring, int, int>> got;
    for (const auto& row : rows) {
        got.emplace_back(std::wstring(row->name), row->mode, row->config_func);
        EXPECT_EQ(row->brightness, 4) << "the layout's brightness_max";
        EXPECT_EQ(row->speed, 4);
        EXPECT_EQ(row->direction, 0);
        EXPECT_EQ(row->colorful, 1);
        EXPECT_EQ(row->color_value, 255);
        EXPECT_EQ(row->status, row->mode == 1 ? 1 : 0) << row->mode;
    }
    std::vector<std::tuple<std::wstring, int, int>> expected = {{L"661", 128, 0x200}, {L"662", 0, 0x111}, {L"663", 1, 0x3},
        {L"664", 2, 0x31}, {L"665", 3, 0x31}, {L"666", 4, 0x33}, {L"667", 5, 0x3}, {L"668", 6, 0x37}, {L"669", 7, 0x3B},
        {L"670", 8, 0x37}, {L"671", 9, 0x33}, {L"672", 10, 0x37}};
    for (int mode = 11; mode <= 22; ++mode) expected.emplace_back(std::to_wstring(662 + mode), mode, 0x33);
    expected.emplace_back(L"0", 255, 0);
    EXPECT_EQ(got, expected);
    MusicLayerRecord music;
    ASSERT_TRUE(db.Lighting().GetMusicLayer(profile, music));
    EXPECT_EQ(music.name, L"Music");
    EXPECT_EQ(music.foremode, 2);
    EXPECT_EQ(music.fore_amplitude, 3);
    EXPECT_EQ(music.backb_right, 5);

    // A profile that has light rows gets nothing but the music row check.
    EXPECT_TRUE(db.Lighting().SetActiveLightMode(profile, 7));
    EXPECT_TRUE(dlg->ProfileHost().InitProfileLighting(profile));
    EXPECT_EQ(db.Lighting().CountLights(profile), 25);
    EXPECT_EQ(db.Lighting().CountMusicLayers(profile), 1);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 7);
}

TEST_F(LightingPageTest, RefreshListsTheEffectsByGroupAndShowsTheSwitch) {
    EXPECT_TRUE(db.Lighting().SetActiveLightMode(profile, 15));
    OpenPage();
    std::vector<int> first, second;
    for (int i = 0; i < Light().effectList->GetLightCount(); ++i) first.push_back(Light().effectList->GetItemData(i));
    for (int i = 0; i < Light().effectList2->GetLightCount(); ++i) second.push_back(Light().effectList2->GetItemData(i));
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21, 22}));
    EXPECT_EQ(second, (std::vector<int>{13, 14, 15, 16, 17}));
    EXPECT_EQ(Light().effectList->GetItemText(0), L"Static");
    EXPECT_EQ(Light().lightSwitch->GetCheck(), 1);
    EXPECT_EQ(Light().brightness->GetMaxProgress(), 4);   // the layout's "brightness_max"
    // The effect tiles and the switch are drawn.
    ASSERT_TRUE(SavePicture(L"lighting_page_tab0.png"));
    EXPECT_GT(lastPicture.ColourCount(Light().effectList->GetRect()), 2u);
    EXPECT_GT(lastPicture.ColourCount(Light().lightSwitch->GetRect()), 1u);

    for (const wchar_t* value : {L"0", L"", L"yes"}) {
        SCOPED_TRACE(testing::Message() << "enable_light \"" << static_cast<const wchar_t*>(value) << "\"");
        EXPECT_TRUE(db.Profiles().SetConfigValue(profile, L"enable_light", L"1"));
        EXPECT_TRUE(db.Profiles().SetConfigValue(profile, L"enable_light", value));
        dlg->Pages().RefreshLightingPage();
        EXPECT_EQ(Light().lightSwitch->GetCheck(), 0);
        EXPECT_EQ(dlg->Shared().LightMode(), 255);
        EXPECT_FALSE(Light().brightness->IsVisible());
    }
}

// The brightness slider's value stands under its track, light on the page, clear of the
// dark thumb.
TEST_F(LightingPageTest, TheBrightnessValueReadsUnderTheSlider) {
    OpenPage();
    ASSERT_TRUE(Light().brightness->IsVisible());
    ASSERT_TRUE(SavePicture(L"lighting_sliders.png"));
    const CRect slider = Light().brightness->GetRect();
    int light = 0;
    for (int y = slider.top + 18; y < slider.bottom; ++y) {
        for (int x = slider.left; x < slider.right; ++x) {
            const DWORD rgb = lastPicture.Rgb(x, y);
            if (((rgb >> 16) & 0xFF) >= 0xD0 && ((rgb >> 8) & 0xFF) >= 0xD0 && (rgb & 0xFF) >= 0xD0) ++light;
        }
    }
    EXPECT_GT(light, 5);
}

TEST_F(LightingPageTest, AnEffectClickedBecomesActiveAndReachesTheKeyboard) {
    OpenPage();
    ASSERT_TRUE(SettingBecomes(17, 1));   // entering the page sends the selected effect
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 7), 50);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 7);
    EXPECT_TRUE(Light().directions[2]->IsVisible());   // mode 7 moves up or down
    EXPECT_FALSE(Light().directions[0]->IsVisible());
    ASSERT_TRUE(SettingBecomes(17, 7));
    EXPECT_EQ(Setting(18), 4);   // brightness: the layout's maximum
    EXPECT_EQ(Setting(21), 1);     // colourful

    // The speed bar stores its level and sends it (the keyboard counts speed downwards).
    ClickLevel(Light().speed, 1);
    EXPECT_EQ(Light(7).speed, 1);
    EXPECT_TRUE(SettingBecomes(19, 3));
}

// The page entered again and the tab of the effect it shows clicked change nothing the
// keyboard shows: no settings-block exchange goes to it (on a keyboard answering in
// 300 ms such a write held every exchange, a close included, for two seconds). Another
// tab clicked writes its effect; after the keyboard changed its onboard profile (it may
// light its keys another way) the page's entry writes the stored effect again.
TEST_F(LightingPageTest, EnteringThePageAndClickingItsShownTabWriteNothingTheKeyboardShows) {
    inFront = true;   // the page reads the live colours
    OpenPage();
    ASSERT_TRUE(SettingBecomes(17, 1));   // the new profile's effect differs from the keyboard's
    ASSERT_TRUE(WorkerIdle());
    const auto settingsTraffic = [&] { return keyboard.ReceivedCommands(0x05).size() + keyboard.ReceivedCommands(0x06).size(); };
    // Until a whole live-colour read has begun after this point: a task queued before it
    // has run by then (a read gives way to a task before its next request).
    const auto readBegunAfterNow = [&] {
        const size_t requests = keyboard.ReceivedCommands(0xDE).size();
        return PumpUntil([&] { return keyboard.ReceivedCommands(0xDE).size() >= requests + 8; });
    };
    const auto leavePage = [&] {
        dlg->Frame().Controls().pageTabs->SetSelectItem(0);
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Frame().Controls().lightingPage->IsVisible(); }));
        ASSERT_TRUE(WorkerIdle());
        PumpFor(600);   // a write under way ends
    };
    const auto enterPage = [&] {
        dlg->Frame().Controls().pageTabs->SetSelectItem(kLightingTab);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().lightingPage->IsVisible() != FALSE; }));
    };

    ASSERT_NO_FATAL_FAILURE(leavePage());
    keyboard.ClearReceived();
    ASSERT_NO_FATAL_FAILURE(enterPage());
    ASSERT_TRUE(readBegunAfterNow());
    EXPECT_EQ(settingsTraffic(), 0u) << "the page's entry wrote the effect the keyboard shows";
    ClickLightTab(0);
    ASSERT_EQ(dlg->Shared().LightMode(), 1);
    ASSERT_TRUE(readBegunAfterNow());
    EXPECT_EQ(settingsTraffic(), 0u) << "the tab of the effect shown wrote it again";

    const int second = ItemDataOfSelection(Light().effectList2);
    ASSERT_NE(second, 1);
    ClickLightTab(1);
    ASSERT_TRUE(SettingBecomes(17, second));
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), second);
    const LightRecord light = Light(second);
    const auto writes = keyboard.ReceivedCommands(0x06);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes[17], second);
    EXPECT_EQ(writes[0].bytes[18], std::min(light.brightness, 4));
    EXPECT_EQ(writes[0].bytes[19], 4 - light.speed);
    EXPECT_EQ(writes[0].bytes[20], light.direction);

    ASSERT_NO_FATAL_FAILURE(leavePage());
    keyboard.ClearReceived();
    keyboard.QueueInput(simkbd::LayerChangeInput(0, 1));
    // The report taken: the key performance of the new profile slot read.
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0xA0).empty(); }));
    ASSERT_TRUE(WorkerIdle());
    ASSERT_NO_FATAL_FAILURE(enterPage());
    ASSERT_TRUE(readBegunAfterNow());
    const auto again = keyboard.ReceivedCommands(0x06);
    ASSERT_EQ(again.size(), 1u) << "the entry left the keyboard's onboard profile's lighting";
    EXPECT_EQ(again[0].bytes[17], second);
    ASSERT_TRUE(SavePicture(L"lighting_entered_again.png"));
}

TEST_F(LightingPageTest, TypedValuesAreClampedAndASwatchClearsColourful) {
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 6);
    ASSERT_EQ(Light().colorful->GetCheck(), 1);

    // A swatch while colourful is ticked: the box clears and the swatch colour stays.
    CColorButton* swatch = Light().swatches[10];
    Click(swatch);
    EXPECT_EQ(Light().colorful->GetCheck(), 0);
    EXPECT_EQ(Light(6).colorful, 0);
    EXPECT_EQ(Light(6).color_value, 0x00FF89);
    EXPECT_EQ(Light().edits[0]->GetTitle(), L"137");
    EXPECT_EQ(Light().edits[1]->GetTitle(), L"255");
    EXPECT_EQ(Light().edits[2]->GetTitle(), L"0");
    EXPECT_TRUE(SettingBecomes(23, 0x89));

    // A typed value clears colourful too: it is stored once its edit closes.
    Click(Light().colorful);
    ASSERT_EQ(Light(6).colorful, 1);
    TypeInEdit(Light().edits[0], L"42");
    EXPECT_EQ(Light().colorful->GetCheck(), 0);
    EXPECT_EQ(Light(6).colorful, 0);
    EXPECT_EQ(Light(6).color_value, 0x00FF2A);

    // Clearing the box by a click stores red.
    Click(Light().colorful);
    Click(Light().colorful);
    EXPECT_EQ(Light(6).colorful, 0);
    EXPECT_EQ(Light(6).color_value, 0x0000FF);
    EXPECT_EQ(Light().edits[1]->GetTitle(), L"0");
}

namespace {
bool IsLight(DWORD rgb) { return (rgb >> 16 & 0xFF) >= 0xC0 && (rgb >> 8 & 0xFF) >= 0xC0 && (rgb & 0xFF) >= 0xC0; }
bool IsDark(DWORD rgb) { return (rgb >> 16 & 0xFF) <= 0x60 && (rgb >> 8 & 0xFF) <= 0x60 && (rgb & 0xFF) <= 0x60; }
}  // namespace

// The R, G and B edits: what is typed replaces the value shown, and the value is taken
// whole, clamped to 255, when the edit closes (the pointer pressed elsewhere, or Enter);
// nothing is applied while the edit is open, nor after Esc. Characters beyond three are
// refused; a text that is no number in 0-255 ("-5", "00F") shows the value it reads as.
TEST_F(LightingPageTest, RgbEditsTakeTheWholeValueTypedWhenTheyClose) {
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 6);
    Click(Light().swatches[10]);   // 0x00FF89: red 137, green 255, blue 0
    ASSERT_EQ(Light(6).color_value, 0x00FF89);
    // How the edit is left: a press elsewhere or Enter keeps what was typed, Esc puts back
    // the value it opened with.
    enum class Leave { kPressElsewhere, kEnter, kEsc };
    struct Typed {
        const wchar_t* text;
        Leave leave;
        const wchar_t* shown;
        int red;
    };
    int red = 0x89;
    for (const Typed& typed : {Typed{L"128", Leave::kPressElsewhere, L"128", 128}, Typed{L"300", Leave::kEnter, L"255", 255},
                               Typed{L"00FF00", Leave::kPressElsewhere, L"0", 0}, Typed{L"42", Leave::kEnter, L"42", 42},
                               Typed{L"7", Leave::kPressElsewhere, L"7", 7}, Typed{L"99", Leave::kEsc, L"7", 7},
                               Typed{L"-5", Leave::kEnter, L"0", 0}}) {
        SCOPED_TRACE(testing::Message() << static_cast<const wchar_t*>(typed.text) << " " << static_cast<int>(typed.leave));
        MEdit* edit = Light().edits[0];
        OpenEditAndType(edit, typed.text);
        HWND open = edit->GetEditHwnd();
        ASSERT_NE(open, nullptr) << "the edit stays open while it is typed in";
        EXPECT_EQ(Light(6).color_value, red | 0xFF00) << "nothing taken before the edit closes";
        if (typed.leave == Leave::kPressElsewhere) {
            Click(Light().effectLabel);
        } else {
            ::SendMessageW(open, WM_KEYDOWN, typed.leave == Leave::kEnter ? VK_RETURN : VK_ESCAPE, 1);
            PumpFor(20);
        }
        EXPECT_EQ(edit->GetEditHwnd(), nullptr);
        EXPECT_EQ(edit->GetTitle(), typed.shown);
        red = typed.red;
        EXPECT_EQ(Light(6).color_value, red | 0xFF00) << std::hex << Light(6).color_value;
        EXPECT_TRUE(SettingBecomes(23, red));
    }
    // Opened and left without typing: nothing is stored again.
    EXPECT_TRUE(db.Lighting().SetActiveLightMode(profile, 6));
    LightRecord light = Light(6);
    light.color_value = 0x123456;
    EXPECT_TRUE(db.Lighting().UpdateLight(6, light));
    Click(Light().edits[1]);
    Click(Light().effectLabel);
    EXPECT_EQ(Light(6).color_value, 0x123456);

    // The open edit writes dark digits on a light field.
    OpenEditAndType(Light().edits[2], L"128");
    HWND open = Light().edits[2]->GetEditHwnd();
    ASSERT_NE(open, nullptr);
    const WindowPicture typing = PrintEditWindow(open);
    ASSERT_FALSE(typing.Empty());
    const CRect whole(0, 0, typing.cx, typing.cy);
    EXPECT_GT(typing.Count(whole, &IsLight), whole.Width() * whole.Height() / 2u) << "the field is light";
    EXPECT_GT(typing.Count(whole, &IsDark), 10u) << "the digits are dark";
    // Saved in its place on the page for a person to look at.
    ASSERT_TRUE(SavePicture(L"lighting_rgb_edit_open.png"));
    PutChildPicture(lastPicture, window, open, typing);
    EXPECT_TRUE(SavePicturePng(lastPicture, L"lighting_rgb_edit_open.png"));
    Click(Light().effectLabel);
    EXPECT_EQ(Light(6).color_value >> 16, 128);
}

// The wheel's ring follows a colour chosen with a swatch or typed into the R, G and B
// edits: it stands on the wheel's point of that hue.
TEST_F(LightingPageTest, TheWheelsRingFollowsSwatchesAndTypedColours) {
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 6);
    CirclePalette* wheel = Light().wheel;
    // The colour under the ring, brightened to full as the wheel holds it.
    auto underRing = [&] {
        EXPECT_TRUE(SavePicture(L"lighting_wheel_ring.png"));
        const CPoint ring = wheel->GetRingCentre();
        return PixelAt(ring);
    };
    auto similar = [](DWORD a, DWORD b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
        }
        return true;
    };
    // The ring on a chosen colour (0xBBGGRR): its point shows that colour.
    std::vector<CPoint> rings;
    auto expectRingOn = [&](DWORD chosen) {
        EXPECT_EQ(wheel->GetSelectColor() & 0xFFFFFF, chosen);
        const DWORD shown = underRing();   // 0xRRGGBB
        const DWORD chosenRgb = (chosen & 0xFF) << 16 | (chosen & 0xFF00) | (chosen >> 16 & 0xFF);
        EXPECT_TRUE(similar(shown, chosenRgb)) << std::hex << shown << " for " << chosenRgb;
        rings.push_back(wheel->GetRingCentre());
    };
    for (int swatch : {0, 3, 10}) {
        SCOPED_TRACE(swatch);
        Click(Light().swatches[swatch]);
        expectRingOn(Light().swatches[swatch]->GetColor() & 0xFFFFFF);
    }
    EXPECT_NE(rings[0], rings[1]);
    EXPECT_NE(rings[1], rings[2]);

    // Typed values, each edit left as a user leaves it: the ring moves to each colour.
    const struct {
        const wchar_t* red;
        const wchar_t* green;
        const wchar_t* blue;
        DWORD chosen;   // 0xBBGGRR
    } typed[] = {{L"0", L"0", L"255", 0xFF0000}, {L"255", L"255", L"0", 0x00FFFF}, {L"0", L"255", L"128", 0x80FF00}};
    for (const auto& t : typed) {
        SCOPED_TRACE(testing::Message() << static_cast<const wchar_t*>(t.red) << " " << static_cast<const wchar_t*>(t.green)
                                        << " " << static_cast<const wchar_t*>(t.blue));
        const CPoint before = wheel->GetRingCentre();
        TypeInEdit(Light().edits[0], t.red);
        TypeInEdit(Light().edits[1], t.green);
        TypeInEdit(Light().edits[2], t.blue);
        EXPECT_EQ(Light(6).color_value, static_cast<int>(t.chosen));
        expectRingOn(t.chosen);
        EXPECT_NE(wheel->GetRingCentre(), before);
    }
}

// Tab in the R, G or B edit keeps the value typed and opens the next of the three with
// its value selected; Shift+Tab opens the one before.
TEST_F(LightingPageTest, TabMovesFromRedToGreenToBlue) {
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 6);
    Click(Light().swatches[10]);   // 0x00FF89: red 137, green 255, blue 0
    ASSERT_EQ(Light(6).color_value, 0x00FF89);
    auto pressTab = [&](MEdit* from, bool shift) {
        HWND edit = from->GetEditHwnd();
        ASSERT_NE(edit, nullptr);
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        const BYTE shiftBefore = keys[VK_SHIFT];
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        ::SendMessageW(edit, WM_KEYDOWN, VK_TAB, 1);
        ::SendMessageW(edit, WM_CHAR, L'\t', 1);
        ::SendMessageW(edit, WM_KEYUP, VK_TAB, 1 | (1u << 30) | (1u << 31));
        keys[VK_SHIFT] = shiftBefore;
        ::SetKeyboardState(keys);
        PumpFor(30);
    };
    auto typeInOpenEdit = [&](MEdit* field, const wchar_t* text) {
        HWND edit = field->GetEditHwnd();
        ASSERT_NE(edit, nullptr) << "the edit is open";
        EXPECT_EQ(::GetFocus(), edit);
        // Its whole value is selected: what is typed replaces it.
        DWORD start = 0, end = 0;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(::GetWindowTextLengthW(edit)));
        for (const wchar_t* c = text; *c; ++c) ::SendMessageW(edit, WM_CHAR, *c, 1);
        PumpFor(20);
    };
    OpenEditAndType(Light().edits[0], L"10");
    pressTab(Light().edits[0], false);
    EXPECT_EQ(Light().edits[0]->GetEditHwnd(), nullptr);
    EXPECT_EQ(Light().edits[0]->GetTitle(), L"10");
    EXPECT_EQ(Light(6).color_value, 0x00FF0A) << std::hex << Light(6).color_value;
    typeInOpenEdit(Light().edits[1], L"20");
    pressTab(Light().edits[1], false);
    EXPECT_EQ(Light(6).color_value, 0x00140A) << std::hex << Light(6).color_value;
    typeInOpenEdit(Light().edits[2], L"30");
    // Back to green, then Enter there.
    pressTab(Light().edits[2], true);
    EXPECT_EQ(Light(6).color_value, 0x1E140A) << std::hex << Light(6).color_value;
    typeInOpenEdit(Light().edits[1], L"40");
    ::SendMessageW(Light().edits[1]->GetEditHwnd(), WM_KEYDOWN, VK_RETURN, 1);
    PumpFor(20);
    EXPECT_EQ(Light(6).color_value, 0x1E280A) << std::hex << Light(6).color_value;
    for (MEdit* edit : Light().edits) EXPECT_EQ(edit->GetEditHwnd(), nullptr);
    EXPECT_TRUE(SettingBecomes(23, 10));
}

// From the first show after a start the wheel's ring stands on the colour the R, G and
// B edits show (255, 0, 0 for a colourful mode), on the per-key tab, a reactive effect
// and breathing alike.
TEST_F(LightingPageTest, FromTheFirstShowAfterAStartTheWheelStandsOnTheEditsColour) {
    ASSERT_TRUE(db.Profiles().SetActiveProfile(profile));
    const StoredModeCase cases[] = {
        {"per-key", 3, 0, L"lighting_wheel_first_show_per_key.png"},
        {"reactive", 1, 13, L"lighting_wheel_first_show_reactive.png"},
        {"breathing", 0, 2, L"lighting_wheel_first_show_breathing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPage();
        ASSERT_NO_FATAL_FAILURE(ChooseMode(c.tab, c.mode));
        ASSERT_EQ(Light(c.mode).colorful, 1);

        ASSERT_NO_FATAL_FAILURE(RestartProgram());
        ASSERT_NO_FATAL_FAILURE(EnterPageAsTheTabDoes());
        ASSERT_EQ(dlg->Shared().LightMode(), c.mode);
        EXPECT_EQ(Light().edits[0]->GetTitle(), L"255");
        EXPECT_EQ(Light().edits[1]->GetTitle(), L"0");
        EXPECT_EQ(Light().edits[2]->GetTitle(), L"0");
        ASSERT_TRUE(SavePicture(c.picture));
        const DWORD underRing = PixelAt(Light().wheel->GetRingCentre());   // 0xRRGGBB
        EXPECT_GE(underRing >> 16 & 0xFF, 0xC0u) << std::hex << underRing;
        EXPECT_LE(underRing >> 8 & 0xFF, 0x50u) << std::hex << underRing;
        EXPECT_LE(underRing & 0xFF, 0x50u) << std::hex << underRing;
    }
}

// Typed in the running program: the keys go through the window system and the main
// window's own message loop. Tab in an R, G or B edit keeps the value typed and opens
// the next edit, round from B to R; Shift+Tab opens the one before; the digits typed
// after each land in the edit opened.
TEST_F(LightingPageTest, TabAndShiftTabGoRoundTheColourEditsInTheProgramsLoop) {
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 6);
    Click(Light().swatches[10]);   // 0x00FF89: red 137, green 255, blue 0
    ASSERT_EQ(Light(6).color_value, 0x00FF89);
    ::SetForegroundWindow(window);
    Click(Light().edits[0]);
    PumpFor(20);
    ASSERT_NE(Light().edits[0]->GetEditHwnd(), nullptr);

    // The edit open with the keys, holding `text`.
    const auto openWith = [&](int component, const wchar_t* text) {
        HWND edit = Light().edits[component]->GetEditHwnd();
        return edit && ::GetFocus() == edit && Light().edits[component]->GetTitleEx() == text;
    };
    const auto onlyOpen = [&](int component) {
        for (int i = 0; i < 3; ++i) {
            if ((Light().edits[i]->GetEditHwnd() != nullptr) != (i == component)) return false;
        }
        return ::GetFocus() == Light().edits[component]->GetEditHwnd();
    };
    // Keys typed once, then waited for.
    const auto keys = &ProgramLoopScript::InputThen;
    using Script = ProgramLoopScript;
    bool pictureSaved = false;
    CString titles[3];   // the edits' values as the loop ends (the window goes with it)
    const bool done = Script::Run(
        *dlg,
        {
            keys([] { Script::TypeKeys(L"10"); }, [&] { return openWith(0, L"10"); }),
            keys([] { Script::PressTab(false); }, [&] { return onlyOpen(1); }),
            keys([] { Script::TypeKeys(L"20"); }, [&] { return openWith(1, L"20"); }),
            [&] {
                // The green edit open over the page, for a person to look at.
                HWND open = Light().edits[1]->GetEditHwnd();
                pictureSaved = SavePicture(L"lighting_tab_to_green.png");
                PutChildPicture(lastPicture, window, open, PrintEditWindow(open));
                pictureSaved = pictureSaved && SavePicturePng(lastPicture, L"lighting_tab_to_green.png");
                return true;
            },
            keys([] { Script::PressTab(false); }, [&] { return onlyOpen(2); }),
            keys([] { Script::TypeKeys(L"30"); }, [&] { return openWith(2, L"30"); }),
            keys([] { Script::PressTab(false); }, [&] { return onlyOpen(0); }),
            keys([] { Script::TypeKeys(L"40"); }, [&] { return openWith(0, L"40"); }),
            keys([] { Script::PressTab(true); }, [&] { return onlyOpen(2); }),
            keys([] { Script::TypeKeys(L"50"); }, [&] { return openWith(2, L"50"); }),
            keys([] { Script::PressTab(true); }, [&] { return onlyOpen(1); }),
            keys([] { Script::SendKey(VK_RETURN); },
                 [&] { return Light().edits[0]->GetEditHwnd() == nullptr && Light().edits[1]->GetEditHwnd() == nullptr && Light().edits[2]->GetEditHwnd() == nullptr; }),
            [&] {
                if (Setting(23) != 40 || Setting(24) != 20 || Setting(25) != 50) return false;
                for (int i = 0; i < 3; ++i) titles[i] = Light().edits[i]->GetTitle();
                return true;
            },
        },
        [&] {
            dlg->Worker().Stop();
            ::DestroyWindow(window);
        });
    EXPECT_TRUE(done);
    EXPECT_TRUE(pictureSaved);
    EXPECT_EQ(Light(6).color_value, 0x321428) << std::hex << Light(6).color_value;
    EXPECT_EQ(titles[0], L"40");
    EXPECT_EQ(titles[1], L"20");
    EXPECT_EQ(titles[2], L"50");
}

// A notice the worker raises while the user types a colour into the R edit, in the
// running program: the notice shows in front without taking the keys, so the edit stays
// open with the half-typed value, nothing is stored or sent, and the rest of the value
// lands in it; once Return has closed the edit (the whole value stored and sent), the
// notice takes the keys and Return closes it too.
TEST_F(LightingPageTest, ANoticeThatArrivesWhileAColourIsTypedLeavesTheEditToTheUser) {
    InstallShellServices();
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 6);
    Click(Light().swatches[10]);   // 0x00FF89: red 137, green 255, blue 0
    ASSERT_EQ(Light(6).color_value, 0x00FF89);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && Setting(23) == 137; }));
    ::SetForegroundWindow(window);
    Click(Light().edits[0]);
    PumpFor(20);
    ASSERT_NE(Light().edits[0]->GetEditHwnd(), nullptr);
    keyboard.ClearReceived();

    const auto openWith = [&](const wchar_t* text) {
        HWND edit = Light().edits[0]->GetEditHwnd();
        return edit && ::GetFocus() == edit && Light().edits[0]->GetTitleEx() == text;
    };
    // Keys typed once, then waited for.
    const auto keys = &ProgramLoopScript::InputThen;
    using Script = ProgramLoopScript;
    struct Seen {
        bool editOpenUnderNotice = false;
        int storedUnderNotice = 0;
        size_t sentUnderNotice = 0;
        bool noticeFocusedAfterEdit = false;
        bool noticeClosed = false;
    } s;
    const CString title = GetLanguageText(L"KB.DIALOG", 1760);
    CString message = GetLanguageText(L"KB.DIALOG", 1761);
    message.Replace(L"%s", GetLanguageText(L"KB.DIALOG", 1767));
    const bool done = Script::Run(
        *dlg,
        {
            keys([] { Script::TypeKeys(L"7"); }, [&] { return openWith(L"7"); }),
            [&] {
                std::thread([&] { dlg->DeviceLink().ShowDeviceNotice(message, title); }).join();
                return true;
            },
            [start = std::make_shared<ULONGLONG>(0)] {
                if (*start == 0) *start = ::GetTickCount64();
                return ShownNotice() != nullptr && ::GetTickCount64() - *start > 500;
            },
            [&] {
                s.editOpenUnderNotice = openWith(L"7");
                s.storedUnderNotice = Light(6).color_value;
                s.sentUnderNotice = keyboard.ReceivedCommands(kWriteSettingsBlock).size();
                RECT shown{};
                ::GetWindowRect(window, &shown);
                SavePicturePng(ScreenPicture(CRect(shown)), L"lighting_notice_while_typing.png");
                return true;
            },
            keys([] { Script::TypeKeys(L"5"); }, [&] { return openWith(L"75"); }),
            keys([] { Script::SendKey(VK_RETURN); }, [&] { return Light().edits[0]->GetEditHwnd() == nullptr; }),
            [&, start = std::make_shared<ULONGLONG>(0)] {
                if (*start == 0) *start = ::GetTickCount64();
                s.noticeFocusedAfterEdit = ShownNotice() && ::GetFocus() == ShownNotice();
                return s.noticeFocusedAfterEdit || ::GetTickCount64() - *start > 3000;
            },
            keys([] { Script::SendKey(VK_RETURN); }, [&] { return s.noticeClosed = ShownNotice() == nullptr; }),
            [&] { return Setting(23) == 75; },
        },
        [&] {
            if (HWND notice = ShownNotice()) ::DestroyWindow(notice);
            dlg->Worker().Stop();
            ::DestroyWindow(window);
        });
    EXPECT_TRUE(done);
    EXPECT_TRUE(s.editOpenUnderNotice);
    EXPECT_EQ(s.storedUnderNotice, 0x00FF89) << std::hex << s.storedUnderNotice;
    EXPECT_EQ(s.sentUnderNotice, 0u);
    EXPECT_TRUE(s.noticeFocusedAfterEdit);
    EXPECT_TRUE(s.noticeClosed);
    EXPECT_EQ(Light(6).color_value, 0x00FF4B) << std::hex << Light(6).color_value;
    shell_services::SetShowMessageBox(nullptr);
}

// After a language switch the effect lists hold the same effects, in the new language,
// with the selection kept, and a click picks the effect its tile shows; the music lists
// keep their patterns and selections too.
TEST_F(LightingPageTest, AfterALanguageSwitchTheListsHoldTheSameEffectsAndAClickPicksTheOneShown) {
    OpenPage();
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 9), 50);
    ASSERT_EQ(dlg->Shared().LightMode(), 9);
    ClickLightTab(2);
    ClickListItem(Light().musicForeList, 5, 30);
    const int foreType = Light().musicForeList->GetCurType();
    ClickLightTab(0);
    ClickListItem(Light().effectList, IndexInList(Light().effectList, 9), 50);
    auto modes = [](const std::vector<std::pair<int, std::wstring>>& tiles) {
        std::vector<int> data;
        for (const auto& tile : tiles) data.push_back(tile.first);
        return data;
    };
    const auto english = Tiles(Light().effectList);
    const auto englishSecond = Tiles(Light().effectList2);
    const auto englishFore = Tiles(Light().musicForeList);
    const auto englishBack = Tiles(Light().musicBackList);
    for (int language : {2052, 1033}) {
        SCOPED_TRACE(language);
        SwitchLanguage(language);
        const auto first = Tiles(Light().effectList);
        const auto second = Tiles(Light().effectList2);
        EXPECT_EQ(modes(first), modes(english));
        EXPECT_EQ(modes(second), modes(englishSecond));
        EXPECT_EQ(Light().effectList->GetCurData(), 9);
        EXPECT_EQ(Light().musicForeList->GetCurType(), foreType);
        EXPECT_EQ(Light().musicForeList->GetLightCount(), static_cast<int>(englishFore.size()));
        EXPECT_EQ(Light().musicBackList->GetLightCount(), static_cast<int>(englishBack.size()));
        if (language == 2052) {
            EXPECT_NE(first, english);
            EXPECT_NE(Tiles(Light().musicForeList), englishFore);
            EXPECT_NE(Tiles(Light().musicBackList), englishBack);
        } else {
            EXPECT_EQ(first, english);
            EXPECT_EQ(Tiles(Light().musicForeList), englishFore);
            EXPECT_EQ(Tiles(Light().musicBackList), englishBack);
        }
        // The lists a refresh makes in this language.
        dlg->Pages().RefreshLightingPage();
        EXPECT_EQ(Tiles(Light().effectList), first);
        EXPECT_EQ(Tiles(Light().effectList2), second);
        if (language == 2052) {
            ASSERT_TRUE(SavePicture(L"lighting_effects_2052.png"));
        }

        // A click on the tile of effect 7 chooses effect 7.
        SwitchLanguage(language);
        ClickListItem(Light().effectList, IndexInList(Light().effectList, 7), 50);
        EXPECT_EQ(dlg->Shared().LightMode(), 7);
        EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 7);
        EXPECT_TRUE(SettingBecomes(17, 7));
        ClickListItem(Light().effectList, IndexInList(Light().effectList, 9), 50);
    }
}

// "Select all", "Clear selection" and "Invert selection" act on the keys of the per-key
// tab: only that tab offers them, in the interface's language.
TEST_F(LightingPageTest, KeySelectionCommandsAreOfferedOnlyOnThePerKeyTabInTheInterfacesLanguage) {
    OpenPage();
    MControlFont* buttons[3] = {Light().checkAllButton, Light().uncheckAllButton, Light().invertButton};
    constexpr int kTexts[3] = {500, 1053, 1054};
    auto checkedKeys = [&] {
        int checked = 0;
        for (KEY_INFO* key : Light().picture->GetKeyItems()) checked += key->checked ? 1 : 0;
        return checked;
    };
    for (int language : {1033, 2052}) {
        SCOPED_TRACE(language);
        SwitchLanguage(language);
        for (int tab : {0, 1, 2, 3}) {
            ClickLightTab(tab);
            for (MControlFont* button : buttons) EXPECT_EQ(button->IsVisible() != FALSE, tab == 3) << "tab " << tab;
        }
        ASSERT_TRUE(SavePicture(language == 1033 ? L"lighting_per_key_commands_1033.png" : L"lighting_per_key_commands_2052.png"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->GetTitle(), GetLanguageText(L"KB.DIALOG", kTexts[i]));
            EXPECT_TRUE(buttons[i]->IsEnabled());
            EXPECT_GT(lastPicture.ColourCount(buttons[i]->GetRect()), 2u) << "drawn";
        }
        Click(Light().checkAllButton);
        const int keys = static_cast<int>(Light().picture->GetKeyItems().size());
        EXPECT_EQ(checkedKeys(), keys);
        Click(Light().uncheckAllButton);
        EXPECT_EQ(checkedKeys(), 0);
        Click(Light().invertButton);
        EXPECT_EQ(checkedKeys(), keys);
        Click(Light().uncheckAllButton);
    }
}

TEST_F(LightingPageTest, PerKeyColoursPaintTheCheckedKeysAndAreSent) {
    OpenPage();
    ASSERT_NE(Setting(17), 0);
    ClickLightTab(3);
    ASSERT_EQ(dlg->Shared().LightMode(), 0);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 0);
    // The keyboard's light mode becomes per-key too: it shows the colours, not its effect.
    EXPECT_TRUE(SettingBecomes(17, 0));
    ASSERT_TRUE(SavePicture(L"lighting_page_tab3.png"));
    const CPoint keyA = PointOfKey(kKeyA);
    ASSERT_GE(keyA.x, 0);
    ClickAt(keyA);   // checks the key
    CColorButton* swatch = Light().swatches[3];   // 0x7508FF
    Click(swatch);

    RecordList<UserLightRgbRecord> colors;
    EXPECT_FALSE(db.Lighting().GetUserLightColors(profile, colors).Failed());
    int keyAColor = -1, others = 0;
    for (const auto& key : colors) {
        if (key->key_code == kKeyA) keyAColor = key->key_rgb;
        else if (key->key_rgb != 0) ++others;
    }
    EXPECT_EQ(keyAColor, 0x7508FF);
    EXPECT_EQ(others, 0) << "only the checked key is painted";
    EXPECT_GT(colors.size(), 60u) << "every key of the picture is stored";
    const int position = dlg->Session().KeyCodePositions().at(kKeyA);
    EXPECT_TRUE(PumpUntil([&] {
        const auto& memory = keyboard.Memory(simkbd::kUserColorsMemory, 0);
        return memory[position * 3] == 0xFF && memory[position * 3 + 1] == 0x08 && memory[position * 3 + 2] == 0x75;
    }));
    // Read back from the keyboard (as the next start does), per-key lighting stays.
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
    dlg->QueueTask(kTaskReconnect);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && dlg->Shared().Ready() == 1; }));
    PumpFor(200);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 0);
}

// On a keyboard answering in 300 ms, each per-key click stores the colours at once, and
// a colour table still waiting for the worker takes the clicks after it: six clicks made
// while the first table is written send one more table, holding all six colours, and an
// effect chosen after them is written right after that table.
TEST_F(LightingPageTest, ClicksOnASlowKeyboardSendOneNewerColourTableAndTheEffectFollows) {
    OpenPage();
    ClickLightTab(3);
    ASSERT_TRUE(SettingBecomes(17, 0));
    Click(Light().swatches[3]);   // the colour the clicks give: 0x7508FF
    ASSERT_TRUE(WorkerIdle());
    const int codes[] = {0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    std::vector<CPoint> points;
    for (int code : codes) {
        points.push_back(PointOfKey(code));
        ASSERT_GE(points.back().x, 0) << code;
    }
    keyboard.SetAnswerLatency(300);
    keyboard.ClearReceived();
    ClickAt(points[0]);
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0x0B).empty(); }));
    for (size_t i = 1; i < points.size(); ++i) ClickAt(points[i]);
    const std::map<int, int> stored = StoredKeyColors();
    for (int code : codes) EXPECT_EQ(stored.at(code), 0x7508FF) << code;
    ClickLightTab(0);
    const int effect = dlg->Shared().LightMode();
    ASSERT_NE(effect, 0);
    ASSERT_TRUE(PumpUntil([&] { return Setting(17) == effect; }, 120000));
    keyboard.SetAnswerLatency(0);

    // What reached the keyboard up to the effect: two colour tables of seven pieces each,
    // the second one the stored colours byte for byte, then the effect.
    const std::vector<simkbd::ReceivedReport> received = keyboard.Received();
    std::vector<simkbd::ReceivedReport> pieces;
    bool effectWritten = false;
    for (const auto& report : received) {
        if (report.bytes[2] == 0x06 && report.bytes[17] == effect) {
            effectWritten = true;
            break;
        }
        if (report.bytes[2] == 0x0B) pieces.push_back(report);
    }
    ASSERT_TRUE(effectWritten);
    ASSERT_EQ(pieces.size(), 14u) << "colour pieces written before the effect";
    std::vector<uint8_t> image(7 * 56, 0);
    for (const auto& [code, color] : stored) {
        const auto position = dlg->Session().KeyCodePositions().find(code);
        if (position == dlg->Session().KeyCodePositions().end() || position->second >= 128) continue;
        image[position->second * 3] = static_cast<uint8_t>(color & 0xFF);
        image[position->second * 3 + 1] = static_cast<uint8_t>(color >> 8 & 0xFF);
        image[position->second * 3 + 2] = static_cast<uint8_t>(color >> 16 & 0xFF);
    }
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto& piece = pieces[7 + i];
        const int address = piece.bytes[6] | piece.bytes[7] << 8;
        const int length = piece.bytes[5];
        EXPECT_EQ(address, i * 56);
        EXPECT_EQ(length, i == 6 ? 48 : 56);
        EXPECT_TRUE(std::equal(piece.bytes.begin() + 9, piece.bytes.begin() + 9 + length, image.begin() + address));
    }
    for (int code : codes) EXPECT_EQ(SentColor(code), 0x7508FF) << code;
}

// On a keyboard answering in 300 ms a light-mode write takes about two seconds: effects
// clicked 0.4 s apart while one is written end in one more write, of the last effect,
// with that effect's stored values; none of the effects between is written.
TEST_F(LightingPageTest, EffectsClickedOnASlowKeyboardEndInOneWriteOfTheLast) {
    OpenPage();
    ASSERT_TRUE(SettingBecomes(17, 1));   // entering the page sends the selected effect
    ASSERT_TRUE(WorkerIdle());
    std::vector<int> effects;
    for (int i = 0; i < Light().effectList->GetLightCount() && effects.size() < 4; ++i) {
        const int mode = static_cast<int>(Light().effectList->GetItemData(i));
        if (mode != dlg->Shared().LightMode()) effects.push_back(mode);
    }
    ASSERT_EQ(effects.size(), 4u);
    ASSERT_TRUE(SavePicture(L"lighting_page_last.png"));   // the tiles placed
    keyboard.SetAnswerLatency(300);
    keyboard.ClearReceived();
    for (size_t i = 0; i < effects.size(); ++i) {
        if (i > 0) PumpFor(400);
        ClickAt(ListItemPoint(Light().effectList, IndexInList(Light().effectList, effects[i]), 50));
        ASSERT_EQ(dlg->Shared().LightMode(), effects[i]);
    }
    const int last = effects.back();
    ASSERT_TRUE(PumpUntil([&] { return Setting(17) == last; }, 60000));
    ASSERT_TRUE(WorkerIdle(60000));
    keyboard.SetAnswerLatency(0);

    // The first click's write begins at once and carries the effect chosen when it builds
    // its report; after it, one write.
    const std::vector<simkbd::ReceivedReport> writes = keyboard.ReceivedCommands(0x06);
    ASSERT_FALSE(writes.empty());
    ASSERT_LE(writes.size(), 2u) << "light-mode writes for " << effects.size() << " clicks";
    const LightRecord light = Light(last);
    const std::vector<int> expected = {last, std::min(light.brightness, 4), 4 - light.speed, light.direction, light.colorful,
                                       light.colorindex, light.color_value & 0xFF, light.color_value >> 8 & 0xFF,
                                       light.color_value >> 16 & 0xFF};
    EXPECT_EQ(std::vector<int>(writes.back().bytes.begin() + 17, writes.back().bytes.begin() + 26), expected);
}

TEST_F(LightingPageTest, APresetChosenInThePageMenuReplacesTheKeyColoursAndIsSent) {
    OpenPage();
    ClickLightTab(3);
    ASSERT_EQ(dlg->Shared().LightMode(), 0);
    std::vector<LightPresetKey> preset;
    std::wstring failure;
    ASSERT_TRUE(ReadLightPreset(LightingPageOf(*dlg).Presets().Path(), 3, preset, failure)) << failure;
    ASSERT_FALSE(preset.empty());
    // The menu reports its row as the lighting page's menu message.
    RecordList<UserLightRgbRecord> stored;
    EXPECT_FALSE(db.Lighting().GetUserLightColors(profile, stored).Failed());
    EXPECT_TRUE(stored.empty());
    ::SendMessageW(window, WM_LIGHTPAGE_MENU, 0, kFirstLightPreset + 2);   // preset 3
    stored.clear();
    EXPECT_FALSE(db.Lighting().GetUserLightColors(profile, stored).Failed());
    ASSERT_EQ(stored.size(), preset.size());
    std::map<int, int> shown;
    for (KEY_INFO* key : Light().picture->GetKeyItems()) shown[key->code] = static_cast<int>(key->color & 0xFFFFFF);
    for (size_t i = 0; i < preset.size(); ++i) {
        EXPECT_EQ(stored[i]->key_rgb, preset[i].color) << preset[i].keyCode;
        if (shown.count(preset[i].keyCode)) {
            EXPECT_EQ(shown[preset[i].keyCode], preset[i].color) << preset[i].keyCode;
        }
    }
    // Task 10: the keyboard's per-key colours, three bytes red, green, blue at the key's place.
    const auto keyA = std::find_if(preset.begin(), preset.end(), [](const LightPresetKey& key) { return key.keyCode == kKeyA; });
    ASSERT_NE(keyA, preset.end());
    const int position = dlg->Session().KeyCodePositions().at(kKeyA);
    const std::vector<uint8_t> expected = {static_cast<uint8_t>(keyA->color & 0xFF), static_cast<uint8_t>((keyA->color >> 8) & 0xFF),
                                           static_cast<uint8_t>((keyA->color >> 16) & 0xFF)};
    EXPECT_TRUE(PumpUntil([&] {
        const auto& memory = keyboard.Memory(simkbd::kUserColorsMemory, 0);
        return std::vector<uint8_t>(memory.begin() + position * 3, memory.begin() + position * 3 + 3) == expected;
    }));
}

TEST_F(LightingPageTest, SwitchingOnAfterChoosingAnEffectWhileOffBringsTheEffect) {
    OpenPage();
    ASSERT_TRUE(SettingBecomes(17, 1));
    Click(Light().lightSwitch);
    ASSERT_EQ(Light().lightSwitch->GetCheck(), 0);
    EXPECT_TRUE(SettingBecomes(17, 255));
    CString enabled;
    db.Profiles().GetConfigValue(profile, L"enable_light", enabled);
    EXPECT_EQ(enabled, L"0");

    ClickListItem(Light().effectList, IndexInList(Light().effectList, 9), 50);
    EXPECT_EQ(dlg->Shared().LightMode(), 255);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 1) << "the active row stays while off";

    Click(Light().lightSwitch);
    EXPECT_EQ(dlg->Shared().LightMode(), 1);
    EXPECT_TRUE(SettingBecomes(17, 1));
    db.Profiles().GetConfigValue(profile, L"enable_light", enabled);
    EXPECT_EQ(enabled, L"1");
    // The list shows the effect that is stored and sent, not the one clicked while off.
    ASSERT_GE(Light().effectList->GetSelectItem(), 0);
    EXPECT_EQ(Light().effectList->GetItemData(Light().effectList->GetSelectItem()), 1);
    // A stored active mode of "off" falls back to the first effect.
    EXPECT_TRUE(db.Lighting().SetActiveLightMode(profile, 255));
    Click(Light().lightSwitch);
    Click(Light().lightSwitch);
    EXPECT_EQ(dlg->Shared().LightMode(), 1);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), 1);
}

// Lighting switched off before the program ends keeps the effect it showed: at the next
// start the connect reads the keyboard's light mode 0xFF as the switch off and leaves the
// active effect and its values as stored, so the page shows the switch off and a real
// click on it (SendInput through the program's own loop) sends that effect with its
// colour, and stores it, instead of the first effect.
TEST_F(LightingPageTest, LightingSwitchedOffBeforeARestartComesBackOnWithTheEffectItShowed) {
    constexpr int kBreathing = 2;
    ASSERT_TRUE(db.Profiles().SetActiveProfile(profile));
    LightRecord breathing = Light(kBreathing);
    breathing.color_value = 0x3366CC;
    breathing.colorful = 0;
    breathing.brightness = 3;
    ASSERT_TRUE(db.Lighting().UpdateLight(kBreathing, breathing));
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(ChooseMode(0, kBreathing));
    ASSERT_TRUE(WorkerIdle());
    ASSERT_EQ(Setting(23) | Setting(24) << 8 | Setting(25) << 16, 0x3366CC);

    // Switched off, then the program ends.
    EXPECT_TRUE(ProgramLoopScript::Run(*dlg, RealClickOn(Light().lightSwitch, [&] { return Setting(17) == 0xFF && dlg->Worker().Tasks().Count() == 0; }),
                                       [&] { EndProgram(); }));
    ASSERT_EQ(Setting(17), 0xFF);

    ASSERT_NO_FATAL_FAILURE(RestartProgram());
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), kBreathing);
    EXPECT_EQ(Light(kBreathing).color_value, 0x3366CC);
    EXPECT_EQ(Light(kBreathing).brightness, 3);
    CString enabled;
    db.Profiles().GetConfigValue(profile, L"enable_light", enabled);
    EXPECT_EQ(enabled, L"0");
    ASSERT_NO_FATAL_FAILURE(EnterPageAsTheTabDoes());
    EXPECT_EQ(Light().lightSwitch->GetCheck(), 0);
    EXPECT_EQ(Setting(17), 0xFF);
    ASSERT_TRUE(SavePicture(L"lighting_off_after_restart.png"));
    keyboard.ClearReceived();

    // Switched on.
    bool picture = false;
    std::vector<ProgramLoopScript::Step> steps =
        RealClickOn(Light().lightSwitch, [&] { return Light().lightSwitch->GetCheck() == 1 && Setting(17) == kBreathing && dlg->Worker().Tasks().Count() == 0; });
    steps.push_back([&] {
        picture = SavePicture(L"lighting_on_after_restart.png");
        return true;
    });
    CString shownColor[3];
    steps.push_back([&] {
        for (int i = 0; i < 3; ++i) shownColor[i] = Light().edits[i]->GetTitle();
        return true;
    });
    EXPECT_TRUE(ProgramLoopScript::Run(*dlg, std::move(steps), [&] { EndProgram(); }));
    EXPECT_TRUE(picture);
    // The page offers the effect back with its colour.
    EXPECT_EQ(shownColor[0], L"204");
    EXPECT_EQ(shownColor[1], L"102");
    EXPECT_EQ(shownColor[2], L"51");
    const auto writes = keyboard.ReceivedCommands(0x06);
    ASSERT_FALSE(writes.empty());
    for (const auto& write : writes) {
        EXPECT_EQ(write.bytes[17], kBreathing);
        EXPECT_EQ(write.bytes[23] | write.bytes[24] << 8 | write.bytes[25] << 16, 0x3366CC);
    }
    EXPECT_EQ(Setting(17), kBreathing);
    EXPECT_EQ(Setting(18), 3);
    EXPECT_EQ(Setting(21), 0);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), kBreathing);
    EXPECT_EQ(Light(kBreathing).color_value, 0x3366CC);
    db.Profiles().GetConfigValue(profile, L"enable_light", enabled);
    EXPECT_EQ(enabled, L"1");
}

// After a restart, opening the page shows the effect stored and shown on the keyboard:
// its tab selected and its entry marked. Opening it sends that mode again and no other,
// and the database keeps it; the tab left open before the restart chooses nothing.
TEST_F(LightingPageTest, AfterARestartThePageOpensOnTheStoredEffectAndSendsNoOther) {
    ASSERT_TRUE(db.Profiles().SetActiveProfile(profile));
    const StoredModeCase cases[] = {
        {"per-key", 3, 0, L"lighting_restart_per_key.png"},
        {"reactive", 1, 15, L"lighting_restart_reactive.png"},
        {"music", 2, 128, L"lighting_restart_music.png"},
        {"an effect", 0, 7, L"lighting_restart_effect.png"},
    };
    for (const StoredModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPage();
        ASSERT_NO_FATAL_FAILURE(ChooseMode(c.tab, c.mode));
        ASSERT_TRUE(WorkerIdle());
        // Another tab left open: the page opens anew after the restart all the same.
        ClickLightTab(c.tab == 0 ? 3 : 0);
        ClickLightTab(c.tab);
        ASSERT_TRUE(WorkerIdle());

        ASSERT_NO_FATAL_FAILURE(RestartProgram());
        ASSERT_EQ(db.Lighting().GetActiveLightMode(profile), c.mode);
        keyboard.ClearReceived();

        ASSERT_NO_FATAL_FAILURE(EnterPageAsTheTabDoes());

        EXPECT_EQ(Light().tabs->GetSelectItem(), c.tab);
        EXPECT_EQ(Page().SelectedTab(), c.tab);
        EXPECT_EQ(dlg->Shared().LightMode(), c.mode);
        if (c.tab == 0) {
            EXPECT_EQ(ItemDataOfSelection(Light().effectList), c.mode);
        }
        if (c.tab == 1) {
            EXPECT_EQ(ItemDataOfSelection(Light().effectList2), c.mode);
        }
        EXPECT_EQ(Light().effectList->IsVisible() != FALSE, c.tab == 0);
        EXPECT_EQ(Light().effectList2->IsVisible() != FALSE, c.tab == 1);
        EXPECT_EQ(Light().keyList->IsVisible() != FALSE, c.tab == 3);
        EXPECT_EQ(Light().lightSwitch->GetCheck(), 1);
        // Every light mode written since the restart is the stored one.
        for (const auto& write : keyboard.ReceivedCommands(0x06)) EXPECT_EQ(write.bytes[17], c.mode);
        EXPECT_EQ(Setting(17), c.mode);
        EXPECT_EQ(db.Lighting().GetActiveLightMode(profile), c.mode);
        CString enabled;
        db.Profiles().GetConfigValue(profile, L"enable_light", enabled);
        EXPECT_EQ(enabled, L"1");
        ASSERT_TRUE(SavePicture(c.picture));
    }
}

// Reset all (every per-key colour of the profile) asks first, in the OK and Cancel box;
// Cancel changes nothing. After the reset the tab strip and the list show the effect now
// active, as the question says: the picture leaves the per-key look (no key black or in a
// painted colour) for the look every effect starts with, and the keyboard is given the
// first effect before the cleared colours, so it goes from the painted keys straight to
// the effect and never shows per-key lighting with every key dark.
namespace {
int g_resetAnswer = 0;
std::vector<std::pair<CString, CString>> g_resetBoxes;
int AnswerResetBox(HWND, const CString& message, const CString& title, int style) {
    g_resetBoxes.emplace_back(title, message);
    return style == 4 ? g_resetAnswer : 0;
}
}  // namespace

TEST_F(LightingPageTest, ResetAllAsksFirstAndThenShowsTheTabOfTheActiveEffect) {
    struct Case {
        int language;
        int answer;
        int modeAfter;
        int tabAfter;
        bool colorsKept;
    };
    const Case cases[] = {{1033, IDCANCEL, 0, 3, true}, {1033, IDOK, 1, 0, false}, {2052, IDOK, 1, 0, false}};
    shell_services::SetShowMessageBox(&AnswerResetBox);
    OpenPage();
    // The keyboard's colours as the picture showed them before per-key lighting.
    constexpr int kColourRead = 0x203040;
    Light().picture->ResetAllItemsColor(kColourRead);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " answer " << c.answer);
        SwitchLanguage(c.language);
        ClickLightTab(3);
        ASSERT_EQ(dlg->Shared().LightMode(), 0);
        ASSERT_EQ(Light().tabs->GetSelectItem(), 3);
        std::vector<UserLightRgbRecord> rows(1);
        rows[0].userlight_id = profile;
        rows[0].profile = profile;
        rows[0].key_code = kKeyA;
        rows[0].key_rgb = 0x00FF00;
        ASSERT_TRUE(db.Lighting().ReplaceUserLightColors(profile, rows));
        // The per-key look: the picture's keys as the stored colours paint them.
        Light().picture->SetKeyColor(kKeyA, 0x00FF00);
        ASSERT_TRUE(WorkerIdle());
        keyboard.ClearReceived();
        g_resetAnswer = c.answer;
        g_resetBoxes.clear();
        Click(Light().resetButton);
        PumpFor(50);
        ASSERT_EQ(g_resetBoxes.size(), 1u);
        EXPECT_EQ(g_resetBoxes[0].first, GetLanguageText(L"KB.DIALOG", 105));
        EXPECT_EQ(g_resetBoxes[0].second, GetLanguageText(L"KB.DIALOG", 1832));
        EXPECT_FALSE(g_resetBoxes[0].second.IsEmpty());
        EXPECT_EQ(StoredKeyColors().count(kKeyA) == 1, c.colorsKept);
        EXPECT_EQ(dlg->Shared().LightMode(), c.modeAfter);
        EXPECT_EQ(Light().tabs->GetSelectItem(), c.tabAfter);
        EXPECT_EQ(Light().effectList->IsVisible() != FALSE, c.tabAfter == 0);
        EXPECT_EQ(Light().keyList->IsVisible() != FALSE, c.tabAfter == 3);
        if (c.tabAfter == 0) {
            ASSERT_GE(Light().effectList->GetSelectItem(), 0);
            EXPECT_EQ(Light().effectList->GetItemData(Light().effectList->GetSelectItem()), 1);
        }
        // The picture: every key in one look, the painted key's and the dark keys' of
        // per-key lighting kept only while it stays.
        std::set<int> looks;
        for (KEY_INFO* key : Light().picture->GetKeyItems()) looks.insert(static_cast<int>(key->color & 0xFFFFFF));
        if (c.colorsKept) {
            EXPECT_TRUE(looks.count(0x00FF00) == 1 && looks.count(0) == 1);
            continue;
        }
        EXPECT_EQ(looks.size(), 1u);
        EXPECT_EQ(looks.count(0), 0u) << "keys left dark";
        EXPECT_EQ(looks.count(0x00FF00), 0u) << "a painted key left";
        EXPECT_EQ(looks.count(kColourRead), 1u) << "the keyboard's colours as read before per-key lighting";
        // The keyboard: the first effect, then the colours cleared.
        ASSERT_TRUE(PumpUntil([&] { return WorkerIdle() && Setting(17) == 1 && SentColor(kKeyA) == 0; }));
        const std::vector<simkbd::ReceivedReport> received = keyboard.Received();
        const auto firstEffect = std::find_if(received.begin(), received.end(),
                                              [](const simkbd::ReceivedReport& r) { return r.bytes[2] == 0x06 && r.bytes[17] == 1; });
        const auto firstColours = std::find_if(received.begin(), received.end(), [](const simkbd::ReceivedReport& r) { return r.bytes[2] == 0x0B; });
        ASSERT_NE(firstEffect, received.end());
        ASSERT_NE(firstColours, received.end());
        EXPECT_LT(firstEffect - received.begin(), firstColours - received.begin()) << "the cleared colours went to the keyboard before the effect";
        ASSERT_TRUE(SavePicture(c.language == 1033 ? L"lighting_page_after_reset_all.png" : L"lighting_page_after_reset_all_2052.png"));
    }
    shell_services::SetShowMessageBox(nullptr);
}

// Every change of the stored key colours reaches the keyboard, whichever light mode is
// active: a preset chosen while an effect shows, Reset all, and a preset on the per-key
// tab. After each, the keyboard holds exactly the stored colours (three bytes red, green,
// blue at each key's place, black where no colour is stored), and reading the keyboard
// back (as a reconnect does) leaves the user's colours stored.
TEST_F(LightingPageTest, EveryColourChangeReachesTheKeyboardAndAReloadKeepsIt) {
    shell_services::SetShowMessageBox(&AnswerResetBox);
    g_resetAnswer = IDOK;
    // The profile stays the chosen one when a reconnect loads the profiles again.
    ASSERT_TRUE(db.Profiles().SetActiveProfile(profile));
    OpenPage();
    ASSERT_EQ(dlg->Shared().LightMode(), 1);   // an effect shows, not the key colours
    const auto presetColors = [&](int preset) {
        std::vector<LightPresetKey> keys;
        std::wstring failure;
        EXPECT_TRUE(ReadLightPreset(LightingPageOf(*dlg).Presets().Path(), preset, keys, failure)) << failure;
        std::map<int, int> colors;
        for (const LightPresetKey& key : keys) colors[key.keyCode] = key.color;
        return colors;
    };
    // The keys of the picture that the keyboard has a place for.
    std::vector<int> keys;
    for (KEY_INFO* key : Light().picture->GetKeyItems()) {
        if (dlg->Session().KeyCodePositions().count(key->code)) keys.push_back(key->code);
    }
    ASSERT_GT(keys.size(), 60u);
    const auto colorOf = [](const std::map<int, int>& colors, int code) {
        const auto it = colors.find(code);
        return it == colors.end() ? 0 : it->second;
    };
    // The keys whose colour on the keyboard (or stored) is not the expected one.
    const auto wrongOnKeyboard = [&](const std::map<int, int>& expected) {
        std::vector<int> wrong;
        for (int code : keys) {
            if (SentColor(code) != colorOf(expected, code)) wrong.push_back(code);
        }
        return wrong;
    };
    const auto wrongStored = [&](const std::map<int, int>& expected) {
        const std::map<int, int> stored = StoredKeyColors();
        std::vector<int> wrong;
        for (int code : keys) {
            if (colorOf(stored, code) != colorOf(expected, code)) wrong.push_back(code);
        }
        return wrong;
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::map<int, int> colors;
        const wchar_t* picture;
    } cases[] = {
        {"a preset while an effect shows", [&] { ::SendMessageW(window, WM_LIGHTPAGE_MENU, 0, kFirstLightPreset + 2); }, presetColors(3),
         L"lighting_preset_while_an_effect_shows.png"},
        {"reset all", [&] { Click(Light().resetButton); }, {}, L"lighting_reset_all_sent.png"},
        {"a preset on the per-key tab",
         [&] {
             ClickLightTab(3);
             ::SendMessageW(window, WM_LIGHTPAGE_MENU, 0, kFirstLightPreset + 1);
         },
         presetColors(2), L"lighting_preset_on_the_per_key_tab.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(wrongStored(c.colors).empty());
        EXPECT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && wrongOnKeyboard(c.colors).empty(); }))
            << wrongOnKeyboard(c.colors).size() << " keys of the keyboard hold another colour than the stored one";
        ASSERT_TRUE(SavePicture(c.picture));
        dlg->QueueTask(kTaskReconnect);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && dlg->Shared().Ready() == 1; }));
        PumpFor(200);
        EXPECT_TRUE(wrongStored(c.colors).empty()) << wrongStored(c.colors).size() << " keys' stored colours read over by the reload";
    }
    shell_services::SetShowMessageBox(nullptr);
}

TEST_F(LightingPageTest, SamplePointsFollowTheMatrixSizeUpToEightByThirtyTwo) {
    struct Case {
        int rows, columns;
        std::vector<int> rowPoints;
        std::vector<int> columnPoints;   // the first ones
    };
    const Case cases[] = {
        {6, 16, {7, 17, 27, 37, 47, 57, 0, 0}, {0, 15, 30, 45}},
        {8, 32, {5, 12, 19, 26, 33, 40, 47, 54}, {0, 7, 14, 21}},
        {9, 40, {5, 12, 19, 26, 33, 40, 47, 54}, {0, 7, 14, 21}},   // clamped to 8 x 32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        dlg->Session().Layout().matrixRowCount = c.rows;
        dlg->Session().Layout().matrixColumnCount = c.columns;
        dlg->Pages().ComputeMusicSamplePoints();
        const MusicLightingTab::MusicSamplePoints points = Page().Music().SamplePoints();
        EXPECT_EQ(std::vector<int>(points.rows.begin(), points.rows.end()), c.rowPoints);
        EXPECT_EQ(std::vector<int>(points.columns.begin(), points.columns.begin() + 4), c.columnPoints);
    }
    dlg->Session().Layout().matrixColumnCount = 16;
    dlg->Session().Layout().matrixRowCount = 6;
    dlg->Pages().ComputeMusicSamplePoints();
    EXPECT_EQ(Page().Music().SamplePoints().columns[15], 225);
    EXPECT_EQ(Page().Music().SamplePoints().columns[16], 0);
    // No matrix: the points stay as they were.
    dlg->Session().Layout().matrixRowCount = 0;
    dlg->Pages().ComputeMusicSamplePoints();
    EXPECT_EQ(Page().Music().SamplePoints().rows[0], 7);
}

// The worker's reload and the UI thread's refresh of the page both compute the sample
// points while the worker's music step samples with them: the sampler only ever sees a
// whole set.
TEST_F(LightingPageTest, SamplePointsComputedOnBothThreadsAreNeverSeenHalfWritten) {
    dlg->Session().Layout().matrixRowCount = 8;
    dlg->Session().Layout().matrixColumnCount = 32;
    dlg->Pages().ComputeMusicSamplePoints();
    const MusicLightingTab::MusicSamplePoints expected = Page().Music().SamplePoints();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reload([&] {
        while (!stop) dlg->Pages().ComputeMusicSamplePoints();
    });
    std::thread sampler([&] {
        while (!stop) {
            const MusicLightingTab::MusicSamplePoints seen = Page().Music().SamplePoints();
            if (seen.rows != expected.rows || seen.columns != expected.columns) ++torn;
        }
    });
    constexpr int kRefreshes = 200000;
    for (int i = 0; i < kRefreshes && torn == 0; ++i) Page().ComputeMusicSamplePoints(8, 32);
    stop = true;
    reload.join();
    sampler.join();
    EXPECT_EQ(torn, 0);
}

// An effect, a tab, a hovered tile or a refresh changes only what it changes: the colour
// controls turned on or off show their other look from the drawing they keep (the
// frame under them looks the same either way), the effect list draws again only the
// tiles whose look changed and keeps its tiles when refreshed with the same effects, and
// every step looks as the page drawn whole anew.
TEST_F(LightingPageTest, EffectsTabsAndHoverKeepWhatThePageDrew) {
    OpenPage();
    MListBoxEx* effects = Light().effectList;
    int withColour = -1, withoutColour = -1;
    for (int i = 0; i < effects->GetLightCount(); ++i) {
        const bool colour = (Light(effects->GetItemData(i)).config_func & 0x10) != 0;
        int& found = colour ? withColour : withoutColour;
        if (found < 0) found = i;
    }
    ASSERT_GE(withColour, 0);
    ASSERT_GE(withoutColour, 0);
    ClickListItem(effects, withColour, 50);
    ASSERT_TRUE(Light().swatches[0]->IsEnabled());
    // A refresh for the same profile (a reload of the keyboard) finds the same effects.
    ASSERT_TRUE(SavePicture(L"lighting_page_last.png"));
    dlg->Pages().RefreshLightingPage();
    EXPECT_TRUE(effects->GetUpdate()) << "the refreshed effect list keeps its drawing";
    EXPECT_EQ(effects->GetSelectItem(), withColour);
    // The area below the keyboard picture (whose keys follow the keyboard's live colours).
    RECT client{};
    ::GetClientRect(window, &client);
    const CRect lower(250, 505, client.right, client.bottom);
    const auto lowerPixels = [&](const wchar_t* name) {
        EXPECT_TRUE(SavePicture(name));
        std::vector<DWORD> pixels;
        for (int y = lower.top; y < lower.bottom && y < lastPicture.cy; ++y)
            for (int x = lower.left; x < lower.right && x < lastPicture.cx; ++x) pixels.push_back(lastPicture.Rgb(x, y));
        return pixels;
    };
    const auto looksAsDrawnAnew = [&](const wchar_t* name) {
        const std::vector<DWORD> kept = lowerPixels(name);
        dlg->Frame().Controls().lightingPage->SetUpdate(0, 0);
        EXPECT_EQ(kept, lowerPixels(L"lighting_page_drawn_anew.png"));
    };

    ClickListItem(effects, withoutColour, 50);
    EXPECT_FALSE(Light().colorFrame->IsEnabled());
    for (CColorButton* swatch : Light().swatches) {
        EXPECT_FALSE(swatch->IsEnabled());
        EXPECT_TRUE(swatch->GetUpdate()) << "swatch " << swatch->GetControlID() << " keeps its looks";
    }
    EXPECT_TRUE(effects->GetUpdate()) << "the effect list keeps its drawing";
    looksAsDrawnAnew(L"lighting_effect_without_colour.png");

    ClickListItem(effects, withColour, 50);
    for (CColorButton* swatch : Light().swatches) {
        EXPECT_TRUE(swatch->IsEnabled());
        EXPECT_TRUE(swatch->GetUpdate()) << "swatch " << swatch->GetControlID() << " keeps its looks";
    }
    EXPECT_TRUE(effects->GetUpdate());
    looksAsDrawnAnew(L"lighting_effect_with_colour.png");

    // The pointer over another tile: that tile shows as hovered.
    const CRect list = effects->GetRect();
    const CPoint over(list.left + 2 * 90 + 40, list.top + 25);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    EXPECT_TRUE(effects->GetUpdate());
    looksAsDrawnAnew(L"lighting_effect_hovered.png");
    ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);

    const wchar_t* const tabPictures[] = {L"lighting_tab_1_kept.png", L"lighting_tab_2_kept.png",
                                          L"lighting_tab_3_kept.png", L"lighting_tab_4_kept.png"};
    for (int tab : {1, 2, 3, 0}) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        ClickLightTab(tab);
        looksAsDrawnAnew(tabPictures[tab]);
    }
}

// Showing the colour the red, green and blue fields already show (a tab, the page shown
// again, a reload of the keyboard) leaves their drawing: each drew its four looks anew
// (5-14 ms each) at every tab and every visit of the page.
TEST_F(LightingPageTest, TheColourFieldsKeepTheirDrawingForTheColourTheyShow) {
    OpenPage();
    MListBoxEx* effects = Light().effectList;
    int withColour = -1;
    for (int i = 0; i < effects->GetLightCount() && withColour < 0; ++i) {
        if ((Light(effects->GetItemData(i)).config_func & 0x10) != 0) withColour = i;
    }
    ASSERT_GE(withColour, 0);
    ClickListItem(effects, withColour, 50);
    ASSERT_TRUE(SavePicture(L"lighting_colour_fields_before.png"));
    for (MEdit* edit : Light().edits) ASSERT_TRUE(edit && edit->GetUpdate());
    const CString before[3] = {Light().edits[0]->GetControlTitle(), Light().edits[1]->GetControlTitle(),
                               Light().edits[2]->GetControlTitle()};
    dlg->Pages().RefreshLightingPage();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i], Light().edits[i]->GetControlTitle());
        EXPECT_TRUE(Light().edits[i]->GetUpdate()) << "the field is drawn anew for the number it shows";
    }
    ASSERT_TRUE(SavePicture(L"lighting_colour_fields_after.png"));
}

TEST_F(LightingPageTest, MusicLightingSendsFramesOnlyForSoundAndStoresItsSettings) {
    OpenPage();
    ClickLightTab(2);
    ASSERT_EQ(dlg->Shared().LightMode(), 128);
    EXPECT_TRUE(Light().musicForeList->IsVisible());
    EXPECT_TRUE(Light().musicAmplitude->IsVisible());
    EXPECT_EQ(Light().musicForeList->GetLightCount(), 11);
    ASSERT_TRUE(SavePicture(L"lighting_page_tab2.png"));

    // Amplitude and background brightness: the visualizer's values and the stored levels.
    ClickLevel(Light().musicAmplitude, 4);
    ClickLevel(Light().musicAmplitude, 3);
    ClickLevel(Light().musicBackBrightness, 2);
    ClickLevel(Light().musicBackBrightness, 5);
    EXPECT_EQ(dlg->MusicVisualizer().m_nAmplitude, 500);
    EXPECT_EQ(dlg->MusicVisualizer().m_nBackBrightness, 100);
    MusicLayerRecord music;
    ASSERT_TRUE(db.Lighting().GetMusicLayer(profile, music));
    EXPECT_EQ(music.fore_amplitude, 3);
    EXPECT_EQ(music.backb_right, 5);
    ClickListItem(Light().musicForeList, 5, 30);   // type 6, white bars
    EXPECT_EQ(dlg->MusicVisualizer().m_nDrawMode, 6);
    ASSERT_TRUE(db.Lighting().GetMusicLayer(profile, music));
    EXPECT_EQ(music.foremode, 6);

    // Silence: a black frame, nothing sent; once the picture shows it, its keys are
    // neither written nor redrawn again (each frame is sampled once, and only keys that
    // change are written).
    keyboard.ClearReceived();
    PumpFor(600);
    EXPECT_TRUE(keyboard.ReceivedCommands(0xDD).empty());
    keyColorWrites = 0;
    pictureRedraws = 0;
    const unsigned silentFrames = dlg->MusicVisualizer().FramesDrawn();
    PumpFor(600);
    EXPECT_GT(dlg->MusicVisualizer().FramesDrawn(), silentFrames + 5) << "the visualizer draws the silence";
    EXPECT_EQ(keyColorWrites, 0);
    EXPECT_EQ(pictureRedraws, 0);
    // A tone: coloured keys and music frames.
    for (int i = 0; i < 40; ++i) audio->FeedValues(std::vector<float>(1024, i % 2 ? 0.9f : -0.9f), 64);
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0xDD).empty(); }));
    // A frame is three bytes for each of 128 key places: only the places of the layout's
    // keys carry colour.
    ASSERT_TRUE(PumpUntil([&] {
        const auto& frame = keyboard.Memory(simkbd::kMusicFrameMemory, 0);
        return std::any_of(frame.begin(), frame.end(), [](uint8_t b) { return b != 0; });
    }));
    const auto& frame = keyboard.Memory(simkbd::kMusicFrameMemory, 0);
    ASSERT_GE(frame.size(), 384u);
    for (size_t place = 0; place < 128; ++place) {
        if (dlg->Session().PositionKeyCodes().count(static_cast<int>(place))) continue;
        EXPECT_EQ(frame[place * 3] | frame[place * 3 + 1] | frame[place * 3 + 2], 0) << "place without key " << place;
    }
    int lit = 0;
    for (KEY_INFO* key : Light().picture->GetKeyItems()) {
        if (key->color & 0xFFFFFF) ++lit;
    }
    EXPECT_GT(lit, 0);
}


// While music lighting is off the visualizer's frame thread sleeps with no timer. After a
// long idle on an effect's tab, a real click on the music tab in the program's own loop
// wakes it at once: it lists the devices, opens the capture and draws. Back on the
// effect's tab, asleep again, the thread ends with the window's close at once.
TEST_F(LightingPageTest, MusicLightingSwitchedOnAfterALongIdleStartsTheVisualizerAtOnce) {
    OpenPage();
    ClickLightTab(0);
    Visualizer& visualizer = dlg->MusicVisualizer();
    ASSERT_FALSE(visualizer.AnalysisEnabled());
    PumpFor(1500);
    EXPECT_EQ(visualizer.FramesDrawn(), 0u) << "no frames while music lighting is off";
    EXPECT_FALSE(visualizer.IsCapturing());

    auto tabCentre = [this](int tab) {
        return [this, tab] {
            const CRect strip = Light().tabs->GetRect();
            const CPoint centre = Light().tabs->GetItemRect(tab).CenterPoint();
            return POINT{strip.left + centre.x, strip.top + centre.y};
        };
    };
    std::vector<ProgramLoopScript::Step> steps =
        RealClickAt(tabCentre(2), [&] { return visualizer.IsCapturing() && visualizer.FramesDrawn() >= 3; });
    const std::vector<ProgramLoopScript::Step> back = RealClickAt(tabCentre(0), [&] { return !visualizer.AnalysisEnabled(); });
    steps.insert(steps.end(), back.begin(), back.end());
    // Asleep again for longer than any idle period the thread could keep.
    auto asleepUntil = std::make_shared<ULONGLONG>(0);
    steps.push_back([asleepUntil] {
        if (*asleepUntil == 0) *asleepUntil = ::GetTickCount64() + 1500;
        return ::GetTickCount64() >= *asleepUntil;
    });
    // A hang guard, not a speed figure: a thread that missed the switch-on never draws.
    EXPECT_TRUE(ProgramLoopScript::Run(*dlg, std::move(steps), [&] { EndProgram(); }, 20000))
        << "capturing " << visualizer.IsCapturing() << ", frames " << visualizer.FramesDrawn();
    EXPECT_NE(dlg->Shared().LightMode(), 128) << "the effect's tab chosen again";

    const auto start = std::chrono::steady_clock::now();
    CloseMainWindow();
    // A hang guard as well: the close wakes the sleeping thread and joins it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A fresh database takes the keyboard's own per-key colours at the connect; a click on a
// key then paints it in the chosen colour, which is stored and sent.
TEST_F(LightingPageTest, PerKeyClicksGiveTheChosenColourOverTheColoursReadFromTheKeyboard) {
    UseProfile(db.Profiles().GetActiveProfile());
    OpenPage();
    ClickLightTab(3);
    ASSERT_EQ(dlg->Shared().LightMode(), 0);
    constexpr int kKeyS = 0x16, kKeyD = 0x07;
    for (int code : {kKeyA, kKeyS, kKeyD}) ASSERT_NE(PictureColor(code), 0) << "the keyboard's colour of key " << code;
    CColorButton* swatch = Light().swatches[3];
    const int chosen = static_cast<int>(swatch->GetColor() & 0xFFFFFF);
    ASSERT_EQ(chosen, 0x7508FF);
    Click(swatch);
    for (int code : {kKeyA, kKeyS, kKeyD}) {
        const CPoint at = PointOfKey(code);
        ASSERT_GE(at.x, 0) << code;
        ClickAt(at);
    }
    const std::map<int, int> stored = StoredKeyColors();
    for (int code : {kKeyA, kKeyS, kKeyD}) {
        SCOPED_TRACE(testing::Message() << "key " << code);
        EXPECT_EQ(PictureColor(code), chosen);
        EXPECT_EQ(stored.at(code), chosen);
        EXPECT_TRUE(PumpUntil([&] { return SentColor(code) == chosen; })) << std::hex << SentColor(code);
    }
    // The clicked keys' caps are drawn in the chosen colour (a colour word, red in its
    // low byte; the picture's pixels hold red high).
    ASSERT_TRUE(SavePicture(L"lighting_per_key_chosen_colour.png"));
    const DWORD chosenRgb = (chosen & 0xFF) << 16 | (chosen & 0xFF00) | (chosen >> 16 & 0xFF);
    for (int code : {kKeyA, kKeyS, kKeyD}) {
        const CPoint corner = PointOfKey(code);
        const DWORD pixel = PixelAt(CPoint(corner.x + 3, corner.y + 3));
        EXPECT_EQ(pixel, chosenRgb) << code << std::hex << " " << pixel;
    }
}

// From the first click after a start, a key clicked on the per-key tab takes the colour
// the R, G and B edits and the wheel show (255, 0, 0 at the first show), and is stored
// and sent with it: a real click through the program's own loop.
TEST_F(LightingPageTest, TheFirstPerKeyClickAfterAStartGivesTheKeyTheEditsColour) {
    ASSERT_TRUE(db.Profiles().SetActiveProfile(profile));
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(ChooseMode(3, 0));
    ASSERT_NO_FATAL_FAILURE(RestartProgram());
    ASSERT_NO_FATAL_FAILURE(EnterPageAsTheTabDoes());
    ASSERT_EQ(dlg->Shared().LightMode(), 0);
    ASSERT_EQ(Light().edits[0]->GetTitle(), L"255");
    ASSERT_EQ(Light().edits[1]->GetTitle(), L"0");
    ASSERT_EQ(Light().edits[2]->GetTitle(), L"0");
    ASSERT_NE(PictureColor(kKeyA), 0x0000FF);
    // What the program shows and sent once the click's send has gone, read in its loop.
    int shown = -1, sent = -1;
    DWORD pixel = 0;
    std::vector<ProgramLoopScript::Step> steps =
        RealClickAt([&] { return POINT(PointOfKey(kKeyA)); }, [&] { return StoredKeyColors().count(kKeyA) != 0; });
    steps.push_back([&] { return SentColor(kKeyA) == StoredKeyColors()[kKeyA] && dlg->Worker().Tasks().Count() == 0; });
    steps.push_back([&] {
        shown = PictureColor(kKeyA);
        sent = SentColor(kKeyA);
        const CPoint corner = PointOfKey(kKeyA);
        if (SavePicture(L"lighting_first_per_key_click.png")) pixel = PixelAt(CPoint(corner.x + 3, corner.y + 3));
        return true;
    });
    EXPECT_TRUE(ProgramLoopScript::Run(*dlg, std::move(steps), [&] { EndProgram(); }));
    EXPECT_EQ(StoredKeyColors()[kKeyA], 0x0000FF);
    EXPECT_EQ(shown, 0x0000FF);
    EXPECT_EQ(sent, 0x0000FF);
    EXPECT_EQ(pixel, 0xFF0000u) << std::hex << pixel;
}

// After a change of profile the tabs and lists follow the new profile's active effect, as
// at the page's entry: the per-key tab left from the profile before gives way to the
// effects tab of the new profile's first effect, which the keyboard shows.
TEST_F(LightingPageTest, AfterAProfileChangeTheTabsFollowTheNewProfilesActiveEffect) {
    // The window's own profiles only, in every box alike.
    Light().profileBox->DeleteItem(Light().profileBox->GetItemCount() - 1);
    UseProfile(db.Profiles().GetActiveProfile());
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(ChooseMode(3, 0));
    ASSERT_EQ(Light().tabs->GetSelectItem(), 3);
    // A new profile made with the profile menu, which becomes the one shown.
    ::SendMessageW(window, WM_KEYPAGE_MENU, 0, kProfileMenuNew);
    ASSERT_TRUE(PumpUntil([&] { return Page().SelectedLightProfile() != profile && dlg->Shared().LightProfile() != profile; }));
    ASSERT_TRUE(WorkerIdle());
    PumpFor(200);
    profile = Page().SelectedLightProfile();
    const int active = db.Lighting().GetActiveLightMode(profile);
    ASSERT_EQ(active, 1);
    EXPECT_EQ(dlg->Shared().LightMode(), active);
    EXPECT_EQ(Light().tabs->GetSelectItem(), 0);
    EXPECT_TRUE(Light().effectList->IsVisible());
    EXPECT_FALSE(Light().keyList->IsVisible());
    EXPECT_EQ(ItemDataOfSelection(Light().effectList), active);
    EXPECT_EQ(Setting(17), active);
    ASSERT_TRUE(SavePicture(L"lighting_after_profile_change.png"));
}

// After an effect with colourful ticked, the per-key tab's first colour (typed or from the
// wheel) is the one the checked key keeps.
TEST_F(LightingPageTest, TheFirstColourChosenOnThePerKeyTabAfterAColourfulEffectStays) {
    OpenPage();
    struct Case {
        const char* name;
        int key;
        std::function<int()> choose;   // answers the colour chosen
    };
    const Case cases[] = {
        {"typed in the blue edit", kKeyA,
         [&] {
             TypeInEdit(Light().edits[2], L"200");
             return 0xC800FF;
         }},
        {"the wheel", 0x16,
         [&] {
             const CRect wheel = Light().wheel->GetRect();
             ClickAt(CPoint(wheel.CenterPoint().x + wheel.Width() / 4, wheel.CenterPoint().y));
             return static_cast<int>(Light().wheel->GetSelectColor() & 0xFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickLightTab(0);
        ClickListItem(Light().effectList, IndexInList(Light().effectList, 6), 50);
        ASSERT_EQ(dlg->Shared().LightMode(), 6);
        ASSERT_EQ(Light().colorful->GetCheck(), 1);
        ClickLightTab(3);
        ASSERT_EQ(dlg->Shared().LightMode(), 0);
        Click(Light().uncheckAllButton);
        ClickAt(PointOfKey(c.key));   // checks the key
        const int color = c.choose();
        EXPECT_NE(color, 0x0000FF);
        EXPECT_EQ(StoredKeyColors()[c.key], color) << std::hex << StoredKeyColors()[c.key];
        EXPECT_EQ(PictureColor(c.key), color);
    }
    EXPECT_EQ(Light(6).colorful, 1) << "the effect keeps its own setting";
}

// What the worker writes into the picture's keys (sent per-key colours, the keyboard's
// live colours) is what the picture shows: the picture draws again, not its old drawing.
TEST_F(LightingPageTest, ColoursTheWorkerWritesIntoThePictureAreDrawn) {
    constexpr int kGreen = 0x00FF00;
    struct Case {
        const char* name;
        int tab;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"the keyboard's live colours", 0,
         [&] {
             auto& live = keyboard.Memory(simkbd::kLiveColorsMemory, 0);
             const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(kKeyA)) * 3;
             live[at] = 0x00, live[at + 1] = 0xFF, live[at + 2] = 0x00;
             inFront = true;
         }},
        {"sent key colours (task 10)", 3,
         [&] {
             UserLightRgbRecord row;
             row.profile = row.userlight_id = profile;
             row.key_code = kKeyA;
             row.key_rgb = kGreen;
             ASSERT_TRUE(db.Lighting().ReplaceUserLightColors(profile, {row}));
             dlg->QueueTask(kTaskSendKeyColors);
         }},
    };
    OpenPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inFront = false;
        PumpFor(100);   // a live colour reading under way ends
        ClickLightTab(c.tab);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        PumpFor(600);   // the mode's own sending and drawing are over
        ASSERT_TRUE(SavePicture(L"lighting_picture_before.png"));
        const CPoint corner = PointOfKey(kKeyA);
        const CPoint inside(corner.x + 3, corner.y + 3);
        ASSERT_NE(PixelAt(inside), static_cast<DWORD>(kGreen));
        PumpFor(300);   // the paints the picture asked for are over
        c.write();
        ASSERT_TRUE(PumpUntil([&] { return PictureColor(kKeyA) == kGreen; }));
        PumpFor(100);
        ASSERT_TRUE(SavePicture(L"lighting_picture_worker_colours.png"));
        EXPECT_EQ(PixelAt(inside), static_cast<DWORD>(kGreen)) << std::hex << PixelAt(inside);
    }
}

// Leaving the per-key tab, the picture shows the keyboard's colours as last read before
// it until a read brings the new effect's (the keyboard takes a mode 400 ms before its
// colours can be read): unlit keys in their place were drawn at the click and drawn again
// by that read, though the keyboard's colours had not changed.
TEST_F(LightingPageTest, LeavingPerKeyShowsTheKeyboardsColoursReadBeforeIt) {
    constexpr int kGreen = 0x00FF00, kKeyS = 0x16;
    OpenPage();
    auto& live = keyboard.Memory(simkbd::kLiveColorsMemory, 0);
    const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(kKeyA)) * 3;
    live[at] = 0x00, live[at + 1] = 0xFF, live[at + 2] = 0x00;
    ClickLightTab(0);
    inFront = true;
    ASSERT_TRUE(PumpUntil([&] { return PictureColor(kKeyA) == kGreen; }, 5000));
    ASSERT_EQ(PictureColor(kKeyS), 0) << "key S is dark on the keyboard";
    // Covered from here on: no read comes between the clicks and what they show.
    inFront = false;
    PumpFor(100);   // a read under way ends
    for (int tab : {1, 2, 0}) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        ClickLightTab(3);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
        ASSERT_NE(PictureColor(kKeyA), kGreen) << "the per-key tab shows the stored colours";
        ClickLightTab(tab);
        EXPECT_EQ(PictureColor(kKeyA), kGreen);
        EXPECT_EQ(PictureColor(kKeyS), 0);
        ASSERT_TRUE(SavePicture(L"lighting_left_per_key.png"));
        const CPoint corner = PointOfKey(kKeyA);
        EXPECT_EQ(PixelAt(CPoint(corner.x + 3, corner.y + 3)), static_cast<DWORD>(kGreen));
    }
}

// On a keyboard answering in 300 ms a read of the live colours takes about 2.7 s: an
// effect clicked while one runs is written after the piece under way, the read ended with
// its end report, and the colours are read again once the effect is written.
TEST_F(LightingPageTest, AnEffectClickedWhileTheLiveColoursAreReadIsWrittenFirst) {
    OpenPage();
    ASSERT_TRUE(SettingBecomes(17, 1));
    ASSERT_TRUE(WorkerIdle());
    const int effect = static_cast<int>(Light().effectList->GetItemData(3));
    ASSERT_NE(effect, dlg->Shared().LightMode());
    inFront = true;
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0xDE).empty(); }, 5000));
    keyboard.SetAnswerLatency(300);
    keyboard.ClearReceived();
    // A read's first piece, and the click while the read goes on.
    const auto firstPieceSent = [&] {
        for (const auto& r : keyboard.ReceivedCommands(0xDE)) {
            if (r.bytes[6] == 0 && r.bytes[7] == 0) return true;
        }
        return false;
    };
    ASSERT_TRUE(SavePicture(L"lighting_page_last.png"));   // the tiles placed
    ASSERT_TRUE(PumpUntil(firstPieceSent, 10000));
    ClickAt(ListItemPoint(Light().effectList, 3, 50));
    const size_t sentBeforeClick = keyboard.Received().size();
    ASSERT_TRUE(PumpUntil([&] { return Setting(17) == effect; }, 20000));
    const auto readAgain = [&] {
        const auto received = keyboard.Received();
        const auto write = std::find_if(received.begin(), received.end(), [](const auto& r) { return r.bytes[2] == 0x06; });
        return std::count_if(write, received.end(), [](const auto& r) { return r.bytes[2] == 0xDE; }) >= 7;
    };
    EXPECT_TRUE(PumpUntil(readAgain, 20000)) << "the colours were not read again after the write";
    keyboard.SetAnswerLatency(0);

    // After the click, up to the write: at most the piece whose send met the click, then
    // the read's end report and the write's begin report.
    const std::vector<simkbd::ReceivedReport> received = keyboard.Received();
    std::vector<uint8_t> commands;
    for (size_t i = sentBeforeClick; i < received.size() && (commands.empty() || commands.back() != 0x06); ++i) {
        commands.push_back(received[i].bytes[2]);
    }
    ASSERT_FALSE(commands.empty());
    ASSERT_EQ(commands.back(), 0x06);
    const auto pieces = std::count(commands.begin(), commands.end(), 0xDE);
    EXPECT_LE(pieces, 1) << "pieces of the read sent after the click";
    ASSERT_GE(commands.size(), static_cast<size_t>(pieces) + 3);
    EXPECT_EQ(commands[static_cast<size_t>(pieces)], 0x02) << "the read ends with its end report";
    EXPECT_EQ(commands[static_cast<size_t>(pieces) + 1], 0x01) << "the write begins";
}

// The lighting page in front of a keyboard whose live colours stand still: a few reads a
// second and no redraw; a key that changes colour is read and drawn about every two
// screen frames; another page or the window in the tray reads nothing.
TEST_F(LightingPageTest, LiveColoursAreReadAsOftenAsTheyChangeAndOnlyChangesAreDrawn) {
    OpenPage();
    ClickLightTab(0);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
    auto reads = [&] { return keyboard.ReceivedCommands(0xDE).size() / 7; };
    keyboard.ClearReceived();
    inFront = true;
    // The first read after the page comes into view draws what the keyboard shows; the
    // worker notices the view at its next step, which a loaded machine can delay.
    ASSERT_TRUE(PumpUntil([&] { return reads() >= 1; }, 5000));
    PumpFor(300);

    keyboard.ClearReceived();
    pictureRedraws = 0;
    PumpFor(1500);
    EXPECT_LE(reads(), 6u) << "a still keyboard";
    EXPECT_EQ(pictureRedraws, 0);

    auto& live = keyboard.Memory(simkbd::kLiveColorsMemory, 0);
    const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(kKeyA)) * 3;
    keyboard.ClearReceived();
    pictureRedraws = 0;
    int drawnGreen = 0;
    for (int i = 1; i <= 10; ++i) {
        live[at + 1] = static_cast<uint8_t>(i * 25);   // the green of key A
        ::PumpUntil([&] { return PictureColor(kKeyA) == (i * 25) << 8; }, 2000);
        if (PictureColor(kKeyA) == (i * 25) << 8) ++drawnGreen;
    }
    EXPECT_EQ(drawnGreen, 10);
    EXPECT_GE(pictureRedraws, 10);
    EXPECT_LE(pictureRedraws, static_cast<int>(reads()));
    ASSERT_TRUE(SavePicture(L"lighting_live_colour_changed.png"));
    const CPoint corner = PointOfKey(kKeyA);
    EXPECT_EQ(PixelAt(CPoint(corner.x + 3, corner.y + 3)), 250u << 8);

    struct Elsewhere {
        const char* name;
        std::function<void()> go, back;
    };
    const Elsewhere places[] = {
        {"another page", [&] { dlg->Frame().Controls().pageTabs->SetSelectItem(0); }, [&] { dlg->Frame().Controls().pageTabs->SetSelectItem(kLightingTab); }},
        {"the tray", [&] { ::ShowWindow(window, SW_HIDE); }, [&] { ::ShowWindow(window, SW_SHOWNA); }},
    };
    for (const Elsewhere& place : places) {
        SCOPED_TRACE(place.name);
        place.go();
        PumpFor(200);   // a read under way ends
        keyboard.ClearReceived();
        live[at + 1] ^= 0xFF;
        PumpFor(500);
        EXPECT_EQ(reads(), 0u);
        place.back();
        EXPECT_TRUE(::PumpUntil([&] { return reads() > 0; }, 5000));
    }
}

namespace {
// The parts of the main window its paints drew (the bounds of each paint's update).
std::mutex g_paintedLock;
std::vector<CRect> g_painted;
void NotePaint(PaintManager*, HDC, const BYTE*, int, int, const CRect& update) {
    std::lock_guard lock(g_paintedLock);
    g_painted.push_back(update);
}
}  // namespace

// A keyboard running an animated effect (its live colours move on every 80 ms): the
// picture follows its frames in order. Once the effect stands still, a key whose live
// colour changes is drawn again alone (no other part of the window is painted), and the
// picture equals a whole redraw of it pixel for pixel.
TEST_F(LightingPageTest, ThePictureFollowsAnAnimatedEffectDrawingOnlyTheKeysThatChange) {
    OpenPage();
    ClickLightTab(0);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }));
    inFront = true;
    // The frame a picture's colours show: the first of the frames from..to whose image
    // gives every shown key its colour, else -1.
    const auto frameShown = [&](int from, int to) {
        std::map<int, int> shown;
        KeyboardKeyLock lock(Light().picture);
        for (KEY_INFO* key : Light().picture->GetKeyItems()) shown[key->code] = static_cast<int>(key->color & 0xFFFFFF);
        for (int frame = std::max(from, 0); frame <= to; ++frame) {
            const std::vector<uint8_t> image = simkbd::AnimatedLiveColors(frame);
            const bool all = std::all_of(shown.begin(), shown.end(), [&](const auto& key) {
                const auto at = dlg->Session().KeyCodePositions().find(key.first);
                if (at == dlg->Session().KeyCodePositions().end() || at->second >= 128) return true;
                const size_t p = static_cast<size_t>(at->second) * 3;
                return key.second == (image[p] | image[p + 1] << 8 | image[p + 2] << 16);
            });
            if (all) return frame;
        }
        return -1;
    };
    simkbd::AnimateLiveColors(keyboard, 80);
    std::vector<int> frames;
    const ULONGLONG end = GetTickCount64() + 2000;
    while (GetTickCount64() < end) {
        PumpFor(20);
        const int now = simkbd::AnimatedLiveColorFrame();
        const int frame = frameShown(now - 3, now);
        if (frame >= 0 && (frames.empty() || frame != frames.back())) frames.push_back(frame);
    }
    EXPECT_GE(frames.size(), 10u) << "frames of 2 s shown";
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    ASSERT_TRUE(SavePicture(L"lighting_animated_effect.png"));

    // The effect stands still at its last frame; then key A alone changes.
    simkbd::AnimateLiveColors(keyboard, 0);
    auto& live = keyboard.Memory(simkbd::kLiveColorsMemory, 0);
    const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(kKeyA)) * 3;
    const int still = live[at] | live[at + 1] << 8 | live[at + 2] << 16;
    ASSERT_TRUE(PumpUntil([&] { return PictureColor(kKeyA) == still && Page().LightingPictureShown(); }));
    PumpFor(300);
    {
        std::lock_guard lock(g_paintedLock);
        g_painted.clear();
    }
    PaintManager::SetPaintObserver(&NotePaint);
    live[at] = 0xFF, live[at + 1] = 0xFF, live[at + 2] = 0x00;   // yellow
    ASSERT_TRUE(PumpUntil([&] { return PictureColor(kKeyA) == 0x00FFFF && Page().LightingPictureShown(); }));
    PumpFor(200);
    PaintManager::SetPaintObserver(nullptr);
    CRect reach = Light().picture->GetRect();
    {
        KeyboardKeyLock lock(Light().picture);
        const POINT offset = Light().picture->GetPictureOffset();
        for (KEY_INFO* key : Light().picture->GetKeyItems())
            if (key->code == kKeyA) {
                reach = CRect(key->rect);
                reach.OffsetRect(Light().picture->GetRect().left + offset.x, Light().picture->GetRect().top + offset.y);
                reach.InflateRect(3, 3);
            }
    }
    // Nothing else is drawn over the key: its place is painted from the picture alone.
    EXPECT_EQ(Painting().TopControlAt(reach), Light().picture);
    {
        std::lock_guard lock(g_paintedLock);
        ASSERT_FALSE(g_painted.empty()) << "the change was painted";
        for (const CRect& painted : g_painted) {
            CRect outside;
            outside.UnionRect(&painted, &reach);
            EXPECT_EQ(outside, reach) << "painted " << painted.left << "," << painted.top << " - " << painted.right << ","
                                      << painted.bottom;
        }
    }
    const CRect all = Light().picture->GetRect();
    const WindowPicture partial = PaintWindowPicture(window);
    Light().picture->SetUpdate(0, 0);
    const WindowPicture whole = PaintWindowPicture(window);
    ASSERT_FALSE(partial.Empty());
    ASSERT_FALSE(whole.Empty());
    size_t differing = 0;
    for (int y = all.top; y < all.bottom; ++y)
        for (int x = all.left; x < all.right; ++x) differing += partial.Rgb(x, y) != whole.Rgb(x, y);
    EXPECT_EQ(differing, 0u);
    ASSERT_TRUE(SavePicture(L"lighting_animated_effect_one_key_changed.png"));
}

namespace {
// The lighting page on a keyboard whose pauses are cut short (the simulated keyboard takes
// a light mode at once), so that its tabs can be switched several times a second.
class LiveColourRaceTest : public LightingPageTest {
protected:
    struct QuickLink : WindowDeviceLink {
        using WindowDeviceLink::WindowDeviceLink;
        void DevicePause(DWORD) override {}
    };
    KeyboardDlg::PartMakers WindowParts() override {
        KeyboardDlg::PartMakers parts = LightingPageTest::WindowParts();
        parts.device = [](const WindowDeviceLink::Parts& w) { return std::make_unique<QuickLink>(w); };
        return parts;
    }
    // Every key of the picture given a per-key colour of its own, none of whose channels
    // is off (no frame of the animated effect, each of whose colours has a channel off,
    // looks like one), stored for the profile; the colours by key code.
    std::map<int, int> StoreOwnPerKeyColours() {
        std::map<int, int> perKey;
        {
            KeyboardKeyLock keys(Light().picture);
            for (KEY_INFO* key : Light().picture->GetKeyItems()) {
                if (key->code > 0) perKey[key->code] = (0x20 + key->code * 37 % 0xA0) | (0x30 + key->code * 53 % 0x90) << 8 | (0x40 + key->code * 11 % 0x80) << 16;
            }
        }
        std::vector<UserLightRgbRecord> rows;
        for (const auto& [code, color] : perKey) {
            UserLightRgbRecord row;
            row.profile = row.userlight_id = profile;
            row.key_code = code;
            row.key_rgb = color;
            rows.push_back(row);
        }
        EXPECT_TRUE(db.Lighting().ReplaceUserLightColors(profile, rows));
        return perKey;
    }
    // Whether a read of the keyboard's live colours has asked for its last piece since the
    // keyboard's received reports were last cleared; with `begunSince`, a read that also
    // asked for its first piece since then.
    bool LastLivePieceAsked(bool begunSince = false) {
        constexpr int kLastPieceAddress = 6 * 56;
        bool begun = !begunSince;
        for (const simkbd::ReceivedReport& report : keyboard.ReceivedCommands(0xDE)) {
            const int address = report.bytes[6] | report.bytes[7] << 8;
            if (address == 0) begun = true;
            if (begun && address == kLastPieceAddress) return true;
        }
        return false;
    }
};

// Looks at the picture's keys on a thread of its own, over and over, while the per-key tab
// is shown: under the picture's key lock, the lock every write of a key's colour takes,
// so that the tab's own colour writes are never seen half done. The first key found in a
// colour other than its per-key colour is kept.
class PerKeyPictureWatch {
public:
    PerKeyPictureWatch(KeyboardCtrl* picture, std::map<int, int> perKey)
        : m_picture(picture), m_perKey(std::move(perKey)), m_thread([this](std::stop_token stop) { Watch(stop); }) {}
    ~PerKeyPictureWatch() { Stop(); }
    PerKeyPictureWatch(const PerKeyPictureWatch&) = delete;
    PerKeyPictureWatch& operator=(const PerKeyPictureWatch&) = delete;

    // The per-key tab is shown from now on (its click handled), or is about to be left.
    // Called before the click that leaves it: a look under way either ends before the
    // click writes a key, or sees the tab left.
    void PerKeyShown(bool shown, int round) {
        KeyboardKeyLock keys(m_picture);
        m_shown = shown;
        m_round = round;
    }
    // Ends the watch (before the picture goes with its window).
    void Stop() {
        if (!m_thread.joinable()) return;
        m_thread.request_stop();
        m_thread.join();
    }
    int Looks() const { return m_looks; }
    // The rounds in which a look found a key in another colour.
    std::set<int> WrongRounds() const {
        std::lock_guard lock(m_wrongLock);
        return m_wrongRounds;
    }
    // "round r: key k shows c instead of p" for the first wrong look; empty when none was.
    std::string FirstWrong() const {
        std::lock_guard lock(m_wrongLock);
        return m_firstWrong;
    }

private:
    void Watch(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            {
                KeyboardKeyLock keys(m_picture);
                if (m_shown) Look();
            }
            ::Sleep(1);
        }
    }
    void Look() {
        ++m_looks;
        for (KEY_INFO* key : m_picture->GetKeyItems()) {
            const auto perKey = m_perKey.find(key->code);
            if (perKey == m_perKey.end()) continue;
            const int shown = static_cast<int>(key->color & 0xFFFFFF);
            if (shown == perKey->second) continue;
            std::lock_guard lock(m_wrongLock);
            if (m_wrongRounds.empty()) {
                std::ostringstream text;
                text << "round " << m_round << ": key 0x" << std::hex << key->code << " shows 0x" << shown << " instead of 0x" << perKey->second;
                m_firstWrong = text.str();
            }
            m_wrongRounds.insert(m_round);
            return;
        }
    }

    KeyboardCtrl* m_picture;
    const std::map<int, int> m_perKey;
    // Written and read under the picture's key lock.
    bool m_shown = false;
    int m_round = 0;
    std::atomic<int> m_looks{0};
    mutable std::mutex m_wrongLock;
    std::set<int> m_wrongRounds;
    std::string m_firstWrong;
    std::jthread m_thread;   // last: it starts once the rest is made
};
}  // namespace

// The keyboard runs an animated effect (its live colours move on every 20 ms) and answers
// each report 10 ms after it, so a read of its colours takes about 90 ms. In the program's
// own loop the page goes from the effect's tab to the per-key tab over and over, each time
// right after a read's last piece is asked (the read no longer gives way to the click:
// it ends, and hands its colours over, after the per-key tab has put its own in the
// picture). From the per-key tab's click until the next click away, every key of the
// picture keeps its per-key colour: a read made for the effect left is never painted over
// them, not even until the per-key colours are sent.
TEST_F(LiveColourRaceTest, ColoursReadForTheEffectLeftNeverShowOverThePerKeyColours) {
    constexpr int kRounds = 8;
    constexpr ULONGLONG kRoundsMs = 4000;
    constexpr int kAnswerMs = 10, kFrameMs = 20;
    OpenPage();
    const std::map<int, int> perKey = StoreOwnPerKeyColours();
    ASSERT_GT(perKey.size(), 60u);
    ClickLightTab(0);
    const int effect = dlg->Shared().LightMode();
    ASSERT_NE(effect, 0) << "an effect, not per-key lighting";
    ASSERT_TRUE(WorkerIdle());
    keyboard.SetAnswerLatency(kAnswerMs);
    simkbd::AnimateLiveColors(keyboard, kFrameMs);
    inFront = true;

    PerKeyPictureWatch watch(Light().picture, perKey);
    const ULONGLONG end = ::GetTickCount64() + kRoundsMs;
    const auto timeUp = [end] { return ::GetTickCount64() > end; };
    const auto lastPieceAsked = [&] { return LastLivePieceAsked(); };
    struct Seen {
        int rounds = 0;
        int clicksBeforeTheHandOver = 0;   // the keyboard had the last piece's answer still to give
        bool pictureSaved = false;
    } seen;
    using Step = ProgramLoopScript::Step;
    std::vector<Step> steps;
    for (int round = 1; round <= kRounds; ++round) {
        // The effect's tab (its colours read from the keyboard again).
        steps.push_back([&, round] {
            if (timeUp()) return true;
            watch.PerKeyShown(false, round);
            keyboard.ClearReceived();
            ClickLightTab(0);
            return true;
        });
        // Once a read of the effect's colours has asked for its last piece, the per-key tab.
        steps.push_back([&, round, since = std::make_shared<ULONGLONG>(0)] {
            if (timeUp()) return true;
            if (*since == 0) *since = ::GetTickCount64();
            // Waited for in the step itself: the 20 ms between steps would miss the piece.
            const ULONGLONG giveUp = ::GetTickCount64() + 1000;
            while (!lastPieceAsked() && ::GetTickCount64() < giveUp) ::Sleep(1);
            if (!lastPieceAsked()) return ::GetTickCount64() - *since > 3000;
            const std::vector<simkbd::ReceivedReport> received = keyboard.Received();
            if (!received.empty() && received.back().bytes[2] == 0xDE) ++seen.clicksBeforeTheHandOver;
            ClickLightTab(3);
            watch.PerKeyShown(true, round);
            return true;
        });
        // The per-key tab shown until its colours and mode are on the keyboard.
        steps.push_back([&, round] {
            if (timeUp()) return true;
            if (dlg->Worker().Tasks().Count() != 0 || Setting(17) != 0) return false;
            seen.rounds = round;
            if (round == 1) seen.pictureSaved = SavePicture(L"lighting_per_key_after_live_colour_reads.png");
            return true;
        });
    }
    const bool done = ProgramLoopScript::Run(*dlg, std::move(steps), [&] {
        watch.Stop();
        EndProgram();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(watch.WrongRounds().size(), 0u) << "of " << seen.rounds << " rounds; first " << watch.FirstWrong();
    // The race was run: a few rounds (each one enough for a fault to show), the per-key
    // tab looked at in each, and clicks that came while a read was still to hand its
    // colours over.
    EXPECT_GE(seen.rounds, 2);
    EXPECT_GT(watch.Looks(), seen.rounds * 20);
    EXPECT_GE(seen.clicksBeforeTheHandOver, seen.rounds / 2) << "of " << seen.rounds << " rounds";
    EXPECT_TRUE(seen.pictureSaved);
}

// A click on the per-key tab publishes the per-key mode, stores it (milliseconds under
// Wine), and only then publishes the mode's function bits and puts the per-key colours in
// the picture. A read of the keyboard's live colours the worker begins in between is made
// for the per-key mode with the bits of the effect left, which read live colours: the
// keyboard still shows the effect, and the read hands its colours over after the picture
// took the per-key ones. Here the worker begins its read in that state (the mode
// published, the bits not yet), the per-key tab is clicked while the read's last piece is
// being answered, and a watch on another thread finds every key in its per-key colour
// from the click until the next click away, in every round.
TEST_F(LiveColourRaceTest, AReadBegunBetweenTheModeAndItsBitsNeverShowsOverThePerKeyColours) {
    constexpr int kRounds = 6;
    // A read of seven pieces takes about 210 ms: the click (its store included) is handled
    // well before the last piece is answered.
    constexpr int kAnswerMs = 30, kFrameMs = 20;
    constexpr int kPerKeyMode = 0;
    OpenPage();
    const std::map<int, int> perKey = StoreOwnPerKeyColours();
    ASSERT_GT(perKey.size(), 60u);
    ClickLightTab(0);
    const int effect = dlg->Shared().LightMode();
    ASSERT_NE(effect, kPerKeyMode) << "an effect, not per-key lighting";
    ASSERT_TRUE(WorkerIdle());
    keyboard.SetAnswerLatency(kAnswerMs);
    simkbd::AnimateLiveColors(keyboard, kFrameMs);
    inFront = true;

    PerKeyPictureWatch watch(Light().picture, perKey);
    struct Seen {
        int rounds = 0;
        int clicksBeforeTheHandOver = 0;   // the keyboard had the last piece's answer still to give
    } seen;
    using Step = ProgramLoopScript::Step;
    std::vector<Step> steps;
    for (int round = 1; round <= kRounds; ++round) {
        // The effect's tab, its mode on the keyboard again.
        steps.push_back([&, round] {
            watch.PerKeyShown(false, round);
            ClickLightTab(0);
            return true;
        });
        // Then the per-key mode published with the effect's bits, as the click leaves them
        // while it stores the mode.
        steps.push_back([&] {
            if (dlg->Worker().Tasks().Count() != 0 || Setting(17) != effect) return false;
            keyboard.ClearReceived();
            dlg->Shared().LightMode() = kPerKeyMode;
            return true;
        });
        // Once a read begun in that state has asked for its last piece, the click: the
        // mode it publishes is the one the read was begun for.
        steps.push_back([&, round, since = std::make_shared<ULONGLONG>(0)] {
            if (*since == 0) *since = ::GetTickCount64();
            // Waited for in the step itself: the 20 ms between steps would miss the piece.
            const ULONGLONG giveUp = ::GetTickCount64() + 1000;
            while (!LastLivePieceAsked(true) && ::GetTickCount64() < giveUp) ::Sleep(1);
            if (!LastLivePieceAsked(true)) return ::GetTickCount64() - *since > 3000;
            const std::vector<simkbd::ReceivedReport> received = keyboard.Received();
            if (!received.empty() && received.back().bytes[2] == 0xDE) ++seen.clicksBeforeTheHandOver;
            dlg->Shared().LightMode() = effect;
            ClickLightTab(3);
            watch.PerKeyShown(true, round);
            return true;
        });
        // The per-key tab shown until its colours and mode are on the keyboard.
        steps.push_back([&, round] {
            if (dlg->Worker().Tasks().Count() != 0 || Setting(17) != kPerKeyMode) return false;
            seen.rounds = round;
            return true;
        });
    }
    const bool done = ProgramLoopScript::Run(*dlg, std::move(steps), [&] {
        watch.Stop();
        EndProgram();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(watch.WrongRounds().size(), 0u) << "of " << seen.rounds << " rounds; first " << watch.FirstWrong();
    EXPECT_EQ(seen.rounds, kRounds);
    EXPECT_GE(seen.clicksBeforeTheHandOver, kRounds / 2) << "of " << seen.rounds << " rounds";
}

// The keyboard stops answering while the lighting page reads its live colours, with no
// removal message: the window goes back to the start view at once.
TEST_F(LightingPageTest, AKeyboardThatStopsAnsweringDuringTheLightingPollEndsTheConnection) {
    OpenPage();
    inFront = true;
    keyboard.UnplugAfterReports(5);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().homePanel->IsVisible() && !dlg->Frame().Controls().pageTabs->IsVisible(); }));
    EXPECT_FALSE(dlg->Shared().Connected().load());
    ASSERT_NE(dlg->Frame().Controls().homeText, nullptr);
    EXPECT_EQ(dlg->Frame().Controls().homeText->GetTitle(), GetLanguageText(L"KB.DIALOG", 820));
    const int refused = keyboard.RefusedWrites();
    PumpFor(500);
    EXPECT_EQ(keyboard.RefusedWrites(), refused) << "the worker stopped writing";
    EXPECT_LE(refused, 2);
    // The start view covers the window and shows its line.
    ASSERT_TRUE(SavePicture(L"lighting_keyboard_lost_start_view.png"));
    EXPECT_EQ(PixelAt(CPoint(100, 600)), Manager::m_left_bkcolor.GetValue() & 0xFFFFFF);
    EXPECT_GT(lastPicture.ColourCount(dlg->Frame().Controls().homeText->GetRect()), 2u);
}

namespace {
// The same window where the computer has no audio output device.
class LightingWithoutAudioTest : public LightingPageTest {
protected:
    LightingWithoutAudioTest() { audioDevicePresent = false; }
};
}  // namespace

// Music lighting with nothing to capture: the music tab says so in one line and the
// visualizer does no work until a device appears.
TEST_F(LightingWithoutAudioTest, TheMusicTabSaysSoAndNothingIsCapturedUntilADeviceAppears) {
    OpenPage();
    ClickLightTab(2);
    ASSERT_EQ(dlg->Shared().LightMode(), 128);
    MControlFont* line = Light().musicNoAudioText;
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetTitle(), GetLanguageText(L"KB.DIALOG", 642));
    EXPECT_FALSE(line->GetTitle().IsEmpty());
    keyboard.ClearReceived();
    const unsigned frames = dlg->MusicVisualizer().FramesDrawn();
    PumpFor(700);
    EXPECT_EQ(dlg->MusicVisualizer().FramesDrawn(), frames) << "no analysis without a device";
    EXPECT_TRUE(keyboard.ReceivedCommands(0xDD).empty());
    // The line saying so is drawn.
    ASSERT_TRUE(SavePicture(L"lighting_music_without_audio.png"));
    EXPECT_GT(lastPicture.ColourCount(line->GetRect()), 2u);

    // A device appears: the capture starts and the line goes.
    audio->SetDevicePresent(true);
    dlg->MusicVisualizer().OnDefaultDeviceChanged(eRender, eConsole, L"{fake}");
    ASSERT_TRUE(PumpUntil([&] { return dlg->MusicVisualizer().FramesDrawn() > frames + 3; }));
    EXPECT_TRUE(PumpUntil([&] { return !line->IsVisible(); }));
    // Other tabs never show it.
    ClickLightTab(0);
    EXPECT_FALSE(line->IsVisible());
}

// A name wider than its tile ("Reactive ripple") breaks onto a second line instead of
// losing its end at the tile's edge; a short name stays on one line.
TEST_F(LightingPageTest, AnEffectNameWiderThanItsTileIsShownWholeOnTwoLines) {
    OpenPage();
    ClickLightTab(1);
    ASSERT_TRUE(Light().effectList2->IsVisible());
    ASSERT_TRUE(SavePicture(L"lighting_reactive_names.png"));
    const CRect list = Light().effectList2->GetRect();
    // The lines of ink in a tile: runs of rows whose inner pixels differ from the tile's fill.
    auto textLines = [&](int index) {
        const int left = list.left + index * 90, top = list.top;
        const DWORD fill = PixelAt(CPoint(left + 6, top + 25));
        int lines = 0;
        bool inLine = false;
        for (int y = top + 4; y < top + 46; ++y) {
            bool ink = false;
            for (int x = left + 6; x < left + 74 && !ink; ++x) {
                const DWORD p = PixelAt(CPoint(x, y));
                const int d = std::abs(int(p >> 16 & 0xFF) - int(fill >> 16 & 0xFF)) + std::abs(int(p >> 8 & 0xFF) - int(fill >> 8 & 0xFF)) +
                              std::abs(int(p & 0xFF) - int(fill & 0xFF));
                ink = d > 120;
            }
            if (ink && !inLine) ++lines;
            inLine = ink;
        }
        return lines;
    };
    const struct {
        int mode, lines;
    } cases[] = {{13, 1}, {14, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const int index = IndexInList(Light().effectList2, c.mode);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 7);
        EXPECT_EQ(textLines(index), c.lines) << static_cast<const wchar_t*>(Light().effectList2->GetItemText(index));
    }
}
