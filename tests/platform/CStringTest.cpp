/*
 * Exercises CString through formatting, substrings, searching, editing and direct buffer access.
 * Out-of-range positions are clamped or answered with -1. Edits work in place, so later checks in
 * a case build on earlier ones.
 */
#include <gtest/gtest.h>

#include "CString.h"

TEST(CStringTest, FormatUsesWideStringsForPercentS) {
    CString text;
    text.Format(L"V%s.%s(%04d-%02d-%02d)", L"1", L"05", 2024, 3, 7);
    EXPECT_EQ(text, L"V1.05(2024-03-07)");
    text.Format(L"%0.2fmm", 1.234);
    EXPECT_EQ(text, L"1.23mm");
}

TEST(CStringTest, FormatGrowsPastItsFirstBuffer) {
    CString big(L'x', 1000);
    CString text;
    // A variadic call does not convert a CString to a wide pointer, hence the cast; 1000
    // characters plus two brackets make 1002.
    text.Format(L"[%s]", static_cast<const wchar_t*>(big));
    EXPECT_EQ(text.GetLength(), 1002);
    EXPECT_EQ(text.Right(2), L"x]");
}

TEST(CStringTest, SubstringBoundsClampLikeAtl) {
    CString text(L"abcdef");
    struct Case { CString got; const wchar_t* want; };
    // A negative start in Mid becomes 0 without shortening the count, so Mid(-3, 2) yields two
    // characters.
    const Case cases[] = {
        {text.Left(0), L""},      {text.Left(3), L"abc"},   {text.Left(99), L"abcdef"},
        {text.Left(-1), L""},     {text.Right(2), L"ef"},   {text.Right(99), L"abcdef"},
        {text.Mid(2), L"cdef"},   {text.Mid(2, 2), L"cd"},  {text.Mid(5, 9), L"f"},
        {text.Mid(6), L""},       {text.Mid(60, 1), L""},   {text.Mid(-3, 2), L"ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringTest, FindPastTheEndGivesMinusOne) {
    CString text(L"a,b,c");
    EXPECT_EQ(text.Find(L','), 1);
    EXPECT_EQ(text.Find(L',', 2), 3);
    EXPECT_EQ(text.Find(L',', 4), -1);
    EXPECT_EQ(text.Find(L',', 5), -1);
    EXPECT_EQ(text.Find(L',', 50), -1);
    EXPECT_EQ(text.Find(L"b,c"), 2);
    // An empty needle matches at the end position 5, while a start of 6 is past the length.
    EXPECT_EQ(text.Find(L"", 5), 5);
    EXPECT_EQ(text.Find(L"c", 6), -1);
    EXPECT_EQ(text.ReverseFind(L','), 3);
}

TEST(CStringTest, EditingMembers) {
    CString text(L"  Mixed Case  ");
    text.Trim();
    EXPECT_EQ(text, L"Mixed Case");
    EXPECT_EQ(CString(text).MakeUpper(), L"MIXED CASE");
    EXPECT_EQ(CString(text).MakeLower(), L"mixed case");
    // Inserted text is not searched again, so each original e is doubled once.
    EXPECT_EQ(text.Replace(L"e", L"ee"), 2);
    EXPECT_EQ(text, L"Mixeed Casee");
    CString joined = CString(L"a") + L"b" + CString(L"c") + L'd';
    EXPECT_EQ(joined, L"abcd");
    EXPECT_EQ(CString("ansi"), L"ansi");
}

TEST(CStringTest, GetBufferAndReleaseBuffer) {
    CString text;
    wchar_t* buffer = text.GetBuffer(16);
    wcscpy(buffer, L"hello");
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_EQ(text, L"hello");
    text.GetBuffer(10);
    // An explicit length cuts the kept hello to two characters; without one, the terminator sets
    // the length.
    text.ReleaseBuffer(2);
    EXPECT_EQ(text, L"he");
}
