// Macros ("t_macro_data") and their steps ("t_macrorecord").
// One part of SettingsDatabase, reached through its accessor; the conventions of
// the statement methods are the database's (see SettingsDatabase.h).
#pragma once

#include "CString.h"
#include "KeyMacroRecord.h"
#include "MacroRecord.h"
#include "MacroStepRecord.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SettingsRows.h"

#include <vector>

// The label of a key that plays a macro, as the key pictures and the key page's macro
// cells show it: the macro's name as the macro list shows it (cut after
// kMacroKeyLabelNameLength characters with an ellipsis, so that it fits a cell), with the
// number of its steps on a second line when it has any. Deleting other macros leaves it
// as it is.
constexpr int kMacroKeyLabelNameLength = 20;
CString MacroKeyLabel(const CString& name, int steps);

class MacroRows : public SettingsRows {
public:
    using SettingsRows::SettingsRows;

    // A new macro played once with playback option 1.
    [[nodiscard]] int AddMacro(const CString& name);
    [[nodiscard]] int InsertMacro(const MacroRecord& record);
    // Writes everything but the name.
    [[nodiscard]] bool UpdateMacro(const MacroRecord& record);
    [[nodiscard]] bool RenameMacro(int macroId, const CString& name);
    // Deletes the macro and its steps, and writes `restoredKeys` (rows addressed by
    // profile, layer and key: what the keys that played it become), all in one
    // transaction. A key still playing the macro after them keeps its row with no
    // assignment (the keyboard's default stays).
    [[nodiscard]] bool DeleteMacro(int macroId, const std::vector<KeyMacroRecord>& restoredKeys = {});
    bool GetMacro(int macroId, MacroRecord& record);
    RowsRead GetAllMacros(RecordList<MacroRecord>& records);
    [[nodiscard]] int InsertMacroStep(const MacroStepRecord& record);
    [[nodiscard]] bool InsertMacroSteps(const std::vector<MacroStepRecord>& records);
    // Steps sorted by record_index.
    RowsRead GetMacroSteps(int macroId, RecordList<MacroStepRecord>& records);
    [[nodiscard]] bool DeleteMacroSteps(int macroId);
    int CountAllMacroSteps();
    int CountMacroSteps(int macroId);
};
