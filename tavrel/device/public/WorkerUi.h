// How the device link changes the main window from the worker thread: library windows
// and their controls belong to the UI thread, so the worker describes each change as a
// request and posts it to the main window, whose handler applies it there. The same
// path carries the message boxes of worker tasks, so that no modal loop runs on the
// worker and stalls the keyboard traffic.
#pragma once

#include <windows.h>

#include <memory>

#include "CString.h"
#include "ShellServices.h"

// Posted to the main window: lParam is a WorkerUiRequest the handler takes over.
constexpr UINT kWorkerUiMessage = WM_USER + 940;  // 1964
// Posted to the main window by the CH375 notification routine: wParam the event code.
constexpr UINT kCh375EventMessage = WM_USER + 941;  // 1965

// Controls of the main window the device link changes.
enum class UiControl {
    kStatusText,
    kMainPanel,
    kMainTab,
    kHomePanel,
    kDeviceCaption,
    kModelCaption,
    kSoftwareVersionText,   // the settings page's software version (control 329)
    kFirmwareVersionText,   // the settings page's firmware version (control 332)
    kStatusPicture,         // the start view's picture (control 68)
};

class WaitDlg;
class UpdateTipDlg;

struct WorkerUiRequest {
    enum Kind {
        kSetVisible,               // control, value (0 hide, 1 show)
        kSetImage,                 // control, text (file name), value (image count)
        kSetTitle,                 // control, text
        kSelectTab,                // control, value (tab index)
        kSelectDevice,             // value (entry id) in the device box
        kCloseAllPopups,
        kCloseAdvancedKeyEditor,
        kEndWaitDialog,            // waitDialog
        kEndUpdateDialog,          // updateDialog
        kStartTimer,               // value (timer id), value2 (interval)
        kKillTimer,                // value (timer id)
        kMessageBox,               // owner, text (message), text2 (title), value (style)
    };
    Kind kind = kSetVisible;
    UiControl control = UiControl::kStatusText;
    int value = 0;
    int value2 = 0;
    CString text;
    CString text2;
    WaitDlg* waitDialog = nullptr;
    UpdateTipDlg* updateDialog = nullptr;
    HWND owner = nullptr;
};

// Posts the request to the window; false (and the request is freed) when the window is
// gone.
bool PostWorkerUiRequest(HWND window, std::unique_ptr<WorkerUiRequest> request);
// True when the caller may touch the window directly: it runs on the window's thread,
// or there is no window.
bool IsOnWindowThread(HWND window);

namespace worker_ui {

// The box that runs on the UI thread (the shell's message box dialog).
void SetUiMessageBox(shell_services::ShowMessageBoxFunction function);
// The message box the shell installs for the device link (shell_services::
// SetShowMessageBox). On the owner window's thread (or without an owner) it shows the
// box and answers its result. On any other thread it posts the box to the owner and
// answers at once: 1 (OK) for an OK-only box or a notice, 2 (Cancel) for a box that asks, since
// the caller cannot wait for the user without stalling its own work.
int ShowMessageBox(HWND owner, const CString& message, const CString& title, int style);
// Shows a posted box on the UI thread (called by the handler of kMessageBox).
int ShowPostedMessageBox(const WorkerUiRequest& request);

}  // namespace worker_ui
