// The main window's frame: its controls in creation order, their places, the close
// button with its exit mode, window dragging, the tray icon's menu, closing every popup,
// and the controls the device link changes.
#include <windows.h>

#include "AppMessage.h"
#include "CArea.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "SettingsPageIds.h"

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

// --- building ---

template <typename T>
T* KeyboardDlg::MakeFrameControl(const wchar_t* className, UINT id, BOOL visible, const wchar_t* title, BOOL enabled) {
    return dynamic_cast<T*>(CreateControl(className, id, CRect(), title, visible, enabled));
}

void KeyboardDlg::InitUI(CRect client) {
    m_pLeftPanel = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdLeftPanel, TRUE);
    SetArea(m_pLeftPanel, Manager::m_left_bkcolor, FALSE);
    m_pRightPanel = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdRightPanel, TRUE);
    SetArea(m_pRightPanel, Manager::m_right_bkcolor, FALSE);
    m_pLowerArea = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdLowerArea, TRUE);
    SetArea(m_pLowerArea, Manager::m_bottom_bkcolor, TRUE);
    m_pBackground = MakeFrameControl<MControlFont>(L"MPicture", kIdBackground, TRUE);
    if (m_pBackground) m_pBackground->SetImage(L"main_bkg.png", 1);
    m_pCaptionBar = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdCaptionBar, FALSE);
    SetArea(m_pCaptionBar, Gdiplus::Color(kCaptionBarColor), FALSE);
    m_pLogo = MakeFrameControl<MControlFont>(L"MPicture", kIdLogo, TRUE);
    if (m_pLogo) m_pLogo->SetImage(L"logo\\logo.png", 1);
    m_pCaption = MakeFrameControl<MControlFont>(L"MText", kIdCaption, FALSE, GetLanguageText(L"CAPTION", 1));
    if (m_pCaption) {
        m_pCaption->SetTextColor(Gdiplus::Color(m_captionColor));
        m_pCaption->SetAlignment(kDrawTextCentre);
        m_pCaption->SetFont(Manager::GetFontName(), 20, Gdiplus::FontStyleBold);
    }
    m_pModelBox = MakeFrameControl<MComboBox2>(L"MComboBox2", kIdModelBox, FALSE, L"", FALSE);
    InitModelBox();
    m_pWebsiteButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdWebsiteButton, FALSE);
    SetImageButton(m_pWebsiteButton, L"icon\\btn_website.png", GetLanguageText(L"KB.DIALOG", 60));
    m_pUserDocButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdUserDocButton, FALSE);
    SetImageButton(m_pUserDocButton, L"icon\\btn_userdoc.png", GetLanguageText(L"KB.DIALOG", 61));
    m_pForumButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdForumButton, FALSE);
    SetImageButton(m_pForumButton, L"icon\\btn_bbs.png", GetLanguageText(L"KB.DIALOG", 62));
    m_pSoftwareUpgradeButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdSoftwareUpgradeButton, FALSE);
    SetImageButton(m_pSoftwareUpgradeButton, L"icon\\btn_softwareupgrade.png", GetLanguageText(L"KB.DIALOG", 63));
    m_pFirmwareUpgradeButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdFirmwareUpgradeButton, FALSE);
    SetImageButton(m_pFirmwareUpgradeButton, L"icon\\btn_firmwareupgrade.png", GetLanguageText(L"KB.DIALOG", 64));
    m_pProfileFrame = MakeFrameControl<CRoundArea>(L"CRoundArea", kIdProfileFrame, TRUE);
    if (m_pProfileFrame) {
        m_pProfileFrame->SetColor(Manager::m_left_bkcolor);
        m_pProfileFrame->SetFrame(TRUE, Manager::m_right_bkcolor, 2);
    }
    m_pProfileLabel = MakeFrameControl<MControlFont>(L"MText", kIdProfileLabel, TRUE, GetLanguageText(L"KB.DIALOG", 100));
    if (m_pProfileLabel) {
        m_pProfileLabel->SetTextColor(Manager::m_normal_color);
        m_pProfileLabel->SetFont(L"AlibabaPuHuiTi-Medium", 14, Gdiplus::FontStyleRegular);
    }
    m_pProfileBox = MakeFrameControl<MComboBox>(L"MComboBox", kIdProfileBox, TRUE);
    InitProfileBox();
    m_pProfileMenuButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdProfileMenuButton, TRUE);
    SetImageButton(m_pProfileMenuButton, L"icon_btn_moreprofile.png", GetLanguageText(L"KB.DIALOG", 38));
    m_pExportButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdExportButton, TRUE);
    SetImageButton(m_pExportButton, L"icon_btn_export.png", GetLanguageText(L"KB.DIALOG", 106));
    m_pImportButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdImportButton, TRUE);
    SetImageButton(m_pImportButton, L"icon_btn_import.png", GetLanguageText(L"KB.DIALOG", 107));

    m_pKeyPage = MakeFrameControl<MControl>(L"MTabLayout", kIdKeyPage, FALSE);
    m_pAdvancedKeyPage = MakeFrameControl<MControl>(L"MTabLayout", kIdAdvancedKeyPage, FALSE);
    m_pLightingPage = MakeFrameControl<MControl>(L"MTabLayout", kIdLightingPage, FALSE);
    m_pMacroPage = MakeFrameControl<MControl>(L"MTabLayout", kIdMacroPage, FALSE);
    m_pPerformancePage = MakeFrameControl<MControl>(L"MTabLayout", kIdPerformancePage, FALSE);
    m_pSettingsPage = MakeFrameControl<MControl>(L"MTabLayout", kIdSettingsPage, FALSE);
    m_pHomePanel = MakeFrameControl<MControl>(L"MTabLayout", kIdHomePanel, FALSE);
    m_pPageTabs = MakeFrameControl<MTabCtrl>(L"MTabCtrl", kIdPageTabs, FALSE);
    InitPageTabs();
    if (auto* home = dynamic_cast<MPanel*>(m_pHomePanel)) {
        // An area of the view, not a child: the view then takes the mouse only over its
        // picture and text, and the title buttons over it stay reachable.
        m_pHomeArea = dynamic_cast<CRoundArea*>(home->CreateArea(L"CRoundArea", kIdHomeArea, CRect(), L"", TRUE, TRUE));
        SetArea(m_pHomeArea, Manager::m_left_bkcolor, FALSE);
        m_pHomePicture = dynamic_cast<MControlFont*>(home->CreateControl(L"MPicture", kIdHomePicture, CRect(), L"", TRUE, TRUE));
        if (m_pHomePicture) m_pHomePicture->SetImage(kNoKeyboardPicture, 1);
        m_pHomeText = dynamic_cast<MControlFont*>(
            home->CreateControl(L"MText", kIdHomeText, CRect(), GetLanguageText(L"KB.DIALOG", 820), TRUE, TRUE));
        if (m_pHomeText) {
            m_pHomeText->SetTextColor(Gdiplus::Color(kStartTextColor));
            m_pHomeText->SetAlignment(kDrawTextCentre, kDrawTextVCentre);
            m_pHomeText->SetFont(Manager::GetFontName(), 20, Gdiplus::FontStyleBold);
        }
    }

    m_pCloseButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdCloseButton, TRUE);
    m_pMaxButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdMaxButton, TRUE);
    m_pMinButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdMinButton, TRUE);
    m_pSettingsButton = MakeFrameControl<MControlFont>(L"MImageButton", kIdSettingsButton, TRUE);
    int exitMode = ReadRegistryInt(L"exit_mode");
    SetImageButton(m_pCloseButton, L"btn_close.png", GetLanguageText(L"KB.DIALOG", exitMode == 2 ? 17 : 16));
    SetImageButton(m_pMaxButton, L"btn_max.png", GetLanguageText(L"KB.DIALOG", 2));
    SetImageButton(m_pMinButton, L"btn_min.png", GetLanguageText(L"KB.DIALOG", 3));
    SetImageButton(m_pSettingsButton, L"btn_set.png", L"\u7CFB\u7EDF\u8BBE\u7F6E");   // the fixed "system settings" tip
    InitTitleButtons();
    // The frame's decorations take no mouse: the paint manager keeps the pointer's control
    // while the pointer stays inside it, so a decoration under the pointer would keep every
    // control drawn over it from being pointed at.
    for (MControl* decoration : {static_cast<MControl*>(m_pLeftPanel), static_cast<MControl*>(m_pRightPanel),
                                 static_cast<MControl*>(m_pLowerArea), static_cast<MControl*>(m_pBackground),
                                 static_cast<MControl*>(m_pCaptionBar), static_cast<MControl*>(m_pLogo),
                                 static_cast<MControl*>(m_pCaption), static_cast<MControl*>(m_pProfileFrame),
                                 static_cast<MControl*>(m_pProfileLabel)}) {
        if (decoration) decoration->SetRresponse(FALSE);
    }
    m_frameBuilt = true;
    // The pages follow the first paint (BuildPages).
    UISize(client);
}

void KeyboardDlg::UISize(CRect client) {
    // Nothing to place before InitUI has made the frame (the library sizes the window
    // while it is being created).
    if (!m_frameBuilt) return;
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    const int width = right - left, height = bottom - top;
    Place(m_pLeftPanel, 0, 0, kLeftPanelWidth, bottom);
    Place(m_pRightPanel, kLeftPanelWidth - 1, 0, right, bottom);
    Place(m_pLowerArea, 244, 500, right - 15, bottom - 2);
    Place(m_pBackground, left, top, right, bottom);
    if (m_pLogo) {
        CSize logo = m_pLogo->GetImageSize();
        Place(m_pLogo, 20, 5, 20 + logo.cx, 5 + logo.cy);
    }
    const int gap = (width - kLeftPanelWidth) / 2;
    Place(m_pModelBox, gap + 190, 10, gap + 370, 40);
    Place(m_pCloseButton, right - 50, 10, right - 20, 40);
    Place(m_pMinButton, right - 85, 10, right - 55, 40);
    Place(m_pSettingsButton, right - 120, 10, right - 90, 40);
    Place(m_pPageTabs, 10, 95, 220, 395);
    for (MControl* page : {m_pKeyPage, m_pAdvancedKeyPage, m_pLightingPage, m_pMacroPage, m_pPerformancePage, m_pSettingsPage}) {
        Place(page, 230, 60, right - 5, bottom - 5);
    }
    Place(m_pHomePanel, 0, 0, right, bottom);
    Place(m_pHomeArea, 0, 0, right, bottom);
    const int pictureX = (width - 176) / 2, pictureY = (height - 178) / 2;
    Place(m_pHomePicture, pictureX, pictureY, pictureX + 178, pictureY + 178);
    const int textX = (width - 600) / 2;
    Place(m_pHomeText, textX, pictureY + 160, textX + 600, pictureY + 220);
    if (!m_pagesBuilt) return;
    LayoutKeyPage(client);
    if (m_pAdvancedKeyPage) m_advancedPage->Layout(client);
    m_macroPage->Layout(client);
    m_lightingPage->Layout(client);
    if (m_pPerformancePage) m_perfPage->Layout(client);
    m_settingsPage->Layout(client);
}

// --- close, tray, dragging ---

LRESULT KeyboardDlg::OnCloseButton() {
    if (ReadRegistryInt(L"exit_mode") == 1) {
        ShowWindow(SW_HIDE);
        return 1;
    }
    EndProgram();
    return 0;
}

void KeyboardDlg::BringBack() {
    SetForegroundWindow(m_hWnd);
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow(m_hWnd);
    BringWindowToTop(m_hWnd);
}

LRESULT KeyboardDlg::OnTrayNotify(LPARAM lParam) {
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
        SetForegroundWindow(m_hWnd);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
        DestroyMenu(menu);
        break;
    }
    default: break;
    }
    return 0;
}

BOOL KeyboardDlg::OnLButtonDown(UINT flags, CPoint pt) {
    // A press on the window's background drags the window: where no control takes the
    // mouse (the frame's decorations take none). A press on a control, or on a page, is
    // theirs: the system's move loop would take the button's release from them.
    if (m_PaintManager.ControlAt(flags, pt)) return 0;
    ::ReleaseCapture();
    ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return 0;
}

// --- controls the device link changes (UI thread) ---

MControl* KeyboardDlg::FrameControl(UiControl control) const {
    switch (control) {
    case UiControl::kStatusText: return m_pHomeText;
    case UiControl::kStatusPicture: return m_pHomePicture;
    case UiControl::kMainPanel: return m_pBackground;
    case UiControl::kMainTab: return m_pPageTabs;
    case UiControl::kHomePanel: return m_pHomePanel;
    case UiControl::kDeviceCaption: return m_pCaption;
    case UiControl::kModelCaption: return m_pSettingsPage ? m_pSettingsPage->GetControl(settings_page::kModelText) : nullptr;
    case UiControl::kSoftwareVersionText:
        return m_pSettingsPage ? m_pSettingsPage->GetControl(settings_page::kSoftwareNote) : nullptr;
    case UiControl::kFirmwareVersionText:
        return m_pSettingsPage ? m_pSettingsPage->GetControl(settings_page::kFirmwareNote) : nullptr;
    default: return nullptr;
    }
}

void KeyboardDlg::SetControlVisible(UiControl control, bool visible) {
    if (MControl* target = FrameControl(control)) target->SetVisible(visible ? TRUE : FALSE);
}

void KeyboardDlg::SetControlImage(UiControl control, const CString& file, int imageCount) {
    if (auto* target = dynamic_cast<MControlFont*>(FrameControl(control))) target->SetImage(file, imageCount);
}

void KeyboardDlg::SetControlTitle(UiControl control, const CString& text) {
    if (auto* target = dynamic_cast<MControlFont*>(FrameControl(control))) target->SetTitle(text);
}
