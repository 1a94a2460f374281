// Fixture of the worker tests: a main window object whose window hooks record what
// they are given (and on which thread) in a WindowRecorder, a plain window on the test
// thread that hands the device link's messages to it, the simulated keyboard, and a device name of the
// test's own, so that its registry key and data folder belong to this test alone.
#pragma once

#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataFolder.h"
#include "HidDeviceManager.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "KeyboardLayout.h"
#include "Manager.h"
#include "OwnDeviceName.h"
#include "Pump.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"

namespace worker_test {

// One call of a window hook: its name, its arguments as text, and its thread.
struct HookCall {
    std::string name;
    std::wstring argument;
    DWORD thread = 0;
};

// What the window's hooks were given: the parts it hands a main window object record
// here (and on which thread) instead of reaching the window and the desktop.
class WindowRecorder {
public:
    std::vector<DWORD> pauses;
    std::vector<std::string> pageCalls;
    std::vector<std::pair<CString, int>> switchTypes;
    struct PictureKey {
        CString name, desc;
        int code;
        RECT rect;
    };
    std::vector<PictureKey> pictureKeys;
    int pictureClears = 0, pictureWidth = -1, pictureHeight = -1, pictureColor = -1;
    int brightnessMax = -1, speedMin = -1, speedMax = -1;
    int timerResolutionDepth = 0;
    int timerResolutionRaises = 0;
    std::atomic<int> steps{0};
    std::function<void(int)> onUpdateTask;   // runs inside tasks 16 to 20
    // When the stored profile was last made the selected one: the reports the keyboard
    // had received by then, and the page calls made by then.
    std::optional<std::pair<size_t, size_t>> storedProfileSelected;

    std::vector<HookCall> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool Called(const std::string& name, const std::wstring& argument = std::wstring()) {
        for (const auto& c : Calls()) {
            if (c.name == name && (argument.empty() || c.argument == argument)) return true;
        }
        return false;
    }
    void ClearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    std::function<void()> afterStep;   // runs on the worker after each step
    // The desktop's foreground window as the idle step sees it, when a test fixes it:
    // windows of other programs on the shared display then decide nothing.
    std::optional<HWND> foreground;
    // The idle step's choice is under test here: every call sends the picture's frame
    // (sampling the visualizer has tests of its own), and tells whether the visualizer
    // captures as the test sets it.
    std::atomic<bool> musicCapturing{true};

    // The worker's step of `window` (the recording worker link hands every step here).
    void RunStep(TestKeyboardDlg& window) { RunStep([&window] { window.Worker().Step(); }); }
    void RunStep(const std::function<void()>& step) {
        ++steps;
        step();
        if (afterStep) afterStep();
    }

    // The parts of a main window that record here.
    KeyboardDlg::PartMakers Parts() {
        return {.device = [this](const WindowDeviceLink::Parts& w) { return std::make_unique<RecordingDeviceLink>(w, *this); },
                .worker = [this](const WindowWorkerLink::Parts& w) { return std::make_unique<RecordingWorkerLink>(w, *this); },
                .dialogs = [this](const UpdateDialogs::Parts& w) { return std::make_unique<RecordingDialogs>(w, *this); },
                .pages = [this](const WindowPages::Parts& w) { return std::make_unique<RecordingPages>(w, *this); },
                .frame = [this](const WindowFrame::Parts& w) { return std::make_unique<RecordingFrame>(w, *this); }};
    }

private:
    // The device session's and the worker's calls of the window's environment (pauses,
    // timer resolution, foreground, visualizer, update tasks), recorded.
    struct RecordingDeviceLink : WindowDeviceLink {
        RecordingDeviceLink(const WindowDeviceLink::Parts& parts, WindowRecorder& seen) : WindowDeviceLink(parts), m_seen(seen) {}
        void DevicePause(DWORD milliseconds) override { m_seen.pauses.push_back(milliseconds); }
        WindowRecorder& m_seen;
    };
    struct RecordingDialogs : UpdateDialogs {
        RecordingDialogs(const UpdateDialogs::Parts& parts, WindowRecorder& seen) : UpdateDialogs(parts), m_seen(seen) {}
        void EndWaitDialog(WaitDlg* dialog) override { m_seen.Note("EndWaitDialog", std::to_wstring(reinterpret_cast<UINT_PTR>(dialog))); }
        void EndUpdateDialog(UpdateTipDlg* dialog) override {
            m_seen.Note("EndUpdateDialog", std::to_wstring(reinterpret_cast<UINT_PTR>(dialog)));
        }
        WindowRecorder& m_seen;
    };
    // The device link's and the worker's calls of the pages, recorded.
    struct RecordingPages : WindowPages {
        RecordingPages(const WindowPages::Parts& parts, WindowRecorder& seen) : WindowPages(parts), m_session(parts.session), m_seen(seen) {}
        void LoadProfiles() override {
            m_seen.pageCalls.push_back("LoadProfiles");
            // The device link's part of loading the profiles; the profiles themselves are
            // the pages' (tested with them).
            m_session.ReadKeyTable(m_session.Layout().entryId);
        }
        void RefreshKeyAssignmentList() override { m_seen.pageCalls.push_back("RefreshKeyAssignmentList"); }
        void LoadMacroList() override { m_seen.pageCalls.push_back("LoadMacroList"); }
        void ApplyPrecision() override { m_seen.Note("ApplyPrecision"); }
        void FillMusicEffectList() override { m_seen.Note("FillMusicEffectList"); }
        void CloseAllPopups() override { m_seen.Note("CloseAllPopups"); }
        void CloseAdvancedKeyEditor() override { m_seen.Note("CloseAdvancedKeyEditor"); }
        void FillKeyboardPictures(const KeyboardLayout& layout) override {
            ++m_seen.pictureClears;
            m_seen.pictureKeys.clear();
            if (layout.hasKeyboard) {
                m_seen.pictureWidth = layout.width;
                m_seen.pictureHeight = layout.height;
                m_seen.pictureColor = layout.backgroundColor;
            }
            for (const LayoutKey& key : layout.keys) m_seen.pictureKeys.push_back({key.name, key.desc, key.code, key.rect});
        }
        void SetBrightnessMaximum(int maximum) override { m_seen.brightnessMax = maximum; }
        void SetSpeedRange(int minimum, int maximum) override {
            m_seen.speedMin = minimum;
            m_seen.speedMax = maximum;
        }
        void SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) override { m_seen.switchTypes = items; }
        bool UpdateMusicLighting() override {
            m_seen.Note("UpdateMusicLighting");
            (void)m_session.Lighting().SendMusicFrame(GetLightingKeyColors());
            return m_seen.musicCapturing;
        }
        DeviceSession& m_session;
        WindowRecorder& m_seen;
    };
    // The frame changes the device link asks for, recorded.
    struct RecordingFrame : WindowFrame {
        RecordingFrame(const WindowFrame::Parts& parts, WindowRecorder& seen) : WindowFrame(parts), m_seen(seen) {}
        void SetControlVisible(UiControl control, bool visible) override {
            m_seen.Note("SetControlVisible", Name(control) + (visible ? L" 1" : L" 0"));
        }
        void SetControlImage(UiControl control, const CString& file, int count) override {
            m_seen.Note("SetControlImage", Name(control) + L" " + file.str() + L" " + std::to_wstring(count));
        }
        void SetControlTitle(UiControl control, const CString& text) override {
            m_seen.Note("SetControlTitle", Name(control) + L" " + text.str());
        }
        void SelectControlTab(UiControl control, int index) override {
            m_seen.Note("SelectControlTab", Name(control) + L" " + std::to_wstring(index));
        }
        void SelectDeviceBoxItem(int id) override { m_seen.Note("SelectDeviceBoxItem", std::to_wstring(id)); }
        void AddDeviceBoxItem(const CString& name, int id) override {
            m_seen.Note("AddDeviceBoxItem", name.str() + L" " + std::to_wstring(id));
        }
        WindowRecorder& m_seen;
    };
    struct RecordingWorkerLink : WindowWorkerLink {
        RecordingWorkerLink(const WindowWorkerLink::Parts& parts, WindowRecorder& seen) : WindowWorkerLink(parts), m_seen(seen) {}
        void CheckSoftwareVersion() override { m_seen.UpdateTask(16); }
        void CheckFirmwareVersion() override { m_seen.UpdateTask(17); }
        void DownloadDriverPackage() override { m_seen.UpdateTask(18); }
        void DownloadAndFlashFirmware() override { m_seen.UpdateTask(19); }
        void FlashBootLoaderFirmware() override { m_seen.UpdateTask(20); }
        void StartVisualizer() override { m_seen.Note("StartVisualizer"); }
        void BeginTimerResolution() override {
            ++m_seen.timerResolutionDepth;
            ++m_seen.timerResolutionRaises;
        }
        void EndTimerResolution() override { --m_seen.timerResolutionDepth; }
        HWND ForegroundWindow() const override { return m_seen.foreground ? *m_seen.foreground : ::GetForegroundWindow(); }
        void RunWorkerStep() override { m_seen.RunStep([this] { WindowWorkerLink::RunWorkerStep(); }); }
        // Noted with how far the start had come: the reports the keyboard had received
        // and the page calls made by then.
        void SelectStoredProfile() override {
            m_seen.storedProfileSelected = {simkbd::SimKeyboard::Instance().Received().size(), m_seen.pageCalls.size()};
            WindowWorkerLink::SelectStoredProfile();
        }
        WindowRecorder& m_seen;
    };

    static std::wstring Name(UiControl control) {
        switch (control) {
        case UiControl::kStatusText: return L"status";
        case UiControl::kMainPanel: return L"main";
        case UiControl::kMainTab: return L"tab";
        case UiControl::kHomePanel: return L"home";
        case UiControl::kDeviceCaption: return L"device";
        case UiControl::kModelCaption: return L"model";
        default: return L"other";
        }
    }
    void Note(const std::string& name, const std::wstring& argument = std::wstring()) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({name, argument, GetCurrentThreadId()});
    }
    void UpdateTask(int code) {
        Note("UpdateTask", std::to_wstring(code));
        if (onUpdateTask) onUpdateTask(code);
    }

    std::mutex m_mutex;
    std::vector<HookCall> m_calls;
};

// Language texts as "#<id>", so that tests see which text was chosen.
inline CString TestLanguageText(const wchar_t*, int id) {
    CString text;
    text.Format(L"#%d", id);
    return text;
}

class WorkerTest : public OwnDeviceTest {
protected:
    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    // What the main window object's hooks were given (made before the window).
    WindowRecorder seen;
    TestKeyboardDlg dlg{ProgramPages(), seen.Parts()};
    HWND window = nullptr;

    // The simulated keyboard added as the selected device (entry 101) and opened.
    void OpenTheKeyboard() {
        manager.AddDevice({0xFEED, 0x5ED0, L"", 101});
        manager.SetSelectedEntryId(101);
        manager.OpenAllDevices();
        manager.SetOpen(true);
    }

    void SetUp() override {
        keyboard.Reset();
        OwnDeviceTest::SetUp();
        shell_services::SetGetLanguageText(&TestLanguageText);
    }
    void TearDown() override {
        dlg.Worker().Stop();
        if (window) DestroyWindow(window);
        OwnDeviceTest::TearDown();
    }

    CString KeyPath() const { return L"SOFTWARE\\" + deviceName; }
    // The program's registry key, with "DeviceType" when a value is given.
    void CreateProgramKey(const wchar_t* deviceType = nullptr) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        if (deviceType) {
            RegSetValueExW(key, L"DeviceType", 0, REG_SZ, reinterpret_cast<const BYTE*>(deviceType),
                           static_cast<DWORD>((wcslen(deviceType) + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
    }
    std::wstring StoredDeviceType() const {
        wchar_t text[32] = {};
        DWORD size = sizeof(text) - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, KeyPath(), L"DeviceType", RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return L"(none)";
        return text;
    }

    // A plain window on the test thread that hands the device link's messages to the
    // main window object, as the main window does.
    void CreateMainWindow(bool visible = false, int width = 1600) {
        window = CreateWindowOf(dlg, visible, width);
        ASSERT_NE(window, nullptr);
    }
    static HWND CreateWindowOf(TestKeyboardDlg& owner, bool visible, int width = 1600) {
        static const wchar_t* kClass = L"WorkerTestMainWindow";
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);
        HWND created = CreateWindowExW(0, kClass, L"main", WS_POPUP | (visible ? WS_VISIBLE : 0), 100, 100, width, 850, nullptr,
                                       nullptr, windowClass.hInstance, nullptr);
        if (!created) return nullptr;
        SetWindowLongPtrW(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
        owner.SetMainWindow(created);
        return created;
    }

    // The program started again: a main window object of its own (a new device session
    // and worker, nothing selected or published yet) against the same registry key,
    // settings database and simulated keyboard, whose memories stay as they were.
    struct NextRun {
        WindowRecorder seen;
        TestKeyboardDlg dlg{ProgramPages(), seen.Parts()};
        HWND window = nullptr;
        ~NextRun() {
            dlg.Worker().Stop();
            if (window) DestroyWindow(window);
        }
        void Step() { seen.RunStep(dlg); }
    };
    // Ends this run (its worker stopped; what it stored stays) and starts the next one
    // with the keyboard plugged in and its faults ended, up to its first connect and the
    // task that sends what is due and reads the pages.
    std::unique_ptr<NextRun> Restart() {
        dlg.Worker().Stop();
        keyboard.ProgramRestarted();
        auto run = std::make_unique<NextRun>();
        run->window = CreateWindowOf(run->dlg, true);
        run->seen.foreground = run->window;
        run->dlg.DeviceLink().InitDeviceTable();
        run->dlg.Shared().ShownPage() = kKeyPage;
        run->dlg.QueueTask(kTaskFirstConnect);
        run->Step();
        run->Step();
        Pump();
        return run;
    }
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* owner = reinterpret_cast<TestKeyboardDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (owner) {
            if (message == kWorkerUiMessage) return owner->WorkerLink().OnWorkerUiMessage(wParam, lParam);
            if (message == kCh375EventMessage) return owner->DeviceLink().OnCh375Event(wParam);
            if (message == WM_DEVICECHANGE) {
                owner->DeviceLink().OnDeviceChange(wParam, lParam);
                return TRUE;
            }
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // Dispatches the test thread's messages until the condition holds (false after 60 s).
    static bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(done, 60000); }
    static void Pump() { PumpPending(); }

    // Sends the window a WM_DEVICECHANGE for a HID interface path.
    void SendDeviceChange(WPARAM event, const std::wstring& path) {
        std::vector<BYTE> buffer(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t));
        auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
        broadcast->dbcc_size = static_cast<DWORD>(buffer.size());
        broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        wmemcpy(broadcast->dbcc_name, path.c_str(), path.size() + 1);
        SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(broadcast));
    }
    static std::wstring CommandPath() {
        std::string path = simkbd::CommandInterfacePath();
        return std::wstring(path.begin(), path.end());
    }
    // Runs one worker step on the test thread.
    void Step() { seen.RunStep(dlg); }
    // Profile 2 selected, the worker started on its own thread and its first connect
    // made: true once the keyboard is ready and the pages are shown (task 5 done).
    bool ConnectOnTheWorkerThread() {
        dlg.Shared().CurrentProfile() = 2;
        dlg.ProfileHost().PublishSelectedProfiles();
        dlg.Worker().Start();
        dlg.QueueTask(kTaskFirstConnect);
        return PumpUntil([&] { return seen.Called("SelectControlTab", L"tab 0") && dlg.Worker().Tasks().Count() == 0; }) &&
               dlg.Shared().Ready() == 1;
    }
};

}  // namespace worker_test
