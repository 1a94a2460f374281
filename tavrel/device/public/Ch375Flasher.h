// Writes a firmware image into a keyboard whose boot loader sits behind a CH375 USB chip:
// find the chip, erase, program and verify in chunks of up to 60 bytes, end. Progress
// goes to a window as kFlashProgressMessage; the step reached is kept as a state code
// that the main window reads with each progress message. No message box is shown.
//
// Commands (a 64-byte buffer, unlisted bytes 0; replies are 2 bytes, 00 00 = success):
//   erase    81 02 00 00                                 reply
//   program  80 n | offset LE16 | n image bytes (n+4 bytes, n = 1..60)   reply
//   verify   82 n | offset LE16 | n image bytes          reply
//   end      83 02 00 00                                 no reply; the write must succeed
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "CString.h"
#include "Ch375Library.h"
#include "FirmwareImage.h"

class Ch375Flasher {
public:
    enum State {
        kStarted = 1,
        kImageRefused = 2,
        kChipOpened = 3,
        kEraseFailed = 4,
        kErased = 5,
        kProgramFailed = 6,
        kProgrammed = 7,
        kVerifyFailed = 8,
        kEndFailed = 9,
        kDone = 10,
    };
    static constexpr int kSlotCount = 16;
    static constexpr int kNameLength = 256;
    static constexpr int kChunkSize = 60;
    // The offset field holds 16 bits: larger images cannot be addressed.
    static constexpr int kMaxImageSize = 0xFFFF;
    static constexpr uint16_t kChipVendorId = 0x4348;
    static constexpr uint16_t kChipProductId = 0x55E0;

    static Ch375Flasher& GetInstance();

    Ch375Flasher(const Ch375Flasher&) = delete;
    Ch375Flasher& operator=(const Ch375Flasher&) = delete;

    // Fills the device slots from slot 0 with the named chips found; true when any was.
    bool Scan();
    // Flashes the image file; the outcome is in the state and the progress posted.
    void Flash(const CString& imagePath, HWND progressWindow);

    int GetState() const { return m_state; }
    // Names the last scan found, in slot order; empty past the last one.
    const char* GetSlotName(int slot) const;
    int ImageLength() const { return m_imageLength; }

private:
    Ch375Flasher();

    struct DeviceSlot {
        uint8_t number = 0;
        char name[kNameLength + 1] = {};
    };

    // Writes `length` bytes of the command buffer, then (when asked) reads the 2-byte
    // reply; true when the write and the read succeeded and the reply is 00 00.
    bool Send(uint8_t* command, ULONG length, bool readReply);
    bool SendChunks(uint8_t command);
    // Closes the device, records the state and posts the progress.
    void Stop(int state, int percent);
    void Reach(int state, int percent);

    Ch375DeviceHandle m_device;
    DeviceSlot m_slots[kSlotCount];
    int m_slotCount = 0;
    uint8_t m_image[kMaxFirmwareImageSize] = {};
    int m_imageLength = 0;
    std::atomic<int> m_state{0};
    HWND m_progressWindow = nullptr;
};
