// The main window (of class Window) in this process against the simulated keyboard, on
// a device name of the test's own. Torn down in order: the worker stopped, the window
// destroyed, the hooks taken back, then the database, the keyboard's handles, the data
// folder and the registry key; the simulated keyboard is reset before and after.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <type_traits>

#include "TestKeyboardDlg.h"
#include "MTabCtrl.h"
#include "OwnDeviceName.h"
#include "Pump.h"
#include "SettingsDatabase.h"
#include "SimKeyboard.h"
#include "StandardPages.h"

template <class Window = TestKeyboardDlg>
class MainWindowFixture : public OwnDeviceTest {
protected:
    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    std::unique_ptr<Window> dlg;
    HWND window = nullptr;

    void SetUp() override {
        keyboard.Reset();
        OwnDeviceTest::SetUp();
        // The window itself is handed the program's pages and the parts the test
        // replaces; a test's window class makes its own.
        if constexpr (std::is_default_constructible_v<Window>) {
            dlg = std::make_unique<Window>();
        } else {
            dlg = std::make_unique<Window>(ProgramPages(), WindowParts());
        }
    }
    // The parts of the window that the test replaces (none unless it says).
    virtual KeyboardDlg::PartMakers WindowParts() { return {}; }
    void TearDown() override {
        CloseMainWindow();
        OwnDeviceTest::TearDown();
        keyboard.Reset();
    }

    // The window created and shown; NULL when it was not created.
    HWND Open(int showCommand = SW_SHOW) {
        window = dlg->CreateMainWindow();
        if (window) ::ShowWindow(window, showCommand);
        return window;
    }
    // Once the keyboard is connected, the work of the connection done and the page tabs
    // shown, and `alsoDone` holds; false when that does not happen in time.
    bool WaitConnected(const std::function<bool()>& alsoDone = nullptr, DWORD timeoutMs = 30000) {
        return PumpUntil(
            [&] {
                return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0 && dlg->Frame().Controls().pageTabs && dlg->Frame().Controls().pageTabs->IsVisible() &&
                       (!alsoDone || alsoDone());
            },
            timeoutMs);
    }
    // The window shown, once connected and what the connection posted (it closes the
    // popups) has been handled; NULL when that does not happen.
    HWND OpenConnected(int showCommand = SW_SHOW) {
        if (!Open(showCommand) || !WaitConnected()) return nullptr;
        PumpFor(200);
        return window;
    }
    // Waits until the worker has run what was queued.
    bool WorkerIdle(DWORD timeoutMs = 30000) {
        return PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }, timeoutMs);
    }
    // The worker stopped and the window destroyed (the tear-down's first step, which a
    // test may take earlier).
    void CloseMainWindow() {
        if (!dlg) return;
        dlg->Worker().Stop();
        if (HWND hwnd = dlg->GetSafeHwnd()) ::DestroyWindow(hwnd);
        dlg.reset();
        window = nullptr;
    }
};
