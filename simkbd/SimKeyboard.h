// The simulated keyboard: a model of the keyboard's side of the HID protocol, reached
// through the hidapi C interface (SimHidApi.cpp). Tests use it in-process through this
// class; the same code built as hidapi.dll lets the real program run against it.
//
// Framing of a command (one 65-byte output report):
//   0 report id 0 | 1 marker 0x55 | 2 command | 3 0 | 4 checksum (sum of 5..64)
//   5 data length | 6 address low | 7 address high | 8 0 | 9..64 data
// The acknowledgement is an input report whose byte 0 (after hidapi drops the report
// id) is 0xAA and whose other bytes sit one position lower than the request's.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace simkbd {

constexpr int kReportSize = 65;     // with the leading report id
constexpr int kInputSize = 64;      // what a read returns after the report id is dropped
constexpr uint8_t kMarker = 0x55;
constexpr uint8_t kAck = 0xAA;

using Report = std::array<uint8_t, kReportSize>;
using InputReport = std::array<uint8_t, kInputSize>;

uint8_t ReportChecksum(const Report& report);

// One HID interface as the enumeration shows it.
struct InterfaceInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t releaseNumber = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    int interfaceNumber = -1;
    std::wstring manufacturer;
    std::wstring product;
    std::wstring serial;
    int inputReportLength = 0;   // with the report id, as Windows reports it
    int outputReportLength = 0;
    bool commandInterface = false;   // takes keyboard commands
};

// One report the keyboard received, as written.
struct ReceivedReport {
    std::string path;
    Report bytes{};
    bool valid = false;  // marker and checksum were right
};

class SimKeyboard;

// Answers one command. The reply arrives pre-filled as the acknowledgement; a handler
// changes reply bytes or sets `acknowledge` false to stay silent.
struct CommandContext {
    SimKeyboard& keyboard;
    const Report& request;
    InputReport& reply;
    bool acknowledge = true;
    int piece = 0;  // how many reports of this command came since the last begin report
    // When the answer leaves the keyboard (its latency after the request): what it tells
    // of a state that moves on by itself is the state of that moment.
    std::chrono::steady_clock::time_point answerDue{};
};
using CommandHandler = std::function<void(CommandContext&)>;

class SimKeyboard {
public:
    static SimKeyboard& Instance();

    // Back to a plugged-in keyboard with factory state, no faults, nothing recorded.
    void Reset();
    // The program that used the keyboard ended and starts again, with the keyboard plugged
    // in: every memory (maps, tables, settings, colours, macros) stays as the keyboard
    // kept it; the faults end, and what the ended program left unread (late answers,
    // input reports) and the reports it wrote are gone with it.
    void ProgramRestarted();

    // --- control interface for tests ---
    void Plug();
    void Unplug();
    bool IsPlugged() const;
    // The keyboard takes `reports` more reports on its command interface, then is
    // unplugged before the next one (a cable pulled in the middle of a sequence).
    void UnplugAfterReports(int reports);
    // The next `times` acknowledgements of the given command's piece are not sent.
    void DropAck(uint8_t command, int piece, int times = 1);
    // Every acknowledgement is dropped while silent (a keyboard that stopped answering).
    void SetSilent(bool silent);
    // Every answer arrives this many milliseconds after its request, in the order of the
    // requests (0: at once). Input reports queued meanwhile come after the answers
    // already on their way.
    void SetAnswerLatency(int milliseconds);
    // Each answer arrives between `fromMs` and `toMs` after its request (a latency of
    // its own per answer, drawn from a fixed sequence, so runs repeat), never before an
    // answer to an earlier request.
    void SetAnswerLatency(int fromMs, int toMs);
    // While on, no acknowledgement of the command is sent, whatever piece (a keyboard
    // that refuses one kind of write); the command still takes effect.
    void DropAcks(uint8_t command, bool on = true);
    // While on, writes of the command are acknowledged but not stored (a keyboard that
    // loses what it is sent).
    void LoseWrites(uint8_t command, bool on = true);
    // The next `times` answers of the given command's piece arrive twice.
    void DuplicateAnswer(uint8_t command, int piece, int times = 1);
    // When the given command's piece next arrives, an input report (64 bytes after the
    // report id) is sent at once, ahead of the piece's answer.
    void SlipInputBeforeAnswer(uint8_t command, int piece, const std::vector<uint8_t>& bytes);
    // Queues an input report (64 bytes after the report id) on the command interface.
    void QueueInput(const std::vector<uint8_t>& bytes);
    // Writes refused since the last Reset (hidapi's -1: the interface is gone).
    int RefusedWrites() const;
    // The reports written since the last ClearReceived, oldest first: the newest
    // kKeptReports at least (a program running for hours against the drop-in DLL writes
    // millions; older ones are let go in batches).
    static constexpr size_t kKeptReports = 100000;
    std::vector<ReceivedReport> Received() const;
    std::vector<ReceivedReport> ReceivedCommands(uint8_t command) const;
    void ClearReceived();

    // Commands: adding one is registering one handler.
    void RegisterCommand(uint8_t command, CommandHandler handler);

    // Named memories of the device model (key maps, tables, settings ...).
    std::vector<uint8_t>& Memory(const std::string& name, size_t size);

    // The information text (command 0x03) and release number of the keyboard.
    void SetInfoText(const std::string& text);
    std::string InfoText() const;
    // The length the information answer reports (-1: the text's own length).
    void SetInfoTextLength(int length);
    // The release number every interface of the keyboard shows in the enumeration.
    void SetReleaseNumber(uint16_t releaseNumber);
    // Report lengths (report id included) of the interface with this path.
    void SetReportLengths(const std::string& path, int inputLength, int outputLength);
    // Plays a hidapi.dll beside which the arrival of input cannot be watched (as where
    // the system does not let the interface be opened for reading): simkbd_watch_input
    // refuses every path.
    void RefuseInputWatch(bool refused);
    bool InputWatchRefused() const;

    std::vector<InterfaceInfo> Interfaces() const;
    void SetInterfaces(std::vector<InterfaceInfo> interfaces);

    // --- called by the hidapi layer ---
    bool IsPresent(const std::string& path) const;
    int Write(const std::string& path, const uint8_t* data, size_t length);
    // Waits up to timeoutMs (-1 forever) for an input report; returns the bytes copied,
    // 0 on time-out, -1 when the interface is gone.
    int Read(const std::string& path, uint8_t* data, size_t length, int timeoutMs);

    // Interfaces other than the command interface can carry a model of their own (the
    // boot loader, the application interface that takes the enter-boot report): the
    // handler gets every report written to the path, padded to the interface's output
    // report length, under the keyboard's lock, and answers with QueueRawInput.
    using RawWriteHandler = std::function<void(const std::vector<uint8_t>& written)>;
    void SetRawHandler(const std::string& path, RawWriteHandler handler);  // empty removes
    // Queues an input report of any length on an interface; `afterRead` runs under the
    // keyboard's lock once a read has taken the report.
    void QueueRawInput(const std::string& path, std::vector<uint8_t> bytes, std::function<void()> afterRead = {});

    // Faults named in the environment, for the drop-in hidapi.dll (a person trying the
    // program against a slow or refusing keyboard): SIMKBD_LATENCY_MS "300" or
    // "200-400", SIMKBD_DROP_ACKS and SIMKBD_LOSE_WRITES lists of hexadecimal commands
    // ("09,0B"). Nothing is changed where none is set.
    void ApplyEnvironmentFaults();

    // A watch of an interface's input (simkbd_watch_input): `arrived` runs once, under
    // the keyboard's lock, when input is next queued on the path or when the interface or
    // the keyboard goes (a read then fails); the watch then ends. Returns the watch's id.
    int AddInputWatch(const std::string& path, std::function<void()> arrived);
    void RemoveInputWatch(int id);

    // Lock for handlers that touch the model from a test thread.
    std::recursive_mutex& Mutex() { return m_mutex; }

private:
    SimKeyboard();
    void InstallBaseCommands();
    void InstallInfoCommands();  // SimInfoCommands.cpp
    void InstallKeyMapCommands();  // SimKeyMapCommands.cpp
    void InstallDeviceCommands();  // SimDeviceCommands.cpp
    void RestoreFactoryMemories(); // SimDeviceCommands.cpp
    static std::vector<InterfaceInfo> DefaultInterfaces();

    using Clock = std::chrono::steady_clock;
    // An input report on its way: it can be read from `due` on.
    struct PendingInput {
        InputReport bytes{};
        Clock::time_point due;
    };
    void QueueCommandInput(const std::string& path, const InputReport& report, Clock::time_point due);
    // When the next answer may be read: its latency from now, not before the last one.
    // Taken, the latency sequence moves on; otherwise the same time comes again.
    Clock::time_point NextAnswerDue(bool take = true);

    // Wakes the reads waiting on the path and ends its watches, having run them (an empty
    // path: on every interface).
    void InputArrived(const std::string& path);

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_inputArrived;
    struct InputWatch {
        std::string path;
        std::function<void()> arrived;
    };
    std::map<int, InputWatch> m_inputWatches;
    int m_lastInputWatch = 0;
    bool m_plugged = true;
    bool m_silent = false;
    int m_answerLatencyMs = 0;
    int m_answerLatencyToMs = 0;          // above m_answerLatencyMs: a range per answer
    uint32_t m_latencySequence = 0;       // state of the latency range's sequence
    Clock::time_point m_lastAnswerDue{};  // answers never overtake each other
    std::set<uint8_t> m_silentCommands;   // DropAcks
    std::set<uint8_t> m_lostCommands;     // LoseWrites
    int m_reportsBeforeUnplug = -1;   // -1: stays plugged
    int m_refusedWrites = 0;
    std::vector<InterfaceInfo> m_interfaces;
    std::map<std::string, std::deque<PendingInput>> m_input;  // per interface path, in order
    std::vector<ReceivedReport> m_received;
    std::map<std::pair<uint8_t, int>, int> m_dropped;
    std::map<std::pair<uint8_t, int>, int> m_duplicated;
    std::map<std::pair<uint8_t, int>, std::deque<InputReport>> m_slipped;
    std::map<uint8_t, int> m_pieces;
    std::map<uint8_t, CommandHandler> m_handlers;
    std::map<std::string, std::vector<uint8_t>> m_memories;
    struct RawInput {
        std::vector<uint8_t> bytes;
        std::function<void()> afterRead;
    };
    std::map<std::string, RawWriteHandler> m_rawHandlers;
    std::map<std::string, std::deque<RawInput>> m_rawInput;
    std::string m_infoText;
    int m_infoLength = -1;
    bool m_inputWatchRefused = false;
};

// Handlers of a memory addressed like the key maps (SimKeyMapCommands.cpp): a read
// answers the 56 bytes at the request's address in reply bytes 8 to 63, a write stores
// the piece's declared length of data bytes at the request's address.
CommandHandler ReadHandler(const char* memory, size_t size);
CommandHandler WriteHandler(const char* memory, size_t size);

// Memories of the key maps and advanced-key tables (SimKeyMapCommands.cpp).
extern const char* const kDefaultKeyMapMemory;  // 0x07: two layers of 512 bytes
extern const char* const kKeyMapMemory;         // 0x08 / 0x09
extern const char* const kDksTableMemory;       // 0xA3: 768 bytes per onboard profile
extern const char* const kSixByteTableMemory;   // 0xA5: 256 bytes per onboard profile
extern const char* const kTglTableMemory;       // 0xA7: 128 bytes per onboard profile
// Memories of the settings block, lighting, macros, key performance and calibration
// (SimDeviceCommands.cpp).
extern const char* const kSettingsBlockMemory;  // 0x05 / 0x06: request bytes 9 to 64
extern const char* const kUserColorsMemory;     // 0x0A / 0x0B: 384 bytes
extern const char* const kLiveColorsMemory;     // 0xDE: 384 bytes
extern const char* const kMusicFrameMemory;     // 0xDD: 384 bytes
extern const char* const kMacroImageMemory;     // 0x0D: 3584 bytes
extern const char* const kPerformanceMemory;    // 0xA0 / 0xA1: 1024 bytes
extern const char* const kCalibrationMemory;    // 0xA8 / 0xA9: 1 while calibration mode is on
// Index in the settings block memory of a request byte of the 0x06 write.
int SettingsBlockIndex(int requestByte);
// Input reports the keyboard sends on its own, for QueueInput: key travel (raw travel
// and reference high byte first), a layer or onboard profile change, a reload request.
std::vector<uint8_t> KeyTravelInput(uint8_t type, uint8_t b1, uint8_t b2, int raw, int reference);
std::vector<uint8_t> LayerChangeInput(int layer, int profileSlot);
std::vector<uint8_t> ReloadInput();

// What the keyboard plays for a key whose record plays macro `index` (0x70, index,
// count), as its player reads the macro image (the kMacroImageMemory bytes): from the
// macro's table entry on, one 4-byte step (delay, delay, flags, code) after the other up
// to the first release marked last (flags with bit 7 and without bit 6); steps that name
// no key (code 0) press nothing and are left out. All of it `count` times. Nothing for a
// table entry of 0.
std::vector<std::array<uint8_t, 4>> PlayedMacroSteps(const std::vector<uint8_t>& image, int index, int count);

// Position of a key of the factory layout (six rows of 21 positions).
int DefaultLayoutPosition(int row, int column);

// Paths of the keyboard's interfaces (Windows device interface paths, lower case).
std::string CommandInterfacePath();

// Devices opened through the hidapi layer and not yet closed (a check for leaked handles).
int OpenDeviceCount();
// Calls of hid_exit so far (the program's end releases hidapi).
int HidExitCalls();

}  // namespace simkbd
