// The frame's controls whose classes offer more than a title and an image: the model and
// device box, the profile box, the page tab strip, the title-bar buttons and the
// frame's profile menu.
#include <windows.h>

#include "AppMessage.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "Manager.h"

void KeyboardDlg::InitModelBox() {}
void KeyboardDlg::InitProfileBox() {}
void KeyboardDlg::InitPageTabs() {}
void KeyboardDlg::InitTitleButtons() {}
void KeyboardDlg::SelectControlTab(UiControl control, int index) {
    if (control != UiControl::kMainTab) return;
    // Selecting a tab of the strip notifies the window; without a strip the page switch
    // runs by itself.
    OnPageTabSelected(index);
}
void KeyboardDlg::SelectDeviceBoxItem(int) {}
void KeyboardDlg::ClearDeviceBox() {}
void KeyboardDlg::AddDeviceBoxItem(const CString&, int) {}
LRESULT KeyboardDlg::ShowMainProfileMenu() { return 1; }
void KeyboardDlg::LeaveAdvancedKeyPage() {}
void KeyboardDlg::EnterAdvancedKeyPage() {}
void KeyboardDlg::EnterLightingPage() {}
