// The lighting page's controls: building them (with the music controls' lists), their
// places, the colour controls' enabling, and the picture's part in the device link.
#include <windows.h>

#include "CArea.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "CirclePalette.h"
#include "KeyLayerCtrl.h"
#include "KeyPictureFill.h"
#include "KeyPictureLabels.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "LightingPage.h"
#include "LightingPageHost.h"
#include "MComboBox.h"
#include "MEdit.h"
#include "MLevelCtrl.h"
#include "MListBoxEx.h"
#include "MPanel.h"
#include "MSlider.h"
#include "Manager.h"
#include "PageTexts.h"

namespace {
constexpr int kLightPictureMode = 103;   // the picture's lighting mode: frame select, key colours
constexpr COLORREF kSwatchColors[LightingControls::kSwatches] = {
    0x0CC0FF, 0x0C80FF, 0x0505FF, 0x7508FF, 0xD705FF, 0x12FBFF, 0x55A3FF, 0x716EFF, 0xFF55FB,
    0xFE05FF, 0x00FF89, 0x8CFFB8, 0xFFFFFF, 0xFF5FB2, 0xFF077A, 0x0AFF2A, 0x5CFF4E, 0xFEFA73,
    0xFF5F4D, 0xFF0619, 0x17FF04, 0x7DFD07, 0xFDFF05, 0xFF9109, 0xFF3704};
constexpr const wchar_t* kDirectionImages[4] = {L"img_direction_right.png", L"img_direction_left.png",
                                                L"img_direction_top.png", L"img_direction_bottom.png"};
constexpr Gdiplus::ARGB kLetterColors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
constexpr const wchar_t* kLetters[3] = {L"R", L"G", L"B"};
constexpr const wchar_t* kLabelFont = L"AlibabaPuHuiTi-Medium";
constexpr int kColorDigits = 3;   // 0-255
constexpr Gdiplus::ARGB kEditTextColor = 0xFF1E1E1E;
constexpr COLORREF kOpenEditBackColor = RGB(255, 255, 255);   // the field's editing look
constexpr const wchar_t* kListFont = L"AlibabaPuHuiTi-Regular";

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

void Place(MControl* control, int left, int top, int right, int bottom) {
    if (control) control->SetRect(CRect(left, top, right, bottom));
}

void SetLabelLook(MControlFont* label, int size = 14) {
    if (!label) return;
    label->SetTextColor(Manager::m_normal_color);
    label->SetFont(kLabelFont, size, Gdiplus::FontStyleRegular);
}

void SetListLook(MListBoxEx* list, int itemHeight) {
    if (!list) return;
    list->SetWitdhAndHeight(80, itemHeight);
    list->SetItemSplit(10, 10);
    list->SetFont(kListFont, 12, Gdiplus::FontStyleRegular);
}
}  // namespace

void LightingControls::EnableColorControls(bool enable) {
    const BOOL on = enable ? TRUE : FALSE;
    for (MControl* control : {static_cast<MControl*>(colorLabel), static_cast<MControl*>(wheel)}) {
        if (control) control->SetEnabled(on);
    }
    // The frame looks the same enabled or not: its state changes without a repaint. A
    // repaint of it would draw anew every colour control standing on it (the 25 swatches
    // each draw all four of their looks), where each of them only shows its other look.
    if (colorFrame) colorFrame->SetControlEnabled(on);
    for (MControlFont* letter : letters) {
        if (letter) letter->SetEnabled(on);
    }
    for (MEdit* edit : edits) {
        if (edit) edit->SetEnabled(on);
    }
    // A swatch keeps the strip of its looks, the disabled one among them: it shows the
    // other look from the strip (SetEnabled would draw each strip anew).
    for (CColorButton* swatch : swatches) {
        if (swatch) swatch->SetControlEnabled(on);
    }
}

void LightingPage::Build(MControl* panel) {
    m_panel.Attach(panel);
    BuildLightingPage(panel);
    m_music.BuildMusicControls(panel);
}

void LightingPage::ApplyTexts() {
    using page_texts::Kind;
    page_texts::Table t;
    page_texts::Titles(t, {kIdLightProfileLabel}, {100});
    page_texts::Titles(t, {kIdLightProfileMenuButton}, {38}, Kind::kTooltip);
    page_texts::Titles(t, {kIdLightPresetLabel}, {102});
    page_texts::Titles(t, {kIdLightPresetMenuButton}, {103}, Kind::kTooltip);
    page_texts::Titles(t, {kIdLightResetButton}, {105});
    page_texts::Titles(t, {kIdLightExportButton, kIdLightImportButton}, {106, 107}, Kind::kTooltip);
    page_texts::Titles(t, {kIdLightSwitchLabel, kIdLightEffectLabel, kIdLightColorLabel, kIdLightBrightnessLabel, kIdLightSpeedLabel,
                           kIdLightDirectionLabel, kIdLightSecondLabel, kIdLightColorfulLabel},
                       {600, 601, 602, 603, 604, 605, 641, 1401});
    page_texts::Titles(t, {kIdLightCheckAll, kIdLightUncheckAll, kIdLightInvertChecks}, {500, 1053, 1054});
    page_texts::Items(t, kIdLightTabs, Kind::kTypeTab, {1200, 1201, 1202, 1203});
    page_texts::Titles(t, {kIdMusicForeLabel, kIdMusicAmplitudeLabel, kIdMusicBackLabel, kIdMusicBackBrightnessLabel}, {622, 623, 624, 625});
    page_texts::Titles(t, {kIdMusicNoAudioText}, {642});
    page_texts::Apply(m_panel.Panel(), t);
}

void LightingPage::Layout(CRect client) {
    LayoutLightingPage(client);
    m_music.LayoutMusicPage(client);
}

namespace {
// Makes the page's controls, the labels and image buttons in the page's look.
class ControlMaker {
public:
    explicit ControlMaker(MPanel* page) : m_page(page) {}

    MControl* Make(const wchar_t* className, UINT id, BOOL visible, const wchar_t* title = L"") const {
        return m_page->CreateControl(className, id, CRect(), title, visible, TRUE);
    }
    MControlFont* Label(UINT id, int textId, BOOL visible) const {
        auto* text = dynamic_cast<MControlFont*>(Make(L"MText", id, visible, Text(textId)));
        SetLabelLook(text);
        return text;
    }
    MControlFont* ImageButton(UINT id, const wchar_t* image, int tipId) const {
        auto* button = dynamic_cast<MControlFont*>(Make(L"MImageButton", id, FALSE));
        if (button) {
            button->SetImage(image, 1);
            button->SetTooltip(Text(tipId));
        }
        return button;
    }
    MListBoxEx* List(UINT id, BOOL visible, int itemHeight) const {
        auto* list = dynamic_cast<MListBoxEx*>(Make(L"MListBoxEx", id, visible));
        SetListLook(list, itemHeight);
        return list;
    }

private:
    MPanel* m_page;
};

// The keyboard picture, the hidden profile and preset row, the reset, import and
// export commands and the two lines under the picture.
void BuildPictureAndProfileRow(const ControlMaker& make, LightingControls& c) {
    c.picture = dynamic_cast<KeyboardCtrl*>(make.Make(L"KeyboardCtrl", kIdLightPicture, TRUE));
    if (c.picture) {
        c.picture->SetKeyboardCtrlMode(kLightPictureMode);
        c.picture->SetKeyState1Image(L"img_key_normal.png");
        c.picture->SetKeyState2Image(L"img_key_hover.png");
        c.picture->SetKeyState3Image(L"icon\\img_key3.png");
        c.picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
    }
    c.profileLabel = make.Label(kIdLightProfileLabel, 100, FALSE);
    c.profileBox = dynamic_cast<MComboBox*>(make.Make(L"MComboBox", kIdLightProfileBox, FALSE));
    if (c.profileBox) {
        c.profileBox->SetImage(L"img_combobox.png", 4);
        c.profileBox->SetFont(kListFont, 14, Gdiplus::FontStyleRegular);
    }
    c.profileMenuButton = make.ImageButton(kIdLightProfileMenuButton, L"icon_btn_moreprofile.png", 38);
    c.presetLabel = make.Label(kIdLightPresetLabel, 102, FALSE);
    c.presetMenuButton = make.ImageButton(kIdLightPresetMenuButton, L"icon_btn_defaultprofile.png", 103);
    c.resetButton = dynamic_cast<MControlFont*>(make.Make(L"CIconButton", kIdLightResetButton, TRUE, Text(105)));
    if (auto* reset = dynamic_cast<CIconButton*>(c.resetButton)) {
        reset->SetIconImage(L"icon_btn_reset.png", 1);
        SetLabelLook(reset);
    }
    c.importButton = make.ImageButton(kIdLightImportButton, L"icon_btn_import.png", 107);
    c.exportButton = make.ImageButton(kIdLightExportButton, L"icon_btn_export.png", 106);
    c.area1 = make.Make(L"CRoundArea", kIdLightArea1, FALSE);
    if (auto* area = dynamic_cast<CRoundArea*>(c.area1)) area->SetColor(Gdiplus::Color(0xFFEBEBEB));
    c.area2 = make.Make(L"CRoundArea", kIdLightArea2, FALSE);
    if (auto* area = dynamic_cast<CRoundArea*>(c.area2)) area->SetColor(Gdiplus::Color(0xFF969696));
}

// The lighting switches, the per-key tab's key selection commands and the tabs.
void BuildSwitchesAndTabs(const ControlMaker& make, LightingControls& c) {
    c.switchLabel = make.Label(kIdLightSwitchLabel, 600, TRUE);
    c.lightSwitch = dynamic_cast<CSwitchButton*>(make.Make(L"CSwitchButton", kIdLightSwitch, TRUE));
    if (c.lightSwitch) c.lightSwitch->SetImage(L"img_switch_on.png", L"img_switch_off.png", 4);
    c.secondLabel = make.Label(kIdLightSecondLabel, 641, FALSE);
    c.secondSwitch = dynamic_cast<CSwitchButton*>(make.Make(L"CSwitchButton", kIdLightSecondSwitch, FALSE));
    if (c.secondSwitch) c.secondSwitch->SetImage(L"img_switch_on.png", L"img_switch_off.png", 4);
    // Key selection commands of the per-key tab: shown with that tab.
    MControlFont** keyButtons[3] = {&c.checkAllButton, &c.uncheckAllButton, &c.invertButton};
    const int keyButtonTexts[3] = {500, 1053, 1054};
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<MControlFont*>(make.Make(L"MButton", kIdLightCheckAll + i, FALSE, Text(keyButtonTexts[i])));
        if (button) {
            button->SetImage(L"btn_apply.png", 4);
            button->SetFont(kLabelFont, 12, Gdiplus::FontStyleRegular);
        }
        *keyButtons[i] = button;
    }
    c.tabs = dynamic_cast<KeyTypeTab*>(make.Make(L"KeyTypeTab", kIdLightTabs, TRUE));
    if (c.tabs) {
        c.tabs->SetKeyTypeTabType(KEY_TYPE_TAB_HORIZONTAL);
        c.tabs->SetItemWidthAndHeight(80, 36);
        c.tabs->SetFont(kLabelFont, 14, Gdiplus::FontStyleRegular);
        for (int tab = 0; tab < 4; ++tab) c.tabs->AddKeyType(Text(1200 + tab), tab);
        c.tabs->SetSelectKeyType(0);
    }
}

// The effect lists of the tabs, the effect's brightness, speed and direction, and the
// colourful choice.
void BuildEffectSettings(const ControlMaker& make, LightingControls& c) {
    c.effectList = make.List(kIdLightEffectList, TRUE, 50);
    c.effectList2 = make.List(kIdLightEffectList2, FALSE, 50);
    c.musicForeList = make.List(kIdMusicForeList, FALSE, 30);
    c.musicBackList = make.List(kIdMusicBackList, FALSE, 30);
    c.keyList = make.List(kIdLightKeyList, FALSE, 50);
    c.effectLabel = make.Label(kIdLightEffectLabel, 601, TRUE);
    c.brightnessLabel = make.Label(kIdLightBrightnessLabel, 603, TRUE);
    c.brightness = dynamic_cast<MSlider*>(make.Make(L"MSlider", kIdLightBrightness, TRUE));
    if (c.brightness) {
        c.brightness->SetTextColor(Manager::m_normal_color);   // light on the dark page
        c.brightness->SetMinProgress(0);
        c.brightness->SetMaxProgress(100);
        c.brightness->SetProgress(50);
    }
    c.speedLabel = make.Label(kIdLightSpeedLabel, 604, TRUE);
    c.speed = dynamic_cast<MLevelCtrl*>(make.Make(L"MLevelCtrl", kIdLightSpeed, TRUE));
    if (c.speed) c.speed->SetRangeValue(0, 4);
    c.directionLabel = make.Label(kIdLightDirectionLabel, 605, TRUE);
    for (int i = 0; i < 4; ++i) {
        auto* radio = dynamic_cast<CRadioButton*>(make.Make(L"CRadioButton", kIdLightDirectionRight + i, TRUE));
        if (radio) {
            radio->SetGroupName(L"GROUP_LIGHT_DIRECTION");
            radio->SetImage(kDirectionImages[i], 8);
        }
        c.directions[i] = radio;
    }
    c.colorfulLabel = make.Label(kIdLightColorfulLabel, 1401, TRUE);
    c.colorful = dynamic_cast<CCheckButton*>(make.Make(L"CCheckButton", kIdLightColorful, TRUE));
    if (c.colorful) c.colorful->SetImage(L"btn_checkbox.png", 8);
}

// The colour: its frame, the wheel, the red, green and blue fields and the swatches.
void BuildColorControls(const ControlMaker& make, LightingControls& c) {
    c.colorLabel = make.Label(kIdLightColorLabel, 602, TRUE);
    c.colorFrame = make.Make(L"CRoundArea", kIdLightColorFrame, TRUE);
    if (auto* frame = dynamic_cast<CRoundArea*>(c.colorFrame)) {
        frame->SetColor(Manager::m_left_bkcolor);
        frame->SetRound(TRUE);
    }
    c.wheel = dynamic_cast<CirclePalette*>(make.Make(L"CirclePalette", kIdLightWheel, TRUE));
    if (c.wheel) c.wheel->SetImage(L"img_palette.png", 1);
    for (int i = 0; i < 3; ++i) {
        auto* letter = dynamic_cast<MControlFont*>(make.Make(L"MText", kIdLightRedLetter + i, TRUE, kLetters[i]));
        if (letter) {
            letter->SetTextColor(Gdiplus::Color(kLetterColors[i]));
            letter->SetFont(kLabelFont, 14, Gdiplus::FontStyleRegular);
        }
        c.letters[i] = letter;
        auto* edit = dynamic_cast<MEdit*>(make.Make(L"MEdit", kIdLightRedEdit + i, TRUE));
        if (edit) {
            edit->SetImage(L"img_edit.png", 4);
            // Not digits only: a minus sign is taken, and "-5" reads as 0 when the edit
            // closes (its value is the text read as a number, clamped to 0-255).
            edit->SetLimitText(kColorDigits);
            edit->SetFont(kListFont, 14, Gdiplus::FontStyleRegular);
            // Dark digits on the light field, closed and open alike.
            edit->SetTextColor(Gdiplus::Color(kEditTextColor));
            edit->SetEditBKColor(kOpenEditBackColor);
        }
        c.edits[i] = edit;
    }
    for (int i = 0; i < LightingControls::kSwatches; ++i) {
        auto* swatch = dynamic_cast<CColorButton*>(make.Make(L"CColorButton", kIdLightFirstSwatch + i, TRUE));
        if (swatch) {
            swatch->SetGroupName(L"IDC_LIGHT_STC_DEFAULTCOLOR");
            swatch->SetColor(kSwatchColors[i]);
        }
        c.swatches[i] = swatch;
    }
}
}  // namespace

void LightingPage::BuildLightingPage(MControl* panel) {
    auto* page = dynamic_cast<MPanel*>(panel);
    if (!page) return;
    const ControlMaker make(page);
    // In the order the controls were always made: the order the panel keeps them in.
    BuildPictureAndProfileRow(make, m_controls);
    BuildSwitchesAndTabs(make, m_controls);
    BuildEffectSettings(make, m_controls);
    BuildColorControls(make, m_controls);
    if (m_controls.wheel) ShowColorInEdits(static_cast<int>(m_controls.wheel->GetSelectColor()));
}

void LightingPage::LayoutLightingPage(CRect client) {
    LightingControls& c = m_controls;
    const int right = client.right;
    Place(c.picture, 250, 70, right - 20, 490);
    Place(c.area1, 250, 500, right - 20, 502);
    Place(c.area2, 250, 503, right - 20, 504);
    // Left column: effects.
    Place(c.effectLabel, 260, 510, 560, 535);
    Place(c.tabs, 260, 540, 580, 576);
    for (int i = 0; i < 3; ++i) {
        MControl* buttons[3] = {c.checkAllButton, c.uncheckAllButton, c.invertButton};
        Place(buttons[i], 600 + i * 100, 542, 690 + i * 100, 574);
    }
    for (MListBoxEx* list : {c.effectList, c.effectList2, c.keyList}) Place(list, 260, 610, 900, 835);
    // Middle column: switch and the mode's options.
    Place(c.switchLabel, 930, 510, 1060, 535);
    Place(c.lightSwitch, 1070, 508, 1130, 538);
    // The slider's value stands under its track, clear of the thumb.
    Place(c.brightnessLabel, 930, 547, 1180, 570);
    Place(c.brightness, 930, 572, 1180, 606);
    Place(c.speedLabel, 930, 615, 1180, 638);
    Place(c.speed, 930, 642, 1180, 662);
    Place(c.directionLabel, 930, 675, 1180, 698);
    Place(c.directions[0], 930, 702, 970, 732);
    Place(c.directions[1], 980, 702, 1020, 732);
    Place(c.directions[2], 930, 702, 970, 732);
    Place(c.directions[3], 980, 702, 1020, 732);
    Place(c.colorful, 930, 750, 950, 770);
    Place(c.colorfulLabel, 956, 748, 1180, 772);
    // Right column: colour.
    Place(c.colorLabel, 1210, 510, 1400, 535);
    Place(c.resetButton, right - 150, 506, right - 25, 538);
    Place(c.colorFrame, 1205, 545, right - 20, 835);
    Place(c.wheel, 1220, 555, 1380, 715);
    for (int i = 0; i < 3; ++i) {
        Place(c.letters[i], 1400, 570 + i * 45, 1420, 600 + i * 45);
        Place(c.edits[i], 1425, 570 + i * 45, 1525, 600 + i * 45);
    }
    for (int i = 0; i < LightingControls::kSwatches; ++i) {
        const int row = i / 13, column = i % 13;
        const int x = 1222 + column * 27, y = 735 + row * 30;
        Place(c.swatches[i], x, y, x + 22, y + 22);
    }
    // The page's own profile and file controls are not offered; they keep a place.
    Place(c.profileLabel, 260, 80, 340, 105);
    Place(c.profileBox, 345, 78, 545, 108);
    Place(c.profileMenuButton, 550, 78, 580, 108);
    Place(c.presetLabel, 600, 80, 680, 105);
    Place(c.presetMenuButton, 685, 78, 715, 108);
    Place(c.importButton, 730, 78, 760, 108);
    Place(c.exportButton, 765, 78, 795, 108);
    Place(c.secondLabel, 930, 790, 1060, 815);
    Place(c.secondSwitch, 1070, 788, 1130, 818);
}

// --- the picture in the device link (any thread: the picture locks its keys) ---

void LightingPage::SetLightingKeyColor(int keyCode, int color) {
    if (m_controls.picture) m_controls.picture->SetKeyColor(keyCode, static_cast<DWORD>(color));
}

void LightingPage::RedrawLightingPicture() {
    // The key colours are written directly under the picture's key lock. The picture
    // paints from a drawing it keeps: the request makes it draw the changed keys into it
    // (invalidating the window would copy the old drawing again), and only their places
    // are painted. The request is safe from any thread and waits for nobody; the paint
    // runs on the UI thread. A hidden page is drawn whole when it is shown.
    if (!m_controls.picture) return;
    m_controls.picture->RepaintChangedKeys();
}

void LightingPage::FillKeyboardPicture(const KeyboardLayout& layout) {
    if (m_controls.picture) FillPictureKeys(*m_controls.picture, layout);
}

void LightingPage::ShowKeyLabels(const KeyAssignmentLabels& labels) {
    if (m_controls.picture) LabelPictureKeys(*m_controls.picture, labels.BaseLayerRows());
}

void LightingPage::RunUnderKeyLock(const std::function<void()>& run) {
    KeyboardKeyLock keys(m_controls.picture);
    run();
}

bool LightingPage::LightingPictureShown() const { return !m_controls.picture || !m_controls.picture->KeysAwaitRedraw(); }

std::vector<std::pair<int, int>> LightingPage::LightingKeyColors() const {
    std::vector<std::pair<int, int>> colors;
    if (!m_controls.picture) return colors;
    KeyboardKeyLock keys(m_controls.picture);
    for (KEY_INFO* key : m_controls.picture->GetKeyItems()) colors.emplace_back(key->code, static_cast<int>(key->color & 0xFFFFFF));
    return colors;
}

// The layout loader runs on the worker: the slider and the level bar change on the UI
// thread. Waited for: a layout load goes at the UI thread's pace, so back-to-back loads
// never keep the window's queue full ahead of the user's input.
void LightingPage::SetBrightnessMaximum(int maximum) {
    m_host.RunOnUiThread([this, maximum] {
        if (m_controls.brightness) m_controls.brightness->SetMaxProgress(maximum);
    });
}

void LightingPage::SetSpeedRange(int minimum, int maximum) {
    m_host.RunOnUiThread([this, minimum, maximum] {
        if (m_controls.speed) m_controls.speed->SetRangeValue(minimum, maximum);
    });
}
