// The keyboard's key maps and advanced-key tables.
//
//   0x07 read the default key map   (two layers of 512 bytes, address layer * 512 + offset)
//   0x08 read the current key map   (same addressing)
//   0x09 write the current key map  (same addressing; byte 5 is the piece's length)
//   0xA3 / 0xA5 / 0xA7 write the DKS, six-byte and TGL tables of an onboard profile
//        (768, 256 and 128 bytes per profile slot, address slot * size + offset)
// A read answers with the 56 bytes at the address in reply bytes 8 to 63.
#include <algorithm>
#include <array>

#include "SimKeyboard.h"

namespace simkbd {

namespace {
constexpr int kLayerSize = 512;
constexpr int kLayers = 2;
constexpr int kProfileSlots = 4;
constexpr int kPieceData = 56;
constexpr int kColumns = 21;

// Layer 0 of the default map: six rows of 21 positions (position = row * 21 + column),
// HID keyboard usages, 0 for no key. 0xE0..0xE7 are the modifiers, 0xFF the Fn key.
constexpr std::array<std::array<uint8_t, kColumns>, 6> kDefaultLayout{{
    {0x29, 0, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0, 0x46, 0x47, 0x48, 0, 0, 0},
    {0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0, 0x49, 0x4A, 0x4B, 0, 0, 0},
    {0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30, 0x31, 0, 0x4C, 0x4D, 0x4E, 0, 0, 0},
    {0x39, 0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0, 0, 0, 0, 0, 0, 0, 0},
    {0xE1, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37, 0x38, 0xE5, 0, 0, 0, 0, 0x52, 0, 0, 0, 0},
    {0xE0, 0xE3, 0xE2, 0x2C, 0xE6, 0xFF, 0x65, 0xE4, 0, 0, 0, 0, 0, 0, 0, 0x50, 0x51, 0x4F, 0, 0, 0},
}};

void WriteRecord(std::vector<uint8_t>& memory, int offset, uint8_t type, uint8_t b1, uint8_t b2) {
    memory[offset] = type;
    memory[offset + 1] = b1;
    memory[offset + 2] = b2;
}

// Layer 0 holds every key of the layout; layer 1 media and lighting functions on the
// F-keys, the rest empty.
std::vector<uint8_t> FactoryDefaultMap() {
    std::vector<uint8_t> map(kLayerSize * kLayers, 0);
    for (int row = 0; row < static_cast<int>(kDefaultLayout.size()); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            uint8_t usage = kDefaultLayout[row][column];
            if (!usage) continue;
            int offset = (row * kColumns + column) * 3;
            if (usage == 0xFF) {
                WriteRecord(map, offset, 0xF0, 0xFF, 0x01);
            } else if (usage >= 0xE0 && usage <= 0xE7) {
                WriteRecord(map, offset, 0x10, static_cast<uint8_t>(1 << (usage - 0xE0)), 0);
            } else {
                WriteRecord(map, offset, 0x10, 0, usage);
            }
        }
    }
    const int layer1 = kLayerSize;
    WriteRecord(map, layer1 + 2 * 3, 0x30, 0xE2, 0x00);   // F1: mute
    WriteRecord(map, layer1 + 3 * 3, 0x30, 0xEA, 0x00);   // F2: volume down
    WriteRecord(map, layer1 + 4 * 3, 0x30, 0xE9, 0x00);   // F3: volume up
    WriteRecord(map, layer1 + 6 * 3, 0xF0, 46, 0);         // F5: previous light mode
    WriteRecord(map, layer1 + 7 * 3, 0xF0, 47, 0);         // F6: next light mode
    WriteRecord(map, layer1 + 8 * 3, 0xF0, 50, 0);         // F7: brighter
    WriteRecord(map, layer1 + 9 * 3, 0xF0, 51, 0);         // F8: darker
    return map;
}

int Address(const Report& request) { return request[6] | (request[7] << 8); }
}  // namespace

// A read answers with the memory's bytes at the request's address.
CommandHandler ReadHandler(const char* memory, size_t size) {
    return [memory, size](CommandContext& c) {
        std::lock_guard lock(c.keyboard.Mutex());
        auto& bytes = c.keyboard.Memory(memory, size);
        int address = Address(c.request);
        for (int i = 0; i < kPieceData; ++i) {
            size_t at = static_cast<size_t>(address + i);
            c.reply[8 + i] = at < bytes.size() ? bytes[at] : 0;
        }
    };
}

// A write stores the piece's declared length of data bytes at the request's address.
CommandHandler WriteHandler(const char* memory, size_t size) {
    return [memory, size](CommandContext& c) {
        std::lock_guard lock(c.keyboard.Mutex());
        auto& bytes = c.keyboard.Memory(memory, size);
        int address = Address(c.request);
        int length = std::min<int>(c.request[5], kPieceData);
        for (int i = 0; i < length; ++i) {
            size_t at = static_cast<size_t>(address + i);
            if (at < bytes.size()) bytes[at] = c.request[9 + i];
        }
    };
}

const char* const kDefaultKeyMapMemory = "default_key_map";
const char* const kKeyMapMemory = "key_map";
const char* const kDksTableMemory = "dks_table";
const char* const kSixByteTableMemory = "six_byte_table";
const char* const kTglTableMemory = "tgl_table";

void SimKeyboard::InstallKeyMapCommands() {
    const size_t mapSize = kLayerSize * kLayers;
    Memory(kDefaultKeyMapMemory, mapSize) = FactoryDefaultMap();
    Memory(kKeyMapMemory, mapSize) = FactoryDefaultMap();
    RegisterCommand(0x07, ReadHandler(kDefaultKeyMapMemory, mapSize));
    RegisterCommand(0x08, ReadHandler(kKeyMapMemory, mapSize));
    RegisterCommand(0x09, WriteHandler(kKeyMapMemory, mapSize));
    RegisterCommand(0xA3, WriteHandler(kDksTableMemory, 768 * kProfileSlots));
    RegisterCommand(0xA5, WriteHandler(kSixByteTableMemory, 256 * kProfileSlots));
    RegisterCommand(0xA7, WriteHandler(kTglTableMemory, 128 * kProfileSlots));
}

int DefaultLayoutPosition(int row, int column) { return row * kColumns + column; }

}  // namespace simkbd
