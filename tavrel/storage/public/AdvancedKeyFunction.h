// What a key slot of an advanced key (an MT tap or hold key, a TGL key, a DKS step) can
// name, as the advanced-key editors store it: a keyboard key (its HID usage, one byte), a
// function layer key (0xFF with the layer 1 to 7 above it) or one of the media functions
// above one byte (consumer usages, low byte first). The keyboard's advanced-key tables
// carry each as one 3-byte key-action record; any other value names nothing the keyboard
// can do, and an import refuses it.
#pragma once

namespace advanced_key_function {

enum class Kind { kNone, kKey, kLayer, kMedia };

// The media functions of the key catalogue that do not fit one byte.
constexpr int kWideMediaCodes[] = {0x183, 0x18A, 0x192, 0x194, 0x221, 0x223, 0x224, 0x225, 0x226, 0x227, 0x22A};
constexpr int kLastLayer = 7;

constexpr Kind KindOf(int value) {
    if (value >= 0 && value <= 0xFF) return Kind::kKey;
    if ((value & 0xFF) == 0xFF && (value >> 8) >= 1 && (value >> 8) <= kLastLayer) return Kind::kLayer;
    for (int code : kWideMediaCodes) {
        if (value == code) return Kind::kMedia;
    }
    return Kind::kNone;
}

constexpr bool IsSlotFunction(int value) { return KindOf(value) != Kind::kNone; }

}  // namespace advanced_key_function
