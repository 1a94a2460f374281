/*
 * Tracks, as one bit per table, which writes are due, unchanged or waiting, and counts failed
 * retries until a new round or connection resets them.
 */
#include "DueWrites.h"

void DueWrites::NewRound(int tables, bool userChange) {
    tables &= kAllTables;
    if (userChange) {
        m_unchanged &= ~tables;
    } else {
        m_unchanged |= tables & ~m_due;
    }
    m_waiting &= ~tables;
    for (int bit = 0; bit < 6; ++bit) {
        if (tables & (1 << bit)) m_failedRetries[bit] = 0;
    }
}

void DueWrites::MarkWritten(int tables) {
    // Cleared first, since a round without a user change marks only tables that aren't due as
    // unchanged.
    m_due &= ~tables;
    NewRound(tables);
}

int DueWrites::CountFailedRetry(int tables) {
    int usedUp = 0;
    for (int bit = 0; bit < 6; ++bit) {
        const int table = 1 << bit;
        if (!(tables & m_due & table) || (m_waiting & table)) continue;
        // The failure that reaches kRetries reports the table once; its waiting bit then stops
        // further counting.
        if (++m_failedRetries[bit] >= kRetries) {
            m_waiting |= table;
            usedUp |= table;
        }
    }
    return usedUp;
}

void DueWrites::NewConnection() {
    m_waiting = 0;
    for (int& retries : m_failedRetries) retries = 0;
}

void DueWrites::Clear() {
    m_due = 0;
    m_unchanged = 0;
    NewConnection();
}
