// Which thread writes a value that the UI thread and the keyboard worker both touch,
// checked where the value is written.
//
// A main window has one UI thread (the one that makes its shared state) and one worker
// thread (while it runs). A value the UI thread owns may be written there only; a value
// the worker owns only by the worker while it runs, and by the UI thread while no worker
// runs (before it starts, after it stopped, or a test that steps the worker on its own
// thread). Every other thread only reads; a value the other side must change is changed
// by asking its owner (the worker asks the UI thread through RunOnUiThread). A write from the wrong thread is a fault of the program: it is reported to the
// violation handler, which by default aborts the process when the environment variable
// TAVREL_THREAD_CHECKS is set (tools/wine-run.sh sets it for every test run, so a wrong
// write fails its case) and does nothing otherwise.
#pragma once

#include <windows.h>

#include <atomic>

namespace thread_rule {

enum class Writer { kUi, kWorker };

// The threads of one main window.
class Threads {
public:
    // The calling thread is the UI thread.
    Threads() : m_ui(::GetCurrentThreadId()) {}
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    // The worker thread runs from now on (its own id) / has ended.
    void WorkerStarted(DWORD id) { m_worker = id; }
    void WorkerStopped() { m_worker = 0; }
    // Whether the calling thread may write a value of this writer.
    bool MayWrite(Writer writer) const;

private:
    const DWORD m_ui;
    std::atomic<DWORD> m_worker{0};
};

// Called with the value's name at a write from the wrong thread (any thread).
using ViolationHandler = void (*)(const char* value);
// Replaces the handler (nullptr: the default one); answers the one it replaced.
ViolationHandler SetViolationHandler(ViolationHandler handler);
// Reports a write of `value` from the wrong thread.
void Violated(const char* value);

// One shared value: read by any thread, written as its writer says.
template <class T, Writer W>
class SharedValue {
public:
    SharedValue(const Threads& threads, const char* name, T initial = T()) : m_threads(threads), m_name(name), m_value(initial) {}
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    T load() const { return m_value.load(); }
    operator T() const { return m_value.load(); }

    void store(T value) {
        Check();
        m_value.store(value);
    }
    SharedValue& operator=(T value) {
        store(value);
        return *this;
    }

private:
    void Check() const {
        if (!m_threads.MayWrite(W)) Violated(m_name);
    }

    const Threads& m_threads;
    const char* const m_name;
    std::atomic<T> m_value;
};

}  // namespace thread_rule
