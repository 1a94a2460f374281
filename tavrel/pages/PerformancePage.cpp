// The performance page: building and placing its controls, loading it from the stored
// page values and key rows, showing the first checked key, storing the keys, the default
// rows of a new profile, the travel precision, the control groups, the hidden profile
// and preset menus, and the routing of the page's notifications.
#include <windows.h>

#include <vector>

#include "AppMessage.h"
#include "CArea.h"
#include "CCheckButton.h"
#include "ChangeNotStored.h"
#include "KeyPictureFill.h"
#include "KeyPictureLabels.h"
#include "KeyStrokeCtrl.h"
#include "LanguageText.h"
#include "Manager.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MDialog.h"
#include "MenuWnd.h"
#include "MPanel.h"
#include "MSlider.h"
#include "MTabCtrl.h"
#include "MText.h"
#include "PageHost.h"
#include "PageTexts.h"
#include "PerformancePage.h"
#include "ProfileMenu.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "WorkerTask.h"

using namespace perf_page;

namespace {
// The code Route requires for buttons, switches and boxes. The picture, the gauge and the sliders
// are routed for other codes too and get the code passed on as their event.
constexpr UINT kClickCode = 2;
constexpr int kButtonReleased = 2;
constexpr int kTabWidth = 120;
constexpr int kTabHeight = 40;
constexpr int kTravelHintText = 805;
constexpr int kCalibrationHintText = 806;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// A stored configuration value of the profile read; empty when it has no row.
CString ConfigText(const ProfileSnapshot& stored, const wchar_t* key) {
    const CString* value = stored.ConfigValue(key);
    return value ? *value : CString();
}
int ConfigValue(const ProfileSnapshot& stored, const wchar_t* key) { return ConfigNumber(ConfigText(stored, key)); }

// Controls start with an empty rectangle and get their place in Layout. A null panel gives a null
// control, so Build can go on when a tab's panel could not be created; the code that uses the
// result must expect null.
MControl* Make(MPanel* panel, const wchar_t* className, UINT id, BOOL visible, const CString& title = CString()) {
    return panel ? panel->CreateControl(className, id, CRect(), title, visible, TRUE) : nullptr;
}

// The cast yields null both for a null control and for one without a font, so callers can pass the
// result of Make unchecked.
void StyleText(MControl* control, int size = 14) {
    if (auto* text = dynamic_cast<MControlFont*>(control)) {
        text->SetTextColor(Manager::m_normal_color);
        text->SetFont(Manager::GetFontName(), size, Gdiplus::FontStyleRegular);
        text->SetVAlignment(4);   // DT_VCENTER
    }
}

MControl* MakeText(MPanel* panel, UINT id, int textId, BOOL visible = TRUE) {
    MControl* text = Make(panel, L"MText", id, visible, Text(textId));
    StyleText(text);
    return text;
}

CSwitchButton* MakeSwitch(MPanel* panel, UINT id) {
    auto* control = dynamic_cast<CSwitchButton*>(Make(panel, L"CSwitchButton", id, TRUE));
    if (control) control->SetImage(L"img_switch_on.png", L"img_switch_off.png", 4);
    return control;
}

MControl* MakeApplyButton(MPanel* panel, UINT id, int textId) {
    MControl* button = Make(panel, L"MButton", id, TRUE, Text(textId));
    if (auto* font = dynamic_cast<MControlFont*>(button)) {
        font->SetImage(L"btn_apply.png", 4);
        font->SetTextColor(Manager::m_normal_color);
        font->SetFont(Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
    }
    return button;
}

MControl* MakeInfoIcon(MPanel* panel, UINT id, int tooltipId, BOOL visible = TRUE) {
    MControl* icon = Make(panel, L"MImageButton", id, visible);
    if (auto* font = dynamic_cast<MControlFont*>(icon)) font->SetImage(L"icon\\perf_btn_tooltip.png", 1);
    if (icon) icon->SetTooltip(Text(tooltipId));
    return icon;
}

// One sensitivity group: frame, label, reset button, information icon, value label and
// slider, ids first .. first + 5, all hidden or shown together.
struct SensitivityGroup {
    UINT first;
    int labelText;
    int infoText;
    const wchar_t* initialValue;
};
// The first ids stand for whole groups. ShowSensitivityControls and ShowPerfDetailControls walk id
// ranges, so the six ids of a group must stay consecutive, and the release group must follow the
// press group.
constexpr SensitivityGroup kSensitivityGroups[] = {
    {kCombinedFrame, 515, 518, L"0.2mm"}, {kPressFrame, 517, 519, L"0.2mm"}, {kReleaseFrame, 520, 521, L"0.5mm"}};

// The calibration button's tooltip: what it does, and what the user does meanwhile.
CString CalibrationTip() {
    CString tip;
    // The casts are needed because a CString object must not be passed for %s through a variable
    // argument list. Both temporaries live until the end of the statement, so the pointers are
    // valid while Format reads them.
    tip.Format(L"%s,\n%s", static_cast<const wchar_t*>(Text(506)), static_cast<const wchar_t*>(Text(507)));
    return tip;
}

// The ids are counted from group.first: 1 is the label, 2 the reset button, 3 the information
// icon, 4 the value and 5 the slider. Layout and ApplyTexts use the same offsets. The frame starts
// hidden whatever visible says.
void MakeSensitivityGroup(MPanel* panel, const SensitivityGroup& group, BOOL visible) {
    if (auto* frame = dynamic_cast<CRoundArea*>(Make(panel, L"CRoundArea", group.first, FALSE))) {
        frame->SetColor(Gdiplus::Color(0xFF4A4E4B));
        frame->SetRound(TRUE);
    }
    MakeText(panel, group.first + 1, group.labelText, visible);
    MControl* reset = Make(panel, L"CImageButton", group.first + 2, visible);
    if (auto* font = dynamic_cast<MControlFont*>(reset)) font->SetImage(L"img_btn_reset.png", 4);
    if (reset) reset->SetTooltip(Text(516));
    MakeInfoIcon(panel, group.first + 3, group.infoText, visible);
    MControl* value = Make(panel, L"MText", group.first + 4, visible, group.initialValue);
    StyleText(value);
    if (auto* slider = dynamic_cast<MSlider*>(Make(panel, L"MSlider", group.first + 5, visible))) {
        slider->SetShowText(FALSE);
        // The limits come from the same two entries that ApplySliderPrecision uses, so applying
        // the default precision later leaves the range as it is.
        slider->SetMinProgress(kPrecision[4]);
        slider->SetMaxProgress(kPrecision[5]);
        slider->SetPrecision(kPrecision);
    }
}

void Place(MControl* control, int left, int top, int right, int bottom) {
    if (control) control->SetRect(CRect(left, top, right, bottom));
}
}  // namespace

// --- building and layout ---

PerformancePage::PerformancePage(PageHost& host, SharedDeviceState& shared) : m_host(host), m_shared(shared) {}

// Finds a control by id in the attached panel. Controls used often are cached in m_controls, and
// the rest are looked up through here with a check for null.
MControl* PerformancePage::Control(UINT id) const { return m_panel.Find(id); }

HWND PerformancePage::Window() const { return m_host.PageWindow().GetSafeHwnd(); }

void PerformancePage::Build(MPanel* page) {
    if (!page) return;
    // Must come before the first use of Control, which searches the attached panel; the sliders
    // and value labels below are fetched that way.
    m_panel.Attach(page);
    m_controls.picture = dynamic_cast<KeyboardCtrl*>(Make(page, L"KeyboardCtrl", kPicture, TRUE));
    if (KeyboardCtrl* picture = m_controls.picture) {
        picture->SetKeyState1Image(L"img_key_normal.png");
        picture->SetKeyState2Image(L"img_key_hover.png");
        picture->SetKeyState3Image(L"icon\\img_key3.png");
        picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
        picture->EnableFrameSelect(1);
        picture->SetKeyboardCtrlMode(PerfMode);
    }
    // The profile controls are created hidden but still work: the box's data is the profile number
    // that SelectedProfile returns, and with it the profile that loading and storing use.
    MakeText(page, kProfileLabel, 100, FALSE);
    m_controls.profileBox = dynamic_cast<MComboBox*>(Make(page, L"MComboBox", kProfileBox, FALSE));
    if (MControl* more = Make(page, L"MImageButton", kProfileMenuButton, FALSE)) {
        if (auto* font = dynamic_cast<MControlFont*>(more)) font->SetImage(L"icon_btn_moreprofile.png", 1);
        more->SetTooltip(Text(38));
    }
    MakeText(page, kProfileTip, 102, FALSE);
    if (MControl* preset = Make(page, L"MImageButton", kPresetButton, FALSE)) {
        if (auto* font = dynamic_cast<MControlFont*>(preset)) font->SetImage(L"icon_btn_defaultprofile.png", 1);
        preset->SetTooltip(Text(103));
    }
    for (auto [id, image, tip] : {std::tuple{kImportButton, L"icon_btn_import.png", 107}, std::tuple{kExportButton, L"icon_btn_export.png", 106}}) {
        if (MControl* button = Make(page, L"MImageButton", id, FALSE)) {
            if (auto* font = dynamic_cast<MControlFont*>(button)) font->SetImage(image, 1);
            button->SetTooltip(Text(tip));
        }
    }
    if (auto* separator = dynamic_cast<CRoundArea*>(Make(page, L"CRoundArea", kSeparator, TRUE))) separator->SetColor(Gdiplus::Color(0xFFC8C8C8));
    if (auto* hidden = dynamic_cast<CRoundArea*>(Make(page, L"CRoundArea", kHiddenArea, FALSE))) hidden->SetColor(Gdiplus::Color(0xFFEBEBEB));
    MakeText(page, kHiddenCheckAllText, 500, FALSE);
    MakeApplyButton(page, kCheckAllButton, 500);
    MakeApplyButton(page, kUncheckAllButton, 1053);
    MakeApplyButton(page, kInvertButton, 1054);
    // Departures: the page says what its caps and its gauge show and what calibration asks
    // for (texts 805 and 806); nothing on the page said it.
    if (auto* hint = dynamic_cast<MText*>(MakeText(page, kTravelHint, kTravelHintText))) {
        hint->EnableMultiLine(TRUE);
        hint->SetFont(Manager::GetFontName(), 12, Gdiplus::FontStyleRegular);
    }

    // The three panels must exist before the tab control, because InsertItem takes their pointers.
    // The first one alone starts visible, matching the tab selected at the end.
    auto* travel = dynamic_cast<MPanel*>(Make(page, L"MTabLayout", kTravelTab, TRUE));
    auto* switchType = dynamic_cast<MPanel*>(Make(page, L"MTabLayout", kSwitchTypeTab, FALSE));
    auto* calibration = dynamic_cast<MPanel*>(Make(page, L"MTabLayout", kCalibrationTab, FALSE));
    m_controls.subTabs = dynamic_cast<MTabCtrl*>(Make(page, L"MTabCtrl", kSubTabs, TRUE));
    if (MTabCtrl* tabs = m_controls.subTabs) {
        tabs->SetTextColor(Manager::m_normal_color);
        tabs->SetTabCtrlWidth(kTabWidth * 3);
        tabs->SetTabCtrlHeight(kTabHeight);
        tabs->InsertItem(0, Text(1050), L"icon\\perf_tab_trigger_travel.png", travel, 1, kTabWidth);
        tabs->InsertItem(1, Text(1051), L"icon\\perf_tab_switch_type.png", switchType, 1, kTabWidth);
        tabs->InsertItem(2, Text(1052), L"icon\\perf_tab_calibrate.png", calibration, 1, kTabWidth);
        tabs->SetItemWidth(kTabWidth, kTabWidth, FALSE);
        tabs->SetItemHeight(kTabHeight, kTabHeight, TRUE);
        tabs->SetSelectItem(0);
    }

    // Trigger and travel.
    MakeText(travel, kActuationLabel, 508);
    m_controls.gauge = dynamic_cast<KeyStrokeCtrl*>(Make(travel, L"KeyStrokeCtrl", kGauge, TRUE, Text(526)));
    if (KeyStrokeCtrl* gauge = m_controls.gauge) {
        gauge->SetThumbImage(L"icon\\axis_0.png");
        gauge->SetImage(L"icon\\key_switch_bkg.png", L"icon\\key_switch_fore.png");
        gauge->SetTitle(Text(526));
        gauge->AddMTimer();
        gauge->SetRunTimer(TRUE);
        // No wheel change is pending: the page shown does not wake the timer for it.
        gauge->SetFastTimerWork(FALSE);
    }
    MakeText(travel, kLiveTravelLabel, 509);
    m_controls.liveTravel = MakeSwitch(travel, kLiveTravelSwitch);
    MakeText(travel, kDeadZoneLabel, 510);
    m_controls.deadZone = MakeSwitch(travel, kDeadZoneSwitch);
    MakeApplyButton(travel, kActuationResetButton, 511);
    MakeText(travel, kRapidTriggerLabel, 512);
    m_controls.rapidTrigger = MakeSwitch(travel, kRapidTriggerSwitch);
    MakeInfoIcon(travel, kRapidTriggerInfo, 513);
    MakeText(travel, kSeparateLabel, 514);
    m_controls.separate = MakeSwitch(travel, kSeparateSwitch);
    // Just the combined group starts visible. It and the press group take the same place on the
    // page, so the two must not show together.
    for (const SensitivityGroup& group : kSensitivityGroups) MakeSensitivityGroup(travel, group, group.first == kCombinedFrame);
    // MakeSensitivityGroup returns nothing, so its sliders and value labels are fetched by id;
    // these lines have to stay after the loop that creates them.
    m_controls.combinedSlider = dynamic_cast<MSlider*>(Control(kCombinedSlider));
    m_controls.pressSlider = dynamic_cast<MSlider*>(Control(kPressSlider));
    m_controls.releaseSlider = dynamic_cast<MSlider*>(Control(kReleaseSlider));
    m_controls.combinedValue = dynamic_cast<MControlFont*>(Control(kCombinedValue));
    m_controls.pressValue = dynamic_cast<MControlFont*>(Control(kPressValue));
    m_controls.releaseValue = dynamic_cast<MControlFont*>(Control(kReleaseValue));
    MakeText(travel, kContinuousLabel, 522);
    m_controls.continuous = MakeSwitch(travel, kContinuousSwitch);
    MakeInfoIcon(travel, kContinuousInfo, 523);
    MakeText(travel, kBottomLabel, 524);
    m_controls.bottom = MakeSwitch(travel, kBottomSwitch);
    MakeInfoIcon(travel, kBottomInfo, 525);

    // Switch type.
    MakeText(switchType, kSwitchTypeLabel, 501);
    m_controls.switchTypeBox = dynamic_cast<MComboBox*>(Make(switchType, L"MComboBox", kSwitchTypeBox, TRUE));
    if (MComboBox* box = m_controls.switchTypeBox) {
        // The framed skin of the program's other drop lists.
        box->SetImage(L"img_combobox.png", 4);
        box->SetTextColor(Manager::m_normal_color);
        // The second argument is the switch type as the key values hold it. ShowKeyPerformance
        // selects an entry by this number and not by its position.
        box->AddItem(Text(502), 0);
        box->AddItem(Text(503), 1);
        box->SetCurSel(0);
    }

    // Calibration.
    if (auto* hint = dynamic_cast<MText*>(MakeText(calibration, kCalibrationHint, kCalibrationHintText))) {
        hint->EnableMultiLine(TRUE);
        hint->SetFont(Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
    }
    m_controls.calibrationButton = dynamic_cast<MControlFont*>(MakeApplyButton(calibration, kCalibrationButton, 505));
    if (MControlFont* button = m_controls.calibrationButton) {
        // Replaces the usual text colour that MakeApplyButton has just set, so it must come after
        // that call.
        button->SetTextColor(Gdiplus::Color(kCalibrationTextColor));
        button->SetTooltip(CalibrationTip());
    }
}

// Collects pairs of control and text id in a table and applies them in one go, so the page can
// change its language without being built again. Each list of ids is matched by position with the
// list of text ids beside it, so an entry added to one must be added to the other at the same
// place.
void PerformancePage::ApplyTexts() {
    using page_texts::Kind;
    using page_texts::Titles;
    page_texts::Table t;
    Titles(t, {kProfileLabel, kProfileTip, kCheckAllButton, kHiddenCheckAllText, kSwitchTypeLabel}, {100, 102, 500, 500, 501});
    Titles(t, {kProfileMenuButton, kProfileTip, kPresetButton, kExportButton, kImportButton}, {38, 102, 103, 106, 107}, Kind::kTooltip);
    page_texts::Items(t, kSwitchTypeBox, Kind::kComboItem, {502, 503});
    Titles(t, {kCalibrationButton, kActuationLabel, kLiveTravelLabel, kDeadZoneLabel, kActuationResetButton, kRapidTriggerLabel, kSeparateLabel},
           {505, 508, 509, 510, 511, 512, 514});
    for (const SensitivityGroup& group : kSensitivityGroups) {
        Titles(t, {group.first + 1, group.first + 3}, {group.labelText, group.infoText});
        Titles(t, {group.first + 2, group.first + 3}, {516, group.infoText}, Kind::kTooltip);
    }
    Titles(t, {kContinuousLabel, kBottomLabel, kGauge, kUncheckAllButton, kInvertButton, kTravelHint, kCalibrationHint},
           {522, 524, 526, 1053, 1054, kTravelHintText, kCalibrationHintText});
    // The information icons: their tooltips, and the same text as their (undrawn) titles.
    Titles(t, {kRapidTriggerInfo, kContinuousInfo, kBottomInfo}, {513, 523, 525});
    Titles(t, {kRapidTriggerInfo, kContinuousInfo, kBottomInfo}, {513, 523, 525}, Kind::kTooltip);
    // The tab texts are numbered in tab order: tab 0 takes 1050 and tab 2 takes 1052. A tab put in
    // between would need this sum changed.
    for (int tab = 0; tab < 3; ++tab) t.push_back({kSubTabs, Kind::kTabById, tab, 1050 + tab});
    page_texts::Apply(m_panel.Panel(), t);
    // This tooltip is made of two texts, which a table entry with one text id cannot express, so
    // it is set apart.
    if (MControlFont* button = m_controls.calibrationButton) button->SetTooltip(CalibrationTip());
}

// Places everything from the client's right and bottom edges and fixed left margins. With a right
// edge of 1280 the picture spans 245 to 1260, and the button that checks all keys spans 840 to
// 970.
void PerformancePage::Layout(CRect client) {
    const int right = client.right, bottom = client.bottom;
    Place(m_controls.picture, 245, 70, right - 20, 450);
    Place(Control(kCheckAllButton), right - 440, 455, right - 310, 490);
    Place(Control(kUncheckAllButton), right - 300, 455, right - 170, 490);
    Place(Control(kInvertButton), right - 160, 455, right - 30, 490);
    Place(Control(kTravelHint), 260, 452, right - 450, 494);
    Place(Control(kSeparator), 245, 495, right - 20, 497);
    Place(m_controls.subTabs, 260, 505, 260 + kTabWidth * 3, 505 + kTabHeight);
    // The three tab panels share one rectangle, since one of them is shown at a time.
    for (UINT tab : {kTravelTab, kSwitchTypeTab, kCalibrationTab}) Place(Control(tab), 244, 550, right - 15, bottom - 5);

    // Trigger and travel: the gauge, a column of switches, the sensitivity groups.
    Place(Control(kActuationLabel), 260, 555, 680, 580);
    Place(m_controls.gauge, 260, 585, 700, bottom - 10);
    struct Row {
        UINT label, control, info;
    };
    const Row rows[] = {{kLiveTravelLabel, kLiveTravelSwitch, 0},
                        {kDeadZoneLabel, kDeadZoneSwitch, 0},
                        {kRapidTriggerLabel, kRapidTriggerSwitch, kRapidTriggerInfo},
                        {kSeparateLabel, kSeparateSwitch, 0},
                        {kContinuousLabel, kContinuousSwitch, kContinuousInfo},
                        {kBottomLabel, kBottomSwitch, kBottomInfo}};
    // The rows are kept because ShowRapidTriggerControls places them again without a new layout.
    // Clearing first keeps repeated layouts from adding each row twice. An info id of 0 marks a
    // row without an icon.
    m_switchRows.clear();
    for (const Row& row : rows) m_switchRows.push_back({row.label, row.control, row.info});
    PlaceSwitchRows();
    // The combined and press groups share the top 560 because they are shown in turn. The release
    // group starts at 690, which is 560 plus the height of 120 and a gap of 10.
    const int groupLeft = 1070, groupRight = right - 40;
    auto placeGroup = [&](UINT first, int top) {
        Place(Control(first), groupLeft, top, groupRight, top + 120);
        Place(Control(first + 1), groupLeft + 20, top + 10, groupRight - 200, top + 40);
        Place(Control(first + 2), groupRight - 190, top + 10, groupRight - 160, top + 40);
        Place(Control(first + 3), groupRight - 150, top + 15, groupRight - 130, top + 35);
        Place(Control(first + 4), groupRight - 120, top + 10, groupRight - 20, top + 40);
        Place(Control(first + 5), groupLeft + 20, top + 60, groupRight - 20, top + 100);
    };
    placeGroup(kCombinedFrame, 560);
    placeGroup(kPressFrame, 560);
    placeGroup(kReleaseFrame, 690);

    // Switch type and calibration.
    Place(Control(kSwitchTypeLabel), 270, 570, 560, 600);
    Place(m_controls.switchTypeBox, 270, 610, 520, 645);
    Place(m_controls.calibrationButton, 270, 580, 470, 620);
    Place(Control(kCalibrationHint), 500, 570, right - 40, 660);
}

// The switch rows one under the other, the hidden ones (rapid trigger's options while it
// is off) leaving no gap, and the reset button under the last row shown.
void PerformancePage::PlaceSwitchRows() {
    int y = 560;
    for (const SwitchRow& row : m_switchRows) {
        // The label stands for its whole row: when it is hidden, the row is skipped and y does not
        // advance.
        MControl* label = Control(row.label);
        if (label && !label->IsVisible()) continue;
        Place(label, 720, y, 940, y + 30);
        Place(Control(row.control), 950, y + 3, 1010, y + 27);
        if (row.info) Place(Control(row.info), 1020, y + 5, 1040, y + 25);
        y += 40;
    }
    // With all six rows shown y ends at 560 + 6 * 40 = 800 and the button spans 805 to 840. With
    // rapid trigger off two rows are hidden, y ends at 720 and the button spans 725 to 760.
    Place(Control(kActuationResetButton), 720, y + 5, 900, y + 40);
}

// --- the current profile and loading ---

int PerformancePage::SelectedProfile() const {
    // Before the page exists (no window, the device tests) the current profile stands in.
    if (!m_controls.profileBox) return m_shared.CurrentProfile();
    // The profile number is the data of the box's current entry, not its position. Callers treat a
    // value of 0 or less as no profile and do nothing.
    return static_cast<int>(m_controls.profileBox->GetCurData());
}

void PerformancePage::Refresh() {
    // Controls and the page's key values belong to the UI thread. Waited for: the worker
    // refreshes the page after each layout load, which goes at the UI thread's pace.
    m_host.RunOnUiThread([this] { Load(); });
}

void PerformancePage::Load() {
    const int profile = SelectedProfile();
    if (profile <= 0) return;
    // The page's configuration values and key rows in one read. A profile that cannot
    // be read leaves the page as it was rather than showing it empty.
    ProfileSnapshot stored;
    if (!SettingsDatabase::GetInstance().ReadProfile(profile, stored)) return;
    Load(stored);
}

// The key table has to be loaded before ShowAllKeys, which takes each key's values from m_keys.
// Edits in m_keys that were not stored are replaced here.
void PerformancePage::Load(const ProfileSnapshot& stored) {
    ShowStoredControls(stored);
    m_keys.Load(stored.keyPerfs);
    ShowAllKeys();
}

void PerformancePage::ShowStored(const ProfileSnapshot& stored) {
    Load(stored);
    // With keys checked the gauge and the switches stand for them, as a click on a key
    // shows them: the page's own values would be another key's.
    ShowKeyPerformance();
}

void PerformancePage::ShowStoredControls(const ProfileSnapshot& stored) {
    // Mode 1 means one combined slider; any other value checks the switch for separate press and
    // release sliders.
    if (m_controls.separate) m_controls.separate->SetCheck(ConfigValue(stored, L"perf_sensitivity_mode") != 1);
    if (ConfigValue(stored, L"perf_rapidtrigger_mode") == 1) {
        if (m_controls.rapidTrigger) m_controls.rapidTrigger->SetCheck(1);
        // This shows the option switches but picks neither slider group; the call that follows is
        // the one a click on the separate switch makes.
        ShowRapidTriggerControls(true);
        OnSensitivitySwitch();
    } else {
        if (m_controls.rapidTrigger) m_controls.rapidTrigger->SetCheck(0);
        ShowRapidTriggerControls(false);
    }
    if (m_controls.continuous) m_controls.continuous->SetCheck(ConfigValue(stored, L"perf_continuerapidtrigger_mode") == 1);
    if (m_controls.bottom) m_controls.bottom->SetCheck(ConfigValue(stored, L"perf_bottomrapidtrigger_mode") == 1);
    KeyStrokeCtrl* gauge = m_controls.gauge;
    if (gauge) gauge->SetCurKeyActuation(ConfigValue(stored, L"global_key_actuation"));
    // Each entry ties a slider to its value label and its stored key, so the number and the thumb
    // come from the same value. The label turns the position into travel with the precision last
    // applied.
    const struct {
        MSlider* slider;
        MControlFont* label;
        const wchar_t* key;
    } sliders[] = {{m_controls.combinedSlider, m_controls.combinedValue, L"global_sensitivity_pos"},
                   {m_controls.pressSlider, m_controls.pressValue, L"global_rt1_pos"},
                   {m_controls.releaseSlider, m_controls.releaseValue, L"global_rt2_pos"}};
    for (const auto& s : sliders) {
        const int position = ConfigValue(stored, s.key);
        if (s.slider) s.slider->SetProgress(position);
        if (s.label) s.label->SetTitle(TravelText(position, m_precision));
    }
    const int switchType = ConfigValue(stored, L"switch_type");
    if (gauge) gauge->SetKeyStrokeInfo(switchType, SwitchTravel(switchType));
    // The text must be exactly 1 for the dead zones to be on; a missing row gives an empty text
    // and leaves them off. When off, both gauge values are set to 0, so an earlier profile's zones
    // do not linger.
    const bool deadZones = ConfigText(stored, L"dead_zone") == L"1";
    if (m_controls.deadZone) m_controls.deadZone->SetCheck(deadZones ? 1 : 0);
    if (gauge) {
        gauge->ShowDeadZone(deadZones ? 1 : 0);
        // Stored dead zones beyond what the keyboard holds (older defaults) show as its most.
        if (deadZones)
            gauge->SetDeadzoneValue(ClampDeadZone(ConfigValue(stored, L"dead_zone_topvalue")),
                                    ClampDeadZone(ConfigValue(stored, L"dead_zone_bottomvalue")));
        else gauge->SetDeadzoneValue(0, 0);
    }
    const bool liveTravel = ConfigText(stored, L"debug_mode") == L"1";
    if (m_controls.liveTravel) m_controls.liveTravel->SetCheck(liveTravel ? 1 : 0);
    if (gauge) gauge->ShowRelkeystroke(liveTravel ? 1 : 0);
    // Publishes the live travel setting as 0 or 1 in the shared state, so it follows the stored
    // profile at each load as well.
    m_shared.DebugMode() = liveTravel ? 1 : 0;
}

// --- the keys' values on the picture ---

namespace {
// The codes of the picture's keys (checkedOnly: of its checked keys), read under its key
// lock; none without a picture.
std::vector<int> KeyCodesOn(KeyboardCtrl* picture, bool checkedOnly) {
    std::vector<int> codes;
    if (!picture) return codes;
    // The key objects are read while the lock is held, and just their codes leave the function.
    // Callers can then work without the lock and without pointers that a refill could make stale.
    KeyboardKeyLock lock(picture);
    for (const KEY_INFO* key : picture->GetKeyItems()) {
        if (!checkedOnly || key->checked != 0) codes.push_back(key->code);
    }
    return codes;
}
}  // namespace

std::vector<int> PerformancePage::CheckedKeyCodes() const { return KeyCodesOn(m_controls.picture, true); }

std::vector<int> PerformancePage::PictureKeyCodes() const { return KeyCodesOn(m_controls.picture, false); }

void PerformancePage::ShowKeys(const std::vector<int>& keyCodes) {
    KeyboardCtrl* picture = m_controls.picture;
    if (!picture) return;
    // All at once under the picture's key lock, with one repaint request: a key the
    // worker's refill replaced meanwhile is not found here, and its new key gets the
    // values once the refill is done (KeysRefilled).
    std::vector<KeyboardCtrl::KeyPerfValues> values;
    values.reserve(keyCodes.size());
    for (int code : keyCodes) {
        // The values come from the page's own table and not from the picture, which is a display
        // of that table.
        const KeyPerfValues v = m_keys.ValuesOf(code);
        // The braces fill the structure by position, so the order here must follow its fields.
        // Swapping two integers, such as press and release, would still compile and show wrong
        // values.
        values.push_back({code, v.switchType, v.rapidTrigger, v.actuation, v.press, v.release, v.topDeadZone,
                          v.bottomDeadZone, v.deadZoneState});
    }
    picture->SetKeyPerfInfo(values);
}

void PerformancePage::ShowAllKeys() {
    if (!m_controls.picture) return;
    ShowKeys(PictureKeyCodes());
    m_controls.picture->UpdateControl(1, 0);
}

void PerformancePage::FillKeyboardPicture(const KeyboardLayout& layout) {
    if (!m_controls.picture) return;
    FillPictureKeys(*m_controls.picture, layout);
    // The new keys start with the picture's defaults: the page shows its own values.
    KeysRefilled();
}

void PerformancePage::KeysRefilled() {
    // Waited for: the worker refills the pictures again only once the UI thread has caught
    // up with this refill, so back-to-back loads never keep the window's queue full ahead
    // of the user's input.
    m_host.RunOnUiThread([this] { ShowAllKeys(); });
}

// The captions are taken from the base layer's rows; the other layers do not appear on this
// picture.
void PerformancePage::ShowKeyLabels(const KeyAssignmentLabels& labels) {
    if (m_controls.picture) LabelPictureKeys(*m_controls.picture, labels.BaseLayerRows());
}

// Changes the table and the picture but stores nothing. A caller that wants the change kept must
// have the table stored afterwards, or the next load discards it.
void PerformancePage::SetKeyActuationAndRapidTrigger(int keyCode, int actuation, int rapidTrigger) {
    m_keys.SetActuationAndRapidTrigger(keyCode, actuation, rapidTrigger);
    ShowKeys({keyCode});
}

// --- one key shown ---

LRESULT PerformancePage::OnPerfKeyClicked(int event) {
    // The values are shown when the button is released; other events are answered with 1 and
    // change nothing.
    if (event == kButtonReleased) ShowKeyPerformance();
    return 1;
}

// Sets the gauge and switches from the values of the key the picture reports as selected. A key
// below 1 means none, and the page keeps what it shows. The values are read from m_keys, so edits
// not yet stored appear too.
void PerformancePage::ShowKeyPerformance() {
    KeyboardCtrl* picture = m_controls.picture;
    if (!picture) return;
    const int key = picture->GetSelectKey();
    if (key < 1) return;
    const KeyPerfValues values = m_keys.ValuesOf(key);
    const int press = values.press, release = values.release, top = values.topDeadZone, bottom = values.bottomDeadZone;
    KeyStrokeCtrl* gauge = m_controls.gauge;
    if (gauge) gauge->SetCurKeyActuation(values.actuation);
    if (m_controls.switchTypeBox) m_controls.switchTypeBox->SelectData(values.switchType);
    if (gauge) gauge->SetKeyStrokeInfo(values.switchType, SwitchTravel(values.switchType));
    // The low four bits hold the rapid trigger mode, and 0 there means off whatever the higher
    // bits are: 0x10 counts as off, 0x02 as on.
    if ((values.rapidTrigger & 0x0F) == 0) {
        if (m_controls.rapidTrigger) m_controls.rapidTrigger->SetCheck(0);
        ShowRapidTriggerControls(false);
    } else {
        // The combined slider gets the press value as well. It is shown when press and release are
        // equal, and then the one value stands for both.
        for (MSlider* slider : {m_controls.combinedSlider, m_controls.pressSlider}) {
            if (slider) slider->SetProgress(press);
        }
        if (m_controls.releaseSlider) m_controls.releaseSlider->SetProgress(release);
        for (MControlFont* label : {m_controls.combinedValue, m_controls.pressValue}) {
            if (label) label->SetTitle(TravelText(press, m_precision));
        }
        if (m_controls.releaseValue) m_controls.releaseValue->SetTitle(TravelText(release, m_precision));
        ShowRapidTriggerControls(true);
        if (m_controls.rapidTrigger) m_controls.rapidTrigger->SetCheck(1);
        // Whether the sliders are separate is worked out from the key: press 3 and release 3 show
        // the combined slider, press 1 and release 2 show the two separate ones.
        const bool same = press == release;
        if (m_controls.separate) m_controls.separate->SetCheck(same ? 0 : 1);
        // The two calls get opposite values, so exactly one of the overlapping slider groups is
        // visible. They come after ShowRapidTriggerControls, which does not choose a group when it
        // shows the options.
        ShowSensitivityControls(same);
        ShowPerfDetailControls(!same);
    }
    // The switch follows the two distances: one of them above zero is enough to show it on.
    const bool deadZones = top != 0 || bottom != 0;
    if (m_controls.deadZone) m_controls.deadZone->SetCheck(deadZones ? 1 : 0);
    if (gauge) {
        gauge->ShowDeadZone(deadZones ? 1 : 0);
        gauge->SetDeadzoneValue(top, bottom);
    }
}

// --- storing ---

bool PerformancePage::StoreKeys(int profile) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    RecordList<KeyPerfRecord> rows;
    // The stored rows are read first and then updated, so fields the page does not edit keep their
    // values. A profile without rows is not given any here; that is the work of InitProfile.
    if (!database.KeyPerfs().GetKeyPerfs(profile, rows).AnyRows()) return false;
    m_keys.StoreInto(rows);
    std::vector<KeyPerfRecord> records;
    records.reserve(rows.size());
    for (const auto& row : rows) records.push_back(*row);
    // NotStored returns false on both its paths, so a refused update gives false as the result and
    // also tells the user and reloads the page.
    return database.KeyPerfs().UpdateKeyPerfs(records) || NotStored();
}

bool PerformancePage::NotStored() {
    // Loading the stored profile stores the values it derives: a refusal of those is not
    // told again.
    if (m_showingStored) return false;
    // Set before the reload and cleared after it, so a store refused during the reload returns at
    // the check above and cannot start another message and reload.
    m_showingStored = true;
    shell_services::TellChangeNotStored(Window());
    ProfileSnapshot stored;
    const int profile = SelectedProfile();
    // The reload takes back the edits that could not be stored. If the profile cannot be read
    // either, the page keeps showing them.
    if (profile > 0 && SettingsDatabase::GetInstance().ReadProfile(profile, stored)) ShowStored(stored);
    m_showingStored = false;
    return false;
}

// Takes the values from the controls, puts them into the table for the checked keys, shows them
// and then stores the table. The order matters: StoreKeys writes what m_keys holds and does not
// look at the controls.
void PerformancePage::SavePerformanceEdits() {
    const int profile = SelectedProfile();
    if (profile <= 0) return;
    int press = 0, release = 0;
    if (m_controls.separate && m_controls.separate->GetCheck()) {
        press = m_controls.pressSlider ? m_controls.pressSlider->GetProgress() : 0;
        release = m_controls.releaseSlider ? m_controls.releaseSlider->GetProgress() : 0;
    } else {
        // One slider stands for both distances, so a position of 4 gives press 4 and release 4.
        press = release = m_controls.combinedSlider ? m_controls.combinedSlider->GetProgress() : 0;
    }
    int top = 0, bottom = 0;
    if (m_controls.gauge) m_controls.gauge->GetDeadzoneValue(top, bottom);
    const int state = m_controls.deadZone && m_controls.deadZone->GetCheck() ? 1 : 0;
    // Mode 0 is off, 1 is rapid trigger and 2 is continuous rapid trigger. The continuous switch
    // is tested first, because with both switches on the result must be 2.
    int mode = 0;
    if (m_controls.continuous && m_controls.continuous->GetCheck()) mode = 2;
    else if (m_controls.rapidTrigger && m_controls.rapidTrigger->GetCheck()) mode = 1;
    const std::vector<int> checked = CheckedKeyCodes();
    m_keys.SetDeadZones(checked, top, bottom, state);
    m_keys.SetRapidTrigger(checked, mode, press, release);
    ShowKeys(checked);
    // What the rows do not hold is not sent: the keyboard keeps the stored values (a file
    // that refused the change has told the user so).
    m_host.StoreChangeAndQueue(kTaskSendKeyPerformance, [&] { return StoreKeys(profile); });
}

// Stores the table as it stands, without reading the controls, for callers that have already put
// their values into m_keys.
void PerformancePage::SaveKeyPerformanceTable() {
    const int profile = SelectedProfile();
    if (profile <= 0) return;
    m_host.StoreChangeAndQueue(kTaskSendKeyPerformance, [&] { return StoreKeys(profile); });
}

// Replaces the entries and selects the first. An empty list leaves the box without entries and
// without a selection.
void PerformancePage::SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) {
    MComboBox* box = m_controls.switchTypeBox;
    if (!box) return;
    box->DelAllItems();
    for (const auto& [text, data] : items) box->AddItem(text, data);
    if (!items.empty()) box->SetCurSel(0);
}

// Gives a profile without key rows one row per key of the picture. A profile that has any rows is
// left untouched, so calling this again does not reset edited keys.
bool PerformancePage::InitProfile(int profile) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (database.KeyPerfs().CountKeyPerfs(profile) > 0) return true;
    std::vector<KeyPerfRecord> rows;
    if (KeyboardCtrl* picture = m_controls.picture) {
        // The lock covers the walk over the keys and is released at the end of this block, before
        // the database insert, so the picture is not blocked while rows are written.
        KeyboardKeyLock lock(picture);
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            KeyPerfRecord row;
            row.profile = profile;
            row.key_code = key->code;
            row.switch_type = 3;
            row.key_mode = 1;
            row.key_actuation = 15;
            row.rt_press = 3;
            row.rt_release = 3;
            rows.push_back(row);
        }
    }
    // Without a picture or without keys there is nothing to insert, and that counts as success.
    return rows.empty() || database.KeyPerfs().InsertKeyPerfs(rows);
}

// --- precision ---

void PerformancePage::ApplyPrecision() {
    // Only the sliders, the picture and the gauge use it, all on the UI thread: posted.
    m_host.PostToUiThread([this] {
        const PRECISION precision = kPrecision;
        // Must run before m_precision is replaced, because the ratio is taken from the old step;
        // with the order reversed it would be 1 and the thumbs would keep positions counted in the
        // old step.
        ApplySliderPrecision(precision);
        m_precision = precision;
        PRECISION copy = precision;
        if (m_controls.picture) m_controls.picture->SetPrecision(copy);
        if (m_controls.gauge) m_controls.gauge->SetPrecision(copy);
    });
}

void PerformancePage::ApplySliderPrecision(const PRECISION& precision) {
    // The ratio of the step last applied to the new one rescales the positions.
    const float ratio = static_cast<float>(static_cast<double>(m_precision[1]) / precision[1]);
    for (MSlider* slider : {m_controls.combinedSlider, m_controls.pressSlider, m_controls.releaseSlider}) {
        if (!slider) continue;
        // Read before the limits change, so the rescaling starts from the position that belonged
        // to the old range.
        const int position = slider->GetProgress();
        slider->SetMinProgress(precision[4]);
        slider->SetMaxProgress(precision[5]);
        slider->SetProgress(static_cast<int>(static_cast<float>(position) * ratio));
        slider->SetPrecision(precision);
    }
}

// --- control groups ---

namespace {
// The options that make sense with rapid trigger on. The bottom switch is not among them and stays
// visible, and the slider groups are handled apart because the separate switch chooses between
// them.
constexpr UINT kRapidTriggerGroup[] = {kSeparateLabel, kSeparateSwitch, kRapidTriggerInfo, kContinuousLabel, kContinuousInfo, kContinuousSwitch};
}  // namespace

// Hiding also hides both slider groups. Showing leaves them alone, so the caller has to choose one
// afterwards.
void PerformancePage::ShowRapidTriggerControls(bool show) {
    for (UINT id : kRapidTriggerGroup) {
        if (MControl* control = Control(id)) control->SetVisible(show ? TRUE : FALSE);
    }
    if (!show) {
        ShowSensitivityControls(false);
        ShowPerfDetailControls(false);
    }
    // Comes after the visibility changes, because the placement skips rows whose label is hidden.
    PlaceSwitchRows();
}

void PerformancePage::ShowSensitivityControls(bool show) {
    for (UINT id = kCombinedFrame; id <= kCombinedSlider; ++id) {
        if (MControl* control = Control(id)) control->SetVisible(show ? TRUE : FALSE);
    }
}

// One range covers the press and the release group together, so any id placed between kPressFrame
// and kReleaseSlider would be shown and hidden with them.
void PerformancePage::ShowPerfDetailControls(bool show) {
    for (UINT id = kPressFrame; id <= kReleaseSlider; ++id) {
        if (MControl* control = Control(id)) control->SetVisible(show ? TRUE : FALSE);
    }
}

// --- the hidden profile and preset menus ---

namespace {
// The item is the menu command's number and also leads to its text. Mode, actuation, press and
// release are given to the checked keys, and all but the mode also go into the profile's values.
struct Preset {
    int item, mode, actuation, press, release;
};
constexpr Preset kPresets[] = {
    {kPerfPresetOffice, 1, 75, 5, 5},      {kPerfPresetTyping, 1, 50, 5, 5},
    {kPerfPresetStandard, 0, 90, 0, 0},    {kPerfPresetCompetitive, 1, 10, 1, 1},
    {kPerfPresetShooter, 1, 10, 2, 2},     {kPerfPresetFastPressSteadyRelease, 1, 16, 1, 2},
    {kPerfPresetSteadyRapidTrigger, 1, 16, 2, 4},
};
}  // namespace

LRESULT PerformancePage::ShowPerfProfileMenu() {
    if (MControl* button = Control(kProfileMenuButton)) ShowProfileMenu(m_host.PageWindow(), button->GetRect(), WM_PERFPAGE_MENU, 230);
    return 1;
}

LRESULT PerformancePage::ShowPerfPresetMenu() {
    MControl* button = Control(kPresetButton);
    MenuWnd* menu = button ? OpenMenuBelow(m_host.PageWindow(), button->GetRect(), WM_PERFPAGE_MENU, 300) : nullptr;
    if (!menu) return 1;
    // The text id is the command number plus 60, so the numbers of presets and texts must keep
    // that distance when a preset is added.
    for (const Preset& preset : kPresets) menu->AddMenu(Text(preset.item + 60), preset.item, CString(), 0, 0);
    menu->SetMenuPoint();
    menu->ShowModal2(1);
    return 1;
}

LRESULT PerformancePage::OnMenuCommand(LPARAM lParam) {
    const int item = static_cast<int>(lParam);
    // The profile menu and the preset menu send the same message, so the host is asked first, and
    // what it does not handle is tested as a preset.
    if (m_host.RunProfileMenuCommand(lParam)) return 1;
    // The range runs from the first to the last entry of the table, so the lowest number must stay
    // first and the highest last. A number in between without an entry is turned down by
    // FindPreset.
    if (item >= kPresets[0].item && item <= kPresets[std::size(kPresets) - 1].item) ApplyPerformancePreset(item);
    return 1;
}

namespace {
const Preset* FindPreset(int item) {
    for (const Preset& preset : kPresets) {
        if (preset.item == item) return &preset;
    }
    return nullptr;
}

// The preset's six configuration values, in one transaction: all of them or none.
bool StorePresetValues(int profile, const Preset& preset) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    const bool rapidTrigger = preset.item != kPerfPresetStandard;
    // The continuous and bottom modes are turned off by each preset. For
    // kPerfPresetFastPressSteadyRelease the other values are rapid trigger 1, actuation 16, press
    // 1 and release 2.
    const std::pair<const wchar_t*, int> values[] = {
        {L"perf_continuerapidtrigger_mode", 0}, {L"perf_bottomrapidtrigger_mode", 0},
        {L"perf_rapidtrigger_mode", rapidTrigger ? 1 : 0}, {L"global_key_actuation", preset.actuation},
        {L"global_rt1_pos", preset.press}, {L"global_rt2_pos", preset.release},
    };
    return database.RunInOneTransaction([&] {
        for (const auto& [key, value] : values) {
            CString text;
            text.Format(L"%d", value);
            // Leaving with false reports the failure to the transaction, so the values already set
            // in this loop are not kept.
            if (!database.Profiles().SetConfigValue(profile, key, text)) return false;
        }
        return true;
    });
}
}  // namespace

// Changes two things: the profile's own values, and the values of the checked keys. The profile's
// values are stored first, and when that is refused the keys are left as they were.
void PerformancePage::ApplyPerformancePreset(int item) {
    const int profile = SelectedProfile();
    const Preset* preset = FindPreset(item);
    if (profile <= 0 || !preset) return;
    // The bottom rapid trigger it turns off is a device setting: the store is marked and
    // the settings sent, as its switch's edit does.
    bool stored = false;
    // The lambda both returns the result and copies it into stored, because the code below has to
    // know whether to go on.
    m_host.StoreChangeAndQueue(kTaskSendDeviceSettings, [&] { return stored = StorePresetValues(profile, *preset); });
    if (!stored) {
        NotStored();
        return;
    }
    for (CSwitchButton* toggle : {m_controls.continuous, m_controls.bottom}) {
        if (toggle) toggle->SetCheck(0);
    }
    const std::vector<int> checked = CheckedKeyCodes();
    m_keys.ApplyPreset(checked, preset->mode, preset->actuation, preset->press, preset->release);
    ShowKeys(checked);
    if (m_controls.gauge) m_controls.gauge->SetCurKeyActuation(preset->actuation);
    if (item == kPerfPresetOffice || item == kPerfPresetTyping || item == kPerfPresetStandard) {
        if (m_controls.rapidTrigger) m_controls.rapidTrigger->SetCheck(item == kPerfPresetStandard ? 0 : 1);
    }
    // Must come before Refresh, which loads m_keys from the stored rows again and would discard
    // the preset's key values if they were not yet written.
    SaveKeyPerformanceTable();
    Refresh();
}

// --- routing ---

bool PerformancePage::Route(UINT ctrlId, UINT code, LRESULT& result) {
    // Routing has two stages: the picture, the gauge and the sliders get each code as an event,
    // and the other controls are answered for a click alone. False leaves the notification to the
    // caller, with result unchanged.
    const int event = static_cast<int>(code);
    // Routed whatever the code.
    switch (ctrlId) {
    // Claimed without further work, so a notification of the tabs does not go on to other
    // handlers.
    case kSubTabs: result = 1; return true;
    case kPicture: result = OnPerfKeyClicked(event); return true;
    case kGauge: result = OnActuationChanged(event); return true;
    case kCombinedSlider: result = OnSensitivitySlider(event); return true;
    case kPressSlider: result = OnRapidTriggerPressSlider(event); return true;
    case kReleaseSlider: result = OnRapidTriggerReleaseSlider(event); return true;
    default: break;
    }
    if (code != kClickCode) return false;
    switch (ctrlId) {
    case kProfileMenuButton: result = ShowPerfProfileMenu(); return true;
    case kPresetButton: result = ShowPerfPresetMenu(); return true;
    case kCheckAllButton:
    case kUncheckAllButton:
    case kInvertButton:
        // These buttons change which keys are checked and nothing else: no value is shown or
        // stored until a key is clicked or a setting is edited.
        if (KeyboardCtrl* picture = m_controls.picture) {
            if (ctrlId == kInvertButton) picture->InvertSelectItem();
            else picture->ResetAllItemCheck(ctrlId == kCheckAllButton ? 1 : 0);
        }
        result = 1;
        return true;
    case kImportButton: result = m_host.ImportProfileFile(); return true;
    case kExportButton: result = m_host.ExportProfileFile(); return true;
    case kSwitchTypeBox: result = OnSwitchTypeApply(); return true;
    case kCalibrationButton: result = ToggleCalibration(); return true;
    case kLiveTravelSwitch: result = OnDebugModeCheck(); return true;
    case kDeadZoneSwitch: result = OnDeadZoneSwitch(); return true;
    case kActuationResetButton: result = ResetActuationToDefault(); return true;
    case kRapidTriggerSwitch: result = OnRapidTriggerSwitch(); return true;
    case kSeparateSwitch: result = OnSensitivitySwitch(); return true;
    case kCombinedReset: result = ResetSensitivity(); return true;
    case kPressReset: result = ResetRapidTriggerPress(); return true;
    case kReleaseReset: result = ResetRapidTriggerRelease(); return true;
    case kContinuousSwitch: result = OnContinuousRapidTriggerCheck(); return true;
    case kBottomSwitch: result = OnBottomRapidTriggerCheck(); return true;
    default: return false;
    }
}
