/*
 * Simulates a keyboard that switches between its application and its HID boot loader by swapping
 * the interface list of SimKeyboard. Reset installs two raw handlers: OnApplicationReport watches
 * for the enter-boot report, and OnBlock runs the erase, program, verify, end and final commands
 * against a flash array in memory. Each block is recorded, then offered to an armed fault, and
 * otherwise carried out and answered through Answer. The public setters and the getters of
 * recorded state take SimKeyboard's mutex, so tests can use them while reports arrive.
 */
#include "SimBootLoader.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace simkbd {

namespace {
constexpr const char* kHidClassSuffix = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// The ids are printed as four lower-case hex digits, so 0xFEED and 0x0E70 give vid_feed&pid_0e70.
// The same ids always give the same path, which lets handlers, queued replies and interface
// entries find each other by string.
std::string InterfacePath(uint16_t vendorId, uint16_t productId, const char* rest) {
    char head[64];
    std::snprintf(head, sizeof(head), "\\\\?\\hid#vid_%04x&pid_%04x", vendorId, productId);
    return std::string(head) + rest + kHidClassSuffix;
}

// Walks from the highest byte down, so 70 0E becomes 0x0E70. The caller must make sure that at +
// count lies within the bytes; count may be at most 4.
uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

bool IsEnterBootReport(const std::vector<uint8_t>& r) {
    // Byte 9 has to exist for the match. Longer reports are accepted as long as their padding is
    // zero.
    if (r.size() < 10) return false;
    for (size_t i = 0; i < r.size(); ++i) {
        uint8_t expected = 0;
        if (i == 1) expected = 0x5F;
        if (i == 2) expected = 0x06;
        if (i == 5) expected = 0x01;
        if (i == 9) expected = 0x51;
        if (r[i] != expected) return false;
    }
    return true;
}
}  // namespace

SimBootLoader& SimBootLoader::Instance() {
    static SimBootLoader loader;
    return loader;
}

std::string SimBootLoader::ApplicationPath() const {
    return InterfacePath(m_ids.applicationVendorId, m_ids.applicationProductId, "&mi_03#8&2c0f1a7&0&0000");
}

std::string SimBootLoader::BootLoaderPath() const {
    return InterfacePath(m_ids.bootVendorId, m_ids.bootProductId, "#9&1b3d5f7&0&0000");
}

BootLoaderIds SimBootLoader::Ids() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_ids;
}

void SimBootLoader::Reset(const BootLoaderIds& ids) {
    SimKeyboard& keyboard = SimKeyboard::Instance();
    std::lock_guard lock(keyboard.Mutex());
    std::vector<InterfaceInfo> interfaces = keyboard.Interfaces();
    // A repeated Reset first takes out what the previous one installed. The paths depend on m_ids,
    // so they are built before the new ids are stored; afterwards the old entries could no longer
    // be found.
    if (m_installed) {
        const std::string oldApplication = ApplicationPath();
        const std::string oldBoot = BootLoaderPath();
        keyboard.SetRawHandler(oldApplication, {});
        keyboard.SetRawHandler(oldBoot, {});
        std::erase_if(interfaces, [&](const InterfaceInfo& i) { return i.path == oldApplication || i.path == oldBoot; });
    }
    m_ids = ids;
    m_installed = true;
    m_inBootLoader = false;
    m_ignoreEnterBoot = false;
    m_restartAfterFinal = true;
    m_erased = m_ended = m_finished = false;
    m_programIndex = m_verifyIndex = 0;
    m_eraseFault = m_programFault = m_verifyFault = m_endFault = m_finalFault = Fault{};
    m_flash.assign(kBootFlashSize, kOldFirmwareByte);
    m_received.clear();
    m_applicationReports.clear();
    m_applicationInterfaces.clear();

    // The application interface: small input reports so that the configuration
    // program's connect (which wants 65-byte reports) leaves it alone.
    interfaces.push_back({ApplicationPath(), ids.applicationVendorId, ids.applicationProductId, 0x0105, 0x0001,
                          0x0000, 3, L"VRK", L"VRK-128 Magnetic Keyboard", {}, 2, kBlockSize, false});
    keyboard.SetInterfaces(interfaces);

    keyboard.SetRawHandler(ApplicationPath(), [this](const std::vector<uint8_t>& w) { OnApplicationReport(w); });
    keyboard.SetRawHandler(BootLoaderPath(), [this](const std::vector<uint8_t>& w) { OnBlock(w); });
}

void SimBootLoader::EnterBootLoader() {
    SimKeyboard& keyboard = SimKeyboard::Instance();
    std::lock_guard lock(keyboard.Mutex());
    // A second call would save the boot loader's own interface as the application's list, and the
    // restart could then never bring the normal interfaces back.
    if (m_inBootLoader) return;
    m_applicationInterfaces = keyboard.Interfaces();
    // The new list holds a single entry, so every other interface of the keyboard disappears until
    // RestartIntoApplication puts the saved list back.
    keyboard.SetInterfaces({{BootLoaderPath(), m_ids.bootVendorId, m_ids.bootProductId, 0x0100, 0xFF00, 0x0001, -1,
                             L"VRK", L"Boot Loader", {}, kBlockSize, kBlockSize, false}});
    m_inBootLoader = true;
    m_erased = m_ended = m_finished = false;
    m_programIndex = m_verifyIndex = 0;
}

void SimBootLoader::RestartIntoApplication() {
    SimKeyboard& keyboard = SimKeyboard::Instance();
    std::lock_guard lock(keyboard.Mutex());
    if (!m_inBootLoader) return;
    keyboard.SetInterfaces(m_applicationInterfaces);
    m_applicationInterfaces.clear();
    m_inBootLoader = false;
}

bool SimBootLoader::InBootLoader() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_inBootLoader;
}

void SimBootLoader::SetIgnoreEnterBoot(bool ignore) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_ignoreEnterBoot = ignore;
}

void SimBootLoader::SetRestartAfterFinal(bool restart) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_restartAfterFinal = restart;
}

void SimBootLoader::FailErase(BootFault fault) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    // Each command has one fault slot, so arming it again replaces a fault that has not fired yet.
    // Index 0 matches what OnBlock passes for commands that are not counted.
    m_eraseFault = {true, 0, fault};
}

void SimBootLoader::FailProgramChunk(int index, BootFault fault) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_programFault = {true, index, fault};
}

void SimBootLoader::FailVerifyChunk(int index, BootFault fault) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_verifyFault = {true, index, fault};
}

void SimBootLoader::FailEnd(BootFault fault) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_endFault = {true, 0, fault};
}

void SimBootLoader::FailFinal(BootFault fault) {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_finalFault = {true, 0, fault};
}

// Returns a copy made under the lock, so the caller can inspect it while further blocks arrive.
std::vector<std::vector<uint8_t>> SimBootLoader::Received() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_received;
}

std::vector<std::vector<uint8_t>> SimBootLoader::ReceivedCommands(uint8_t command) const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    std::vector<std::vector<uint8_t>> out;
    for (const auto& block : m_received) {
        // Byte 0 is the report id, so the command sits at byte 1.
        if (block.size() > 1 && block[1] == command) out.push_back(block);
    }
    return out;
}

std::vector<std::vector<uint8_t>> SimBootLoader::ApplicationReports() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_applicationReports;
}

void SimBootLoader::ClearReceived() {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    m_received.clear();
    m_applicationReports.clear();
}

std::vector<uint8_t> SimBootLoader::Flash() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_flash;
}

bool SimBootLoader::Erased() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_erased;
}

bool SimBootLoader::Ended() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_ended;
}

bool SimBootLoader::Finished() const {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    return m_finished;
}

void SimBootLoader::OnApplicationReport(const std::vector<uint8_t>& written) {
    // Recorded before the ignore flag is checked, so a test can still see an enter-boot report
    // that the keyboard ignored.
    m_applicationReports.push_back(written);
    if (!m_ignoreEnterBoot && IsEnterBootReport(written)) EnterBootLoader();
}

// Returns true when the fault has consumed the command, even for NoReply, where nothing is queued.
// A fault whose index does not match stays armed for a later block.
bool SimBootLoader::FaultFires(Fault& fault, int index, uint8_t command) {
    if (!fault.armed || fault.index != index) return false;
    fault.armed = false;
    if (fault.kind != BootFault::NoReply) {
        std::vector<uint8_t> reply(kBlockReplySize, 0);
        reply[2] = command;
        reply[fault.kind == BootFault::ErrorByte0 ? 0 : 1] = 0x01;
        SimKeyboard::Instance().QueueRawInput(BootLoaderPath(), std::move(reply));
    }
    return true;
}

void SimBootLoader::Answer(uint8_t command, bool ok, bool restartAfter) {
    std::vector<uint8_t> reply(kBlockReplySize, 0);
    reply[2] = command;
    if (!ok) reply[0] = 0x01;
    std::function<void()> afterRead;
    // The restart is attached to the reply instead of being run here, so the host can still read
    // the answer before the boot-loader interface vanishes. A refused final command does not
    // restart.
    if (ok && restartAfter) afterRead = [this] { RestartIntoApplication(); };
    SimKeyboard::Instance().QueueRawInput(BootLoaderPath(), std::move(reply), std::move(afterRead));
}

void SimBootLoader::OnBlock(const std::vector<uint8_t>& written) {
    std::vector<uint8_t> block = written;
    // Short writes are padded with zeros and long ones cut, so the fixed indexes below stay in
    // range: the largest chunk ends at byte 38.
    block.resize(kBlockSize, 0);
    m_received.push_back(block);
    const uint8_t command = block[1];
    const uint32_t n = block[2];
    const uint32_t offset = LittleEndian(block, 3, 4);
    // Subtracting avoids the 32-bit wrap that offset + n could have near the top of the range. At
    // offset 819190, n = 10 fits exactly and n = 11 is refused.
    const bool chunkFits = n >= 1 && n <= 32 && offset <= kBootFlashSize && n <= kBootFlashSize - offset;

    // An injected fault answers in place of the command, which then changes nothing.
    switch (command) {
    case 0x81: if (FaultFires(m_eraseFault, 0, command)) return; break;
    // The counter advances for every program block, including faulted and refused ones. A fault on
    // index 2 hits the third block, and a retry of that block already counts as index 3.
    case 0x80: if (FaultFires(m_programFault, m_programIndex++, command)) return; break;
    case 0x82: if (FaultFires(m_verifyFault, m_verifyIndex++, command)) return; break;
    case 0x83: if (FaultFires(m_endFault, 0, command)) return; break;
    case 0x84: if (FaultFires(m_finalFault, 0, command)) return; break;
    default: break;
    }

    // Stays false for an unknown command, which is therefore answered as refused.
    bool ok = false;
    switch (command) {
    case 0x81:
        // With the default ids the accepted block starts 00 81 07 ED FE 70 0E.
        ok = block[2] == 0x07 && LittleEndian(block, 3, 2) == m_ids.bootVendorId &&
             LittleEndian(block, 5, 2) == m_ids.bootProductId;
        if (ok) {
            std::fill(m_flash.begin(), m_flash.end(), kErasedByte);
            m_erased = true;
            m_ended = m_finished = false;
            // Only an accepted erase restarts the chunk counts; a refused or faulted one leaves
            // the flash and the progress as they were.
            m_programIndex = m_verifyIndex = 0;
        }
        break;
    case 0x80:
        ok = m_erased && chunkFits;
        // Programming can only clear bits, as real flash does.
        if (ok) {
            // An erased 0xFF takes any value: 0xFF & 0x5A is 0x5A. Writing 0xA5 over that without
            // an erase leaves 0x00, which a verify of either value then reports as a mismatch.
            for (uint32_t i = 0; i < n; ++i) m_flash[offset + i] &= block[7 + i];
        }
        break;
    case 0x82:
        // The range check comes first, so the comparison never reads past the flash. No erase is
        // needed: before one, the old firmware bytes are compared.
        ok = chunkFits && std::equal(block.begin() + 7, block.begin() + 7 + n, m_flash.begin() + offset);
        break;
    case 0x83:
        // The flag follows the latest block, so a refused end also clears an earlier success;
        // final works the same way.
        ok = m_ended = block[2] == 0x01;
        break;
    case 0x84:
        ok = m_finished = block[2] == 0x01;
        break;
    default:
        break;
    }
    Answer(command, ok, command == 0x84 && m_restartAfterFinal);
}

}  // namespace simkbd
