// Framing of the keyboard's command sequences over HidDeviceManager: the begin and end
// reports, and tables that travel as 56-byte pieces addressed by their byte offset.
#pragma once

#include <cstdint>
#include <functional>

constexpr uint8_t kCommandBegin = 0x01;
constexpr uint8_t kCommandEnd = 0x02;

// One command report through the 65-byte exchange; `data` (may be null) gives the
// `length` bytes from byte 9 on, and every data byte after them is 0, so that nothing
// beyond the declared data leaves the program. True when it was acknowledged: a caller
// that goes on after a report the keyboard did not take must say why.
[[nodiscard]] bool SendKeyboardCommand(uint8_t command, int address = 0, int length = 0, const uint8_t* data = nullptr);
[[nodiscard]] inline bool SendBeginReport() { return SendKeyboardCommand(kCommandBegin); }
[[nodiscard]] inline bool SendEndReport() { return SendKeyboardCommand(kCommandEnd); }

// Reads `pieces` pieces through the 64-byte exchange at base + i * 56 (length 56, the
// last `lastLength`) and stores each reply's 56 data bytes at out + i * 56. The read ends
// at the first piece that is not acknowledged; that piece and the ones after it store
// zeros. True when every piece was acknowledged: nothing of a false read may be used.
[[nodiscard]] bool ReadKeyboardPieces(uint8_t command, int baseAddress, int pieces, int lastLength, uint8_t* out);

// Writes `pieces` pieces from data + i * 56 at base + i * 56: 56 bytes each, the last
// `lastLength` bytes followed by zeros. `data` holds (pieces - 1) * 56 + lastLength
// bytes. The write ends at the first piece that is not acknowledged (a keyboard that
// refuses one piece is not sent the rest). True when every piece was acknowledged.
[[nodiscard]] bool WriteKeyboardPieces(uint8_t command, int baseAddress, const uint8_t* data, int pieces, int lastLength);

// Reads back what WriteKeyboardPieces wrote (the same pieces through the 64-byte exchange
// of `readCommand`) and compares each piece's declared bytes with `data`. True when every
// piece was acknowledged and holds what was written: a keyboard that acknowledges a write
// it does not keep is found out here.
[[nodiscard]] bool ReadBackMatches(uint8_t readCommand, int baseAddress, const uint8_t* data, int pieces, int lastLength);

// A command sequence framed by its begin and end reports: `body` runs after an
// acknowledged begin report. True when the begin report, everything `body` sent (its
// answer) and the end report were acknowledged. The end report is sent whenever the
// begin report was taken, so the keyboard never stays inside a sequence.
[[nodiscard]] bool FramedSequence(const std::function<bool()>& body);
