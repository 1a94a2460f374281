/*
 * Reads the settings block, turns a reply into a write, and confirms a write by reading the block
 * back and comparing the data.
 */
#include "SettingsBlock.h"

#include <algorithm>
#include <cstring>

bool ReadSettingsBlock(KeyboardReport& reply) {
    reply = KeyboardReport();
    reply.command = kReadSettingsBlock;
    reply.length = kSettingsBlockLength;
    return HidDeviceManager::GetInstance().ExchangeReport64(reply);
}

KeyboardReport SettingsWriteFromReply(const KeyboardReport& reply) {
    KeyboardReport write;
    const unsigned char* from = reply.Bytes();
    unsigned char* to = write.Bytes();
    // A write carries its bytes one position higher: reply byte 2 goes to byte 3, and the reply's
    // last byte is dropped.
    for (int k = 3; k < kKeyboardReportSize; ++k) to[k] = from[k - 1];
    write.marker = kReportMarker;
    write.command = kWriteSettingsBlock;
    return write;
}

bool SendSettingsWrite(const KeyboardReport& write) {
    // The exchange works on a copy, so the caller's write is unchanged when SettingsBlockHolds
    // compares it.
    KeyboardReport exchanged = write;
    return HidDeviceManager::GetInstance().ExchangeReport(exchanged);
}

bool SettingsBlockHolds(const KeyboardReport& write) {
    KeyboardReport reply;
    if (!ReadSettingsBlock(reply)) return false;
    // The write's data bytes (request 9 on) sit one position lower in the reply.
    const int length = std::min<int>(write.length, kKeyboardReportData);
    return std::memcmp(reply.Bytes() + 8, write.Bytes() + 9, static_cast<size_t>(length)) == 0;
}
