// What the main window keeps that is not the window's: the values both threads share, the
// device session, the worker that runs it and the profile commands. It is made before any
// part of the window, so every part is handed objects that exist; the session, the worker
// and the profile commands answer to the window's parts (their hosts), which are bound
// once made (BindHosts), before the window is created or the worker started.
#pragma once

#include "DeviceSession.h"
#include "DeviceWorker.h"
#include "ProfileCommands.h"
#include "SharedDeviceState.h"

class DeviceSessionHost;
class ProfileCommandsHost;
class WorkerHost;

struct WindowState {
    WindowState() = default;
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    void BindHosts(DeviceSessionHost& sessionHost, WorkerHost& workerHost, ProfileCommandsHost& profilesHost) {
        session.BindHost(sessionHost);
        worker.BindHost(workerHost);
        profiles.BindHost(profilesHost);
    }

    SharedDeviceState shared;
    DeviceSession session{shared};
    DeviceWorker worker{session, shared};
    ProfileCommands profiles{shared};
};
