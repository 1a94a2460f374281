// What a list reader of the settings database came to: the number of rows it read, or a
// failure (no database open, a statement that did not run: locked, corrupt, unreadable).
// A failure is never "no rows": whoever builds something to store or to send from the
// rows looks at Failed() first, and a failed reader leaves the list empty.
#pragma once

class [[nodiscard]] RowsRead {
public:
    static RowsRead Read(int rows) { return RowsRead(rows, false); }
    static RowsRead Failure() { return RowsRead(0, true); }

    bool Failed() const { return m_failed; }
    // The rows read; 0 after a failure.
    int Rows() const { return m_rows; }
    // Read, and at least one row.
    bool AnyRows() const { return !m_failed && m_rows > 0; }
    // Read, and no row at all.
    bool Empty() const { return !m_failed && m_rows == 0; }
    bool operator==(const RowsRead&) const = default;

private:
    RowsRead(int rows, bool failed) : m_rows(rows), m_failed(failed) {}

    int m_rows = 0;
    bool m_failed = false;
};
