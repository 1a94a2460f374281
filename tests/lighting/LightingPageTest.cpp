// The lighting page in a real main window against the simulated keyboard: the default
// rows of a profile, the refresh, effects, colours, per-key colours and the switch
// driven by mouse messages and typing, the sample points of music lighting, and music
// frames from a visualizer on a fake audio chain. Each test has a device name (and so a
// registry key, data folder and database) of its own.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CCheckButton.h"
#include "CColorButton.h"
#include "DataFolder.h"
#include "FakeAudio.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "KeyLayerCtrl.h"
#include "KeyboardCtrl.h"
#include "KeyboardDlg.h"
#include "MComboBox.h"
#include "MEdit.h"
#include "MLevelCtrl.h"
#include "MListBoxEx.h"
#include "MSlider.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "PaintManager.h"
#include "ProfileRecord.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "SimKeyboard.h"

namespace {
constexpr int kLightingTab = 4;   // of the main page tabs
constexpr int kKeyA = 0x04;

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 8000) {
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(DWORD milliseconds) {
    ULONGLONG end = GetTickCount64() + milliseconds;
    PumpUntil([&] { return GetTickCount64() >= end; }, milliseconds + 1000);
}

// The window's next full paint, saved as a PNG into test-output/.
std::vector<DWORD> g_pixels;
int g_width = 0, g_height = 0;
void CapturePaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect& update) {
    if (update.Width() < cx - 4 || update.Height() < cy - 4) return;
    g_width = cx;
    g_height = cy;
    g_pixels.assign(static_cast<size_t>(cx) * cy, 0);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, g_pixels.begin() + static_cast<size_t>(y) * cx);
}
bool SaveWindowPicture(HWND window, const wchar_t* name) {
    g_pixels.clear();
    PaintManager::SetPaintObserver(&CapturePaint);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PaintManager::SetPaintObserver(nullptr);
    if (g_pixels.empty()) return false;
    Gdiplus::Bitmap picture(g_width, g_height, g_width * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(g_pixels.data()));
    CLSID png{};
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") png = encoders[i].Clsid;
    }
    CreateDirectoryW(L"test-output", nullptr);
    return picture.Save((std::wstring(L"test-output\\") + name).c_str(), &png, nullptr) == Gdiplus::Ok;
}

// A main window whose visualizer captures from a fake audio chain.
class LightingWindow : public KeyboardDlg {
public:
    std::shared_ptr<FakeAudioSource> audio = std::make_shared<FakeAudioSource>();

protected:
    void StartVisualizer() override {
        std::shared_ptr<FakeAudioSource> source = audio;
        m_visualizer.SetEnumeratorFactory([source](IMMDeviceEnumerator** enumerator) {
            *enumerator = NewFakeEnumerator(source);
            return S_OK;
        });
        KeyboardDlg::StartVisualizer();
    }
};

class LightingPageTest : public ::testing::Test {
protected:
    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    std::unique_ptr<LightingWindow> dlg = std::make_unique<LightingWindow>();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    CString deviceName;
    CString dataFolder;
    HWND window = nullptr;
    int profile = 0;

    void SetUp() override {
        keyboard.Reset();
        deviceName.Format(L"TavrelLightingTest%lu_%lu", GetCurrentProcessId(), GetTickCount());
        Manager::SetDeviceName(deviceName);
        dataFolder = GetDataFolder();
        CreateFolderPath(dataFolder + L"db");
        dlg->audio->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
        window = dlg->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        ::ShowWindow(window, SW_SHOWNA);
        // Connected, and the pages shown (the first page chosen).
        ASSERT_TRUE(PumpUntil([&] {
            return dlg->m_ready.load() && !dlg->m_pHomePanel->IsVisible() && dlg->m_pPageTabs->IsVisible() &&
                   dlg->QueuedTaskCount() == 0 && db.IsOpened();
        })) << dlg->m_ready.load() << dlg->m_pHomePanel->IsVisible() << dlg->m_pPageTabs->IsVisible() << dlg->QueuedTaskCount()
            << db.IsOpened();
        ASSERT_NE(dlg->m_light.profileBox, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return db.IsOpened(); }));
        profile = NewProfile(L"Lights");
        ASSERT_GT(profile, 0);
    }
    void TearDown() override {
        if (dlg) {
            dlg->StopWorker();
            if (HWND w = dlg->GetSafeHwnd()) ::DestroyWindow(w);
            dlg.reset();
        }
        SettingsDatabase::GetInstance().Close();
        HidDeviceManager::GetInstance().CloseAll();
        DeleteFolderTree(dataFolder.Left(dataFolder.GetLength() - 1));
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
    }

    // A profile with the page's default rows, chosen in the page's profile box.
    int NewProfile(const wchar_t* name) {
        ProfileRecord record;
        record.type = 1;
        record.name = name;
        const int id = db.InsertProfile(record);
        if (id <= 0) return 0;
        dlg->InitProfileLighting(id);
        db.InsertDefaultConfig(id);
        dlg->m_light.profileBox->AddItem(name, id);
        dlg->m_light.profileBox->SetCurSel(dlg->m_light.profileBox->GetItemCount() - 1);
        dlg->m_lightProfile = id;
        dlg->m_currentProfile = id;
        return id;
    }
    void OpenPage() {
        dlg->RefreshLightingPage();
        dlg->m_pPageTabs->SetSelectItem(kLightingTab);
        ASSERT_TRUE(PumpUntil([&] { return dlg->m_pLightingPage->IsVisible() != FALSE; }));
    }

    void ClickAt(CPoint point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(window, WM_LBUTTONUP, 0, at);
        ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 845));
    }
    void Click(MControl* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsVisible());
        ClickAt(control->GetRect().CenterPoint());
    }
    // Item `index` of a tile list as it was last drawn (tiles of 80 x h, 10 apart).
    void ClickListItem(MListBoxEx* list, int index, int tileHeight) {
        SaveWindowPicture(window, L"lighting_page_last.png");
        const CRect rect = list->GetRect();
        const int perRow = 1 + (rect.Width() - 80 - 1) / 90;
        ClickAt(CPoint(rect.left + (index % perRow) * 90 + 40, rect.top + (index / perRow) * (tileHeight + 10) + tileHeight / 2));
    }
    void ClickLightTab(int tab) {
        const CRect strip = dlg->m_light.tabs->GetItemRect(tab);
        ClickAt(strip.CenterPoint());
    }
    void ClickLevel(MLevelCtrl* bar, int level) {
        const CRect rect = bar->GetRect();
        // Blocks of the bar's range 0-5 (or 0-4), 2 pixels apart.
        const int blocks = level <= 4 && bar == dlg->m_light.speed ? 5 : 6;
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
        EXPECT_TRUE(db.GetLight(profile, mode, light)) << mode;
        return light;
    }
    CPoint PointOfKey(int code) {
        const CRect area = dlg->m_light.picture->GetRect();
        for (int y = area.top; y < area.bottom; y += 3) {
            for (int x = area.left; x < area.right; x += 3) {
                if (dlg->m_light.picture->GetKeyCodeByPoint(CPoint(x, y)) == code) return CPoint(x + 3, y + 3);
            }
        }
        return CPoint(-1, -1);
    }
};
}  // namespace

TEST_F(LightingPageTest, NewProfileGetsTheDefaultRowsOnceAndAMusicRow) {
    RecordList<LightRecord> rows;
    db.GetLightsOfProfile(profile, rows);
    std::vector<std::tuple<std::wstring, int, int>> got;
    for (const auto& row : rows) {
        got.emplace_back(std::wstring(row->name), row->mode, row->config_func);
        EXPECT_EQ(row->brightness, 100);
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
    ASSERT_TRUE(db.GetMusicLayer(profile, music));
    EXPECT_EQ(music.name, L"Music");
    EXPECT_EQ(music.foremode, 2);
    EXPECT_EQ(music.fore_amplitude, 3);
    EXPECT_EQ(music.backb_right, 5);

    // A profile that has light rows gets nothing but the music row check.
    db.SetActiveLightMode(profile, 7);
    dlg->InitProfileLighting(profile);
    EXPECT_EQ(db.CountLights(profile), 25);
    EXPECT_EQ(db.CountMusicLayers(profile), 1);
    EXPECT_EQ(db.GetActiveLightMode(profile), 7);
}

TEST_F(LightingPageTest, RefreshListsTheEffectsByGroupAndShowsTheSwitch) {
    db.SetActiveLightMode(profile, 15);
    OpenPage();
    std::vector<int> first, second;
    for (int i = 0; i < dlg->m_light.effectList->GetLightCount(); ++i) first.push_back(dlg->m_light.effectList->GetItemData(i));
    for (int i = 0; i < dlg->m_light.effectList2->GetLightCount(); ++i) second.push_back(dlg->m_light.effectList2->GetItemData(i));
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21, 22}));
    EXPECT_EQ(second, (std::vector<int>{13, 14, 15, 16, 17}));
    EXPECT_EQ(dlg->m_light.effectList->GetItemText(0), L"Static");
    EXPECT_EQ(dlg->m_light.lightSwitch->GetCheck(), 1);
    EXPECT_TRUE(SaveWindowPicture(window, L"lighting_page_tab0.png"));

    for (const wchar_t* value : {L"0", L"", L"yes"}) {
        SCOPED_TRACE(testing::Message() << "enable_light \"" << static_cast<const wchar_t*>(value) << "\"");
        db.SetConfigValue(profile, L"enable_light", L"1");
        db.SetConfigValue(profile, L"enable_light", value);
        dlg->RefreshLightingPage();
        EXPECT_EQ(dlg->m_light.lightSwitch->GetCheck(), 0);
        EXPECT_EQ(dlg->m_lightMode, 255);
        EXPECT_FALSE(dlg->m_light.brightness->IsVisible());
    }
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
        dlg->m_matrixRowCount = c.rows;
        dlg->m_matrixColumnCount = c.columns;
        dlg->ComputeMusicSamplePoints();
        EXPECT_EQ(std::vector<int>(dlg->m_musicRowPoints.begin(), dlg->m_musicRowPoints.end()), c.rowPoints);
        EXPECT_EQ(std::vector<int>(dlg->m_musicColPoints.begin(), dlg->m_musicColPoints.begin() + 4), c.columnPoints);
    }
    dlg->m_matrixColumnCount = 16;
    dlg->m_matrixRowCount = 6;
    dlg->ComputeMusicSamplePoints();
    EXPECT_EQ(dlg->m_musicColPoints[15], 225);
    EXPECT_EQ(dlg->m_musicColPoints[16], 0);
    // No matrix: the points stay as they were.
    dlg->m_matrixRowCount = 0;
    dlg->ComputeMusicSamplePoints();
    EXPECT_EQ(dlg->m_musicRowPoints[0], 7);
}

