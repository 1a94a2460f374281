#include "KeyboardCommands.h"

#include <algorithm>
#include <cstring>

#include "HidDeviceManager.h"

namespace {
KeyboardReport MakeReport(uint8_t command, int address, int length) {
    KeyboardReport report;
    report.command = command;
    report.length = static_cast<uint8_t>(length);
    report.addressLow = static_cast<uint8_t>(address & 0xFF);
    report.addressHigh = static_cast<uint8_t>((address >> 8) & 0xFF);
    return report;
}
}  // namespace

bool SendKeyboardCommand(uint8_t command, int address, int length, const uint8_t* data) {
    KeyboardReport report = MakeReport(command, address, length);
    if (data) std::memcpy(report.data, data, std::clamp(length, 0, kKeyboardReportData));
    return HidDeviceManager::GetInstance().ExchangeReport(report);
}

bool ReadKeyboardPieces(uint8_t command, int baseAddress, int pieces, int lastLength, uint8_t* out) {
    bool complete = true;
    for (int i = 0; i < pieces; ++i) {
        int length = i + 1 == pieces ? lastLength : kKeyboardReportData;
        KeyboardReport report = MakeReport(command, baseAddress + i * kKeyboardReportData, length);
        if (!HidDeviceManager::GetInstance().ExchangeReport64(report)) {
            complete = false;
            std::memset(out + i * kKeyboardReportData, 0, kKeyboardReportData);
            continue;
        }
        // Reply data starts one byte lower than request data: at byte 8.
        std::memcpy(out + i * kKeyboardReportData, report.Bytes() + 8, kKeyboardReportData);
    }
    return complete;
}

bool WriteKeyboardPieces(uint8_t command, int baseAddress, const uint8_t* data, int pieces, int lastLength) {
    bool complete = true;
    for (int i = 0; i < pieces; ++i) {
        int length = i + 1 == pieces ? lastLength : kKeyboardReportData;
        const uint8_t* piece = data + i * kKeyboardReportData;
        complete &= SendKeyboardCommand(command, baseAddress + i * kKeyboardReportData, length, piece);
    }
    return complete;
}
