/*
 * Writes a firmware image to a boot loader chip through the CH375 functions. Flash loads the
 * image, has Scan list the matching devices, opens the first by name and then erases, programs,
 * verifies and ends. The commands go out through Send, while Reach records the state and posts the
 * progress. A command that fails leaves through Stop, which closes the device before the state is
 * reported.
 */
#include "Ch375Flasher.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kCommandSize = 64;
constexpr int kReplySize = 2;
constexpr ULONG kTimeoutMs = 1000;
}  // namespace

Ch375Flasher& Ch375Flasher::GetInstance() {
    static Ch375Flasher flasher;
    return flasher;
}

Ch375Flasher::Ch375Flasher() = default;

const char* Ch375Flasher::GetSlotName(int slot) const {
    if (slot < 0 || slot >= m_slotCount) return "";
    return m_slots[slot].name;
}

bool Ch375Flasher::Scan() {
    m_slotCount = 0;
    for (auto& slot : m_slots) slot = DeviceSlot{};
    for (ULONG index = 0; index < kSlotCount; ++index) {
        if (CH375OpenDevice(index) == INVALID_HANDLE_VALUE) continue;
        Ch375IndexGuard opened(index);
        const ULONG id = CH375GetUsbID(index);
        // Both ids must be the chip's: another device at this index is no boot loader.
        if ((id & 0xFFFF) != kChipVendorId || (id >> 16) != kChipProductId) continue;
        const char* name = CH375GetDeviceName(index);
        if (!name || !*name) continue;
        // Matches are packed from slot 0: a chip found only at library index 3 still becomes slot
        // 0, the one Flash opens.
        DeviceSlot& slot = m_slots[m_slotCount];
        slot.number = static_cast<uint8_t>(m_slotCount);
        std::strncpy(slot.name, name, kNameLength);
        // strncpy adds no terminator when the name has kNameLength characters or more.
        slot.name[kNameLength] = '\0';
        ++m_slotCount;
    }
    return m_slotCount > 0;
}

void Ch375Flasher::Reach(int state, int percent) {
    // The state is set before the message goes out: the main window reads it on arrival.
    m_state = state;
    PostFlashProgress(m_progressWindow, percent);
}

void Ch375Flasher::Stop(int state, int percent) {
    m_device.Close();
    Reach(state, percent);
}

bool Ch375Flasher::Send(uint8_t* command, ULONG length, bool readReply) {
    ULONG written = length;
    if (!CH375WriteData(m_device.Get(), command, &written)) return false;
    if (!readReply) return true;
    // Starts at 0xFF, so that a read that succeeds without filling both bytes is not taken for the
    // two zeros that mean accepted.
    uint8_t reply[kReplySize] = {0xFF, 0xFF};
    ULONG read = kReplySize;
    return CH375ReadData(m_device.Get(), reply, &read) && reply[0] == 0 && reply[1] == 0;
}

// Programming and verifying send the same pieces and differ only in the command byte. The first
// piece that is not acknowledged ends the pass.
bool Ch375Flasher::SendChunks(uint8_t command) {
    for (int offset = 0; offset < m_imageLength; offset += kChunkSize) {
        const int n = std::min(kChunkSize, m_imageLength - offset);
        uint8_t buffer[kCommandSize] = {};
        buffer[0] = command;
        buffer[1] = static_cast<uint8_t>(n);
        // The offset goes low byte first: 0x0138 is sent as 0x38, 0x01.
        buffer[2] = static_cast<uint8_t>(offset & 0xFF);
        buffer[3] = static_cast<uint8_t>((offset >> 8) & 0xFF);
        std::memcpy(buffer + 4, m_image + offset, n);
        if (!Send(buffer, static_cast<ULONG>(n + 4), true)) return false;
    }
    return true;
}

void Ch375Flasher::Flash(const CString& imagePath, HWND progressWindow) {
    m_progressWindow = progressWindow;
    Reach(kStarted, 5);
    m_imageLength = LoadFirmwareImage(imagePath, m_image);
    if (IsFirmwareImageRefused(m_imageLength) || m_imageLength > kMaxImageSize) {
        Reach(kImageRefused, 5);
        return;
    }
    if (!Scan()) return;

    m_device.Reset(Ch375OpenDeviceByName(m_slots[0].name));
    if (m_device.IsValid()) {
        CH375SetExclusive(m_device.Get(), 1);
        CH375SetTimeout(m_device.Get(), kTimeoutMs, kTimeoutMs);
    }
    // A device that did not open fails the erase that follows.
    Reach(kChipOpened, 10);

    uint8_t erase[kCommandSize] = {0x81, 0x02, 0x00, 0x00};
    if (!Send(erase, 4, true)) return Stop(kEraseFailed, 10);
    Reach(kErased, 80);
    if (!SendChunks(0x80)) return Stop(kProgramFailed, 15);
    Reach(kProgrammed, 90);
    if (!SendChunks(0x82)) return Stop(kVerifyFailed, 60);
    PostFlashProgress(m_progressWindow, 95);
    uint8_t end[kCommandSize] = {0x83, 0x02, 0x00, 0x00};
    // No reply is read here, so success means only that the end command was written.
    if (!Send(end, 4, false)) return Stop(kEndFailed, 95);
    // Success goes through Stop as well, so the device is closed before kDone is posted.
    Stop(kDone, 100);
}
