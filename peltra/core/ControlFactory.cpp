/*
 * Makes controls from their class names through tables of creator functions. One fixed class list
 * is filtered into two factories, one for windows and one for panels, and each entry starts
 * without a creator. Register puts a creator into a listed entry; Create then finds the entry,
 * fills in the arguments its rule asks for and calls the creator. A class must therefore be both
 * listed and registered in the same factory before Create can make it.
 */
#include "ControlFactory.h"

#include <cwchar>

ControlFactory::ControlFactory(std::initializer_list<Row> rows) : ControlFactory(std::vector<Row>(rows)) {}

ControlFactory::ControlFactory(const std::vector<Row>& rows) {
    // The null creator marks a class as listed but not yet registered, so IsListed answers true
    // while Create still answers null.
    for (const Row& row : rows) m_entries.push_back({row, nullptr});
}

// The match is exact, including upper and lower case; a null or empty name finds nothing. The
// answer points into m_entries, which only the constructor fills, so it stays valid as long as the
// factory is not changed to add rows later.
const ControlFactory::Entry* ControlFactory::Find(const wchar_t* name) const {
    if (!name || !*name) return nullptr;
    for (const Entry& entry : m_entries) {
        if (wcscmp(entry.row.name, name) == 0) return &entry;
    }
    return nullptr;
}

// Registering again replaces the creator and hands the old one out through `previous` (null the
// first time), so a caller can put it back. An unlisted name changes nothing, not even `previous`.
bool ControlFactory::Register(const wchar_t* name, ControlCreator creator, ControlCreator* previous) {
    Entry* entry = const_cast<Entry*>(Find(name));
    if (!entry) return false;
    if (previous) *previous = entry->creator;
    entry->creator = creator;
    return true;
}

bool ControlFactory::IsListed(const wchar_t* name) const { return Find(name) != nullptr; }

MControl* ControlFactory::Create(const wchar_t* name, MObject* parent, UINT id, CRect rect, const wchar_t* title,
                                 BOOL visible, BOOL enabled) const {
    const Entry* entry = Find(name);
    if (!entry || !entry->creator) return nullptr;
    const unsigned rule = entry->row.rule;
    // These are the values a class gets when its rule names no argument: no title, enabled, tab
    // type 0. `visible` is passed on without looking at the rule. For example CArea (V | E1) gets
    // a null title and enabled TRUE even when the caller passes a title and FALSE.
    ControlCreateArgs args{parent, id, rect, nullptr, visible, TRUE, 0};
    if (rule & CTRL_ARG_TITLE) args.title = title;
    if (rule & CTRL_ARG_ENABLED) args.enabled = enabled;
    // Comes after the caller's value, so the fixed TRUE wins if a rule ever holds both flags.
    if (rule & CTRL_ARG_ENABLED_ONE) args.enabled = TRUE;
    if (rule & CTRL_ARG_TAB_TYPE_ONE) args.tabType = 1;
    return entry->creator(args);
}

// The pointers are the rows' own, not copies, in the order of the table.
std::vector<const wchar_t*> ControlFactory::RegisteredNames() const {
    std::vector<const wchar_t*> names;
    for (const Entry& entry : m_entries) {
        if (entry.creator) names.push_back(entry.row.name);
    }
    return names;
}

namespace {

// Which factory lists a class: the paint manager's (windows), the panels', or both.
enum FactoryFlag : unsigned { WINDOW = 1, PANEL = 2, BOTH = WINDOW | PANEL };

struct ClassRow {
    const wchar_t* name;
    unsigned rule;
    unsigned factories;
};

constexpr unsigned V = CTRL_ARG_VISIBLE;
constexpr unsigned T = CTRL_ARG_TITLE;
constexpr unsigned E = CTRL_ARG_ENABLED;
constexpr unsigned E1 = CTRL_ARG_ENABLED_ONE;
constexpr unsigned TYPE1 = CTRL_ARG_TAB_TYPE_ONE;

// Every class either factory creates by name, with the arguments it takes. A class takes
// the same arguments from both factories.
constexpr ClassRow kClasses[] = {
    {L"CArea", V | E1, BOTH},
    {L"MText", T | V, BOTH},
    {L"MPicture", V | E, BOTH},
    {L"CPhotoFrame", V | E, BOTH},
    {L"CSliderPicture", V | E, BOTH},
    {L"CGifPicture", V | E, BOTH},
    {L"MProgress", V | E, BOTH},
    {L"MSlider", V | E, BOTH},
    {L"MLevelCtrl", V | E, BOTH},
    {L"MButton", T | V | E, BOTH},
    {L"CImageButton", T | V | E, BOTH},
    {L"CTextButton", T | V | E, BOTH},
    {L"CCheckButton", T | V | E, BOTH},
    {L"CRadioButton", T | V | E, BOTH},
    {L"CSelectButton", T | V | E, BOTH},
    {L"CColorButton", V | E, BOTH},
    {L"MSpinButton", V | E, BOTH},
    {L"CSpinButton", V | E, BOTH},
    {L"CSwitchButton", V | E, BOTH},
    {L"CIconButton", T | V | E, BOTH},
    {L"CTimerButton", T | V | E, BOTH},
    {L"CHelpButton", T | V | E, BOTH},
    {L"MEdit", T | V | E, BOTH},
    {L"MRichEdit", T | V | E, BOTH},
    {L"MEditEx", T | V | E, BOTH},
    {L"MComboBox", V | E, BOTH},
    {L"MTabCtrl", V | E, BOTH},
    {L"MTabLayout", V, BOTH},
    {L"MListBox", V, BOTH},
    {L"MPalette", V, BOTH},
    {L"CColorPalette", V, BOTH},
    {L"CColorSelect", V, BOTH},
    {L"CirclePalette", V | E1, BOTH},
    {L"CComboBoxList", V | E1, WINDOW},
    {L"MenuItem", T | V | E1, BOTH},
    {L"KeyboardCtrl", V, BOTH},
    {L"KeyFuncControl", V, PANEL},
    {L"KeyFuncControl2", V, BOTH},
    {L"CRecordList", V, PANEL},
    {L"CDeviceCtrl", V | E1, BOTH},
    {L"TextCheckButton", T | V | E1, WINDOW},
    {L"CTextArea", T | V | E1, WINDOW},
    {L"CDeviceList", V | E1, PANEL},
    {L"UpgradeButton", T | V | E1, PANEL},
    {L"DownloadButton", T | V | E1, PANEL},
    {L"KeyLayerButton", T | V | E1, PANEL},
    {L"BatteryCtrl", V | E1, BOTH},
    {L"ImageView", V | E1, PANEL},
    {L"ColorView", V | E1, PANEL},
    {L"KeyDKSCtrl", V | E1, BOTH},
    {L"KeySOCDCtrl", V | E1, BOTH},
    {L"KeyStrokeCtrl", V | E1, BOTH},
    {L"TachyonCtrl", V | E1, BOTH},
    {L"KeyFuncCtrl", V, BOTH},
    {L"KeyFuncValue", V | E1, BOTH},
    {L"KeyDKSList", V | E1, BOTH},
    {L"KeyMTCtrl", V | E1, BOTH},
    {L"CRoundArea", V | E1, BOTH},
    {L"ProfileList", V | E1, BOTH},
    {L"MListBoxEx", V | E1, PANEL},
    {L"CKeyTestCtrl", V | E1, PANEL},
    {L"KeyDKSCtrlEx", V | E1, PANEL},
    {L"KeyFuncType", V | E1, BOTH},
    {L"KeyMenuFuncType", V | E1, BOTH},
    {L"MImageButton", V | E1, BOTH},
    {L"MComboBox2", V | E1, BOTH},
    {L"KeyLayerCtrl", V | E1 | TYPE1, PANEL},
    {L"KeyTypeTab", V | E1 | TYPE1, BOTH},
    {L"KeyValueList", V | E1, BOTH},
    {L"KeyValueList2", V | E1, BOTH},
    {L"KeyboardTestCtrl", V, BOTH},
};

// A row is kept when it shares a bit with `factory`: BOTH (3) passes for WINDOW (1) and PANEL (2),
// while a WINDOW row gives 1 & 2 = 0 for the panels and is left out.
std::vector<ControlFactory::Row> RowsOf(unsigned factory) {
    std::vector<ControlFactory::Row> rows;
    for (const ClassRow& row : kClasses) {
        if (row.factories & factory) rows.push_back({row.name, row.rule});
    }
    return rows;
}

}  // namespace

// Built on the first call and kept until the program ends. The two factories hold separate
// entries, so a class listed in both needs a Register call on each.
ControlFactory& ControlFactory::Window() {
    static ControlFactory factory(RowsOf(WINDOW));
    return factory;
}

ControlFactory& ControlFactory::Panel() {
    static ControlFactory factory(RowsOf(PANEL));
    return factory;
}
