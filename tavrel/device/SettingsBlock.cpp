#include "SettingsBlock.h"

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
    for (int k = 3; k < kKeyboardReportSize; ++k) to[k] = from[k - 1];
    write.marker = kReportMarker;
    write.command = kWriteSettingsBlock;
    return write;
}
