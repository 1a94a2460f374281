// The main window's settings and about page (layout 65): its controls in creation order
// with their first states, their places, the addresses of its links, and what its
// controls do. The window never shows the page; the settings dialog offers the same
// settings to the user.
#include <windows.h>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "DataFolder.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "PageTexts.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "SettingRows.h"
#include "SettingsPage.h"
#include "SettingsPageHost.h"
#include "WebAddress.h"
#include "XmlDocument.h"

using namespace settings_page;

namespace {
using setting_rows::Look;

// The one notification code that Route() acts on; for the lists it comes with the chosen entry's
// data.
constexpr UINT kClickCode = 2;
// This and the next are Windows language identifiers. They are the data of the language entries,
// so the current language can be selected by value and a choice passed on as it is.
constexpr int kChineseLanguage = 2052;
constexpr int kEnglishLanguage = 1033;
// The theme list has this one entry; FillList() adds it and ApplyTexts() renews it after a
// language change.
constexpr int kThemeEntryText = 580;
constexpr int kHeadingText = 2;   // the heading, of section "CAPTION"

// Where a control's first title comes from besides a text id.
enum class Title { kTextId, kNone, kModelName, kSoftwareVersion, kFirmwareVersion, kWebsite, kGuide, kCommunity,
                   kSalesMail, kServiceMail };

// One control of the page. Build(), Layout() and ApplyTexts() all walk the same table, so a new
// row is created, placed and translated without further code, unless it needs a new look or title
// source.
struct Row {
    UINT id;
    // Selects the kind of control and its style, and decides how textId and place are read.
    Look look;
    int textId;        // title (Title::kTextId) or tooltip (Look::kImageButton)
    // Says where Build() gets the text. Only titles of kind kTextId are renewed by ApplyTexts();
    // the others do not depend on the language.
    Title title;
    // Null for controls without a picture of their own.
    const wchar_t* image;
    // The keyboard picture, for example, has {260, 215, 0, 0}; Layout() works out the right and
    // bottom edges.
    RECT place;        // pictures: only the top left counts
};

// Every control of the page in creation order, with its place in the window's client
// area: settings on the left, the about column on the right.
const Row kRows[] = {
    {kBackground, Look::kLeftArea, 0, Title::kNone, nullptr, {240, 70, 1585, 835}},
    {kFrameArea1, Look::kFrameArea, 0, Title::kNone, nullptr, {790, 80, 791, 820}},
    {kFrameArea2, Look::kFrameArea, 0, Title::kNone, nullptr, {260, 420, 760, 421}},
    {kDeviceCaption, Look::kCaption, 550, Title::kTextId, nullptr, {260, 80, 400, 105}},
    {kModelText, Look::kPlain, 0, Title::kModelName, nullptr, {400, 80, 760, 105}},
    {kSoftwareCaption, Look::kCaption, 551, Title::kTextId, nullptr, {260, 110, 400, 135}},
    {kSoftwareVersion, Look::kVersion, 0, Title::kSoftwareVersion, nullptr, {400, 110, 760, 135}},
    {kSoftwareNote, Look::kNote, 590, Title::kTextId, nullptr, {400, 135, 760, 155}},
    {kFirmwareCaption, Look::kCaption, 591, Title::kTextId, nullptr, {260, 160, 400, 185}},
    {kFirmwareVersion, Look::kVersion, 0, Title::kFirmwareVersion, nullptr, {400, 160, 760, 185}},
    {kFirmwareNote, Look::kNote, 590, Title::kTextId, nullptr, {400, 185, 760, 205}},
    {kKeyboardPicture, Look::kPicture, 0, Title::kNone, L"keyboard\\Tolvek.png", {260, 215, 0, 0}},
    {kProfileLabel, Look::kText, 100, Title::kTextId, nullptr, {260, 435, 360, 465}},
    {kProfileBox, Look::kProfileBox, 0, Title::kNone, L"img_combobox.png", {360, 435, 560, 465}},
    {kProfileMenuButton, Look::kImageButton, 38, Title::kNone, L"icon_btn_moreprofile.png", {570, 435, 600, 465}},
    {kExportButton, Look::kImageButton, 106, Title::kNone, L"icon_btn_export.png", {610, 435, 640, 465}},
    {kImportButton, Look::kImageButton, 107, Title::kNone, L"icon_btn_import.png", {650, 435, 680, 465}},
    {kSwitchCaption1, Look::kCaption, 552, Title::kTextId, nullptr, {260, 480, 600, 505}},
    {kSwitch1, Look::kSwitch, 0, Title::kNone, nullptr, {690, 480, 750, 505}},
    {kSwitchNote1, Look::kNote, 553, Title::kTextId, nullptr, {260, 505, 760, 525}},
    {kSwitchCaption2, Look::kCaption, 554, Title::kTextId, nullptr, {260, 535, 600, 560}},
    {kSwitch2, Look::kSwitch, 0, Title::kNone, nullptr, {690, 535, 750, 560}},
    {kSwitchNote2, Look::kNote, 555, Title::kTextId, nullptr, {260, 560, 760, 580}},
    {kSwitchCaption3, Look::kCaption, 556, Title::kTextId, nullptr, {260, 590, 600, 615}},
    {kSwitch3, Look::kSwitch, 0, Title::kNone, nullptr, {690, 590, 750, 615}},
    {kSwitchNote3, Look::kNote, 557, Title::kTextId, nullptr, {260, 615, 760, 635}},
    {kExportAllButton, Look::kIconButton, 558, Title::kTextId, L"icon\\icon_exportallprofile.png", {260, 655, 500, 690}},
    {kImportAllButton, Look::kIconButton, 559, Title::kTextId, L"icon\\icon_importallprofile.png", {515, 655, 755, 690}},
    {kRestoreButton, Look::kIconButton, 560, Title::kTextId, L"icon\\icon_reset.png", {260, 700, 500, 735}},
    {kCopyDebugButton, Look::kIconButton, 561, Title::kTextId, L"icon\\icon_copydebuginfo.png", {515, 700, 755, 735}},
    {kTickRateList, Look::kDeviceList, 0, Title::kNone, nullptr, {260, 750, 370, 786}},
    {kDebounceList, Look::kDeviceList, 0, Title::kNone, nullptr, {385, 750, 495, 786}},
    {kReportRateList, Look::kDeviceList, 0, Title::kNone, nullptr, {510, 750, 620, 786}},
    {kTachyonList, Look::kDeviceList, 0, Title::kNone, nullptr, {635, 750, 745, 786}},
    {kLanguageCaption, Look::kCaption, 562, Title::kTextId, nullptr, {820, 80, 940, 110}},
    {kLanguageList, Look::kChoiceList, 0, Title::kNone, L"img_combobox.png", {940, 80, 1140, 110}},
    {kThemeCaption, Look::kCaption, 563, Title::kTextId, nullptr, {820, 120, 940, 150}},
    {kThemeList, Look::kChoiceList, 0, Title::kNone, L"img_combobox.png", {940, 120, 1140, 150}},
    {kStartCaption, Look::kCaption, 564, Title::kTextId, nullptr, {820, 165, 940, 195}},
    {kAutorunCheck, Look::kCheck, 565, Title::kTextId, nullptr, {820, 195, 1140, 225}},
    {kAutorunMinimizeCheck, Look::kCheck, 566, Title::kTextId, nullptr, {880, 230, 1200, 260}},
    {kCloseCaption, Look::kCaption, 567, Title::kTextId, nullptr, {820, 275, 940, 305}},
    {kExitToTrayRadio, Look::kRadio, 568, Title::kTextId, nullptr, {820, 305, 1180, 335}},
    {kExitProgramRadio, Look::kRadio, 569, Title::kTextId, nullptr, {820, 340, 1180, 370}},
    {kLogo, Look::kPicture, 0, Title::kNone, L"logo\\about_logo.png", {1250, 80, 0, 0}},
    {kWebsiteCaption, Look::kCaption, 570, Title::kTextId, nullptr, {820, 400, 960, 430}},
    {kWebsiteLink, Look::kLink, 0, Title::kWebsite, nullptr, {960, 400, 1560, 430}},
    {kAboutCaption, Look::kCaption, 570, Title::kTextId, nullptr, {820, 440, 1560, 465}},
    {kAboutLine1, Look::kText, 571, Title::kTextId, nullptr, {820, 465, 1560, 485}},
    {kAboutLine2, Look::kText, 572, Title::kTextId, nullptr, {820, 485, 1560, 505}},
    {kAboutLine3, Look::kText, 573, Title::kTextId, nullptr, {820, 505, 1560, 525}},
    {kGuideCaption, Look::kCaption, 574, Title::kTextId, nullptr, {820, 540, 960, 570}},
    {kGuideLink, Look::kLink, 0, Title::kGuide, nullptr, {960, 540, 1560, 570}},
    {kCommunityCaption, Look::kCaption, 575, Title::kTextId, nullptr, {820, 575, 960, 605}},
    {kCommunityLink, Look::kLink, 0, Title::kCommunity, nullptr, {960, 575, 1560, 605}},
    {kKeyTestCaption, Look::kCaption, 576, Title::kTextId, nullptr, {820, 610, 960, 640}},
    {kKeyTestLink, Look::kLink, 577, Title::kTextId, nullptr, {960, 610, 1560, 640}},
    {kSupportCaption, Look::kCaption, 578, Title::kTextId, nullptr, {820, 645, 960, 675}},
    {kSupportLink, Look::kLink, 579, Title::kTextId, nullptr, {960, 645, 1560, 675}},
    {kSalesCaption, Look::kCaption, 581, Title::kTextId, nullptr, {820, 680, 960, 710}},
    {kSalesMail, Look::kLink, 0, Title::kSalesMail, nullptr, {960, 680, 1560, 710}},
    {kServiceCaption, Look::kCaption, 582, Title::kTextId, nullptr, {820, 715, 960, 745}},
    {kServiceMail, Look::kLink, 0, Title::kServiceMail, nullptr, {960, 715, 1560, 745}},
    {kHeading, Look::kHeading, 0, Title::kNone, nullptr, {820, 770, 1200, 805}},
};

// The device lists' entries: text id and data, in list order.
struct DeviceListEntries {
    // The list these entries belong to; FillList() looks the row up by it.
    UINT id;
    // Room for four entries; a shorter list leaves the rest zeroed, and those must not be shown.
    setting_rows::ListEntry entries[4];
    // Number of entries in use. It must match the initialiser, because FillList() and ApplyTexts()
    // read exactly this many.
    int count;
};
// An entry's data need not equal its position: the report rate list starts at 1, so its first
// entry, at index 0, carries 1. Selections are therefore made by data and not by index.
const DeviceListEntries kDeviceLists[] = {
    {kTickRateList, {{70, 0}, {71, 1}, {72, 2}}, 3},
    {kDebounceList, {{75, 0}, {76, 1}, {77, 2}, {78, 3}}, 4},
    {kReportRateList, {{80, 1}, {81, 2}, {82, 3}, {83, 4}}, 4},
    {kTachyonList, {{85, 0}, {86, 1}}, 2},
};

CString Text(int id) { return setting_rows::DialogText(id); }

// The shared look of the row, and what the page adds to it: the heading and every icon
// button in the normal colour, the copy button on its skin.
void StyleControl(MControl* made, const Row& row) {
    // The shared style comes first, because the lines below override parts of it.
    setting_rows::Style(made, row.look, row.image, row.textId);
    // Controls that are not an MControlFont keep just the shared style.
    auto* control = dynamic_cast<MControlFont*>(made);
    if (!control) return;
    if (row.look == Look::kHeading || row.look == Look::kIconButton) control->SetTextColor(Manager::m_normal_color);
    // The copy button is also an icon button, so it gets the normal colour above and this skin in
    // addition.
    if (row.id == kCopyDebugButton) control->SetImage(L"btn_apply.png", 4);
}

// Tells the lists apart by their class: an MComboBox2 is a device list, an MComboBox is the
// language or theme list. Anything else is left alone.
void FillList(MControl* made, UINT id) {
    if (auto* list = dynamic_cast<MComboBox2*>(made)) {
        for (const DeviceListEntries& device : kDeviceLists) {
            // The span is cut to the entries in use, so a list of two does not gain two empty
            // lines.
            if (device.id == id) setting_rows::FillDeviceList(*list, std::span(device.entries, device.count));
        }
        // A first choice until ShowDeviceSettings() brings the real values.
        list->SetCurSel(0);
        return;
    }
    auto* list = dynamic_cast<MComboBox*>(made);
    if (!list) return;
    if (id == kLanguageList) {
        // Language names are written in their own language and not looked up, so they stay
        // readable whatever language is set.
        list->AddItem(L"\u7B80\u4F53\u4E2D\u6587", kChineseLanguage);   // "简体中文"
        list->AddItem(L"English", kEnglishLanguage);
    } else {
        list->AddItem(Text(kThemeEntryText), 0);
    }
    // For the language list this is provisional; Build() then selects the current language.
    list->SetCurSel(0);
}
}  // namespace

SettingsPage::SettingsPage(SettingsPageHost& host) : m_host(host) {}

// Takes the addresses from the links element inside config in config.xml, found in the program's
// folder. The page works without the file: the links are then empty.
void SettingsPage::ReadLinks() {
    // Cleared first, so that each early return below leaves empty links and not those of an
    // earlier read.
    m_links = Links();
    XmlDocument document;
    if (!document.Load(GetAppFolder() + L"config.xml") || !document.FindElement(L"config")) return;
    // Steps inside config, so that the links element is looked for among its children.
    document.EnterElement();
    if (!document.FindElement(L"links")) return;
    m_links.website = document.GetAttribute(L"website").c_str();
    m_links.guide = document.GetAttribute(L"guide").c_str();
    m_links.community = document.GetAttribute(L"community").c_str();
    m_links.service = document.GetAttribute(L"service").c_str();
    m_links.salesMail = document.GetAttribute(L"sales_mail").c_str();
    m_links.serviceMail = document.GetAttribute(L"service_mail").c_str();
}

// A panel of another class becomes null in the cast, and the other overload then does nothing.
void SettingsPage::Build(MControl* panel) { Build(dynamic_cast<MPanel*>(panel)); }

// Creates the controls from the table, remembers the ones used later and sets their first states.
// Places are not set here; that is Layout()'s part.
void SettingsPage::Build(MPanel* page) {
    if (!page) return;
    // The methods that look controls up through m_panel test it first, so they do nothing before
    // this point.
    m_panel = page;
    // Must come before the rows are created, because the link titles are taken from m_links.
    ReadLinks();
    auto titleOf = [this](const Row& row) -> CString {
        // Tested before the switch: the heading's row says kNone and would otherwise get an empty
        // title.
        if (row.look == Look::kHeading) return GetLanguageText(L"CAPTION", kHeadingText);
        switch (row.title) {
        case Title::kTextId: return Text(row.textId);
        case Title::kModelName: return L"Morla";
        case Title::kSoftwareVersion: return L"V1.0.0.4 (2025-05-22)";
        case Title::kFirmwareVersion: return L"V1.0.1 (2024-02-05)";
        case Title::kWebsite: return m_links.website;
        case Title::kGuide: return m_links.guide;
        case Title::kCommunity: return m_links.community;
        case Title::kSalesMail: return m_links.salesMail;
        case Title::kServiceMail: return m_links.serviceMail;
        // Rows without a title, such as pictures, switches and lists.
        default: return CString();
        }
    };
    for (const Row& row : kRows) {
        const CString title = titleOf(row);
        MControl* made = setting_rows::Create(*page, row.look, row.id, title);
        StyleControl(made, row);
        // The profile box has a look of its own and so is not filled here.
        if (row.look == Look::kDeviceList || row.look == Look::kChoiceList) FillList(made, row.id);
    }
    // These casts give null when a control is absent or of another class, which is why each later
    // use tests the pointer.
    m_controls.languageList = dynamic_cast<MComboBox*>(page->GetControl(kLanguageList));
    m_controls.autorun = dynamic_cast<CCheckButton*>(page->GetControl(kAutorunCheck));
    m_controls.autorunMinimize = dynamic_cast<CCheckButton*>(page->GetControl(kAutorunMinimizeCheck));
    m_controls.exitToTray = dynamic_cast<CRadioButton*>(page->GetControl(kExitToTrayRadio));
    m_controls.exitProgram = dynamic_cast<CRadioButton*>(page->GetControl(kExitProgramRadio));
    m_controls.profileMenuButton = dynamic_cast<MControlFont*>(page->GetControl(kProfileMenuButton));
    m_controls.profileBox = dynamic_cast<MComboBox*>(page->GetControl(kProfileBox));
    // Starting minimized makes sense only with autostart, so the box stays disabled unless the
    // autostart entry is found below.
    if (m_controls.autorunMinimize) m_controls.autorunMinimize->SetEnabled(FALSE);

    // First states: the language, the Run value, the close button.
    if (m_controls.languageList) m_controls.languageList->SelectData(g_nLanguageId);
    // The autostart entry itself is the source of the tick, so the box shows what is really
    // registered.
    if (IsAutorunRegistered()) {
        if (m_controls.autorun) m_controls.autorun->SetCheck(1);
        if (m_controls.autorunMinimize) {
            m_controls.autorunMinimize->SetEnabled(TRUE);
            // Read only while autostart is registered; otherwise the box stays empty and disabled.
            if (ReadRegistryInt(L"autorun_minimize") == 1) m_controls.autorunMinimize->SetCheck(1);
        }
    }
    // Only 1 means closing to the tray. Any other number selects leaving the program, so one of
    // the two radios gets chosen.
    const bool toTray = ReadRegistryInt(L"exit_mode") == 1;
    if (CRadioButton* radio = toTray ? m_controls.exitToTray : m_controls.exitProgram) radio->SetCheck(1);
}

// Can be called again at any time: places are always taken from the table and never from where a
// control stands now.
void SettingsPage::Layout() {
    if (!m_panel) return;
    for (const Row& row : kRows) {
        MControl* control = m_panel->GetControl(row.id);
        if (!control) continue;
        // A copy, since a picture's right and bottom edges are changed below and the table is
        // constant.
        CRect place(row.place);
        if (row.look == Look::kPicture) {
            // Pictures take the size of their image.
            auto* picture = dynamic_cast<MControlFont*>(control);
            // A control without an image size gets an empty rectangle at its corner.
            const CSize size = picture ? picture->GetImageSize() : CSize();
            // For the keyboard picture at 260, 215, an image of 480 by 180 would give the
            // rectangle 260, 215, 740, 395.
            place.right = place.left + size.cx;
            place.bottom = place.top + size.cy;
        }
        control->SetRect(place);
    }
}

// --- what the page's controls do ---

bool SettingsPage::Route(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result) {
    // False means the page did not handle the message and result was left as it was, so the caller
    // can pass it on.
    if (!IsPageControl(ctrlId) || code != kClickCode) return false;
    // The chosen entry's data for the lists; buttons, boxes, radios and links ignore it.
    const int value = static_cast<int>(wParam);
    switch (ctrlId) {
    // The device lists only hand the choice to the host, and its answer becomes the result.
    case kTickRateList: result = m_host.SetTickRate(value); return true;
    case kDebounceList: result = m_host.SetDebounceLevel(value); return true;
    case kReportRateList: result = m_host.SetReportRate(value); return true;
    case kTachyonList: result = m_host.SetTachyonMode(value); return true;
    case kProfileMenuButton: result = ShowProfileMenu(); return true;
    case kRestoreButton: result = m_host.RestoreDefaults(); return true;
    case kLanguageList: result = m_host.SetLanguage(value); return true;
    case kAutorunCheck: result = OnAutorunCheck(); return true;
    case kAutorunMinimizeCheck: result = OnAutorunMinimizeCheck(); return true;
    // Both radios share one handler, which looks at their state and not at which one was clicked.
    case kExitToTrayRadio:
    case kExitProgramRadio: result = OnExitModeRadio(); return true;
    case kWebsiteLink: result = OpenLink(m_links.website); return true;
    case kGuideLink: result = OpenLink(m_links.guide); return true;
    case kServiceMail: result = OpenLink(m_links.service); return true;
    case kKeyTestLink: result = m_host.OpenKeyTestDialog(); return true;
    default: return false;   // the file buttons 337 and 338 go on to the file commands
    }
}

LRESULT SettingsPage::ShowProfileMenu() {
    m_host.ShowProfileMenuAt(m_controls.profileMenuButton);
    return 0;
}

// Keeps the minimize box in step with autostart: it can be ticked only while autostart is on.
LRESULT SettingsPage::OnAutorunCheck() {
    if (!m_controls.autorun) return 1;
    if (m_controls.autorun->GetCheck()) {
        if (m_controls.autorunMinimize) m_controls.autorunMinimize->SetEnabled(TRUE);
        SetAutorun(true);   // the quoted command line
    } else {
        if (m_controls.autorunMinimize) {
            // The tick is removed as well as the box disabled, so that switching autostart on
            // again begins without it.
            m_controls.autorunMinimize->SetCheck(0);
            m_controls.autorunMinimize->SetEnabled(FALSE);
        }
        SetAutorun(false);   // also writes "autorun_minimize" "0"
    }
    return 1;
}

// Stores "1" or "0", which Build() reads back at the next start; a missing box counts as not
// ticked.
LRESULT SettingsPage::OnAutorunMinimizeCheck() {
    const bool ticked = m_controls.autorunMinimize && m_controls.autorunMinimize->GetCheck();
    WriteRegistryString(L"autorun_minimize", ticked ? L"1" : L"0");
    return 1;
}

LRESULT SettingsPage::OnExitModeRadio() {
    // Looking at one radio is enough, provided the clicked one has already cleared the other: a
    // click on leaving the program finds this one off and stores "0".
    const bool toTray = m_controls.exitToTray && m_controls.exitToTray->GetCheck();
    WriteRegistryString(L"exit_mode", toTray ? L"1" : L"0");
    return 1;
}

// Shows the four values in the order tick rate, debounce, report rate, tachyon mode.
void SettingsPage::ShowDeviceSettings(const std::array<int, 4>& settings) {
    if (!m_panel) return;
    // The order must match that of the settings array, and there must be an id for each of its
    // four places, because one index serves both.
    static constexpr UINT kLists[] = {kTickRateList, kDebounceList, kReportRateList, kTachyonList};
    for (size_t i = 0; i < settings.size(); ++i) {
        // A value no entry has (one that could not be read) selects none.
        auto* list = dynamic_cast<MComboBox2*>(m_panel->GetControl(kLists[i]));
        // The value is matched with the entries' data: a report rate of 2 selects the second
        // entry, at index 1.
        if (list && !list->SelectData(settings[i])) list->SetCurSel(-1);
    }
}

void SettingsPage::ShowFirmwareVersion(const CString& version) {
    if (!m_panel) return;
    // Replaces the text Build() put there. ApplyTexts() does not overwrite it, since this row's
    // title does not come from a text id.
    if (auto* line = dynamic_cast<MControlFont*>(m_panel->GetControl(kFirmwareVersion))) line->SetTitle(version);
}

void SettingsPage::EnableDeviceLists(bool enabled) {
    if (!m_panel) return;
    // The table of entries also serves as the list of device lists, so a list added there is
    // locked and unlocked too.
    for (const DeviceListEntries& device : kDeviceLists) {
        if (MControl* list = m_panel->GetControl(device.id)) list->SetEnabled(enabled ? TRUE : FALSE);
    }
}

// Gives the host the page's control for one of its device lines; null for any other value and
// before Build().
MControl* SettingsPage::DeviceLine(UiControl control) const {
    if (!m_panel) return nullptr;
    switch (control) {
    case UiControl::kModelCaption: return m_panel->GetControl(kModelText);
    case UiControl::kSoftwareVersionText: return m_panel->GetControl(kSoftwareNote);
    case UiControl::kFirmwareVersionText: return m_panel->GetControl(kFirmwareNote);
    default: return nullptr;
    }
}

// Renews the texts in the current language: it collects one entry per text from the same tables
// that built the page, then applies them together.
void SettingsPage::ApplyTexts() {
    using page_texts::Kind;
    page_texts::Table t;
    for (const Row& row : kRows) {
        // The heading comes first because its row has neither a text id nor a title source the
        // other branches would catch.
        if (row.look == Look::kHeading) t.push_back({row.id, Kind::kTitle, 0, kHeadingText, true});
        else if (row.look == Look::kImageButton) t.push_back({row.id, Kind::kTooltip, 0, row.textId});
        else if (row.title == Title::kTextId) t.push_back({row.id, Kind::kTitle, 0, row.textId});
    }
    for (const DeviceListEntries& device : kDeviceLists) {
        // The index tells which list item the text belongs to. Counting only the used entries
        // gives two items for the tachyon list, not four.
        for (int e = 0; e < device.count; ++e) t.push_back({device.id, Kind::kComboItem, e, device.entries[e].textId});
    }
    // The theme entry is not in the device table and is added by hand. The language list is left
    // out, as its names do not change with the language.
    t.push_back({kThemeList, Kind::kComboItem, 0, kThemeEntryText});
    page_texts::Apply(m_panel, t);
}

LRESULT SettingsPage::OpenLink(const CString& url) {
    // Only web pages are opened; any other address (or none) does nothing.
    if (IsWebAddress(url)) m_host.OpenWebAddress(url);
    // The click counts as handled even when nothing was opened.
    return 1;
}
