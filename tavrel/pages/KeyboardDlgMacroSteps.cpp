// Editing the steps of the selected macro by hand: the key-capture edit (capture mode 2
// of the main window's hook), inserting a press and a release before or after the
// selected row, moving, deleting and clearing rows. Inserting stores the macro at once;
// the other changes wait for the save button and say so.
#include <windows.h>

#include <memory>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "CRecordList.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MEdit.h"
#include "MacroFile.h"
#include "MacroPageParts.h"

namespace {
constexpr UINT kEditShown = 30;
constexpr UINT kEditHidden = 29;
constexpr UINT kDelayEdited = 29;
constexpr int kReminderText = 365;
constexpr int kInsertedDelay = 10;
constexpr int kPressStep = 2;
constexpr int kReleaseStep = 3;
constexpr int kPlaceBefore = 0;
constexpr int kKeyEditMode = 2;

// The step list changed but is not stored yet: the fading reminder over the window.
void RemindToSave(KeyboardDlg& window) {
    window.SetMessage(GetLanguageText(L"KB.DIALOG", kReminderText), CRect(), MsgLevel{0});
}

void ShowOnly(MControl* shown, std::initializer_list<MControl*> hidden) {
    for (MControl* control : hidden) {
        if (control) control->SetVisible(FALSE);
    }
    if (shown) shown->SetVisible(TRUE);
}
}  // namespace

using namespace macro_page;

LRESULT KeyboardDlg::ShowMacroKeyInput() {
    if (m_pKeyCaptureEdit) m_pKeyCaptureEdit->SetControlTitle(L"");
    ShowOnly(m_pKeyCaptureEdit, {m_pMouseButtonBox, m_pInsertDelayEdit});
    return 1;
}

LRESULT KeyboardDlg::ShowMacroMouseInput() {
    if (m_pMouseButtonBox) m_pMouseButtonBox->SetCurSel(0);
    ShowOnly(m_pMouseButtonBox, {m_pKeyCaptureEdit, m_pInsertDelayEdit});
    return 1;
}

LRESULT KeyboardDlg::ShowMacroDelayInput() {
    if (m_pInsertDelayEdit) m_pInsertDelayEdit->SetControlTitle(L"");
    ShowOnly(m_pInsertDelayEdit, {m_pKeyCaptureEdit, m_pMouseButtonBox});
    return 1;
}

LRESULT KeyboardDlg::OnMacroKeyCaptureEdit(UINT code) {
    if (code == kEditShown) {
        if (m_pKeyCaptureEdit) m_pKeyCaptureEdit->SetControlTitle(L"");
        m_pHook.reset();
        m_pHook = std::make_unique<KeyboardHook>();
        m_pHook->Subscribe(m_hWnd, WM_HOOKKEY);
        m_pHook->Install();
        m_nCaptureMode = kKeyEditMode;
    } else if (code == kEditHidden) {
        m_pHook.reset();
        m_nCaptureMode = 0;
    }
    return 1;
}

void KeyboardDlg::OnMacroKeyCaptured(const InputEventInfo& event) {
    m_nCapturedKey = event.code;
    if (m_pKeyCaptureEdit) m_pKeyCaptureEdit->SetControlTitle(event.name);
}

LRESULT KeyboardDlg::InsertMacroStep() {
    if (!m_pStepList) return 0;
    if (m_pInsertKeyRadio && m_pInsertKeyRadio->GetCheck()) {
        const CString name = m_pKeyCaptureEdit ? m_pKeyCaptureEdit->GetControlTitle() : CString();
        if (name.IsEmpty()) return 0;
        const int selected = m_pStepList->GetCurSel();
        const int count = m_pStepList->GetItemCount();
        const int where = m_pInsertPlaceBox ? m_pInsertPlaceBox->GetCurSel() : kPlaceBefore;
        // Press and release stand side by side: inserting the release first at a place,
        // then the press at the same place, puts the press in front of it.
        int at = -1;
        if (where == kPlaceBefore) at = selected;
        else if (selected >= 0 && selected != count - 1) at = selected + 1;
        if (at < 0) {
            m_pStepList->AddString(name, kPressStep, m_nCapturedKey, kInsertedDelay);
            m_pStepList->AddString(name, kReleaseStep, m_nCapturedKey, kInsertedDelay);
        } else {
            m_pStepList->InsertString(at, name, kReleaseStep, m_nCapturedKey, kInsertedDelay);
            m_pStepList->InsertString(at, name, kPressStep, m_nCapturedKey, kInsertedDelay);
        }
    } else if (m_pInsertDelayRadio && m_pInsertDelayRadio->GetCheck()) {
        if (!m_pInsertDelayEdit || m_pInsertDelayEdit->GetControlTitle().IsEmpty()) return 0;
    } else {
        return 0;
    }
    SaveMacroSteps();
    RefreshMacroKeyLabels();
    return 1;
}

LRESULT KeyboardDlg::MoveMacroStepUp() {
    const int selected = m_pStepList ? m_pStepList->GetCurSel() : -1;
    if (selected < 1) return 0;
    m_pStepList->SwapItem(selected, selected - 1);
    m_pStepList->SetCurSel(selected - 1);
    m_pStepList->UpdateControl(TRUE, TRUE);
    RemindToSave(*this);
    return 1;
}

LRESULT KeyboardDlg::MoveMacroStepDown() {
    const int selected = m_pStepList ? m_pStepList->GetCurSel() : -1;
    if (selected < 0) return 0;
    m_pStepList->SwapItem(selected, selected + 1);
    m_pStepList->SetCurSel(selected + 1);
    m_pStepList->UpdateControl(TRUE, TRUE);
    RemindToSave(*this);
    return 1;
}

LRESULT KeyboardDlg::DeleteMacroStep() {
    const int selected = m_pStepList ? m_pStepList->GetCurSel() : -1;
    if (selected < 0) return 0;
    m_pStepList->DeleteItem(selected);
    m_pStepList->SetCurSel(selected);
    RemindToSave(*this);
    return 1;
}

LRESULT KeyboardDlg::ClearMacroSteps() {
    if (m_pStepList) m_pStepList->DeleteAllItems();
    RemindToSave(*this);
    return 1;
}

LRESULT KeyboardDlg::OnMacroStepEdited(UINT code) {
    if (code != kDelayEdited) return 0;
    // The editor takes five digits; a pause longer than the keyboard and the macro file
    // hold is shown and stored as the longest one.
    if (m_pStepList) {
        bool clamped = false;
        for (RecordItem* row : m_pStepList->GetRecordItems()) {
            if (row->delay <= macro_checks::kMaxDelay) continue;
            row->delay = macro_checks::kMaxDelay;
            clamped = true;
        }
        if (clamped) m_pStepList->UpdateControl(TRUE, FALSE);
    }
    RemindToSave(*this);
    return 1;
}
