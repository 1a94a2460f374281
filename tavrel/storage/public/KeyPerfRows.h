// Key performance ("t_key_perf_data").
// One part of SettingsDatabase, reached through its accessor; the conventions of
// the statement methods are the database's (see SettingsDatabase.h).
#pragma once

#include "KeyPerfRecord.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SettingsRows.h"

#include <vector>

class KeyPerfRows : public SettingsRows {
public:
    using SettingsRows::SettingsRows;

    int CountKeyPerfs(int profile);
    [[nodiscard]] bool InsertKeyPerfs(const std::vector<KeyPerfRecord>& records);
    // Changes the rows of each record's profile and key code; never inserts.
    [[nodiscard]] bool UpdateKeyPerfs(const std::vector<KeyPerfRecord>& records);
    RowsRead GetKeyPerfs(int profile, RecordList<KeyPerfRecord>& records);
};
