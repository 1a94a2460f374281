#include "OverlappedInputSignal.h"

#include <utility>

namespace {

// The most reports one Rearm collects: a keyboard that sends faster than they are
// collected keeps the event signalled, and the caller looks at hidapi again at once.
constexpr int kMostCollectedReads = 256;

}  // namespace

OverlappedInputSignal::OverlappedInputSignal(KernelHandle handle, size_t reportLength)
    : m_handle(std::move(handle)),
      m_readEnded(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_buffer(reportLength) {
    if (!m_handle || !m_readEnded || reportLength == 0) m_broken = true;
}

OverlappedInputSignal::~OverlappedInputSignal() {
    if (!m_reading) return;
    ::CancelIoEx(m_handle.Get(), &m_overlapped);
    DWORD transferred = 0;
    ::GetOverlappedResult(m_handle.Get(), &m_overlapped, &transferred, TRUE);
}

bool OverlappedInputSignal::Rearm() {
    for (int read = 0; read < kMostCollectedReads && !m_broken; ++read) {
        if (m_reading && !ReadEnded()) return true;   // in flight: the next report ends it
        if (!m_broken && !StartRead()) m_broken = true;
    }
    return !m_broken;
}

bool OverlappedInputSignal::StartRead() {
    m_overlapped = OVERLAPPED{};
    m_overlapped.hEvent = m_readEnded.Get();
    // Ended at once or not, the read's end is collected by ReadEnded.
    if (::ReadFile(m_handle.Get(), m_buffer.data(), static_cast<DWORD>(m_buffer.size()), nullptr, &m_overlapped) ||
        ::GetLastError() == ERROR_IO_PENDING) {
        m_reading = true;
        return true;
    }
    return false;
}

bool OverlappedInputSignal::ReadEnded() {
    DWORD transferred = 0;
    if (!::GetOverlappedResult(m_handle.Get(), &m_overlapped, &transferred, FALSE)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_IO_INCOMPLETE) return false;
        m_reading = false;
        // A report longer than the buffer still is a report; any other failure ends the
        // signal (the interface went: hidapi's read fails too).
        if (error != ERROR_MORE_DATA) m_broken = true;
        return true;
    }
    m_reading = false;
    return true;
}
