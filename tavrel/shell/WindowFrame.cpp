// The main window's frame: its controls in creation order and their places, the close
// button with its exit mode, the tray icon's clicks, and the controls the device link
// changes.
#include "WindowFrame.h"

#include <windows.h>

#include <iterator>
#include <span>

#include "AppMessage.h"
#include "CArea.h"
#include "AppMessage.h"
#include "MDialog.h"
#include "ProfileMenu.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "PageViews.h"

namespace {
constexpr Gdiplus::ARGB kCaptionBarColor = 0xFF3F4440;
constexpr Gdiplus::ARGB kStartTextColor = 0xFFFFFFFF;
constexpr int kLeftPanelWidth = 230;
constexpr UINT kDrawTextCentre = 1;    // DT_CENTER
constexpr UINT kDrawTextVCentre = 4;   // DT_VCENTER

void Place(MControl* control, int left, int top, int right, int bottom) {
    if (control) control->SetRect(CRect(left, top, right, bottom));
}

void SetArea(CRoundArea* area, Gdiplus::Color color, BOOL round) {
    if (!area) return;
    area->SetColor(color);
    area->SetRound(round);
}

// An image button of the frame: image (one cell) and tooltip.
void SetImageButton(MControlFont* button, const wchar_t* image, const CString& tooltip) {
    if (!button) return;
    button->SetImage(image, 1);
    button->SetTooltip(tooltip);
}
}  // namespace

// An image button of the frame: its control, shown at once or not, image (one cell) and
// tooltip text.
struct FrameImageButton {
    MControlFont* FrameControls::*control;
    UINT id;
    BOOL visible;
    const wchar_t* image;
    int tooltipText;
};

namespace {
// The links and update checks beside the caption, shown by the settings page's choices.
constexpr FrameImageButton kLinkButtons[] = {
    {&FrameControls::websiteButton, kIdWebsiteButton, FALSE, L"icon\\btn_website.png", 60},
    {&FrameControls::userDocButton, kIdUserDocButton, FALSE, L"icon\\btn_userdoc.png", 61},
    {&FrameControls::forumButton, kIdForumButton, FALSE, L"icon\\btn_bbs.png", 62},
    {&FrameControls::softwareUpgradeButton, kIdSoftwareUpgradeButton, FALSE, L"icon\\btn_softwareupgrade.png", 63},
    {&FrameControls::firmwareUpgradeButton, kIdFirmwareUpgradeButton, FALSE, L"icon\\btn_firmwareupgrade.png", 64},
};
// The profile commands beside the profile box.
constexpr FrameImageButton kProfileButtons[] = {
    {&FrameControls::profileMenuButton, kIdProfileMenuButton, TRUE, L"icon_btn_moreprofile.png", 38},
    {&FrameControls::exportButton, kIdExportButton, TRUE, L"icon_btn_export.png", 106},
    {&FrameControls::importButton, kIdImportButton, TRUE, L"icon_btn_import.png", 107},
};
}  // namespace

WindowFrame::WindowFrame(const Parts& parts) : m_parts(parts) {}

// --- building ---

void WindowFrame::MakeImageButtons(const FrameImageButton* buttons, size_t count) {
    for (const FrameImageButton& made : std::span(buttons, count)) {
        MControlFont* button = MakeFrameControl<MControlFont>(L"MImageButton", made.id, made.visible);
        m_controls.*made.control = button;
        SetImageButton(button, made.image, GetLanguageText(L"KB.DIALOG", made.tooltipText));
    }
}

template <typename T>
T* WindowFrame::MakeFrameControl(const wchar_t* className, UINT id, BOOL visible, const wchar_t* title, BOOL enabled) {
    return dynamic_cast<T*>(m_parts.window.CreateControl(className, id, CRect(), title, visible, enabled));
}

void WindowFrame::BuildControls() {
    m_controls.leftPanel = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdLeftPanel, TRUE);
    SetArea(m_controls.leftPanel, Manager::m_left_bkcolor, FALSE);
    m_controls.rightPanel = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdRightPanel, TRUE);
    SetArea(m_controls.rightPanel, Manager::m_right_bkcolor, FALSE);
    m_controls.lowerArea = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdLowerArea, TRUE);
    SetArea(m_controls.lowerArea, Manager::m_bottom_bkcolor, TRUE);
    // Shown with its picture (LoadCoveredPictures): until then it would only be drawn empty.
    m_controls.background = MakeFrameControl<MControlFont>(L"MPicture", kIdBackground, FALSE);
    m_controls.captionBar = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdCaptionBar, FALSE);
    SetArea(m_controls.captionBar, Gdiplus::Color(kCaptionBarColor), FALSE);
    m_controls.logo = MakeFrameControl<MControlFont>(L"MPicture", kIdLogo, TRUE);
    if (m_controls.logo) m_controls.logo->SetImage(L"logo\\logo.png", 1);
    m_controls.caption = MakeFrameControl<MControlFont>(L"MText", kIdCaption, FALSE, GetLanguageText(L"CAPTION", 1));
    if (m_controls.caption) {
        m_controls.caption->SetTextColor(Gdiplus::Color(m_captionColor));
        m_controls.caption->SetAlignment(kDrawTextCentre);
        m_controls.caption->SetFont(Manager::GetFontName(), 20, Gdiplus::FontStyleBold);
    }
    m_controls.modelBox = MakeFrameControl<MComboBox2>(L"MComboBox2", kIdModelBox, FALSE, L"", FALSE);
    InitModelBox();
    MakeImageButtons(kLinkButtons, std::size(kLinkButtons));
    BuildProfileControls();

    m_controls.keyPage = MakeFrameControl<MControl>(L"MTabLayout", kIdKeyPage, FALSE);
    m_controls.advancedKeyPage = MakeFrameControl<MControl>(L"MTabLayout", kIdAdvancedKeyPage, FALSE);
    m_controls.lightingPage = MakeFrameControl<MControl>(L"MTabLayout", kIdLightingPage, FALSE);
    m_controls.macroPage = MakeFrameControl<MControl>(L"MTabLayout", kIdMacroPage, FALSE);
    m_controls.performancePage = MakeFrameControl<MControl>(L"MTabLayout", kIdPerformancePage, FALSE);
    m_controls.settingsPage = MakeFrameControl<MControl>(L"MTabLayout", kIdSettingsPage, FALSE);
    m_controls.homePanel = MakeFrameControl<MControl>(L"MTabLayout", kIdHomePanel, FALSE);
    m_controls.pageTabs = MakeFrameControl<MTabCtrl>(L"MTabCtrl", kIdPageTabs, FALSE);
    InitPageTabs();
    BuildHomeView();

    BuildTitleButtons();
    // The frame's decorations take no mouse: the paint manager keeps the pointer's control
    // while the pointer stays inside it, so a decoration under the pointer would keep every
    // control drawn over it from being pointed at.
    for (MControl* decoration : {static_cast<MControl*>(m_controls.leftPanel), static_cast<MControl*>(m_controls.rightPanel),
                                 static_cast<MControl*>(m_controls.lowerArea), static_cast<MControl*>(m_controls.background),
                                 static_cast<MControl*>(m_controls.captionBar), static_cast<MControl*>(m_controls.logo),
                                 static_cast<MControl*>(m_controls.caption), static_cast<MControl*>(m_controls.profileFrame),
                                 static_cast<MControl*>(m_controls.profileLabel)}) {
        if (decoration) decoration->SetRresponse(FALSE);
    }
    m_built = true;
}

// The profile frame: its label, the profile box and the profile buttons.
void WindowFrame::BuildProfileControls() {
    m_controls.profileFrame = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdProfileFrame, TRUE);
    if (m_controls.profileFrame) {
        m_controls.profileFrame->SetColor(Manager::m_left_bkcolor);
        m_controls.profileFrame->SetFrame(TRUE, Manager::m_right_bkcolor, 2);
    }
    m_controls.profileLabel = MakeFrameControl<MControlFont>(L"MText", kIdProfileLabel, TRUE, GetLanguageText(L"KB.DIALOG", 100));
    if (m_controls.profileLabel) {
        m_controls.profileLabel->SetTextColor(Manager::m_normal_color);
        m_controls.profileLabel->SetFont(L"AlibabaPuHuiTi-Medium", 14, Gdiplus::FontStyleRegular);
    }
    m_controls.profileBox = MakeFrameControl<MComboBox>(L"MComboBox", kIdProfileBox, TRUE);
    InitProfileBox();
    MakeImageButtons(kProfileButtons, std::size(kProfileButtons));
}

// The start view's content, made inside its panel (the home panel).
void WindowFrame::BuildHomeView() {
    auto* home = dynamic_cast<MPanel*>(m_controls.homePanel);
    if (!home) return;
    // An area of the view, not a child: the view then takes the mouse only over its
    // picture and text, and the title buttons over it stay reachable.
    m_controls.homeArea = dynamic_cast<CRoundArea*>(home->CreateArea(L"CRoundArea", kIdHomeArea, CRect(), L"", TRUE, TRUE));
    SetArea(m_controls.homeArea, Manager::m_left_bkcolor, FALSE);
    m_controls.homePicture = dynamic_cast<MControlFont*>(home->CreateControl(L"MPicture", kIdHomePicture, CRect(), L"", TRUE, TRUE));
    if (m_controls.homePicture) m_controls.homePicture->SetImage(WindowFrame::kNoKeyboardPicture, 1);
    m_controls.homeText = dynamic_cast<MControlFont*>(
        home->CreateControl(L"MText", kIdHomeText, CRect(), GetLanguageText(L"KB.DIALOG", 820), TRUE, TRUE));
    if (m_controls.homeText) {
        m_controls.homeText->SetTextColor(Gdiplus::Color(kStartTextColor));
        m_controls.homeText->SetAlignment(kDrawTextCentre, kDrawTextVCentre);
        m_controls.homeText->SetFont(Manager::GetFontName(), 20, Gdiplus::FontStyleBold);
    }
}

// The title buttons (close, maximise, minimise, settings) with their tips; the close
// button's tip follows the exit mode.
void WindowFrame::BuildTitleButtons() {
    m_controls.closeButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdCloseButton, TRUE);
    m_controls.maxButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdMaxButton, TRUE);
    m_controls.minButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdMinButton, TRUE);
    m_controls.settingsButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdSettingsButton, TRUE);
    int exitMode = ReadRegistryInt(L"exit_mode");
    SetImageButton(m_controls.closeButton, L"btn_close.png", GetLanguageText(L"KB.DIALOG", exitMode == 2 ? 17 : 16));
    SetImageButton(m_controls.maxButton, L"btn_max.png", GetLanguageText(L"KB.DIALOG", 2));
    SetImageButton(m_controls.minButton, L"btn_min.png", GetLanguageText(L"KB.DIALOG", 3));
    SetImageButton(m_controls.settingsButton, L"btn_set.png", L"\u7CFB\u7EDF\u8BBE\u7F6E");   // the fixed "system settings" tip
    InitTitleButtons();
}

void WindowFrame::PlaceControls(CRect client) {
    if (!m_built) return;
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    const int width = right - left, height = bottom - top;
    Place(m_controls.leftPanel, 0, 0, kLeftPanelWidth, bottom);
    Place(m_controls.rightPanel, kLeftPanelWidth - 1, 0, right, bottom);
    Place(m_controls.lowerArea, 244, 500, right - 15, bottom - 2);
    Place(m_controls.background, left, top, right, bottom);
    if (m_controls.logo) {
        CSize logo = m_controls.logo->GetImageSize();
        Place(m_controls.logo, 20, 5, 20 + logo.cx, 5 + logo.cy);
    }
    // The device caption, shown in the title band only while it has news (settings not
    // saved).
    Place(m_controls.caption, kLeftPanelWidth + 20, 12, right - 200, 46);
    const int gap = (width - kLeftPanelWidth) / 2;
    Place(m_controls.modelBox, gap + 190, 10, gap + 370, 40);
    Place(m_controls.closeButton, right - 50, 10, right - 20, 40);
    Place(m_controls.minButton, right - 85, 10, right - 55, 40);
    Place(m_controls.settingsButton, right - 120, 10, right - 90, 40);
    Place(m_controls.pageTabs, 10, 95, 220, 395);
    for (MControl* page : {m_controls.keyPage, m_controls.advancedKeyPage, m_controls.lightingPage, m_controls.macroPage,
                           m_controls.performancePage, m_controls.settingsPage}) {
        Place(page, 230, 60, right - 5, bottom - 5);
    }
    Place(m_controls.homePanel, 0, 0, right, bottom);
    Place(m_controls.homeArea, 0, 0, right, bottom);
    const int pictureX = (width - 176) / 2, pictureY = (height - 178) / 2;
    Place(m_controls.homePicture, pictureX, pictureY, pictureX + 178, pictureY + 178);
    const int textX = (width - 600) / 2;
    Place(m_controls.homeText, textX, pictureY + 160, textX + 600, pictureY + 220);
}

void WindowFrame::LoadCoveredPictures() {
    if (m_coveredPicturesLoaded || !m_built) return;
    m_coveredPicturesLoaded = true;
    if (!m_controls.background) return;
    // A picture chosen meanwhile (the start view's) stays.
    if (m_controls.background->GetImageSize().cx == 0) m_controls.background->SetImage(L"main_bkg.png", 1);
    m_controls.background->SetVisible(TRUE);
}

bool WindowFrame::ShowsWhatTheStartFound() const {
    const MControl* home = m_controls.homePanel;
    if (!m_built || !home) return true;
    if (!home->IsVisible()) return m_controls.pageTabs && m_controls.pageTabs->IsVisible();
    return m_startViewPicture != kLoadingPicture;
}

MComboBox* WindowFrame::FrameProfileBox() const { return m_built ? m_controls.profileBox : nullptr; }

// --- close and tray ---

LRESULT WindowFrame::OnCloseButton() {
    if (ReadRegistryInt(L"exit_mode") == 1) {
        m_parts.window.ShowWindow(SW_HIDE);
        return 1;
    }
    m_parts.endProgram();
    return 0;
}

void WindowFrame::BringBack() {
    HWND window = m_parts.window.GetSafeHwnd();
    SetForegroundWindow(window);
    m_parts.window.ShowWindow(SW_SHOWNORMAL);
    UpdateWindow(window);
    BringWindowToTop(window);
}

LRESULT WindowFrame::OnTrayNotify(LPARAM lParam) {
    switch (lParam) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        BringBack();
        break;
    case WM_RBUTTONUP: {
        HMENU menu = CreatePopupMenu();
        if (!menu) break;
        AppendMenuW(menu, MF_STRING, kTrayExitCommand, GetLanguageText(L"KB.DIALOG", 11));
        POINT cursor{};
        GetCursorPos(&cursor);
        HWND window = m_parts.window.GetSafeHwnd();
        // A menu opened from the tray takes the keys (Esc closes it) and closes on a click
        // elsewhere only when its owner is the foreground window while it runs, and only
        // after the owner's queue has moved on once it returned (the message posted).
        SetForegroundWindow(window);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
        PostMessageW(window, WM_NULL, 0, 0);
        DestroyMenu(menu);
        break;
    }
    default: break;
    }
    return 0;
}

void WindowFrame::OnTrayExit(LPARAM lParam) {
    if (lParam == kTrayExitCode) m_parts.endProgram();
}

void WindowFrame::LockControls(bool locked) {
    const BOOL enabled = locked ? FALSE : TRUE;
    MControl* controls[] = {m_controls.closeButton,   m_controls.maxButton,     m_controls.minButton,
                            m_controls.websiteButton, m_controls.userDocButton, m_controls.forumButton,
                            m_controls.softwareUpgradeButton, m_controls.firmwareUpgradeButton, m_controls.modelBox,
                            m_controls.pageTabs};
    for (MControl* control : controls) {
        if (control) control->SetEnabled(enabled);
    }
    // The settings page's device lists are the page's own.
    if (SettingsView* settings = SettingsPage()) settings->EnableDeviceLists(!locked);
}

SettingsView* WindowFrame::SettingsPage() const { return m_parts.settingsPage ? m_parts.settingsPage() : nullptr; }

void WindowFrame::ShowFadingMessage(int textId) {
    m_parts.window.SetMessage(GetLanguageText(L"KB.DIALOG", textId), CRect(), static_cast<MsgLevel>(0));
}

// --- controls the device link changes (UI thread) ---

MControl* WindowFrame::FrameControl(UiControl control) const {
    switch (control) {
    case UiControl::kStatusText: return m_controls.homeText;
    case UiControl::kStatusPicture: return m_controls.homePicture;
    case UiControl::kMainPanel: return m_controls.background;
    case UiControl::kMainTab: return m_controls.pageTabs;
    case UiControl::kHomePanel: return m_controls.homePanel;
    case UiControl::kDeviceCaption: return m_controls.caption;
    default: break;
    }
    // The model and version lines are the settings page's.
    SettingsView* settings = SettingsPage();
    return settings ? settings->DeviceLine(control) : nullptr;
}

void WindowFrame::SetControlVisible(UiControl control, bool visible) {
    if (MControl* target = FrameControl(control)) target->SetVisible(visible ? TRUE : FALSE);
}

void WindowFrame::SetControlImage(UiControl control, const CString& file, int imageCount) {
    if (control == UiControl::kStatusPicture) m_startViewPicture = file;
    if (auto* target = dynamic_cast<MControlFont*>(FrameControl(control))) target->SetImage(file, imageCount);
}

void WindowFrame::SetControlTitle(UiControl control, const CString& text) {
    if (auto* target = dynamic_cast<MControlFont*>(FrameControl(control))) target->SetTitle(text);
}
