// Sets which advanced-key tables are due, as a test that steps the worker itself starts a
// case: the due ones taken as the worker takes them, then these marked as the pages mark
// them.
#pragma once

#include "SharedDeviceState.h"

inline void MakeTablesDue(SharedDeviceState& shared, int tables) {
    (void)shared.TakeDueAdvancedTables();
    shared.MarkAdvancedTablesDue(tables);
}
