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

class DeviceSession;
class DeviceWorker;
class SharedDeviceState;
class UpdateDialogs;
class Visualizer;
class WindowDeviceLink;
class WindowFrame;
class WindowPages;
class WindowThread;

class WindowWorkerLink : public WorkerHost {
public:
    // What the link applies and asks: the window's thread, the worker (its step), the
    // session (online update), the shared state, the pages, the frame, the dialogs, the
    // device link (its pauses) and the visualizer. Each may still be under construction:
    // the link reaches them only once the window is made.
    struct Parts {
        WindowThread& thread;
        DeviceWorker& worker;
        DeviceSession& session;
        SharedDeviceState& shared;
        WindowPages& pages;
        WindowFrame& frame;
        UpdateDialogs& dialogs;
        WindowDeviceLink& deviceLink;
        Visualizer& visualizer;
    };
    explicit WindowWorkerLink(const Parts& parts)
        : m_thread(parts.thread), m_worker(parts.worker), m_session(parts.session), m_shared(parts.shared), m_pages(parts.pages),
          m_frame(parts.frame), m_dialogs(parts.dialogs), m_deviceLink(parts.deviceLink), m_visualizer(parts.visualizer) {}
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
    WindowThread& m_thread;
    DeviceWorker& m_worker;
    DeviceSession& m_session;
    SharedDeviceState& m_shared;
    WindowPages& m_pages;
    WindowFrame& m_frame;
    UpdateDialogs& m_dialogs;
    WindowDeviceLink& m_deviceLink;
    Visualizer& m_visualizer;
};
