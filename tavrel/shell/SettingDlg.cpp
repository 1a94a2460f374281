// The settings dialog: its controls (built once, placed by UISize), their first states
// from the registry and the database, and what each click or chosen entry does.
#include "SettingDlg.h"

#include <shellapi.h>

#include <iterator>

#include "CArea.h"
#include "CCheckButton.h"
#include "DialogKeys.h"
#include "LanguageText.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MPanel.h"
#include "MTabCtrl.h"
#include "MText.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "SettingRows.h"
#include "SettingsDatabase.h"
#include "UIMessageBox.h"
#include "WebAddress.h"
#include "WorkerTask.h"

namespace {
constexpr UINT kClickCode = 2;
// Messages posted to the owner (the main window's settings messages).
constexpr UINT kProfileChosenMessage = WM_USER + 902;    // 1926
constexpr UINT kExportMessage = WM_USER + 903;           // 1927
constexpr UINT kImportMessage = WM_USER + 904;           // 1928
constexpr UINT kLanguageMessage = WM_USER + 905;         // 1929
constexpr UINT kFirstDeviceListMessage = WM_USER + 907;  // 1931 to 1934: lists 65 to 68
constexpr UINT kRestoreMessage = WM_USER + 913;          // 1937
constexpr int kCheckingForUpdatesText = 1792;
constexpr int kChineseLanguage = 2052;
constexpr int kEnglishLanguage = 1033;
constexpr int kRestoreQuestionText = 280;
constexpr int kRestoreTitleText = 281;
constexpr int kThemeEntryText = 580;
constexpr int kProfilePrefixText = 101;
constexpr int kSettingsTabText = 1300;
constexpr int kAboutTabText = 1301;
constexpr int kReportRateCaptionText = 1302;
constexpr int kDebounceCaptionText = 1303;

using setting_rows::Look;

// One control with a text: its parent (0 the dialog, else the page id), look, text id (0:
// a title of its own, -1: text 2 of "CAPTION") and its place (empty: never placed).
struct Row {
    UINT id;
    UINT page;
    Look look;
    int textId;
    RECT place;
    const wchar_t* icon = nullptr;
};

constexpr UINT kDialog = 0;
constexpr UINT kSet = SettingDlg::kSettingsPage;
constexpr UINT kAbout = SettingDlg::kAboutPage;
constexpr RECT kNowhere{0, 0, 0, 0};
constexpr int kCaptionText = -1;

const Row kRows[] = {
    // Settings tab.
    {13, kSet, Look::kCaption, 100, {320, 50, 420, 80}},
    {31, kSet, Look::kCaption, 562, {320, 90, 420, 120}},
    {33, kSet, Look::kCaption, 563, {320, 140, 420, 170}},
    {18, kSet, Look::kCaption, 552, kNowhere},
    {19, kSet, Look::kSwitch, 0, kNowhere},
    {20, kSet, Look::kNote, 553, kNowhere},
    {21, kSet, Look::kCaption, 554, kNowhere},
    {22, kSet, Look::kSwitch, 0, kNowhere},
    {23, kSet, Look::kNote, 555, kNowhere},
    {24, kSet, Look::kCaption, 556, kNowhere},
    {25, kSet, Look::kSwitch, 0, kNowhere},
    {26, kSet, Look::kNote, 557, kNowhere},
    {27, kSet, Look::kIconButton, 558, kNowhere, L"icon\\icon_exportallprofile.png"},
    {28, kSet, Look::kIconButton, 559, kNowhere, L"icon\\icon_importallprofile.png"},
    {29, kSet, Look::kIconButton, 560, {320, 594, 580, 624}, L"icon\\icon_reset.png"},
    {30, kSet, Look::kIconButton, 561, kNowhere, L"icon\\icon_copydebuginfo.png"},
    {35, kSet, Look::kCaption, 564, {320, 190, 420, 226}},
    {36, kSet, Look::kCheck, 565, {320, 226, 620, 256}},
    {37, kSet, Look::kCheck, 566, {380, 262, 750, 292}},
    {40, kSet, Look::kCaption, 567, {320, 322, 440, 358}},
    {41, kSet, Look::kRadio, 568, {320, 358, 680, 388}},
    {42, kSet, Look::kRadio, 569, {320, 394, 680, 424}},
    // The captions of the report-rate and debounce lists.
    {69, kSet, Look::kCaption, kReportRateCaptionText, {320, 444, 470, 480}},
    {70, kSet, Look::kCaption, kDebounceCaptionText, {320, 494, 470, 530}},
    // About tab: captions in a column wide enough for the bold words, values beside
    // them, each version's note under its value.
    {5, kAbout, Look::kCaption, 550, {320, 100, 470, 130}},
    {6, kAbout, Look::kPlain, 0, {480, 100, 780, 130}},
    {7, kAbout, Look::kCaption, 551, {320, 145, 470, 175}},
    {8, kAbout, Look::kVersion, 0, {480, 145, 780, 175}},
    // "Click to check for updates": the note is what one clicks, as the version above it.
    {9, kAbout, Look::kActionNote, 590, {480, 175, 780, 195}},
    {10, kAbout, Look::kCaption, 591, {320, 210, 470, 240}},
    {11, kAbout, Look::kVersion, 0, {480, 210, 780, 240}},
    {12, kAbout, Look::kActionNote, 590, {480, 240, 780, 260}},
    {44, kAbout, Look::kCaption, 570, {320, 285, 470, 315}},
    {45, kAbout, Look::kLink, 0, {480, 285, 780, 315}},
    {46, kAbout, Look::kCaption, 570, kNowhere},
    {47, kAbout, Look::kText, 571, kNowhere},
    {48, kAbout, Look::kText, 572, kNowhere},
    {49, kAbout, Look::kText, 573, kNowhere},
    {50, kAbout, Look::kCaption, 574, kNowhere},
    {51, kAbout, Look::kLink, 0, kNowhere},
    {52, kAbout, Look::kCaption, 575, kNowhere},
    {53, kAbout, Look::kLink, 0, kNowhere},
    {54, kAbout, Look::kCaption, 576, {320, 335, 470, 365}},
    {55, kAbout, Look::kLink, 577, {480, 335, 780, 365}},
    {56, kAbout, Look::kCaption, 578, kNowhere},
    {57, kAbout, Look::kLink, 579, kNowhere},
    {58, kAbout, Look::kCaption, 581, kNowhere},
    {59, kAbout, Look::kLink, 0, kNowhere},
    {60, kAbout, Look::kCaption, 582, kNowhere},
    {61, kAbout, Look::kLink, 0, kNowhere},
    {64, kAbout, Look::kHeading, kCaptionText, kNowhere},
};

// The four device lists: id, place, entries (text id, data).
struct DeviceList {
    UINT id;
    RECT place;
    setting_rows::ListEntry entries[4];
    int count;
};
const DeviceList kDeviceLists[4] = {
    {SettingDlg::kTickRateList, kNowhere, {{70, 0}, {71, 1}, {72, 2}}, 3},
    {SettingDlg::kDebounceList, {480, 494, 620, 530}, {{77, 2}, {76, 1}, {75, 0}}, 3},
    {SettingDlg::kReportRateList, {480, 444, 620, 480}, {{80, 1}, {81, 2}, {82, 3}, {83, 4}}, 4},
    {SettingDlg::kTachyonList, kNowhere, {{85, 0}, {86, 1}}, 2},
};

// Other placed controls, by id.
struct Place {
    UINT id;
    RECT place;
};
const Place kOtherPlaces[] = {
    {SettingDlg::kProfileList, {420, 50, 620, 80}}, {15, {630, 50, 660, 80}},
    {SettingDlg::kExportButton, {670, 50, 700, 80}}, {SettingDlg::kImportButton, {710, 50, 740, 80}},
    {SettingDlg::kLanguageList, {420, 90, 620, 120}}, {SettingDlg::kThemeList, {420, 140, 620, 170}},
};

// The profile row's three image buttons: id, skin and tooltip text.
struct ProfileButton {
    UINT id;
    const wchar_t* image;
    int tooltip;
};
const ProfileButton kProfileButtons[] = {{15, L"icon_btn_moreprofile.png", 38},
                                         {SettingDlg::kExportButton, L"icon_btn_export.png", 106},
                                         {SettingDlg::kImportButton, L"icon_btn_import.png", 107}};
constexpr UINT kProfileCaption = 13;
constexpr int kProfileCaptionText = 100;
constexpr UINT kDeviceName = 6;

CString DialogText(int id) {
    return id == kCaptionText ? GetLanguageText(L"CAPTION", 2) : setting_rows::DialogText(id);
}

// The values the opener hands in, shown by the rows without a text of their own.
struct HandedIn {
    const CString& deviceName;
    const CString& softwareVersion;
    const CString& firmwareVersion;
    const CString& websiteUrl;
};

// What a row shows: its text in the current language, or the value handed in.
CString RowText(const Row& row, const HandedIn& values) {
    if (row.id == kDeviceName) return values.deviceName;
    if (row.id == SettingDlg::kSoftwareVersion) return values.softwareVersion;
    if (row.id == SettingDlg::kFirmwareVersion) return values.firmwareVersion;
    if (row.look == Look::kLink && !row.textId) return values.websiteUrl;
    return row.textId ? DialogText(row.textId) : CString();
}

// A control's text set only when it changes: a new text redraws its states.
void Retext(MControl* control, const CString& text) {
    auto* titled = dynamic_cast<MControlFont*>(control);
    if (titled && titled->GetTitle() != text) titled->SetTitle(text);
}

// Selects the list's entry with the data, only when another is selected: a new selection
// redraws the list. Without such an entry the list shows nothing when `clearWhenMissing`,
// else keeps its selection.
void Select(MComboBoxBase* list, LONG data, bool clearWhenMissing) {
    if (!list) return;
    const int index = list->FindData(data);
    if (index < 0 && !clearWhenMissing) return;
    if (index != list->GetCurSel()) list->SetCurSel(index);
}

// A check box's tick, set only when it changes; a disabled box is enabled for it.
void Tick(CCheckButton* box, bool ticked) {
    if (!box || !box->GetCheck() == !ticked) return;
    const BOOL enabled = box->IsEnabled();
    if (!enabled) box->SetEnabled(TRUE);
    box->SetCheck(ticked ? 1 : 0);
    if (!enabled) box->SetEnabled(FALSE);
}

// The profile name as the list shows it: the stored default prefixes in the current
// language.
CString ProfileEntryText(const CString& name) {
    for (const wchar_t* prefix : {L"配置方案", L"Profile"}) {
        const int length = static_cast<int>(wcslen(prefix));
        if (name.Left(length) == prefix) return GetLanguageText(L"KB.DIALOG", kProfilePrefixText) + name.Mid(length);
    }
    return name;
}
}  // namespace

void SettingDlg::SetDeviceInfo(const CString& deviceName, const CString& firmwareVersion) {
    m_strDeviceName = deviceName;
    m_strFirmwareVersion = firmwareVersion;
}

void SettingDlg::SetDeviceSettings(int tickRate, int debounceLevel, int reportRate, int tachyonMode) {
    m_nTickRate = tickRate;
    m_nDebounceLevel = debounceLevel;
    m_nReportRate = reportRate;
    m_nTachyonMode = tachyonMode;
    FillDeviceLists();
}

LRESULT SettingDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // While Open runs a close request hides the dialog, which is kept for the next open.
    if (msg == WM_CLOSE && m_bOpen) {
        Hide(wParam);
        return 0;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

BOOL SettingDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    // Kept hidden between opens: its window's surface is freed while it is not shown.
    m_PaintManager.SetReleaseSurfaceWhenHidden(true);
    EnableWndDrag(FALSE);
    const Gdiplus::Color back = Manager::m_left_bkcolor;
    m_PaintManager.SetBackColor(RGB(back.GetR(), back.GetG(), back.GetB()), 0);
    // Without SWP_NOACTIVATE Wine activates the window even while it is hidden, and takes
    // the keyboard focus from the owner's edit when the dialog is built ahead of its open.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
}

void SettingDlg::InitUI(CRect client) {
    BuildFrame();
    BuildSettingsPage();
    BuildAboutPage();
    SetInitialStates();
    m_bInitialized = 1;
    UISize(client);
}

void SettingDlg::BuildFrame() {
    m_pCloseButton = CreateControl(L"MImageButton", kCloseButton, CRect(), L"", TRUE, TRUE);
    if (auto* close = dynamic_cast<MImageButton*>(m_pCloseButton)) {
        close->SetImage(L"btn_close.png", 1);
        close->SetTooltip(L"关闭");
        close->SetHoverColor(Gdiplus::Color(0xFF3F4440), Gdiplus::Color(0xFFFFFFFF));
        close->SetDownColor(Gdiplus::Color(0xFF3F4440), Gdiplus::Color(0xFFFFFFFF));
    }
    m_pRightArea = CreateArea(L"CRoundArea", 1, CRect(), L"", TRUE, TRUE);
    if (auto* area = dynamic_cast<CRoundArea*>(m_pRightArea)) {
        area->SetColor(Manager::m_right_bkcolor);
        area->SetRound(0);
    }
    m_pSettingsPage = CreateControl(L"MTabLayout", kSettingsPage, CRect(), L"", FALSE, TRUE);
    m_pAboutPage = CreateControl(L"MTabLayout", kAboutPage, CRect(), L"", FALSE, TRUE);
    m_pTabs = dynamic_cast<MTabCtrl*>(CreateControl(L"MTabCtrl", kTabStrip, CRect(), L"", TRUE, TRUE));
    if (m_pTabs) {
        m_pTabs->SetTabType(TAB_VERTICAL);
        m_pTabs->SetTextColor(Manager::m_normal_color);
        m_pTabs->SetFontWidth(17);
        m_pTabs->SetTabCtrlWidth(210);
        m_pTabs->SetTabCtrlHeight(60);
        m_pTabs->SetLeftRightPading(0, 210);
        m_pTabs->SetTopBottomPading(0, 360);
        m_pTabs->SetItemWidth(210, 210, 1);
        m_pTabs->SetItemHeight(60, 60, 1);
        m_pTabs->InsertItem(0, DialogText(kSettingsTabText), L"icon\\set_tab_set.png", m_pSettingsPage, 1, 0);
        m_pTabs->InsertItem(1, DialogText(kAboutTabText), L"icon\\set_tab_about.png", m_pAboutPage, 1, 0);
        m_pTabs->SetSelectItem(0);
    }
    for (UINT id : {38u, 39u}) {
        setting_rows::Style(CreateArea(L"CRoundArea", id, CRect(), L"", TRUE, TRUE), Look::kFrameArea);
    }
}

void SettingDlg::BuildSettingsPage() {
    auto* page = dynamic_cast<MPanel*>(m_pSettingsPage);
    if (!page) return;
    // The hidden profile row.
    if (auto* caption = dynamic_cast<MControlFont*>(
            page->CreateArea(L"MText", kProfileCaption, CRect(), DialogText(kProfileCaptionText), FALSE, TRUE))) {
        caption->SetTextColor(Manager::m_normal_color);
        caption->SetFontWidth(18);
        caption->SetFontStyle(Gdiplus::FontStyleBold);
    }
    m_pProfileList = dynamic_cast<MComboBox*>(page->CreateControl(L"MComboBox", kProfileList, CRect(), L"", FALSE, TRUE));
    if (m_pProfileList) {
        m_pProfileList->SetImage(L"img_combobox.png", 4);
        m_pProfileList->SetFont(L"AlibabaPuHuiTi-Regular", 14, Gdiplus::FontStyleRegular);
        m_pProfileList->SetShowEdit(TRUE);
    }
    for (const ProfileButton& b : kProfileButtons) {
        setting_rows::Style(page->CreateControl(L"MImageButton", b.id, CRect(), L"", FALSE, TRUE), Look::kImageButton,
                            b.image, b.tooltip);
    }
    for (UINT id : {kLanguageList, kThemeList}) {
        auto* list = dynamic_cast<MComboBox*>(setting_rows::Create(*page, Look::kChoiceList, id, L""));
        if (!list) continue;
        setting_rows::Style(list, Look::kChoiceList, L"img_combobox.png");
        (id == kLanguageList ? m_pLanguageList : m_pThemeList) = list;
    }
    if (m_pLanguageList) {
        m_pLanguageList->AddItem(L"简体中文", kChineseLanguage);
        m_pLanguageList->AddItem(L"English", kEnglishLanguage);
        m_pLanguageList->SetCurSel(0);
    }
    if (m_pThemeList) {
        m_pThemeList->AddItem(DialogText(kThemeEntryText), 0);
        m_pThemeList->SetCurSel(0);
    }
    for (int i = 0; i < 4; ++i) {
        const DeviceList& entries = kDeviceLists[i];
        auto* list = dynamic_cast<MComboBox2*>(setting_rows::Create(*page, Look::kDeviceList, entries.id, L""));
        m_pLists[i] = list;
        if (!list) continue;
        setting_rows::Style(list, Look::kDeviceList);
        setting_rows::FillDeviceList(*list, std::span(entries.entries, entries.count));
    }
    FillDeviceLists();
}

void SettingDlg::FillDeviceLists() {
    const int values[4] = {m_nTickRate, m_nDebounceLevel, m_nReportRate, m_nTachyonMode};
    // A value no entry has shows nothing, as in a new list.
    for (int i = 0; i < 4; ++i) Select(m_pLists[i], values[i], true);
}

void SettingDlg::BuildAboutPage() {
    // Rows of both pages that carry a text (the settings page's profile caption 13 is
    // made with its row above).
    for (const Row& row : kRows) {
        if (row.id == kProfileCaption) continue;
        auto* page = dynamic_cast<MPanel*>(row.page == kSet ? m_pSettingsPage : m_pAboutPage);
        if (!page) continue;
        const CString text = RowText(row, {m_strDeviceName, m_strSoftwareVersion, m_strFirmwareVersion, m_strWebsiteUrl});
        MControl* made = setting_rows::Create(*page, row.look, row.id, text);
        setting_rows::Style(made, row.look, row.icon);
        // The reset button is the one placed icon button; the copy button has its skin.
        if (auto* control = dynamic_cast<MControlFont*>(made); control && row.look == Look::kIconButton) {
            if (row.id == kResetButton) control->SetTextColor(Manager::m_normal_color);
            if (row.id == 30) control->SetImage(L"btn_apply.png", 4);
        }
    }
    m_pAutorunCheck = dynamic_cast<CCheckButton*>(FindControl(kAutorunCheck));
    m_pAutorunMinimizeCheck = dynamic_cast<CCheckButton*>(FindControl(kAutorunMinimizeCheck));
    m_pExitToTrayRadio = dynamic_cast<CRadioButton*>(FindControl(kExitToTrayRadio));
    m_pExitProgramRadio = dynamic_cast<CRadioButton*>(FindControl(kExitProgramRadio));
    if (m_pAutorunMinimizeCheck) m_pAutorunMinimizeCheck->SetEnabled(FALSE);
}

void SettingDlg::SetInitialStates() {
    Select(m_pLanguageList, g_nLanguageId, false);
    if (m_pProfileList) {
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        RecordList<ProfileRecord> profiles;
        (void)database.Profiles().GetProfiles(profiles);   // shows what could be read
        for (const auto& profile : profiles) m_pProfileList->AddItem(ProfileEntryText(profile->name), profile->profile);
        m_nActiveProfile = database.Profiles().GetActiveProfile();
        m_pProfileList->SelectData(m_nActiveProfile);
    }
    // Set either way: a later open shows what the registry says now.
    const bool autorun = IsAutorunRegistered();
    Tick(m_pAutorunCheck, autorun);
    Tick(m_pAutorunMinimizeCheck, autorun && ReadRegistryInt(L"autorun_minimize") == 1);
    if (m_pAutorunMinimizeCheck && !m_pAutorunMinimizeCheck->IsEnabled() == autorun) {
        m_pAutorunMinimizeCheck->SetEnabled(autorun ? TRUE : FALSE);
    }
    const bool toTray = ReadRegistryInt(L"exit_mode") == 1;
    CRadioButton* radio = toTray ? m_pExitToTrayRadio : m_pExitProgramRadio;
    if (radio && !radio->GetCheck()) radio->SetCheck(1);
}

MControl* SettingDlg::FindControl(UINT id) {
    switch (id) {
    case kCloseButton: return m_pCloseButton;
    case 1: return m_pRightArea;
    case kTabStrip: return m_pTabs;
    case kSettingsPage: return m_pSettingsPage;
    case kAboutPage: return m_pAboutPage;
    default: break;
    }
    for (MControl* page : {m_pSettingsPage, m_pAboutPage}) {
        if (MControl* found = page ? page->GetControl(id) : nullptr) return found;
    }
    return GetControl(id);   // the unplaced areas 38 and 39
}

void SettingDlg::UISize(CRect client) {
    if (!m_bInitialized) return;
    auto place = [this](UINT id, CRect rect) {
        if (MControl* control = FindControl(id)) control->SetRect(rect);
    };
    place(kCloseButton, CRect(client.right - 40, client.top + 10, client.right - 10, client.top + 40));
    place(1, CRect(245, 1, client.right - 1, client.bottom - 1));
    place(kTabStrip, CRect(5, 100, 235, client.bottom - 5));
    place(kSettingsPage, CRect(240, 40, client.right - 5, client.bottom - 5));
    place(kAboutPage, CRect(240, 40, client.right - 5, client.bottom - 5));
    for (const Row& row : kRows) {
        if (!IsRectEmpty(&row.place)) place(row.id, CRect(row.place));
    }
    for (const DeviceList& list : kDeviceLists) {
        if (!IsRectEmpty(&list.place)) place(list.id, CRect(list.place));
    }
    for (const Place& other : kOtherPlaces) place(other.id, CRect(other.place));
}

void SettingDlg::ShowUpdateCheck(UINT versionLine, const CString& text) {
    if (auto* note = dynamic_cast<MControlFont*>(FindControl(versionLine == kSoftwareVersion ? kSoftwareNote : kFirmwareNote)))
        note->SetTitle(text);
}

BOOL SettingDlg::PreTranslateMessage(MSG* msg) {
    if (msg && DialogKeyOf(*msg, m_hWnd) != DialogKey::kNone) {
        DoOK();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

LRESULT SettingDlg::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code != kClickCode) return 0;
    switch (ctrlId) {
    case kCloseButton: DoOK(); return 1;
    case kProfileList:
    case kImportButton:
    case kExportButton:
    case kResetButton:
    case kLanguageList:
    case kThemeList:
    case kAutorunCheck:
    case kAutorunMinimizeCheck:
    case kExitToTrayRadio:
    case kExitProgramRadio:
    case kTickRateList:
    case kDebounceList:
    case kReportRateList:
    case kTachyonList: return PostSettingMessage(ctrlId, wParam, lParam);
    case kSoftwareVersion:
    case kFirmwareVersion:
    case kSoftwareNote:
    case kFirmwareNote: {
        // The update checks run only when the user asks for them here (a click on the
        // version or on the note under it); the note says so until the check's outcome
        // replaces it.
        const bool software = ctrlId == kSoftwareVersion || ctrlId == kSoftwareNote;
        ShowUpdateCheck(software ? kSoftwareVersion : kFirmwareVersion, DialogText(kCheckingForUpdatesText));
        if (m_queueTask) m_queueTask(software ? kTaskCheckSoftware : kTaskCheckFirmware);
        return 1;
    }
    case kWebsiteLink:
        if (IsWebAddress(m_strWebsiteUrl)) ShellExecuteW(nullptr, L"open", m_strWebsiteUrl, nullptr, nullptr, SW_SHOWNORMAL);
        return 1;
    case kKeyTestLink:
        if (m_openKeyTest) m_openKeyTest();
        return 1;
    default: return 1;
    }
}

void SettingDlg::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HWND owner = GetParentHwnd()) ::PostMessageW(owner, msg, wParam, lParam);
}

LRESULT SettingDlg::PostSettingMessage(UINT ctrlId, WPARAM wParam, LPARAM lParam) {
    switch (ctrlId) {
    case kProfileList: Post(kProfileChosenMessage, wParam, lParam); break;
    case kExportButton: Post(kExportMessage, wParam, lParam); break;
    case kImportButton: Post(kImportMessage, wParam, lParam); break;
    case kResetButton:
        if (ShowMessageBox(m_hWnd, DialogText(kRestoreQuestionText), DialogText(kRestoreTitleText), 4) == IDCANCEL) {
            return 0;
        }
        Post(kRestoreMessage, wParam, lParam);
        break;
    case kLanguageList:
        ApplyLanguage();
        Post(kLanguageMessage, wParam != 0 ? kEnglishLanguage : kChineseLanguage, lParam);
        break;
    case kAutorunCheck: OnAutorunCheck(); break;
    case kAutorunMinimizeCheck: OnAutorunMinimizeCheck(); break;
    case kExitToTrayRadio:
    case kExitProgramRadio: OnExitModeRadio(); break;
    case kTickRateList:
    case kDebounceList:
    case kReportRateList:
    case kTachyonList: {
        const int index = static_cast<int>(ctrlId - kTickRateList);
        MComboBox2* list = m_pLists[index];
        Post(kFirstDeviceListMessage + index, list && list->GetCurSel() >= 0 ? list->GetCurData() : 0, lParam);
        break;
    }
    default: break;
    }
    return 1;
}

void SettingDlg::ApplyLanguage() {
    if (m_pLanguageList) g_nLanguageId = static_cast<int>(m_pLanguageList->GetCurData());
    ApplyTexts();
}

void SettingDlg::ApplyTexts() {
    if (m_pTabs) {
        bool retexted = false;
        for (int i = 0; i < m_pTabs->GetItemCount(); ++i) {
            TabItemInfo* tab = m_pTabs->GetItemInfo(i);
            if (!tab || tab->nID > 1) continue;
            const CString text = DialogText(tab->nID == 0 ? kSettingsTabText : kAboutTabText);
            if (tab->strText == text) continue;
            tab->strText = text;
            retexted = true;
        }
        if (retexted) m_pTabs->UpdateControl(TRUE, FALSE);
    }
    const HandedIn values{m_strDeviceName, m_strSoftwareVersion, m_strFirmwareVersion, m_strWebsiteUrl};
    for (const Row& row : kRows) {
        if (row.id != kProfileCaption) Retext(FindControl(row.id), RowText(row, values));   // the hidden caption keeps its text
    }
    for (const ProfileButton& b : kProfileButtons) {
        if (MControl* button = FindControl(b.id)) button->SetTooltip(DialogText(b.tooltip));
    }
    if (m_pThemeList) m_pThemeList->SetItemText(0, DialogText(kThemeEntryText));
    for (int i = 0; i < 4; ++i) {
        if (!m_pLists[i]) continue;
        for (int e = 0; e < kDeviceLists[i].count; ++e) m_pLists[i]->SetItemText(e, DialogText(kDeviceLists[i].entries[e].textId));
    }
}

void SettingDlg::Refresh() {
    ApplyTexts();
    Retext(FindControl(kProfileCaption), DialogText(kProfileCaptionText));
    if (m_pTabs) m_pTabs->SetSelectItem(0);
    FillDeviceLists();
    if (m_pProfileList) m_pProfileList->DelAllItems();
    SetInitialStates();
}

void SettingDlg::DrawAhead() {
    if (!HasHandle() || m_bOpen || ::IsWindowVisible(m_hWnd)) return;
    // Over the dialog's own fill: the pictures the controls keep are made over the pixels
    // the open will show beneath them.
    const Gdiplus::Color back = Manager::m_left_bkcolor;
    m_PaintManager.DrawControlsUnseen(RGB(back.GetR(), back.GetG(), back.GetB()));
}

UINT SettingDlg::Open() {
    if (!HasHandle() || m_bOpen) return 0;
    // Built ahead of this open, or shown before: what was handed in or stored since shows.
    Refresh();
    HWND self = m_hWnd;
    HWND owner = ::GetWindow(self, GW_OWNER);
    m_nResult = 0;
    m_bOpen = true;
    ::ShowWindow(self, SW_SHOW);
    // Only what this dialog disabled is enabled again: an owner another modal window has
    // disabled stays so.
    m_bEnableOwner = owner && ::IsWindowEnabled(owner);
    if (m_bEnableOwner) ::EnableWindow(owner, FALSE);
    MSG msg;
    while (m_bOpen && ::IsWindow(self)) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The program ends: the quit request goes on to the loop outside.
            Hide(0);
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (m_bOpen) Hide(0);   // the window went away under the loop
    return m_nResult;
}

void SettingDlg::Hide(WPARAM result) {
    if (!m_bOpen) return;
    m_bOpen = false;
    m_nResult = static_cast<UINT>(result);
    HWND owner = HasHandle() ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
    // The owner enabled before the dialog goes, so that it becomes the active window.
    if (m_bEnableOwner && owner) ::EnableWindow(owner, TRUE);
    m_bEnableOwner = false;
    if (HasHandle()) {
        // The control under the pointer (the close button) drops its hover look, which
        // the next open would otherwise show.
        OnWindowMessage(WM_MOUSELEAVE, 0, 0);
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    if (owner) ::SetFocus(owner);
}

void SettingDlg::OnAutorunCheck() {
    if (!m_pAutorunCheck) return;
    if (m_pAutorunCheck->GetCheck()) {
        if (m_pAutorunMinimizeCheck) m_pAutorunMinimizeCheck->SetEnabled(TRUE);
        SetAutorun(true);
    } else {
        if (m_pAutorunMinimizeCheck) {
            m_pAutorunMinimizeCheck->SetCheck(0);
            m_pAutorunMinimizeCheck->SetEnabled(FALSE);
        }
        SetAutorun(false);   // also writes "autorun_minimize" "0"
    }
}

void SettingDlg::OnAutorunMinimizeCheck() {
    const bool ticked = m_pAutorunMinimizeCheck && m_pAutorunMinimizeCheck->GetCheck();
    WriteRegistryString(L"autorun_minimize", ticked ? L"1" : L"0");
}

void SettingDlg::OnExitModeRadio() {
    const bool toTray = m_pExitToTrayRadio && m_pExitToTrayRadio->GetCheck();
    WriteRegistryString(L"exit_mode", toTray ? L"1" : L"0");
}
