// The 3-byte key-action record of one key position in a keyboard key map, and its
// translation to and from a stored key assignment (a "t_key_macro_data" row).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "KeyMacroRecord.h"

// Position p of a layer image occupies bytes 3p to 3p+2: type byte, then b1 and b2.
struct KeyActionRecord {
    uint8_t type = 0;
    uint8_t b1 = 0;
    uint8_t b2 = 0;
};

// Record types the keyboard knows.
enum KeyActionType : uint8_t {
    kActionKey = 0x10,
    kActionMouse = 0x20,
    kActionMouseWheel = 0x21,
    kActionConsumer = 0x30,
    kActionMacro = 0x70,
    kActionDks = 0x90,
    kActionTgl = 0x91,
    kActionMt = 0x92,
    kActionRs = 0x93,
    kActionSocd = 0x94,
    kActionOks = 0x95,
    kActionSpecial = 0xF0,
};

// The HID usage a record stands for (used for live key travel): type 0x10 gives the
// modifier's usage when b1 is exactly one modifier bit, else b2; type 0xF0 gives 0xFF
// when b1 is 0xFF; anything else 0.
int KeyRecordToUsage(int type, int b1, int b2);

// Fills macro_type, macro_value, macro_value2, macro_value3 and macro_desc of `out`
// from a record. Decoded type 0 means the record is not an assignment (advanced keys
// are never imported from the keyboard). A macro record gives the macro's place in the
// keyboard's macro table + 1 (its number as shown) and how often the key plays it; the
// stored form of it is DecodeStoredKeyAction's.
void DecodeKeyAction(const KeyActionRecord& record, KeyMacroRecord& out);

// As DecodeKeyAction, in the form the database stores: a macro record names its macro by
// id (the one `macroAtIndex` gives for its place in the keyboard's macro table), and the
// key's row holds 0 beside it (how often it plays is the macro's own setting). A macro
// record of a place that holds no known macro decodes to type 0: it is not taken.
void DecodeStoredKeyAction(const KeyActionRecord& record, KeyMacroRecord& out, const std::function<int(int index)>& macroAtIndex);

// What the encoder needs to know beyond the assignment itself.
struct KeyActionContext {
    // Index in the list of all macros and how often the key plays it; false when no
    // macro has that id.
    std::function<bool(int macroId, int* index, int* playTimes)> findMacro;
    // Slot of an advanced key of (fn_layer, key_code) in the DKS, six-byte or TGL table
    // (looked up with fn_layer * 256 + key_code); -1 when the key has no slot.
    std::function<int(uint8_t type, int fnLayer, int keyCode)> findSlot;
    // Position of a key code in the key map; -1 when it has none.
    std::function<int(int keyCode)> findPosition;
    // The advanced key's type and reserved value (for MT); false when it does not exist.
    std::function<bool(int advancedKeyId, int* type, int* reserved)> findAdvancedKey;
};

// Writes the record of one assignment into `image` at `position` (3 bytes). Returns
// false when nothing was written (unknown type, macro that no longer exists).
bool EncodeKeyAction(uint8_t* image, int position, const KeyMacroRecord& assignment, const KeyActionContext& context);
