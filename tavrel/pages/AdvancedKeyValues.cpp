/*
 * Converts an advanced key's editor settings into the columns of its stored record and back.
 * FillAdvancedKeyColumns packs and ReadAdvancedKeyColumns unpacks, so a change of layout in one
 * needs the same change in the other. The other functions serve key pairs, table bits and display
 * texts. No state is kept between calls.
 */
#include "AdvancedKeyValues.h"

#include "LanguageText.h"

// Gives -1 when keyCode is neither half of the pair.
int PairPartner(int keyCode, int pair) {
    if (keyCode == PairFirstKey(pair)) return PairSecondKey(pair);
    if (keyCode == PairSecondKey(pair)) return PairFirstKey(pair);
    return -1;
}

// The bits are separate powers of two, so the tables of several kinds can be ORed together: DKS
// with TGL gives 5. MT, RS, SOCD and OKS share one table, and an unknown type adds no bit.
int AdvancedKeyTableBit(int type) {
    switch (type) {
    case ADVKEY_DKS: return 1;
    case ADVKEY_TGL: return 4;
    case ADVKEY_MT:
    case ADVKEY_RS:
    case ADVKEY_SOCD:
    case ADVKEY_OKS: return 2;
    default: return 0;
    }
}

// Skipped slots leave no stray plus sign: A, empty, C, empty gives A+C.
CString JoinDksSlotNames(const AdvancedKeySlot (&slots)[4]) {
    CString joined;
    for (const AdvancedKeySlot& slot : slots) {
        if (slot.name.IsEmpty()) continue;
        if (!joined.IsEmpty()) joined += L"+";
        joined += slot.name;
    }
    return joined;
}

namespace {

// RS and SOCD keep a fixed press and release travel of 0.2 mm in both halves.
constexpr int kPairFixedTravels = 0x000A000A;

struct Columns {
    int key1Value = 0;
    int key2Value = 0;
    CString key1Name;
    CString key2Name;
    int reserved = 0;
};

// Fills c instead of the record, so a missing name or an unknown kind leaves the record untouched.
bool ColumnsOf(int kind, const AdvancedKeySettings& s, int keyValue, Columns& c) {
    switch (kind) {
    case kEditDks:
        // Two travels share a column, one byte each: 10 and 20 give 20 * 256 + 10 = 5130. Bits
        // above 255 are cut off.
        c.key1Value = ((s.dksTravel[1] & 0xFF) << 8) | (s.dksTravel[0] & 0xFF);
        c.key2Value = ((s.dksTravel[3] & 0xFF) << 8) | (s.dksTravel[2] & 0xFF);
        c.key1Name = JoinDksSlotNames(s.slots);
        c.reserved = keyValue;   // the key the DKS sits on
        return true;
    case kEditMt:
        if (s.slots[0].name.IsEmpty() || s.slots[1].name.IsEmpty()) return false;
        c.key1Value = s.slots[0].code;
        c.key2Value = s.slots[1].code;
        c.key1Name = s.slots[0].name;
        c.key2Name = s.slots[1].name;
        c.reserved = HoldTimeMs(s.holdSlider);
        return true;
    case kEditTgl:
        if (s.slots[0].name.IsEmpty()) return false;
        c.key1Value = s.slots[0].code;
        c.key1Name = s.slots[0].name;
        return true;
    case kEditRs:
        c.key1Value = s.rsSwitch ? 1 : 0;
        c.key2Value = kPairFixedTravels;
        c.reserved = s.rsActuation;
        return true;
    case kEditSocd:
        // The switch takes the low four bits and the mode those above: mode 0x20 with switch 1
        // gives 0x21, and reading takes 33 >> 4 = 2.
        c.key1Value = (s.socdMode & ~0xF) | (s.socdSwitch & 0xF);
        c.key2Value = kPairFixedTravels;
        c.reserved = s.socdActuation;
        return true;
    case kEditOks:
        c.key1Value = s.oksMode | 1;
        c.key2Value = (s.oksRapid << 16) | (s.oksRapid & 0xFFFF);
        c.reserved = s.oksActuation;
        return true;
    default:
        return false;
    }
}

}  // namespace

// record.key_value must be set before the call, because DKS copies it into reserved.
bool FillAdvancedKeyColumns(int kind, const AdvancedKeySettings& settings, MagneticKeyRecord& record) {
    Columns c;
    if (!ColumnsOf(kind, settings, record.key_value, c)) return false;
    record.macro_type = kind + 13;
    record.key1_value = c.key1Value;
    record.key2_value = c.key2Value;
    record.key1_name = c.key1Name;
    record.key2_name = c.key2Name;
    record.reserved = c.reserved;
    return true;
}

// Settings the record's type does not cover, or whose stored value is out of range, keep what the
// caller had in s.
void ReadAdvancedKeyColumns(const MagneticKeyRecord& r, AdvancedKeySettings& s) {
    switch (r.macro_type) {
    case ADVKEY_DKS:
        s.dksTravel[0] = r.key1_value & 0xFF;
        s.dksTravel[1] = (r.key1_value >> 8) & 0xFF;
        s.dksTravel[2] = r.key2_value & 0xFF;
        s.dksTravel[3] = (r.key2_value >> 8) & 0xFF;
        break;
    case ADVKEY_MT:
        s.slots[0] = {r.key1_name, r.key1_value};
        s.slots[1] = {r.key2_name, r.key2_value};
        s.holdSlider = r.reserved / 10;
        break;
    case ADVKEY_TGL:
        s.slots[0] = {r.key1_name, r.key1_value};
        break;
    case ADVKEY_RS:
        s.rsActuation = r.reserved;  // the switch keeps its initial state
        break;
    case ADVKEY_SOCD: {
        // Testing for 15 or less also turns a negative column into mode 0.
        const int mode = r.key1_value <= 15 ? 0 : (r.key1_value >> 4);
        if (mode >= 0 && mode <= 3) s.socdMode = mode << 4;
        s.socdActuation = r.reserved;
        break;
    }
    case ADVKEY_OKS: {
        const int mode = r.key1_value >> 4;
        if (mode >= 1 && mode <= 3) s.oksMode = mode << 4;
        // Packing writes the same rapid value into both halves; a column with unequal halves
        // leaves the setting alone.
        if (PairFirstKey(r.key2_value) == PairSecondKey(r.key2_value)) s.oksRapid = PairFirstKey(r.key2_value);
        s.oksActuation = r.reserved;
        break;
    }
    default: break;
    }
}

// Here mode is the plain number 0 to 3, not shifted by four. Mode 0 clears the marks of both
// words, an unknown mode changes neither, and the bits outside kPairFlagBits are kept.
void ApplySocdMarks(int mode, int& firstWord, int& secondWord) {
    int first = 0;
    int second = 0;
    switch (mode) {
    case 0: break;
    case 1: first = 0x10; second = 0x20; break;
    case 2: first = 0x20; second = 0x10; break;
    case 3: first = second = 0x30; break;
    default: return;
    }
    firstWord = (firstWord & ~kPairFlagBits) | first;
    secondWord = (secondWord & ~kPairFlagBits) | second;
}

// mode and suffix are text ids. A translated form must take three strings in this order, as the
// fallback does.
CString KeyModeText(int mode, const CString& key, int suffix) {
    constexpr int kKeyModeForm = 796;
    CString form = GetLanguageText(L"KB.DIALOG", kKeyModeForm);
    if (form.IsEmpty()) form = L"%s (%s%s)";
    CString text;
    text.Format(form.GetString(), GetLanguageText(L"KB.DIALOG", mode).GetString(), key.GetString(),
                GetLanguageText(L"KB.DIALOG", suffix).GetString());
    return text;
}
