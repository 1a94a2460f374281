// The main window's answers to its keyboard worker (WorkerHost): the window changes the
// worker asks for, applied on the UI thread, the window's clock and foreground, and what
// the worker's tasks ask of the window (a step, the visualizer, music lighting, the pages
// refreshed for a profile apply, the online update's tasks).
//
// The window owns it and hands it to the worker as its host. Calls that touch a control
// come on the UI thread (the worker posts them with RunOnUiThread or a posted request);
// it names no page: the pages are reached through WindowPages.
#pragma once

#include <windows.h>

#include <functional>

#include "WorkerHost.h"

class FrameRequests;
class LivePages;
class OnlineUpdate;
class PageRefreshes;
class SharedDeviceState;
class Visualizer;
class WindowThread;
class WorkerDialogs;

class WindowWorkerLink : public WorkerHost {
public:
    // What the link applies and asks: the window's thread, the worker's step, the
    // session's online update, the shared state, the pages' live side and refreshes, the
    // frame's controls, the dialogs, the device session's pauses (the device link's) and
    // the visualizer. The window is reached once it is made.
    struct Parts {
        WindowThread& thread;
        std::function<void()> workerStep;
        OnlineUpdate& updates;
        SharedDeviceState& shared;
        LivePages& pages;
        PageRefreshes& refreshes;
        FrameRequests& frame;
        WorkerDialogs& dialogs;
        std::function<void(DWORD milliseconds)> devicePause;
        Visualizer& visualizer;
    };
    explicit WindowWorkerLink(const Parts& parts) : m_parts(parts) {}
    virtual ~WindowWorkerLink() = default;
    WindowWorkerLink(const WindowWorkerLink&) = delete;
    WindowWorkerLink& operator=(const WindowWorkerLink&) = delete;

    // UI thread: the handler of kWorkerUiMessage (a posted RunOnUiThread call or a
    // posted request, which it frees).
    LRESULT OnWorkerUiMessage(WPARAM wParam, LPARAM lParam);

    // --- WorkerHost ---
    void RunWorkerStep() override;
    void ApplyUiRequest(const WorkerUiRequest& request) override;
    HWND WorkerWindow() const override;
    // The desktop's foreground window, which decides whether the lighting page is
    // covered.
    HWND ForegroundWindow() const override { return GetForegroundWindow(); }
    bool LiveColorsShown() const override;
    // The 1 ms timer resolution of an idle step on the lighting page.
    void BeginTimerResolution() override;
    void EndTimerResolution() override;
    // The same pauses as the device session's (the window's device link gives them).
    void DevicePause(DWORD milliseconds) override;
    // Initialises the visualizer and starts its thread with analysis off.
    void StartVisualizer() override;
    bool UpdateMusicLighting() override;
    // Task 6: the lighting profile's light mode made current for the sends, and the key
    // assignment, performance and lighting pages again, posted to the UI thread (the
    // worker goes on sending at once).
    void RefreshPagesForProfileApply() override;
    void KeyboardWriteStarted(int task) override;
    void KeyboardWriteEnded() override;
    // The database's active profile made current and published as every page's selection,
    // with its stored light mode, on the UI thread (waited for).
    void SelectStoredProfile() override;
    // Tasks 16 to 20 (OnlineUpdate says what each does).
    void CheckSoftwareVersion() override;
    void CheckFirmwareVersion() override;
    void DownloadDriverPackage() override;
    void DownloadAndFlashFirmware() override;
    void FlashBootLoaderFirmware() override;

private:
    const Parts m_parts;
};
