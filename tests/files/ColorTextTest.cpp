// Colour texts of the lighting files.
#include <gtest/gtest.h>

#include "ColorText.h"

namespace {

TEST(ColorTextTest, ParsesColourTextsLeniently) {
    struct Case {
        const wchar_t* text;
        int color;
    };
    // As the expected values show, the first character is dropped and the rest read in pairs as
    // red, green and blue, with red in the low byte. A lone last digit is a value of its own:
    // "#12345" gives 12, 34 and 5, so 0x053412.
    const Case cases[] = {
        {L"#FF8000", 0x0080FF},   {L"#ABC", 0x0CAB},       {L"FF8000", 0xF8},  // read as "F8000"
        {L"#11223344", 0},        {L"#", 0},               {L"", 0},
        {L"#1Z2233", 0x332201},   {L"#GG0000", 0},         {L"#112233", 0x332211},
        {L"#12345", 0x053412},    {L"#1234", 0x3412},      {L"#12", 0x12},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseColorText(c.text), c.color) << CString(c.text).GetString();
}

TEST(ColorTextTest, WritesAndChecksTheFilesForm) {
    EXPECT_EQ(FormatColorText(0x332211), CString(L"#112233"));
    EXPECT_EQ(ParseColorText(FormatColorText(0xABCDEF)), 0xABCDEF);
    for (const wchar_t* good : {L"#112233", L"#abcdef"}) EXPECT_TRUE(IsStrictColorText(good)) << good;
    // "#11 233" has the right length and fails only for its space.
    for (const wchar_t* bad : {L"#ZZZZZZ", L"112233", L"#11223", L"#1122334", L"", L"#11 233"})
        EXPECT_FALSE(IsStrictColorText(bad)) << bad;
}

}  // namespace
