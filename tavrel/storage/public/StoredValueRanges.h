// The ranges of the values the program itself stores and writes to files, which an
// import holds a file's values to.
#pragma once

namespace stored_ranges {

constexpr int kMaxId = 0x7FFFFFFF;
constexpr int kMaxKeyCode = 255;            // a key of the keyboard
constexpr int kMaxFunctionCode = 0xFFFF;    // what a key sends: a key, media, mouse or layer code
// Travel steps of 0.02 mm: the longest the editors write is the OKS actuation (4.00 mm),
// which also becomes the actuation of the OKS keys.
constexpr int kMaxTravelSteps = 200;
// The least actuation: one travel step. The keyboard's record holds the actuation less
// one, so an actuation of 0 has no record (it would come out as all bits set).
constexpr int kLeastActuationSteps = 1;
constexpr int kMaxSensitivitySteps = 110;   // rapid-trigger press and release
constexpr int kMaxDeadZoneTravel = 175;     // a dead zone of the whole travel
constexpr int kMaxSwitchType = 5;
constexpr int kMaxRapidTriggerMode = 2;     // bits 0-3 of key_mode; the bits above are SOCD and OKS flags
constexpr int kLastEditedLayer = 1;
constexpr int kFirstKeyboardDefaultLayer = 100;
// How often a macro plays, as the macro page stores it.
constexpr int kMaxPlayTimes = 99;
// The longest pause of a macro step or of a macro's fixed pause, in milliseconds (the
// keyboard's 16-bit delay field).
constexpr int kMaxDelay = 65535;

}  // namespace stored_ranges
