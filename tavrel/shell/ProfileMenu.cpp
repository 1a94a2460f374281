/*
 * Opens a popup menu under a button and, for the profile button, fills it with the new, delete and
 * rename rows. OpenMenuBelow creates the empty menu, and ShowProfileMenu adds the rows before
 * placing and showing it.
 */
#include "ProfileMenu.h"

#include "LanguageText.h"
#include "MDialog.h"
#include "MenuWnd.h"
#include "WindowScale.h"

namespace {
// How far below the button's top the menu opens.
constexpr int kMenuOffset = 30;

// The profile menu's rows: item and text id.
constexpr struct {
    ProfileMenuItem item;
    int textId;
} kProfileMenuRows[] = {{kProfileMenuNew, 35}, {kProfileMenuDelete, 30}, {kProfileMenuRename, 33}};
}  // namespace

MenuWnd* OpenMenuBelow(MDialog& window, const CRect& button, UINT message, int width) {
    // The button's rectangle is relative to the window, so the point is converted to screen
    // coordinates in place before the menu is created there.
    POINT point{button.left, button.top + kMenuOffset};
    HWND owner = window.GetSafeHwnd();
    WindowScale::ComposedToScreen(owner, &point);
    auto* menu = new MenuWnd(&window);
    if (!menu->Create(owner, CPoint(point.x, point.y), message, CString(), 30, width, BACK_MODE_FRAME)) {
        // A menu that could not be created is freed here, and the null result tells the caller to
        // show nothing.
        delete menu;
        return nullptr;
    }
    return menu;
}

void ShowProfileMenu(MDialog& window, const CRect& button, UINT message, int width) {
    MenuWnd* menu = OpenMenuBelow(window, button, message, width);
    if (!menu) return;
    for (const auto& row : kProfileMenuRows) menu->AddMenu(GetLanguageText(L"KB.DIALOG", row.textId), row.item, CString(), 0, 0);
    menu->SetMenuPoint();
    menu->ShowModal(1);
}
