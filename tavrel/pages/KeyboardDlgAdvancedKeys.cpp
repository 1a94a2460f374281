// The advanced-key page's side of its editor: opening an editor for a new key, binding a
// saved key to its key or key pair (with the travels pair keys give their keys), going
// back to idle after a cancel, and dropping the editor.
#include "AdvancedKeyBindings.h"
#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "CustomKeyDKSDlg.h"
#include "KeyboardDlg.h"
#include "PerformancePage.h"
#include "SettingsDatabase.h"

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

void KeyboardDlg::CloseAdvancedKeyEditor() {
    // The editor's window belongs to the UI thread: it is destroyed and freed there only.
    RunOnUiThread([this] {
        m_nAdvKeyPickType = 0;
        EnableAdvancedKeyTypeButtons(true);
        DropAdvancedKeyEditor();
        ResetPicking(m_adv.picture);
    });
}

void KeyboardDlg::DropAdvancedKeyEditor() {
    if (!m_pChildDlg) return;
    std::unique_ptr<MDialog> editor(m_pChildDlg);
    m_pChildDlg = nullptr;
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

void KeyboardDlg::FreeClosedAdvancedKeyEditors() {
    std::erase_if(m_closingEditors, [](const std::unique_ptr<MDialog>& editor) {
        auto* advanced = dynamic_cast<CustomKeyDKSDlg*>(editor.get());
        return !advanced || !advanced->InModalLoop();
    });
}

LRESULT KeyboardDlg::OpenAdvancedKeyEditor(WPARAM type) {
    DropAdvancedKeyEditor();
    const int profile = SelectedAdvancedProfile();
    if (profile < 1) return 0;
    EnableAdvancedKeyTypeButtons(false);
    OpenEditor(static_cast<int>(type) - kEditorKindOffset, profile, 0, 0, 1);
    return 1;
}

void KeyboardDlg::OpenStoredAdvancedKey(int type, int profile, int keyValue, int macroId) {
    DropAdvancedKeyEditor();
    EnableAdvancedKeyTypeButtons(false);
    OpenEditor(type - kEditorKindOffset, profile, keyValue, macroId, 0);
}

void KeyboardDlg::OpenEditor(int kind, int profile, int keyValue, int macroId, int newKey) {
    auto* editor = new CustomKeyDKSDlg();
    m_pChildDlg = editor;
    editor->SetEditTarget(kind, profile, keyValue, macroId, newKey);
    PlaceAdvancedKeyList(true);
    editor->CreateChildWindow(GetSafeHwnd(), m_rcAdvKeyDlg);
}

LRESULT KeyboardDlg::OnAdvancedKeyEditorSaved(LPARAM id) {
    EnableAdvancedKeyTypeButtons(true);
    m_nAdvKeyPickType = 0;
    const int profile = SelectedAdvancedProfile();
    if (profile < 1) return 0;
    const int macroId = static_cast<int>(id);
    KeyboardCtrl* picture = m_adv.picture;
    if (macroId > 0) {
        const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
        if (picture) picture->ResetAllItemCheck(0);
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        MagneticKeyRecord key;
        if (database.GetMagneticKey(macroId, key)) {
            KeyboardCtrl* performance = m_perfPage->Controls().picture;
            const AdvancedKeyBinding binding =
                BindAdvancedKey(database, profile, m_currentLayer, keyValue, macroId, key, [performance](int code) {
                    int rapidTrigger = 0;
                    if (performance) performance->GetKeyPerfInfo(code, rapidTrigger);
                    return rapidTrigger;
                });
            // Saved kinds add their table to those still due: the worker clears each
            // table's bit once it has written that table.
            m_advancedKeyMask.fetch_or(binding.tableBit);
            if (IsKeyPairType(key.macro_type)) {
                // The pair's actuation and rapid-trigger words go to the performance
                // page's keys, its rows and the keyboard's performance table.
                if (performance) {
                    for (const KeyPerfChange& change : binding.perf)
                        performance->SetKeyPerfInfo(change.keyCode, change.rapidWord, change.actuation, 0, 0, 0);
                }
                m_perfPage->SaveKeyPerformanceTable();
            }
            if (!binding.rows.empty()) database.UpdateKeyMacros(binding.rows);
        }
    }
    QueueTask(kTaskSendKeyMaps);
    RefreshKeyAssignmentList();
    ResetPicking(picture);
    PlaceAdvancedKeyList(false);   // the editor closes itself
    return 1;
}

LRESULT KeyboardDlg::OnAdvancedKeyEditorClosed() {
    EnableAdvancedKeyTypeButtons(true);
    ResetPicking(m_adv.picture);
    m_nAdvKeyPickType = 0;
    PlaceAdvancedKeyList(false);   // the editor closes itself
    return 1;
}

bool KeyboardDlg::DeleteAdvancedKey(int macroId) {
    if (macroId <= 0 || !SettingsDatabase::GetInstance().DeleteMagneticKey(macroId)) return false;
    // An editor open on the deleted key could only store it again under a dead id.
    if (auto* editor = dynamic_cast<CustomKeyDKSDlg*>(m_pChildDlg); editor && editor->MacroId() == macroId) {
        m_nAdvKeyPickType = 0;
        EnableAdvancedKeyTypeButtons(true);
        DropAdvancedKeyEditor();
        ResetPicking(m_adv.picture);
    }
    return true;
}

void KeyboardDlg::RestoreKeysOfAdvancedKey(int profile, int macroId) {
    // The tables of every deleted kind are due again; the worker clears the bits it wrote.
    const int tables = RestoreKeysOfDeletedAdvancedKey(SettingsDatabase::GetInstance(), profile, m_currentLayer, macroId);
    m_advancedKeyMask.fetch_or(tables);
    RefreshKeyAssignmentList();
    QueueTask(kTaskSendKeyMaps);
}

LRESULT KeyboardDlg::ResetAdvancedPageKey() {
    KeyboardCtrl* picture = m_adv.picture;
    const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
    if (keyValue <= 0) return 0;
    const int profile = SelectedAdvancedProfile();
    for (int key : {PairFirstKey(keyValue), PairSecondKey(keyValue)}) {
        KeyMacroRecord row;
        if (key <= 0 || profile < 1 || !SettingsDatabase::GetInstance().GetKeyMacro(profile, m_currentLayer, key, row) ||
            !IsAdvancedKeyType(row.macro_type))
            continue;
        // A key of an advanced key loses the advanced key as a whole: its stored row, and
        // the binding of every key bound to it (a pair's partner too).
        if (!DeleteAdvancedKey(row.macro_value)) return 1;
        RestoreKeysOfAdvancedKey(profile, row.macro_value);
        if (!m_pChildDlg) ResetPicking(picture);
        return 1;
    }
    for (int key : {PairFirstKey(keyValue), PairSecondKey(keyValue)}) {
        if (key > 0) AssignKeyToSelected(key);
    }
    return 1;
}
