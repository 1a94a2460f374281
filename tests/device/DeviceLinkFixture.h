// Fixture of the device command tests: the simulated keyboard reset and opened through
// the HID device manager, a settings database of its own in a temporary folder, and a
// main window object whose page and control hooks record what they are given.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HidDeviceManager.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "SettingsDatabase.h"
#include "SimKeyboard.h"

namespace device_link_test {

// What the device link handed the window: the parts a main window object is given
// record here the page and control calls and the session's pauses, and take its clock.
class WindowRecorder {
public:
    // Page and control calls in order; each page call notes how many reports the keyboard
    // had received by then.
    std::vector<std::string> calls;
    std::vector<size_t> reportsAtCall;
    std::map<int, int> pictureColors;
    // Held over each write of pictureColors (a test may write them from another thread),
    // and then told the key and its colour.
    std::mutex pictureLock;
    std::function<void(int keyCode, int color)> pictureColorWritten;
    int redraws = 0;
    std::vector<LightingKeyColor> lightingKeys;
    std::vector<DWORD> pauses;
    ULONGLONG clock = 0;
    struct Calibration {
        int key, travel, calibration, combined, difference;
    };
    std::vector<Calibration> calibrations;
    std::vector<std::pair<int, int>> travels;
    std::vector<int> selectedLayers;
    int keyTableEntry = 0;   // the device entry the key table is read for (0: the loaded layout's)

    // The parts of a main window that record here.
    KeyboardDlg::PartMakers Parts() {
        return {.device = [this](const WindowDeviceLink::Parts& w) { return std::make_unique<RecordingDeviceLink>(w, *this); },
                .pages = [this](const WindowPages::Parts& w) { return std::make_unique<RecordingPages>(w, *this); }};
    }

private:
    // The session's pauses recorded and its clock the test's.
    struct RecordingDeviceLink : WindowDeviceLink {
        RecordingDeviceLink(const WindowDeviceLink::Parts& parts, WindowRecorder& seen) : WindowDeviceLink(parts), m_seen(seen) {}
        void DevicePause(DWORD milliseconds) override { m_seen.pauses.push_back(milliseconds); }
        ULONGLONG DeviceTickCount() const override { return m_seen.clock; }
        void ReloadDeviceSettings() override { m_seen.Note("LoadDeviceSettings"); }
        WindowRecorder& m_seen;
    };
    // The pages' calls of the device link, recorded.
    struct RecordingPages : WindowPages {
        RecordingPages(const WindowPages::Parts& parts, WindowRecorder& seen) : WindowPages(parts), m_session(parts.session), m_seen(seen) {}
        void LoadProfiles() override {
            m_seen.Note("LoadProfiles");
            // The device link's part of loading the profiles; the profiles themselves are
            // the pages' (tested with them).
            m_session.ReadKeyTable(m_seen.keyTableEntry ? m_seen.keyTableEntry : m_session.Layout().entryId);
        }
        void RefreshKeyAssignmentList() override { m_seen.Note("RefreshKeyAssignmentList"); }
        void RefreshPerformancePage() override { m_seen.Note("RefreshPerformancePage"); }
        void RefreshLightingPage() override { m_seen.Note("RefreshLightingPage"); }
        void ComputeMusicSamplePoints() override { m_seen.Note("ComputeMusicSamplePoints"); }
        void LoadMacroList() override { m_seen.Note("LoadMacroList"); }
        // The live values the pictures would show.
        void SetLightingKeyColor(int keyCode, int color) override {
            std::lock_guard lock(m_seen.pictureLock);
            m_seen.pictureColors[keyCode] = color;
            if (m_seen.pictureColorWritten) m_seen.pictureColorWritten(keyCode, color);
        }
        void RedrawLightingPicture() override { ++m_seen.redraws; }
        std::vector<LightingKeyColor> GetLightingKeyColors() const override { return m_seen.lightingKeys; }
        void ShowKeyCalibration(int key, int travel, int calibration, int combined, int difference) override {
            m_seen.calibrations.push_back({key, travel, calibration, combined, difference});
        }
        void ShowKeyTravel(int key, int travel) override { m_seen.travels.emplace_back(key, travel); }
        void SelectKeyLayer(int layer) override { m_seen.selectedLayers.push_back(layer); }
        DeviceSession& m_session;
        WindowRecorder& m_seen;
    };

    void Note(const char* call) {
        calls.push_back(call);
        reportsAtCall.push_back(simkbd::SimKeyboard::Instance().Received().size());
    }
};

// The device tests' keyboard and database: the simulated keyboard reset and opened
// through the HID device manager as entry kEntry, and a settings database of the "VRK"
// layout of its own in a new temporary folder. Made before the main window object.
class KeyboardAndDatabase {
protected:
    static constexpr int kEntry = 101;

    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    CString folder;
    CString entry = L"VRK";

    // The keyboard opened and the database made in a folder whose name begins with
    // `prefix` (the process and the time make it unique); false when the database did
    // not open.
    bool OpenKeyboardAndDatabase(const wchar_t* prefix) {
        keyboard.Reset();
        manager.AddDevice({0xFEED, 0x5ED0, L"", kEntry});
        manager.SetSelectedEntryId(kEntry);
        manager.OpenAllDevices();
        manager.SetOpen(true);

        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder.Format(L"%s%s_%lu_%lu\\", temp, prefix, GetCurrentProcessId(), GetTickCount());
        CreateDirectoryW(folder, nullptr);
        CreateDirectoryW(folder + L"db", nullptr);
        return db.Open(folder, entry);
    }
    // The database closed and removed with its folder; the keyboard closed.
    void CloseKeyboardAndDatabase() {
        db.Close();
        SettingsDatabase::DeleteDatabaseFile(folder, entry);
        RemoveDirectoryW(folder + L"db");
        RemoveDirectoryW(folder);
        manager.CloseAll();
    }
};

class DeviceLinkTest : public ::testing::Test, protected KeyboardAndDatabase {
protected:
    static constexpr int kProfile = 2;

    WindowRecorder seen;   // made before the window, whose parts record in it
    TestKeyboardDlg dlg{ProgramPages(), seen.Parts()};

    void SetUp() override {
        ASSERT_TRUE(OpenKeyboardAndDatabase(L"devcmd"));
        EXPECT_TRUE(db.InsertDefaultConfig(kProfile));
        dlg.Shared().CurrentProfile() = kProfile;
        dlg.Shared().LightProfile() = kProfile;
        dlg.ProfileHost().PublishSelectedProfiles();
        dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
        keyboard.ClearReceived();
    }
    void TearDown() override { CloseKeyboardAndDatabase(); }

    int Position(int row, int column) const { return simkbd::DefaultLayoutPosition(row, column); }
    int PositionOf(int keyCode) const { return dlg.Session().KeyCodePositions().at(keyCode); }
    // A key of our own at a position beyond what the colour and performance images hold:
    // the keyboard's maps name it there, and its key table is read again.
    void AddHighPositionKey(int keyCode, int position) {
        for (const char* memory : {simkbd::kDefaultKeyMapMemory, simkbd::kKeyMapMemory}) {
            auto& map = keyboard.Memory(memory, 1024);
            map[position * 3] = 0x10;
            map[position * 3 + 1] = 0;
            map[position * 3 + 2] = static_cast<uint8_t>(keyCode);
        }
        dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
        ASSERT_EQ(dlg.Session().KeyPosition(keyCode), position);
        keyboard.ClearReceived();
    }
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (const auto& r : keyboard.Received()) out.push_back(r.bytes[2]);
        return out;
    }
    std::vector<uint8_t>& Memory(const char* name) { return keyboard.Memory(name, 0); }
    static int Address(const simkbd::ReceivedReport& r) { return r.bytes[6] | (r.bytes[7] << 8); }
    // Each piece of a command: (address, declared length).
    std::vector<std::pair<int, int>> Pieces(uint8_t command) const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : keyboard.ReceivedCommands(command)) out.emplace_back(Address(r), r.bytes[5]);
        return out;
    }
    // The page calls of a full reload in their order, with the keyboard reads between them:
    // the key tables before the key assignment list, the performance table before the
    // performance page, the settings block and user colours before the lighting page.
    void ExpectReloadSequence() {
        const std::vector<std::string> order = {"LoadProfiles", "RefreshKeyAssignmentList", "RefreshPerformancePage", "RefreshLightingPage",
                                                "ComputeMusicSamplePoints", "LoadDeviceSettings", "LoadMacroList"};
        ASSERT_EQ(seen.calls, order);
        auto commands = Commands();
        auto between = [&](size_t from, size_t to) {
            return std::vector<int>(commands.begin() + seen.reportsAtCall[from], commands.begin() + seen.reportsAtCall[to]);
        };
        auto count = [](const std::vector<int>& v, int command) { return std::count(v.begin(), v.end(), command); };
        EXPECT_GE(count(between(0, 1), 0x07), 10);
        EXPECT_EQ(count(between(0, 1), 0x08), 20);
        EXPECT_EQ(count(between(1, 2), 0xA0), 19);
        std::vector<int> lighting{0x01, 0x05};
        lighting.insert(lighting.end(), 7, 0x0A);
        lighting.push_back(0x02);
        EXPECT_EQ(between(2, 3), lighting);
        EXPECT_EQ(seen.reportsAtCall[6], commands.size());
    }
    // Light modes 3 and 5 (5 active), a colour and travel settings for every key of the
    // position table, all different from what the keyboard holds; with `keys`, a row
    // without a function on both layers for every key too.
    void StoreProfile(bool keys) {
        EXPECT_GT(InsertLight(3, 1, 2, 1, 0, 1, 0x010203), 0);
        EXPECT_GT(InsertLight(5, 2, 1, 0, 1, 2, 0x040506), 0);
        ASSERT_TRUE(db.Lighting().SetActiveLightMode(kProfile, 5));
        std::vector<KeyMacroRecord> assignments;
        std::vector<UserLightRgbRecord> colors;
        std::vector<KeyPerfRecord> perfs;
        for (const auto& [code, position] : dlg.Session().KeyCodePositions()) {
            for (int layer = 0; keys && layer < 2; ++layer) {
                KeyMacroRecord k;
                k.profile = kProfile, k.fn_layer = layer, k.key_code = code, k.macro_type = 1;
                assignments.push_back(k);
            }
            UserLightRgbRecord c;
            c.profile = c.userlight_id = kProfile;
            c.key_code = code;
            c.key_rgb = 0x0A0B0C + position;
            colors.push_back(c);
            KeyPerfRecord p;
            p.profile = kProfile;
            p.key_code = code;
            p.switch_type = 2, p.key_actuation = 77, p.rt_press = 5, p.rt_release = 6;
            perfs.push_back(p);
        }
        if (keys) {
            ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(assignments));
        }
        ASSERT_GT(db.Lighting().InsertUserLightColors(colors), 0);
        ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs(perfs));
    }
    int InsertLight(int mode, int brightness, int speed, int direction, int colorful, int colorindex, int color) {
        LightRecord light;
        light.profile = kProfile;
        light.name = L"mode";
        light.mode = mode;
        light.brightness = brightness;
        light.speed = speed;
        light.direction = direction;
        light.colorful = colorful;
        light.colorindex = colorindex;
        light.color_value = color;
        return db.Lighting().InsertLight(light);
    }
};

// Pieces of a table read or written in 56-byte steps: six or eighteen full pieces and
// one shorter last piece.
inline std::vector<std::pair<int, int>> ExpectedPieces(int count, int lastLength) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i) out.emplace_back(i * 56, i + 1 == count ? lastLength : 56);
    return out;
}

}  // namespace device_link_test
