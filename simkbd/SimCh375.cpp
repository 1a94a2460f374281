/*
 * Keeps a USB chip and the flash behind it entirely in memory, so code that flashes firmware can
 * run without hardware and be checked afterwards. Setup calls add devices and arm one-shot faults,
 * the chip's own calls then act on them, and the observation calls return copies of what was
 * recorded. Flashing needs a handle opened by name, then an erase before any programming. A write
 * decodes and carries out its command at once and leaves at most one pending reply for the next
 * read. One mutex guards all state, and helpers that take no lock rely on their caller holding it.
 */
#include "SimCh375.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace simkbd {

SimCh375& SimCh375::Instance() {
    static SimCh375 chip;
    return chip;
}

SimCh375::SimCh375() { Reset(); }

void SimCh375::Reset() {
    std::lock_guard lock(m_mutex);
    // m_nextHandle is left alone here, so a handle from before the reset stays unknown and never
    // equals one issued later.
    m_devices.clear();
    m_handles.clear();
    m_nameOpenings = 0;
    m_indexOpenings = 0;
    m_lastOpenedName.clear();
    m_exclusive = m_writeTimeout = m_readTimeout = 0;
    m_flash.assign(kFlashSize, kOldFirmwareByte);
    m_erased = m_ended = false;
    m_programIndex = m_verifyIndex = 0;
    m_eraseFault = m_programFault = m_verifyFault = m_endFault = Fault{};
    m_reply.reset();
    m_writes.clear();
    m_routine = nullptr;
}

int SimCh375::AddDevice(uint16_t vendorId, uint16_t productId, const std::string& name, bool nameOpens) {
    std::lock_guard lock(m_mutex);
    for (ULONG index = 0; index < kIndexCount; ++index) {
        if (m_devices.count(index)) continue;
        m_devices[index] = Device{vendorId, productId, name, nameOpens, 0};
        return static_cast<int>(index);
    }
    return -1;
}

void SimCh375::FailErase(Ch375Fault fault) {
    std::lock_guard lock(m_mutex);
    m_eraseFault = {true, 0, fault};
}

// The index is zero-based, and arming again replaces a program fault that has not fired yet.
void SimCh375::FailProgramChunk(int index, Ch375Fault fault) {
    std::lock_guard lock(m_mutex);
    m_programFault = {true, index, fault};
}

void SimCh375::FailVerifyChunk(int index, Ch375Fault fault) {
    std::lock_guard lock(m_mutex);
    m_verifyFault = {true, index, fault};
}

void SimCh375::FailEnd() {
    std::lock_guard lock(m_mutex);
    m_endFault = {true, 0, Ch375Fault::WriteFails};
}

std::vector<std::vector<uint8_t>> SimCh375::Writes() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
}

int SimCh375::OpenIndexes() const {
    std::lock_guard lock(m_mutex);
    int open = 0;
    for (const auto& [index, device] : m_devices) open += device.openCount;
    return open;
}

int SimCh375::OpenHandles() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_handles.size());
}

int SimCh375::NameOpenings() const {
    std::lock_guard lock(m_mutex);
    return m_nameOpenings;
}

int SimCh375::IndexOpenings() const {
    std::lock_guard lock(m_mutex);
    return m_indexOpenings;
}

std::string SimCh375::LastOpenedName() const {
    std::lock_guard lock(m_mutex);
    return m_lastOpenedName;
}

ULONG SimCh375::Exclusive() const {
    std::lock_guard lock(m_mutex);
    return m_exclusive;
}

ULONG SimCh375::WriteTimeout() const {
    std::lock_guard lock(m_mutex);
    return m_writeTimeout;
}

ULONG SimCh375::ReadTimeout() const {
    std::lock_guard lock(m_mutex);
    return m_readTimeout;
}

std::vector<uint8_t> SimCh375::Flash() const {
    std::lock_guard lock(m_mutex);
    return m_flash;
}

bool SimCh375::Erased() const {
    std::lock_guard lock(m_mutex);
    return m_erased;
}

bool SimCh375::Ended() const {
    std::lock_guard lock(m_mutex);
    return m_ended;
}

bool SimCh375::RaiseEvent(ULONG eventStatus) {
    void (*routine)(ULONG) = nullptr;
    {
        // The pointer is copied under the lock and called after its release. The mutex is not
        // recursive, so a routine that calls back into the chip would otherwise block while join
        // waits for it.
        std::lock_guard lock(m_mutex);
        routine = m_routine;
    }
    if (!routine) return false;
    std::thread notifier([routine, eventStatus] { routine(eventStatus); });
    notifier.join();
    return true;
}

HANDLE SimCh375::OpenDevice(ULONG index) {
    std::lock_guard lock(m_mutex);
    // Counted before the lookup, so failed attempts show up too.
    ++m_indexOpenings;
    auto it = m_devices.find(index);
    if (it == m_devices.end()) return INVALID_HANDLE_VALUE;
    ++it->second.openCount;
    // Index 3 gives 0x1003. This value is not entered in m_handles, so reads and writes refuse it;
    // they need a handle from OpenByName.
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1000 + index));
}

void SimCh375::CloseDevice(ULONG index) {
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(index);
    if (it != m_devices.end() && it->second.openCount > 0) --it->second.openCount;
}

ULONG SimCh375::GetUsbId(ULONG index) {
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(index);
    if (it == m_devices.end()) return 0;
    // Vendor id in the low half, product id in the high half: 0x1234 and 0x5678 give 0x56781234.
    return static_cast<ULONG>(it->second.vendorId) | (static_cast<ULONG>(it->second.productId) << 16);
}

const char* SimCh375::GetDeviceName(ULONG index) {
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(index);
    // The pointer refers to the stored string: adding devices leaves it valid, as map nodes do not
    // move, but Reset ends its life.
    return it == m_devices.end() ? nullptr : it->second.name.c_str();
}

HANDLE SimCh375::OpenByName(const char* name) {
    std::lock_guard lock(m_mutex);
    ++m_nameOpenings;
    m_lastOpenedName = name ? name : "";
    for (const auto& [index, device] : m_devices) {
        // With duplicate names, the lowest index whose name opens wins.
        if (!name || device.name != name || !device.nameOpens) continue;
        HANDLE handle = reinterpret_cast<HANDLE>(m_nextHandle);
        m_nextHandle += 4;
        m_handles[handle] = device.name;
        return handle;
    }
    return INVALID_HANDLE_VALUE;
}

void SimCh375::CloseHandle(HANDLE device) {
    std::lock_guard lock(m_mutex);
    m_handles.erase(device);
}

// Takes no lock itself; callers already hold m_mutex.
bool SimCh375::KnownHandle(HANDLE device) const { return m_handles.count(device) != 0; }

BOOL SimCh375::SetExclusive(HANDLE device, ULONG exclusive) {
    std::lock_guard lock(m_mutex);
    if (!KnownHandle(device)) return FALSE;
    m_exclusive = exclusive;
    return TRUE;
}

BOOL SimCh375::SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs) {
    std::lock_guard lock(m_mutex);
    if (!KnownHandle(device)) return FALSE;
    m_writeTimeout = writeTimeoutMs;
    m_readTimeout = readTimeoutMs;
    return TRUE;
}

// Disarms the fault as it fires. NoReply needs no action here because WriteData has already
// cleared the pending reply.
bool SimCh375::FaultFires(Fault& fault, int index, bool& writeFails) {
    if (!fault.armed || fault.index != index) return false;
    fault.armed = false;
    writeFails = fault.kind == Ch375Fault::WriteFails;
    if (fault.kind == Ch375Fault::ErrorReply) m_reply = std::array<uint8_t, 2>{0x00, 0x01};
    return true;
}

void SimCh375::Reply(bool ok) {
    m_reply = ok ? std::array<uint8_t, 2>{0x00, 0x00} : std::array<uint8_t, 2>{0x01, 0x00};
}

BOOL SimCh375::WriteData(HANDLE device, const void* buffer, ULONG* length) {
    std::lock_guard lock(m_mutex);
    if (!KnownHandle(device) || !buffer || !length || *length == 0) return FALSE;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const ULONG size = *length;
    // Recorded before decoding, so refused and faulted commands appear in the list as well.
    m_writes.emplace_back(bytes, bytes + size);
    // A reply nobody read is dropped and cannot be taken for this command's answer.
    m_reply.reset();

    const uint8_t command = bytes[0];
    // The size checks keep short writes from being read past their end; missing fields count as 0.
    const uint32_t n = size > 1 ? bytes[1] : 0;
    const uint32_t offset = size > 3 ? (bytes[2] | (bytes[3] << 8)) : 0;
    // For n = 16 the write must be 20 bytes long, and offset 0xFFF0 is the last that fits, since
    // 0xFFF0 + 16 = 0x10000.
    const bool chunkFits = n >= 1 && n <= 60 && size == n + 4 && offset + n <= kFlashSize;
    const bool fourBytes = size == 4 && n == 0x02 && offset == 0;

    bool writeFails = false;
    bool faulted = false;
    // Faults are tried before the command runs, so a faulted erase or program leaves the flash
    // unchanged. The chunk counters advance on refused chunks too.
    switch (command) {
    case 0x81: faulted = FaultFires(m_eraseFault, 0, writeFails); break;
    case 0x80: faulted = FaultFires(m_programFault, m_programIndex++, writeFails); break;
    case 0x82: faulted = FaultFires(m_verifyFault, m_verifyIndex++, writeFails); break;
    case 0x83: faulted = FaultFires(m_endFault, 0, writeFails); break;
    default: break;
    }
    if (faulted) {
        if (writeFails) *length = 0;
        return writeFails ? FALSE : TRUE;
    }

    switch (command) {
    case 0x81:
        if (fourBytes) {
            std::fill(m_flash.begin(), m_flash.end(), kErasedByte);
            m_erased = true;
            m_ended = false;
            m_programIndex = m_verifyIndex = 0;
        }
        Reply(fourBytes);
        break;
    case 0x80: {
        const bool ok = m_erased && chunkFits;
        // Programming can only clear bits, as real flash does.
        if (ok) {
            // An erased 0xFF programmed with 0x5A becomes 0x5A; programming 0xA5 over that gives
            // 0x00, and only another erase brings bits back.
            for (uint32_t i = 0; i < n; ++i) m_flash[offset + i] &= bytes[4 + i];
        }
        Reply(ok);
        break;
    }
    case 0x82:
        // chunkFits is tested first because it keeps the comparison inside both the buffer and the
        // flash.
        Reply(chunkFits && std::equal(bytes + 4, bytes + 4 + n, m_flash.begin() + offset));
        break;
    case 0x83:
        // No reply is set, so a read after this command fails.
        m_ended = fourBytes;
        break;
    default:
        // An unknown command is refused through its reply; the write itself still succeeds.
        Reply(false);
        break;
    }
    return TRUE;
}

BOOL SimCh375::ReadData(HANDLE device, void* buffer, ULONG* length) {
    std::lock_guard lock(m_mutex);
    if (!KnownHandle(device) || !buffer || !length || !m_reply) {
        if (length) *length = 0;
        return FALSE;
    }
    const ULONG n = std::min<ULONG>(*length, 2);
    std::memcpy(buffer, m_reply->data(), n);
    *length = n;
    // The whole reply is consumed even when the caller asked for one byte, so a second read fails
    // until another command answers.
    m_reply.reset();
    return TRUE;
}

BOOL SimCh375::SetDeviceNotify(ULONG, const char*, void (*routine)(ULONG)) {
    std::lock_guard lock(m_mutex);
    // One routine serves the whole chip whatever index is passed; a null pointer unregisters it.
    m_routine = routine;
    return TRUE;
}

}  // namespace simkbd
