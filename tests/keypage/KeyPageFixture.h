// Fixture of the profile and key assignment page tests: the main window in this process
// against the simulated keyboard, connected, with a device name (registry key, data
// folder and database) of its own, and a message box that records what it is shown.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "HookTestSupport.h"
#include "KeyboardDlg.h"
#include "MComboBox.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"

namespace keypage_test {

struct ShownBox {
    CString message;
    CString title;
    int style = 0;
};
inline std::vector<ShownBox> g_boxes;
inline int g_boxAnswer = IDOK;
inline int RecordBox(HWND, const CString& message, const CString& title, int style) {
    g_boxes.push_back({message, title, style});
    return g_boxAnswer;
}

// The main window; the profile commands' applies are counted as they are queued.
class PageWindow : public KeyboardDlg {
public:
    int profileApplies = 0;
    void QueueProfileApply() override {
        ++profileApplies;
        KeyboardDlg::QueueProfileApply();
    }
    using KeyboardDlg::SelectedKeyProfile;
    using KeyboardDlg::m_pHomePanel;
};

class KeyPageTest : public ::testing::Test {
protected:
    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    std::unique_ptr<PageWindow> dlg = std::make_unique<PageWindow>();
    CString deviceName;
    CString dataFolder;
    HWND window = nullptr;

    void SetUp() override {
        keyboard.Reset();
        deviceName.Format(L"TavrelKeyPageTest%lu_%lu", GetCurrentProcessId(), GetTickCount());
        Manager::SetDeviceName(deviceName);
        dataFolder = GetDataFolder();
        CreateFolderPath(dataFolder + L"db");
        g_boxes.clear();
        g_boxAnswer = IDOK;
        shell_services::SetShowMessageBox(&RecordBox);
        window = dlg->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        ::ShowWindow(window, SW_SHOW);
        // Connected, the pages loaded, and the work of the connection done.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return dlg->m_ready.load() && dlg->QueuedTaskCount() == 0 && dlg->m_pHomePanel && !dlg->m_pHomePanel->IsVisible() &&
                       dlg->m_pPageTabs && dlg->m_pPageTabs->IsVisible() && Box(75) && Box(75)->GetItemCount() > 0;
            },
            30000));
    }
    void TearDown() override {
        if (dlg) {
            dlg->StopWorker();
            if (HWND w = dlg->GetSafeHwnd()) ::DestroyWindow(w);
            dlg.reset();
        }
        shell_services::SetShowMessageBox(nullptr);
        db.Close();
        HidDeviceManager::GetInstance().CloseAll();
        DeleteFolderTree(dataFolder.Left(dataFolder.GetLength() - 1));
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
    }

    MComboBox* Box(UINT id) { return dynamic_cast<MComboBox*>(dlg->GetControl(id)); }
    // The boxes there are, as (id, box).
    std::vector<std::pair<UINT, MComboBox*>> Boxes() {
        std::vector<std::pair<UINT, MComboBox*>> boxes;
        for (UINT id : KeyboardDlg::kProfileBoxIds) {
            if (MComboBox* box = Box(id)) boxes.emplace_back(id, box);
        }
        return boxes;
    }
    std::vector<CString> Items(MComboBox* box) {
        std::vector<CString> items;
        for (int i = 0; i < box->GetItemCount(); ++i) items.push_back(box->GetItemText(i));
        return items;
    }
    // Every box holds these names with this selection.
    void ExpectBoxes(const std::vector<CString>& names, int selected) {
        for (auto [id, box] : Boxes()) {
            EXPECT_EQ(Items(box), names) << id;
            EXPECT_EQ(box->GetCurSel(), selected) << id;
        }
    }
    // Waits until the worker has run what was queued.
    bool WorkerIdle() { return PumpUntil([&] { return dlg->QueuedTaskCount() == 0; }, 30000); }
    // A left click at a point of the window's client area, as real messages.
    void Click(POINT point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);   // the second move reaches a control inside a page
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
        // The window answers a press by posting the system's move of the window, whose
        // loop waits for a real mouse button; the tests' presses do not move the window.
        MSG move;
        while (PeekMessageW(&move, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
        }
    }
};

inline CString Named(const wchar_t* format, int n) {
    CString text;
    text.Format(format, n);
    return text;
}

}  // namespace keypage_test
