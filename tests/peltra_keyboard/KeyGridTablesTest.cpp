// The built-in keyboards of the key grid palettes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "KeyGridTables.h"

namespace {

// Finds the first row whose label and modifier both match, so a shifted symbol is found only when
// its modifier is passed. A miss gives -1, which must not be used as a row index.
int IndexOf(const KeyGridTable& table, const wchar_t* label, int modifier = 0) {
    for (int i = 0; i < table.count; ++i)
        if (std::wstring(table.rows[i].label) == label && table.rows[i].modifier == modifier) return i;
    return -1;
}

}  // namespace

TEST(KeyGridTablesTest, TableAHoldsEveryKeyboardUsageOnce) {
    const KeyGridTable a = GetKeyGridTableA();
    // 98 usages from 0x04 to 0x65, the four single ones and the eight from 0xE0 make 110. With the
    // row count equal to the size of the expected set, a repeated usage would leave another one
    // missing and the comparison below would fail.
    ASSERT_EQ(110, a.count);
    std::set<int> usages;
    for (int i = 0; i < a.count; ++i) {
        EXPECT_EQ(0, a.rows[i].modifier) << i;
        usages.insert(a.rows[i].usage);
    }
    std::set<int> expected;
    for (int u = 0x04; u <= 0x65; ++u) expected.insert(u);
    for (int u : {0x87, 0x89, 0x90, 0x91}) expected.insert(u);
    for (int u = 0xE0; u <= 0xE7; ++u) expected.insert(u);
    EXPECT_EQ(expected, usages);
    EXPECT_EQ(0, IndexOf(a, L"Esc"));
    EXPECT_EQ(109, IndexOf(a, L"."));
    // The last row ends at 215, and a margin of 10 below it gives 225.
    EXPECT_EQ(225, a.rows[a.count - 1].rect.bottom + 10) << "content height";
}

TEST(KeyGridTablesTest, TableBAddsTheErrorKeyAndTheShiftedSymbols) {
    const KeyGridTable a = GetKeyGridTableA();
    const KeyGridTable b = GetKeyGridTableB();
    ASSERT_EQ(131, b.count);
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < b.count; ++i) pairs.insert({b.rows[i].usage, b.rows[i].modifier});
    // The set drops repeated pairs, so a size equal to the row count means that no usage and
    // modifier pair occurs twice.
    EXPECT_EQ(131u, pairs.size());
    for (int i = 0; i < a.count; ++i) {
        EXPECT_EQ(a.rows[i].usage, b.rows[i].usage) << i;
        // Usage 0x65 is the one key whose label differs: "Menu" in table A and "App" in table B.
        if (a.rows[i].usage != 0x65) {
            EXPECT_EQ(std::wstring(a.rows[i].label), b.rows[i].label) << i;
        }
    }
    EXPECT_EQ(std::wstring(L"Menu"), a.rows[IndexOf(a, L"Menu")].label);
    EXPECT_EQ(0x65, b.rows[IndexOf(b, L"App")].usage);
    // Row 110 is the first one after the rows shared with table A. It has no modifier, so the
    // shifted rows start at 111.
    EXPECT_EQ(110, IndexOf(b, L"\u25BD"));
    EXPECT_EQ(0x03, b.rows[110].usage);
    EXPECT_EQ(0, b.rows[110].modifier);
    EXPECT_EQ(130, IndexOf(b, L"?", 225));
    for (int i = 111; i < b.count; ++i) {
        EXPECT_EQ(225, b.rows[i].modifier) << i;
        // 225 is 0xE1, the left Shift usage. A shifted symbol must share its usage with a plain
        // key, so the pair with modifier 0 has to exist too.
        EXPECT_EQ(1u, pairs.count({b.rows[i].usage, 0})) << "shifted usage also unshifted: " << i;
    }
    EXPECT_EQ(392, b.rows[b.count - 1].rect.bottom + 10) << "content height";
}

TEST(KeyGridTablesTest, BothTablesHaveTwoEnterKeys) {
    for (const KeyGridTable& table : {GetKeyGridTableA(), GetKeyGridTableB()}) {
        std::set<int> enter;
        for (int i = 0; i < table.count; ++i)
            if (std::wstring(table.rows[i].label) == L"Enter") enter.insert(table.rows[i].usage);
        EXPECT_EQ((std::set<int>{0x28, 0x58}), enter);
    }
}

TEST(KeyGridTablesTest, SampledCellsSitWhereTheKeyboardPutsThem) {
    struct Case {
        bool tableB;
        const wchar_t* label;
        int modifier;
        RECT rect;
    };
    // Table A cells are 33 high with 36 from row to row, so "+", two rows high, measures 33 + 3 +
    // 33 = 69, from 74 to 143. Table B cells are 50 high.
    const Case cases[] = {
        {false, L"Esc", 0, {0, 0, 33, 33}},
        {false, L"Backspace", 0, {504, 38, 541, 71}},
        {false, L"+", 0, {770, 74, 803, 143}},
        {false, L"{[", 0, {415, 74, 447, 107}},
        {false, L"P", 0, {379, 74, 412, 107}},
        {false, L"K42", 0, {459, 110, 492, 143}},
        {false, L"Enter", 0, {495, 110, 541, 143}},
        {false, L"\u2191", 0, {586, 146, 619, 179}},
        {false, L"Ctrl_R", 0, {502, 182, 542, 215}},
        {false, L"Space", 0, {172, 182, 327, 215}},
        {false, L"\u2192", 0, {622, 182, 655, 215}},
        {false, L".", 0, {698, 182, 767, 215}},
        {true, L"Space", 0, {252, 272, 484, 322}},
        {true, L"Pause", 0, {918, 0, 968, 50}},
        {true, L"K14", 0, {689, 60, 739, 110}},
        {true, L"App", 0, {676, 272, 736, 322}},
        {true, L"\u25BD", 0, {0, 332, 50, 382}},
        {true, L"~", 225, {53, 332, 103, 382}},
        {true, L"?", 225, {1060, 332, 1110, 382}},
    };
    for (const Case& c : cases) {
        const KeyGridTable table = c.tableB ? GetKeyGridTableB() : GetKeyGridTableA();
        const int i = IndexOf(table, c.label, c.modifier);
        // Stops before a label that was not found is used as index -1.
        ASSERT_GE(i, 0) << c.tableB;
        const RECT& r = table.rows[i].rect;
        EXPECT_EQ(c.rect.left, r.left) << i;
        EXPECT_EQ(c.rect.top, r.top) << i;
        EXPECT_EQ(c.rect.right, r.right) << i;
        EXPECT_EQ(c.rect.bottom, r.bottom) << i;
    }
}
