#include "MenuExWnd.h"

#include "KeyFuncLists.h"
#include "MControl.h"
#include "MDialog.h"  // WM_USERCLOSEWINDOW
#include "MenuWindowFrame.h"
#include "WindowDispatch.h"

namespace {

constexpr COLORREF kFillColour = 0x40443F;
constexpr COLORREF kFrameColour = 0x646464;
constexpr int kCorner = 10;
constexpr int kListMargin = 10;

}  // namespace

MenuExWnd::MenuExWnd(MObject* parent) : m_pParent(parent) {}

MenuExWnd::~MenuExWnd() {
    // Deleted by its owner while the window lives: the window goes first, and its last
    // message must not delete the object a second time.
    m_bDeleting = true;
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool MenuExWnd::HasHandle() const { return m_hWnd != nullptr && m_hWnd != reinterpret_cast<HWND>(-1); }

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

BOOL MenuExWnd::OnCreate(CREATESTRUCTW*) {
    if (HasHandle()) ApplyMenuWindowStyle(m_hWnd);
    return 1;
}

BOOL MenuExWnd::OnInitDialog() {
    m_PaintManager.Init(m_hWnd, this);
    m_PaintManager.EnableWndDrag(FALSE);
    CRect client;
    if (m_hWnd && ::IsWindow(m_hWnd)) ::GetClientRect(m_hWnd, &client);
    InitUI(client);
    return 1;
}

void MenuExWnd::InitUI(CRect) {}

void MenuExWnd::UISize(CRect) {}

// ---- Picks and closing ----

LRESULT MenuExWnd::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM) {
    if (PostMenuChoice(m_hOwner, m_uMessage, code, wParam, static_cast<LPARAM>(ctrlId))) CloseWindow();
    return 1;
}

LRESULT MenuExWnd::SendMessageToParent(UINT, UINT code, UINT wParam, LONG lParam) {
    if (PostMenuChoice(m_hOwner, m_uMessage, code, wParam, lParam)) CloseWindow();
    return 1;
}

LRESULT MenuExWnd::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    PostMenuClose(m_hWnd, wParam, lParam);
    return 1;
}

void MenuExWnd::CloseWindow() { PostMenuClose(m_hWnd, 0, 0); }

BOOL MenuExWnd::OnNcActivate(BOOL active) {
    if (!active) CloseWindow();
    return 1;
}

BOOL MenuExWnd::OnClose() { return 1; }

void MenuExWnd::OnDestroyMessage(HWND hwnd) {
    m_PaintManager.OnDestroyMessage(hwnd);
    m_pList = nullptr;
    PostNcDestroy();
}

BOOL MenuExWnd::PostNcDestroy() {
    if (!m_bDeleting) delete this;
    return 1;
}

// ---- Message dispatch ----

LRESULT MenuExWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answered = 0;
    if (DispatchToHandler(*this, msg, wParam, lParam, WM_USERCLOSEWINDOW, answered)) return answered;
    if (LRESULT handled = m_PaintManager.OnWindowMessage(msg, wParam, lParam)) return handled;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

BOOL MenuExWnd::PreTranslateMessage(MSG*) { return 0; }

BOOL MenuExWnd::OnSize(UINT, int, int) {
    CRect client;
    const bool valid = m_hWnd && ::IsWindow(m_hWnd);
    if (valid) ::GetClientRect(m_hWnd, &client);
    UISize(client);
    if (valid) ::InvalidateRect(m_hWnd, &client, FALSE);
    return 0;
}

BOOL MenuExWnd::OnWindowPosChanged(WINDOWPOS* pos) {
    if (RefreshMenuFrame(m_hWnd, pos, m_bInPosChanged)) OnSize(0, pos->cx, pos->cy);
    return 1;
}

void MenuExWnd::SetupRegion(int corner) { SetRoundMenuRegion(m_hWnd, corner); }

BOOL MenuExWnd::OnMouseMove(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnMouseLeave(UINT, LPARAM) { return 0; }
BOOL MenuExWnd::OnMouseHover(UINT, LPARAM) { return 0; }
BOOL MenuExWnd::OnMouseWheel(UINT, short, CPoint) { return 0; }
BOOL MenuExWnd::OnLButtonDown(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnLButtonUp(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnRButtonDown(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnRButtonUp(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnRButtonDblClk(UINT, CPoint) { return 0; }
BOOL MenuExWnd::OnKeyDown(UINT, UINT, UINT) { return 0; }
BOOL MenuExWnd::OnNcHitTest(CPoint) { return 0; }
BOOL MenuExWnd::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
BOOL MenuExWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }
BOOL MenuExWnd::OnWindowPosChanging(WINDOWPOS*) { return 0; }
BOOL MenuExWnd::OnPaint() { return 0; }
void MenuExWnd::OnTimer(UINT) {}
BOOL MenuExWnd::OnNcPaint() { return 0; }
BOOL MenuExWnd::OnDestroy() { return 0; }

// ---- MObject part ----

LRESULT MenuExWnd::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(ctrlId, code, wParam, lParam);
}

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
