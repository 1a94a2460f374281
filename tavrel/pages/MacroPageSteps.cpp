// Editing the steps of the selected macro by hand: the key-capture edit (capture mode 2
// of the main window's hook), inserting a press and a release before or after the
// selected row, moving, deleting and clearing rows. Inserting stores the macro at once;
// the other changes wait for the save button and say so.
#include <windows.h>

#include "CCheckButton.h"
#include "CRecordList.h"
#include "MComboBox.h"
#include "MEdit.h"
#include "MacroFile.h"
#include "MacroPage.h"
#include "MacroPageHost.h"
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

void ShowOnly(MControl* shown, std::initializer_list<MControl*> hidden) {
    for (MControl* control : hidden) {
        if (control) control->SetVisible(FALSE);
    }
    if (shown) shown->SetVisible(TRUE);
}
}  // namespace

using namespace macro_page;

void MacroPage::RemindToSave() { m_host.ShowFadingMessage(kReminderText); }

LRESULT MacroPage::ShowMacroKeyInput() {
    if (m_controls.m_pKeyCaptureEdit) m_controls.m_pKeyCaptureEdit->SetControlTitle(L"");
    ShowOnly(m_controls.m_pKeyCaptureEdit, {m_controls.m_pMouseButtonBox, m_controls.m_pInsertDelayEdit});
    return 1;
}

LRESULT MacroPage::ShowMacroMouseInput() {
    if (m_controls.m_pMouseButtonBox) m_controls.m_pMouseButtonBox->SetCurSel(0);
    ShowOnly(m_controls.m_pMouseButtonBox, {m_controls.m_pKeyCaptureEdit, m_controls.m_pInsertDelayEdit});
    return 1;
}

LRESULT MacroPage::ShowMacroDelayInput() {
    if (m_controls.m_pInsertDelayEdit) m_controls.m_pInsertDelayEdit->SetControlTitle(L"");
    ShowOnly(m_controls.m_pInsertDelayEdit, {m_controls.m_pKeyCaptureEdit, m_controls.m_pMouseButtonBox});
    return 1;
}

LRESULT MacroPage::OnMacroKeyCaptureEdit(UINT code) {
    if (code == kEditShown) {
        if (m_controls.m_pKeyCaptureEdit) m_controls.m_pKeyCaptureEdit->SetControlTitle(L"");
        m_host.StartKeyCapture(MacroPageHost::kKeyEditCapture);
    } else if (code == kEditHidden) {
        m_host.EndKeyCapture();
    }
    return 1;
}

void MacroPage::OnMacroKeyCaptured(const InputEventInfo& event) {
    m_nCapturedKey = event.code;
    if (m_controls.m_pKeyCaptureEdit) m_controls.m_pKeyCaptureEdit->SetControlTitle(event.name);
}

LRESULT MacroPage::InsertMacroStep() {
    if (!m_controls.m_pStepList) return 0;
    if (m_controls.m_pInsertKeyRadio && m_controls.m_pInsertKeyRadio->GetCheck()) {
        const CString name = m_controls.m_pKeyCaptureEdit ? m_controls.m_pKeyCaptureEdit->GetControlTitle() : CString();
        if (name.IsEmpty()) return 0;
        const int selected = m_controls.m_pStepList->GetCurSel();
        const int count = m_controls.m_pStepList->GetItemCount();
        const int where = m_controls.m_pInsertPlaceBox ? m_controls.m_pInsertPlaceBox->GetCurSel() : kPlaceBefore;
        // Press and release stand side by side: inserting the release first at a place,
        // then the press at the same place, puts the press in front of it.
        int at = -1;
        if (where == kPlaceBefore) at = selected;
        else if (selected >= 0 && selected != count - 1) at = selected + 1;
        if (at < 0) {
            m_controls.m_pStepList->AddString(name, kPressStep, m_nCapturedKey, kInsertedDelay);
            m_controls.m_pStepList->AddString(name, kReleaseStep, m_nCapturedKey, kInsertedDelay);
        } else {
            m_controls.m_pStepList->InsertString(at, name, kReleaseStep, m_nCapturedKey, kInsertedDelay);
            m_controls.m_pStepList->InsertString(at, name, kPressStep, m_nCapturedKey, kInsertedDelay);
        }
        // The list shows its end after an insert: the two new rows come into view instead.
        const int press = at < 0 ? count : at;
        m_controls.m_pStepList->ShowRows(press, press + 1);
    } else if (m_controls.m_pInsertDelayRadio && m_controls.m_pInsertDelayRadio->GetCheck()) {
        if (!m_controls.m_pInsertDelayEdit || m_controls.m_pInsertDelayEdit->GetControlTitle().IsEmpty()) return 0;
    } else {
        return 0;
    }
    SaveMacroSteps();
    RefreshMacroKeyLabels();
    return 1;
}

LRESULT MacroPage::MoveMacroStepUp() {
    const int selected = m_controls.m_pStepList ? m_controls.m_pStepList->GetCurSel() : -1;
    if (selected < 1) return 0;
    m_controls.m_pStepList->SwapItem(selected, selected - 1);
    m_controls.m_pStepList->SetCurSel(selected - 1);
    m_controls.m_pStepList->UpdateControl(TRUE, TRUE);
    RemindToSave();
    return 1;
}

LRESULT MacroPage::MoveMacroStepDown() {
    const int selected = m_controls.m_pStepList ? m_controls.m_pStepList->GetCurSel() : -1;
    if (selected < 0) return 0;
    m_controls.m_pStepList->SwapItem(selected, selected + 1);
    m_controls.m_pStepList->SetCurSel(selected + 1);
    m_controls.m_pStepList->UpdateControl(TRUE, TRUE);
    RemindToSave();
    return 1;
}

LRESULT MacroPage::DeleteMacroStep() {
    const int selected = m_controls.m_pStepList ? m_controls.m_pStepList->GetCurSel() : -1;
    if (selected < 0) return 0;
    m_controls.m_pStepList->DeleteItem(selected);
    m_controls.m_pStepList->SetCurSel(selected);
    RemindToSave();
    return 1;
}

LRESULT MacroPage::ClearMacroSteps() {
    if (m_controls.m_pStepList) m_controls.m_pStepList->DeleteAllItems();
    RemindToSave();
    return 1;
}

LRESULT MacroPage::OnMacroStepEdited(UINT code) {
    if (code != kDelayEdited) return 0;
    // The editor takes five digits; a pause longer than the keyboard and the macro file
    // hold is shown and stored as the longest one.
    if (m_controls.m_pStepList) {
        bool clamped = false;
        for (RecordItem* row : m_controls.m_pStepList->GetRecordItems()) {
            if (row->delay <= macro_checks::kMaxDelay) continue;
            row->delay = macro_checks::kMaxDelay;
            clamped = true;
        }
        if (clamped) m_controls.m_pStepList->UpdateControl(TRUE, FALSE);
    }
    RemindToSave();
    return 1;
}
