/*
 * Builds two fixed tables of keyboard keys, each row holding a label, a usage code, a rectangle
 * and a modifier. The labels and codes come from one shared list, while each table describes its
 * own geometry as runs of equal cells; TableBuilder walks both in step, so their order and counts
 * must agree. Each table is built on the first request and kept for the life of the program, and
 * callers receive a view into it.
 */
#include "KeyGridTables.h"

#include <initializer_list>
#include <vector>

namespace {

// The usage values follow the USB HID keyboard usage codes, for example 0x29 for Esc and 0x04 for
// A.
struct KeyName {
    const wchar_t* label;
    int usage;
};

// The keys of rows 1 to 6 in table order; both tables share them.
constexpr KeyName kKeys[] = {
    // Row 1
    {L"Esc", 0x29}, {L"F1", 0x3a}, {L"F2", 0x3b}, {L"F3", 0x3c}, {L"F4", 0x3d}, {L"F5", 0x3e}, {L"F6", 0x3f},
    {L"F7", 0x40}, {L"F8", 0x41}, {L"F9", 0x42}, {L"F10", 0x43}, {L"F11", 0x44}, {L"F12", 0x45},
    {L"Print", 0x46}, {L"Scroll", 0x47}, {L"Pause", 0x48},
    // Row 2
    {L"~`", 0x35}, {L"!1", 0x1e}, {L"@2", 0x1f}, {L"#3", 0x20}, {L"$4", 0x21}, {L"%5", 0x22}, {L"^6", 0x23},
    {L"&7", 0x24}, {L"*8", 0x25}, {L"(9", 0x26}, {L")0", 0x27}, {L"_-", 0x2d}, {L"+=", 0x2e}, {L"K14", 0x89},
    {L"Backspace", 0x2a}, {L"Insert", 0x49}, {L"Home", 0x4a}, {L"PgUp", 0x4b},
    {L"Num", 0x53}, {L"/", 0x54}, {L"*", 0x55}, {L"-", 0x56},
    // Row 3
    {L"Tab", 0x2b}, {L"Q", 0x14}, {L"W", 0x1a}, {L"E", 0x08}, {L"R", 0x15}, {L"T", 0x17}, {L"Y", 0x1c},
    {L"U", 0x18}, {L"I", 0x0c}, {L"O", 0x12}, {L"P", 0x13}, {L"{[", 0x2f}, {L"]}", 0x30}, {L"|\\", 0x31},
    {L"Delete", 0x4c}, {L"End", 0x4d}, {L"PgDn", 0x4e}, {L"7", 0x5f}, {L"8", 0x60}, {L"9", 0x61}, {L"+", 0x57},
    // Row 4
    {L"CapsLock", 0x39}, {L"A", 0x04}, {L"S", 0x16}, {L"D", 0x07}, {L"F", 0x09}, {L"G", 0x0a}, {L"H", 0x0b},
    {L"J", 0x0d}, {L"K", 0x0e}, {L"L", 0x0f}, {L":;", 0x33}, {L"\"'", 0x34}, {L"K42", 0x32},
    {L"Enter", 0x28}, {L"4", 0x5c}, {L"5", 0x5d}, {L"6", 0x5e},
    // Row 5
    {L"Shift_L", 0xe1}, {L"K45", 0x64}, {L"Z", 0x1d}, {L"X", 0x1b}, {L"C", 0x06}, {L"V", 0x19}, {L"B", 0x05},
    {L"N", 0x11}, {L"M", 0x10}, {L",<", 0x36}, {L".>", 0x37}, {L"/?", 0x38}, {L"K56", 0x87},
    {L"Shift_R", 0xe5}, {L"\u2191", 0x52}, {L"1", 0x59}, {L"2", 0x5a}, {L"3", 0x5b}, {L"Enter", 0x58},
    // Row 6
    {L"Ctrl_L", 0xe0}, {L"Win_L", 0xe3}, {L"Alt_L", 0xe2}, {L"K150", 0x91}, {L"Space", 0x2c},
    {L"K151", 0x90}, {L"Alt_R", 0xe6}, {L"Win_R", 0xe7}, {L"Menu", 0x65}, {L"Ctrl_R", 0xe4},
    {L"\u2190", 0x50}, {L"\u2193", 0x51}, {L"\u2192", 0x4f}, {L"0", 0x62}, {L".", 0x63},
};

// Row 7 of table B: the error-report key, then the shifted symbols (modifier left Shift).
constexpr KeyName kShiftedKeys[] = {
    {L"\u25BD", 0x03}, {L"~", 0x35}, {L"!", 0x1e}, {L"@", 0x1f}, {L"#", 0x20}, {L"$", 0x21}, {L"%", 0x22},
    {L"^", 0x23}, {L"&", 0x24}, {L"*", 0x25}, {L"(", 0x26}, {L")", 0x27}, {L"_", 0x2d}, {L"+", 0x2e},
    {L"{", 0x2f}, {L"}", 0x30}, {L"<", 0x36}, {L">", 0x37}, {L":", 0x33}, {L"|", 0x31}, {L"?", 0x38},
};
// The same code as 0xe1, the usage of Shift_L in kKeys.
constexpr int kLeftShift = 225;

// A run of keys on one row: count cells from x, each width wide (0: the cell size) at
// pitch apart (0: the table's pitch), with bottom as given (0: top + cell size).
struct Run {
    int count;
    int x;
    int width = 0;
    int pitch = 0;
    int bottom = 0;
};

// The runs are not owned: they refer to a temporary array that lasts only for the Lay call in
// which they are written.
struct RowLayout {
    int top;
    std::initializer_list<Run> runs;
};

// Collects rows over one or more Lay calls, with a default cell size and pitch for runs that leave
// theirs at 0.
class TableBuilder {
public:
    TableBuilder(int cell, int pitch) : m_cell(cell), m_pitch(pitch) {}

    // Places the keys from `keys` onward, run after run; returns the next key.
    const KeyName* Lay(const KeyName* keys, std::initializer_list<RowLayout> rows, int modifierAfterFirst = 0) {
        bool first = true;
        for (const RowLayout& row : rows) {
            // The counts alone decide how many keys are read, with no check against the array's
            // end. Both tables use up exactly the 110 entries of kKeys, so adding a key means
            // raising a count in each table.
            for (const Run& run : row.runs) {
                const int width = run.width ? run.width : m_cell;
                const int pitch = run.pitch ? run.pitch : m_pitch;
                const int bottom = run.bottom ? run.bottom : row.top + m_cell;
                for (int i = 0; i < run.count; ++i, ++keys) {
                    // In table A the run {4, 72} on row 1 puts F1 to F4 at 72, 108, 144 and 180,
                    // each 33 wide.
                    const int left = run.x + i * pitch;
                    // Only the very first key of a Lay call escapes the modifier. For kShiftedKeys
                    // that is the 0x03 entry; the 20 symbols after it get left Shift.
                    m_rows.push_back({keys->label, keys->usage, RECT{left, row.top, left + width, bottom},
                                      first ? 0 : modifierAfterFirst});
                    first = false;
                }
            }
        }
        return keys;
    }
    std::vector<KeyGridRow>& Rows() { return m_rows; }

private:
    int m_cell;
    int m_pitch;
    std::vector<KeyGridRow> m_rows;
};

// Cells are 33 wide at a pitch of 36. A run with its own bottom is a key two rows tall: the
// numeric plus starts at 74 and ends at 143, which is the next row's top, 110, plus 33.
std::vector<KeyGridRow> BuildTableA() {
    TableBuilder table(33, 36);
    table.Lay(kKeys, {
        {0, {{1, 0}, {4, 72}, {4, 236}, {4, 400}, {3, 549}}},
        {38, {{14, 0}, {1, 504, 37}, {3, 549}, {4, 662}}},
        {74, {{1, 0, 52}, {10, 55}, {1, 415, 32}, {1, 451, 32}, {1, 487, 54}, {3, 549}, {3, 662},
              {1, 770, 33, 0, 143}}},
        {110, {{1, 0, 60}, {12, 63}, {1, 495, 46}, {3, 662}}},
        {146, {{1, 0, 40}, {12, 43}, {1, 475, 66}, {1, 586}, {3, 662}, {1, 770, 33, 0, 215}}},
        {182, {{4, 0, 40, 43}, {1, 172, 155}, {5, 330, 40, 43}, {3, 550}, {1, 662}, {1, 698, 69}}},
    });
    // Rows() returns a reference, so without the move the whole vector would be copied.
    return std::move(table.Rows());
}

// Uses the same key order as table A with larger cells, then adds a seventh row for the shifted
// symbols.
std::vector<KeyGridRow> BuildTableB() {
    TableBuilder table(50, 53);
    table.Lay(kKeys, {
        {0, {{1, 0}, {4, 106}, {4, 348}, {4, 590}, {3, 812}}},
        {60, {{14, 0}, {1, 742, 57}, {3, 812}, {4, 981}}},
        {113, {{1, 0, 80}, {12, 83}, {1, 719, 80}, {3, 812}, {3, 981}, {1, 1140, 50, 0, 216}}},
        {166, {{1, 0, 90}, {12, 93}, {1, 729, 70}, {3, 981}}},
        {219, {{1, 0, 100}, {12, 103}, {1, 739, 60}, {1, 865}, {3, 981}, {1, 1140, 50, 0, 322}}},
        {272, {{4, 0, 60, 63}, {1, 252, 232}, {5, 487, 60, 63}, {3, 812}, {1, 981}, {1, 1034, 103}}},
    });
    // Relabels the finished rows rather than kKeys, because table A shares that list and keeps
    // "Menu".
    for (KeyGridRow& row : table.Rows())
        if (row.usage == 0x65) row.label = L"App";
    table.Lay(kShiftedKeys, {{332, {{1, 0}, {20, 53}}}}, kLeftShift);
    return std::move(table.Rows());
}

// The view owns nothing. It stays valid because the vectors passed in are function-level statics
// that are not changed after they are built.
KeyGridTable View(const std::vector<KeyGridRow>& rows) { return {rows.data(), static_cast<int>(rows.size())}; }

}  // namespace

KeyGridTable GetKeyGridTableA() {
    // Initialised once, on the first call; C++ makes this safe when several threads arrive
    // together.
    static const std::vector<KeyGridRow> rows = BuildTableA();
    return View(rows);
}

KeyGridTable GetKeyGridTableB() {
    static const std::vector<KeyGridRow> rows = BuildTableB();
    return View(rows);
}
