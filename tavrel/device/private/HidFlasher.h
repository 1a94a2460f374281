// Writes a firmware image file into the keyboard's boot loader over HID: erase, program
// and verify in 32-byte chunks, end, final, each one 1024-byte block exchange on the
// HID manager's block device. Progress goes to a window as kFlashProgressMessage with a
// percentage; failures are shown with a message box (texts of "KB.DIALOG").
//
// Block layout (byte 0 the report id 0; unlisted bytes 0):
//   enter boot (to the keyboard's normal interface)  5F 06, byte 5 = 01, byte 9 = 51
//   erase    81 07 | vendor id LE16 | product id LE16
//   program  80 n  | image offset LE32 | n image bytes (n = 1..32)
//   verify   82 n  | image offset LE32 | n image bytes
//   end      83 01
//   final    84 01
// A command succeeded when the exchange returned data and reply bytes 0 and 1 are 0.
//
// Runs on the worker thread; the failure boxes run their modal loop there.
#pragma once

#include <windows.h>

#include <cstdint>

#include "CString.h"
#include "FirmwareImage.h"

class HidFlasher {
public:
    static HidFlasher& GetInstance();

    HidFlasher(const HidFlasher&) = delete;
    HidFlasher& operator=(const HidFlasher&) = delete;

    // Flashes the image file into the boot loader with these ids. True when erase,
    // program, verify, end and final all succeeded; every failure has been shown to the
    // user when this returns false.
    bool Flash(int vendorId, int productId, const CString& imagePath, HWND progressWindow);

    // Length of the last image read, after padding.
    int ImageLength() const { return m_imageLength; }

private:
    HidFlasher() = default;

    // Shows the failure text (and closes the boot-loader device); false.
    bool Fail(int messageId, bool closeDevice = false);
    bool SendCommand(uint8_t command, uint8_t second);
    // Sends the image in 32-byte chunks with the command, posting
    // firstPercent + spanPercent * i / chunks before chunk i. False at the first failure.
    bool SendChunks(uint8_t command, int firstPercent, int spanPercent);
    void Post(int percent) const { PostFlashProgress(m_progressWindow, percent); }

    HWND m_progressWindow = nullptr;
    uint8_t m_image[kMaxFirmwareImageSize] = {};
    int m_imageLength = 0;
};

// Asks the keyboard in its normal mode (these ids, usage page 1, usage 0) to restart into
// its boot loader, then waits 2 s for the restart.
void EnterBootLoader(int vendorId, int productId);
