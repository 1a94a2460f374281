#include "InputArrivalSignal.h"

#include "OverlappedInputSignal.h"
#include "SimulatedKeyboardExport.h"
#include "UniqueHandle.h"
#include "Utf8ToWide.h"

namespace {

// The simulated keyboard's watch of a path's input: it sets the event whenever it queues
// an input report for the path and when the path goes. The watch's id, 0 for a path it
// does not know; the watch ends before the event may close.
using WatchInputFunction = int (*)(const char* path, HANDLE event);
using UnwatchInputFunction = void (*)(int watch);

class SimulatedInputSignal final : public InputArrivalSignal {
public:
    SimulatedInputSignal(KernelHandle event, int watch, UnwatchInputFunction unwatch)
        : m_event(std::move(event)), m_watch(watch), m_unwatch(unwatch) {}
    ~SimulatedInputSignal() override { m_unwatch(m_watch); }

    bool Rearm() override { return ::ResetEvent(m_event.Get()) != FALSE; }
    HANDLE Event() const override { return m_event.Get(); }

private:
    KernelHandle m_event;   // manual reset, set by the keyboard
    int m_watch;
    UnwatchInputFunction m_unwatch;
};

std::unique_ptr<InputArrivalSignal> OpenSimulatedSignal(const std::string& path, WatchInputFunction watch,
                                                        UnwatchInputFunction unwatch) {
    KernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) return nullptr;
    const int id = watch(path.c_str(), event.Get());
    if (id == 0) return nullptr;
    return std::make_unique<SimulatedInputSignal>(std::move(event), id, unwatch);
}

std::unique_ptr<InputArrivalSignal> OpenSystemSignal(const std::string& path, int inputLength) {
    if (inputLength <= 0) return nullptr;
    // Shared both ways: hidapi's handle reads and writes the same interface.
    KernelHandle device(::CreateFileW(Utf8ToWide(path.c_str()).GetString(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                                      nullptr));
    if (!device) return nullptr;
    auto signal = std::make_unique<OverlappedInputSignal>(std::move(device), static_cast<size_t>(inputLength));
    if (!signal->Rearm()) return nullptr;
    return signal;
}

}  // namespace

std::unique_ptr<InputArrivalSignal> OpenInputArrivalSignal(const std::string& path, int inputLength) {
    static const auto watch = FindSimulatedKeyboardExport<WatchInputFunction>("simkbd_watch_input");
    static const auto unwatch = FindSimulatedKeyboardExport<UnwatchInputFunction>("simkbd_unwatch_input");
    if (watch && unwatch) return OpenSimulatedSignal(path, watch, unwatch);
    return OpenSystemSignal(path, inputLength);
}
