// The key test picture's keyboard: a full keyboard with a row of media keys and a row of
// the rarer keys, 1186 x 420 layout pixels.
#pragma once

#include <span>

// One key of the picture: label (a "\n" breaks the line), code, image of the skin folder
// (media keys, which have no label) and rectangle in layout pixels.
struct KeyTestKey {
    const wchar_t* label;
    int code;
    const wchar_t* image;
    int left;
    int top;
    int width;
    int height;
};

constexpr int kKeyTestLayoutWidth = 1186;
constexpr int kKeyTestLayoutHeight = 420;
// The media keys' codes are their consumer usages (as KeyCodeTable gives them for the
// media virtual keys) moved above this base, so that they never meet a keyboard usage of
// the same value (volume mute and Alt_L are both 226).
constexpr int kMediaKeyCodeBase = 0x10000;

// The keys in the order the picture takes them.
std::span<const KeyTestKey> KeyTestLayout();
