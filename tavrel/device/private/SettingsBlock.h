// The keyboard's settings block (light mode, device-wide settings): read with command
// 0x05 and written back with 0x06 as a copy of the reply in which only the fields being
// changed differ, so every byte the program does not know goes back as the keyboard
// sent it.
//
//   read request:  [0x55, 0x05], length 0x20, no address, 64-byte exchange
//   write report:  request byte k (3..64) = reply byte k - 1; bytes 1, 2 = 0x55, 0x06
#pragma once

#include <cstdint>

#include "HidDeviceManager.h"

constexpr uint8_t kReadSettingsBlock = 0x05;
constexpr uint8_t kWriteSettingsBlock = 0x06;
constexpr uint8_t kSettingsBlockLength = 0x20;

// Reads the block into `reply`; true only when the keyboard acknowledged. Without an
// acknowledgement the buffer holds the request, which is no settings block at all.
bool ReadSettingsBlock(KeyboardReport& reply);

// The write report built from an acknowledged read. Request byte numbers index Bytes().
KeyboardReport SettingsWriteFromReply(const KeyboardReport& reply);

// Sends `write`; true when the keyboard acknowledged it. The exchange leaves its answer
// in the report it is given, so it is given a copy: `write` stays the report that was
// sent, for SettingsBlockHolds.
bool SendSettingsWrite(const KeyboardReport& write);

// Reads the block again and compares it with what `write` (an acknowledged 0x06 report,
// as it was sent) declared: true when the keyboard keeps it.
bool SettingsBlockHolds(const KeyboardReport& write);
