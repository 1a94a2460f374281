/*
 * Turns an advanced key into the assignment rows that bind it, and turns those rows back into
 * defaults once it is deleted. StoreAdvancedKey saves the key's record and answers its id;
 * BindAdvancedKey puts that id into macro_value of each row it binds, and
 * RestoreKeysOfDeletedAdvancedKey finds the rows again by it. BindAdvancedKey only reads the
 * database and leaves writing its rows to the caller, while the other two write themselves.
 */
#include "AdvancedKeyBindings.h"

#include "AdvancedKeyValues.h"
#include "KeyCodeTable.h"
#include "RecordList.h"
#include "SettingsDatabase.h"

#include <tuple>

namespace {

// The table is indexed by distance from ADVKEY_DKS, so its order must follow the type values; a
// type outside the range gets an empty label.
const wchar_t* TypeLabel(int type) {
    static const wchar_t* const labels[] = {L"DKS", L"MT", L"TGL", L"RS", L"SOCD", L"OKS"};
    return IsAdvancedKeyType(type) ? labels[type - ADVKEY_DKS] : L"";
}

// The key's row as stored, or a row addressing it (profile, layer, key) when none is.
KeyMacroRecord CurrentRow(SettingsDatabase& database, int profile, int layer, int keyCode) {
    KeyMacroRecord row;
    // A failed read may have touched the row, so it starts empty again before it is addressed.
    if (!database.KeyAssignments().GetKeyMacro(profile, layer, keyCode, row)) row = KeyMacroRecord{};
    row.profile = profile;
    row.fn_layer = layer;
    row.key_code = keyCode;
    return row;
}

// Both rows of a pair carry the same id and the same key_value; only key_code and the partner in
// macro_value3 are swapped.
KeyMacroRecord PairRow(int profile, int layer, int keyCode, int partner, int macroId, const MagneticKeyRecord& key) {
    KeyMacroRecord row;
    row.profile = profile;
    row.fn_layer = layer;
    row.key_code = keyCode;
    row.macro_type = key.macro_type;
    row.macro_value = macroId;
    row.macro_value2 = key.key_value;
    row.macro_value3 = partner;
    row.macro_desc = TypeLabel(key.macro_type);
    return row;
}

// A key of an OKS pair that the mode leaves out: unbound, its value the partner of the
// pair it was in before (-1 when it was in none).
KeyMacroRecord UnboundOksRow(SettingsDatabase& database, int profile, int layer, int keyCode) {
    const KeyMacroRecord before = CurrentRow(database, profile, layer, keyCode);
    KeyMacroRecord row;
    row.profile = profile;
    row.fn_layer = layer;
    row.key_code = keyCode;
    row.macro_type = 0;
    row.macro_value = PairPartner(keyCode, before.macro_value2);
    row.macro_desc = KeyCodeTable::Instance().UsageToKeyName(keyCode);
    return row;
}

void BindPair(SettingsDatabase& database, int profile, int layer, int macroId, const MagneticKeyRecord& key,
              const RapidWordReader& rapidWord, AdvancedKeyBinding& binding) {
    const int a = PairFirstKey(key.key_value);
    const int b = PairSecondKey(key.key_value);
    if (key.macro_type != ADVKEY_OKS) {
        binding.rows.push_back(PairRow(profile, layer, a, b, macroId, key));
        binding.rows.push_back(PairRow(profile, layer, b, a, macroId, key));
        // Both words are read before the SOCD marks are set, because ApplySocdMarks changes the
        // two together; other types keep the words as read.
        int wordA = rapidWord(a);
        int wordB = rapidWord(b);
        if (key.macro_type == ADVKEY_SOCD) ApplySocdMarks(key.key1_value >> 4, wordA, wordB);
        binding.perf.push_back({a, key.reserved, wordA});
        binding.perf.push_back({b, key.reserved, wordB});
        return;
    }
    // The mode is the high part of key1_value: 0x20 gives mode 2, which binds a and unbinds b.
    // Mode 1 binds both, mode 3 only b, and any other value adds no rows. A bound key's
    // performance entry takes key1_value itself, not its rapid word.
    const int mode = key.key1_value >> 4;
    if (mode < 1 || mode > 3) return;
    const bool bindA = mode != 3;
    const bool bindB = mode != 2;
    for (const auto& [code, partner, bound] : {std::tuple{a, b, bindA}, std::tuple{b, a, bindB}}) {
        if (bound) {
            binding.rows.push_back(PairRow(profile, layer, code, partner, macroId, key));
            binding.perf.push_back({code, key.reserved, key.key1_value});
        } else {
            binding.rows.push_back(UnboundOksRow(database, profile, layer, code));
        }
    }
}

}  // namespace

AdvancedKeyBinding BindAdvancedKey(SettingsDatabase& database, int profile, int layer, int keyValue, int macroId,
                                   const MagneticKeyRecord& key, const RapidWordReader& rapidWord) {
    AdvancedKeyBinding binding;
    binding.tableBit = AdvancedKeyTableBit(key.macro_type);
    if (IsKeyPairType(key.macro_type)) {
        BindPair(database, profile, layer, macroId, key, rapidWord, binding);
    } else if (IsAdvancedKeyType(key.macro_type)) {
        // Starting from the stored row keeps the fields not set here. A single key adds no
        // performance entries, and a type that is neither pair nor single leaves the rows empty.
        KeyMacroRecord row = CurrentRow(database, profile, layer, keyValue);
        row.macro_type = key.macro_type;
        row.macro_value = macroId;
        row.macro_desc = TypeLabel(key.macro_type);
        binding.rows.push_back(row);
    }
    return binding;
}

// Key 4 becomes type 2 with value 4; only key 255 differs, with type 12 and value 0x1FF.
KeyMacroRecord LayerZeroDefault(int profile, int keyCode) {
    constexpr int kFnKeyCode = 255;
    KeyMacroRecord row;
    row.profile = profile;
    row.fn_layer = 0;
    row.key_code = keyCode;
    row.macro_type = keyCode == kFnKeyCode ? 12 : 2;
    row.macro_value = keyCode == kFnKeyCode ? 0x1FF : keyCode;
    row.macro_desc = KeyCodeTable::Instance().UsageToKeyName(keyCode);
    return row;
}

// Profile, layer and key code are left for the caller to fill in.
KeyMacroRecord NoActionRow() {
    KeyMacroRecord row;
    row.macro_type = 2;
    row.macro_value = 0;
    return row;
}

KeyMacroRecord KeyboardDefaultRow(SettingsDatabase& database, int profile, int layer, int keyCode) {
    constexpr int kDefaultLayerOffset = 100;
    if (layer == 0) return LayerZeroDefault(profile, keyCode);
    KeyMacroRecord row;
    // Defaults of the upper layers are stored under profile 1 whatever profile is asked for: layer
    // 1 is read from layer 101. The row is therefore readdressed below, or an update would aim at
    // the default itself.
    if (!database.KeyAssignments().GetKeyMacro(1, layer + kDefaultLayerOffset, keyCode, row)) {
        // The keyboard has no default of its own there: the key does nothing.
        row = NoActionRow();
    }
    row.profile = profile;
    row.fn_layer = layer;
    row.key_code = keyCode;
    return row;
}

// Answers the bits of the tables the deleted key used, 0 when no row names it, or -1 when reading
// or writing failed. Test for -1 before using the result as a mask, since it has every bit set.
int RestoreKeysOfDeletedAdvancedKey(SettingsDatabase& database, int profile, int layer, int macroId) {
    RecordList<KeyMacroRecord> rows;
    if (database.KeyAssignments().GetKeyMacrosOfProfile(profile, rows).Failed()) return -1;
    int tables = 0;
    std::vector<KeyMacroRecord> restored;
    // A key is written back only when it has a row of its own on the layer.
    auto restoreOnLayerZero = [&](int keyCode) {
        KeyMacroRecord existing;
        if (keyCode > 0 && database.KeyAssignments().GetKeyMacro(profile, 0, keyCode, existing))
            restored.push_back(LayerZeroDefault(profile, keyCode));
    };
    for (const auto& stored : rows) {
        const KeyMacroRecord& row = *stored;
        // The type is checked along with the id because ordinary rows use macro_value for other
        // things: key 4's default also holds 4 there and must not match advanced key 4.
        if (!IsAdvancedKeyType(row.macro_type) || row.macro_value != macroId) continue;
        tables |= AdvancedKeyTableBit(row.macro_type);
        if (layer != 0) {
            restored.push_back(KeyboardDefaultRow(database, profile, layer, row.key_code));
            continue;
        }
        // The partner is restored too, since an OKS mode may have left it unbound with type 0,
        // which the test above skips. When both rows match, each key is merely listed twice with
        // the same default.
        if (IsKeyPairType(row.macro_type)) restoreOnLayerZero(PairPartner(row.key_code, row.macro_value2));
        restoreOnLayerZero(row.key_code);
    }
    if (!restored.empty() && !database.KeyAssignments().UpdateKeyMacros(restored)) return -1;
    return tables;
}

// An id above 0 updates that record, any other inserts a new one. The lambda changes macroId by
// reference, so the new id reaches the return, but a later failure still answers 0.
int StoreAdvancedKey(SettingsDatabase& database, int macroId, const MagneticKeyRecord& key,
                     const std::vector<DksStepRow>& steps) {
    const bool stored = database.RunInOneTransaction([&] {
        if (macroId > 0) {
            if (!database.KeyAssignments().UpdateMagneticKey(macroId, key)) return false;
        } else {
            macroId = database.KeyAssignments().InsertMagneticKey(key);
            if (macroId <= 0) return false;
        }
        if (key.macro_type != ADVKEY_DKS) return true;
        // The old steps go first, so that steps dropped in an edit do not remain beside the new
        // ones.
        if (!database.KeyAssignments().DeleteKeyItems(macroId)) return false;
        for (const DksStepRow& step : steps) {
            KeyItemRecord item;
            item.macro_id = macroId;
            item.trigger_state1 = step.actionMask;
            item.key_value = step.keyCode;
            item.key_name = step.name;
            if (database.KeyAssignments().InsertKeyItem(item) <= 0) return false;
        }
        return true;
    });
    return stored ? macroId : 0;
}
