#include "KeyActionRecord.h"

#include <array>

#include "KeyCodeTable.h"
#include "LanguageText.h"

namespace {
// A single modifier bit (1, 2, 4 ... 128) gives its bit index; anything else -1.
int SingleModifierBit(int bits) {
    for (int i = 0; i < 8; ++i) {
        if (bits == (1 << i)) return i;
    }
    return -1;
}

struct Label {
    uint8_t b1;
    uint8_t b2;
    const wchar_t* text;
};

// Consumer-page usages written low byte first.
constexpr std::array<Label, 20> kConsumerLabels{{
    {0x83, 1, L"Player"}, {0xE9, 0, L"Vol+"}, {0xEA, 0, L"Vol-"}, {0xE2, 0, L"Mute"},
    {0xCD, 0, L"Play"}, {0xB7, 0, L"Stop"}, {0xB6, 0, L"Previous"}, {0xB5, 0, L"Next"},
    {0x6F, 0, L"Screen Bright+"}, {0x70, 0, L"Screen Bright-"}, {0x23, 2, L"Web Home"},
    {0x27, 2, L"Web Refresh"}, {0x26, 2, L"Web Stop"}, {0x24, 2, L"Web Backward"},
    {0x25, 2, L"Web Forward"}, {0x2A, 2, L"Web Favorites"}, {0x21, 2, L"Web Search"},
    {0x94, 1, L"PC"}, {0x92, 1, L"Calculator"}, {0x8A, 1, L"Email"},
}};

constexpr std::array<Label, 37> kSpecialLabels{{
    {1, 0, L"Player"}, {2, 0, L"WinLock"}, {3, 0, L"WASD Change"}, {4, 0, L"WinOS"},
    {5, 0, L"MacOS"}, {6, 0, L"Win/Mac"}, {7, 0, L"Boot"}, {8, 0, L"Reset"}, {9, 0, L"Wheel"},
    {66, 0, L"RF ADV"}, {64, 0, L"USB"}, {64, 1, L"BT1"}, {64, 2, L"BT2"}, {64, 3, L"BT3"},
    {64, 4, L"RF 2.4G"}, {255, 0, L"\u6807\u51C6\u5C42"}, {46, 0, L"RGB Mode-"},
    {47, 0, L"RGB Mode+"}, {48, 0, L"RGB Mode"}, {49, 0, L"RGB Test"}, {50, 0, L"Bright+"},
    {51, 0, L"Bright-"}, {52, 0, L"Bright"}, {53, 0, L"Bright Off"}, {54, 0, L"Speed+"},
    {55, 0, L"Speed-"}, {56, 0, L"Speed"}, {57, 0, L"Light Left"}, {58, 0, L"Light Right"},
    {59, 0, L"Light Trend"}, {60, 0, L"Color +"}, {61, 0, L"Color -"}, {62, 0, L"Color"},
    {34, 0, L"Side Mode"}, {254, 0, L"Reset Calibration"},
}};

CString FindLabel(const Label* begin, const Label* end, uint8_t b1, uint8_t b2) {
    for (const Label* l = begin; l != end; ++l) {
        if (l->b1 == b1 && l->b2 == b2) return CString(l->text);
    }
    return CString();
}

CString SpecialLabel(uint8_t b1, uint8_t b2) {
    if (b1 == 255 && b2 >= 1 && b2 <= 7) {
        CString text;
        text.Format(L"FN%d", b2);
        return text;
    }
    return FindLabel(kSpecialLabels.data(), kSpecialLabels.data() + kSpecialLabels.size(), b1, b2);
}

// Mouse records: (type, b1, b2 or -1 for any) → (assignment value, text id).
struct MouseForm {
    uint8_t type;
    uint8_t b1;
    int b2;
    int value;
    int textId;
};
constexpr std::array<MouseForm, 8> kMouseForms{{
    {0x20, 1, 1, 4, 154}, {0x20, 1, -1, 1, 151}, {0x20, 4, -1, 2, 152}, {0x20, 2, -1, 3, 153},
    {0x20, 16, -1, 7, 155}, {0x20, 8, -1, 8, 156}, {0x21, 0, 1, 5, 157}, {0x21, 0, 0xFF, 6, 158},
}};

void DecodeMouse(const KeyActionRecord& r, KeyMacroRecord& out) {
    out.macro_type = 5;
    for (const auto& form : kMouseForms) {
        bool b1Matches = r.type == 0x21 || form.b1 == r.b1;
        if (form.type == r.type && b1Matches && (form.b2 < 0 || form.b2 == r.b2)) {
            out.macro_value = form.value;
            out.macro_desc = GetLanguageText(L"KB.DIALOG", form.textId);
            return;
        }
    }
}
}  // namespace

int KeyRecordToUsage(int type, int b1, int b2) {
    if (type == kActionKey) {
        int bit = SingleModifierBit(b1);
        return bit >= 0 ? 0xE0 + bit : b2;
    }
    if (type == kActionSpecial) return b1 == 0xFF ? 0xFF : 0;
    return 0;
}

void DecodeKeyAction(const KeyActionRecord& r, KeyMacroRecord& out) {
    out.macro_type = 0;
    out.macro_value = 0;
    out.macro_value2 = 0;
    out.macro_value3 = 0;
    out.macro_desc.Empty();
    const auto& keys = KeyCodeTable::Instance();
    switch (r.type) {
    case kActionKey:
        out.macro_type = 2;
        if (r.b1 == 0) {
            out.macro_value = r.b2;
        } else if (r.b2 != 0) {
            out.macro_value = r.b2;
            out.macro_value2 = r.b1;
        } else {
            int bit = SingleModifierBit(r.b1);
            out.macro_value = bit >= 0 ? 0xE0 + bit : 0;
        }
        out.macro_desc = keys.UsageToKeyName(out.macro_value);
        break;
    case kActionMouse:
    case kActionMouseWheel:
        DecodeMouse(r, out);
        break;
    case kActionConsumer:
        out.macro_type = 6;
        out.macro_value = r.b2 * 256 + r.b1;
        out.macro_desc = FindLabel(kConsumerLabels.data(), kConsumerLabels.data() + kConsumerLabels.size(), r.b1, r.b2);
        break;
    case kActionMacro:
        out.macro_type = 3;
        out.macro_value = r.b1 + 1;
        out.macro_value2 = r.b2;
        out.macro_desc.Format(L"M%d", r.b1 + 1);
        break;
    case kActionDks:
    case kActionTgl:
    case kActionMt:
        // Advanced keys keep type 0: they are shown but never imported.
        out.macro_value = r.b1 + 1;
        out.macro_value2 = r.b2;
        out.macro_desc = r.type == kActionDks ? L"DKS" : r.type == kActionTgl ? L"TGL" : L"MT";
        break;
    case kActionSpecial:
        out.macro_type = 12;
        out.macro_value = r.b2 * 256 + r.b1;
        out.macro_desc = SpecialLabel(r.b1, r.b2);
        break;
    default:
        break;
    }
}

void DecodeStoredKeyAction(const KeyActionRecord& r, KeyMacroRecord& out, const std::function<int(int index)>& macroAtIndex) {
    DecodeKeyAction(r, out);
    if (r.type != kActionMacro) return;
    // The encoder writes the macro's place in the table, not its id: ids stay as they
    // were when macros before it are deleted, places move up.
    const int id = macroAtIndex ? macroAtIndex(r.b1) : 0;
    out.macro_value = id > 0 ? id : 0;
    out.macro_value2 = 0;
    if (id <= 0) out.macro_type = 0;
}

bool EncodeKeyAction(uint8_t* image, int position, const KeyMacroRecord& a, const KeyActionContext& context) {
    if (!image || position < 0) return false;
    uint8_t* record = image + position * 3;
    auto write = [record](uint8_t type, uint8_t b1, uint8_t b2) {
        record[0] = type;
        record[1] = b1;
        record[2] = b2;
    };
    auto slotOf = [&](uint8_t type) {
        return context.findSlot ? context.findSlot(type, a.fn_layer, a.key_code) : -1;
    };
    // Advanced keys: the type byte always, the slot when the key has one.
    auto writeAdvanced = [&](uint8_t type, bool withB2, uint8_t b2) {
        record[0] = type;
        int slot = slotOf(type);
        if (slot < 0) return;
        record[1] = static_cast<uint8_t>(slot);
        if (withB2) record[2] = b2;
    };

    switch (a.macro_type) {
    case 1:
        write(kActionKey, 0, 0);
        return true;
    case 2:
        if (a.macro_value2 == 0 && a.macro_value >= 0xE0 && a.macro_value <= 0xE7) {
            write(kActionKey, static_cast<uint8_t>(ModifierUsageToBit(a.macro_value)), 0);
        } else {
            write(kActionKey, static_cast<uint8_t>(ModifierUsageToBit(a.macro_value2)), static_cast<uint8_t>(a.macro_value));
        }
        return true;
    case 3: {
        int index = 0, playTimes = 0;
        if (!context.findMacro || !context.findMacro(a.macro_value, &index, &playTimes)) return false;
        write(kActionMacro, static_cast<uint8_t>(index), static_cast<uint8_t>(playTimes));
        return true;
    }
    case 5: {
        static constexpr KeyActionRecord kMouse[] = {
            {0x20, 0, 0}, {0x20, 1, 0}, {0x20, 4, 0}, {0x20, 2, 0}, {0x20, 1, 1},
            {0x21, 0, 1}, {0x21, 0, 0xFF}, {0x20, 0x10, 0}, {0x20, 8, 0},
        };
        const auto& m = (a.macro_value >= 1 && a.macro_value <= 8) ? kMouse[a.macro_value] : kMouse[0];
        write(m.type, m.b1, m.b2);
        return true;
    }
    case 6:
        write(kActionConsumer, static_cast<uint8_t>(a.macro_value & 0xFF), static_cast<uint8_t>((a.macro_value >> 8) & 0xFF));
        return true;
    case 12:
        write(kActionSpecial, static_cast<uint8_t>(a.macro_value & 0xFF), static_cast<uint8_t>((a.macro_value >> 8) & 0xFF));
        return true;
    case 14:
        writeAdvanced(kActionDks, false, 0);
        return true;
    case 15: {
        int type = 0, reserved = 0;
        bool mt = context.findAdvancedKey && context.findAdvancedKey(a.macro_value, &type, &reserved) && type == 15;
        writeAdvanced(kActionMt, mt, static_cast<uint8_t>(reserved / 10));
        return true;
    }
    case 16:
        writeAdvanced(kActionTgl, false, 0);
        return true;
    case 17:
    case 18:
    case 19: {
        uint8_t type = static_cast<uint8_t>(kActionRs + (a.macro_type - 17));
        int partner = context.findPosition ? context.findPosition(a.macro_value3) : -1;
        writeAdvanced(type, true, static_cast<uint8_t>(partner));
        return true;
    }
    default:
        return false;
    }
}
