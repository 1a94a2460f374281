// Restoring keys to their default assignment, as the advanced-key page's "reset key"
// and "reset all" buttons do it, and the profile menu's commands. The key assignment
// page and the profile list own these operations; until they are built here, the
// defaults are restored directly and the profile commands do nothing.
#include "AdvancedKeyBindings.h"
#include "AdvancedKeyValues.h"
#include "KeyboardDlg.h"
#include "RecordList.h"
#include "SettingsDatabase.h"

#include <vector>

namespace {
constexpr int kDefaultLayerOffset = 100;   // profile 1 holds the defaults of layer n at n + 100

// The default row of a key on a layer: layer 0 the plain key, another layer the row of
// profile 1, layer + 100, else type 0 (the keyboard's own default).
KeyMacroRecord DefaultRow(SettingsDatabase& database, int profile, int layer, int keyCode) {
    if (layer == 0) return LayerZeroDefault(profile, keyCode);
    KeyMacroRecord row;
    if (!database.GetKeyMacro(1, layer + kDefaultLayerOffset, keyCode, row)) row = KeyMacroRecord{};
    row.key_id = 0;
    row.profile = profile;
    row.fn_layer = layer;
    row.key_code = keyCode;
    return row;
}

// The key's default, and on layer 0 its pair partner's too.
void AddDefaults(SettingsDatabase& database, int profile, int layer, const KeyMacroRecord& current,
                 std::vector<KeyMacroRecord>& rows) {
    rows.push_back(DefaultRow(database, profile, layer, current.key_code));
    if (layer != 0 || !IsKeyPairType(current.macro_type)) return;
    const int partner = PairPartner(current.key_code, current.macro_value2);
    KeyMacroRecord partnerRow;
    if (partner > 0 && database.GetKeyMacro(profile, 0, partner, partnerRow)) rows.push_back(DefaultRow(database, profile, 0, partner));
}
}  // namespace

void KeyboardDlg::AssignKeyToSelected(int keyCode) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    const int profile = SelectedKeyProfile();
    KeyMacroRecord current;
    if (profile > 0 && database.GetKeyMacro(profile, m_currentLayer, keyCode, current)) {
        std::vector<KeyMacroRecord> rows;
        AddDefaults(database, profile, m_currentLayer, current, rows);
        database.UpdateKeyMacros(rows);
        RefreshKeyAssignmentList();
    }
    QueueTask(kTaskSendKeyMaps);
}

void KeyboardDlg::ResetKeyLayer() {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    const int profile = SelectedKeyProfile();
    if (profile > 0) {
        RecordList<KeyMacroRecord> stored;
        database.GetKeyMacrosOfProfile(profile, stored);
        std::vector<KeyMacroRecord> rows;
        for (const auto& row : stored) {
            if (row->fn_layer == m_currentLayer) AddDefaults(database, profile, m_currentLayer, *row, rows);
        }
        database.UpdateKeyMacros(rows);
        RefreshKeyAssignmentList();
    }
    QueueTask(kTaskSendKeyMaps);
}

void KeyboardDlg::NewProfile() {}
void KeyboardDlg::RemoveProfile() {}
void KeyboardDlg::StartProfileRename() {}
