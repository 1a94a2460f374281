// What the window's parts ask of the keyboard worker and the device session (DeviceWorker
// and DeviceSession implement these): tasks queued (codes of WorkerTask.h), changes stored
// and queued, the window changes the worker posts for them, the device table, and the
// program configuration with the connected entry.
#pragma once

#include <functional>
#include <optional>

#include "CString.h"
#include "DeviceEntry.h"
#include "KeyboardLayout.h"
#include "WorkerTask.h"
#include "WorkerUi.h"

class WorkerTasks {
public:
    // Appends a task code (any thread).
    virtual void QueueTask(int code) = 0;
    // Stores a change of the keyboard's tables and queues the task that writes it (any
    // thread; DeviceWorker says how the tables are marked meanwhile).
    virtual void StoreChangeAndQueue(int code, const std::function<bool()>& store) = 0;
    // The worker's thread runs.
    virtual bool WorkerRunning() const = 0;

protected:
    ~WorkerTasks() = default;
};

class WorkerRequests {
public:
    // Window changes posted to the UI thread; not waited for.
    virtual void RequestControl(WorkerUiRequest::Kind kind, UiControl control, int value = 0, const CString& text = CString()) = 0;
    virtual void RequestSimple(WorkerUiRequest::Kind kind, int value = 0, int value2 = 0) = 0;

protected:
    ~WorkerRequests() = default;
};

// The device table, as the window's start-up and hot plug drive it (UI thread).
class DeviceTable {
public:
    // The device table built, the program configuration read from `configPath`, the
    // stored entry selected (before the worker starts).
    virtual void InitDeviceTable(const CString& configPath) = 0;
    // A keyboard interface arrived or went.
    virtual void InterfaceChanged(bool arrived, const CString& path) = 0;

protected:
    ~DeviceTable() = default;
};

// The program configuration and the connected keyboard's entry, as the settings show them.
class ConnectionFacts {
public:
    virtual const SoftwareConfig& Software() const = 0;
    // The device-table entry of the last connect; none when there is none.
    virtual std::optional<DeviceEntry> ConnectedEntry() const = 0;

protected:
    ~ConnectionFacts() = default;
};
