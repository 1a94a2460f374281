/*
 * Plays a HID keyboard in memory: reports written to it go through a protocol model, and its
 * answers wait in queues until a read takes them. Write checks a command report, counts it as a
 * piece, runs the handler registered for its command and applies the configured faults before it
 * queues the reply with a due time. Read sleeps on a condition variable until a report is due, its
 * time is up or the keyboard is unplugged. One recursive mutex guards the state, so handlers and
 * callbacks that run under it can call the public methods again.
 */
#include "SimKeyboard.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace simkbd {

namespace {
constexpr const char* kInterfaceSuffix = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// The number follows a fixed "0", so only 0 to 9 give the two-digit form: 1 gives "mi_01".
std::string KeyboardPath(int interfaceNumber) {
    return "\\\\?\\hid#vid_feed&pid_5ed0&mi_0" + std::to_string(interfaceNumber) + "#8&2c0f1a7&0&0000" + kInterfaceSuffix;
}
}  // namespace

std::string CommandInterfacePath() { return KeyboardPath(1); }

// Bytes 0 to 4 stay outside the sum, so a changed command byte goes unnoticed. With 0x38 in byte
// 5, 0xF0 in byte 6 and zeros after them the sum is 0x128, and the result is 0x28.
uint8_t ReportChecksum(const Report& report) {
    unsigned sum = 0;
    for (int i = 5; i < kReportSize; ++i) sum += report[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

SimKeyboard& SimKeyboard::Instance() {
    static SimKeyboard keyboard;
    return keyboard;
}

// Runs inside the initialization of the static in Instance(), so nothing that Reset calls may go
// through Instance() itself; handlers get the keyboard from their context instead.
SimKeyboard::SimKeyboard() { Reset(); }

// Each entry ends with input length, output length and the command flag. The output length of 0 in
// the last entry makes Write refuse that interface.
std::vector<InterfaceInfo> SimKeyboard::DefaultInterfaces() {
    const wchar_t* product = L"VRK-128 Magnetic Keyboard";
    const wchar_t* maker = L"VRK";
    std::vector<InterfaceInfo> list;
    // Boot keyboard: 8-byte reports.
    list.push_back({KeyboardPath(0), 0xFEED, 0x5ED0, 0x0105, 0x0001, 0x0006, 0, maker, product, {}, 9, 2, false});
    // Vendor command interface: 65-byte reports both ways.
    list.push_back({KeyboardPath(1), 0xFEED, 0x5ED0, 0x0105, 0xFF00, 0x0001, 1, maker, product, {}, 65, 65, true});
    // Consumer and system keys.
    list.push_back({KeyboardPath(2), 0xFEED, 0x5ED0, 0x0105, 0x000C, 0x0001, 2, maker, product, {}, 3, 0, false});
    return list;
}

void SimKeyboard::Reset() {
    std::lock_guard lock(m_mutex);
    ProgramRestarted();
    m_latencySequence = 0;
    m_refusedWrites = 0;
    m_interfaces = DefaultInterfaces();
    // Cleared before InstallBaseCommands fills it again, so handlers a test registered or replaced
    // do not outlive a Reset.
    m_handlers.clear();
    m_memories.clear();
    m_rawHandlers.clear();
    m_infoText = "VRK128,Mar 07 2024,10:00:00";
    m_infoLength = -1;
    m_inputWatchRefused = false;
    InstallBaseCommands();
}

void SimKeyboard::ProgramRestarted() {
    std::lock_guard lock(m_mutex);
    m_plugged = true;
    m_silent = false;
    m_answerLatencyMs = 0;
    m_answerLatencyToMs = 0;
    // The clock's epoch lies before any new answer, so an answer still due from the ended program
    // cannot hold back the first one of the next.
    m_lastAnswerDue = Clock::time_point{};
    m_silentCommands.clear();
    m_lostCommands.clear();
    m_reportsBeforeUnplug = -1;
    m_input.clear();
    m_received.clear();
    m_dropped.clear();
    m_duplicated.clear();
    m_slipped.clear();
    m_pieces.clear();
    m_rawInput.clear();
}

void SimKeyboard::InstallBaseCommands() {
    // Begin and end of a write sequence: acknowledged, nothing else.
    RegisterCommand(0x01, [](CommandContext&) {});
    RegisterCommand(0x02, [](CommandContext&) {});
    InstallInfoCommands();
    InstallKeyMapCommands();
    InstallDeviceCommands();
}

void SimKeyboard::Plug() {
    std::lock_guard lock(m_mutex);
    m_plugged = true;
}

// The queues are emptied before the waiting reads wake, so nothing queued earlier can be read
// after a new Plug.
void SimKeyboard::Unplug() {
    std::lock_guard lock(m_mutex);
    m_plugged = false;
    m_input.clear();
    m_rawInput.clear();
    InputArrived({});
}

// Ids count up from 1 and are not reused, so removing a watch that has already run erases nothing
// and cannot hit a newer one.
int SimKeyboard::AddInputWatch(const std::string& path, std::function<void()> arrived) {
    std::lock_guard lock(m_mutex);
    m_inputWatches[++m_lastInputWatch] = {path, std::move(arrived)};
    return m_lastInputWatch;
}

void SimKeyboard::RemoveInputWatch(int id) {
    std::lock_guard lock(m_mutex);
    m_inputWatches.erase(id);
}

// The caller holds the mutex. A watch is erased only after its callback returns, so the callback
// must neither remove its own watch, which would invalidate the iterator, nor queue input on the
// path, which would run it again.
void SimKeyboard::InputArrived(const std::string& path) {
    m_inputArrived.notify_all();
    for (auto watch = m_inputWatches.begin(); watch != m_inputWatches.end();) {
        if (path.empty() || watch->second.path == path) {
            watch->second.arrived();
            watch = m_inputWatches.erase(watch);
        } else {
            ++watch;
        }
    }
}

// With 2, two command reports are taken and the third pulls the cable and returns -1. With 0 the
// very next one does; a negative count leaves the keyboard plugged in.
void SimKeyboard::UnplugAfterReports(int reports) {
    std::lock_guard lock(m_mutex);
    m_reportsBeforeUnplug = reports;
}

bool SimKeyboard::IsPlugged() const {
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

// Pieces count from 0 after each begin report. Repeated calls add up, and Write uses up one for
// each acknowledgement it holds back.
void SimKeyboard::DropAck(uint8_t command, int piece, int times) {
    std::lock_guard lock(m_mutex);
    m_dropped[{command, piece}] += times;
}

void SimKeyboard::SetSilent(bool silent) {
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SimKeyboard::SetAnswerLatency(int milliseconds) { SetAnswerLatency(milliseconds, milliseconds); }

// A negative start becomes 0, and an end below the start collapses to it: 200 and 100 give a fixed
// 200.
void SimKeyboard::SetAnswerLatency(int fromMs, int toMs) {
    std::lock_guard lock(m_mutex);
    m_answerLatencyMs = std::max(0, fromMs);
    m_answerLatencyToMs = std::max(m_answerLatencyMs, toMs);
    // The seed must not be 0, because xorshift never leaves 0 and each answer would get the lowest
    // latency. Setting it on each call makes the latencies repeat.
    m_latencySequence = 0x2545F491u;
}

void SimKeyboard::DropAcks(uint8_t command, bool on) {
    std::lock_guard lock(m_mutex);
    if (on) {
        m_silentCommands.insert(command);
    } else {
        m_silentCommands.erase(command);
    }
}

void SimKeyboard::LoseWrites(uint8_t command, bool on) {
    std::lock_guard lock(m_mutex);
    if (on) {
        m_lostCommands.insert(command);
    } else {
        m_lostCommands.erase(command);
    }
}

// Write first peeks, to tell the handler when its answer is due, and takes the time only if an
// answer is really sent. A dropped answer thus uses up no latency.
SimKeyboard::Clock::time_point SimKeyboard::NextAnswerDue(bool take) {
    int latency = m_answerLatencyMs;
    uint32_t sequence = m_latencySequence;
    if (m_answerLatencyToMs > m_answerLatencyMs) {
        // xorshift: the same latencies in every run.
        sequence ^= sequence << 13;
        sequence ^= sequence >> 17;
        sequence ^= sequence << 5;
        // Both ends are included: for 200 to 400 the remainder of 201 is 0 to 200.
        latency += static_cast<int>(sequence % static_cast<uint32_t>(m_answerLatencyToMs - m_answerLatencyMs + 1));
    }
    // If the last answer is due at 400 ms and a request at 10 ms draws 200, its answer is due at
    // 400, not 210.
    Clock::time_point due = std::max(Clock::now() + std::chrono::milliseconds(latency), m_lastAnswerDue);
    if (take) {
        m_latencySequence = sequence;
        m_lastAnswerDue = due;
    }
    return due;
}

void SimKeyboard::DuplicateAnswer(uint8_t command, int piece, int times) {
    std::lock_guard lock(m_mutex);
    m_duplicated[{command, piece}] += times;
}

namespace {
// Shorter input is filled up with zeros; bytes beyond 64 are cut off.
InputReport ToInputReport(const std::vector<uint8_t>& bytes) {
    InputReport report{};
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kInputSize), report.begin());
    return report;
}
}  // namespace

void SimKeyboard::SlipInputBeforeAnswer(uint8_t command, int piece, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(m_mutex);
    m_slipped[{command, piece}].push_back(ToInputReport(bytes));
}

// Watches and waiting reads are told when the report is queued, not when it is due, so a read made
// at once can still return 0. The caller holds the mutex.
void SimKeyboard::QueueCommandInput(const std::string& path, const InputReport& report, Clock::time_point due) {
    m_input[path].push_back({report, due});
    InputArrived(path);
}

void SimKeyboard::QueueInput(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(m_mutex);
    InputReport report = ToInputReport(bytes);
    for (const auto& i : m_interfaces) {
        if (i.commandInterface) QueueCommandInput(i.path, report, Clock::now());
    }
}

int SimKeyboard::RefusedWrites() const {
    std::lock_guard lock(m_mutex);
    return m_refusedWrites;
}

std::vector<ReceivedReport> SimKeyboard::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

// Only the command byte is compared, so reports with a wrong marker or checksum are included;
// check `valid` to tell them apart.
std::vector<ReceivedReport> SimKeyboard::ReceivedCommands(uint8_t command) const {
    std::lock_guard lock(m_mutex);
    std::vector<ReceivedReport> out;
    for (const auto& r : m_received) {
        if (r.bytes[2] == command) out.push_back(r);
    }
    return out;
}

void SimKeyboard::ClearReceived() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

void SimKeyboard::RegisterCommand(uint8_t command, CommandHandler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[command] = std::move(handler);
}

// A memory grows with zeros and never shrinks, so callers may ask for different sizes. The
// reference lasts until Reset, but growth can move the bytes, so don't keep pointers into them.
// Hold Mutex() while using it from another thread.
std::vector<uint8_t>& SimKeyboard::Memory(const std::string& name, size_t size) {
    std::lock_guard lock(m_mutex);
    auto& memory = m_memories[name];
    if (memory.size() < size) memory.resize(size, 0);
    return memory;
}

void SimKeyboard::SetInfoText(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_infoText = text;
}

std::string SimKeyboard::InfoText() const {
    std::lock_guard lock(m_mutex);
    return m_infoText;
}

std::vector<InterfaceInfo> SimKeyboard::Interfaces() const {
    std::lock_guard lock(m_mutex);
    if (!m_plugged) return {};
    return m_interfaces;
}

void SimKeyboard::SetInterfaces(std::vector<InterfaceInfo> interfaces) {
    std::lock_guard lock(m_mutex);
    // Ends every watch, including those on interfaces that are also in the new list.
    m_interfaces = std::move(interfaces);
    // A read of an interface that went fails now.
    InputArrived({});
}

bool SimKeyboard::IsPresent(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    if (!m_plugged) return false;
    return std::any_of(m_interfaces.begin(), m_interfaces.end(), [&](const InterfaceInfo& i) { return i.path == path; });
}

// Returns the padded length even for a report that is ignored or never answered; -1 means only
// that the interface could not take it.
int SimKeyboard::Write(const std::string& path, const uint8_t* data, size_t length) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_interfaces.begin(), m_interfaces.end(), [&](const InterfaceInfo& i) { return i.path == path; });
    if (!m_plugged || it == m_interfaces.end() || it->outputReportLength <= 0) {
        ++m_refusedWrites;
        return -1;
    }
    // Windows pads a short write to the interface's output report length.
    size_t written = std::max<size_t>(length, static_cast<size_t>(it->outputReportLength));
    auto raw = m_rawHandlers.find(path);
    if (raw != m_rawHandlers.end()) {
        // The copy also keeps the function alive if it replaces or removes itself through
        // SetRawHandler.
        RawWriteHandler handler = raw->second;  // the handler may change the interfaces
        std::vector<uint8_t> bytes(data, data + length);
        bytes.resize(written, 0);
        handler(bytes);
        return static_cast<int>(written);
    }
    // Without a raw handler such a report is accepted and forgotten: it is not recorded and does
    // not count towards UnplugAfterReports.
    if (!it->commandInterface) return static_cast<int>(written);
    if (m_reportsBeforeUnplug == 0) {
        // Disarmed first, so that the keyboard stays connected after the next Plug.
        m_reportsBeforeUnplug = -1;
        Unplug();
        ++m_refusedWrites;
        return -1;
    }
    if (m_reportsBeforeUnplug > 0) --m_reportsBeforeUnplug;

    ReceivedReport received;
    received.path = path;
    std::copy_n(data, std::min<size_t>(length, kReportSize), received.bytes.begin());
    // Refers to the local copy, not to the entry in m_received, so a handler may clear the record
    // while it reads the request.
    const Report& request = received.bytes;
    received.valid = request[1] == kMarker && request[4] == ReportChecksum(request);
    // Trims at 200000 entries down to the newest 100000, so the costly shift happens once per
    // 100000 reports rather than on each write.
    if (m_received.size() >= 2 * kKeptReports)
        m_received.erase(m_received.begin(), m_received.end() - static_cast<std::ptrdiff_t>(kKeptReports));
    m_received.push_back(received);
    // A malformed report is recorded but gets no answer, takes no piece number and reaches no
    // handler.
    if (!received.valid) return static_cast<int>(written);

    uint8_t command = request[2];
    // The begin report is itself piece 0 of its command. After 01, 09, 09 the two 09 reports are
    // pieces 0 and 1.
    if (command == 0x01) m_pieces.clear();
    int piece = m_pieces[command]++;

    InputReport reply{};
    // Moves the request down by one: the command lands in reply byte 1 and the last data byte, 64,
    // in byte 63. The marker is replaced by the acknowledgement byte.
    for (int i = 1; i < kInputSize; ++i) reply[i] = request[i + 1];
    reply[0] = kAck;
    CommandContext context{*this, request, reply, true, piece, NextAnswerDue(false)};
    auto handler = m_handlers.find(command);
    // A lost write is acknowledged as if it had been stored.
    if (handler != m_handlers.end() && !m_lostCommands.count(command)) handler->second(context);

    // Comes after the handler, so the command has taken effect and only its answer is lost.
    auto drop = m_dropped.find({command, piece});
    if (drop != m_dropped.end() && drop->second > 0) {
        --drop->second;
        // With DropAck(0x09, 1, 2) the first resend is piece 1 again and is dropped too; the
        // second resend is answered.
        m_pieces[command] = piece;  // a resend is the same piece
        context.acknowledge = false;
    }
    // Here the piece count is not put back, so a resend counts as the next piece.
    if (m_silent || m_silentCommands.count(command)) context.acknowledge = false;

    // A report the keyboard sends on its own while it works on the request.
    auto slipped = m_slipped.find({command, piece});
    if (slipped != m_slipped.end() && !slipped->second.empty()) {
        // Sent even when the answer itself is held back. It still queues behind answers already on
        // their way.
        QueueCommandInput(path, slipped->second.front(), Clock::now());
        slipped->second.pop_front();
    }
    if (context.acknowledge) {
        Clock::time_point due = NextAnswerDue();
        QueueCommandInput(path, reply, due);
        auto duplicate = m_duplicated.find({command, piece});
        if (duplicate != m_duplicated.end() && duplicate->second > 0) {
            --duplicate->second;
            // The copy shares the due time and draws no latency of its own.
            QueueCommandInput(path, reply, due);
        }
    }
    return static_cast<int>(written);
}

// Don't call this with a wait while the thread already holds Mutex(): the wait gives up only one
// level of the recursive lock, and no other thread could queue input.
int SimKeyboard::Read(const std::string& path, uint8_t* data, size_t length, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Reports on their way are read in order: the first one has to be due.
    auto firstDue = [&](Clock::time_point& due) {
        auto& queue = m_input[path];
        if (queue.empty()) return false;
        due = queue.front().due;
        return true;
    };
    for (;;) {
        // Raw input has no due time and goes ahead of command input on the same path.
        if (!m_plugged || !m_rawInput[path].empty()) break;
        Clock::time_point now = Clock::now();
        Clock::time_point due;
        bool pending = firstDue(due);
        if (pending && due <= now) break;
        if (timeoutMs == 0 || (timeoutMs > 0 && now >= deadline)) break;
        if (timeoutMs < 0 && !pending) {
            m_inputArrived.wait(lock);
        } else {
            // With 100 ms to wait and a report due in 300, it wakes at 100 and returns 0; without
            // a limit it wakes when the report is due. New input wakes it earlier and the loop
            // decides afresh.
            Clock::time_point wake = timeoutMs < 0 ? due : pending ? std::min(due, deadline) : deadline;
            m_inputArrived.wait_until(lock, wake);
        }
    }
    if (!m_plugged || !IsPresent(path)) return -1;
    auto& rawQueue = m_rawInput[path];
    if (!rawQueue.empty()) {
        // Taken out of the queue before `afterRead` runs, since that callback may unplug the
        // keyboard and clear the queues.
        RawInput input = std::move(rawQueue.front());
        rawQueue.pop_front();
        // What does not fit into the caller's buffer is lost; the next read starts with the next
        // report.
        size_t n = std::min(length, input.bytes.size());
        std::memcpy(data, input.bytes.data(), n);
        if (input.afterRead) input.afterRead();
        return static_cast<int>(n);
    }
    auto& queue = m_input[path];
    // The loop also ends on time-out, when the first report may still be on its way; it stays
    // queued for a later read.
    if (queue.empty() || queue.front().due > Clock::now()) return 0;
    InputReport report = queue.front().bytes;
    queue.pop_front();
    size_t n = std::min<size_t>(length, kInputSize);
    std::memcpy(data, report.data(), n);
    return static_cast<int>(n);
}

namespace {
// The commands of a list such as "09,0B,a1".
std::vector<uint8_t> CommandList(const char* text) {
    std::vector<uint8_t> commands;
    while (text && *text) {
        char* end = nullptr;
        unsigned long value = std::strtoul(text, &end, 16);
        if (end == text) {
            ++text;
            continue;
        }
        if (value <= 0xFF) commands.push_back(static_cast<uint8_t>(value));
        text = end;
    }
    return commands;
}
}  // namespace

// Call it after Reset or ProgramRestarted, since both end the faults it sets.
void SimKeyboard::ApplyEnvironmentFaults() {
    if (const char* latency = std::getenv("SIMKBD_LATENCY_MS")) {
        char* end = nullptr;
        long from = std::strtol(latency, &end, 10);
        // In "200-400" the first number stops at the dash and the second is read after it; "300"
        // serves as both ends. Text without a number reads as 0.
        long to = end && *end == '-' ? std::strtol(end + 1, nullptr, 10) : from;
        SetAnswerLatency(static_cast<int>(std::clamp(from, 0L, 60000L)), static_cast<int>(std::clamp(to, 0L, 60000L)));
    }
    for (uint8_t command : CommandList(std::getenv("SIMKBD_DROP_ACKS"))) DropAcks(command);
    for (uint8_t command : CommandList(std::getenv("SIMKBD_LOSE_WRITES"))) LoseWrites(command);
}

void SimKeyboard::SetRawHandler(const std::string& path, RawWriteHandler handler) {
    std::lock_guard lock(m_mutex);
    if (handler) {
        m_rawHandlers[path] = std::move(handler);
    } else {
        m_rawHandlers.erase(path);
    }
}

void SimKeyboard::QueueRawInput(const std::string& path, std::vector<uint8_t> bytes, std::function<void()> afterRead) {
    std::lock_guard lock(m_mutex);
    m_rawInput[path].push_back({std::move(bytes), std::move(afterRead)});
    InputArrived(path);
}

}  // namespace simkbd
