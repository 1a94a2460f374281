// The built-in key catalogue of the grouped key picker. Codes of the first two groups are
// usage ids of the HID keyboard page; the special keys carry the catalogue's own numbers.
#include "KeyFuncCtrl.h"

#include <iterator>

namespace {

// One key of the tables below. The pointers refer to string literals, which live as long as the
// program, so nothing has to be freed.
struct CatalogueKey {
    const wchar_t* name;
    int code;
    const wchar_t* icon;
};

// A key's index here, not its code, decides its first place in the grid. "~" stands at index 36
// and so opens the fourth row, although its code 0x35 is higher than that of "-" after it.
// Inserting an entry moves the keys behind it.
const CatalogueKey kBasicKeys[] = {
    {L"A", 0x04, L""},  {L"B", 0x05, L""},  {L"C", 0x06, L""},  {L"D", 0x07, L""},  {L"E", 0x08, L""},
    {L"F", 0x09, L""},  {L"G", 0x0A, L""},  {L"H", 0x0B, L""},  {L"I", 0x0C, L""},  {L"J", 0x0D, L""},
    {L"K", 0x0E, L""},  {L"L", 0x0F, L""},  {L"M", 0x10, L""},  {L"N", 0x11, L""},  {L"O", 0x12, L""},
    {L"P", 0x13, L""},  {L"Q", 0x14, L""},  {L"R", 0x15, L""},  {L"S", 0x16, L""},  {L"T", 0x17, L""},
    {L"U", 0x18, L""},  {L"V", 0x19, L""},  {L"W", 0x1A, L""},  {L"X", 0x1B, L""},  {L"Y", 0x1C, L""},
    {L"Z", 0x1D, L""},  {L"1", 0x1E, L""},  {L"2", 0x1F, L""},  {L"3", 0x20, L""},  {L"4", 0x21, L""},
    {L"5", 0x22, L""},  {L"6", 0x23, L""},  {L"7", 0x24, L""},  {L"8", 0x25, L""},  {L"9", 0x26, L""},
    {L"0", 0x27, L""},  {L"~", 0x35, L""},  {L"-", 0x2D, L""},  {L"=", 0x2E, L""},  {L"[", 0x2F, L""},
    {L"]", 0x30, L""},  {L"\\", 0x31, L""}, {L";", 0x33, L""},  {L"'", 0x34, L""},  {L",<", 0x36, L""},
    {L".>", 0x37, L""}, {L"/?", 0x38, L""},
};

// Keypad digits have codes of their own: "Num 1" is 0x59 while "1" in the first group is 0x1E. The
// arrow names are written as escapes, so they do not depend on the encoding the source is read
// with.
const CatalogueKey kExtendedKeys[] = {
    {L"Esc", 0x29, L""},       {L"Tab", 0x2B, L""},       {L"Caps", 0x39, L""},      {L"Backsapce", 0x2A, L""},
    {L"Enter", 0x28, L""},     {L"Space", 0x2C, L""},     {L"L-Ctrl", 0xE0, L""},    {L"R-Ctrl", 0xE4, L""},
    {L"L-Shift", 0xE1, L""},   {L"R-Shift", 0xE5, L""},   {L"L-Alt", 0xE2, L""},     {L"R-Alt", 0xE6, L""},
    {L"L-Win", 0xE3, L""},     {L"R-Win", 0xE7, L""},     {L"Menu", 0x65, L""},      {L"\u2191", 0x52, L""},
    {L"\u2190", 0x50, L""},    {L"\u2193", 0x51, L""},    {L"\u2192", 0x4F, L""},    {L"PrtSc", 0x46, L""},
    {L"ScrL", 0x47, L""},      {L"Pause", 0x48, L""},     {L"Home", 0x4A, L""},      {L"End", 0x4D, L""},
    {L"Ins", 0x49, L""},       {L"Del", 0x4C, L""},       {L"PgUp", 0x4B, L""},      {L"PgDn", 0x4E, L""},
    {L"F1", 0x3A, L""},        {L"F2", 0x3B, L""},        {L"F3", 0x3C, L""},        {L"F4", 0x3D, L""},
    {L"F5", 0x3E, L""},        {L"F6", 0x3F, L""},        {L"F7", 0x40, L""},        {L"F8", 0x41, L""},
    {L"F9", 0x42, L""},        {L"F10", 0x43, L""},       {L"F11", 0x44, L""},       {L"F12", 0x45, L""},
    {L"NumLock", 0x53, L""},   {L"Num 1", 0x59, L""},     {L"Num 2", 0x5A, L""},     {L"Num 3", 0x5B, L""},
    {L"Num 4", 0x5C, L""},     {L"Num 5", 0x5D, L""},     {L"Num 6", 0x5E, L""},     {L"Num 7", 0x5F, L""},
    {L"Num 8", 0x60, L""},     {L"Num 9", 0x61, L""},     {L"Num 0", 0x62, L""},     {L"Num .", 0x63, L""},
    {L"Num +", 0x57, L""},     {L"Num -", 0x56, L""},     {L"Num *", 0x55, L""},     {L"Num /", 0x54, L""},
    {L"Num Enter", 0x58, L""},
};

// The numbers from 500 up lie beyond the one-byte codes of the other two groups, and 175 is used
// by neither. No code occurs twice across the three tables, so a code alone identifies a key; a
// new entry should keep that.
const CatalogueKey kSpecialKeys[] = {
    {L"My Computer", 500, L"icon//icon_pc.png"},
    {L"Calculator ", 501, L"icon//icon_cal.png"},
    {L"Email", 502, L"icon//icon_email.png"},
    {L"Multimedia", 503, L"icon//icon_multimedia.png"},
    {L"Play/Pause", 504, L"icon//icon_playpause.png"},
    {L"Stop", 505, L"icon//icon_stop.png"},
    {L"Previous", 506, L"icon//icon_pre.png"},
    {L"Next", 507, L"icon//icon_next.png"},
    {L"Volume +", 508, L"icon//icon_vol_up.png"},
    {L"Volume -", 509, L"icon//icon_vol_down.png"},
    {L"Volume Mute", 510, L"icon//icon_vol_mute.png"},
    {L"Web", 511, L"icon//icon_home.png"},
    {L"Web Refresh", 512, L"icon//icon_web_refresh.png"},
    {L"Web Stop", 513, L"icon//icon_web_stop.png"},
    {L"Web Backward", 514, L"icon//icon_web_backward.png"},
    {L"Web Foreward", 515, L"icon//icon_web_foreward.png"},
    {L"Web Favorites", 516, L"icon//icon_favorites.png"},
    {L"Web Search", 517, L"icon//icon_web_search.png"},
    {L"Fn", 175, L""},
};

// The count has to travel with the pointer, because an array reached through a pointer no longer
// carries its length.
struct CatalogueGroup {
    const wchar_t* title;
    int expanded;
    int bodyHeight;
    const CatalogueKey* keys;
    size_t count;
};

// The groups are added in this order, and only the first starts with expanded set to 1. std::size
// keeps each count in step when keys are added to or removed from a table.
const CatalogueGroup kGroups[] = {
    {L"#\u57FA\u672C\u5B57\u7B26", 1, 300, kBasicKeys, std::size(kBasicKeys)},
    {L"#\u6269\u5C55\u5B57\u7B26", 0, 250, kExtendedKeys, std::size(kExtendedKeys)},
    {L"#\u7279\u6B8A\u5B57\u7B26", 0, 100, kSpecialKeys, std::size(kSpecialKeys)},
};

// The catalogue's first place of the k-th key of a group: 42-pixel squares on a 50-pixel
// grid, twelve to a row; replaced by the first drawing.
CRect InitialCell(int k) {
    // For k = 26 the column is 2 and the row is 2, which gives the square from (105, 100) to (147,
    // 142).
    const int column = k % 12;
    const int row = k / 12;
    return CRect(5 + 50 * column, 50 * row, 47 + 50 * column, 42 + 50 * row);
}

}  // namespace

void KeyFuncCtrl::InitItemInfo() {
    // Emptying first lets the catalogue be built again without doubling its groups.
    ClearItems();
    for (const CatalogueGroup& entry : kGroups) {
        auto* group = new ITEM_INFO;
        group->title = entry.title;
        group->expanded = entry.expanded;
        group->bodyHeight = entry.bodyHeight;
        m_groups.push_back(group);
        // k restarts at 0 for each group, so the cells are relative to the group's own body and
        // not to the whole picker.
        for (size_t k = 0; k < entry.count; ++k) {
            const CatalogueKey& key = entry.keys[k];
            AddKeyItem(group, key.name, key.code, InitialCell(static_cast<int>(k)), key.icon);
        }
    }
}
