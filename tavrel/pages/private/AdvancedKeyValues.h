// How an advanced key's settings become a "t_magnetic_key_data" row and back: the five
// columns each kind fills from the editor's controls, the radio and slider positions a
// stored row loads into, and the small rules of key pairs (partner key, SOCD marks).
// Pure functions; the editor and the advanced-key page build on them.
#pragma once

#include "AdvancedKeyType.h"
#include "CString.h"
#include "MagneticKeyRecord.h"

// The editor's kind: the macro_type less 13 (1 DKS .. 6 OKS).
enum AdvancedKeyEditorKind : int {
    kEditDks = 1,
    kEditMt = 2,
    kEditTgl = 3,
    kEditRs = 4,
    kEditSocd = 5,
    kEditOks = 6,
};

inline bool IsAdvancedKeyType(int type) { return type >= ADVKEY_DKS && type <= ADVKEY_OKS; }
inline bool IsKeyPairType(int type) { return type >= ADVKEY_RS && type <= ADVKEY_OKS; }
inline bool IsKeyPairKind(int kind) { return kind >= kEditRs && kind <= kEditOks; }

// A key pair: the first key in bits 0-15, the second in bits 16-31.
inline int PairFirstKey(int pair) { return pair & 0xFFFF; }
inline int PairSecondKey(int pair) { return (pair >> 16) & 0xFFFF; }
inline int MakeKeyPair(int first, int second) { return (first & 0xFFFF) | ((second & 0xFFFF) << 16); }
// The other key of the pair: the second when the key is the first, the first when it is
// the second, -1 when the key is in neither half.
int PairPartner(int keyCode, int pair);

// The key table the worker must write for an advanced key of this type: 1 DKS, 4 TGL,
// 2 the shared table of MT, RS, SOCD and OKS; 0 for any other type.
int AdvancedKeyTableBit(int type);

// A key slot of the editor: the name shown and the key code it carries.
struct AdvancedKeySlot {
    CString name;
    int code = 0;
};

// What the editor's controls hold when Apply is pressed; the defaults are the controls'
// values when a panel is built.
struct AdvancedKeySettings {
    int dksTravel[4] = {10, 30, 30, 10};  // stage travels in tenths of a millimetre
    AdvancedKeySlot slots[4];             // DKS slots 0-3; MT slots 0 and 1; TGL slot 0
    int holdSlider = 20;                  // MT hold time in tens of milliseconds (1-100)
    int rsSwitch = 0;
    int rsActuation = 75;                 // travel steps of 0.02 mm
    int socdMode = 0;                     // 0, 16, 32 or 48
    int socdSwitch = 0;
    int socdActuation = 75;
    int oksMode = 16;                     // 16, 32, 48; 0 when no mode is checked
    int oksRapid = 20;
    int oksActuation = 75;
};

// Writes key1_value, key2_value, key1_name, key2_name and reserved for the kind (DKS
// keeps the record's key_value in reserved, the key it sits on); a new
// row also gets profile, key_value, fn_layer 0, macro_type and an empty name. False (and
// the record untouched) when MT lacks one of its two keys or TGL its key, or the kind is
// not 1-6.
bool FillAdvancedKeyColumns(int kind, const AdvancedKeySettings& settings, MagneticKeyRecord& record);
// The stored values a panel loads back into its controls (the inverse of the above for
// the columns the controls show); slots and DKS step rows are loaded by the editor.
void ReadAdvancedKeyColumns(const MagneticKeyRecord& record, AdvancedKeySettings& settings);

// The DKS slot names joined with "+", empty slots left out.
CString JoinDksSlotNames(const AdvancedKeySlot (&slots)[4]);
// The MT hold time in milliseconds for a slider position.
inline int HoldTimeMs(int sliderPosition) { return sliderPosition * 10; }

// The bits of a key's rapid-trigger word (its key_mode) that mark it as a key of an SOCD
// or OKS pair.
constexpr int kPairFlagBits = 0xF0;
// The rapid-trigger words of the two keys of an SOCD pair for its stored mode
// (key1_value >> 4): the high nibble marks which key wins. Other modes leave them.
void ApplySocdMarks(int mode, int& firstWord, int& secondWord);

// A pair mode naming one of its keys, as the editor's choices and the key page's labels
// both show it: the mode text `mode`, the key's name and the suffix text `suffix` in the
// language's own form (text 796: "Priority (S-key)", "优先（S键）").
CString KeyModeText(int mode, const CString& key, int suffix);
