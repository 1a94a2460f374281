// The keyboard's settings block, lighting memories, macro image, key performance table,
// calibration switch and factory reset, and the input reports it sends on its own.
//
//   0x05 / 0x06  read / write the settings block: a read answers the block at reply bytes
//                8 to 63 (request bytes 9 to 64); a write stores its declared length of
//                data bytes from request byte 9
//   0x0A / 0x0B  read / write the user colours (384 bytes, address i * 56)
//   0xDD         write one music frame (same addressing)
//   0xDE         read the live key colours (same addressing)
//   0x0D         write the macro image (3584 bytes)
//   0xA0 / 0xA1  read / write the key performance table (1024 bytes)
//   0xA8 / 0xA9  calibration mode on / off
//   0xEE         factory reset: every memory back to its factory state
#include <algorithm>

#include "SimKeyboard.h"

namespace simkbd {

namespace {
constexpr int kPieceData = 56;
constexpr size_t kSettingsBlockSize = kPieceData;         // request bytes 9 to 64
constexpr size_t kColorImageSize = 7 * kPieceData;         // 384 bytes and the last piece's tail
constexpr size_t kMacroImageSize = 3584 + kPieceData;
constexpr size_t kPerformanceSize = 19 * kPieceData;       // 1024 bytes and the last piece's tail
constexpr int kPerformanceKeys = 128;
constexpr int kFirstSettingsByte = 9;

// The settings block as the keyboard leaves the factory, by request byte: firmware
// bytes the program never changes, report rate 4, the mode bits, light mode 3 at
// brightness 4 and speed 2 in white, then more firmware bytes.
std::vector<uint8_t> FactorySettingsBlock() {
    std::vector<uint8_t> block(kSettingsBlockSize, 0);
    auto set = [&](int requestByte, uint8_t value) { block[requestByte - kFirstSettingsByte] = value; };
    set(9, 0x01), set(10, 0x02), set(11, 0x5A), set(12, 0x00);
    set(13, 0x04), set(14, 0x00), set(15, 0x00), set(16, 0x06);
    set(17, 3), set(18, 4), set(19, 2), set(20, 0), set(21, 1), set(22, 0);
    set(23, 0xFF), set(24, 0xFF), set(25, 0xFF);
    for (int k = 26; k <= 64; ++k) set(k, static_cast<uint8_t>(0x30 + k));
    return block;
}

// Every key: switch type 1, actuation 200, rapid trigger 30 both ways, no dead zones.
std::vector<uint8_t> FactoryPerformance() {
    std::vector<uint8_t> table(kPerformanceSize, 0);
    for (int p = 0; p < kPerformanceKeys; ++p) {
        const uint8_t record[8] = {0xA1, 0x00, 199, 0x00, 29, 0x00, 29, 0x00};
        std::copy(record, record + 8, table.begin() + p * 8);
    }
    return table;
}

// A colour of its own for every position.
std::vector<uint8_t> FactoryUserColors() {
    std::vector<uint8_t> colors(kColorImageSize, 0);
    for (int p = 0; p < 128; ++p) {
        colors[p * 3] = static_cast<uint8_t>(p);
        colors[p * 3 + 1] = 0x80;
        colors[p * 3 + 2] = static_cast<uint8_t>(0xFF - p);
    }
    return colors;
}
}  // namespace

const char* const kSettingsBlockMemory = "settings_block";
const char* const kUserColorsMemory = "user_colors";
const char* const kLiveColorsMemory = "live_colors";
const char* const kMusicFrameMemory = "music_frame";
const char* const kMacroImageMemory = "macro_image";
const char* const kPerformanceMemory = "key_performance";
const char* const kCalibrationMemory = "calibration";

int SettingsBlockIndex(int requestByte) { return requestByte - kFirstSettingsByte; }

void SimKeyboard::RestoreFactoryMemories() {
    std::lock_guard lock(m_mutex);
    // Whatever the other commands stored goes back to zero; the key map back to the
    // default map.
    for (auto& [name, bytes] : m_memories) {
        if (name != kDefaultKeyMapMemory) std::fill(bytes.begin(), bytes.end(), 0);
    }
    Memory(kKeyMapMemory, 0) = Memory(kDefaultKeyMapMemory, 0);
    Memory(kSettingsBlockMemory, kSettingsBlockSize) = FactorySettingsBlock();
    Memory(kUserColorsMemory, kColorImageSize) = FactoryUserColors();
    Memory(kPerformanceMemory, kPerformanceSize) = FactoryPerformance();
    Memory(kLiveColorsMemory, kColorImageSize);
    Memory(kMusicFrameMemory, kColorImageSize);
    Memory(kMacroImageMemory, kMacroImageSize);
    Memory(kCalibrationMemory, 1);
}

void SimKeyboard::InstallDeviceCommands() {
    RestoreFactoryMemories();
    RegisterCommand(0x05, [](CommandContext& c) {
        std::lock_guard lock(c.keyboard.Mutex());
        const auto& block = c.keyboard.Memory(kSettingsBlockMemory, kSettingsBlockSize);
        std::copy(block.begin(), block.begin() + kSettingsBlockSize, c.reply.begin() + 8);
    });
    RegisterCommand(0x06, [](CommandContext& c) {
        std::lock_guard lock(c.keyboard.Mutex());
        auto& block = c.keyboard.Memory(kSettingsBlockMemory, kSettingsBlockSize);
        int length = std::min<int>(c.request[5], kSettingsBlockSize);
        std::copy(c.request.begin() + kFirstSettingsByte, c.request.begin() + kFirstSettingsByte + length, block.begin());
    });
    RegisterCommand(0x0A, ReadHandler(kUserColorsMemory, kColorImageSize));
    RegisterCommand(0x0B, WriteHandler(kUserColorsMemory, kColorImageSize));
    RegisterCommand(0xDD, WriteHandler(kMusicFrameMemory, kColorImageSize));
    RegisterCommand(0xDE, ReadHandler(kLiveColorsMemory, kColorImageSize));
    RegisterCommand(0x0D, WriteHandler(kMacroImageMemory, kMacroImageSize));
    RegisterCommand(0xA0, ReadHandler(kPerformanceMemory, kPerformanceSize));
    RegisterCommand(0xA1, WriteHandler(kPerformanceMemory, kPerformanceSize));
    RegisterCommand(0xA8, [](CommandContext& c) { c.keyboard.Memory(kCalibrationMemory, 1)[0] = 1; });
    RegisterCommand(0xA9, [](CommandContext& c) { c.keyboard.Memory(kCalibrationMemory, 1)[0] = 0; });
    RegisterCommand(0xEE, [](CommandContext& c) { c.keyboard.RestoreFactoryMemories(); });
}

std::vector<uint8_t> KeyTravelInput(uint8_t type, uint8_t b1, uint8_t b2, int raw, int reference) {
    std::vector<uint8_t> report(kInputSize, 0);
    report[0] = 0xA0;
    report[1] = type, report[2] = b1, report[3] = b2;
    report[6] = static_cast<uint8_t>((raw >> 8) & 0xFF), report[7] = static_cast<uint8_t>(raw & 0xFF);
    report[14] = static_cast<uint8_t>((reference >> 8) & 0xFF), report[15] = static_cast<uint8_t>(reference & 0xFF);
    return report;
}

std::vector<uint8_t> LayerChangeInput(int layer, int profileSlot) {
    std::vector<uint8_t> report(kInputSize, 0);
    report[0] = 0xA1;
    report[1] = static_cast<uint8_t>(layer);
    report[2] = static_cast<uint8_t>(profileSlot);
    return report;
}

std::vector<std::array<uint8_t, 4>> PlayedMacroSteps(const std::vector<uint8_t>& image, int index, int count) {
    std::vector<std::array<uint8_t, 4>> played;
    const size_t entry = static_cast<size_t>(index) * 2;
    if (index < 0 || entry + 1 >= image.size()) return played;
    const size_t start = image[entry] | (image[entry + 1] << 8);
    if (start == 0) return played;
    for (int round = 0; round < count; ++round) {
        for (size_t at = start; at + 4 <= image.size(); at += 4) {
            const std::array<uint8_t, 4> step = {image[at], image[at + 1], image[at + 2], image[at + 3]};
            if (step[3] != 0) played.push_back(step);
            if ((step[2] & 0x80) && !(step[2] & 0x40)) break;
        }
    }
    return played;
}

std::vector<uint8_t> ReloadInput() {
    std::vector<uint8_t> report(kInputSize, 0);
    report[0] = 0xA2;
    return report;
}

}  // namespace simkbd
