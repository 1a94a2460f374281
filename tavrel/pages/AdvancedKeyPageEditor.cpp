// The advanced-key page's side of its editor: opening an editor for a new key, binding a
// saved key to its key or key pair (with the travels pair keys give their keys), going
// back to idle after a cancel, and dropping the editor.
#include <windows.h>

#include <algorithm>


#include "AdvancedKeyBindings.h"
#include "AdvancedKeyPage.h"
#include "AdvancedKeyPageHost.h"
#include "PageHost.h"
#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "ChangeNotStored.h"
#include "CustomKeyDKSDlg.h"
#include "KeyboardCtrl.h"
#include "PerformancePage.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "WorkerTask.h"

#include <atomic>
#include <memory>
#include <vector>

namespace {
constexpr int kEditorKindOffset = 13;   // editor kind = advanced-key type - 13

// The picture picks again with no type: the page is idle.
void ResetPicking(KeyboardCtrl* picture) {
    if (picture) {
        picture->ResetAllItemCheck(0);
        picture->SetAdvkeyType(-1);
        picture->SetAdvKeySelectFlag(1);
    }
}
}  // namespace

void AdvancedKeyPage::CloseAdvancedKeyEditor() {
    // The editor's window belongs to the UI thread: it is destroyed and freed there only
    // (at once when called there; nobody waits for it).
    m_host.PostToUiThread([this] {
        m_pickType = 0;
        EnableTypeButtons(true);
        DropAdvancedKeyEditor();
        ResetPicking(m_controls.picture);
    });
}

void AdvancedKeyPage::DropAdvancedKeyEditor() {
    if (!m_editor) return;
    std::unique_ptr<MDialog> editor = std::move(m_editor);
    PlaceAdvancedKeyList(false);
    if (auto* advanced = dynamic_cast<CustomKeyDKSDlg*>(editor.get()); advanced && advanced->InModalLoop()) {
        // Its help window or message box runs a loop inside the editor's own handler,
        // which returns into the editor when the loop ends: the editor only goes out of
        // sight now and is freed after that.
        advanced->CloseAfterModalLoop();
        m_closingEditors.push_back(std::move(editor));
        return;
    }
    if (editor->GetSafeHwnd()) editor->DestroyWindow();
}

void AdvancedKeyPage::FreeClosedAdvancedKeyEditors() {
    std::erase_if(m_closingEditors, [](const std::unique_ptr<MDialog>& editor) {
        auto* advanced = dynamic_cast<CustomKeyDKSDlg*>(editor.get());
        return !advanced || !advanced->InModalLoop();
    });
}

LRESULT AdvancedKeyPage::OpenAdvancedKeyEditor(int type) {
    DropAdvancedKeyEditor();
    const int profile = m_keys.SelectedAdvancedProfile();
    if (profile < 1) return 0;
    EnableTypeButtons(false);
    OpenEditor(type - kEditorKindOffset, profile, 0, 0, 1);
    return 1;
}

void AdvancedKeyPage::OpenStoredAdvancedKey(int type, int profile, int keyValue, int macroId) {
    DropAdvancedKeyEditor();
    EnableTypeButtons(false);
    OpenEditor(type - kEditorKindOffset, profile, keyValue, macroId, 0);
}

void AdvancedKeyPage::OpenEditor(int kind, int profile, int keyValue, int macroId, int newKey) {
    auto owned = std::make_unique<CustomKeyDKSDlg>();
    CustomKeyDKSDlg* editor = owned.get();
    m_editor = std::move(owned);
    editor->SetEditTarget(kind, profile, keyValue, macroId, newKey);
    PlaceAdvancedKeyList(true);
    editor->CreateChildWindow(m_host.PageWindow().GetSafeHwnd(), m_editorPlace);
}

LRESULT AdvancedKeyPage::OnAdvancedKeyEditorSaved(LPARAM id) {
    EnableTypeButtons(true);
    m_pickType = 0;
    const int profile = m_keys.SelectedAdvancedProfile();
    if (profile < 1) return 0;
    const int macroId = static_cast<int>(id);
    KeyboardCtrl* picture = m_controls.picture;
    // The key maps are sent also when nothing was bound, as they stand.
    m_host.StoreChangeAndQueue(kTaskSendKeyMaps, [&] { return macroId <= 0 || BindSavedAdvancedKey(profile, macroId, picture); });
    m_keys.RefreshKeyAssignmentList();
    ResetPicking(picture);
    PlaceAdvancedKeyList(false);   // the editor closes itself
    return 1;
}

bool AdvancedKeyPage::BindSavedAdvancedKey(int profile, int macroId, KeyboardCtrl* picture) {
    const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
    if (picture) picture->ResetAllItemCheck(0);
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    MagneticKeyRecord key;
    if (!database.KeyAssignments().GetMagneticKey(macroId, key)) return true;   // sent as the key maps stand
    const AdvancedKeyBinding binding =
        BindAdvancedKey(database, profile, m_shared.CurrentLayer(), keyValue, macroId, key,
                        [this](int code) { return m_performance.KeyValues(code).rapidTrigger; });
    // The keys' rows first: a binding the database refused changes nothing else, and a
    // new advanced key no key plays is not kept (the page would list it, the next write
    // would send it).
    if (!binding.rows.empty() && !database.KeyAssignments().UpdateKeyMacros(binding.rows)) {
        ForgetUnboundAdvancedKey(profile, macroId);
        return TellNotStored();
    }
    if (IsKeyPairType(key.macro_type)) {
        // The pair's actuation and rapid-trigger words go to the performance page's keys,
        // its rows and the keyboard's performance table.
        for (const KeyPerfChange& change : binding.perf)
            m_performance.SetKeyActuationAndRapidTrigger(change.keyCode, change.actuation, change.rapidWord);
        m_performance.SaveKeyPerformanceTable();
    }
    // Saved kinds add their table to those still due, once their rows are stored: the
    // worker takes the due bits before it reads the rows, so a bit set earlier could be
    // taken by a write that still read the old rows, and the new key would never reach
    // the keyboard. The worker clears each table's bit once it has written that table.
    m_shared.MarkAdvancedTablesDue(binding.tableBit);
    return true;
}

void AdvancedKeyPage::ForgetUnboundAdvancedKey(int profile, int macroId) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    RecordList<KeyMacroRecord> rows;
    // Unknown counts as bound: a stored key is never deleted on a guess.
    if (database.KeyAssignments().GetKeyMacrosOfLayer(profile, m_shared.CurrentLayer(), rows).Failed()) return;
    const bool bound = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return IsAdvancedKeyType(row->macro_type) && row->macro_value == macroId;
    });
    // The refusal is told once; a key the database also keeps is listed as it stands.
    if (!bound) (void)database.KeyAssignments().DeleteMagneticKey(macroId);
}

LRESULT AdvancedKeyPage::OnAdvancedKeyEditorClosed() {
    EnableTypeButtons(true);
    ResetPicking(m_controls.picture);
    m_pickType = 0;
    PlaceAdvancedKeyList(false);   // the editor closes itself
    return 1;
}

bool AdvancedKeyPage::DeleteAdvancedKey(int macroId) {
    if (macroId <= 0) return false;
    MagneticKeyRecord key;
    const bool found = SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(macroId, key);
    if (!SettingsDatabase::GetInstance().KeyAssignments().DeleteMagneticKey(macroId)) return TellNotStored();
    // Left set, the flags would keep the keyboard treating the keys as a pair.
    if (found) ClearPairFlags(key);
    // An editor open on the deleted key could only store it again under a dead id.
    if (auto* editor = dynamic_cast<CustomKeyDKSDlg*>(m_editor.get()); editor && editor->MacroId() == macroId) {
        m_pickType = 0;
        EnableTypeButtons(true);
        DropAdvancedKeyEditor();
        ResetPicking(m_controls.picture);
    }
    return true;
}

bool AdvancedKeyPage::TellNotStored() {
    shell_services::TellChangeNotStored(m_host.PageWindow().GetSafeHwnd());
    return false;
}

void AdvancedKeyPage::ClearPairFlags(const MagneticKeyRecord& key) {
    if (key.macro_type != ADVKEY_SOCD && key.macro_type != ADVKEY_OKS) return;
    bool cleared = false;
    for (int code : {PairFirstKey(key.key_value), PairSecondKey(key.key_value)}) {
        const KeyPerfValues values = m_performance.KeyValues(code);
        if (code <= 0 || (values.rapidTrigger & kPairFlagBits) == 0) continue;
        m_performance.SetKeyActuationAndRapidTrigger(code, values.actuation, values.rapidTrigger & ~kPairFlagBits);
        cleared = true;
    }
    if (cleared) m_performance.SaveKeyPerformanceTable();
}

void AdvancedKeyPage::RestoreKeysOfAdvancedKey(int profile, int macroId) {
    m_host.StoreChangeAndQueue(kTaskSendKeyMaps, [&] {
        // The tables of every deleted kind are due again; the worker clears the bits it
        // wrote.
        const int tables = RestoreKeysOfDeletedAdvancedKey(SettingsDatabase::GetInstance(), profile, m_shared.CurrentLayer(), macroId);
        if (tables < 0) return TellNotStored();
        m_shared.MarkAdvancedTablesDue(tables);
        return true;
    });
    m_keys.RefreshKeyAssignmentList();
}

LRESULT AdvancedKeyPage::ResetAdvancedPageKey() {
    KeyboardCtrl* picture = m_controls.picture;
    const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
    if (keyValue <= 0) return 0;
    const int profile = m_keys.SelectedAdvancedProfile();
    for (int key : {PairFirstKey(keyValue), PairSecondKey(keyValue)}) {
        KeyMacroRecord row;
        if (key <= 0 || profile < 1 || !SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacro(profile, m_shared.CurrentLayer(), key, row) ||
            !IsAdvancedKeyType(row.macro_type))
            continue;
        // A key of an advanced key loses the advanced key as a whole: its stored row, and
        // the binding of every key bound to it (a pair's partner too).
        if (!DeleteAdvancedKey(row.macro_value)) return 1;
        RestoreKeysOfAdvancedKey(profile, row.macro_value);
        if (!m_editor) ResetPicking(picture);
        return 1;
    }
    for (int key : {PairFirstKey(keyValue), PairSecondKey(keyValue)}) {
        if (key > 0) m_keys.AssignKeyToSelected(key);
    }
    return 1;
}
