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

void UnsentChanges::Run(int tables) {
    ScopedLock lock(m_lock);
    for (int bit = 0; bit < kTables; ++bit) {
        if (tables & (1 << bit)) ++m_running[bit];
    }
}

void UnsentChanges::EndRun(int tables) {
    ScopedLock lock(m_lock);
    for (int bit = 0; bit < kTables; ++bit) {
        if (!(tables & (1 << bit))) continue;
        if (m_running[bit] > 0) --m_running[bit];
        if (m_changes[bit] > 0) --m_changes[bit];
    }
}

bool UnsentChanges::ShowUnlessChangedMeanwhile(int tables, const std::function<void()>& show) {
    ScopedLock lock(m_lock);
    for (int bit = 0; bit < kTables; ++bit) {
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
