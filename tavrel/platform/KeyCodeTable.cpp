/*
 * Translates key codes in separate steps: a Windows virtual key to a HID usage, a usage to its
 * key-cap name, and a modifier usage to its bit. Runs of consecutive codes are computed by offset,
 * and the rest are found by linear search in two constant tables. Keyboard and consumer usages
 * share one plain int, so 226 stands for both left Alt and volume mute, and the number alone does
 * not say which.
 */
#include "KeyCodeTable.h"

#include <windows.h>

#include <array>

namespace {
// The search stops at the first match, so a virtual key should appear only once, while a usage may
// repeat.
struct Mapping {
    int virtualKey;
    int usage;
};

// Single keys that do not follow a run of consecutive codes.
constexpr std::array<Mapping, 74> kSingleKeys{{
    {VK_RETURN, 40}, {VK_ESCAPE, 41}, {VK_BACK, 42}, {VK_TAB, 43}, {VK_SPACE, 44},
    {VK_OEM_MINUS, 45}, {VK_OEM_PLUS, 46}, {VK_OEM_4, 47}, {VK_OEM_6, 48}, {VK_OEM_5, 49},
    {666, 50}, {VK_OEM_1, 51}, {VK_OEM_7, 52}, {VK_OEM_3, 53}, {VK_OEM_COMMA, 54},
    {VK_OEM_PERIOD, 55}, {VK_OEM_2, 56}, {VK_CAPITAL, 57}, {VK_SNAPSHOT, 70}, {VK_SCROLL, 71},
    {VK_PAUSE, 72}, {VK_INSERT, 73}, {VK_HOME, 74}, {VK_PRIOR, 75}, {VK_DELETE, 76},
    {VK_END, 77}, {VK_NEXT, 78}, {VK_RIGHT, 79}, {VK_LEFT, 80}, {VK_DOWN, 81},
    {VK_UP, 82}, {VK_NUMLOCK, 83}, {VK_DIVIDE, 84}, {VK_MULTIPLY, 85}, {VK_SUBTRACT, 86},
    {VK_ADD, 87}, {VK_SEPARATOR, 88}, {VK_NUMPAD0, 98}, {VK_DECIMAL, 99},
    {VK_LCONTROL, 224}, {VK_LSHIFT, 225}, {VK_LMENU, 226}, {VK_LWIN, 227},
    {VK_RCONTROL, 228}, {VK_RSHIFT, 229}, {VK_RMENU, 230}, {VK_RWIN, 231},
    {VK_APPS, 101}, {VK_OEM_CLEAR, 255}, {VK_OEM_102, 100},
    {136, 136}, {137, 137}, {138, 138}, {139, 139}, {301, 236}, {302, 235},
    // Browser, volume, media and launch keys: consumer-page usages.
    {VK_BROWSER_BACK, 548}, {VK_BROWSER_FORWARD, 549}, {VK_BROWSER_REFRESH, 551},
    {VK_BROWSER_STOP, 550}, {VK_BROWSER_SEARCH, 545}, {VK_BROWSER_FAVORITES, 554},
    {VK_BROWSER_HOME, 547}, {VK_VOLUME_MUTE, 226}, {VK_VOLUME_DOWN, 234}, {VK_VOLUME_UP, 233},
    {VK_MEDIA_NEXT_TRACK, 181}, {VK_MEDIA_PREV_TRACK, 182}, {VK_MEDIA_STOP, 183},
    {VK_MEDIA_PLAY_PAUSE, 205}, {VK_LAUNCH_MAIL, 394}, {VK_LAUNCH_MEDIA_SELECT, 387},
    {VK_LAUNCH_APP1, 402}, {VK_LAUNCH_APP2, 404},
}};

struct Name {
    int usage;
    const wchar_t* name;
};

// The array size must equal the number of entries: a spare one would be zero-filled and pair usage
// 0 with a null name.
constexpr std::array<Name, 45> kNames{{
    {40, L"Enter"}, {41, L"Esc"}, {42, L"Backspace"}, {43, L"Tab"}, {44, L"Space"},
    {45, L"-"}, {46, L"="}, {47, L"["}, {48, L"]"}, {49, L"\\"}, {50, L"\\"}, {51, L";"},
    {52, L"'"}, {53, L"~"}, {54, L","}, {55, L"."}, {56, L"/"}, {57, L"Caps"},
    {70, L"PrtSc"}, {71, L"Scrl"}, {72, L"Pause"}, {73, L"Ins"}, {74, L"Home"},
    {75, L"PgUp"}, {76, L"Del"}, {77, L"End"}, {78, L"PgDn"}, {79, L"\u2192"},
    {80, L"\u2190"}, {81, L"\u2193"}, {82, L"\u2191"},
    {83, L"Num"}, {84, L"/"}, {85, L"*"}, {86, L"-"}, {87, L"+"}, {88, L"Enter"}, {99, L"."},
    {100, L"\\"}, {101, L"App"}, {224, L"Ctrl"}, {228, L"Ctrl"}, {225, L"Shift"},
    {229, L"Shift"}, {255, L"FN1"},
}};
}  // namespace

KeyCodeTable& KeyCodeTable::Instance() {
    static KeyCodeTable table;
    return table;
}

// For 'C' (67) the first run gives 67 - 65 + 4 = 6. The side-neutral VK_SHIFT, VK_CONTROL and
// VK_MENU are in no run or table and give 0.
int KeyCodeTable::VirtualKeyToUsage(const int& virtualKey) const {
    const int vk = virtualKey;
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 4;
    if (vk >= '1' && vk <= '9') return vk - '1' + 30;
    // Zero comes before one in the virtual keys but after nine in the usages, so it cannot join
    // the digit run.
    if (vk == '0') return 39;
    if (vk >= VK_F1 && vk <= VK_F12) return vk - VK_F1 + 58;
    if (vk >= VK_F13 && vk <= VK_F24) return vk - VK_F13 + 104;
    if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9) return vk - VK_NUMPAD1 + 89;
    for (const auto& m : kSingleKeys) {
        if (m.virtualKey == vk) return m.usage;
    }
    return 0;
}

// Reads the number as a keyboard usage, so 226 is named Alt even when it came from the mute key.
// Names cannot be turned back into usages: 30 and 89 both give "1".
CString KeyCodeTable::UsageToKeyName(int usage) const {
    CString name;
    if (usage >= 4 && usage <= 29) {
        name = static_cast<wchar_t>(L'A' + usage - 4);
    } else if (usage >= 30 && usage <= 38) {
        name = static_cast<wchar_t>(L'1' + usage - 30);
    } else if (usage == 39 || usage == 98) {
        name = L"0";
    } else if (usage >= 89 && usage <= 97) {
        name = static_cast<wchar_t>(L'1' + usage - 89);
    } else if (usage >= 58 && usage <= 69) {
        name.Format(L"F%d", usage - 58 + 1);
    } else if (usage >= 104 && usage <= 115) {
        // Usage 115 gives 115 - 104 + 13 = 24, so F24.
        name.Format(L"F%d", usage - 104 + 13);
    } else if (usage == 226 || usage == 230) {
        name = L"Alt";
    } else if (usage == 227) {
        name = L"Win";
    } else {
        for (const auto& n : kNames) {
            if (n.usage == usage) return CString(n.name);
        }
    }
    return name;
}

// Usage 225 gives 1 << 1 = 2, but an input of 2 also returns 2, so the result does not show which
// it was.
int ModifierUsageToBit(int usage) {
    if (usage >= 224 && usage <= 231) return 1 << (usage - 224);
    return usage;
}
