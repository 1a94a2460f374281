// What the stored key assignments look like: the label and the assignment type of every
// key on the four keyboard pictures and the advanced-key list with its counter. Only the
// pictures that exist are touched; the pages built later create theirs. A refresh on the
// worker asks the UI thread for the profile and layer (and waits), reads the rows, and
// posts the labels to the UI thread.
#include "KeyPage.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "DeviceSession.h"
#include "KeyCodeTable.h"
#include "KeyDKSCtrlEx.h"
#include "KeyMacroRecord.h"
#include "KeyPageControls.h"
#include "KeyPageHost.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "MControlFont.h"
#include "MDialog.h"
#include "MagneticKeyRecord.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"

namespace {
constexpr UINT kIdAdvancedPicture = 108;
constexpr UINT kPictureIds[] = {key_page::kIdPicture, kIdAdvancedPicture, 260, 133};
// The performance and lighting pictures name the keys as the base layer does, whichever
// layer the key page shows: their settings belong to the physical key, which the user
// finds by its usual name (W, A, S, D), not by its function on another layer.
constexpr UINT kBaseLayerPictureIds[] = {260, 133};
constexpr int kBaseLayer = 0;
constexpr UINT kIdAdvancedKeyList = 126;
constexpr UINT kIdAdvancedKeyCounter = 125;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }
CString KeyName(int usage) { return KeyCodeTable::Instance().UsageToKeyName(usage); }

CString SocdModeText(int mode, const CString& a, const CString& b) {
    switch (mode) {
    case 0: return Text(770);
    case 1: return KeyModeText(776, a, 777);
    case 2: return KeyModeText(776, b, 777);
    case 3: return Text(773);
    default: return CString();
    }
}

CString OksModeText(int mode, const CString& a, const CString& b) {
    switch (mode) {
    case 1: return Text(782);
    case 2: return KeyModeText(785, a, 786);
    case 3: return KeyModeText(785, b, 786);
    default: return CString();
    }
}

}  // namespace

std::vector<KeyboardCtrl*> KeyPage::KeyboardPictures() const {
    std::vector<KeyboardCtrl*> pictures;
    for (UINT id : kPictureIds) {
        if (auto* picture = dynamic_cast<KeyboardCtrl*>(Control(id))) pictures.push_back(picture);
    }
    return pictures;
}

void KeyPage::Refresh() {
    // The rows are read here (any thread); the profile and the layer are the UI thread's,
    // and the controls change there.
    int profile = 0, layer = 0;
    // Waited for: the rows read next are those of the answer.
    m_host.RunOnUiThread([&] {
        profile = m_host.SelectedKeyProfile();
        layer = m_shared.CurrentLayer();
    });
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    // One row of the advanced-key list, read before the controls are touched.
    struct AdvancedRow {
        const KeyMacroRecord* row;
        MagneticKeyRecord key;
        std::vector<CString> stepNames;   // DKS: the names of its step rows (up to four)
        bool listed = true;               // a DKS without step rows counts but is not listed
    };
    // What the controls are given, read here and handed whole to the UI thread.
    struct Read {
        RecordList<KeyMacroRecord> rows, baseRows;
        std::vector<AdvancedRow> advanced;
    };
    auto read = std::make_shared<Read>();
    RecordList<KeyMacroRecord>& rows = read->rows;
    // Labels show what could be read (rows that could not be read show none).
    if (profile > 0) (void)db.KeyAssignments().GetKeyMacrosOfLayer(profile, layer, rows);
    if (profile > 0 && layer != kBaseLayer) (void)db.KeyAssignments().GetKeyMacrosOfLayer(profile, kBaseLayer, read->baseRows);
    std::vector<AdvancedRow>& advanced = read->advanced;
    for (const auto& row : rows) {
        if (!IsAdvancedKeyType(row->macro_type)) continue;
        AdvancedRow entry{row.get(), MagneticKeyRecord(), {}};
        if (!db.KeyAssignments().GetMagneticKey(row->macro_value, entry.key)) entry.key = MagneticKeyRecord();
        if (row->macro_type == ADVKEY_DKS) {
            RecordList<KeyItemRecord> steps;
            (void)db.KeyAssignments().GetKeyItems(entry.key.macro_id, steps);
            for (size_t i = 0; i < steps.size() && i < static_cast<size_t>(DeviceSession::kDksSteps); ++i) entry.stepNames.push_back(steps[i]->key_name);
            entry.listed = !steps.empty();
        }
        advanced.push_back(std::move(entry));
    }

    // The worker reads nothing back: posted. A refill of the pictures by a later layout
    // load comes with its own refresh, which runs after this one. Rows read for a profile
    // or layer that is no longer shown are dropped: the change of profile or layer made
    // meanwhile has its own refresh, and these labels would cover its labels.
    m_host.PostToUiThread([this, read, profile, layer] {
        if (m_host.SelectedKeyProfile() != profile || m_shared.CurrentLayer() != layer) return;
        const RecordList<KeyMacroRecord>& rows = read->rows;
        const RecordList<KeyMacroRecord>& baseLabels = layer == kBaseLayer ? rows : read->baseRows;
        const std::vector<AdvancedRow>& advanced = read->advanced;
        // Macros made, renamed or deleted since the macro cells were filled.
        RefillMacroCatalogue();
        std::vector<KeyboardCtrl*> pictures = KeyboardPictures();
        for (KeyboardCtrl* picture : pictures) picture->ResetTipKey();
        for (KeyboardCtrl* picture : pictures) {
            const bool base = std::find(std::begin(kBaseLayerPictureIds), std::end(kBaseLayerPictureIds), picture->GetControlID()) !=
                              std::end(kBaseLayerPictureIds);
            for (const auto& row : base ? baseLabels : rows)
                picture->SetKeyItemInfo(row->key_code, row->macro_desc, row->macro_type, row->macro_desc);
        }
        for (KeyboardCtrl* picture : pictures) picture->UpdateControl(TRUE, FALSE);

        auto* list = dynamic_cast<KeyDKSCtrlEx*>(Control(kIdAdvancedKeyList));
        if (list) list->DeleteAllItems();
        auto* advancedPicture = dynamic_cast<KeyboardCtrl*>(Control(kIdAdvancedPicture));
        KeyboardCtrl* keyPicture = Picture();
        auto label = [&](int code, const KeyMacroRecord& row) {
            for (KeyboardCtrl* picture : {keyPicture, advancedPicture}) {
                if (picture) picture->SetKeyItemInfo(code, row.macro_desc, row.macro_type, row.macro_desc);
            }
        };
        for (const AdvancedRow& entry : advanced) {
            const KeyMacroRecord& row = *entry.row;
            const MagneticKeyRecord& key = entry.key;
            const int a = key.key_value & 0xFFFF, b = (key.key_value >> 16) & 0xFFFF;
            const int mode = key.key1_value >> 4;
            const CString nameA = KeyName(a), nameB = KeyName(b);
            if (list && entry.listed) {
                switch (row.macro_type) {
                case ADVKEY_DKS: {
                    CString names[4];
                    for (size_t i = 0; i < entry.stepNames.size(); ++i) names[i] = entry.stepNames[i];
                    list->AddItem(KeyName(row.key_code), row.macro_type, names[0], names[1], names[2], names[3], key.macro_id);
                    break;
                }
                case ADVKEY_MT:
                    list->AddItem(KeyName(row.key_code), row.macro_type, key.key1_name, key.key2_name, CString(), CString(), key.macro_id);
                    break;
                case ADVKEY_TGL:
                    list->AddItem(KeyName(row.key_code), row.macro_type, key.key1_name, CString(), CString(), CString(), key.macro_id);
                    break;
                case ADVKEY_RS: list->AddItem1(nameA, nameB, row.macro_type, key.macro_id, CString(), key.macro_id); break;
                case ADVKEY_SOCD:
                    list->AddItem1(nameA, nameB, row.macro_type, key.macro_id, SocdModeText(mode, nameA, nameB), key.macro_id);
                    break;
                default:
                    list->AddItem1(nameA, nameB, row.macro_type, key.macro_id, OksModeText(mode, nameA, nameB), key.macro_id);
                    break;
                }
            }
            if (IsKeyPairType(row.macro_type)) {
                label(a, row);
                label(b, row);
            } else {
                label(row.key_code, row);
            }
        }
        if (advancedPicture) advancedPicture->UpdateControl(TRUE, FALSE);
        if (auto* counter = dynamic_cast<MControlFont*>(Control(kIdAdvancedKeyCounter))) {
            // The counter counts the cards: a pair's two rows are one advanced key.
            CString text;
            text.Format(L"%02d", list ? list->GetItemCount() : 0);
            counter->SetTitle(text);
        }
    });
}
