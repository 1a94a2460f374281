/*
 * Turns a command, a byte address and a length into keyboard reports and passes them to the
 * HidDeviceManager singleton. Tables go out or come in one piece per loop pass, each report
 * carrying its own address, and a loop ends at the first piece that fails. Writes go through
 * SendKeyboardCommand and ExchangeReport, while reads and comparisons use ExchangeReport64 and
 * take the reply from the same report object.
 */
#include "KeyboardCommands.h"

#include <algorithm>
#include <cstring>

#include "HidDeviceManager.h"

namespace {
KeyboardReport MakeReport(uint8_t command, int address, int length) {
    KeyboardReport report;
    report.command = command;
    report.length = static_cast<uint8_t>(length);
    // The address is split low byte first and keeps 16 bits: piece 5 of a table at base 0 has
    // address 280 (0x118), sent as 0x18 and 0x01.
    report.addressLow = static_cast<uint8_t>(address & 0xFF);
    report.addressHigh = static_cast<uint8_t>((address >> 8) & 0xFF);
    return report;
}
}  // namespace

bool SendKeyboardCommand(uint8_t command, int address, int length, const uint8_t* data) {
    KeyboardReport report = MakeReport(command, address, length);
    // The clamp keeps the copy inside the report's data area; a negative length copies nothing.
    if (data) std::memcpy(report.data, data, std::clamp(length, 0, kKeyboardReportData));
    return HidDeviceManager::GetInstance().ExchangeReport(report);
}

bool ReadKeyboardPieces(uint8_t command, int baseAddress, int pieces, int lastLength, uint8_t* out) {
    for (int i = 0; i < pieces; ++i) {
        int length = i + 1 == pieces ? lastLength : kKeyboardReportData;
        KeyboardReport report = MakeReport(command, baseAddress + i * kKeyboardReportData, length);
        if (!HidDeviceManager::GetInstance().ExchangeReport64(report)) {
            // Clears the failed piece and those after it, so `out` keeps no stale bytes: with 4
            // pieces and a failure at i = 1, 168 bytes from offset 56 become zero.
            std::memset(out + i * kKeyboardReportData, 0, static_cast<size_t>(pieces - i) * kKeyboardReportData);
            return false;
        }
        // Reply data starts one byte lower than request data: at byte 8.
        std::memcpy(out + i * kKeyboardReportData, report.Bytes() + 8, kKeyboardReportData);
    }
    return true;
}

bool WriteKeyboardPieces(uint8_t command, int baseAddress, const uint8_t* data, int pieces, int lastLength) {
    for (int i = 0; i < pieces; ++i) {
        int length = i + 1 == pieces ? lastLength : kKeyboardReportData;
        const uint8_t* piece = data + i * kKeyboardReportData;
        if (!SendKeyboardCommand(command, baseAddress + i * kKeyboardReportData, length, piece)) return false;
    }
    return true;
}

bool ReadBackMatches(uint8_t readCommand, int baseAddress, const uint8_t* data, int pieces, int lastLength) {
    for (int i = 0; i < pieces; ++i) {
        int length = i + 1 == pieces ? lastLength : kKeyboardReportData;
        // Only `length` bytes are compared, so what the reply holds after a short last piece does
        // not matter.
        KeyboardReport report = MakeReport(readCommand, baseAddress + i * kKeyboardReportData, length);
        if (!HidDeviceManager::GetInstance().ExchangeReport64(report)) return false;
        // Reply data starts one byte lower than request data: at byte 8.
        if (std::memcmp(report.Bytes() + 8, data + i * kKeyboardReportData, static_cast<size_t>(length)) != 0) return false;
    }
    return true;
}

bool FramedSequence(const std::function<bool()>& body) {
    if (!SendBeginReport()) return false;
    const bool written = body();
    // SendEndReport stands first in the && so that the end report is sent even when the body
    // failed.
    return SendEndReport() && written;
}
