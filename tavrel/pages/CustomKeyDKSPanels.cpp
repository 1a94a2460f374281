// The editor's panels of the key-pair kinds RS, SOCD and OKS: their controls and
// defaults, the travel sliders with their millimetre labels, the two keys' names and the
// modes chosen with the radio buttons.
#include "AdvancedKeyValues.h"
#include "CCheckButton.h"
#include "CustomKeyDKSDlg.h"
#include "KeyCodeTable.h"
#include "KeySOCDCtrl.h"
#include "LanguageText.h"
#include "MSlider.h"

namespace {
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kGrey = 0xFF969696;
constexpr Gdiplus::ARGB kBlack = 0xFF000000;
// The two mode counts size the caption arrays and bound the loops that create and query the radio
// buttons, so the control ids must run on without a gap from kIdSocdRadio0 and from kIdOksRadio0.
constexpr int kSocdModes = 4;
constexpr int kKeySuffixText = 786;
constexpr int kOneWayText = 792;
constexpr int kPressText = 793;
constexpr int kReleaseText = 794;
constexpr int kOksModes = 3;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }
// The OKS panel's heading, description and slot captions: the ids the SOCD panel reads
// for its priority, worded for the OKS editor in a section of its own (it binds keys and
// has no priority).
CString OksText(int id) { return GetLanguageText(L"KB.OKS", id); }
CString KeyName(int code) { return KeyCodeTable::Instance().UsageToKeyName(code); }

// A failed cast, which includes a null control, leaves nothing to style, so the result of
// CreateControl can be passed in unchecked.
void StyleSwitch(MControl* control) {
    if (auto* sw = dynamic_cast<CSwitchButton*>(control)) sw->SetImage(L"img_switch_on.png", L"img_switch_off.png", 4);
}

void StyleRadio(MControl* control, const wchar_t* group, int size) {
    auto* radio = dynamic_cast<CRadioButton*>(control);
    if (!radio) return;
    radio->SetImage(L"btn_radiobox.png", 8);
    // The SOCD and OKS panels each pass a name of their own, which keeps their buttons two
    // separate sets.
    radio->SetGroupName(group);
    radio->SetTextColor(Gdiplus::Color(kWhite));
    radio->SetFont(L"SourceHanSansCN-Regular", size, Gdiplus::FontStyleRegular);
}
}  // namespace

// The layout is fixed: the rectangle handed in is left unnamed and unused, here and in the other
// two panels, so a control is moved by editing its own coordinates.
void CustomKeyDKSDlg::BuildRsPanel(CRect) {
    AddText(kIdRsHeading, CRect(20, 10, 400, 40), Text(736), 18, true);
    AddText(kIdRsSubtitle, CRect(20, 50, 400, 75), Text(739), 14, true);
    AddText(kIdRsText1, CRect(20, 80, 400, 130), Text(737), 12, true, true, kWhite, true);
    AddText(kIdRsText2, CRect(20, 135, 400, 185), Text(738), 12, true, true, kWhite, true);
    AddText(kIdRsActTitle, CRect(430, 10, 800, 40), Text(742), 18, true);
    AddText(kIdRsActText, CRect(430, 50, 800, 75), Text(743), 12, true);
    // This literal has to agree with the slider's starting position, because nothing computes it
    // here: 75 goes with 1.50 mm and, on the OKS panel, 20 with 0.40 mm, so one step is 0.02 mm.
    // Later positions are written by OnTravelSliderChanged.
    AddText(kIdRsLabel, CRect(710, 85, 800, 115), L"1.50mm", 14, true);
    AddSlider(kIdRsSlider, CRect(430, 90, 700, 110), m_precision[3], 170, 75, true);
    AddText(kIdRsNote, CRect(430, 125, 800, 200), Text(744), 12, true, true, kGrey, true);
    AddText(kIdRsSwitchTitle, CRect(830, 10, 930, 40), Text(740), 14, true, false);
    AddText(kIdRsSwitchText, CRect(830, 50, 1100, 75), Text(741), 12, true, false);
    // The switch gets FALSE where shown controls get TRUE, and its title and text end in false:
    // all three are created hidden.
    StyleSwitch(CreateControl(L"CSwitchButton", kIdRsSwitch, CRect(1040, 50, 1090, 74), L"", FALSE, TRUE));
}

void CustomKeyDKSDlg::BuildSocdPanel(CRect) {
    AddText(kIdSocdHeading, CRect(20, 10, 400, 40), Text(760), 18, true);
    AddText(kIdSocdText, CRect(20, 50, 400, 110), Text(761), 12, true, true, kWhite, true);
    AddText(kIdSocdModeTitle, CRect(430, 10, 800, 40), Text(762), 14, true);
    // The captions of modes 1 and 2 are placeholders until ShowPairKeyNames replaces them with
    // texts naming the pair's keys.
    static const int kModeTexts[kSocdModes] = {770, 771, 772, 773};
    for (int i = 0; i < kSocdModes; ++i) {
        // Rows are 40 pixels apart and 30 high, so mode 3 spans 170 to 200 and ends above the
        // texts at 215.
        StyleRadio(CreateControl(L"CRadioButton", kIdSocdRadio0 + i, CRect(430, 50 + 40 * i, 780, 80 + 40 * i),
                                 Text(kModeTexts[i]), TRUE, TRUE),
                   L"SOCD_START", 14);
        CreateControl(L"CHelpButton", 74 + i, CRect(785, 55 + 40 * i, 805, 75 + 40 * i), Text(763), FALSE, TRUE);
    }
    if (auto* first = Control<CRadioButton>(kIdSocdRadio0)) first->SetCheck(1);
    AddText(79, CRect(430, 215, 800, 240), Text(764), 12, true, false);
    AddText(80, CRect(430, 245, 800, 270), Text(766), 12, true, false);
    StyleSwitch(CreateControl(L"CSwitchButton", kIdSocdSwitch, CRect(740, 215, 790, 239), L"", FALSE, TRUE));
    AddText(kIdSocdActTitle, CRect(830, 45, 1220, 75), Text(767), 18, true);
    AddText(kIdSocdActText, CRect(830, 85, 1220, 110), Text(768), 12, true);
    AddSlider(kIdSocdSlider, CRect(830, 125, 1100, 145), m_precision[3], 170, 75, true);
    AddText(kIdSocdLabel, CRect(1110, 120, 1220, 150), L"1.50mm", 14, true);
    AddText(kIdSocdActNote, CRect(830, 160, 1220, 210), Text(778), 12, true, true, kGrey, true);
}

void CustomKeyDKSDlg::BuildOksPanel(CRect) {
    AddText(kIdOksHeading, CRect(20, 10, 400, 40), OksText(760), 18, true);
    // The description wraps above the two key slots; texts 762 and 763 name the slots
    // (75 pixels apart) and stand right over them.
    AddText(kIdOksText, CRect(20, 45, 400, 100), OksText(761), 12, true, true, kWhite, true);
    const CRect slotRow = SlotRow(20, 125, 400);
    AddSlotCaption(kIdOksSlot0Label, slotRow, 75, 0, OksText(762), true);
    AddSlotCaption(kIdOksSlot1Label, slotRow, 75, 1, OksText(763), true);
    // Two empty items are added in slot order because ShowPairKeyNames fills them by index: item 0
    // with the first key of the pair, item 1 with the second.
    if (auto* keys = dynamic_cast<KeySOCDCtrl*>(CreateControl(L"KeySOCDCtrl", kIdOksKeys, slotRow, L"", TRUE, TRUE))) {
        keys->SetCtrlType(10);
        // The key names stand in light key cells.
        keys->SetTextColor(Gdiplus::Color(kBlack));
        keys->SetFont(L"SourceHanSansCN-Bold", 12, Gdiplus::FontStyleBold);
        keys->AddItem(L"", 1);
        keys->AddItem(L"", 2);
    }
    AddText(kIdOksRapidTitle, CRect(430, 10, 720, 40), Text(764), 18, true);
    AddText(kIdOksRapidText, CRect(430, 45, 800, 95), Text(766), 12, true, true, kWhite, true);
    StyleSwitch(CreateControl(L"CSwitchButton", kIdOksSwitch, CRect(740, 12, 790, 36), L"", TRUE, TRUE));
    // The RS and SOCD sliders take their first bound from m_precision[3]; the OKS ones use
    // literals, so a change of that entry leaves them as they are.
    AddSlider(kIdOksRapidSlider, CRect(430, 105, 700, 125), 1, 110, 20, false);
    AddText(kIdOksRapidLabel, CRect(710, 100, 800, 130), L"0.40mm", 14, true);
    // Separate press and release travels: kept hidden, without effect.
    AddText(141, CRect(430, 230, 480, 255), Text(kPressText), 12, true, false);
    AddText(kIdOksPressLabel, CRect(710, 230, 800, 255), L"0.40mm", 12, true, false);
    AddSlider(kIdOksPressSlider, CRect(490, 233, 700, 253), 1, 110, 20, false, false);
    AddText(141, CRect(430, 260, 480, 285), Text(kReleaseText), 12, true, false);
    AddText(kIdOksReleaseLabel, CRect(710, 260, 800, 285), L"0.40mm", 12, true, false);
    AddSlider(kIdOksReleaseSlider, CRect(490, 263, 700, 283), 1, 110, 20, false, false);
    AddText(kIdOksActTitle, CRect(430, 150, 800, 180), Text(767), 18, true);
    AddSlider(kIdOksActSlider, CRect(430, 190, 700, 210), 5, 200, 75, false);
    AddText(kIdOksActLabel, CRect(710, 185, 800, 215), L"1.50mm", 14, true);
    AddText(kIdOksModeTitle, CRect(830, 45, 1220, 75), Text(765), 18, true);
    AddText(kIdOksModeText, CRect(830, 80, 1220, 125), Text(769), 12, true, true, kWhite, true);
    static const int kModeTexts[kOksModes] = {782, 783, 784};
    for (int i = 0; i < kOksModes; ++i) {
        StyleRadio(CreateControl(L"CRadioButton", kIdOksRadio0 + i, CRect(830, 135 + 40 * i, 1220, 165 + 40 * i),
                                 Text(kModeTexts[i]), TRUE, TRUE),
                   L"OKS_START", 16);
    }
    // GetOksMode counts from one, so this initial choice reads back as 16, whereas the first SOCD
    // button reads back as 0.
    if (auto* first = Control<CRadioButton>(kIdOksRadio0)) first->SetCheck(1);
}

// Splits m_keyValue into two key codes, looks up their names and writes them into the panel that
// m_kind selects; for any other kind nothing is written. The panel must be built first, since a
// control that is not found is skipped silently. Call it again after m_keyValue changes, or the
// old names stay on show.
void CustomKeyDKSDlg::ShowPairKeyNames() {
    const int firstCode = PairFirstKey(m_keyValue);
    const int secondCode = PairSecondKey(m_keyValue);
    const CString first = KeyName(firstCode);
    const CString second = KeyName(secondCode);
    if (m_kind == kEditSocd) {
        // Button 1 names the first key and button 2 the second, matching the values 16 and 32 that
        // GetSocdMode returns for them.
        if (auto* radio = Control<CRadioButton>(kIdSocdRadio0 + 1)) radio->SetTitle(KeyModeText(776, first, 777));
        if (auto* radio = Control<CRadioButton>(kIdSocdRadio0 + 2)) radio->SetTitle(KeyModeText(776, second, 777));
    } else if (m_kind == kEditOks) {
        if (auto* keys = Control<KeySOCDCtrl>(kIdOksKeys)) {
            keys->SetItemValue(0, first, firstCode, 0);
            keys->SetItemValue(1, second, secondCode, 0);
        }
        if (auto* radio = Control<CRadioButton>(kIdOksRadio0 + 1)) radio->SetTitle(KeyModeText(kOneWayText, first, kKeySuffixText));
        if (auto* radio = Control<CRadioButton>(kIdOksRadio0 + 2)) radio->SetTitle(KeyModeText(kOneWayText, second, kKeySuffixText));
    }
}

// Looks up the label paired with the slider and rewrites it from the slider's current progress; an
// id outside the table changes nothing. A new travel slider needs a pair here, or its label keeps
// the literal it was created with.
void CustomKeyDKSDlg::OnTravelSliderChanged(UINT sliderId) {
    static const std::pair<UINT, UINT> kLabels[] = {
        {kIdRsSlider, kIdRsLabel},           {kIdSocdSlider, kIdSocdLabel},      {kIdOksRapidSlider, kIdOksRapidLabel},
        {kIdOksActSlider, kIdOksActLabel},   {kIdOksPressSlider, kIdOksPressLabel}, {kIdOksReleaseSlider, kIdOksReleaseLabel},
    };
    for (const auto& [slider, label] : kLabels) {
        if (slider != sliderId) continue;
        if (auto* control = Control<MSlider>(slider)) SetTravelLabel(label, control->GetProgress());
    }
}

// Returns the index of the first checked button times 16, so the low four bits stay clear: 0, 16,
// 32 or 48. With no button checked, or no panel built, the result is also 0, which a caller cannot
// tell from the first mode.
int CustomKeyDKSDlg::GetSocdMode() {
    for (int i = 0; i < kSocdModes; ++i) {
        if (auto* radio = Control<CRadioButton>(kIdSocdRadio0 + i); radio && radio->GetCheck()) return 16 * i;
    }
    return 0;
}

// Unlike GetSocdMode this adds one to the index before multiplying, giving 16, 32 or 48. Here 0 is
// no mode at all: it means that no checked button was found.
int CustomKeyDKSDlg::GetOksMode() {
    for (int i = 0; i < kOksModes; ++i) {
        if (auto* radio = Control<CRadioButton>(kIdOksRadio0 + i); radio && radio->GetCheck()) return 16 * (i + 1);
    }
    return 0;
}
