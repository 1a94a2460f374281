// Key assignments ("t_key_macro_data"), advanced keys ("t_magnetic_key_data") and
// their steps ("t_key_item_data").
// One part of SettingsDatabase, reached through its accessor; the conventions of
// the statement methods are the database's (see SettingsDatabase.h).
#pragma once

#include "KeyItemRecord.h"
#include "KeyMacroRecord.h"
#include "MagneticKeyRecord.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SettingsRows.h"

#include <vector>

class KeyAssignmentRows : public SettingsRows {
public:
    using SettingsRows::SettingsRows;

    int CountKeyMacros(int profile);
    [[nodiscard]] bool InsertKeyMacros(const std::vector<KeyMacroRecord>& records);
    // Changes the row of the record's profile, layer and key code; never inserts.
    [[nodiscard]] bool UpdateKeyMacro(const KeyMacroRecord& record);
    [[nodiscard]] bool UpdateKeyMacros(const std::vector<KeyMacroRecord>& records);
    bool GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroRecord& record);
    RowsRead GetKeyMacrosOfLayer(int profile, int fnLayer, RecordList<KeyMacroRecord>& records);
    RowsRead GetKeyMacrosOfProfile(int profile, RecordList<KeyMacroRecord>& records);
    RowsRead GetAllKeyMacros(RecordList<KeyMacroRecord>& records);
    [[nodiscard]] int InsertMagneticKey(const MagneticKeyRecord& record);
    RowsRead GetMagneticKeysOfProfile(int profile, RecordList<MagneticKeyRecord>& records);
    bool GetMagneticKey(int macroId, MagneticKeyRecord& record);
    // Writes the two keys, their names and the reserved value of the row macroId.
    [[nodiscard]] bool UpdateMagneticKey(int macroId, const MagneticKeyRecord& record);
    // Deletes the advanced key and its steps; the assignments that point to it are the
    // caller's to change.
    [[nodiscard]] bool DeleteMagneticKey(int macroId);
    [[nodiscard]] int InsertKeyItem(const KeyItemRecord& record);
    [[nodiscard]] bool DeleteKeyItems(int macroId);
    // Steps in the order they were inserted.
    RowsRead GetKeyItems(int macroId, RecordList<KeyItemRecord>& records);
};
