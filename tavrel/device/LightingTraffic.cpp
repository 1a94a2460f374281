// Lighting: the light mode in the keyboard's settings block (0x05 / 0x06), the per-key
// user colours (0x0A read, 0x0B write), music frames (0xDD) and the live key colours
// (0xDE).
//
//   colour image  384 bytes, key position p at 3p: colour & 0xFF, >> 8, >> 16
//   pieces        seven at address i * 56, six of 56 bytes and one of 48
//   light fields  request bytes 17 mode, 18 brightness, 19 4 - speed, 20 direction,
//                 21 colorful, 22 colour index, 23-25 colour value, low byte first
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "LightingTraffic.h"

#include "DeviceSessionHost.h"
#include "DueWrites.h"
#include "HidDeviceManager.h"
#include "KeyboardCommands.h"
#include "SettingsBlock.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"

namespace {
constexpr uint8_t kReadUserColors = 0x0A;
constexpr uint8_t kWriteUserColors = 0x0B;
constexpr uint8_t kWriteMusicFrame = 0xDD;
constexpr uint8_t kReadLiveColors = 0xDE;
constexpr int kColorPieces = 7;
constexpr int kColorLastPiece = 48;
// Seven pieces of 56 bytes: the buffers hold whole pieces.
constexpr int kColorBufferBytes = kColorPieces * kKeyboardReportData;

constexpr int kLightModeByte = 17;
constexpr int kLightOffMode = 0xFF;   // the light mode byte of lighting switched off
// The profile's configuration value of the lighting switch: "1" on, "0" off.
constexpr const wchar_t* kLightSwitchConfig = L"enable_light";
constexpr int kLightSpeedTop = 4;

void PutColor(uint8_t* image, int position, int color) {
    image[position * 3] = static_cast<uint8_t>(color & 0xFF);
    image[position * 3 + 1] = static_cast<uint8_t>((color >> 8) & 0xFF);
    image[position * 3 + 2] = static_cast<uint8_t>((color >> 16) & 0xFF);
}

int ColorAt(const uint8_t* image, int position) {
    const uint8_t* at = image + position * 3;
    return at[0] | (at[1] << 8) | (at[2] << 16);
}

// Reads the pieces of a colour image through the 64-byte exchange, stopping at the first
// piece that is not acknowledged, or before a piece when `goOn` says no. True when all
// seven were.
bool ReadColorPieces(uint8_t command, uint8_t* out, const std::function<bool()>& goOn = {}) {
    for (int i = 0; i < kColorPieces; ++i) {
        if (i > 0 && goOn && !goOn()) return false;
        KeyboardReport report;
        report.command = command;
        report.length = static_cast<uint8_t>(i + 1 == kColorPieces ? kColorLastPiece : kKeyboardReportData);
        int address = i * kKeyboardReportData;
        report.addressLow = static_cast<uint8_t>(address & 0xFF);
        report.addressHigh = static_cast<uint8_t>(address >> 8);
        if (!HidDeviceManager::GetInstance().ExchangeReport64(report)) return false;
        std::copy(report.Bytes() + 8, report.Bytes() + 8 + kKeyboardReportData, out + address);
    }
    return true;
}
}  // namespace

int LightingTraffic::ColorImagePosition(int keyCode) const {
    // The colour image holds positions 0 to 127; the position table reaches 143.
    auto it = m_keyCodePositions.find(keyCode);
    int position = it == m_keyCodePositions.end() ? -1 : it->second;
    return position >= 0 && position < kColorPositions ? position : -1;
}

int LightingTraffic::BrightnessWithinLayout(int brightness) const {
    // Rows stored before the layout was known (or made for another keyboard) may hold
    // more than this keyboard takes: they are clamped, not scaled, since a row holds the
    // slider's position and a position beyond the end is the end.
    return std::clamp(brightness, 0, m_shared.BrightnessMax().load());
}

bool LightingTraffic::SendLightMode(LightModeWrite kind) {
    // Nothing is built without a selected profile: the mode stays due for one.
    const std::optional<int> profile = m_shared.Selected().Lighting();
    if (!profile) {
        m_due.MarkDue(DueWrites::kLightMode);
        return false;
    }
    LightRecord light;
    // Without a row of the current mode there is nothing to send.
    if (!SettingsDatabase::GetInstance().Lighting().GetLight(*profile, m_shared.LightMode(), light)) return false;
    const LightFields fields{static_cast<uint8_t>(m_shared.LightMode()),
                             static_cast<uint8_t>(BrightnessWithinLayout(light.brightness)),
                             static_cast<uint8_t>(kLightSpeedTop - light.speed),
                             static_cast<uint8_t>(light.direction),
                             static_cast<uint8_t>(light.colorful),
                             static_cast<uint8_t>(light.colorindex),
                             static_cast<uint8_t>(light.color_value & 0xFF),
                             static_cast<uint8_t>((light.color_value >> 8) & 0xFF),
                             static_cast<uint8_t>((light.color_value >> 16) & 0xFF)};
    // The keyboard holds them already: a settings-block exchange would only repeat them
    // (and hold every other exchange for it, seconds on a slow keyboard).
    if (kind == LightModeWrite::kUnlessHeld && m_keyboardLightFields == fields) {
        m_due.MarkWritten(DueWrites::kLightMode);
        return true;
    }

    const bool written = FramedSequence([&] {
        KeyboardReport reply;
        // A read that was not acknowledged holds the request: a write built from it would
        // reset every other setting of the keyboard.
        if (!ReadSettingsBlock(reply)) return false;
        KeyboardReport write = SettingsWriteFromReply(reply);
        std::copy(fields.begin(), fields.end(), write.Bytes() + kLightModeByte);
        const bool taken = SendSettingsWrite(write);
        m_host->DevicePause(400);
        return taken && SettingsBlockHolds(write);
    });
    if (written) {
        m_keyboardLightFields = fields;
        m_due.MarkWritten(DueWrites::kLightMode);
    } else {
        // Half a sequence may have reached the keyboard: what it shows is not known.
        m_keyboardLightFields.reset();
        m_due.MarkDue(DueWrites::kLightMode);
    }
    return written;
}

bool LightingTraffic::SendKeyColors() {
    m_host->DevicePause(100);
    // Nothing is built without a selected profile: the colours stay due for one.
    const std::optional<int> selected = m_shared.Selected().Lighting();
    if (!selected) {
        m_due.MarkDue(DueWrites::kKeyColors);
        return false;
    }
    const int profile = *selected;
    // Keys are placed by position: without the positions of this keyboard the image
    // would be all zeros.
    if (m_keyCodePositions.empty()) {
        m_due.MarkDue(DueWrites::kKeyColors);
        return false;
    }

    std::vector<uint8_t> image(kColorBufferBytes, 0);
    RecordList<UserLightRgbRecord> colors;
    // Colours that could not be read are no black keys: nothing is sent or shown, and the
    // colours stay due.
    if (SettingsDatabase::GetInstance().Lighting().GetUserLightColors(profile, colors).Failed()) {
        m_due.MarkDue(DueWrites::kKeyColors);
        return false;
    }
    std::vector<std::pair<int, int>> shown;
    for (const auto& color : colors) {
        int position = ColorImagePosition(color->key_code);
        if (position >= 0) PutColor(image.data(), position, color->key_rgb);
        shown.emplace_back(color->key_code, color->key_rgb);
    }
    // A change of the colours stored (or being stored) since the read is shown by the page
    // already, and its own write follows: what was read is not shown over it.
    (void)m_shared.Unsent().ShowUnlessChangedMeanwhile(DueWrites::kKeyColors, [&] { m_host->KeyColorsChanged(shown); });
    // Read back: a keyboard that acknowledges the colours and does not keep them has not
    // taken them.
    const bool written = FramedSequence([&] {
        return WriteKeyboardPieces(kWriteUserColors, 0, image.data(), kColorPieces, kColorLastPiece) &&
               ReadBackMatches(kReadUserColors, 0, image.data(), kColorPieces, kColorLastPiece);
    });
    if (written) {
        m_due.MarkWritten(DueWrites::kKeyColors);
    } else {
        m_due.MarkDue(DueWrites::kKeyColors);
    }
    return written;
}

bool LightingTraffic::StoreKeyboardLightMode(int profile, const unsigned char* reply) {
    auto& db = SettingsDatabase::GetInstance();
    const int mode = reply[kLightModeByte - 1];
    // Off is the lighting switch, not an effect: the switch shows off, and the active
    // row keeps its mode and values, which switching on sends again (a keyboard switched
    // off keeps the effect it showed, across restarts and computers).
    if (mode == kLightOffMode) return db.Profiles().SetConfigValue(profile, kLightSwitchConfig, L"0");
    // A mode this program has no row for (newer firmware, a damaged block) is not made
    // the active one: the page could neither show nor send it, and the stored choice
    // stays. A known one is stored with its row, and the switch on, in one transaction.
    LightRecord light;
    if (!db.Lighting().GetLight(profile, mode, light)) return true;
    light.brightness = reply[17];
    light.speed = kLightSpeedTop - reply[18];
    light.direction = reply[19];
    light.colorful = reply[20];
    light.colorindex = reply[21];
    light.color_value = reply[22] | (reply[23] << 8) | (reply[24] << 16);
    return db.RunInOneTransaction([&] {
        // After the row's own store, which writes the status it was read with.
        return db.Lighting().UpdateLight(mode, light) && db.Lighting().SetActiveLightMode(profile, mode) &&
               db.Profiles().SetConfigValue(profile, kLightSwitchConfig, L"1");
    });
}

bool LightingTraffic::ReadLighting(int profile, const std::set<int>& layoutKeys) {
    // Key colours are placed by key position: without the position tables (see the
    // session's KeyTableState) only the light mode is read.
    bool readColors = !m_positionKeyCodes.empty();
    KeyboardReport reply;
    std::vector<uint8_t> colors(kColorBufferBytes, 0);
    // The lighting state is taken over only from complete reads; otherwise the database
    // keeps what it holds.
    m_keyboardLightFields.reset();
    const bool complete =
        FramedSequence([&] { return ReadSettingsBlock(reply) && (!readColors || ReadColorPieces(kReadUserColors, colors.data())); });
    if (!complete) return false;
    // Reply byte k - 1 holds request byte k.
    LightFields held{};
    std::copy_n(reply.Bytes() + kLightModeByte - 1, held.size(), held.begin());
    m_keyboardLightFields = held;

    auto& db = SettingsDatabase::GetInstance();
    // A light mode or key colours still due hold a change the keyboard has not taken, a
    // marked one a change stored and not yet written: the stored ones stay. The mark is
    // checked in one step with the store.
    // What the database refuses is not taken: it keeps what it holds, and the read counts
    // as not done.
    bool stored = true;
    if (!m_due.IsDue(DueWrites::kLightMode)) {
        (void)m_shared.Unsent().StoreUnlessChanged(DueWrites::kLightMode, [&] { stored = StoreKeyboardLightMode(profile, reply.Bytes()); });
    }
    if (!stored) return false;
    if (!readColors || m_due.IsDue(DueWrites::kKeyColors)) return true;

    std::vector<UserLightRgbRecord> rows;
    for (int p = 0; p < kColorPositions; ++p) {
        auto code = m_positionKeyCodes.find(p);
        if (code == m_positionKeyCodes.end() || code->second < 1) continue;
        // A key the keyboard has but the layout does not is shown nowhere: no row for it.
        if (!layoutKeys.empty() && !layoutKeys.count(code->second)) continue;
        UserLightRgbRecord row;
        row.profile = profile;
        row.userlight_id = profile;
        row.key_code = code->second;
        row.key_rgb = ColorAt(colors.data(), p);
        rows.push_back(row);
    }
    // The stored colours go only together with a whole new set, in one transaction.
    if (!rows.empty()) {
        (void)m_shared.Unsent().StoreUnlessChanged(DueWrites::kKeyColors, [&] { stored = db.Lighting().ReplaceUserLightColors(profile, rows); });
    }
    return stored;
}

bool LightingTraffic::SendMusicFrame(const std::vector<LightingKeyColor>& keys) {
    std::vector<uint8_t> image(kColorBufferBytes, 0);
    for (const LightingKeyColor& key : keys) {
        int position = ColorImagePosition(key.keyCode);
        if (position < 0) continue;
        for (int i = 0; i < 3; ++i) image[position * 3 + i] = key.color[i];
    }
    // An unfinished frame is left as it is, without its end report; the next idle step
    // sends a new one.
    return SendBeginReport() && WriteKeyboardPieces(kWriteMusicFrame, 0, image.data(), kColorPieces, kColorLastPiece) && SendEndReport();
}

bool LightingTraffic::ReadLiveColors(int lightMode, int lightFunc, const std::function<bool()>& goOn) {
    std::vector<uint8_t> colors(kColorBufferBytes, 0);
    const bool complete = FramedSequence([&] { return ReadColorPieces(kReadLiveColors, colors.data(), goOn); });
    if (!complete) return false;
    m_liveColorsChanged = colors != m_lastLiveColors;
    m_lastLiveColors.swap(colors);
    // Every key goes to the host, changed or not: its picture may have been reset since
    // the last read, and it redraws only what differs from what it shows.
    std::vector<std::pair<int, int>> shown;
    for (int p = 0; p < kColorPositions; ++p) {
        auto code = m_positionKeyCodes.find(p);
        if (code == m_positionKeyCodes.end() || code->second <= 0) continue;
        shown.emplace_back(code->second, ColorAt(m_lastLiveColors.data(), p));
    }
    m_host->LiveKeyColorsRead(shown, lightMode, lightFunc);
    return true;
}
