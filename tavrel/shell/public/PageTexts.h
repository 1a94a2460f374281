// A page's texts set again after a language change: a table of the page's own controls
// (by the ids the page built them with), each with the text id its build used, applied on
// the page's panel; and a default name in the current language. A control the page did
// not build (a class the library does not offer, a list made later) is passed over. UI
// thread.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "CString.h"

class MControl;

namespace page_texts {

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

// One text: the control, the kind, the index (tab, item or tab id) and the text id of
// section "KB.DIALOG" ("CAPTION" when captionSection is set).
struct Target {
    UINT control;
    Kind kind;
    int index;
    int textId;
    bool captionSection = false;
};

using Table = std::vector<Target>;

// Several controls in a row, each with the text at the same place of `texts`.
void Titles(Table& table, std::initializer_list<UINT> ids, std::initializer_list<int> texts, Kind kind = Kind::kTitle);
// The items (tabs, entries) of one control, from index 0 on.
void Items(Table& table, UINT id, Kind kind, std::initializer_list<int> texts);

// Every text of the table on the page's panel; tab strips whose tabs changed are drawn
// again once all their texts are set. Nothing before the page is built (null panel).
void Apply(MControl* panel, const Table& table);

// A default name (a profile's, a macro's) in the current language: a name that starts
// with one of `prefixes` (the default prefixes of every language) gets text `prefixText`
// of section "KB.DIALOG" in its place; any other name, the user's own, is returned as
// it is.
CString WithPrefixText(const CString& name, std::initializer_list<const wchar_t*> prefixes, int prefixText);

}  // namespace page_texts
