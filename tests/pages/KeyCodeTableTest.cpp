/*
 * Checks the key code lookups row by row: virtual key to usage number, usage number to display
 * name, and modifier usage to bit. The first two ask the shared KeyCodeTable instance, the last
 * calls a free function. A failed row of the two tables prints its input, and the later rows still
 * run.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "KeyCodeTable.h"

TEST(KeyCodeTableTest, VirtualKeyToUsage) {
    struct Case { int vk; int usage; };
    // '0' follows '9' at 39 instead of preceding '1'; a key without a usage must answer 0.
    const Case cases[] = {
        {'A', 4},           {'Z', 29},          {'1', 30},          {'9', 38},
        {'0', 39},          {VK_RETURN, 40},    {666, 50},          {VK_OEM_3, 53},
        {VK_F1, 58},        {VK_F12, 69},       {VK_F13, 104},      {VK_F24, 115},
        {VK_NUMPAD1, 89},   {VK_NUMPAD9, 97},   {VK_NUMPAD0, 98},   {VK_SEPARATOR, 88},
        {VK_RWIN, 231},     {VK_OEM_CLEAR, 255}, {136, 136},        {139, 139},
        {301, 236},         {302, 235},         {VK_VOLUME_MUTE, 226}, {VK_MEDIA_NEXT_TRACK, 181},
        {VK_BROWSER_REFRESH, 551}, {VK_LAUNCH_APP2, 404}, {VK_LBUTTON, 0}, {140, 0}, {300, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeTable::Instance().VirtualKeyToUsage(c.vk), c.usage) << "vk " << c.vk;
    }
}

// Names are not unique: 30 and 89 both give 1. A usage without a name gives an empty string.
TEST(KeyCodeTableTest, UsageToKeyName) {
    struct Case { int usage; const wchar_t* name; };
    const Case cases[] = {
        {4, L"A"},    {29, L"Z"},     {30, L"1"},      {39, L"0"},     {53, L"~"},
        {49, L"\\"},  {50, L"\\"},    {58, L"F1"},     {69, L"F12"},   {104, L"F13"},
        {115, L"F24"}, {79, L"\u2192"}, {82, L"\u2191"}, {89, L"1"},   {98, L"0"},
        {88, L"Enter"}, {224, L"Ctrl"}, {229, L"Shift"}, {230, L"Alt"}, {227, L"Win"},
        {231, L""},   {0, L""},       {255, L"FN1"},   {102, L""},     {116, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeTable::Instance().UsageToKeyName(c.usage), c.name) << "usage " << c.usage;
    }
}

// Usages 224 to 231 become 1 << (usage - 224), so 227 gives 1 << 3 = 8; values outside that range,
// here 5 and 232, come back unchanged.
TEST(KeyCodeTableTest, ModifierUsageToBit) {
    EXPECT_EQ(ModifierUsageToBit(224), 1);
    EXPECT_EQ(ModifierUsageToBit(227), 8);
    EXPECT_EQ(ModifierUsageToBit(231), 128);
    EXPECT_EQ(ModifierUsageToBit(5), 5);
    EXPECT_EQ(ModifierUsageToBit(232), 232);
}
