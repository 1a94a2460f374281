// Changes a page has stored (or is storing) whose write task the worker has not run yet,
// by table (DueWrites bits).
//
// A read of the keyboard's tables (a layer report, a reload request) stores what it read
// over the stored rows. Without a mark, a change the user saves while the read is under
// way would be stored first and then read over with the keyboard's old values, and its
// write task would send those. So a page marks its tables before it stores a change and
// queues the write task carrying the mark (KeyboardDlg::StoreChangeAndQueue); the worker
// ends the mark when it has run that task (the write then leaves the tables due or
// taken). A reader checks and stores under the same lock (StoreUnlessChanged): either its
// rows are stored before the change is (the change is stored after them and wins), or it
// sees the mark and leaves the table alone.
//
// A write that shows what it sends (the key colours it read from the database) shows
// them only while no change of its tables is marked beyond those of the tasks running
// (ShowUnlessChangedMeanwhile): a change stored, or being stored, after its read is
// already shown by the page and its own write task follows, which shows it again.
//
// Threads. Any thread marks; the worker ends marks and stores read rows. The lock is held
// only over the check and the database store of the read rows, never over a keyboard
// exchange, so the UI thread that marks waits at most for one database store.
#pragma once

#include <functional>

#include "ScopedLock.h"

class UnsentChanges {
public:
    // A change of these tables is about to be stored.
    void Begin(int tables);
    // The change's write task has run, or it was not stored and queued no task.
    void End(int tables);
    // A change of any of these tables is stored or being stored and not yet written.
    bool Any(int tables);
    // Runs `store` (the rows a read of these tables brought) unless a change of them is
    // marked; false when it did not run.
    bool StoreUnlessChanged(int tables, const std::function<void()>& store);
    // A running task holds marks of these tables (its change's, taken over from the page).
    void Run(int tables);
    // The running task that held marks of these tables has ended them (End for them).
    void EndRun(int tables);
    // Runs `show` (what a running write read to send) unless a change of these tables is
    // marked that no running task holds; false when it did not run. A page marks its
    // change before it shows it: either `show` runs first and the page's change is shown
    // over it, or `show` is left out.
    bool ShowUnlessChangedMeanwhile(int tables, const std::function<void()>& show);

private:
    static constexpr int kTables = 6;
    bool AnyLocked(int tables) const;

    CriticalSection m_lock;
    int m_changes[kTables] = {};   // marked changes per table bit
    int m_running[kTables] = {};   // of them, held by running tasks
};

// One change's mark, ended when this goes unless a task took it over (Keep): a change
// that was not stored queues nothing and leaves no mark behind.
class UnsentChangeMark {
public:
    enum TakeOver { kTakenOver };
    // Marks the tables (a page, before it stores the change).
    UnsentChangeMark(UnsentChanges& changes, int tables) : m_changes(changes), m_tables(tables) { m_changes.Begin(m_tables); }
    // Holds a mark made before (the worker, while it runs the change's write task).
    UnsentChangeMark(UnsentChanges& changes, int tables, TakeOver) : m_changes(changes), m_tables(tables), m_running(true) {
        if (m_tables) m_changes.Run(m_tables);
    }
    ~UnsentChangeMark() {
        if (m_tables && m_running) m_changes.EndRun(m_tables);
        else if (m_tables) m_changes.End(m_tables);
    }
    UnsentChangeMark(const UnsentChangeMark&) = delete;
    UnsentChangeMark& operator=(const UnsentChangeMark&) = delete;
    // The write task queued with the change ends the mark when it has run.
    void Keep() { m_tables = 0; }

private:
    UnsentChanges& m_changes;
    int m_tables;
    bool m_running = false;
};
