// The keyboard's information answer (command 0x03) and the identity details the
// enumeration shows: release number and report lengths per interface.
//
// Information reply (64 bytes after the report id): 0 0xAA | 1 0x03 | 4-5 text length,
// low byte first | 8.. the text in the ANSI code page (at most 56 bytes fit).
#include <algorithm>
#include <cstring>

#include "SimKeyboard.h"

namespace simkbd {

namespace {
constexpr uint8_t kInfoCommand = 0x03;
constexpr int kInfoTextByte = 8;
}  // namespace

void SimKeyboard::InstallInfoCommands() {
    RegisterCommand(kInfoCommand, [](CommandContext& c) {
        std::lock_guard lock(c.keyboard.Mutex());
        const std::string& text = c.keyboard.m_infoText;
        int length = c.keyboard.m_infoLength >= 0 ? c.keyboard.m_infoLength : static_cast<int>(text.size());
        std::fill(c.reply.begin() + 2, c.reply.end(), 0);
        c.reply[4] = static_cast<uint8_t>(length & 0xFF);
        c.reply[5] = static_cast<uint8_t>((length >> 8) & 0xFF);
        size_t fits = std::min(text.size(), static_cast<size_t>(kInputSize - kInfoTextByte));
        std::memcpy(c.reply.data() + kInfoTextByte, text.data(), fits);
    });
}

void SimKeyboard::SetInfoTextLength(int length) {
    std::lock_guard lock(m_mutex);
    m_infoLength = length;
}

void SimKeyboard::SetReleaseNumber(uint16_t releaseNumber) {
    std::lock_guard lock(m_mutex);
    for (auto& i : m_interfaces) i.releaseNumber = releaseNumber;
}

void SimKeyboard::SetReportLengths(const std::string& path, int inputLength, int outputLength) {
    std::lock_guard lock(m_mutex);
    for (auto& i : m_interfaces) {
        if (i.path != path) continue;
        i.inputReportLength = inputLength;
        i.outputReportLength = outputLength;
    }
}

void SimKeyboard::RefuseInputWatch(bool refused) {
    std::lock_guard lock(m_mutex);
    m_inputWatchRefused = refused;
}

bool SimKeyboard::InputWatchRefused() const {
    std::lock_guard lock(m_mutex);
    return m_inputWatchRefused;
}

}  // namespace simkbd
