/*
 * Turns a Look value into a finished control in two steps. Create maps the look to a library class
 * name and to one of the panel's two factory calls, and Style then gives the result its colours,
 * fonts and images. Both steps switch on the look separately, so the caller has to pass the same
 * one to each. Neither sets a position: controls start with a default rectangle. Captions, tips
 * and list entries that come from the language file are looked up by number in one section.
 */
#include "SettingRows.h"

#include "CArea.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "LanguageText.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "Manager.h"

namespace setting_rows {

namespace {
// Packed as alpha, red, green, blue: 0xFFA0A0A0 is opaque (alpha 255) with 160 in each channel.
constexpr Gdiplus::ARGB kNoteColor = 0xFFA0A0A0;
constexpr Gdiplus::ARGB kFrameAreaColor = 0xFF646464;
constexpr Gdiplus::ARGB kProfileTextColor = 0xFF808788;

// Decides which factory call Create uses. It must stay in step with ClassOf: a new look left out
// of both would become an MText made through CreateControl, unlike the other MText looks, which
// are made as areas.
bool MakesArea(Look look) {
    switch (look) {
    case Look::kLeftArea:
    case Look::kFrameArea:
    case Look::kCaption:
    case Look::kPlain:
    case Look::kNote:
    case Look::kText:
    case Look::kHeading:
    case Look::kPicture: return true;
    default: return false;
    }
}

const wchar_t* ClassOf(Look look) {
    switch (look) {
    case Look::kLeftArea:
    case Look::kFrameArea: return L"CRoundArea";
    case Look::kPicture: return L"MPicture";
    case Look::kVersion:
    case Look::kActionNote:
    case Look::kLink: return L"CTextButton";
    case Look::kProfileBox:
    case Look::kChoiceList: return L"MComboBox";
    case Look::kImageButton: return L"MImageButton";
    case Look::kSwitch: return L"CSwitchButton";
    case Look::kIconButton: return L"CIconButton";
    case Look::kDeviceList: return L"MComboBox2";
    case Look::kCheck: return L"CCheckButton";
    case Look::kRadio: return L"CRadioButton";
    default: return L"MText";
    }
}
}  // namespace

CString DialogText(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// An area look such as kCaption goes to CreateArea as an MText, while kLink goes to CreateControl
// as a CTextButton.
MControl* Create(MPanel& page, Look look, UINT id, const CString& title) {
    return MakesArea(look) ? page.CreateArea(ClassOf(look), id, CRect(), title, TRUE, TRUE)
                           : page.CreateControl(ClassOf(look), id, CRect(), title, TRUE, TRUE);
}

namespace {
// The looks of text: colour, size, weight and alignment. False for a look that is not
// text.
bool StyleText(MControlFont& control, Look look) {
    switch (look) {
    // A caption is plain text in bold, so it also takes the colour and width 18 set below.
    case Look::kCaption:
        control.SetFontStyle(Gdiplus::FontStyleBold);
        [[fallthrough]];
    case Look::kPlain:
        control.SetTextColor(Manager::m_normal_color);
        control.SetFontWidth(18);
        return true;
    case Look::kNote: control.SetTextColor(Gdiplus::Color(kNoteColor)); return true;
    case Look::kActionNote:
        control.SetTextColor(Gdiplus::Color(kNoteColor));
        control.SetAlignment(DT_LEFT);
        return true;
    case Look::kText: control.SetTextColor(Manager::m_normal_color); return true;
    // Sets only the width; the colour stays whatever the control already has.
    case Look::kHeading: control.SetFontWidth(20); return true;
    case Look::kVersion:
        // Drawn in the captions' colour: the library's default is not readable on the
        // dark page.
        control.SetTextColor(Manager::m_normal_color);
        control.SetAlignment(DT_LEFT);
        return true;
    case Look::kLink:
        control.SetFontStyle(Gdiplus::FontStyleUnderline);
        control.SetTextColor(Manager::m_normal_color);
        control.SetAlignment(DT_LEFT);
        return true;
    default: return false;
    }
}

// The looks of pictures, buttons, boxes and lists: their images, colours and tips.
void StyleControl(MControlFont& control, Look look, const wchar_t* image, int tooltipText) {
    switch (look) {
    case Look::kPicture: control.SetImage(image, 1); break;
    case Look::kProfileBox:
        // These settings go through the MComboBox pointer, so a control of another class is left
        // unstyled.
        if (auto* box = dynamic_cast<MComboBox*>(&control)) {
            box->SetImage(image, 4);
            box->SetTextColor(Gdiplus::Color(kProfileTextColor));
            box->SetFont(L"AlibabaPuHuiTi-Regular", 14, Gdiplus::FontStyleRegular);
            box->SetShowEdit(TRUE);
        }
        break;
    case Look::kImageButton:
        control.SetImage(image, 1);
        control.SetTooltip(DialogText(tooltipText));
        break;
    case Look::kSwitch:
        // The switch brings its own pair of images, so the image argument is ignored here.
        if (auto* button = dynamic_cast<CSwitchButton*>(&control)) button->SetImage(L"img_switch_on.png", L"img_switch_off.png", 4);
        break;
    case Look::kIconButton:
        // Only the icon needs the derived class; the font width is set even when the cast fails.
        if (auto* button = dynamic_cast<CIconButton*>(&control)) button->SetIconImage(image, 1);
        control.SetFontWidth(16);
        break;
    case Look::kDeviceList:
        // Departures: framed by the four-state skin of the other drop lists (it draws
        // their arrow); the small arrow icon alone left these boxes without a frame.
        control.SetImage(L"img_combobox.png", 4);
        control.SetFont(L"AlibabaPuHuiTi-ExtraBold", 12, Gdiplus::FontStyleRegular);
        control.SetTextColor(Manager::m_normal_color);
        control.SetAlignment(DT_LEFT);
        break;
    case Look::kChoiceList:
        control.SetImage(image, 4);
        control.SetTextColor(Manager::m_normal_color);
        break;
    case Look::kCheck:
    case Look::kRadio:
        // The image follows the look, not the argument: kCheck takes btn_checkbox.png and kRadio
        // takes btn_radiobox.png.
        control.SetImage(look == Look::kCheck ? L"btn_checkbox.png" : L"btn_radiobox.png", 8);
        control.SetTextColor(Manager::m_normal_color);
        control.SetFontWidth(16);
        // Every radio button styled here gets this same group name, so a second independent set
        // would need a name of its own.
        if (auto* radio = dynamic_cast<CRadioButton*>(&control)) radio->SetGroupName(L"IDC_SET_STC_EXITMODE");
        break;
    default: break;   // areas are coloured by Style, text by StyleText
    }
}
}  // namespace

void Style(MControl* made, Look look, const wchar_t* image, int tooltipText) {
    // Round areas are handled first and leave at once. Any look but kLeftArea gets the frame
    // colour.
    if (auto* area = dynamic_cast<CRoundArea*>(made)) {
        area->SetColor(look == Look::kLeftArea ? Manager::m_left_bkcolor : Gdiplus::Color(kFrameAreaColor));
        return;
    }
    auto* control = dynamic_cast<MControlFont*>(made);
    // The cast gives null for a null pointer too, so a control that was not created is skipped.
    // StyleText runs first, and its true answer ends the work for text looks.
    if (!control || StyleText(*control, look)) return;
    StyleControl(*control, look, image, tooltipText);
}

void FillDeviceList(MComboBox2& list, std::span<const ListEntry> entries) {
    // Appends in the order of the span without clearing the list first; each entry's data goes in
    // beside its translated text.
    for (const ListEntry& entry : entries) list.AddItem(DialogText(entry.textId), entry.data);
}

}  // namespace setting_rows
