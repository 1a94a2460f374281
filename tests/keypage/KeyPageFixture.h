// Fixture of the profile and key assignment page tests: the main window against the
// simulated keyboard, connected, on a device name of its own, and a message box that
// records what it is shown.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HookTestSupport.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "MComboBox.h"
#include "MTabCtrl.h"
#include "MainWindowFixture.h"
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

// The window's answers to the profile commands; their applies are counted as they are
// queued, and with `withoutWaitDialog` only queued (the call returns at once, as it does
// without a worker, so the test's thread decides when the window's thread runs again).
class CountingProfileHost : public WindowProfileHost {
public:
    using WindowProfileHost::WindowProfileHost;
    int applies = 0;
    bool withoutWaitDialog = false;
    void QueueApplyTask(int code) override {
        ++applies;
        if (withoutWaitDialog) QueueTask(code);
        else WindowProfileHost::QueueApplyTask(code);
    }
};

// The window's answers to its worker; with `leavePagesAlone` a profile apply asks
// nothing of the pages (the benchmark's floor: the switch's keyboard traffic and steps).
class PageWorkerLink : public WindowWorkerLink {
public:
    using WindowWorkerLink::WindowWorkerLink;
    std::atomic<bool> leavePagesAlone{false};
    void RefreshPagesForProfileApply() override {
        if (!leavePagesAlone) WindowWorkerLink::RefreshPagesForProfileApply();
    }
};

// The main window with the counting profile host and the worker link whose profile
// applies can leave the pages alone.
class KeyPageTest : public MainWindowFixture<> {
protected:
    KeyboardDlg::PartMakers WindowParts() override {
        return {.worker = [](const WindowWorkerLink::Parts& parts) { return std::make_unique<PageWorkerLink>(parts); },
                .profiles = [](const WindowProfileHost::Parts& window) { return std::make_unique<CountingProfileHost>(window); }};
    }
    void LeavePagesAloneOnProfileApply(bool leave) { static_cast<PageWorkerLink&>(dlg->WorkerLink()).leavePagesAlone = leave; }
    int ProfileApplies() { return static_cast<CountingProfileHost&>(dlg->ProfileHost()).applies; }
    void QueueProfileAppliesWithoutWaitDialog() { static_cast<CountingProfileHost&>(dlg->ProfileHost()).withoutWaitDialog = true; }

    void SetUp() override {
        MainWindowFixture::SetUp();
        g_boxes.clear();
        g_boxAnswer = IDOK;
        shell_services::SetShowMessageBox(&RecordBox);
        ASSERT_NE(Open(), nullptr);
        // Connected, the pages loaded, and the work of the connection done.
        ASSERT_TRUE(WaitConnected([&] {
            return dlg->Frame().Controls().homePanel && !dlg->Frame().Controls().homePanel->IsVisible() && Box(75) && Box(75)->GetItemCount() > 0;
        }));
    }

    MComboBox* Box(UINT id) { return dynamic_cast<MComboBox*>(dlg->GetControl(id)); }
    // A profile apply has reached the keyboard: its last table (the key performance,
    // 0xA1) was written and the exchange ended (0x02) after it.
    bool ProfileSent() {
        bool performanceWritten = false;
        for (const auto& report : keyboard.Received()) {
            if (report.bytes[2] == 0xA1) performanceWritten = true;
            else if (performanceWritten && report.bytes[2] == 0x02) return true;
        }
        return false;
    }
    // The boxes there are, as (id, box).
    std::vector<std::pair<UINT, MComboBox*>> Boxes() {
        std::vector<std::pair<UINT, MComboBox*>> boxes;
        for (ProfileBoxOwner owner : ProfileCommands::kBoxOwners) {
            if (MComboBox* box = dlg->ProfileHost().ProfileBox(owner)) boxes.emplace_back(box->GetControlID(), box);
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
    // A left click at a point of the window's client area, as real messages.
    void Click(POINT point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);   // the second move reaches a control inside a page
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
    }
};

constexpr UINT kPicture = 73, kResetKey = 77, kResetLayer = 78, kCaptureField = 95, kApply = 96;

// The key page with a profile and its picture: keys clicked, rows read and written.
class KeyAssignmentTest : public KeyPageTest {
protected:
    int profile = 0;
    KeyboardCtrl* picture = nullptr;

    void SetUp() override {
        KeyPageTest::SetUp();
        if (HasFatalFailure()) return;
        profile = dlg->ProfileHost().SelectedKeyProfile();
        picture = dynamic_cast<KeyboardCtrl*>(dlg->GetControl(kPicture));
        ASSERT_NE(picture, nullptr);
        ASSERT_GT(profile, 0);
    }
    // The centre of the key's cap, in the window's client coordinates.
    POINT PointOfKey(int code) {
        const POINT offset = picture->GetPictureOffset();
        const CRect area = picture->GetRect();
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            if (key->code != code) continue;
            return {area.left + offset.x + (key->rect.left + key->rect.right) / 2, area.top + offset.y + (key->rect.top + key->rect.bottom) / 2};
        }
        ADD_FAILURE() << "no key " << code;
        return {0, 0};
    }
    POINT Centre(UINT id) {
        const CRect r = dlg->GetControl(id)->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void SelectKey(int code) {
        Click(PointOfKey(code));
        ASSERT_EQ(picture->GetCurrentKeyValue(), code);
    }
    KeyMacroRecord Row(int code, int layer = 0) {
        KeyMacroRecord row;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(profile, layer, code, row)) << code;
        return row;
    }
    void Store(int code, int layer, int type, int value, int value2, const wchar_t* desc) {
        KeyMacroRecord row = Row(code, layer);
        row.macro_type = type;
        row.macro_value = value;
        row.macro_value2 = value2;
        row.macro_desc = desc;
        ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(row));
    }
    CString LabelOf(int code) {
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            if (key->code == code) return key->name;
        }
        return L"?";
    }
    // The hook's key event as the main window receives it.
    void HookKey(DWORD virtualKey, bool release) {
        KBDLLHOOKSTRUCT event = HookEvent(virtualKey, 0, release ? LLKHF_UP : 0);
        SendMessageW(window, WM_HOOKKEY, release ? WM_KEYUP : WM_KEYDOWN, reinterpret_cast<LPARAM>(&event));
    }
};

inline CString Named(const wchar_t* format, int n) {
    CString text;
    text.Format(format, n);
    return text;
}

}  // namespace keypage_test
