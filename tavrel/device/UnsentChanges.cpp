/*
 * Counts, per table bit, the changes not yet ended and those a running task covers. A change
 * enters with Begin and leaves through End, or through Run and then EndRun. Stored or shown values
 * give way to changes still counted, and one lock covers both arrays.
 */
#include "UnsentChanges.h"

#include <algorithm>
#include <cstddef>

namespace {
// Adds `step` to the count of each table bit in `tables`; a count never goes below 0.
template <size_t N>
void CountPerTable(int (&counts)[N], int tables, int step) {
    for (size_t bit = 0; bit < N; ++bit) {
        if (tables & (1 << bit)) counts[bit] = std::max(0, counts[bit] + step);
    }
}
}  // namespace

void UnsentChanges::Begin(int tables) {
    ScopedLock lock(m_lock);
    CountPerTable(m_changes, tables, 1);
}

void UnsentChanges::End(int tables) {
    ScopedLock lock(m_lock);
    CountPerTable(m_changes, tables, -1);
}

bool UnsentChanges::Any(int tables) {
    ScopedLock lock(m_lock);
    return AnyLocked(tables);
}

bool UnsentChanges::StoreUnlessChanged(int tables, const std::function<void()>& store) {
    ScopedLock lock(m_lock);
    if (AnyLocked(tables)) return false;
    // Called under the lock, so no other thread can begin a change between the test and the store.
    store();
    return true;
}

void UnsentChanges::Run(int tables) {
    ScopedLock lock(m_lock);
    CountPerTable(m_running, tables, 1);
}

void UnsentChanges::EndRun(int tables) {
    ScopedLock lock(m_lock);
    CountPerTable(m_running, tables, -1);
    // The finished run also ends the change that Begin counted.
    CountPerTable(m_changes, tables, -1);
}

bool UnsentChanges::ShowUnlessChangedMeanwhile(int tables, const std::function<void()>& show) {
    ScopedLock lock(m_lock);
    for (int bit = 0; bit < kTables; ++bit) {
        // With two changes and one running (2 > 1) a newer change waits, so nothing is shown; with
        // 1 and 1 it is.
        if ((tables & (1 << bit)) && m_changes[bit] > m_running[bit]) return false;
    }
    show();
    return true;
}

bool UnsentChanges::AnyLocked(int tables) const {
    for (int bit = 0; bit < kTables; ++bit) {
        if ((tables & (1 << bit)) && m_changes[bit] > 0) return true;
    }
    return false;
}
