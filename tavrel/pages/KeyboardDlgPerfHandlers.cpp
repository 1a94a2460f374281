// The performance page's handlers: the travel gauge, the actuation reset, rapid trigger
// with its sensitivity sliders and variants, the dead zones, the switch type, live travel
// and key calibration with the lock of the window's controls while it runs; and what the
// worker shows of the travel reports.
#include <windows.h>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "KeyStrokeCtrl.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MSlider.h"
#include "PerformancePage.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"

using namespace perf_page;

namespace {
// The two event codes the gauge and slider handlers act on. Both update what is shown, and settled
// also saves. They differ on page values: the gauge handler stores them on either code, a slider
// handler only on settled.
constexpr int kEventMoving = 8;
constexpr int kEventSettled = 2;
constexpr int kNoticeTitleText = 1100;        // no key checked: title and message
constexpr int kNoticeMessageText = 1101;
constexpr int kSwitchTypeTitleText = 1102;    // switch type changed: title and message
constexpr int kSwitchTypeMessageText = 1103;
constexpr int kNoKeyFadingText = 272;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// The program's message box (a top-level "MWindow" named "MessageBox") is up.
bool MessageBoxOpen() { return ::FindWindowW(L"MWindow", L"MessageBox") != nullptr; }

// Writes one page value of a profile as decimal text, so 1 is stored as "1". This helper queues no
// work for the keyboard. A handler that wants the rows or the keyboard to follow calls
// SavePerformanceEdits, SaveKeyPerformanceTable or QueueTask afterwards.
void Store(int profile, const wchar_t* key, int value) {
    CString text;
    text.Format(L"%d", value);
    SettingsDatabase::GetInstance().SetConfigValue(profile, key, text);
}

// Without a picture the count is 0, so the handlers that need at least one checked key refuse
// instead of working on nothing.
int CheckedKeys(KeyboardCtrl* picture) { return picture ? picture->GetCheckItemCount() : 0; }
// A switch that was not built counts as off.
bool IsChecked(const CSwitchButton* toggle) { return toggle && toggle->GetCheck(); }
}  // namespace

// Used where a refusal should not stop the user with a message box, as while a slider is dragged.
// The empty rectangle gives no position of its own.
void KeyboardDlg::ShowFadingMessage(int textId) { SetMessage(Text(textId), CRect(), static_cast<MsgLevel>(0)); }

// --- actuation ---

LRESULT KeyboardDlg::OnActuationChanged(int event) {
    // A gauge drag sends many events. Dropping them while a message box is up keeps the notice
    // below from being raised again for each one.
    if (m_calibrationRunning || MessageBoxOpen()) return 0;
    if (CheckedKeys(m_perf.picture) < 1) {
        shell_services::ShowMessageBox(m_hWnd, Text(kNoticeMessageText), Text(kNoticeTitleText), 0);
        return 0;
    }
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    // Other codes get this far only after passing the guards, and they change nothing.
    if (event != kEventMoving && event != kEventSettled) return 1;
    KeyStrokeCtrl* gauge = m_perf.gauge;
    KeyboardCtrl* picture = m_perf.picture;
    if (!gauge || !picture) return 1;
    // The event does not say which of the gauge's values changed, so the actuation and both dead
    // zones are read back and passed on each time.
    const int actuation = gauge->GetCurKeyActuation();
    picture->SetKeyActuation(actuation);
    Store(profile, L"global_key_actuation", actuation);
    int top = 0, bottom = 0;
    gauge->GetDeadzoneValue(top, bottom);
    Store(profile, L"dead_zone_topvalue", top);
    Store(profile, L"dead_zone_bottomvalue", bottom);
    // The bands go to the picture together with the state of the dead-zone switch, because the
    // gauge's numbers alone do not tell whether dead zones are on.
    picture->SetDeadZoneValue(top, bottom, IsChecked(m_perf.deadZone) ? 1 : 0);
    // While the thumb moves the keys and page values follow; the rows and the keyboard
    // are written once it settles.
    if (event == kEventSettled) SavePerformanceEdits();
    return 1;
}

// Sets the default without asking for checked keys, unlike the gauge handler. It does not test for
// calibration either: its button is in kLockedControls and so is disabled during a run.
LRESULT KeyboardDlg::ResetActuationToDefault() {
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    if (KeyboardCtrl* picture = m_perf.picture) {
        // The actuation setter takes no key, so the check state is set for the whole picture
        // before it and cleared after it. The user's own selection does not survive the reset.
        picture->ResetAllItemCheck(1);
        if (m_perf.gauge) m_perf.gauge->SetCurKeyActuation(kDefaultActuation);
        picture->SetKeyActuation(kDefaultActuation);
        picture->ResetAllItemCheck(0);
    }
    Store(profile, L"global_key_actuation", kDefaultActuation);
    // The rows and the keyboard take the new actuation now: otherwise the next reload
    // from the keyboard would bring the old one back onto the picture.
    SaveKeyPerformanceTable();
    return 1;
}

// --- rapid trigger ---

LRESULT KeyboardDlg::OnRapidTriggerSwitch() {
    // This return leaves the switch as it stands. Only the refusal for want of checked keys turns
    // it back.
    if (m_calibrationRunning || MessageBoxOpen()) return 0;
    CSwitchButton* toggle = m_perf.rapidTrigger;
    if (CheckedKeys(m_perf.picture) < 1) {
        shell_services::ShowMessageBox(m_hWnd, Text(kNoticeMessageText), Text(kNoticeTitleText), 0);
        // The switch has already flipped when its handler runs, so refusing means flipping it
        // back: a click that turned it on reads 1 here and is set to 0.
        if (toggle) toggle->SetCheck(toggle->GetCheck() ? 0 : 1);
        return 0;
    }
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    if (IsChecked(toggle)) {
        ShowRapidTriggerControls(true);
        Store(profile, L"perf_rapidtrigger_mode", 1);
        // Turning rapid trigger on also has to choose between the combined slider and the separate
        // ones. OnSensitivitySwitch does that and stores the mode. It must come after
        // ShowRapidTriggerControls, so that its narrower choice of visible controls is the last
        // word.
        OnSensitivitySwitch();
    } else {
        if (m_perf.continuous) m_perf.continuous->SetCheck(0);
        ShowRapidTriggerControls(false);
        Store(profile, L"perf_rapidtrigger_mode", 0);
    }
    // One save serves both branches and comes last, after the mode and the switches have their new
    // values. OnSensitivitySwitch does not save by itself.
    SavePerformanceEdits();
    return 1;
}

LRESULT KeyboardDlg::OnSensitivitySwitch() {
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0 || m_calibrationRunning || MessageBoxOpen()) return 0;
    // Separate sensitivities need a checked key. Without one the switch is cleared first, and the
    // rest of the handler then runs as for the combined slider.
    if (CheckedKeys(m_perf.picture) < 1 && m_perf.separate) m_perf.separate->SetCheck(0);
    const bool separate = IsChecked(m_perf.separate);
    // The stored value is the reverse of the switch: 0 means separate press and release sliders, 1
    // the combined one. Code reading this key must keep that sense.
    Store(profile, L"perf_sensitivity_mode", separate ? 0 : 1);
    ShowSensitivityControls(!separate);
    ShowPerfDetailControls(separate);
    return 1;
}

namespace {
// One sensitivity slider with its value label and page value.
struct SliderBinding {
    // The pointers are borrowed from the page and may be null; the helpers test each before use.
    // Callers fill the struct by position, so the order of the fields matters.
    MSlider* slider;
    MControlFont* label;
    const wchar_t* key;
};
}  // namespace

// The guards of the sliders and their reset buttons; true when the handler may go on.
static bool SliderMayChange(KeyboardDlg& window) {
    // A refusal for calibration or an open box is silent; only a missing selection is explained to
    // the user.
    if (window.m_calibrationRunning || MessageBoxOpen()) return false;
    if (CheckedKeys(window.m_perf.picture) < 1) {
        window.ShowFadingMessage(kNoKeyFadingText);
        return false;
    }
    return true;
}

// Shared by the three sliders. The callers have already run SliderMayChange and found a valid
// profile, so neither is checked again here.
static LRESULT OnSliderEvent(KeyboardDlg& window, int profile, const SliderBinding& binding, int event) {
    if (!binding.slider) return 1;
    int position = binding.slider->GetProgress();
    // m_precision[4] is the lowest position allowed. If it were 5, a thumb dragged to 3 would jump
    // back to 5, and 5 would be shown and stored. The limit is applied before the event code is
    // looked at, so it holds for other codes too.
    if (position < window.m_precision[4]) {
        binding.slider->SetProgress(window.m_precision[4]);
        position = window.m_precision[4];
    }
    if (event != kEventMoving && event != kEventSettled) return 1;
    if (binding.label) binding.label->SetTitle(TravelText(position, window.m_precision));
    // Saving waits for the thumb to settle; until then only the label follows, which spares a save
    // for each step of a drag.
    if (event == kEventSettled) {
        Store(profile, binding.key, position);
        window.SavePerformanceEdits();
    }
    return 1;
}

// Puts the slider and its label at the lower limit that OnSliderEvent enforces. A reset is a
// single step, so it saves at once instead of waiting for a settled event.
static LRESULT ResetSlider(KeyboardDlg& window, int profile, const SliderBinding& binding) {
    if (binding.slider) binding.slider->SetProgress(window.m_precision[4]);
    if (binding.label) binding.label->SetTitle(TravelText(window.m_precision[4], window.m_precision));
    Store(profile, binding.key, 1);
    window.SavePerformanceEdits();
    return 1;
}

// This handler and the five after it differ only in the slider, label and page value they bind. A
// binding must be the same in a slider's handler and in its reset, or the two would store under
// different keys.
LRESULT KeyboardDlg::OnSensitivitySlider(int event) {
    if (!SliderMayChange(*this)) return 0;
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    return OnSliderEvent(*this, profile, {m_perf.combinedSlider, m_perf.combinedValue, L"global_sensitivity_pos"}, event);
}

LRESULT KeyboardDlg::OnRapidTriggerPressSlider(int event) {
    if (!SliderMayChange(*this)) return 0;
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    return OnSliderEvent(*this, profile, {m_perf.pressSlider, m_perf.pressValue, L"global_rt1_pos"}, event);
}

LRESULT KeyboardDlg::OnRapidTriggerReleaseSlider(int event) {
    if (!SliderMayChange(*this)) return 0;
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    return OnSliderEvent(*this, profile, {m_perf.releaseSlider, m_perf.releaseValue, L"global_rt2_pos"}, event);
}

LRESULT KeyboardDlg::ResetSensitivity() {
    if (!SliderMayChange(*this)) return 0;
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    return ResetSlider(*this, profile, {m_perf.combinedSlider, m_perf.combinedValue, L"global_sensitivity_pos"});
}

LRESULT KeyboardDlg::ResetRapidTriggerPress() {
    if (!SliderMayChange(*this)) return 0;
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    return ResetSlider(*this, profile, {m_perf.pressSlider, m_perf.pressValue, L"global_rt1_pos"});
}

LRESULT KeyboardDlg::ResetRapidTriggerRelease() {
    if (!SliderMayChange(*this)) return 0;
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    return ResetSlider(*this, profile, {m_perf.releaseSlider, m_perf.releaseValue, L"global_rt2_pos"});
}

LRESULT KeyboardDlg::OnContinuousRapidTriggerCheck() {
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    // The switch is read after it has flipped, so its present state is the value to store.
    Store(profile, L"perf_continuerapidtrigger_mode", IsChecked(m_perf.continuous) ? 1 : 0);
    SavePerformanceEdits();
    return 1;
}

LRESULT KeyboardDlg::OnBottomRapidTriggerCheck() {
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    Store(profile, L"perf_bottomrapidtrigger_mode", IsChecked(m_perf.bottom) ? 1 : 0);
    // This option goes out with the device settings, whereas the continuous one above is saved
    // with the performance edits.
    QueueTask(kTaskSendDeviceSettings);
    return 1;
}

// --- dead zones, switch type, live travel ---

LRESULT KeyboardDlg::OnDeadZoneSwitch() {
    if (m_calibrationRunning || MessageBoxOpen()) return 0;
    CSwitchButton* toggle = m_perf.deadZone;
    if (CheckedKeys(m_perf.picture) < 1) {
        ShowFadingMessage(kNoKeyFadingText);
        // Undoes the click, as in OnRapidTriggerSwitch, but the reason is shown as a fading
        // message instead of a box.
        if (toggle) toggle->SetCheck(toggle->GetCheck() ? 0 : 1);
        return 0;
    }
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    KeyStrokeCtrl* gauge = m_perf.gauge;
    int state = 0;
    if (IsChecked(toggle)) {
        // Switching on always starts from the default bands, in the page values and on the gauge
        // alike. Bands set earlier are overwritten.
        Store(profile, L"dead_zone", 1);
        Store(profile, L"dead_zone_topvalue", kDefaultTopDeadZone);
        Store(profile, L"dead_zone_bottomvalue", kDefaultBottomDeadZone);
        if (gauge) {
            gauge->ShowDeadZone(1);
            gauge->SetDeadzoneValue(kDefaultTopDeadZone, kDefaultBottomDeadZone);
        }
        state = 1;
    } else {
        // Only the on/off value is stored here; this branch does not write the top and bottom
        // values.
        Store(profile, L"dead_zone", 0);
        if (gauge) {
            gauge->ShowDeadZone(0);
            // With the bands hidden the gauge drops its dead zones: the whole travel.
            gauge->SetDeadzoneValue(0, 0);
        }
    }
    if (KeyboardCtrl* picture = m_perf.picture) {
        picture->SetDeadZoneState(state);
        if (gauge) {
            // Read back only after the dead zones were changed above, so the picture and the page
            // value get the actuation the gauge holds now.
            const int actuation = gauge->GetCurKeyActuation();
            picture->SetKeyActuation(actuation);
            Store(profile, L"global_key_actuation", actuation);
        }
    }
    SavePerformanceEdits();
    return 1;
}

LRESULT KeyboardDlg::OnSwitchTypeApply() {
    if (CheckedKeys(m_perf.picture) < 1) {
        shell_services::ShowMessageBox(m_hWnd, Text(kNoticeMessageText), Text(kNoticeTitleText), 0);
        return 0;
    }
    // Read before the notice goes up, so the type applied is the one selected when the handler
    // started. Without a box, type 0 is used.
    const int switchType = m_perf.switchTypeBox ? static_cast<int>(m_perf.switchTypeBox->GetCurData()) : 0;
    // A notice only: the change goes ahead whatever the answer.
    shell_services::ShowMessageBox(m_hWnd, Text(kSwitchTypeMessageText), Text(kSwitchTypeTitleText), 0);
    KeyStrokeCtrl* gauge = m_perf.gauge;
    // The gauge gets the new type and its travel first. The actuation handed to the picture below
    // is then the one the gauge reports for the new switch.
    if (gauge) gauge->SetKeyStrokeInfo(switchType, SwitchTravel(switchType));
    if (KeyboardCtrl* picture = m_perf.picture) {
        if (gauge) picture->SetKeyActuation(gauge->GetCurKeyActuation());
        picture->SetKeySwitchType(switchType);
    }
    if (gauge) gauge->UpdateControl(1, 0);
    SaveKeyPerformanceTable();
    return 1;
}

LRESULT KeyboardDlg::OnDebugModeCheck() {
    const int profile = SelectedPerformanceProfile();
    if (profile <= 0) return 0;
    const bool on = IsChecked(m_perf.liveTravel);
    Store(profile, L"debug_mode", on ? 1 : 0);
    if (m_perf.gauge) m_perf.gauge->ShowRelkeystroke(on ? 1 : 0);
    // EndCalibration restores the live-travel switch and the gauge from this member, so it must
    // follow every change the user makes here.
    m_debugMode = on ? 1 : 0;
    QueueTask(kTaskSendDeviceSettings);
    return 1;
}

// --- calibration ---

LRESULT KeyboardDlg::ToggleCalibration() {
    // The button both starts and ends a run. It is left out of kLockedControls, otherwise a run
    // could not be ended from the page.
    if (m_calibrationRunning) {
        EndCalibration();
    } else {
        m_perf.calibrationUsed = true;
        if (m_perf.calibrationButton) m_perf.calibrationButton->SetTitle(Text(271));
        // The slider, gauge and switch handlers that test this flag refuse from here on. In both
        // branches it has its new value before the calibration task is queued below.
        m_calibrationRunning = 1;
        if (m_perf.picture) {
            m_perf.picture->SetKeyboardCtrlMode(PerfCheckMode);
            m_perf.picture->ResetKeyCalibration();
        }
        // Every key press is swallowed while calibration runs; the hook of a running
        // capture gives way.
        m_pHook.reset();
        m_pHook = std::make_unique<KeyboardHook>();
        // Subscribes with a message of its own, not the WM_HOOKKEY that macro recording and the
        // key-capture edit use, so these presses are kept apart from captured keys.
        m_pHook->Subscribe(m_hWnd, WM_HOOKKEY_CALIBRATE);
        m_pHook->Install();
        EnablePageControls(false);
        // Live travel is forced on for the run, but m_debugMode and the stored value stay
        // untouched. That is how EndCalibration knows what to go back to.
        if (m_perf.liveTravel) m_perf.liveTravel->SetCheck(1);
        if (m_perf.gauge) m_perf.gauge->ShowRelkeystroke(1);
    }
    if (m_perf.picture) m_perf.picture->UpdateControl(1, 0);
    // Shared by start and end. EndCalibration neither repaints the picture nor queues this task,
    // so another caller of it has to see to both.
    QueueTask(kTaskSendCalibrationMode);
    return 1;
}

void KeyboardDlg::EndCalibration() {
    // Makes a call without a running calibration harmless: it would otherwise remove the hook of a
    // running capture, since m_pHook is shared.
    if (!m_calibrationRunning) return;
    if (m_perf.calibrationButton) m_perf.calibrationButton->SetTitle(Text(270));
    m_calibrationRunning = 0;
    if (m_perf.picture) m_perf.picture->SetKeyboardCtrlMode(PerfMode);
    if (m_pHook) {
        m_pHook->Uninstall();
        m_pHook.reset();
    }
    EnablePageControls(true);
    // Back to the user's own choice: with m_debugMode 0 the switch forced on at the start goes off
    // again, with 1 it stays on.
    if (m_perf.liveTravel) m_perf.liveTravel->SetCheck(m_debugMode ? 1 : 0);
    if (m_perf.gauge) m_perf.gauge->ShowRelkeystroke(m_debugMode ? 1 : 0);
}

namespace {
// Controls locked while calibration runs: title bar buttons, page tabs, the settings and
// frame boxes, and the performance page except its three selection buttons and the
// calibration button.
constexpr UINT kLockedControls[] = {34, 35, 36, 42, 43, 44, 45, 46, 57, 53, 54, 55, 56, 39,
                                    kPicture, kProfileBox, kProfileMenuButton, kPresetButton, kCheckAllButton,
                                    kImportButton, kExportButton, kSwitchTypeBox, kGauge, kLiveTravelSwitch,
                                    kDeadZoneSwitch, kActuationResetButton, kRapidTriggerSwitch, kSeparateSwitch,
                                    kCombinedReset, kCombinedSlider, kPressReset, kPressSlider, kReleaseReset,
                                    kReleaseSlider, kContinuousSwitch, kBottomSwitch};
}  // namespace

// Ids without a control are skipped. The list takes in controls outside the performance page, so
// the lock covers the frame as well.
void KeyboardDlg::EnablePageControls(bool enable) {
    for (UINT id : kLockedControls) {
        if (MControl* control = GetControl(id)) control->SetEnabled(enable ? TRUE : FALSE);
    }
}

// --- travel reports (worker thread) ---

void KeyboardDlg::ShowKeyTravel(int keyCode, int travel) {
    // Both setters are safe from the worker: the gauge keeps the position in an atomic,
    // the picture writes the key under its key lock; each asks for a repaint.
    if (m_perf.gauge) m_perf.gauge->SetKeyActuation(travel);
    // This overload names one key and sets its live travel; the one-argument form used by the
    // handlers above sets the actuation point.
    if (m_perf.picture) m_perf.picture->SetKeyActuation(keyCode, travel);
}

void KeyboardDlg::ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference) {
    // Only the picture shows calibration figures; they are passed on unchanged, and dropped if
    // there is no picture.
    if (m_perf.picture) m_perf.picture->SetKeyCalibration(keyCode, travel, calibration, combined, difference);
}
