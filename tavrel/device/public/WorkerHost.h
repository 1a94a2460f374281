// What the keyboard worker asks of the program around it. The worker runs the device
// session on its own thread and knows no window; the main window implements this. Every
// call comes from the worker thread unless said otherwise.
#pragma once

#include <windows.h>

struct WorkerUiRequest;

class WorkerHost {
public:
    // One step of the worker thread; the host's step hands it back to DeviceWorker::Step.
    virtual void RunWorkerStep() = 0;
    // UI thread: one window change the worker asked for.
    virtual void ApplyUiRequest(const WorkerUiRequest& request) = 0;
    // The main window (none before it exists); its visibility, place and state decide the
    // idle work, and the boot loader's notice is posted to it.
    virtual HWND WorkerWindow() const = 0;
    // The desktop's foreground window, which decides whether the lighting page is covered.
    virtual HWND ForegroundWindow() const = 0;
    // Whether the lighting page's picture has drawn the live colours handed to it last: a
    // new read waits until it has (a frame read faster than the picture shows it is work
    // thrown away).
    virtual bool LiveColorsShown() const = 0;
    // The 1 ms timer resolution of an idle step on the lighting page.
    virtual void BeginTimerResolution() = 0;
    virtual void EndTimerResolution() = 0;
    // The fixed pauses around a reconnect and the dialogs.
    virtual void DevicePause(DWORD milliseconds) = 0;

    // --- the pages' side of the tasks ---
    // The first connect starts the visualizer of music lighting.
    virtual void StartVisualizer() = 0;
    // Idle with music lighting on: one music frame. False when there is nothing to follow
    // (no capture stream): the idle step may then wait like one without music.
    virtual bool UpdateMusicLighting() = 0;
    // A profile apply, before the profile is sent: the key assignment, performance and
    // lighting pages are to show it (they may follow while it is sent), and the lighting
    // profile's light mode, which the sends read, is current when the call returns.
    virtual void RefreshPagesForProfileApply() = 0;
    // A task that writes stored changes to the keyboard begins / has ended (the user
    // is shown that the keyboard is being written when it takes long). Not waited for.
    virtual void KeyboardWriteStarted(int task) = 0;
    virtual void KeyboardWriteEnded() = 0;
    // After a connect, before the due changes are sent: the profile the settings database
    // stores as the active one becomes the selected profile of every page, with its light
    // mode, when the call returns; nothing changes when the database stores none.
    virtual void SelectStoredProfile() = 0;
    // The online update's tasks 16 to 20.
    virtual void CheckSoftwareVersion() = 0;
    virtual void CheckFirmwareVersion() = 0;
    virtual void DownloadDriverPackage() = 0;
    virtual void DownloadAndFlashFirmware() = 0;
    virtual void FlashBootLoaderFirmware() = 0;

protected:
    ~WorkerHost() = default;
};
