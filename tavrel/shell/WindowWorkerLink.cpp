// The window's side of the keyboard worker (DeviceWorker): the window changes it asks
// for, applied on the UI thread, and what its tasks ask of the window.
#include "WindowWorkerLink.h"

#include <windows.h>
#include <mmsystem.h>

#include <memory>

#include "DialogRequests.h"
#include "FrameRequests.h"
#include "OnlineUpdate.h"
#include "PageRefreshes.h"
#include "Visualizer.h"
#include "WindowThread.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "WorkerTask.h"
#include "WorkerUi.h"

LRESULT WindowWorkerLink::OnWorkerUiMessage(WPARAM wParam, LPARAM lParam) {
    if (IsUiCallMessage(wParam)) return m_parts.thread.RunPostedUiCall(lParam);
    std::unique_ptr<WorkerUiRequest> request(reinterpret_cast<WorkerUiRequest*>(lParam));
    if (!request) return 0;
    ApplyUiRequest(*request);
    return 1;
}

void WindowWorkerLink::ApplyUiRequest(const WorkerUiRequest& request) {
    HWND window = m_parts.thread.MainWindow();
    switch (request.kind) {
    case WorkerUiRequest::kSetVisible:
        m_parts.frame.SetControlVisible(request.control, request.value != 0);
        break;
    case WorkerUiRequest::kSetImage:
        m_parts.frame.SetControlImage(request.control, request.text, request.value);
        break;
    case WorkerUiRequest::kSetTitle:
        m_parts.frame.SetControlTitle(request.control, request.text);
        break;
    case WorkerUiRequest::kSelectTab:
        m_parts.frame.SelectControlTab(request.control, request.value);
        break;
    case WorkerUiRequest::kSelectDevice:
        m_parts.frame.SelectDeviceBoxItem(request.value);
        break;
    case WorkerUiRequest::kCloseAllPopups:
        m_parts.pages.CloseAllPopups();
        break;
    case WorkerUiRequest::kCloseAdvancedKeyEditor:
        m_parts.pages.CloseAdvancedKeyEditor();
        break;
    case WorkerUiRequest::kEndWaitDialog:
        m_parts.dialogs.EndWaitDialog(request.waitDialog);
        break;
    case WorkerUiRequest::kEndUpdateDialog:
        m_parts.dialogs.EndUpdateDialog(request.updateDialog);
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

void WindowWorkerLink::RunWorkerStep() { m_parts.workerStep(); }

HWND WindowWorkerLink::WorkerWindow() const { return m_parts.thread.MainWindow(); }

void WindowWorkerLink::BeginTimerResolution() { timeBeginPeriod(1); }

void WindowWorkerLink::EndTimerResolution() { timeEndPeriod(1); }

void WindowWorkerLink::DevicePause(DWORD milliseconds) { m_parts.devicePause(milliseconds); }

void WindowWorkerLink::StartVisualizer() { m_parts.visualizer.StartWithAnalysisOff(); }

bool WindowWorkerLink::UpdateMusicLighting() { return m_parts.pages.UpdateMusicLighting(); }

bool WindowWorkerLink::LiveColorsShown() const { return m_parts.pages.LightingPictureShown(); }

void WindowWorkerLink::RefreshPagesForProfileApply() {
    // The sends that follow take the light mode from the shared state, which the UI
    // thread made the lighting profile's when it queued the apply. The pages follow on
    // the UI thread while the profile is sent: waiting for them would hold every report.
    PageRefreshes& pages = m_parts.refreshes;
    m_parts.thread.PostToUiThread([&pages] {
        pages.RefreshKeyAssignmentList();
        pages.RefreshPerformancePage();
        pages.RefreshLightingPage();
    });
}

void WindowWorkerLink::KeyboardWriteStarted(int task) {
    WorkerDialogs& dialogs = m_parts.dialogs;
    m_parts.thread.PostToUiThread([&dialogs, task] { dialogs.KeyboardWriteStarted(task); });
}

void WindowWorkerLink::KeyboardWriteEnded() {
    WorkerDialogs& dialogs = m_parts.dialogs;
    m_parts.thread.PostToUiThread([&dialogs] { dialogs.KeyboardWriteEnded(); });
}

void WindowWorkerLink::SelectStoredProfile() {
    // Waited for: the sends that follow take the selection it publishes.
    m_parts.thread.RunOnUiThread([this] {
        const int stored = SettingsDatabase::GetInstance().Profiles().GetActiveProfile();
        if (stored <= 0) return;
        // The profile boxes are filled and select it when the pages are read; until then
        // the selection the sends take is published here.
        SharedDeviceState& shared = m_parts.shared;
        shared.CurrentProfile() = stored;
        shared.LightProfile() = stored;
        shared.PublishSelected({.key = stored, .advanced = stored, .lighting = stored, .performance = stored});
        m_parts.refreshes.PublishStoredLightMode(stored);
    });
}

void WindowWorkerLink::CheckSoftwareVersion() { m_parts.updates.CheckSoftwareVersion(); }

void WindowWorkerLink::CheckFirmwareVersion() { m_parts.updates.CheckFirmwareVersion(); }

void WindowWorkerLink::DownloadDriverPackage() { m_parts.updates.DownloadDriverPackage(); }

void WindowWorkerLink::DownloadAndFlashFirmware() { m_parts.updates.DownloadAndFlashFirmware(); }

void WindowWorkerLink::FlashBootLoaderFirmware() { m_parts.updates.FlashBootLoaderFirmware(); }
