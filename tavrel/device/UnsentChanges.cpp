#include "UnsentChanges.h"

void UnsentChanges::Begin(int tables) {
    ScopedLock lock(m_lock);
    for (int bit = 0; bit < kTables; ++bit) {
        if (tables & (1 << bit)) ++m_changes[bit];
    }
}

void UnsentChanges::End(int tables) {
    ScopedLock lock(m_lock);
    for (int bit = 0; bit < kTables; ++bit) {
        if ((tables & (1 << bit)) && m_changes[bit] > 0) --m_changes[bit];
    }
}

bool UnsentChanges::Any(int tables) {
    ScopedLock lock(m_lock);
    return AnyLocked(tables);
}

bool UnsentChanges::StoreUnlessChanged(int tables, const std::function<void()>& store) {
    ScopedLock lock(m_lock);
    if (AnyLocked(tables)) return false;
    store();
    return true;
}

bool UnsentChanges::AnyLocked(int tables) const {
    for (int bit = 0; bit < kTables; ++bit) {
        if ((tables & (1 << bit)) && m_changes[bit] > 0) return true;
    }
    return false;
}
