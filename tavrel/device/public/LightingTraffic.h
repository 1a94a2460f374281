// The lighting's traffic with the keyboard: the light mode in the settings block, the
// per-key user colours, music frames and the live key colours. Keys are placed in the
// colour image by the device session's key position tables.
//
// Threads. Belongs to the device session on the worker, which also writes the position
// tables it reads; its only state is the last live colour image read and the light fields
// the keyboard was last seen holding. The selected lighting profile, the light
// mode and the brightness limit are read from SharedDeviceState.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>
#include "HostSlot.h"

class DeviceSessionHost;
class DueWrites;
class SharedDeviceState;

// One key of the lighting page's keyboard picture as a music frame takes it: its key code
// and its three colour bytes in their stored order.
struct LightingKeyColor {
    int keyCode = 0;
    uint8_t color[3] = {};
};

class LightingTraffic {
public:
    static constexpr int kColorPositions = 128;  // positions a colour image holds

    // `positionKeyCodes` (position → key code) and `keyCodePositions` (key code →
    // position) are the session's tables; they outlive this part.
    // `due` is the session's record of the tables the keyboard has not taken.
    LightingTraffic(SharedDeviceState& shared, const HostSlot<DeviceSessionHost>& host, DueWrites& due, const std::map<int, int>& positionKeyCodes,
                    const std::map<int, int>& keyCodePositions)
        : m_shared(shared), m_host(host), m_due(due), m_positionKeyCodes(positionKeyCodes), m_keyCodePositions(keyCodePositions) {}
    LightingTraffic(const LightingTraffic&) = delete;
    LightingTraffic& operator=(const LightingTraffic&) = delete;

    // Whether a light-mode write goes to a keyboard last seen holding the same fields: a
    // change of the user's always does (the keyboard may have changed them on its own);
    // the stored mode sent again with no change (the lighting page opens) does not.
    enum class LightModeWrite { kAlways, kUnlessHeld };
    // The light mode of the lighting profile into the settings block. False when nothing
    // was written (no profile selected or no row of the mode: nothing is built, and a due
    // mode stays due; the block could not be read or the write was not taken: due). With
    // kUnlessHeld, true without any exchange when the keyboard was last seen holding
    // exactly these light fields.
    [[nodiscard]] bool SendLightMode(LightModeWrite write = LightModeWrite::kAlways);
    // What the keyboard holds is unknown from now on (another connection, an onboard
    // profile changed on the keyboard): the next write of the stored mode is made.
    void ForgetKeyboardLightMode() { m_keyboardLightFields.reset(); }
    // The lighting profile's key colours; the host is told the colours sent. False when
    // the keyboard did not take them, they could not be read, no complete key position
    // table of it is held (the image would place no key) or no profile is selected
    // (nothing is built): they stay due. True when taken.
    [[nodiscard]] bool SendKeyColors();
    // The keyboard's light mode and key colours into the profile (a light mode of 0xFF,
    // lighting off, only switches the profile's lighting off); false, with the
    // database unchanged, unless every read was acknowledged; false too when the database
    // refused what was read (it keeps what it holds). Only the keys of
    // `layoutKeys` (the loaded layout's key codes; all when empty) get colour rows.
    // The keyboard's light fields are known from a complete read on.
    bool ReadLighting(int profile, const std::set<int>& layoutKeys = {});
    // One music frame of these key colours; false when a piece was not acknowledged (the
    // frame is left unfinished).
    [[nodiscard]] bool SendMusicFrame(const std::vector<LightingKeyColor>& keys);
    // The keyboard's live key colours, handed to the host with the light mode and its
    // function bits they were read for (those the caller decided the read on); false,
    // with nothing handed, unless all pieces were acknowledged. The read ends early
    // (false) when `goOn`, asked before each piece after the first, says no.
    bool ReadLiveColors(int lightMode, int lightFunc, const std::function<bool()>& goOn = {});
    // Whether the last complete live colour read differed from the one before it (the
    // first read always does).
    bool LiveColorsChanged() const { return m_liveColorsChanged; }
    // A stored brightness within 0 and the layout's maximum (values above it are full
    // brightness on this keyboard).
    int BrightnessWithinLayout(int brightness) const;

private:
    // The light fields of the settings block, request bytes 17 to 25 (see the .cpp).
    static constexpr int kLightFieldCount = 9;
    using LightFields = std::array<uint8_t, kLightFieldCount>;

    // The light mode of a settings block read (`reply`: its report bytes) into the
    // profile: the switch, and a known mode as the active one with its values. False
    // when the database refused it.
    bool StoreKeyboardLightMode(int profile, const unsigned char* reply);
    // The key's position when a colour image holds it, else -1.
    int ColorImagePosition(int keyCode) const;

    SharedDeviceState& m_shared;
    const HostSlot<DeviceSessionHost>& m_host;
    DueWrites& m_due;
    const std::map<int, int>& m_positionKeyCodes;
    const std::map<int, int>& m_keyCodePositions;
    std::vector<uint8_t> m_lastLiveColors;   // empty until a complete read
    // The light fields the keyboard was last seen holding: from a complete read of the
    // lighting, or a write read back whole; empty when unknown (after a failed write, at
    // a new connection).
    std::optional<LightFields> m_keyboardLightFields;
    bool m_liveColorsChanged = false;
};
