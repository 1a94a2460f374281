/*
 * Brings message boxes from other threads to the thread of their owner window. ShowMessageBox
 * shows the box directly when it may, otherwise it posts a request and returns without waiting;
 * ShowPostedMessageBox then shows that request. Both use the function given to SetUiMessageBox,
 * and without one they return 0.
 */
#include "WorkerUi.h"

#include <atomic>

bool PostWorkerUiRequest(HWND window, std::unique_ptr<WorkerUiRequest> request) {
    if (!window || !request) return false;
    // When posting fails, the unique_ptr still owns the request and frees it.
    if (!PostMessageW(window, kWorkerUiMessage, 0, reinterpret_cast<LPARAM>(request.get()))) return false;
    request.release();  // the window's handler owns it now
    return true;
}

bool IsOnWindowThread(HWND window) {
    if (!window) return true;
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

namespace worker_ui {

namespace {
std::atomic<shell_services::ShowMessageBoxFunction> g_uiMessageBox{nullptr};

int ShowHere(HWND owner, const CString& message, const CString& title, int style) {
    shell_services::ShowMessageBoxFunction function = g_uiMessageBox;
    return function ? function(owner, message, title, style) : 0;
}
}  // namespace

void SetUiMessageBox(shell_services::ShowMessageBoxFunction function) { g_uiMessageBox = function; }

int ShowMessageBox(HWND owner, const CString& message, const CString& title, int style) {
    if (!owner || !IsWindow(owner) || IsOnWindowThread(owner)) return ShowHere(owner, message, title, style);
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = WorkerUiRequest::kMessageBox;
    request->owner = owner;
    request->text = message;
    request->text2 = title;
    request->value = style;
    PostWorkerUiRequest(owner, std::move(request));
    // The user's choice is not known yet: plain notices report OK, while other styles report
    // Cancel, so nothing counts as confirmed.
    return style == 0 || style == shell_services::kNoticeStyle ? IDOK : IDCANCEL;
}

int ShowPostedMessageBox(const WorkerUiRequest& request) {
    return ShowHere(request.owner, request.text, request.text2, request.value);
}

}  // namespace worker_ui
