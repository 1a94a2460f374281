// Recording a macro from the keyboard: the step limit, the main window's hook in capture
// mode 1, one step-list row per key event with the pause before the next, and the window
// held still (almost every control disabled) until the recording ends and is stored.
#include <windows.h>

#include "CCheckButton.h"
#include "CRecordList.h"
#include "MacroListAccess.h"
#include "MacroPage.h"
#include "MacroPageHost.h"
#include "MacroPageParts.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MEdit.h"
#include "MListBox.h"
#include "SettingsDatabase.h"

namespace {
// The keyboard's macro memory holds 325 entries: one per macro and one per stored step.
// A recording may add two rows per free entry.
constexpr int kMacroMemoryEntries = 325;
constexpr int kRefusedBelow = 10;
constexpr int kWarnedBelow = 20;
constexpr int kRecordingTitleText = 360;
constexpr int kLimitRefusedText = 361;
constexpr int kLimitWarningText = 362;
constexpr int kNoMacroSelectedText = 340;
constexpr LONGLONG kLongestPause = 31000;
constexpr int kDefaultFixedDelay = 10;
constexpr int kRepeatStep = 0;
constexpr int kPressStep = 2;
constexpr int kReleaseStep = 3;
}  // namespace

using namespace macro_page;

LONGLONG MacroPage::ElapsedSinceLastStep() {
    const LONGLONG now = m_host.MacroClockMs();
    LONGLONG elapsed = 0;
    if (m_nLastStepTime != 0) {
        elapsed = now - m_nLastStepTime;
        if (elapsed > kLongestPause || elapsed < 0) elapsed = kLongestPause;
    }
    m_nLastStepTime = now;
    return elapsed;
}

LRESULT MacroPage::StartMacroRecording() {
    // The steps are stored into the selected macro: without one they would go nowhere.
    if (SelectedMacroId() <= 0) {
        ShowMessage(Window(), kRecordingTitleText, kNoMacroSelectedText);
        return 0;
    }
    m_nStepLimit = 2 * (kMacroMemoryEntries - macro_list::Count(m_controls) - SettingsDatabase::GetInstance().Macros().CountAllMacroSteps());
    if (m_nStepLimit < kRefusedBelow) {
        ShowMessage(Window(), kRecordingTitleText, kLimitRefusedText);
        return 0;
    }
    if (m_nStepLimit < kWarnedBelow) ShowMessage(Window(), kRecordingTitleText, kLimitWarningText);
    ShowUsualMacroHint();   // a note on the delay option is done with: it applies now
    m_nRecordDelayType = DelayTypeOfRadios(m_controls);
    m_nRecordDelayTime = m_nRecordDelayType == 3 ? FixedDelayOfEdit(m_controls) : kDefaultFixedDelay;
    if (m_controls.m_pStartRecordButton) m_controls.m_pStartRecordButton->SetVisible(FALSE);
    if (m_controls.m_pStopRecordButton) m_controls.m_pStopRecordButton->SetVisible(TRUE);
    EnableMacroControls(0);
    if (m_controls.m_pStepList) m_controls.m_pStepList->DeleteAllItems();
    m_nLastStepTime = 0;
    // Keys held before the recording starts are not part of it: their first event here
    // is a press of its own.
    m_host.ForgetHeldKeys();
    m_host.StartKeyCapture(MacroPageHost::kRecordingCapture);
    return 1;
}

LRESULT MacroPage::StopMacroRecording() {
    if (m_controls.m_pStopRecordButton) m_controls.m_pStopRecordButton->SetVisible(FALSE);
    if (m_controls.m_pStartRecordButton) m_controls.m_pStartRecordButton->SetVisible(TRUE);
    m_host.RemoveKeyCaptureHook();
    SaveMacroSteps();
    EnableMacroControls(1);
    m_host.EndKeyCapture();
    m_nLastStepTime = 0;
    RefreshMacroKeyLabels();
    return 1;
}

void MacroPage::AppendRecordedStep(const InputEventInfo& event) {
    if (!m_controls.m_pStepList) return;
    const LONGLONG elapsed = ElapsedSinceLastStep();
    LONGLONG pause = 0;
    if (m_nRecordDelayType == 1) pause = elapsed;
    else if (m_nRecordDelayType == 3) pause = m_nRecordDelayTime;
    if (pause != 0) m_controls.m_pStepList->UpdateDelayTime(static_cast<int>(pause));
    const int type = event.kind == 0 ? kRepeatStep : (event.released ? kReleaseStep : kPressStep);
    m_controls.m_pStepList->AddString(event.name, type, event.code, 0);
    if (m_controls.m_pStepList->GetItemCount() > m_nStepLimit) {
        StopMacroRecording();
        ShowMessage(Window(), kRecordingTitleText, kLimitWarningText);
    }
}

void MacroPage::EnableMacroControls(int on) {
    const BOOL enabled = on ? TRUE : FALSE;
    m_host.LockFrame(on == 0);
    const MacroPageControls& c = m_controls;
    MControl* controls[] = {c.m_pMacroProfileBox, c.m_pMacroProfileMenuButton, c.m_pMacroImportProfileButton,
                            c.m_pMacroExportProfileButton, c.m_pMacroList, c.m_pInsertPlaceBox, c.m_pInsertKeyRadio,
                            c.m_pInsertMouseRadio, c.m_pInsertDelayRadio, c.m_pKeyCaptureEdit, c.m_pInsertDelayEdit,
                            c.m_pMouseButtonBox, c.m_pInsertStepButton, c.m_pNewMacroButton, c.m_pDeleteMacroButton,
                            c.m_pRememberMacroButton, c.m_pImportMacroButton, c.m_pExportMacroButton,
                            c.m_pRenameMacroButton, c.m_pPlayTimesEdit, c.m_pRecordedDelayRadio, c.m_pNoDelayRadio,
                            c.m_pFixedDelayRadio, c.m_pStepUpButton, c.m_pStepDownButton, c.m_pStepDeleteButton,
                            c.m_pStepList, c.m_pSaveMacroButton};
    for (MControl* control : controls) {
        if (control) control->SetEnabled(enabled);
    }
}
