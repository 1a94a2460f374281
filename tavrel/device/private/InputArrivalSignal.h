// A hint that an input report came on an opened interface, so that the idle worker waits
// for the keyboard's input instead of polling it. Only public means are used: hidapi
// tells nothing of its read in flight, so the signal comes from a handle of its own on
// the interface's path (the system's HID class gives every open handle its own copy of
// each input report) or, for the simulated keyboard, from the keyboard's own function.
// The report itself is still taken by hidapi's read. A signal is used by the thread that
// reads the interface alone; only its event is set from elsewhere (the system's
// completion of a read, the simulated keyboard's thread).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class InputArrivalSignal {
public:
    InputArrivalSignal() = default;
    virtual ~InputArrivalSignal() = default;
    InputArrivalSignal(const InputArrivalSignal&) = delete;
    InputArrivalSignal& operator=(const InputArrivalSignal&) = delete;

    // Forgets the reports signalled so far and watches for the next one. Called before
    // hidapi is looked at: a report that came before is there for hidapi's read, one
    // that comes after signals Event(). False when the signal can no longer be had (its
    // handle failed): the caller then polls.
    virtual bool Rearm() = 0;
    // Signalled by the first report after Rearm, and when the interface goes; stays
    // signalled until the next Rearm.
    virtual HANDLE Event() const = 0;
};

// The signal of the interface with this path (UTF-8, as hidapi enumerates it) whose input
// reports are `inputLength` bytes long (report id included); null where none can be had
// (the path does not open for reading): the caller then polls.
std::unique_ptr<InputArrivalSignal> OpenInputArrivalSignal(const std::string& path, int inputLength);
