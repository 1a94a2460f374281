// The language change: every text of the main window and its pages set again from the
// current language file, by the same text ids the builders used, without rebuilding a
// control. A control that is not built (a page still to come, a class the library does
// not offer) is passed over.
#include "WindowTexts.h"

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "CRecordList.h"
#include "KeyLayerCtrl.h"
#include "MDialog.h"
#include "PageFactory.h"
#include "PageRefreshes.h"
#include "WindowLightingHost.h"
#include "FrameControls.h"
#include "LanguageText.h"
#include "MComboBoxBase.h"
#include "MControlFont.h"
#include "MListBox.h"
#include "MTabCtrl.h"
#include "RegistrySettings.h"

namespace {

// How a control gets its text again.
enum class Kind {
    kTitle,       // MControlFont::SetTitle
    kTooltip,     // MControl::SetTooltip
    kLayerTab,    // KeyLayerCtrl::SetItemText at the index
    kTypeTab,     // KeyTypeTab::SetItemText at the index
    kComboItem,   // MComboBox / MComboBox2 item text at the index
    kTabById,     // the text of the MTabCtrl tab whose id is the index
    kStepKind,    // CRecordList::SetKindLabel of kind index + 2 (key down .. mouse up)
};

// One text: the control, the kind, the index (tab, item or tab id) and the text id;
// section "CAPTION" for kCaptionSection, else "KB.DIALOG".
struct TextTarget {
    UINT control;
    Kind kind;
    int index;
    int textId;
    bool captionSection = false;
};

using Table = std::vector<TextTarget>;

// Several controls or indexes in a row with consecutive or listed texts.
void Titles(Table& table, std::initializer_list<UINT> ids, std::initializer_list<int> texts, Kind kind = Kind::kTitle) {
    auto text = texts.begin();
    for (UINT id : ids) table.push_back({id, kind, 0, *text++});
}
void Items(Table& table, UINT id, Kind kind, std::initializer_list<int> texts) {
    int index = 0;
    for (int text : texts) table.push_back({id, kind, index++, text});
}

// The frame after the close button (its tooltip depends on "exit_mode").
Table FrameTexts() {
    Table t;
    Titles(t, {36, 38, 42, 43, 44, 45, 46}, {3, 1300, 60, 61, 62, 63, 64}, Kind::kTooltip);
    Titles(t, {48}, {100});
    Titles(t, {52, 51, 50}, {106, 107, 38}, Kind::kTooltip);
    Items(t, 53, Kind::kComboItem, {70, 71, 72});
    Items(t, 54, Kind::kComboItem, {75, 76, 77, 78});
    Items(t, 55, Kind::kComboItem, {80, 81, 82, 83});
    Items(t, 56, Kind::kComboItem, {85, 86});
    Titles(t, {69}, {820});
    for (auto [tabId, text] : {std::pair{1, 51}, {7, 52}, {2, 53}, {3, 54}, {4, 55}, {6, 56}}) {
        t.push_back({57, Kind::kTabById, tabId, text});
    }
    return t;
}

Table KeyPageTexts() {
    Table t;
    Titles(t, {74}, {100});
    Titles(t, {76}, {38}, Kind::kTooltip);
    Titles(t, {77, 78}, {104, 105});
    Titles(t, {80, 79}, {106, 107}, Kind::kTooltip);
    Items(t, 81, Kind::kLayerTab, {108, 109});
    Items(t, 84, Kind::kTypeTab, {120, 121, 126});
    Titles(t, {94}, {1000});
    Titles(t, {97}, {1001}, Kind::kTooltip);
    Titles(t, {96, 98, 99, 100, 101, 102}, {1002, 122, 123, 124, 125, 126});
    return t;
}

Table AdvancedKeyPageTexts() {
    Table t;
    Titles(t, {109}, {100});
    Titles(t, {111}, {38}, Kind::kTooltip);
    Titles(t, {112, 113}, {104, 105});
    Titles(t, {115, 114}, {106, 107}, Kind::kTooltip);
    Items(t, 116, Kind::kLayerTab, {108, 109});
    Titles(t, {120, 121, 122, 124}, {130, 131, 132, 133});
    return t;
}

// The lighting page without its lists (rebuilt apart), then the music lighting panel.
Table LightingPageTexts() {
    Table t;
    Titles(t, {134}, {100});
    Titles(t, {136}, {38}, Kind::kTooltip);
    Titles(t, {137}, {102});
    Titles(t, {138}, {103}, Kind::kTooltip);
    Titles(t, {139}, {105});
    Titles(t, {141, 140}, {106, 107}, Kind::kTooltip);
    Titles(t, {144, 157, 169, 158, 160, 162, 146, 167}, {600, 601, 602, 603, 604, 605, 641, 1401});
    Titles(t, {148, 149, 150}, {500, 1053, 1054});
    Items(t, 151, Kind::kTypeTab, {1200, 1201, 1202, 1203});
    Titles(t, {203, 205, 207, 209}, {622, 623, 624, 625});
    Titles(t, {389}, {642});   // no audio output device
    return t;
}

Table PerformancePageTexts() {
    Table t;
    Titles(t, {261}, {100});
    Titles(t, {263, 264}, {38, 102}, Kind::kTooltip);
    Titles(t, {292, 290}, {500, 500});
    Titles(t, {268, 267}, {106, 107}, Kind::kTooltip);
    Titles(t, {269}, {501});
    Items(t, 270, Kind::kComboItem, {502, 503});
    Titles(t, {271, 278, 280, 282, 284, 285, 286, 288, 294}, {505, 508, 509, 510, 511, 512, 513, 514, 515});
    Titles(t, {295, 301, 307}, {516, 516, 516}, Kind::kTooltip);
    Titles(t, {296, 300, 302, 306, 308, 311, 312, 314, 315, 279, 290, 317, 318},
           {518, 517, 519, 520, 521, 522, 523, 524, 525, 526, 500, 1053, 1054});
    Titles(t, {286, 296, 302, 308, 312}, {513, 518, 519, 521, 523}, Kind::kTooltip);
    Titles(t, {319, 320}, {805, 806});
    for (int tab = 0; tab < 3; ++tab) t.push_back({273, Kind::kTabById, tab, 1050 + tab});
    return t;
}

Table SettingsPageTexts() {
    Table t;
    Titles(t, {325, 327, 329, 330, 332}, {550, 551, 590, 591, 590});
    Titles(t, {339, 341, 342, 344, 345, 347}, {552, 553, 554, 555, 556, 557});
    Titles(t, {348, 349, 350, 351, 352, 354}, {558, 559, 560, 561, 562, 563});
    Items(t, 355, Kind::kComboItem, {580});
    Titles(t, {356, 357, 358, 361, 362, 363}, {564, 565, 566, 567, 568, 569});
    Titles(t, {365, 367, 368, 369, 370, 371, 373, 375, 376, 377, 378, 379, 381}, {570, 570, 571, 572, 573, 574, 575, 576, 577, 578, 579, 581, 582});
    t.push_back({385, Kind::kTitle, 0, 2, true});
    return t;
}

Table MacroPageTexts() {
    Table t;
    Titles(t, {232, 234}, {300, 301});
    Items(t, 235, Kind::kComboItem, {302, 303});
    Titles(t, {236, 237, 238}, {304, 305, 306});
    Items(t, 241, Kind::kComboItem, {307, 308, 309});
    Titles(t, {242, 243, 244, 245, 246, 247, 248, 249, 251, 252, 253, 254, 256, 257, 258, 217},
           {310, 311, 312, 31, 26, 27, 343, 342, 316, 317, 318, 319, 320, 321, 322, 323});
    Titles(t, {218, 219, 220, 221}, {326, 327, 312, 324}, Kind::kTooltip);
    Titles(t, {259, 223, 224, 225, 249}, {329, 335, 336, 337, 342});
    Items(t, 226, Kind::kStepKind, {801, 802, 803, 804});
    return t;
}

CString TextOf(const TextTarget& target) {
    return GetLanguageText(target.captionSection ? L"CAPTION" : L"KB.DIALOG", target.textId);
}

// Sets one text; false when the control is missing or of another kind.
bool Apply(MDialog& window, const TextTarget& target) {
    MControl* control = window.GetControl(target.control);
    if (!control) return false;
    const CString text = TextOf(target);
    switch (target.kind) {
    case Kind::kTitle:
        if (auto* font = dynamic_cast<MControlFont*>(control)) font->SetTitle(text);
        return true;
    case Kind::kTooltip: control->SetTooltip(text); return true;
    case Kind::kLayerTab:
        if (auto* tabs = dynamic_cast<KeyLayerCtrl*>(control)) tabs->SetItemText(target.index, text);
        return true;
    case Kind::kTypeTab:
        if (auto* tabs = dynamic_cast<KeyTypeTab*>(control)) tabs->SetItemText(target.index, text);
        return true;
    case Kind::kComboItem:
        if (auto* box = dynamic_cast<MComboBoxBase*>(control)) box->SetItemText(target.index, text);
        return true;
    case Kind::kStepKind:
        if (auto* steps = dynamic_cast<CRecordList*>(control)) steps->SetKindLabel(target.index + 2, text);
        return true;
    case Kind::kTabById:
        if (auto* tabs = dynamic_cast<MTabCtrl*>(control)) {
            for (int i = 0; i < tabs->GetItemCount(); ++i) {
                TabItemInfo* tab = tabs->GetItemInfo(i);
                if (tab && static_cast<int>(tab->nID) == target.index) tab->strText = text;
            }
        }
        return true;
    }
    return false;
}

void ApplyAll(MDialog& window, const Table& table) {
    std::vector<MTabCtrl*> strips;
    for (const TextTarget& target : table) {
        Apply(window, target);
        if (target.kind != Kind::kTabById) continue;
        if (auto* tabs = dynamic_cast<MTabCtrl*>(window.GetControl(target.control))) {
            if (strips.empty() || strips.back() != tabs) strips.push_back(tabs);
        }
    }
    // A tab strip draws its tabs' texts again once they are all set.
    for (MTabCtrl* tabs : strips) tabs->UpdateControl(TRUE, FALSE);
}

// A name with one of the default prefixes gets the prefix text of the current language;
// any other name stays as it is.
CString WithPrefixText(const CString& name, std::initializer_list<const wchar_t*> prefixes, int prefixText) {
    for (const wchar_t* prefix : prefixes) {
        const int length = static_cast<int>(wcslen(prefix));
        if (name.Left(length) == prefix) return GetLanguageText(L"KB.DIALOG", prefixText) + name.Mid(length);
    }
    return name;
}

constexpr int kProfilePrefixText = 101;
constexpr int kMacroPrefixText = 331;
// The profile boxes; the first one built is the reference for the names.
constexpr UINT kProfileBoxes[] = {75, 110, 262, 135, 212, 335, 49};
constexpr UINT kMacroList = 233;
constexpr UINT kCalibrationButton = 271;

}  // namespace

WindowTexts::WindowTexts(const Parts& parts) : m_parts(parts) {}

void WindowTexts::ReloadTexts() {
    // 1. The close button tells what it does.
    if (MControl* close = m_parts.window.GetControl(kIdCloseButton)) {
        close->SetTooltip(GetLanguageText(L"KB.DIALOG", ReadRegistryInt(L"exit_mode") == 2 ? 17 : 16));
    }
    // 2.-5. The frame, the device lists, the page tabs and the key assignment page.
    ApplyAll(m_parts.window, FrameTexts());
    ApplyAll(m_parts.window, KeyPageTexts());

    // 6. The profile names: every box gets the reference box's names in the new language.
    std::vector<MComboBoxBase*> boxes;
    for (UINT id : kProfileBoxes) {
        if (auto* box = dynamic_cast<MComboBoxBase*>(m_parts.window.GetControl(id))) boxes.push_back(box);
    }
    if (!boxes.empty()) {
        MComboBoxBase* reference = boxes.front();
        for (int i = 0; i < reference->GetItemCount(); ++i) {
            const CString name = WithPrefixText(reference->GetItemText(i), {L"\u914D\u7F6E\u65B9\u6848", L"Profile"}, kProfilePrefixText);
            for (MComboBoxBase* box : boxes) box->SetItemText(i, name);
        }
    }

    // 7. The other pages; the advanced-key list's mode texts are built from the texts.
    // An open advanced-key editor is closed (as its Cancel closes it) rather than left
    // speaking the old language; the user opens it again in the new one.
    m_parts.views.advancedKeys->CloseAdvancedKeyEditor();
    ApplyAll(m_parts.window, AdvancedKeyPageTexts());
    m_parts.pages.RefreshKeyAssignmentList();
    RebuildLightingTexts();
    ApplyAll(m_parts.window, LightingPageTexts());
    ApplyAll(m_parts.window, PerformancePageTexts());
    if (MControl* calibration = m_parts.window.GetControl(kCalibrationButton)) {
        CString tooltip;
        tooltip.Format(L"%s,\n%s", static_cast<const wchar_t*>(GetLanguageText(L"KB.DIALOG", 506)),
                       static_cast<const wchar_t*>(GetLanguageText(L"KB.DIALOG", 507)));
        calibration->SetTooltip(tooltip);
    }
    ApplyAll(m_parts.window, SettingsPageTexts());
    ApplyAll(m_parts.window, MacroPageTexts());

    // 8. The macro names.
    if (auto* list = dynamic_cast<MListBox*>(m_parts.window.GetControl(kMacroList))) {
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const CString name = WithPrefixText(list->GetItemText(i), {L"New Macro", L"\u65B0\u5EFA\u5DE8\u96C6", L"\u65B0\u5EFA\u5B8F"}, kMacroPrefixText);
            list->ModifyItemString(i, name);
        }
    }
}

void WindowTexts::RebuildLightingTexts() {
    // The page knows which light modes and patterns its lists hold.
    m_parts.views.lighting->RetextLists(m_parts.lighting.SelectedLightProfile());
}
