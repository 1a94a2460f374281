// What saving or deleting an advanced key does to the key assignments of a profile:
// the "t_key_macro_data" rows that bind the key (or both keys of a pair) to the advanced
// key, the performance values RS, SOCD and OKS give their keys, and the default rows the
// keys get back when the advanced key is deleted.
#pragma once

#include "CString.h"
#include "KeyMacroRecord.h"
#include "MagneticKeyRecord.h"

#include <functional>
#include <vector>

class SettingsDatabase;

// The new actuation (travel steps) and rapid-trigger word of one key.
struct KeyPerfChange {
    int keyCode = 0;
    int actuation = 0;
    int rapidWord = 0;
};

struct AdvancedKeyBinding {
    std::vector<KeyMacroRecord> rows;  // written in one transaction
    std::vector<KeyPerfChange> perf;   // for the performance page's keys and their table
    int tableBit = 0;                  // the key table the worker must write
};

// The rapid-trigger word a key has now (as the performance page holds it).
using RapidWordReader = std::function<int(int keyCode)>;

// The binding of the saved advanced key `key` (its row id `macroId`) to the key value
// the page's picture holds, on (profile, layer). Existing rows are read for the fields
// the binding keeps; nothing is written.
AdvancedKeyBinding BindAdvancedKey(SettingsDatabase& database, int profile, int layer, int keyValue, int macroId,
                                   const MagneticKeyRecord& key, const RapidWordReader& rapidWord);

// The default assignment of a key on layer 0: the plain key (type 2 with its own code),
// the key with code 255 type 12 with value 511; named by its key cap.
KeyMacroRecord LayerZeroDefault(int profile, int keyCode);

// A key that does nothing: a keyboard key without a usage (the key map's record 0x10, 0, 0).
KeyMacroRecord NoActionRow();

// What the keyboard gives a key of `profile` on `layer` when nothing else is assigned:
// LayerZeroDefault on layer 0; on other layers the keyboard's own default (the row of
// profile 1, layer + 100), else NoActionRow. Addressed to (profile, layer, key).
KeyMacroRecord KeyboardDefaultRow(SettingsDatabase& database, int profile, int layer, int keyCode);

// After the advanced key `macroId` was deleted: every key of the profile bound to it gets
// its default back on `layer` (on layer 0 a pair's partner too; on other layers the row
// of profile 1, layer + 100, else NoActionRow). Returns the key tables
// the worker must write again (the bits combined), 0 when no key was bound, and -1 when
// the rows could not be read or the database refused them (none of them is stored).
int RestoreKeysOfDeletedAdvancedKey(SettingsDatabase& database, int profile, int layer, int macroId);

// One DKS key slot as a step row: the key it sends and the stages it acts at.
struct DksStepRow {
    CString name;
    int keyCode = 0;
    int actionMask = 0;  // the slot's 10-bit action mask
};

// Stores an advanced key edited in the editor: a new key (macroId 0 or less) is inserted,
// an existing one gets its five editable columns rewritten. A DKS key's step rows are then
// replaced by `steps`, all in one transaction. Returns the key's row id; 0 when the
// database refused any of it (nothing of it is kept then).
int StoreAdvancedKey(SettingsDatabase& database, int macroId, const MagneticKeyRecord& key,
                     const std::vector<DksStepRow>& steps);
