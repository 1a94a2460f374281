// A page's texts set again from the current language on the page's own controls.
#include "PageTexts.h"

#include <cwchar>

#include "CRecordList.h"
#include "KeyLayerCtrl.h"
#include "LanguageText.h"
#include "MComboBoxBase.h"
#include "MControlFont.h"
#include "MTabCtrl.h"

namespace page_texts {

namespace {

CString TextOf(const Target& target) {
    return GetLanguageText(target.captionSection ? L"CAPTION" : L"KB.DIALOG", target.textId);
}

// Changes only the stored text of each tab with this id; Apply redraws the strip afterwards.
void SetTabTextById(MTabCtrl& tabs, int tabId, const CString& text) {
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
        TabItemInfo* tab = tabs.GetItemInfo(i);
        if (tab && static_cast<int>(tab->nID) == tabId) tab->strText = text;
    }
}

// Sets one text on a control of the kind the target names; another kind is left alone.
void SetText(MControl& control, const Target& target) {
    const CString text = TextOf(target);
    switch (target.kind) {
    case Kind::kTitle:
        if (auto* font = dynamic_cast<MControlFont*>(&control)) font->SetTitle(text);
        break;
    case Kind::kTooltip: control.SetTooltip(text); break;
    case Kind::kLayerTab:
        if (auto* tabs = dynamic_cast<KeyLayerCtrl*>(&control)) tabs->SetItemText(target.index, text);
        break;
    case Kind::kTypeTab:
        if (auto* tabs = dynamic_cast<KeyTypeTab*>(&control)) tabs->SetItemText(target.index, text);
        break;
    case Kind::kComboItem:
        if (auto* box = dynamic_cast<MComboBoxBase*>(&control)) box->SetItemText(target.index, text);
        break;
    case Kind::kStepKind:
        // The table's index counts from 0 but the first kind labelled here is 2, so index 1 sets
        // the label of kind 3.
        if (auto* steps = dynamic_cast<CRecordList*>(&control)) steps->SetKindLabel(target.index + 2, text);
        break;
    case Kind::kTabById:
        if (auto* tabs = dynamic_cast<MTabCtrl*>(&control)) SetTabTextById(*tabs, target.index, text);
        break;
    }
}

}  // namespace

// Pairs ids and texts by position. There must be at least as many texts as ids, because the text
// iterator is not compared with its end.
void Titles(Table& table, std::initializer_list<UINT> ids, std::initializer_list<int> texts, Kind kind) {
    auto text = texts.begin();
    for (UINT id : ids) table.push_back({id, kind, 0, *text++});
}

// Gives one control a row for each text, numbered in list order: three texts become indexes 0, 1
// and 2.
void Items(Table& table, UINT id, Kind kind, std::initializer_list<int> texts) {
    int index = 0;
    for (int text : texts) table.push_back({id, kind, index++, text});
}

// Rows are applied in table order, and a row whose control the panel does not have is skipped.
void Apply(MControl* panel, const Table& table) {
    if (!panel) return;
    std::vector<MTabCtrl*> strips;
    for (const Target& target : table) {
        MControl* control = panel->GetControl(target.control);
        if (!control) continue;
        SetText(*control, target);
        if (target.kind != Kind::kTabById) continue;
        if (auto* tabs = dynamic_cast<MTabCtrl*>(control)) {
            // Only the strip added last is compared, so keep one strip's rows together: A, A, B
            // redraws two strips, while A, B, A redraws A twice.
            if (strips.empty() || strips.back() != tabs) strips.push_back(tabs);
        }
    }
    // A tab strip draws its tabs' texts again once they are all set.
    for (MTabCtrl* tabs : strips) tabs->UpdateControl(TRUE, FALSE);
}

// The first matching prefix wins, so a longer prefix must stand before a shorter one it starts
// with. The rest of the name is kept: with prefix "Key", "Key 2" becomes the language text
// followed by " 2". A name matching none comes back unchanged.
CString WithPrefixText(const CString& name, std::initializer_list<const wchar_t*> prefixes, int prefixText) {
    for (const wchar_t* prefix : prefixes) {
        const int length = static_cast<int>(wcslen(prefix));
        if (name.Left(length) == prefix) return GetLanguageText(L"KB.DIALOG", prefixText) + name.Mid(length);
    }
    return name;
}

}  // namespace page_texts
