// Recording a macro from the keyboard: the step limit, the main window's hook in capture
// mode 1, one step-list row per key event with the pause before the next, and the window
// held still (almost every control disabled) until the recording ends and is stored.
#include <windows.h>

#include <memory>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "CRecordList.h"
#include "KeyboardDlg.h"
#include "MacroListAccess.h"
#include "MacroPageParts.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MEdit.h"
#include "MListBox.h"
#include "MTabCtrl.h"
#include "SettingsDatabase.h"

namespace {
// The keyboard's macro memory holds 325 entries: one per macro and one per stored step.
// A recording may add two rows per free entry.
constexpr int kMacroMemoryEntries = 325;
constexpr int kRefusedBelow = 10;
constexpr int kWarnedBelow = 20;
constexpr int kLimitTitleText = 360;
constexpr int kLimitRefusedText = 361;
constexpr int kLimitWarningText = 362;
constexpr LONGLONG kLongestPause = 31000;
constexpr int kDefaultFixedDelay = 10;
constexpr int kRepeatStep = 0;
constexpr int kPressStep = 2;
constexpr int kReleaseStep = 3;
constexpr int kRecordingMode = 1;
// The settings page's device boxes, not held by the control block.
constexpr UINT kSettingsPageBoxes[] = {53, 54, 55, 56};
}  // namespace

using namespace macro_page;

LONGLONG KeyboardDlg::MacroClockMs() const {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    return static_cast<LONGLONG>(ticks.QuadPart / 10000);
}

LONGLONG KeyboardDlg::ElapsedSinceLastStep() {
    const LONGLONG now = MacroClockMs();
    LONGLONG elapsed = 0;
    if (m_nLastStepTime != 0) {
        elapsed = now - m_nLastStepTime;
        if (elapsed > kLongestPause || elapsed < 0) elapsed = kLongestPause;
    }
    m_nLastStepTime = now;
    return elapsed;
}

LRESULT KeyboardDlg::StartMacroRecording() {
    m_nStepLimit = 2 * (kMacroMemoryEntries - macro_list::Count(*this) - SettingsDatabase::GetInstance().CountAllMacroSteps());
    if (m_nStepLimit < kRefusedBelow) {
        ShowMessage(m_hWnd, kLimitTitleText, kLimitRefusedText);
        return 0;
    }
    if (m_nStepLimit < kWarnedBelow) ShowMessage(m_hWnd, kLimitTitleText, kLimitWarningText);
    m_nRecordDelayType = DelayTypeOfRadios(*this);
    m_nRecordDelayTime = m_nRecordDelayType == 3 ? FixedDelayOfEdit(*this) : kDefaultFixedDelay;
    if (m_pStartRecordButton) m_pStartRecordButton->SetVisible(FALSE);
    if (m_pStopRecordButton) m_pStopRecordButton->SetVisible(TRUE);
    EnableMacroControls(0);
    if (m_pStepList) m_pStepList->DeleteAllItems();
    m_nLastStepTime = 0;
    // Keys held before the recording starts are not part of it: their first event here
    // is a press of its own.
    m_heldKeys.clear();
    m_nCaptureMode = kRecordingMode;
    m_pHook.reset();
    m_pHook = std::make_unique<KeyboardHook>();
    m_pHook->Subscribe(m_hWnd, WM_HOOKKEY);
    m_pHook->Install();
    return 1;
}

LRESULT KeyboardDlg::StopMacroRecording() {
    if (m_pStopRecordButton) m_pStopRecordButton->SetVisible(FALSE);
    if (m_pStartRecordButton) m_pStartRecordButton->SetVisible(TRUE);
    m_pHook.reset();
    SaveMacroSteps();
    EnableMacroControls(1);
    m_nCaptureMode = 0;
    m_nLastStepTime = 0;
    RefreshMacroKeyLabels();
    return 1;
}

void KeyboardDlg::AppendRecordedStep(const InputEventInfo& event) {
    if (!m_pStepList) return;
    const LONGLONG elapsed = ElapsedSinceLastStep();
    LONGLONG pause = 0;
    if (m_nRecordDelayType == 1) pause = elapsed;
    else if (m_nRecordDelayType == 3) pause = m_nRecordDelayTime;
    if (pause != 0) m_pStepList->UpdateDelayTime(static_cast<int>(pause));
    const int type = event.kind == 0 ? kRepeatStep : (event.released ? kReleaseStep : kPressStep);
    m_pStepList->AddString(event.name, type, event.code, 0);
    if (m_pStepList->GetItemCount() > m_nStepLimit) {
        StopMacroRecording();
        ShowMessage(m_hWnd, kLimitTitleText, kLimitWarningText);
    }
}

void KeyboardDlg::EnableMacroControls(int on) {
    const BOOL enabled = on ? TRUE : FALSE;
    MControl* controls[] = {m_pCloseButton, m_pMaxButton, m_pMinButton, m_pWebsiteButton, m_pUserDocButton,
                            m_pForumButton, m_pSoftwareUpgradeButton, m_pFirmwareUpgradeButton, m_pModelBox,
                            m_pPageTabs, m_pMacroProfileBox, m_pMacroProfileMenuButton, m_pMacroImportProfileButton,
                            m_pMacroExportProfileButton, m_pMacroList, m_pInsertPlaceBox, m_pInsertKeyRadio,
                            m_pInsertMouseRadio, m_pInsertDelayRadio, m_pKeyCaptureEdit, m_pInsertDelayEdit,
                            m_pMouseButtonBox, m_pInsertStepButton, m_pNewMacroButton, m_pDeleteMacroButton,
                            m_pRememberMacroButton, m_pImportMacroButton, m_pExportMacroButton, m_pRenameMacroButton,
                            m_pPlayTimesEdit, m_pRecordedDelayRadio, m_pNoDelayRadio, m_pFixedDelayRadio,
                            m_pStepUpButton, m_pStepDownButton, m_pStepDeleteButton, m_pStepList, m_pSaveMacroButton};
    for (MControl* control : controls) {
        if (control) control->SetEnabled(enabled);
    }
    for (UINT id : kSettingsPageBoxes) {
        if (MControl* box = GetControl(id)) box->SetEnabled(enabled);
    }
}
