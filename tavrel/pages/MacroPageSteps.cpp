// Editing the steps of the selected macro by hand: the key-capture edit (capture mode 2
// of the main window's hook), inserting a press and a release before or after the
// selected row, moving, deleting and clearing rows. Inserting stores the macro at once;
// the other changes wait for the save button and say so.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "CCheckButton.h"
#include "CRecordList.h"
#include "LanguageText.h"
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
constexpr int kPauseStep = 0;
constexpr int kPlaceBefore = 0;
constexpr int kInsertTitleText = 301;
constexpr int kNoMacroSelectedText = 340;
constexpr int kDelayStepText = 306;
constexpr int kDelayOptionText = 1851;
constexpr int kMacroHintText = 342;

void ShowOnly(MControl* shown, std::initializer_list<MControl*> hidden) {
    for (MControl* control : hidden) {
        if (control) control->SetVisible(FALSE);
    }
    if (shown) shown->SetVisible(TRUE);
}
}  // namespace

using namespace macro_page;

void MacroPage::RemindToSave() { m_host.ShowFadingMessage(kReminderText); }

void MacroPage::ShowMacroNote(int textId) {
    // The window's notice draws the eye and fades; the hint under the buttons keeps the
    // text readable until a recording starts or another macro is shown.
    m_host.ShowFadingMessage(textId);
    ShowMacroHint(textId);
}

void MacroPage::ShowMacroHint(int textId) {
    if (m_controls.m_pMacroHint) m_controls.m_pMacroHint->SetTitle(GetLanguageText(L"KB.DIALOG", textId));
}

void MacroPage::ShowUsualMacroHint() { ShowMacroHint(kMacroHintText); }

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

int MacroPage::InsertPlace() const {
    const int selected = m_controls.m_pStepList->GetCurSel();
    const int count = m_controls.m_pStepList->GetItemCount();
    const int where = m_controls.m_pInsertPlaceBox ? m_controls.m_pInsertPlaceBox->GetCurSel() : kPlaceBefore;
    if (where == kPlaceBefore) return selected;
    return selected >= 0 && selected != count - 1 ? selected + 1 : -1;
}

LRESULT MacroPage::InsertMacroStep() {
    if (!m_controls.m_pStepList) return 0;
    const bool keyMode = m_controls.m_pInsertKeyRadio && m_controls.m_pInsertKeyRadio->GetCheck();
    const bool delayMode = !keyMode && m_controls.m_pInsertDelayRadio && m_controls.m_pInsertDelayRadio->GetCheck();
    const CString typed = keyMode    ? (m_controls.m_pKeyCaptureEdit ? m_controls.m_pKeyCaptureEdit->GetControlTitle() : CString())
                          : delayMode ? (m_controls.m_pInsertDelayEdit ? m_controls.m_pInsertDelayEdit->GetControlTitle() : CString())
                                      : CString();
    if (typed.IsEmpty()) return 0;
    // The rows are stored into the selected macro: without one they would go nowhere
    // (the save stores nothing), so they are not inserted, and the user is told why.
    if (SelectedMacroId() <= 0) {
        ShowMessage(Window(), kInsertTitleText, kNoMacroSelectedText);
        return 0;
    }
    const int count = m_controls.m_pStepList->GetItemCount();
    const int at = InsertPlace();   // -1: appended
    if (keyMode) {
        // Press and release stand side by side: inserting the release first at a place,
        // then the press at the same place, puts the press in front of it.
        if (at < 0) {
            m_controls.m_pStepList->AddString(typed, kPressStep, m_nCapturedKey, kInsertedDelay);
            m_controls.m_pStepList->AddString(typed, kReleaseStep, m_nCapturedKey, kInsertedDelay);
        } else {
            m_controls.m_pStepList->InsertString(at, typed, kReleaseStep, m_nCapturedKey, kInsertedDelay);
            m_controls.m_pStepList->InsertString(at, typed, kPressStep, m_nCapturedKey, kInsertedDelay);
        }
    } else {
        // A pause of its own: a row that presses nothing and waits the typed time, where
        // the placement box puts it.
        const long typedDelay = std::wcstol(typed, nullptr, 10);
        const int delay = static_cast<int>(std::clamp<long>(typedDelay, 1, macro_checks::kMaxDelay));
        const CString name = GetLanguageText(L"KB.DIALOG", kDelayStepText);
        if (at < 0) {
            m_controls.m_pStepList->AddString(name, kPauseStep, 0, delay);
        } else {
            m_controls.m_pStepList->InsertString(at, name, kPauseStep, 0, delay);
        }
    }
    // The list shows its end after an insert: the new rows come into view instead.
    const int first = at < 0 ? count : at;
    m_controls.m_pStepList->ShowRows(first, keyMode ? first + 1 : first);
    SaveMacroSteps();
    RefreshMacroKeyLabels();
    return 1;
}

LRESULT MacroPage::OnDelayOptionChosen() {
    // The option decides how the next recording fills the steps' delays; the steps
    // already recorded keep theirs, and the user is told so.
    ShowMacroNote(kDelayOptionText);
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
