// The window's side of the keyboard worker (DeviceWorker): the window changes it asks
// for, applied on the UI thread, and what its tasks ask of the window.
#include <windows.h>
#include <mmsystem.h>

#include "KeyboardDlg.h"

void KeyboardDlg::RefreshPagesForProfileApply() {
    RefreshKeyAssignmentList();
    RefreshPerformancePage();
    RefreshLightingPage();
}

// Asks Windows for a 1 ms timer period. Each call has to be matched by one EndTimerResolution with
// the same value, or the request stays in force for the process.
void KeyboardDlg::BeginTimerResolution() { timeBeginPeriod(1); }

void KeyboardDlg::EndTimerResolution() { timeEndPeriod(1); }

// Takes back what was posted as a bare pointer in lParam. The marker in wParam has to be looked at
// first: it tells whether lParam holds a posted UI call or a WorkerUiRequest, and each must be
// freed as its own type.
LRESULT KeyboardDlg::OnWorkerUiMessage(WPARAM wParam, LPARAM lParam) {
    if (IsUiCallMessage(wParam)) return RunPostedUiCall(lParam);
    // Ownership passes to this handler: the request is freed on return, so nothing that
    // ApplyUiRequest calls may keep a reference to it.
    std::unique_ptr<WorkerUiRequest> request(reinterpret_cast<WorkerUiRequest*>(lParam));
    if (!request) return 0;
    ApplyUiRequest(*request);
    return 1;
}

void KeyboardDlg::ApplyUiRequest(const WorkerUiRequest& request) {
    switch (request.kind) {
    case WorkerUiRequest::kSetVisible:
        SetControlVisible(request.control, request.value != 0);
        break;
    case WorkerUiRequest::kSetImage:
        SetControlImage(request.control, request.text, request.value);
        break;
    case WorkerUiRequest::kSetTitle:
        SetControlTitle(request.control, request.text);
        break;
    case WorkerUiRequest::kSelectTab:
        SelectControlTab(request.control, request.value);
        break;
    case WorkerUiRequest::kSelectDevice:
        SelectDeviceBoxItem(request.value);
        break;
    case WorkerUiRequest::kCloseAllPopups:
        CloseAllPopups();
        break;
    case WorkerUiRequest::kCloseAdvancedKeyEditor:
        CloseAdvancedKeyEditor();
        break;
    case WorkerUiRequest::kEndWaitDialog:
        EndWaitDialog(request.waitDialog);
        break;
    case WorkerUiRequest::kEndUpdateDialog:
        EndUpdateDialog(request.updateDialog);
        break;
    case WorkerUiRequest::kStartTimer:
        // value is the timer id and value2 the interval in milliseconds. With a null window
        // SetTimer would ignore that id and make a thread timer under one of its own.
        if (m_mainWindow) ::SetTimer(m_mainWindow, static_cast<UINT_PTR>(request.value), static_cast<UINT>(request.value2), nullptr);
        break;
    case WorkerUiRequest::kKillTimer:
        if (m_mainWindow) ::KillTimer(m_mainWindow, static_cast<UINT_PTR>(request.value));
        break;
    case WorkerUiRequest::kMessageBox:
        worker_ui::ShowPostedMessageBox(request);
        break;
    }
}
