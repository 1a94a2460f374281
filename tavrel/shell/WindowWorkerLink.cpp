// The window's side of the keyboard worker (DeviceWorker): the window changes it asks
// for, applied on the UI thread, and what its tasks ask of the window.
#include "WindowWorkerLink.h"

#include <windows.h>
#include <mmsystem.h>

#include <memory>

#include "KeyboardDlg.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "UnsentChanges.h"
#include "WorkerTask.h"
#include "WindowDeviceLink.h"
#include "WorkerUi.h"

void KeyboardDlg::StoreChangeAndQueue(int code, const std::function<bool()>& store) {
    // Marked before the store: a read of the keyboard that comes after the mark leaves
    // the tables alone, one that stored before it is stored over by the change.
    UnsentChangeMark mark(m_shared.Unsent(), DeviceSession::TablesOfTask(code));
    if (!store()) return;
    // The task ends the mark once it has written the change.
    m_worker.Tasks().Queue(code | kTaskEndsUnsentMark);
    mark.Keep();
}

LRESULT WindowWorkerLink::OnWorkerUiMessage(WPARAM wParam, LPARAM lParam) {
    if (KeyboardDlg::IsUiCallMessage(wParam)) return m_window.RunPostedUiCall(lParam);
    std::unique_ptr<WorkerUiRequest> request(reinterpret_cast<WorkerUiRequest*>(lParam));
    if (!request) return 0;
    ApplyUiRequest(*request);
    return 1;
}

void WindowWorkerLink::ApplyUiRequest(const WorkerUiRequest& request) {
    HWND window = m_window.MainWindow();
    switch (request.kind) {
    case WorkerUiRequest::kSetVisible:
        m_window.Frame().SetControlVisible(request.control, request.value != 0);
        break;
    case WorkerUiRequest::kSetImage:
        m_window.Frame().SetControlImage(request.control, request.text, request.value);
        break;
    case WorkerUiRequest::kSetTitle:
        m_window.Frame().SetControlTitle(request.control, request.text);
        break;
    case WorkerUiRequest::kSelectTab:
        m_window.Frame().SelectControlTab(request.control, request.value);
        break;
    case WorkerUiRequest::kSelectDevice:
        m_window.Frame().SelectDeviceBoxItem(request.value);
        break;
    case WorkerUiRequest::kCloseAllPopups:
        m_window.Pages().CloseAllPopups();
        break;
    case WorkerUiRequest::kCloseAdvancedKeyEditor:
        m_window.Pages().CloseAdvancedKeyEditor();
        break;
    case WorkerUiRequest::kEndWaitDialog:
        m_window.Dialogs().EndWaitDialog(request.waitDialog);
        break;
    case WorkerUiRequest::kEndUpdateDialog:
        m_window.Dialogs().EndUpdateDialog(request.updateDialog);
        break;
    case WorkerUiRequest::kStartTimer:
        if (window) ::SetTimer(window, static_cast<UINT_PTR>(request.value), static_cast<UINT>(request.value2), nullptr);
        break;
    case WorkerUiRequest::kKillTimer:
        if (window) ::KillTimer(window, static_cast<UINT_PTR>(request.value));
        break;
    case WorkerUiRequest::kMessageBox:
        worker_ui::ShowPostedMessageBox(request);
        break;
    }
}

void WindowWorkerLink::RunWorkerStep() { m_window.Worker().Step(); }

HWND WindowWorkerLink::WorkerWindow() const { return m_window.MainWindow(); }

void WindowWorkerLink::BeginTimerResolution() { timeBeginPeriod(1); }

void WindowWorkerLink::EndTimerResolution() { timeEndPeriod(1); }

void WindowWorkerLink::DevicePause(DWORD milliseconds) { m_window.DeviceLink().DevicePause(milliseconds); }

void WindowWorkerLink::StartVisualizer() { m_window.MusicVisualizer().StartWithAnalysisOff(); }

bool WindowWorkerLink::UpdateMusicLighting() { return m_window.Pages().UpdateMusicLighting(); }

bool WindowWorkerLink::LiveColorsShown() const { return m_window.Pages().LightingPictureShown(); }

void WindowWorkerLink::RefreshPagesForProfileApply() {
    // The sends that follow take the light mode from the shared state, which the UI
    // thread made the lighting profile's when it queued the apply. The pages follow on
    // the UI thread while the profile is sent: waiting for them would hold every report.
    KeyboardDlg& window = m_window;
    window.PostToUiThread([&window] {
        window.Pages().RefreshKeyAssignmentList();
        window.Pages().RefreshPerformancePage();
        window.Pages().RefreshLightingPage();
    });
}

void WindowWorkerLink::KeyboardWriteStarted(int task) {
    KeyboardDlg& window = m_window;
    window.PostToUiThread([&window, task] { window.Dialogs().KeyboardWriteStarted(task); });
}

void WindowWorkerLink::KeyboardWriteEnded() {
    KeyboardDlg& window = m_window;
    window.PostToUiThread([&window] { window.Dialogs().KeyboardWriteEnded(); });
}

void WindowWorkerLink::SelectStoredProfile() {
    KeyboardDlg& window = m_window;
    // Waited for: the sends that follow take the selection it publishes.
    window.RunOnUiThread([&window] {
        const int stored = SettingsDatabase::GetInstance().Profiles().GetActiveProfile();
        if (stored <= 0) return;
        // The profile boxes are filled and select it when the pages are read; until then
        // the selection the sends take is published here.
        SharedDeviceState& shared = window.Shared();
        shared.CurrentProfile() = stored;
        shared.LightProfile() = stored;
        shared.PublishSelected({.key = stored, .advanced = stored, .lighting = stored, .performance = stored});
        window.Pages().PublishStoredLightMode(stored);
    });
}

void WindowWorkerLink::CheckSoftwareVersion() { m_window.Session().Updates().CheckSoftwareVersion(); }

void WindowWorkerLink::CheckFirmwareVersion() { m_window.Session().Updates().CheckFirmwareVersion(); }

void WindowWorkerLink::DownloadDriverPackage() { m_window.Session().Updates().DownloadDriverPackage(); }

void WindowWorkerLink::DownloadAndFlashFirmware() { m_window.Session().Updates().DownloadAndFlashFirmware(); }

void WindowWorkerLink::FlashBootLoaderFirmware() { m_window.Session().Updates().FlashBootLoaderFirmware(); }
