/*
 * Builds the lists of functions a key can be given, each entry with its group, value, label and
 * cell in the palette. The fixed functions come from constant tables and are laid out in four
 * side-by-side sections. Macros come from the settings database: they are numbered first, then
 * turned into entries for their own grid. The same macro labels are also copied into the stored
 * key rows, so a renamed or edited macro shows its current label there.
 */
#include "KeyFunctionCatalogue.h"

#include <map>

#include "KeyMacroRecord.h"
#include "LanguageText.h"
#include "MacroRecord.h"
#include "SettingsDatabase.h"

namespace {
// Group numbers double as the macro_type of a stored key row: RelabelMacroKeys compares the two
// directly, so a number changed here no longer matches rows already stored.
constexpr int kMediaGroup = 6;
constexpr int kKeyboardGroup = 2;
constexpr int kMouseGroup = 5;
constexpr int kSpecialGroup = 12;
constexpr int kMacroGroup = 3;
constexpr int kMacroCount = 15;

// The cells of one grid: first cell, size, pitch and cells per row.
struct Grid {
    int left, top, size, pitch, perRow;
    // Cells fill row by row. In the first section index 7 is column 1 of row 1: x = 10 + 43 = 53
    // and y = 10 + 43 = 53, so the cell is (53, 53, 93, 93).
    CRect Cell(int index) const {
        const int x = left + (index % perRow) * pitch, y = top + (index / perRow) * pitch;
        return CRect(x, y, x + size, y + size);
    }
};
// Six cells take 5 * 43 + 40 = 255 pixels, so the first section ends at 265 and leaves a gap
// before the next one at 310.
constexpr Grid kSectionGrids[] = {{10, 10, 40, 43, 6}, {310, 10, 40, 43, 6}, {610, 10, 40, 43, 6}, {910, 10, 40, 43, 6}};
constexpr Grid kMacroGrid{400, 10, 70, 73, 5};

struct Fixed {
    const wchar_t* text;
    int value;
};
constexpr Fixed kMedia[] = {{L"Player", 0x183},        {L"Vol+", 0xE9},          {L"Vol-", 0xEA},          {L"Mute", 0xE2},
                            {L"Play", 0xCD},           {L"Stop", 0xB7},          {L"Previous", 0xB6},      {L"Next", 0xB5},
                            {L"Screen Bright+", 0x6F}, {L"Screen Bright-", 0x70}, {L"Web Home", 0x223},     {L"Web Refresh", 0x227},
                            {L"Web Stop", 0x226},      {L"Web Backward", 0x224}, {L"Web Forward", 0x225},  {L"Web Favorites", 0x22A},
                            {L"Web Search", 0x221},    {L"PC", 0x194},           {L"Calculator", 0x192},   {L"Email", 0x18A}};
// A value has a meaning only together with its group: 0x6F is F20 here and Screen Bright+ in the
// media table.
constexpr Fixed kExtraKeys[] = {
    {L"F13", 0x68}, {L"F14", 0x69}, {L"F15", 0x6A}, {L"F16", 0x6B}, {L"F17", 0x6C}, {L"F18", 0x6D},
    {L"F19", 0x6E}, {L"F20", 0x6F}, {L"F21", 0x70}, {L"F22", 0x71}, {L"F23", 0x72}, {L"F24", 0x73},
    {L"NUHS", 0x32}, {L"NUBS", 0x64}, {L"Ro", 0x87}, {L"\uFFE5", 0x89}, {L"Reset", 0xF8},
    {L"\u7121\u5909\u63DB", 0x8B}, {L"\u6F22\u5B57", 0x91}, {L"\uD55C\uC601", 0x90}, {L"\u5909\u63DB", 0x8A}, {L"\u304B\u306A", 0x88}};
// Mouse functions: (text id, value).
constexpr int kMouse[][2] = {{151, 1}, {152, 2}, {153, 3}, {154, 4}, {155, 7}, {156, 8}, {157, 5}, {158, 6}};
constexpr int kBaseLayerTextId = 150;
constexpr Fixed kSystemBeforeBase[] = {{L"Lock", 1}, {L"WinLock", 2}, {L"WASD Change", 3}, {L"Boot", 7}, {L"Reset", 8}};
// The high byte is the layer and the low byte is 255, so FN3 is 0x3FF.
constexpr Fixed kLayerKeys[] = {{L"FN1", 0x1FF}, {L"FN2", 0x2FF}, {L"FN3", 0x3FF}, {L"FN4", 0x4FF},
                                {L"FN5", 0x5FF}, {L"FN6", 0x6FF}, {L"FN7", 0x7FF}};
constexpr Fixed kLighting[] = {{L"RGB Mode-", 46}, {L"RGB Mode+", 47}, {L"RGB Mode", 48},    {L"RGB Test", 49},
                               {L"Bright-", 51},   {L"Bright+", 50},   {L"Bright", 52},      {L"Bright Off", 53},
                               {L"Speed-", 55},    {L"Speed+", 54},    {L"Speed", 56},       {L"Light Left", 57},
                               {L"Light Right", 58}, {L"Light Trend", 59}, {L"Color +", 60}, {L"Color -", 61},
                               {L"Color", 62}};

// Adds entries to one section's grid, continuing its cell count.
class SectionWriter {
public:
    SectionWriter(std::vector<CatalogueEntry>& out, const Grid& grid) : m_out(out), m_grid(grid) {}
    void Add(int group, int value, const CString& text) { m_out.push_back({group, value, text, m_grid.Cell(m_next++)}); }
    template <size_t N>
    void Add(int group, const Fixed (&entries)[N]) {
        for (const Fixed& entry : entries) Add(group, entry.value, entry.text);
    }

private:
    // Held by reference, so the vector must outlive the writer. The cell count is the writer's
    // own: a second writer on the same grid would start again at cell 0 and cover the first one's
    // cells.
    std::vector<CatalogueEntry>& m_out;
    Grid m_grid;
    int m_next = 0;
};
}  // namespace

std::vector<CatalogueEntry> FunctionCatalogue() {
    std::vector<CatalogueEntry> out;
    SectionWriter media(out, kSectionGrids[0]);
    media.Add(kMediaGroup, kMedia);
    SectionWriter keys(out, kSectionGrids[1]);
    keys.Add(kKeyboardGroup, kExtraKeys);
    for (const auto& mouse : kMouse) keys.Add(kMouseGroup, mouse[1], GetLanguageText(L"KB.DIALOG", mouse[0]));
    SectionWriter system(out, kSectionGrids[2]);
    system.Add(kSpecialGroup, kSystemBeforeBase);
    // 255 is 0x0FF, the layer key pattern with layer 0, so the base layer entry stands directly
    // before FN1.
    system.Add(kSpecialGroup, 255, GetLanguageText(L"KB.DIALOG", kBaseLayerTextId));
    system.Add(kSpecialGroup, kLayerKeys);
    SectionWriter lighting(out, kSectionGrids[3]);
    lighting.Add(kSpecialGroup, kLighting);
    return out;
}

std::vector<NumberedMacro> KeyboardMacros() {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    RecordList<MacroRecord> rows;
    std::vector<NumberedMacro> macros;
    // Macros that could not be read are not numbered from a part of the list.
    if (db.Macros().GetAllMacros(rows).Failed()) return macros;
    for (const auto& row : rows) {
        // The number is the position in the list, read before the push, so the first macro gets 1.
        // It can shift when the list changes; keys refer to macro_id instead.
        macros.push_back({static_cast<int>(macros.size()) + 1, row->macro_id, row->name, db.Macros().CountMacroSteps(row->macro_id)});
    }
    return macros;
}

std::vector<CatalogueEntry> MacroCatalogue(const std::vector<NumberedMacro>& macros) {
    std::vector<CatalogueEntry> out;
    for (const NumberedMacro& macro : macros) {
        // The grid holds 15 cells in three rows of five; a sixteenth macro gets no entry.
        if (static_cast<int>(out.size()) == kMacroCount) break;
        out.push_back({kMacroGroup, macro.macroId, MacroKeyLabel(macro.name, macro.steps), kMacroGrid.Cell(static_cast<int>(out.size()))});
    }
    return out;
}

void RelabelMacroKeys() {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    std::map<int, CString> labels;
    // When the macros cannot be read this map stays empty, and then no key below finds a label and
    // no row is changed.
    for (const NumberedMacro& macro : KeyboardMacros()) labels[macro.macroId] = MacroKeyLabel(macro.name, macro.steps);
    RecordList<KeyMacroRecord> keys;
    if (db.KeyAssignments().GetAllKeyMacros(keys).Failed()) return;
    std::vector<KeyMacroRecord> changed;
    for (const auto& key : keys) {
        if (key->macro_type != kMacroGroup) continue;
        const auto label = labels.find(key->macro_value);
        // A key whose macro is not in the list keeps its old text, and a key whose text is already
        // right is not written again.
        if (label == labels.end() || key->macro_desc == label->second) continue;
        key->macro_desc = label->second;
        changed.push_back(*key);
    }
    // Labels the database refused leave the keys with the labels stored, which the
    // pictures show: nothing is shown that is not stored, and the key maps do not carry
    // labels.
    if (!changed.empty()) (void)db.KeyAssignments().UpdateKeyMacros(changed);
}
