#include "ControlFactory.h"

#include <cwchar>

ControlFactory::ControlFactory(std::initializer_list<Row> rows) {
    for (const Row& row : rows) m_entries.push_back({row, nullptr});
}

const ControlFactory::Entry* ControlFactory::Find(const wchar_t* name) const {
    if (!name || !*name) return nullptr;
    for (const Entry& entry : m_entries) {
        if (wcscmp(entry.row.name, name) == 0) return &entry;
    }
    return nullptr;
}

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
    ControlCreateArgs args{parent, id, rect, nullptr, visible, TRUE, 0};
    if (rule & CTRL_ARG_TITLE) args.title = title;
    if (rule & CTRL_ARG_ENABLED) args.enabled = enabled;
    if (rule & CTRL_ARG_ENABLED_ONE) args.enabled = TRUE;
    if (rule & CTRL_ARG_TAB_TYPE_ONE) args.tabType = 1;
    return entry->creator(args);
}

std::vector<const wchar_t*> ControlFactory::RegisteredNames() const {
    std::vector<const wchar_t*> names;
    for (const Entry& entry : m_entries) {
        if (entry.creator) names.push_back(entry.row.name);
    }
    return names;
}

ControlFactory& ControlFactory::Window() {
    constexpr unsigned V = CTRL_ARG_VISIBLE;
    constexpr unsigned T = CTRL_ARG_TITLE;
    constexpr unsigned E = CTRL_ARG_ENABLED;
    constexpr unsigned E1 = CTRL_ARG_ENABLED_ONE;
    static ControlFactory factory{
        {L"CArea", V | E1},
        {L"MText", T | V},
        {L"MPicture", V | E},
        {L"CPhotoFrame", V | E},
        {L"CSliderPicture", V | E},
        {L"CGifPicture", V | E},
        {L"MProgress", V | E},
        {L"MSlider", V | E},
        {L"MLevelCtrl", V | E},
        {L"MButton", T | V | E},
        {L"CImageButton", T | V | E},
        {L"CTextButton", T | V | E},
        {L"CCheckButton", T | V | E},
        {L"CRadioButton", T | V | E},
        {L"CSelectButton", T | V | E},
        {L"CColorButton", V | E},
        {L"MSpinButton", V | E},
        {L"CSpinButton", V | E},
        {L"CSwitchButton", V | E},
        {L"CIconButton", T | V | E},
        {L"CTimerButton", T | V | E},
        {L"CHelpButton", T | V | E},
        {L"MEdit", T | V | E},
        {L"MRichEdit", T | V | E},
        {L"MEditEx", T | V | E},
        {L"MComboBox", V | E},
        {L"MTabCtrl", V | E},
        {L"MTabLayout", V},
        {L"MListBox", V},
        {L"MPalette", V},
        {L"CColorPalette", V},
        {L"CColorSelect", V},
        {L"CirclePalette", V | E1},
        {L"CComboBoxList", V | E1},
        {L"MenuItem", T | V | E1},
        {L"KeyboardCtrl", V},
        {L"CDeviceCtrl", V | E1},
        {L"TextCheckButton", T | V | E1},
        {L"CTextArea", T | V | E1},
        {L"BatteryCtrl", V | E1},
        {L"KeyFuncType", V | E1},
        {L"KeyMenuFuncType", V | E1},
        {L"KeyDKSCtrl", V | E1},
        {L"KeySOCDCtrl", V | E1},
        {L"KeyStrokeCtrl", V | E1},
        {L"TachyonCtrl", V | E1},
        {L"KeyFuncCtrl", V},
        {L"KeyFuncValue", V | E1},
        {L"KeyDKSList", V | E1},
        {L"KeyMTCtrl", V | E1},
        {L"CRoundArea", V | E1},
        {L"ProfileList", V | E1},
        {L"MImageButton", V | E1},
        {L"MComboBox2", V | E1},
        {L"KeyTypeTab", V | E1 | CTRL_ARG_TAB_TYPE_ONE},
        {L"KeyFuncControl2", V},
        {L"KeyValueList", V | E1},
        {L"KeyValueList2", V | E1},
        {L"KeyboardTestCtrl", V},
    };
    return factory;
}
