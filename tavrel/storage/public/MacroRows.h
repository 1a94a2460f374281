// Macros ("t_macro_data") and their steps ("t_macrorecord").
// One part of SettingsDatabase, reached through its accessor; the conventions of
// the statement methods are the database's (see SettingsDatabase.h).
#pragma once

#include "CString.h"
#include "MacroRecord.h"
#include "MacroStepRecord.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SettingsRows.h"

#include <vector>

class MacroRows : public SettingsRows {
public:
    using SettingsRows::SettingsRows;

    // A new macro played once with playback option 1.
    [[nodiscard]] int AddMacro(const CString& name);
    [[nodiscard]] int InsertMacro(const MacroRecord& record);
    // Writes everything but the name.
    [[nodiscard]] bool UpdateMacro(const MacroRecord& record);
    [[nodiscard]] bool RenameMacro(int macroId, const CString& name);
    // Deletes the macro and its steps; the keys that played it go back to the keyboard's
    // default assignment and keep their rows.
    [[nodiscard]] bool DeleteMacro(int macroId);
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
