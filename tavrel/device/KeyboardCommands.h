// Framing of the keyboard's command sequences over HidDeviceManager: the begin and end
// reports, and tables that travel as 56-byte pieces addressed by their byte offset.
#pragma once

#include <cstdint>

constexpr uint8_t kCommandBegin = 0x01;
constexpr uint8_t kCommandEnd = 0x02;

// One command report through the 65-byte exchange; `data` (may be null) gives the
// `length` bytes from byte 9 on, and every data byte after them is 0, so that nothing
// beyond the declared data leaves the program. True when it was acknowledged.
bool SendKeyboardCommand(uint8_t command, int address = 0, int length = 0, const uint8_t* data = nullptr);
inline bool SendBeginReport() { return SendKeyboardCommand(kCommandBegin); }
inline bool SendEndReport() { return SendKeyboardCommand(kCommandEnd); }

// Reads `pieces` pieces through the 64-byte exchange at base + i * 56 (length 56, the
// last `lastLength`) and stores each reply's 56 data bytes at out + i * 56. A piece that
// is not acknowledged stores zeros. True when every piece was acknowledged.
bool ReadKeyboardPieces(uint8_t command, int baseAddress, int pieces, int lastLength, uint8_t* out);

// Writes `pieces` pieces from data + i * 56 at base + i * 56: 56 bytes each, the last
// `lastLength` bytes followed by zeros. `data` holds (pieces - 1) * 56 + lastLength
// bytes. True when every piece was acknowledged.
bool WriteKeyboardPieces(uint8_t command, int baseAddress, const uint8_t* data, int pieces, int lastLength);
