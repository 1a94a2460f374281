// The stored changes the keyboard has not taken yet, by table.
//
// A table becomes due when a write of it was not acknowledged, could not be built (a read
// it needs failed), ran into a lost connection or was dropped while the keyboard was away;
// it stops being due when a write of it is acknowledged. The worker's idle steps send due
// tables again, each at most kRetries times per round: a round begins with every change
// the user makes that cannot be written and with every connect. A table that used up its
// retries stays due until the next connect, and the user is told once per round which
// tables did not reach the keyboard.
//
// Threads. Belongs to the device session on the worker; nothing else touches it.
#pragma once

class DueWrites {
public:
    enum Table : int {
        kMacros = 1,
        kKeyMaps = 2,
        kKeyColors = 4,
        kLightMode = 8,
        kKeyPerformance = 16,
        kDeviceSettings = 32,
    };
    static constexpr int kAllTables = 63;
    static constexpr int kRetries = 3;

    // A write of these tables was not taken: due (in the round they are in).
    void MarkDue(int tables) { m_due |= tables & kAllTables; }
    // A change of these tables is about to be written (a task of the user's): if the
    // write is not taken, they get a new round of retries. A write that only repeats
    // what is stored (`userChange` false: the light mode sent as the lighting page
    // opens) gets its round too, but a table it leaves due carries no change of the
    // user's, unless one was due already.
    void NewRound(int tables, bool userChange = true);
    // The due tables that carry no change of the user's (NewRound): a notice about them
    // says that the keyboard does not answer, not that a change was not taken.
    int WithoutUserChange() const { return m_due & m_unchanged; }
    // A write of these tables was acknowledged: no longer due.
    void MarkWritten(int tables);
    // Writes of these were sent with a connection that is lost meanwhile: due for the
    // next connect (no retries before it).
    void MarkDueForNextConnect(int tables) { m_due |= tables & kAllTables; m_waiting |= tables & kAllTables; }

    // The due tables (Table bits).
    int Tables() const { return m_due; }
    bool IsDue(int tables) const { return (m_due & tables) != 0; }
    // Due tables that an idle step may send again now.
    int Retryable() const { return m_due & ~m_waiting; }
    // One retry of these tables was sent and not taken; answers the tables that have now
    // used up their retries (they wait for the next connect).
    int CountFailedRetry(int tables);
    // A new connect: every due table goes out with it, and gets a new round.
    void NewConnection();
    // Forgets everything due (a new settings database: what was stored is gone).
    void Clear();

private:
    int m_due = 0;       // Table bits
    int m_waiting = 0;   // due tables that wait for the next connect
    int m_unchanged = 0; // tables whose due write repeats what is stored
    int m_failedRetries[6] = {};
};
