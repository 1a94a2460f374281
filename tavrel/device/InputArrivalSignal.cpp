#include "InputArrivalSignal.h"

#include "OverlappedInputSignal.h"
#include "SimulatedKeyboardExport.h"
#include "UniqueHandle.h"
#include "Utf8ToWide.h"

namespace {

// The simulated keyboard's watch of a path's input: it sets the event at the first input
// report it queues for the path after the watch began, or when the path goes, and then
// ends, as a read in flight does. The watch's id, 0 for a path it does not know; the
// watch ends before the event may close.
using WatchInputFunction = int (*)(const char* path, HANDLE event);
using UnwatchInputFunction = void (*)(int watch);

class SimulatedInputSignal final : public InputArrivalSignal {
public:
    SimulatedInputSignal(KernelHandle event, std::string path, int watch, WatchInputFunction watchInput,
                         UnwatchInputFunction unwatch)
        : m_event(std::move(event)), m_path(std::move(path)), m_watch(watch), m_watchInput(watchInput), m_unwatch(unwatch) {}
    ~SimulatedInputSignal() override { m_unwatch(m_watch); }

    // The keyboard is watched anew from here on: only the first report after a look
    // sets the event (which then stays set), so the answers of the exchanges made
    // between two looks cost nothing.
    bool Rearm() override {
        m_unwatch(m_watch);
        m_watch = 0;
        if (!::ResetEvent(m_event.Get())) return false;
        m_watch = m_watchInput(m_path.c_str(), m_event.Get());
        return m_watch != 0;
    }
    HANDLE Event() const override { return m_event.Get(); }

private:
    KernelHandle m_event;   // manual reset, set by the keyboard
    std::string m_path;
    int m_watch;            // 0 once the path is gone
    WatchInputFunction m_watchInput;
    UnwatchInputFunction m_unwatch;
};

std::unique_ptr<InputArrivalSignal> OpenSimulatedSignal(const std::string& path, WatchInputFunction watch,
                                                        UnwatchInputFunction unwatch) {
    KernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) return nullptr;
    const int id = watch(path.c_str(), event.Get());
    if (id == 0) return nullptr;
    return std::make_unique<SimulatedInputSignal>(std::move(event), path, id, watch, unwatch);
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
