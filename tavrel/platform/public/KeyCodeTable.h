// Conversions between Windows virtual-key codes, HID usages, key-cap names and the
// modifier bits of a key record. Pure functions behind one shared entry point.
#pragma once

#include "CString.h"

class KeyCodeTable {
public:
    static KeyCodeTable& Instance();

    // HID usage for a virtual-key code (keyboard page, or consumer page for the media
    // and browser keys); 0 when the code has no mapping. The program's own codes 301,
    // 302 and 666 are accepted too.
    int VirtualKeyToUsage(const int& virtualKey) const;
    // The short key-cap name of a keyboard-page usage; empty when it has none.
    CString UsageToKeyName(int usage) const;

private:
    KeyCodeTable() = default;
};

// The modifier bit of a modifier usage (224..231 give 1..128); any other value unchanged.
int ModifierUsageToBit(int usage);
