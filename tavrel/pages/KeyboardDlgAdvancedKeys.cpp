// The advanced-key page's side of its editor: opening an editor for a new key, binding a
// saved key to its key or key pair (with the travels pair keys give their keys), going
// back to idle after a cancel, and dropping the editor.
#include "AdvancedKeyBindings.h"
#include "AdvancedKeyValues.h"
#include "CustomKeyDKSDlg.h"
#include "KeyboardDlg.h"
#include "SettingsDatabase.h"

#include <atomic>

namespace {
constexpr UINT kIdAdvancedPicture = 108;
constexpr UINT kIdFirstTypeButton = 127;
constexpr UINT kIdLastTypeButton = 132;
constexpr UINT kIdPerformancePicture = 260;
constexpr int kEditorKindOffset = 13;   // editor kind = advanced-key type - 13

KeyboardCtrl* Picture(KeyboardDlg& window, UINT id) { return dynamic_cast<KeyboardCtrl*>(window.GetControl(id)); }

void EnableTypeButtons(KeyboardDlg& window, bool enable) {
    for (UINT id = kIdFirstTypeButton; id <= kIdLastTypeButton; ++id) {
        if (MControl* button = window.GetControl(id)) button->SetEnabled(enable ? TRUE : FALSE);
    }
}

// The picture picks again with no type: the page is idle.
void ResetPicking(KeyboardDlg& window) {
    if (KeyboardCtrl* picture = Picture(window, kIdAdvancedPicture)) {
        picture->ResetAllItemCheck(0);
        picture->SetAdvkeyType(-1);
        picture->SetAdvKeySelectFlag(1);
    }
}
}  // namespace

void KeyboardDlg::CloseAdvancedKeyEditor() {
    // The editor's window belongs to the UI thread: it is destroyed and freed there only.
    if (!RunOnUiThread([this] {
            m_nAdvKeyPickType = 0;
            EnableTypeButtons(*this, true);
            if (m_pChildDlg) {
                MDialog* editor = m_pChildDlg;
                m_pChildDlg = nullptr;
                if (editor->GetSafeHwnd()) editor->DestroyWindow();
                delete editor;
            }
            ResetPicking(*this);
        })) {
        return;
    }
}

LRESULT KeyboardDlg::OpenAdvancedKeyEditor(WPARAM type) {
    CloseAdvancedKeyEditor();
    const int profile = SelectedAdvancedProfile();
    if (profile < 1) return 0;
    EnableTypeButtons(*this, false);
    auto* editor = new CustomKeyDKSDlg();
    m_pChildDlg = editor;
    editor->SetEditTarget(static_cast<int>(type) - kEditorKindOffset, profile, 0, 0, 1);
    editor->CreateChildWindow(GetSafeHwnd(), m_rcAdvKeyDlg);
    return 1;
}

LRESULT KeyboardDlg::OnAdvancedKeyEditorSaved(LPARAM id) {
    EnableTypeButtons(*this, true);
    m_nAdvKeyPickType = 0;
    const int profile = SelectedAdvancedProfile();
    if (profile < 1) return 0;
    const int macroId = static_cast<int>(id);
    KeyboardCtrl* picture = Picture(*this, kIdAdvancedPicture);
    if (macroId > 0) {
        const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
        if (picture) picture->ResetAllItemCheck(0);
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        MagneticKeyRecord key;
        if (database.GetMagneticKey(macroId, key)) {
            KeyboardCtrl* performance = Picture(*this, kIdPerformancePicture);
            const AdvancedKeyBinding binding =
                BindAdvancedKey(database, profile, m_currentLayer, keyValue, macroId, key, [performance](int code) {
                    int rapidTrigger = 0;
                    if (performance) performance->GetKeyPerfInfo(code, rapidTrigger);
                    return rapidTrigger;
                });
            // Saved kinds add their table to those still due: the worker clears each
            // table's bit once it has written that table.
            std::atomic_ref<int>(m_advancedKeyMask).fetch_or(binding.tableBit);
            if (performance) {
                for (const KeyPerfChange& change : binding.perf)
                    performance->SetKeyPerfInfo(change.keyCode, change.rapidWord, change.actuation, 0, 0, 0);
            }
            if (!binding.rows.empty()) database.UpdateKeyMacros(binding.rows);
        }
    }
    QueueTask(kTaskSendKeyMaps);
    RefreshKeyAssignmentList();
    ResetPicking(*this);
    return 1;
}

LRESULT KeyboardDlg::OnAdvancedKeyEditorClosed() {
    EnableTypeButtons(*this, true);
    ResetPicking(*this);
    m_nAdvKeyPickType = 0;
    return 1;
}
