/*
 * Copies the selected profiles in and out one field at a time, and hands over the advanced-key
 * tables that are due.
 */
#include "SharedDeviceState.h"

SharedDeviceState::SelectedProfiles SharedDeviceState::Selected() const {
    SelectedProfiles profiles;
    profiles.key = m_selectedKey;
    profiles.advanced = m_selectedAdvanced;
    profiles.lighting = m_selectedLighting;
    profiles.performance = m_selectedPerformance;
    return profiles;
}

void SharedDeviceState::PublishSelected(const SelectedProfiles& profiles) {
    m_selectedKey = profiles.key;
    m_selectedAdvanced = profiles.advanced;
    m_selectedLighting = profiles.lighting;
    m_selectedPerformance = profiles.performance;
}

int SharedDeviceState::TakeDueAdvancedTables() {
    // Only the worker writes the tables, so only it takes them.
    if (!m_threads.MayWrite(thread_rule::Writer::kWorker)) thread_rule::Violated("advanced-key tables taken");
    // Reading and clearing are one step: a bit added at the same moment is either returned now or
    // kept for the next call.
    return m_advancedKeyMask.exchange(0);
}
