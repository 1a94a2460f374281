// What the window's parts ask of the keyboard worker (DeviceWorker implements both): tasks
// queued, changes stored and queued, and the window changes the worker posts for them.
#pragma once

#include <functional>

#include "CString.h"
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
