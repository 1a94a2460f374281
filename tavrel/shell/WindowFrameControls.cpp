// The frame's controls whose classes offer more than a title and an image: the page tab
// strip and its pages, the model and device box, the profile box, the title-bar buttons
// and the frame's profile menu.
#include "WindowFrame.h"

#include <windows.h>

#include <iterator>

#include "AppMessage.h"
#include "AppMessage.h"
#include "MDialog.h"
#include "ProfileMenu.h"
#include "LanguageText.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "PageId.h"
#include "ProfileMenu.h"

namespace {
// The page tab strip's tabs in tab order: page id, text id, icon and page control.
struct PageTab {
    PageId pageId;
    int textId;
    const wchar_t* icon;
    UINT pageControl;
};
constexpr PageTab kPageTabs[] = {
    {kKeyPage, 51, L"icon\\tab_customkey.png", kIdKeyPage},
    {kPerformancePage, 52, L"icon\\tab_perf.png", kIdPerformancePage},
    {kAdvancedKeyPage, 53, L"icon\\tab_advkey.png", kIdAdvancedKeyPage},
    {kMacroPage, 54, L"icon\\tab_macro.png", kIdMacroPage},
    {kLightPage, 55, L"icon\\tab_light.png", kIdLightingPage},
};
constexpr int kTabWidth = 210;
constexpr LONG kModelBoxEntryId = 101;
constexpr Gdiplus::ARGB kTitleButtonFill = 0xFF3F4440;
constexpr Gdiplus::ARGB kTitleButtonOutline = 0xFFFFFFFF;
constexpr int kTabHeight = 60;
}  // namespace

void WindowFrame::InitPageTabs() {
    MTabCtrl* tabs = m_controls.pageTabs;
    if (!tabs) return;
    tabs->SetTextColor(Manager::m_normal_color);
    tabs->SetFontWidth(17);
    tabs->SetTabType(TAB_VERTICAL);
    tabs->SetTabCtrlWidth(kTabWidth);
    tabs->SetTabCtrlHeight(kTabHeight);
    tabs->SetLeftRightPading(0, kTabWidth);
    tabs->SetTopBottomPading(0, 300);
    for (const PageTab& tab : kPageTabs) {
        tabs->InsertItem(static_cast<UINT>(tab.pageId), GetLanguageText(L"KB.DIALOG", tab.textId), tab.icon,
                         m_parts.window.GetControl(tab.pageControl), 1, kTabWidth);
    }
    tabs->SetItemWidth(kTabWidth, kTabWidth, FALSE);
    tabs->SetItemHeight(kTabHeight, kTabHeight, TRUE);
}

void WindowFrame::RetextPageTabs() {
    MTabCtrl* tabs = m_controls.pageTabs;
    if (!tabs) return;
    for (const PageTab& page : kPageTabs) {
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            TabItemInfo* tab = tabs->GetItemInfo(i);
            if (tab && static_cast<int>(tab->nID) == page.pageId) tab->strText = GetLanguageText(L"KB.DIALOG", page.textId);
        }
    }
    // The strip draws its tabs' texts again once they are all set.
    tabs->UpdateControl(TRUE, FALSE);
}

int WindowFrame::PageIdOfTab(int tabIndex) const {
    if (MTabCtrl* tabs = m_controls.pageTabs) {
        if (tabIndex < 0 || tabIndex >= tabs->GetItemCount()) return kNoPage;
        return tabs->GetItemID(tabIndex);
    }
    if (tabIndex < 0 || tabIndex >= static_cast<int>(std::size(kPageTabs))) return kNoPage;
    return kPageTabs[tabIndex].pageId;
}

void WindowFrame::SelectControlTab(UiControl control, int index) {
    if (control != UiControl::kMainTab) return;
    // Selecting a tab of the strip notifies the window, whose page switch runs; an
    // index the strip already shows changes nothing there, so the switch runs here.
    MTabCtrl* tabs = m_controls.pageTabs;
    if (tabs && tabs->GetSelectItem() != index) {
        tabs->SetSelectItem(index);
        return;
    }
    m_parts.showPage(index);
}

LRESULT WindowFrame::ShowMainProfileMenu() {
    ShowProfileMenuAt(m_controls.profileMenuButton);
    return 1;
}

void WindowFrame::ShowProfileMenuAt(MControl* anchor) {
    if (anchor) ShowProfileMenu(m_parts.window, anchor->GetRect(), WM_KEYPAGE_MENU, 120);
}

void WindowFrame::InitModelBox() {
    MComboBox2* box = m_controls.modelBox;
    if (!box) return;
    box->SetTextColor(Manager::m_normal_color);
    box->SetFont(L"AlibabaPuHuiTi-ExtraBold", 17, Gdiplus::FontStyleRegular);
    box->AddItem(L"Morla", kModelBoxEntryId);
    box->SetCurSel(0);
}

void WindowFrame::InitProfileBox() {
    MComboBox* box = m_controls.profileBox;
    if (!box) return;
    box->SetImage(L"img_combobox.png", 4);
    box->SetTextColor(Manager::m_normal_color);
    box->SetFont(L"AlibabaPuHuiTi-Regular", 14, Gdiplus::FontStyleRegular);
    box->SetShowEdit(TRUE);
    box->SetCurSel(0);
}

// The device box is the model box: the device table's entries by display name and id.
void WindowFrame::SelectDeviceBoxItem(int entryId) {
    if (MComboBox2* box = m_controls.modelBox) box->SelectData(entryId);
}

void WindowFrame::ClearDeviceBox() {
    if (MComboBox2* box = m_controls.modelBox) box->DelAllItems();
}

void WindowFrame::AddDeviceBoxItem(const CString& name, int entryId) {
    if (MComboBox2* box = m_controls.modelBox) box->AddItem(name, entryId);
}

void WindowFrame::InitTitleButtons() {
    const Gdiplus::Color fill(kTitleButtonFill);
    const Gdiplus::Color outline(kTitleButtonOutline);
    for (MControlFont* control : {m_controls.closeButton, m_controls.maxButton, m_controls.minButton, m_controls.settingsButton}) {
        if (auto* button = dynamic_cast<MImageButton*>(control)) {
            button->SetHoverColor(fill, outline);
            button->SetDownColor(fill, outline);
        }
    }
}
