/*
 * Shows a popup menu whose entries live in one list control inside the window. Create makes the
 * window and then the list, and AddItem relies on that list. A choice comes in through OnMessage
 * or SendMessageToParent and is posted to the owner window; a pick also closes the menu. The end
 * of the window deletes the object, so it has to be made with new.
 */
#include "MenuExWnd.h"

#include "KeyFuncLists.h"
#include "MControl.h"
#include "MenuWindowFrame.h"

namespace {

// COLORREF holds blue, green, red from high to low: this is red 3F, green 44, blue 40.
constexpr COLORREF kFillColour = 0x40443F;
constexpr COLORREF kFrameColour = 0x646464;
constexpr int kCorner = 10;
constexpr int kListMargin = 10;

}  // namespace

MenuExWnd::MenuExWnd(MObject* parent) : m_pParent(parent) {}

MenuExWnd::~MenuExWnd() {
    // PostNcDestroy can run inside this call; it reads the flag set here and leaves the object
    // alone.
    DestroyMenuWindowFirst(*this, m_bDeleting);
}

// ---- Creation and entries ----

BOOL MenuExWnd::Create(HWND owner, CRect rect, UINT message, CString image) {
    m_uMessage = message;
    m_hOwner = owner;
    if (!image.IsEmpty()) m_PaintManager.LoadBKImage(image);
    m_PaintManager.SetBackMode(BACK_MODE_FRAME, kCorner);
    // Screen coordinates, used as given; hidden until the modal run shows it.
    MWindow::Create(owner, L"Menu Window", kMenuWindowStyle, 0, rect, nullptr);
    // The list is made even without a window, so that the object behaves the same.
    const CRect listRect(kListMargin, kListMargin, rect.Width() - kListMargin, rect.Height() - kListMargin);
    // The cast gives null when no list was made, and AddItem then drops its entries. In a menu 300
    // by 200 the list reaches from 10,10 to 290,190.
    m_pList = dynamic_cast<KeyMenuFuncType*>(CreateControl(L"KeyMenuFuncType", kListId, listRect, L"", TRUE, TRUE));
    m_PaintManager.SetBackColor(kFillColour, kFrameColour);
    return m_hWnd != nullptr ? 1 : 0;
}

void MenuExWnd::AddItem(CString title, CString description, int data, CString icon) {
    if (m_pList) m_pList->AddItem(title, description, data, icon);
}

MControl* MenuExWnd::CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, int visible,
                                   int enabled) {
    return m_PaintManager.CreateControl(1u, this, className, id, rc, title, visible, enabled);
}

BOOL MenuExWnd::OnInitDialog() { return InitPopup(m_PaintManager); }

// ---- Picks and closing ----

LRESULT MenuExWnd::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM) {
    // The owner receives the control's id as lParam; the control's own lParam is not passed on.
    return ReportMenuChoice(*this, m_hOwner, m_uMessage, code, wParam, static_cast<LPARAM>(ctrlId));
}

LRESULT MenuExWnd::SendMessageToParent(UINT, UINT code, UINT wParam, LONG lParam) {
    // Here the lParam goes on as it came, and the control id is the part left out.
    return ReportMenuChoice(*this, m_hOwner, m_uMessage, code, wParam, lParam);
}

void MenuExWnd::OnDestroyMessage(HWND hwnd) {
    m_PaintManager.OnDestroyMessage(hwnd);
    m_pList = nullptr;
    // Has to stay last: it may delete this object, and no member can be touched afterwards.
    PostNcDestroy();
}

BOOL MenuExWnd::PostNcDestroy() {
    return DeleteMenuAtWindowEnd(this, m_bDeleting);
}

// ---- Message dispatch ----

LRESULT MenuExWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(m_PaintManager, msg, wParam, lParam);
}

// ---- MObject part ----

LRESULT MenuExWnd::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    return m_PaintManager.OnControlUpdate(rect, erase, control);
}

// ---- KeyMenuWnd ----

KeyMenuWnd::KeyMenuWnd(MObject* parent) : MenuExWnd(parent) {}

KeyMenuWnd::~KeyMenuWnd() = default;

void KeyMenuWnd::InitUI(CRect) {}

void KeyMenuWnd::UISize(CRect) {}

LRESULT KeyMenuWnd::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return MenuExWnd::OnMessage(ctrlId, code, wParam, lParam);
}
