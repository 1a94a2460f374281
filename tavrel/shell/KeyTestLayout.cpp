/*
 * Holds the key test picture as a fixed table: for every key its label or icon, the code it is
 * found by, and its rectangle. KeyTestDlg walks the table once to fill its picture, and later
 * marks a key by the code alone, so a wrong code here leaves a key that never lights or lights for
 * another one. Positions are counted from the picture's top left corner. Nothing is computed at
 * run time, and the table does not change.
 */
#include "KeyTestLayout.h"

#include <array>

namespace {
// Top edges of the rows. From kRow1 to kRow5 they step by 51, a key's height of 50 and a gap of 1;
// the function row stands 10 above the digits (0 + 50 to 60), and the media row 5 below the space
// bar's row (264 + 50 to 319). The last row ends at 370 + 50 = 420, the lowest edge in the table,
// which the layout height given to the picture has to cover.
constexpr int kRow0 = 0, kRow1 = 60, kRow2 = 111, kRow3 = 162, kRow4 = 213, kRow5 = 264, kMediaRow = 319,
              kLastRow = 370;
// Side of an ordinary key. Neighbours in a row start 53 apart, which leaves a gap of 3, so
// changing this value alone would close or widen the gaps: the left edges and the widths of the
// larger keys are written out as numbers.
constexpr int kKey = 50;
// Lifts the media keys' codes out of the range of the ordinary ones. KeyTestDlg::OnHookKey adds
// the same base to the usages of the virtual keys from VK_BROWSER_BACK to VK_LAUNCH_APP2, 18 keys
// for the 18 entries of the media row, so both sides must keep using this one constant.
constexpr int M = kMediaKeyCodeBase;

// Each entry is label, code, image, left, top, width, height. Plain codes are HID keyboard usages
// (A is 4), those with M are consumer usages. Labels repeat (Enter is 40 and 88), codes must not.
// In the rows from the digits down to the space bar the main block ends at 792: Enter 671 + 121,
// Shift_R 633 + 159. The cursor block starts at 805 and the number pad at 974, ending at 1133 + 50
// = 1183. The count must follow the entries: too small does not compile, too large adds zeroed
// keys with a null label.
constexpr std::array<KeyTestKey, 143> kKeys{{
    {L"Esc", 41, L"", 0, kRow0, kKey, kKey},       {L"F1", 58, L"", 106, kRow0, kKey, kKey},
    {L"F2", 59, L"", 159, kRow0, kKey, kKey},      {L"F3", 60, L"", 212, kRow0, kKey, kKey},
    {L"F4", 61, L"", 265, kRow0, kKey, kKey},      {L"F5", 62, L"", 344, kRow0, kKey, kKey},
    {L"F6", 63, L"", 397, kRow0, kKey, kKey},      {L"F7", 64, L"", 450, kRow0, kKey, kKey},
    {L"F8", 65, L"", 503, kRow0, kKey, kKey},      {L"F9", 66, L"", 583, kRow0, kKey, kKey},
    {L"F10", 67, L"", 636, kRow0, kKey, kKey},     {L"F11", 68, L"", 689, kRow0, kKey, kKey},
    {L"F12", 69, L"", 742, kRow0, kKey, kKey},     {L"Print", 70, L"", 805, kRow0, kKey, kKey},
    {L"Scroll", 71, L"", 858, kRow0, kKey, kKey},  {L"Pause", 72, L"", 911, kRow0, kKey, kKey},

    {L"~", 53, L"", 0, kRow1, kKey, kKey},         {L"1", 30, L"", 53, kRow1, kKey, kKey},
    {L"2", 31, L"", 106, kRow1, kKey, kKey},       {L"3", 32, L"", 159, kRow1, kKey, kKey},
    {L"4", 33, L"", 212, kRow1, kKey, kKey},       {L"5", 34, L"", 265, kRow1, kKey, kKey},
    {L"6", 35, L"", 318, kRow1, kKey, kKey},       {L"7", 36, L"", 371, kRow1, kKey, kKey},
    {L"8", 37, L"", 424, kRow1, kKey, kKey},       {L"9", 38, L"", 477, kRow1, kKey, kKey},
    {L"0", 39, L"", 530, kRow1, kKey, kKey},       {L"-", 45, L"", 583, kRow1, kKey, kKey},
    {L"=", 46, L"", 636, kRow1, kKey, kKey},       {L"Backspace", 42, L"", 689, kRow1, 103, kKey},
    {L"Insert", 73, L"", 805, kRow1, kKey, kKey},  {L"Home", 74, L"", 858, kRow1, kKey, kKey},
    {L"PgUp", 75, L"", 911, kRow1, kKey, kKey},    {L"Num", 83, L"", 974, kRow1, kKey, kKey},
    {L"/", 84, L"", 1027, kRow1, kKey, kKey},      {L"*", 85, L"", 1080, kRow1, kKey, kKey},
    {L"-", 86, L"", 1133, kRow1, kKey, kKey},

    {L"Tab", 43, L"", 0, kRow2, 70, kKey},         {L"Q", 20, L"", 73, kRow2, kKey, kKey},
    {L"W", 26, L"", 126, kRow2, kKey, kKey},       {L"E", 8, L"", 179, kRow2, kKey, kKey},
    {L"R", 21, L"", 232, kRow2, kKey, kKey},       {L"T", 23, L"", 285, kRow2, kKey, kKey},
    {L"Y", 28, L"", 338, kRow2, kKey, kKey},       {L"U", 24, L"", 391, kRow2, kKey, kKey},
    {L"I", 12, L"", 444, kRow2, kKey, kKey},       {L"O", 18, L"", 497, kRow2, kKey, kKey},
    {L"P", 19, L"", 550, kRow2, kKey, kKey},       {L"{\n[", 47, L"", 603, kRow2, kKey, kKey},
    {L"}\n}", 48, L"", 656, kRow2, kKey, kKey},    {L"|\n\\", 49, L"", 709, kRow2, 83, kKey},
    {L"Delete", 76, L"", 805, kRow2, kKey, kKey},  {L"End", 77, L"", 858, kRow2, kKey, kKey},
    {L"PgDn", 78, L"", 911, kRow2, kKey, kKey},    {L"7", 95, L"", 974, kRow2, kKey, kKey},
    {L"8", 96, L"", 1027, kRow2, kKey, kKey},      {L"9", 97, L"", 1080, kRow2, kKey, kKey},
    {L"+", 87, L"", 1133, kRow2, kKey, 103},

    {L"CapsLock", 57, L"", 0, kRow3, 85, kKey},    {L"A", 4, L"", 88, kRow3, kKey, kKey},
    {L"S", 22, L"", 141, kRow3, kKey, kKey},       {L"D", 7, L"", 194, kRow3, kKey, kKey},
    {L"F", 9, L"", 247, kRow3, kKey, kKey},        {L"G", 10, L"", 300, kRow3, kKey, kKey},
    {L"H", 11, L"", 353, kRow3, kKey, kKey},       {L"J", 13, L"", 406, kRow3, kKey, kKey},
    {L"K", 14, L"", 459, kRow3, kKey, kKey},       {L"L", 15, L"", 512, kRow3, kKey, kKey},
    {L":\n;", 51, L"", 565, kRow3, kKey, kKey},    {L"\"\n'", 52, L"", 618, kRow3, kKey, kKey},
    {L"Enter", 40, L"", 671, kRow3, 121, kKey},    {L"4", 92, L"", 974, kRow3, kKey, kKey},
    {L"5", 93, L"", 1027, kRow3, kKey, kKey},      {L"6", 94, L"", 1080, kRow3, kKey, kKey},

    {L"Shift_L", 225, L"", 0, kRow4, 100, kKey},   {L"Z", 29, L"", 103, kRow4, kKey, kKey},
    {L"X", 27, L"", 156, kRow4, kKey, kKey},       {L"C", 6, L"", 209, kRow4, kKey, kKey},
    {L"V", 25, L"", 262, kRow4, kKey, kKey},       {L"B", 5, L"", 315, kRow4, kKey, kKey},
    {L"N", 17, L"", 368, kRow4, kKey, kKey},       {L"M", 16, L"", 421, kRow4, kKey, kKey},
    {L",\n<", 54, L"", 474, kRow4, kKey, kKey},    {L".\n>", 55, L"", 527, kRow4, kKey, kKey},
    {L"/\n?", 56, L"", 580, kRow4, kKey, kKey},    {L"Shift_R", 229, L"", 633, kRow4, 159, kKey},
    {L"\u2191", 82, L"", 858, kRow4, kKey, kKey},  {L"1", 89, L"", 974, kRow4, kKey, kKey},
    {L"2", 90, L"", 1027, kRow4, kKey, kKey},      {L"3", 91, L"", 1080, kRow4, kKey, kKey},
    {L"Enter", 88, L"", 1133, kRow4, kKey, 101},

    {L"Ctrl_L", 224, L"", 0, kRow5, 70, kKey},     {L"Win_L", 227, L"", 73, kRow5, 70, kKey},
    {L"Alt_L", 226, L"", 146, kRow5, 70, kKey},    {L"Space", 44, L"", 219, kRow5, 281, kKey},
    {L"Alt_R", 230, L"", 503, kRow5, 70, kKey},    {L"Win_R", 231, L"", 576, kRow5, 70, kKey},
    {L"Menu", 101, L"", 649, kRow5, 70, kKey},     {L"Ctrl_R", 228, L"", 722, kRow5, 70, kKey},
    {L"\u2190", 80, L"", 805, kRow5, kKey, kKey},  {L"\u2193", 81, L"", 858, kRow5, kKey, kKey},
    {L"\u2192", 79, L"", 911, kRow5, kKey, kKey},  {L"0", 98, L"", 974, kRow5, kKey, kKey},
    {L".", 99, L"", 1027, kRow5, 103, 51},

    {L"", M + 548, L"icon\\icon_web_backward.png", 0, kMediaRow, kKey, kKey},
    {L"", M + 549, L"icon\\icon_web_foreward.png", 53, kMediaRow, kKey, kKey},
    {L"", M + 551, L"icon\\icon_web_refresh.png", 106, kMediaRow, kKey, kKey},
    {L"", M + 550, L"icon\\icon_web_stop.png", 159, kMediaRow, kKey, kKey},
    {L"", M + 545, L"icon\\icon_web_search.png", 212, kMediaRow, kKey, kKey},
    {L"", M + 554, L"icon\\icon_favorites.png", 265, kMediaRow, kKey, kKey},
    {L"", M + 547, L"icon\\icon_home.png", 318, kMediaRow, kKey, kKey},
    {L"", M + 404, L"icon\\icon_pc.png", 371, kMediaRow, kKey, kKey},
    {L"", M + 394, L"icon\\icon_email.png", 424, kMediaRow, kKey, kKey},
    {L"", M + 402, L"icon\\icon_cal.png", 477, kMediaRow, kKey, kKey},
    {L"", M + 387, L"icon\\icon_multimedia.png", 530, kMediaRow, kKey, kKey},
    {L"", M + 205, L"icon\\icon_playpause.png", 583, kMediaRow, kKey, kKey},
    {L"", M + 183, L"icon\\icon_stop.png", 636, kMediaRow, kKey, kKey},
    {L"", M + 182, L"icon\\icon_pre.png", 689, kMediaRow, kKey, kKey},
    {L"", M + 181, L"icon\\icon_next.png", 742, kMediaRow, kKey, kKey},
    {L"", M + 226, L"icon\\icon_vol_mute.png", 795, kMediaRow, kKey, kKey},
    {L"", M + 234, L"icon\\icon_vol_down.png", 848, kMediaRow, kKey, kKey},
    {L"", M + 233, L"icon\\icon_vol_up.png", 901, kMediaRow, kKey, kKey},

    {L"K14(\uFFE5)", 137, L"", 0, kLastRow, kKey, kKey},   {L"K42", 50, L"", 53, kLastRow, kKey, kKey},
    {L"K45", 100, L"", 106, kLastRow, kKey, kKey},         {L"K56", 135, L"", 159, kLastRow, kKey, kKey},
    {L"\u7121\u5909\u63db", 139, L"", 212, kLastRow, kKey, kKey},
    {L"\u6f22\u5b57", 145, L"", 265, kLastRow, kKey, kKey},
    {L"\u5909\u63db", 138, L"", 318, kLastRow, kKey, kKey},
    {L"\u304b\u306a", 136, L"", 371, kLastRow, kKey, kKey},
    {L"\ud55c\uc789", 144, L"", 424, kLastRow, kKey, kKey},
    {L"F13", 104, L"", 477, kLastRow, kKey, kKey},         {L"F14", 105, L"", 530, kLastRow, kKey, kKey},
    {L"F15", 106, L"", 583, kLastRow, kKey, kKey},         {L"F16", 107, L"", 636, kLastRow, kKey, kKey},
    {L"F17", 108, L"", 689, kLastRow, kKey, kKey},         {L"F18", 109, L"", 742, kLastRow, kKey, kKey},
    {L"F19", 110, L"", 795, kLastRow, kKey, kKey},         {L"F20", 111, L"", 848, kLastRow, kKey, kKey},
    {L"F21", 112, L"", 901, kLastRow, kKey, kKey},         {L"F22", 113, L"", 954, kLastRow, kKey, kKey},
    {L"F23", 114, L"", 1007, kLastRow, kKey, kKey},        {L"F24", 115, L"", 1060, kLastRow, kKey, kKey},
}};
}  // namespace

// The span points into the constant array, which lives for the whole run, so a caller may keep it
// and nothing is copied. Keys come in table order, row by row from the top.
std::span<const KeyTestKey> KeyTestLayout() { return kKeys; }
