// The performance page's handlers: the travel gauge, the actuation reset, rapid trigger
// with its sensitivity sliders and variants, the dead zones, the switch type, live travel
// and key calibration with the lock of the window's controls while it runs; and what the
// worker shows of the travel reports.
#include <windows.h>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "ChangeNotStored.h"
#include "KeyStrokeCtrl.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MSlider.h"
#include "PageHost.h"
#include "PerformancePage.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"
#include "WorkerTask.h"

using namespace perf_page;

namespace {
// The gauge and sliders send this while the thumb is still being dragged; handlers here then
// refresh what is shown.
constexpr int kEventMoving = 8;
// Sent when the thumb comes to rest; only then do the slider and gauge handlers call
// SavePerformanceEdits().
constexpr int kEventSettled = 2;
constexpr int kNoticeTitleText = 1100;        // no key checked: title and message
constexpr int kNoticeMessageText = 1101;
constexpr int kSwitchTypeTitleText = 1102;    // switch type changed: title and message
constexpr int kSwitchTypeMessageText = 1103;
constexpr int kNoKeyFadingText = 272;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// Numbers go into the profile's configuration as decimal text, which ConfigNumber can turn back
// into an int. The result must be looked at, because a handler has to stop with NotStored() when
// the write fails.
[[nodiscard]] bool Store(int profile, const wchar_t* key, int value) {
    CString text;
    text.Format(L"%d", value);
    return SettingsDatabase::GetInstance().Profiles().SetConfigValue(profile, key, text);
}

// A page without its picture counts as having no checked key, so the guards below refuse the edit
// instead of reaching a null picture.
int CheckedKeys(KeyboardCtrl* picture) { return picture ? picture->GetCheckItemCount() : 0; }
bool IsChecked(const CSwitchButton* toggle) { return toggle && toggle->GetCheck(); }
}  // namespace

// --- refusing an edit ---

bool PerformancePage::EditRefused() {
    // The two states in which an edit must not go through: a running calibration, and a modal box
    // over the window.
    if (!m_shared.CalibrationRunning() && !shell_services::ModalBoxRunsOver(Window())) return false;
    // Showing the stored controls runs the sensitivity handler, which is refused again
    // meanwhile without putting anything back a second time.
    if (m_puttingBack) return true;
    // Without a selected or readable profile there is nothing to put back, but the edit is still
    // refused below.
    const int profile = SelectedProfile();
    ProfileSnapshot stored;
    if (profile > 0 && SettingsDatabase::GetInstance().ReadProfile(profile, stored)) {
        m_puttingBack = true;
        ShowStored(stored);
        m_puttingBack = false;
    }
    // True tells the caller to stop, whether or not the stored values could be shown again.
    return true;
}

// --- actuation ---

LRESULT PerformancePage::OnActuationChanged(int event) {
    if (EditRefused()) return 0;
    if (CheckedKeys(m_controls.picture) < 1) {
        shell_services::ShowMessageBox(Window(), Text(kNoticeMessageText), Text(kNoticeTitleText), 0);
        return 0;
    }
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    // Other gauge events are accepted without touching keys or storage.
    if (event != kEventMoving && event != kEventSettled) return 1;
    KeyStrokeCtrl* gauge = m_controls.gauge;
    if (!gauge || !m_controls.picture) return 1;
    // One list of codes is taken here and used for the actuation, the dead zones and the repaint,
    // so that the three steps work on the same keys.
    const std::vector<int> checked = CheckedKeyCodes();
    const int actuation = gauge->GetCurKeyActuation();
    m_keys.SetActuation(checked, actuation);
    int top = 0, bottom = 0;
    gauge->GetDeadzoneValue(top, bottom);
    // The stores run in order and stop at the first failure, so a later value is not written after
    // an earlier one was refused.
    if (!Store(profile, L"global_key_actuation", actuation) || !Store(profile, L"dead_zone_topvalue", top) ||
        !Store(profile, L"dead_zone_bottomvalue", bottom))
        return NotStored();
    // The keys take the on or off state from the switch together with the two widths, since the
    // gauge reports only the widths.
    m_keys.SetDeadZones(checked, top, bottom, IsChecked(m_controls.deadZone) ? 1 : 0);
    ShowKeys(checked);
    // At every move the checked keys follow and the page's values (actuation, dead
    // zones) are stored in the profile's configuration rows; the keys' performance rows
    // and the keyboard are written only once the thumb settles.
    if (event == kEventSettled) SavePerformanceEdits();
    return 1;
}

// Works on every key that PictureKeyCodes() returns and not on the checked ones, so no key has to
// be checked first.
LRESULT PerformancePage::ResetActuationToDefault() {
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    if (KeyboardCtrl* picture = m_controls.picture) {
        if (m_controls.gauge) m_controls.gauge->SetCurKeyActuation(kDefaultActuation);
        const std::vector<int> keys = PictureKeyCodes();
        m_keys.SetActuation(keys, kDefaultActuation);
        ShowKeys(keys);
        picture->ResetAllItemCheck(0);
    }
    // The page value is reset even when there is no picture and therefore no keys to change.
    if (!Store(profile, L"global_key_actuation", kDefaultActuation)) return NotStored();
    // The rows and the keyboard take the new actuation now: otherwise the next reload
    // from the keyboard would bring the old one back.
    SaveKeyPerformanceTable();
    return 1;
}

// --- rapid trigger ---

LRESULT PerformancePage::OnRapidTriggerSwitch() {
    // Tested before the key count, so that a refused click puts the stored switch state back and
    // shows no notice.
    if (EditRefused()) return 0;
    CSwitchButton* toggle = m_controls.rapidTrigger;
    if (CheckedKeys(m_controls.picture) < 1) {
        shell_services::ShowMessageBox(Window(), Text(kNoticeMessageText), Text(kNoticeTitleText), 0);
        // The switch has already flipped when this handler runs, so it is flipped back: a click
        // that turned it from 0 to 1 ends at 0 again.
        if (toggle) toggle->SetCheck(toggle->GetCheck() ? 0 : 1);
        return 0;
    }
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    if (IsChecked(toggle)) {
        ShowRapidTriggerControls(true);
        if (!Store(profile, L"perf_rapidtrigger_mode", 1)) return NotStored();
        // Decides whether the combined slider or the separate press and release sliders appear, so
        // it must follow ShowRapidTriggerControls(true).
        OnSensitivitySwitch();
    } else {
        // Continuous rapid trigger has no meaning without rapid trigger itself, so its switch is
        // cleared before the controls are hidden.
        if (m_controls.continuous) m_controls.continuous->SetCheck(0);
        ShowRapidTriggerControls(false);
        if (!Store(profile, L"perf_rapidtrigger_mode", 0)) return NotStored();
    }
    SavePerformanceEdits();
    return 1;
}

// Runs for the switch itself, from OnRapidTriggerSwitch(), and while stored values are being
// shown. It stores the page value and swaps the sliders, but does not save the keys; its caller
// does that where needed.
LRESULT PerformancePage::OnSensitivitySwitch() {
    const int profile = SelectedProfile();
    if (profile <= 0 || EditRefused()) return 0;
    // Without a checked key the page falls back to the combined slider.
    if (CheckedKeys(m_controls.picture) < 1 && m_controls.separate) m_controls.separate->SetCheck(0);
    const bool separate = IsChecked(m_controls.separate);
    // The stored number is the reverse of the switch: separate on gives 0, separate off gives 1.
    if (!Store(profile, L"perf_sensitivity_mode", separate ? 0 : 1)) return NotStored();
    // The two calls get opposite values, so that one group of sliders is shown while the other is
    // hidden.
    ShowSensitivityControls(!separate);
    ShowPerfDetailControls(separate);
    return 1;
}

// One sensitivity slider with its value label and page value.
struct PerformancePage::SliderBinding {
    // May be null: OnSliderEvent() then does nothing, while ResetSlider() still stores its value.
    MSlider* slider;
    // May be null; the value is then stored without being shown as text.
    MControlFont* label;
    // Name of the configuration value in the profile. The callers pass string literals, so the
    // binding owns nothing and can be a temporary.
    const wchar_t* key;
};

// The common gate of the three sliders and their reset buttons. A refusal for calibration or a
// modal box is silent, one for a missing key shows a fading message.
bool PerformancePage::SliderMayChange() {
    if (EditRefused()) return false;
    if (CheckedKeys(m_controls.picture) < 1) {
        m_host.ShowFadingMessage(kNoKeyFadingText);
        return false;
    }
    return true;
}

// Common part of the three sliders: it keeps the position at or above the lower limit, shows it,
// and stores it once the thumb settles. The caller has already passed SliderMayChange() and found
// a profile.
LRESULT PerformancePage::OnSliderEvent(int profile, const SliderBinding& binding, int event) {
    if (!binding.slider) return 1;
    int position = binding.slider->GetProgress();
    // m_precision[4] is the lowest position allowed. If it were 2, a thumb dragged to 1 would jump
    // back to 2.
    if (position < m_precision[4]) {
        binding.slider->SetProgress(m_precision[4]);
        // The local copy must follow the thumb, or the label and the stored value would still
        // carry the position that was too low.
        position = m_precision[4];
    }
    if (event != kEventMoving && event != kEventSettled) return 1;
    // The label follows each move. With m_precision[1] at 10, a step is 0.1 mm and position 15
    // reads "1.50mm".
    if (binding.label) binding.label->SetTitle(TravelText(position, m_precision));
    // Unlike the actuation gauge, a slider stores nothing while it moves.
    if (event == kEventSettled) {
        if (!Store(profile, binding.key, position)) return NotStored();
        SavePerformanceEdits();
    }
    return 1;
}

LRESULT PerformancePage::ResetSlider(int profile, const SliderBinding& binding) {
    // Goes to the lowest position that OnSliderEvent() allows, and the label below is made from
    // the same number.
    if (binding.slider) binding.slider->SetProgress(m_precision[4]);
    if (binding.label) binding.label->SetTitle(TravelText(m_precision[4], m_precision));
    if (!Store(profile, binding.key, 1)) return NotStored();
    SavePerformanceEdits();
    return 1;
}

// The combined slider, used while press and release share one sensitivity.
LRESULT PerformancePage::OnSensitivitySlider(int event) {
    if (!SliderMayChange()) return 0;
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    return OnSliderEvent(profile, {m_controls.combinedSlider, m_controls.combinedValue, L"global_sensitivity_pos"}, event);
}

// The press half of the separate sensitivities; its value is kept apart from the release half
// under "global_rt1_pos".
LRESULT PerformancePage::OnRapidTriggerPressSlider(int event) {
    if (!SliderMayChange()) return 0;
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    return OnSliderEvent(profile, {m_controls.pressSlider, m_controls.pressValue, L"global_rt1_pos"}, event);
}

// The release half, stored under "global_rt2_pos", so that moving it leaves the press value alone.
LRESULT PerformancePage::OnRapidTriggerReleaseSlider(int event) {
    if (!SliderMayChange()) return 0;
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    return OnSliderEvent(profile, {m_controls.releaseSlider, m_controls.releaseValue, L"global_rt2_pos"}, event);
}

LRESULT PerformancePage::ResetSensitivity() {
    if (!SliderMayChange()) return 0;
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    return ResetSlider(profile, {m_controls.combinedSlider, m_controls.combinedValue, L"global_sensitivity_pos"});
}

LRESULT PerformancePage::ResetRapidTriggerPress() {
    if (!SliderMayChange()) return 0;
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    return ResetSlider(profile, {m_controls.pressSlider, m_controls.pressValue, L"global_rt1_pos"});
}

LRESULT PerformancePage::ResetRapidTriggerRelease() {
    if (!SliderMayChange()) return 0;
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    return ResetSlider(profile, {m_controls.releaseSlider, m_controls.releaseValue, L"global_rt2_pos"});
}

// Needs no checked key, unlike the rapid trigger switch.
LRESULT PerformancePage::OnContinuousRapidTriggerCheck() {
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    if (!Store(profile, L"perf_continuerapidtrigger_mode", IsChecked(m_controls.continuous) ? 1 : 0)) return NotStored();
    SavePerformanceEdits();
    return 1;
}

LRESULT PerformancePage::OnBottomRapidTriggerCheck() {
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    // The lambda uses the local profile by reference, so StoreChangeAndQueue() has to run it
    // before this handler returns. The task it names is for the device settings; the key rows are
    // not saved here.
    m_host.StoreChangeAndQueue(kTaskSendDeviceSettings, [&] {
        return Store(profile, L"perf_bottomrapidtrigger_mode", IsChecked(m_controls.bottom) ? 1 : 0) || NotStored();
    });
    return 1;
}

// --- dead zones, switch type, live travel ---

LRESULT PerformancePage::OnDeadZoneSwitch() {
    if (EditRefused()) return 0;
    CSwitchButton* toggle = m_controls.deadZone;
    if (CheckedKeys(m_controls.picture) < 1) {
        m_host.ShowFadingMessage(kNoKeyFadingText);
        // As with rapid trigger, the switch has already flipped and is turned back when no key is
        // checked.
        if (toggle) toggle->SetCheck(toggle->GetCheck() ? 0 : 1);
        return 0;
    }
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    KeyStrokeCtrl* gauge = m_controls.gauge;
    // What the checked keys will carry: 1 with dead zones, 0 without.
    int state = 0;
    if (IsChecked(toggle)) {
        // Switching on starts from the default widths and overwrites the stored ones, so widths
        // set earlier do not return.
        if (!Store(profile, L"dead_zone", 1) || !Store(profile, L"dead_zone_topvalue", kDefaultTopDeadZone) ||
            !Store(profile, L"dead_zone_bottomvalue", kDefaultBottomDeadZone))
            return NotStored();
        if (gauge) {
            gauge->ShowDeadZone(1);
            gauge->SetDeadzoneValue(kDefaultTopDeadZone, kDefaultBottomDeadZone);
        }
        state = 1;
    } else {
        // Only the flag is written here; the two stored widths are not touched in this branch.
        if (!Store(profile, L"dead_zone", 0)) return NotStored();
        if (gauge) {
            gauge->ShowDeadZone(0);
            // With the bands hidden the gauge drops its dead zones: the whole travel.
            gauge->SetDeadzoneValue(0, 0);
        }
    }
    if (m_controls.picture) {
        const std::vector<int> checked = CheckedKeyCodes();
        m_keys.SetDeadZoneState(checked, state);
        if (gauge) {
            // Read after the dead zones were changed, so that the keys and the stored value take
            // the actuation the gauge holds now.
            const int actuation = gauge->GetCurKeyActuation();
            m_keys.SetActuation(checked, actuation);
            if (!Store(profile, L"global_key_actuation", actuation)) return NotStored();
        }
        ShowKeys(checked);
    }
    SavePerformanceEdits();
    return 1;
}

// The switch type belongs to the checked keys, so it goes into their rows and no profile
// configuration value is stored.
LRESULT PerformancePage::OnSwitchTypeApply() {
    if (CheckedKeys(m_controls.picture) < 1) {
        shell_services::ShowMessageBox(Window(), Text(kNoticeMessageText), Text(kNoticeTitleText), 0);
        return 0;
    }
    // Without the box, type 0 is used.
    const int switchType = m_controls.switchTypeBox ? static_cast<int>(m_controls.switchTypeBox->GetCurData()) : 0;
    // A notice only: the change goes ahead whatever the answer.
    shell_services::ShowMessageBox(Window(), Text(kSwitchTypeMessageText), Text(kSwitchTypeTitleText), 0);
    KeyStrokeCtrl* gauge = m_controls.gauge;
    // The gauge must know the new type and its travel before its actuation is read below, so that
    // the keys get a value that goes with the new switch.
    if (gauge) gauge->SetKeyStrokeInfo(switchType, SwitchTravel(switchType));
    const std::vector<int> checked = CheckedKeyCodes();
    if (gauge) m_keys.SetActuation(checked, gauge->GetCurKeyActuation());
    m_keys.SetSwitchType(checked, switchType);
    ShowKeys(checked);
    if (gauge) gauge->UpdateControl(1, 0);
    SaveKeyPerformanceTable();
    return 1;
}

LRESULT PerformancePage::OnDebugModeCheck() {
    const int profile = SelectedProfile();
    if (profile <= 0) return 0;
    // Read once, so that the stored value, the gauge and the shared flag agree.
    const bool on = IsChecked(m_controls.liveTravel);
    m_host.StoreChangeAndQueue(kTaskSendDeviceSettings, [&] {
        // The gauge and the shared flag change only after the value was stored. Both returns must
        // have one type for the lambda to compile, so NotStored() has to yield a bool.
        if (!Store(profile, L"debug_mode", on ? 1 : 0)) return NotStored();
        if (m_controls.gauge) m_controls.gauge->ShowRelkeystroke(on ? 1 : 0);
        // EndCalibration() reads this flag to bring the live travel switch back.
        m_shared.DebugMode() = on ? 1 : 0;
        return true;
    });
    return 1;
}

// --- calibration ---

LRESULT PerformancePage::ToggleCalibration() {
    // The shared flag alone tells start from stop; the button's title merely follows it.
    if (m_shared.CalibrationRunning()) {
        EndCalibration();
    } else {
        m_controls.calibrationUsed = true;
        if (m_controls.calibrationButton) m_controls.calibrationButton->SetTitle(Text(271));
        // Set before the controls are touched, so that EditRefused() turns down any edit they
        // report from here on.
        m_shared.CalibrationRunning() = 1;
        if (m_controls.picture) {
            m_controls.picture->SetKeyboardCtrlMode(PerfCheckMode);
            m_controls.picture->ResetKeyCalibration();
        }
        // Every key press is swallowed while calibration runs.
        m_host.HoldKeysForCalibration(true);
        EnablePageControls(false);
        // Live travel is shown for the length of the calibration only: neither the profile nor
        // DebugMode() is changed, so the user's choice survives.
        if (m_controls.liveTravel) m_controls.liveTravel->SetCheck(1);
        if (m_controls.gauge) m_controls.gauge->ShowRelkeystroke(1);
    }
    if (m_controls.picture) m_controls.picture->UpdateControl(1, 0);
    // Queued last, once the shared flag holds its new value, for the start as well as for the
    // stop.
    m_host.QueueTask(kTaskSendCalibrationMode);
    return 1;
}

void PerformancePage::EndCalibration() {
    // Makes a second call harmless, and keeps CancelCalibration() from unlocking or retitling
    // anything when no calibration runs.
    if (!m_shared.CalibrationRunning()) return;
    if (m_controls.calibrationButton) m_controls.calibrationButton->SetTitle(Text(270));
    m_shared.CalibrationRunning() = 0;
    if (m_controls.picture) m_controls.picture->SetKeyboardCtrlMode(PerfMode);
    m_host.HoldKeysForCalibration(false);
    EnablePageControls(true);
    // Puts back the user's own choice, which the start had covered with a forced tick.
    if (m_controls.liveTravel) m_controls.liveTravel->SetCheck(m_shared.DebugMode() ? 1 : 0);
    if (m_controls.gauge) m_controls.gauge->ShowRelkeystroke(m_shared.DebugMode() ? 1 : 0);
}

// Ends the calibration on the page only: unlike ToggleCalibration(), it queues no task for the
// keyboard.
void PerformancePage::CancelCalibration() {
    EndCalibration();
    if (m_controls.picture) m_controls.picture->UpdateControl(1, 0);
}

namespace {
// The page's controls locked while calibration runs: all but its three selection buttons
// and the calibration button.
constexpr UINT kLockedControls[] = {kPicture, kProfileBox, kProfileMenuButton, kPresetButton, kCheckAllButton,
                                    kImportButton, kExportButton, kSwitchTypeBox, kGauge, kLiveTravelSwitch,
                                    kDeadZoneSwitch, kActuationResetButton, kRapidTriggerSwitch, kSeparateSwitch,
                                    kCombinedReset, kCombinedSlider, kPressReset, kPressSlider, kReleaseReset,
                                    kReleaseSlider, kContinuousSwitch, kBottomSwitch};
}  // namespace

void PerformancePage::EnablePageControls(bool enable) {
    // The frame holds still with the page.
    m_host.LockFrame(!enable);
    for (UINT id : kLockedControls) {
        // Ids without a control are passed over, so the list may name controls that were not
        // created.
        if (MControl* control = Control(id)) control->SetEnabled(enable ? TRUE : FALSE);
    }
}

// --- travel reports (worker thread) ---

void PerformancePage::ShowKeyTravel(int keyCode, int travel) {
    // Live readings are the picture's alone, not the page's key values. Both setters are
    // safe from the worker: the gauge keeps the position in an atomic, the picture writes
    // the key under its key lock; each asks for a repaint.
    if (m_controls.gauge) m_controls.gauge->SetKeyActuation(travel);
    // Only the picture is told which key moved; the gauge shows whatever travel was reported last.
    if (m_controls.picture) m_controls.picture->SetKeyActuation(keyCode, travel);
}

// Calibration readings go to the picture alone; the gauge and the stored key values stay as they
// are.
void PerformancePage::ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference) {
    if (m_controls.picture) m_controls.picture->SetKeyCalibration(keyCode, travel, calibration, combined, difference);
}
