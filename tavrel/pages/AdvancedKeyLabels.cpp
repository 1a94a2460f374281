// What the advanced-key page shows of the key page's read of the stored assignments: the
// keys' labels on its picture, the list of the layer's advanced keys and their count,
// and the layer on its tabs.
#include "AdvancedKeyPage.h"

#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "KeyCodeTable.h"
#include "KeyDKSCtrlEx.h"
#include "KeyLayerCtrl.h"
#include "KeyPictureFill.h"
#include "KeyPictureLabels.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "MControlFont.h"

using namespace adv_page;

namespace {
CString LabelText(int id) { return GetLanguageText(L"KB.DIALOG", id); }
CString UsageName(int usage) { return KeyCodeTable::Instance().UsageToKeyName(usage); }

// Modes 1 and 2 share their texts and differ in the key named, a or b; an unknown mode gives an
// empty text.
CString SocdModeText(int mode, const CString& a, const CString& b) {
    switch (mode) {
    case 0: return LabelText(770);
    case 1: return KeyModeText(776, a, 777);
    case 2: return KeyModeText(776, b, 777);
    case 3: return LabelText(773);
    default: return CString();
    }
}

// The numbers match BindPair: 1 binds both keys, 2 only a, 3 only b. Mode 0, which binds nothing
// there, has no text.
CString OksModeText(int mode, const CString& a, const CString& b) {
    switch (mode) {
    case 1: return LabelText(782);
    case 2: return KeyModeText(785, a, 786);
    case 3: return KeyModeText(785, b, 786);
    default: return CString();
    }
}

// The card of one advanced key in the list.
void AddCard(KeyDKSCtrlEx& list, const AdvancedKeyLabel& entry) {
    const KeyMacroRecord& row = *entry.row;
    const MagneticKeyRecord& key = entry.key;
    // Only the pair cards use these two names and the mode; the single-key cards name row.key_code
    // instead.
    const CString nameA = UsageName(PairFirstKey(key.key_value)), nameB = UsageName(PairSecondKey(key.key_value));
    const int mode = key.key1_value >> 4;
    switch (row.macro_type) {
    case ADVKEY_DKS: {
        // Slots without a step name stay empty, as AddItem is given four names here.
        CString names[4];
        for (size_t i = 0; i < entry.stepNames.size(); ++i) names[i] = entry.stepNames[i];
        list.AddItem(UsageName(row.key_code), row.macro_type, names[0], names[1], names[2], names[3], key.macro_id);
        break;
    }
    case ADVKEY_MT:
        list.AddItem(UsageName(row.key_code), row.macro_type, key.key1_name, key.key2_name, CString(), CString(), key.macro_id);
        break;
    case ADVKEY_TGL: list.AddItem(UsageName(row.key_code), row.macro_type, key.key1_name, CString(), CString(), CString(), key.macro_id); break;
    case ADVKEY_RS: list.AddItem1(nameA, nameB, row.macro_type, key.macro_id, CString(), key.macro_id); break;
    case ADVKEY_SOCD: list.AddItem1(nameA, nameB, row.macro_type, key.macro_id, SocdModeText(mode, nameA, nameB), key.macro_id); break;
    // Stands for OKS; the type is not checked again, so a new type needs a case of its own above.
    default: list.AddItem1(nameA, nameB, row.macro_type, key.macro_id, OksModeText(mode, nameA, nameB), key.macro_id); break;
    }
}
}  // namespace

// Only selects the tab: the shared layer and the labels are left alone, unlike in OnLayerTabs,
// which changes both.
void AdvancedKeyPage::ShowLayer(int layer) {
    if (auto* tabs = dynamic_cast<KeyLayerCtrl*>(Control(kLayerTabs))) tabs->SetSelectKeyLayer(layer);
}

void AdvancedKeyPage::FillKeyboardPicture(const KeyboardLayout& layout) {
    if (m_controls.picture) FillPictureKeys(*m_controls.picture, layout);
}

// Plain labels are set first and the advanced ones after them, then a single redraw covers both.
// Each control may be absent, and the others are still filled.
void AdvancedKeyPage::ShowKeyLabels(const KeyAssignmentLabels& labels) {
    KeyboardCtrl* picture = m_controls.picture;
    if (picture) LabelPictureKeys(*picture, labels.rows);
    KeyDKSCtrlEx* list = m_controls.list;
    if (list) {
        // Each call brings the whole layer, so old cards must go or they would be listed twice.
        list->DeleteAllItems();
        for (const AdvancedKeyLabel& entry : labels.advanced) {
            // Entries not listed get no card but still reach LabelAdvancedKeys below, which takes
            // the full set.
            if (entry.listed) AddCard(*list, entry);
        }
    }
    if (picture) {
        LabelAdvancedKeys(*picture, labels.advanced);
        picture->UpdateControl(TRUE, FALSE);
    }
    if (auto* counter = dynamic_cast<MControlFont*>(Control(kListCount))) {
        // The counter counts the cards: a pair's two rows are one advanced key.
        CString text;
        // Read after the list is refilled: 3 cards show as 03, 12 as 12, and a missing list as 00.
        text.Format(L"%02d", list ? list->GetItemCount() : 0);
        counter->SetTitle(text);
    }
}
