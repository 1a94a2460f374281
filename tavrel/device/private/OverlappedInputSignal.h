// The arrival of input on a handle of the program's own: one overlapped read of a whole
// report is always in flight, and its end (a report came, or the handle failed) is the
// signal. A handle on a HID interface gets a copy of every input report that the other
// handles on it (hidapi's) get, so the copies are read and dropped.
#pragma once

#include <windows.h>

#include <vector>

#include "InputArrivalSignal.h"
#include "UniqueHandle.h"

class OverlappedInputSignal final : public InputArrivalSignal {
public:
    // `handle` opened for overlapped reading; each read asks for `reportLength` bytes.
    // Nothing is read before the first Rearm.
    OverlappedInputSignal(KernelHandle handle, size_t reportLength);
    // The read in flight is cancelled and its end waited for before the handle and the
    // buffer go.
    ~OverlappedInputSignal() override;

    // Collects the reads already ended and starts new ones until one stays in flight
    // (at most a bounded number: a stream of reports leaves the event signalled).
    bool Rearm() override;
    HANDLE Event() const override { return m_readEnded.Get(); }

private:
    // Starts a read; false when the handle refused it.
    bool StartRead();
    // Whether the read in flight has ended; a failed read breaks the signal.
    bool ReadEnded();

    KernelHandle m_handle;
    KernelHandle m_readEnded;   // manual reset: the read's end stays signalled
    OVERLAPPED m_overlapped{};
    std::vector<unsigned char> m_buffer;
    bool m_reading = false;     // a read started whose end is not collected
    bool m_broken = false;
};
