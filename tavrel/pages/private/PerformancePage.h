// The performance page's controls, ids and units: the travel gauge, the rapid-trigger
// and dead-zone switches, the three sensitivity sliders, the switch-type box and the
// calibration button around the keyboard picture in its performance mode.
//
// Every travel value is a whole number of steps; with the fixed precision a step is
// 0.02 mm and every switch type travels 3.50 mm (175 steps).
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "CString.h"
#include "KeyPerfModel.h"
#include "KeyboardCtrl.h"
#include "MPanel.h"
#include "PageControls.h"
#include "PageViews.h"

class CSwitchButton;
class KeyStrokeCtrl;
class MComboBox;
class MControlFont;
class MSlider;
class MTabCtrl;
class PageHost;
struct ProfileSnapshot;
class SharedDeviceState;

namespace perf_page {

// Control ids of the page.
enum ControlId : unsigned {
    kPicture = PerformanceView::kPictureId, kProfileLabel = 261, kProfileBox = 262, kProfileMenuButton = 263, kProfileTip = 264,
    kPresetButton = 265, kImportButton = 267, kExportButton = 268, kSwitchTypeLabel = 269, kSwitchTypeBox = 270,
    kCalibrationButton = 271, kSeparator = 272, kSubTabs = 273, kTravelTab = 274, kSwitchTypeTab = 275,
    kCalibrationTab = 276, kHiddenArea = 277, kActuationLabel = 278, kGauge = 279, kLiveTravelLabel = 280,
    kLiveTravelSwitch = 281, kDeadZoneLabel = 282, kDeadZoneSwitch = 283, kActuationResetButton = 284,
    kRapidTriggerLabel = 285, kRapidTriggerInfo = 286, kRapidTriggerSwitch = 287, kSeparateLabel = 288,
    kSeparateSwitch = 289, kHiddenCheckAllText = 290, kCheckAllButton = 292,
    kCombinedFrame = 293, kCombinedReset = 295, kCombinedValue = 297, kCombinedSlider = 298,
    kPressFrame = 299, kPressReset = 301, kPressValue = 303, kPressSlider = 304,
    kReleaseFrame = 305, kReleaseReset = 307, kReleaseValue = 309, kReleaseSlider = 310,
    kContinuousLabel = 311, kContinuousInfo = 312, kContinuousSwitch = 313,
    kBottomLabel = 314, kBottomInfo = 315, kBottomSwitch = 316, kUncheckAllButton = 317, kInvertButton = 318,
    kTravelHint = 319,        // what the caps and the gauge show, and how keys are chosen
    kCalibrationHint = 320,   // what calibration asks of the user
};

// The precision record the page applies: 0.02 mm steps, sliders from 1 to 110 steps.
constexpr PRECISION kPrecision{};
// Full travel of switch types 0 to 5 in hundredths of a millimetre.
constexpr int kSwitchTravels[6] = {350, 350, 350, 350, 350, 350};
// The travel of a switch type; a type outside the table travels like every other (350).
constexpr int SwitchTravel(int switchType) {
    return switchType >= 0 && switchType < 6 ? kSwitchTravels[switchType] : kKeyFullTravel;
}

// A distance in steps as the page shows it: (step / 100) mm x steps, rounded to single
// precision, "%0.2fmm".
CString TravelText(int steps, const PRECISION& precision);

// A "t_config_data" text as a decimal number: empty or non-numeric text gives 0.
int ConfigNumber(const CString& text);

// Actuation of every key after the reset button, in steps.
constexpr int kDefaultActuation = 26;
// Dead zones the dead-zone switch turns on, in steps; the bottom one is the most the
// keyboard's dead-zone field holds (kMaxDeadZoneSteps).
constexpr int kDefaultTopDeadZone = 2;
constexpr int kDefaultBottomDeadZone = 31;
// Text colour of the calibration button: white on its blue in both states (its text
// says which).
constexpr DWORD kCalibrationTextColor = 0xFFFFFFFF;

}  // namespace perf_page

// The page's controls the handlers reach directly; null until PerformancePage::Build made
// them (and for a class the library does not offer).
struct PerformancePageControls {
    KeyboardCtrl* picture = nullptr;         // 260
    MComboBox* profileBox = nullptr;         // 262, hidden: names the current profile
    MTabCtrl* subTabs = nullptr;             // 273
    KeyStrokeCtrl* gauge = nullptr;          // 279
    CSwitchButton* liveTravel = nullptr;     // 281
    CSwitchButton* deadZone = nullptr;       // 283
    CSwitchButton* rapidTrigger = nullptr;   // 287
    CSwitchButton* separate = nullptr;       // 289
    CSwitchButton* continuous = nullptr;     // 313
    CSwitchButton* bottom = nullptr;         // 316
    MSlider* combinedSlider = nullptr;       // 298
    MSlider* pressSlider = nullptr;          // 304
    MSlider* releaseSlider = nullptr;        // 310
    MControlFont* combinedValue = nullptr;   // 297
    MControlFont* pressValue = nullptr;      // 303
    MControlFont* releaseValue = nullptr;    // 309
    MComboBox* switchTypeBox = nullptr;      // 270
    MControlFont* calibrationButton = nullptr;   // 271
    // 0 until calibration first ran: the button then reads text 270 instead of 505.
    bool calibrationUsed = false;
};

// The performance page: its controls, their layout, loading from the stored page values
// and key rows, the handlers of its notifications, storing the keys, the default rows of a
// new profile, the travel precision and key calibration. UI thread unless said; every
// operation does nothing without a current profile (the data of box 262). The window
// routes the page's notifications to Route and keeps the shared flags it changes
// (calibration running, live travel) in SharedDeviceState.
//
// The keys' travel values are the page's own (KeyPerfModel): loaded from the rows,
// changed by the handlers on the keys checked on the picture, stored from there. The
// picture shows them and holds the check marks, the live travel and the calibration
// readings.
class PerformancePage : public PerformanceView {
public:
    PerformancePage(PageHost& host, SharedDeviceState& shared);
    PerformancePage(const PerformancePage&) = delete;
    PerformancePage& operator=(const PerformancePage&) = delete;

    const PerformancePageControls& Controls() const { return m_controls; }

    // The page's controls on its panel (the window's page 63), and their places.
    void Build(MPanel* page);
    void Layout(CRect client) override;
    // Page: Build on the frame's panel.
    void Build(MControl* panel) override { Build(dynamic_cast<MPanel*>(panel)); }
    // Page: the captions, tooltips, tab and item texts of the build in the current
    // language.
    void ApplyTexts() override;
    // The profile of box 262; before the page exists (no window) the current profile.
    int SelectedProfile() const override;
    MComboBox* ProfileBox() const override { return m_controls.profileBox; }
    // Load on the UI thread, from any thread (the worker waits for it).
    void Refresh() override;
    // Shows the selected profile as stored; a profile that cannot be read leaves the
    // page as it was.
    void Load();
    // Shows the profile read (UI thread).
    void Load(const ProfileSnapshot& stored);
    // As Load, and then the values of the first checked key on the gauge and the
    // switches: what a refused edit puts back.
    void ShowStored(const ProfileSnapshot& stored);
    // The fixed travel precision onto the sliders, the picture and the gauge (any thread;
    // runs on the UI thread).
    void ApplyPrecision() override;
    // The default key rows of a new profile, one for each key of the picture.
    [[nodiscard]] bool InitProfile(int profile) override;
    // The page's notifications: true when the id is the page's, with the handler's answer
    // in result.
    bool Route(UINT ctrlId, UINT code, LRESULT& result);
    bool Route(UINT ctrlId, UINT code, WPARAM, LPARAM, LRESULT& result) override { return Route(ctrlId, code, result); }
    // WM_PERFPAGE_MENU: the profile menu's items, then the presets (PerformancePresetItem).
    // Always 1.
    LRESULT OnMenuCommand(LPARAM item) override;
    void ApplyPerformancePreset(int item);

    LRESULT OnPerfKeyClicked(int event);
    void ShowKeyPerformance();
    // The rapid-trigger and dead-zone controls onto the checked keys, then every key into
    // the rows and task 13.
    void SavePerformanceEdits();
    // Every key into the rows as it is, then task 13.
    void SaveKeyPerformanceTable();
    // A key's values as the page holds them (a key without a row: a new key's).
    KeyPerfValues KeyValues(int keyCode) const { return m_keys.ValuesOf(keyCode); }
    // The actuation and whole rapid-trigger word of one key, shown on the picture; stored
    // by the next save.
    void SetKeyActuationAndRapidTrigger(int keyCode, int actuation, int rapidTrigger);
    // The layout refilled the picture: the page's values onto its new keys (any thread;
    // runs on the UI thread).
    void KeysRefilled() override;
    void FillKeyboardPicture(const KeyboardLayout& layout) override;
    // The key page's read: the picture names the keys as the base layer does, whichever
    // layer is shown (a key's settings belong to the physical key, which the user finds
    // by its usual name).
    void ShowKeyLabels(const KeyAssignmentLabels& labels) override;
    // Handlers: 1 acted, 0 refused.
    LRESULT OnActuationChanged(int event);
    LRESULT ResetActuationToDefault();
    LRESULT OnRapidTriggerSwitch();
    LRESULT OnSensitivitySwitch();
    LRESULT OnSensitivitySlider(int event);
    LRESULT OnRapidTriggerPressSlider(int event);
    LRESULT OnRapidTriggerReleaseSlider(int event);
    LRESULT ResetSensitivity();
    LRESULT ResetRapidTriggerPress();
    LRESULT ResetRapidTriggerRelease();
    LRESULT OnContinuousRapidTriggerCheck();
    LRESULT OnBottomRapidTriggerCheck();
    LRESULT OnDeadZoneSwitch();
    LRESULT OnSwitchTypeApply();
    LRESULT OnDebugModeCheck();
    LRESULT ToggleCalibration();
    // The end steps of calibration (button or the window's CloseAllPopups); nothing when
    // it is not running. Does not queue task 15.
    void EndCalibration();
    // EndCalibration, and the picture drawn without the calibration's marks.
    void CancelCalibration() override;
    // The switch-type box's items (text, data), the first selected (UI thread).
    void SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) override;

    // Travel reports (worker thread): both setters are safe from the worker.
    void ShowKeyTravel(int keyCode, int travel) override;
    void ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference) override;

private:
    struct SliderBinding;
    MControl* Control(UINT id) const;
    HWND Window() const;
    void ApplySliderPrecision(const PRECISION& precision);
    void ShowRapidTriggerControls(bool show);
    void PlaceSwitchRows();
    void ShowSensitivityControls(bool show);
    void ShowPerfDetailControls(bool show);
    LRESULT ShowPerfProfileMenu();
    LRESULT ShowPerfPresetMenu();
    void EnablePageControls(bool enable);
    // The codes of the keys checked on the picture, and of all its keys (none without it).
    std::vector<int> CheckedKeyCodes() const;
    std::vector<int> PictureKeyCodes() const;
    // The page's values of the keys onto the picture; ShowAllKeys: of every key on it.
    void ShowKeys(const std::vector<int>& keyCodes);
    void ShowAllKeys();
    // Every row of the profile that has a key with values of its own takes them. False
    // when the rows could not be read or written, or the profile has none: nothing is
    // to be sent then. Rows the database refused are told (NotStored).
    [[nodiscard]] bool StoreKeys(int profile);
    // A change the database refused: the user is told and the page shows the stored
    // profile again. False, so that nothing is sent for it (0 for a handler).
    bool NotStored();
    // True when the page takes no edit now: calibration runs, or a modal box of the
    // window waits for its answer. A refused edit puts the page's controls back to what
    // the profile stores (the control the user moved shows its stored value again, or the
    // checked key's).
    bool EditRefused();
    // The page's controls (not the keys) as the profile read stores them.
    void ShowStoredControls(const ProfileSnapshot& stored);
    // The guards of the sliders and their reset buttons; true when the handler may go on.
    bool SliderMayChange();
    LRESULT OnSliderEvent(int profile, const SliderBinding& binding, int event);
    LRESULT ResetSlider(int profile, const SliderBinding& binding);

    PageHost& m_host;
    SharedDeviceState& m_shared;
    PerformancePageControls m_controls;
    PageControls m_panel;   // the page's panel
    // The switch rows of the travel tab in order: label, switch, info icon (0: none).
    struct SwitchRow {
        unsigned label, control, info;
    };
    std::vector<SwitchRow> m_switchRows;
    PRECISION m_precision;   // travel precision of the keyboard (2, 2, 1, 5, 1, 110, 25)
    bool m_showingStored = false;   // NotStored is loading the stored profile
    KeyPerfModel m_keys{perf_page::kPrecision};
    bool m_puttingBack = false;   // EditRefused is showing the stored controls (UI thread)
};
