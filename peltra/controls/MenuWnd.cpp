/*
 * Runs a popup menu of MenuItem rows that sizes its window to them. AddMenu and AddSeparator make
 * rows, and SetMenuPoint stacks them and sets the window's height. Changes to rows are queued,
 * replayed by InitUI and, while the window exists, also applied at once. Choices are posted to the
 * owner window, and the end of the window deletes the object, so it has to be made with new. A
 * locked set of live menus lets holders of a pointer ask whether its menu still exists.
 */
#include "MenuWnd.h"

#include <cwchar>
#include <memory>
#include <set>

#include "LiveMenus.h"
#include "MenuWindowFrame.h"
#include "MControl.h"
#include "MRender.h"
#include "MenuItem.h"
#include "ScopedLock.h"
#include "WindowDispatch.h"

namespace {

constexpr COLORREF kFillColour = 0xFBFBFB;
constexpr COLORREF kFrameColour = 0x969696;
// SetMenuPoint places a control that is no MenuItem only when it has this id, and then as a thin
// line.
constexpr UINT kAnyOtherLineId = 0xFFFFFFFF;

// A change of one field of the row named by the key; the other fields say "unchanged".
template <typename Field>
MenuItemChange ChangeOf(const CString& key, Field MenuItemChange::*field, const Field& value) {
    MenuItemChange change;
    change.strKey = key;
    change.*field = value;
    return change;
}

// Made on first use and kept until the process ends, so that a menu destroyed along with the
// program's statics still finds its lock. The set below is kept for the same reason.
CriticalSection& LiveMenusLock() {
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

std::set<MenuWnd*>& LiveMenus() {
    static std::set<MenuWnd*>* menus = new std::set<MenuWnd*>;
    return *menus;
}

}  // namespace

void AddLiveMenu(MenuWnd* menu) {
    ScopedLock lock(LiveMenusLock());
    LiveMenus().insert(menu);
}

void RemoveLiveMenu(MenuWnd* menu) {
    ScopedLock lock(LiveMenusLock());
    LiveMenus().erase(menu);
}

// Only the address is compared, so the pointer may be that of a menu already deleted. The lock is
// given back before the caller acts on the answer.
bool IsLiveMenu(MenuWnd* menu) {
    ScopedLock lock(LiveMenusLock());
    return LiveMenus().count(menu) != 0;
}

MenuWnd::MenuWnd(MObject* parent) : m_pParent(parent) {
    m_PaintManager.SetBackColor(kFillColour, kFrameColour);
    AddLiveMenu(this);
}

MenuWnd::~MenuWnd() {
    // Taken off the set before its window goes, so that IsLiveMenu already denies this menu during
    // the rest of the teardown.
    RemoveLiveMenu(this);
    DestroyMenuWindowFirst(*this, m_bDeleting);
}

// ---- Creation ----

BOOL MenuWnd::Create(HWND owner, CPoint pt, UINT message, CString image, int corner, int width, enumBackMode mode) {
    if (!image.IsEmpty()) m_PaintManager.LoadBKImage(image);
    m_PaintManager.SetBackMode(mode, corner);
    // Has to be set before CreateMenuWindow, which takes the window's size from it.
    m_nWidth = width;
    return CreateMenuWindow(owner, pt, message);
}

BOOL MenuWnd::Create(HWND owner, CPoint pt, UINT message, UINT image, int corner, int width, enumBackMode mode) {
    m_PaintManager.LoadBKImage(image, CString(L"PNG"));
    m_PaintManager.SetBackMode(mode, corner);
    m_nWidth = width;
    return CreateMenuWindow(owner, pt, message);
}

// Leaves width, back picture and back mode as they are.
BOOL MenuWnd::Create(HWND owner, CPoint pt, UINT message) { return CreateMenuWindow(owner, pt, message); }

// A square of the menu's width at the point, used as given: the menu does not move
// itself onto the screen. Hidden until the modal run shows it.
BOOL MenuWnd::CreateMenuWindow(HWND owner, CPoint pt, UINT message) {
    // Stored before the window is made, so that a report during its creation already finds its
    // owner and message.
    m_uMessage = message;
    m_hOwner = owner;
    // The height is provisional: SetMenuPoint replaces it once the rows are known.
    MWindow::Create(owner, L"Menu Window", kMenuWindowStyle, 0, CRect(pt.x, pt.y, pt.x + m_nWidth, pt.y + m_nWidth),
                    nullptr);
    return m_hWnd != nullptr ? 1 : 0;
}

BOOL MenuWnd::OnInitDialog() { return InitPopup(m_PaintManager); }

void MenuWnd::InitUI(CRect) {
    // Replayed in the order they were made, so that of two titles for one row the later stays. The
    // layout follows, because a row hidden by a change gives up its room.
    for (const MenuItemChange& change : m_changes) ApplyChange(change);
    SetMenuPoint();
}

// ---- Rows ----

MControl* MenuWnd::CreateRow(UINT id, const CString& title) {
    // The row starts with an empty rectangle; the caller has to run SetMenuPoint to give it a
    // place.
    return m_PaintManager.CreateControl(1u, this, L"MenuItem", id, CRect(), title, TRUE, TRUE);
}

// Widens the menu until the title fits and does not narrow it again. When no usable face is found,
// the width stays.
void MenuWnd::FitTitle(const CString& title) {
    // The face is looked for among the installed families first, then among the
    // window's own faces (the menu's default face is one of those).
    std::unique_ptr<Gdiplus::FontFamily> installed(new Gdiplus::FontFamily(m_strFaceName));
    // The pointer may refer to the family held by installed, which therefore has to live until the
    // text is measured.
    Gdiplus::FontFamily* family = installed->IsAvailable() ? installed.get() : m_PaintManager.FindTempFont(m_strFaceName);
    if (!family || !family->IsAvailable()) return;
    Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontSize), m_nFontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    const int measured = MRender::GetTextBounds(font, format, title).Width;
    // With a width of 150 and an indent of 30 there is room for 116. A title 140 wide makes the
    // menu 140 + 30 + 4 = 174 wide.
    if (measured > m_nWidth - m_nTextIndent - 4) m_nWidth = measured + m_nTextIndent + 4;
}

int MenuWnd::AddMenu(CString title, UINT id, CString icon, int, int) {
    // Comes before SetMenuPoint, which lays out all rows with the width found here.
    FitTitle(title);
    if (auto* row = dynamic_cast<MenuItem*>(CreateRow(id, title))) {
        row->SetFont(m_strFaceName, m_nFontSize, static_cast<Gdiplus::FontStyle>(m_nFontStyle));
        if (!icon.IsEmpty()) row->SetImage(icon.GetString(), 4);
    }
    SetMenuPoint();
    // The answer is -1 in each case and does not tell whether a row was made.
    return -1;
}

int MenuWnd::AddMenu(CString title, UINT id, int icon, int, int) {
    FitTitle(title);
    if (auto* row = dynamic_cast<MenuItem*>(CreateRow(id, title))) {
        row->SetFont(m_strFaceName, m_nFontSize, static_cast<Gdiplus::FontStyle>(m_nFontStyle));
        // An icon of -1 stands for none; any other number is taken as a resource id.
        if (icon != -1) row->SetImage(static_cast<UINT>(icon), CString(L"PNG"), 4);
    }
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddSeparator(UINT id, CString image) {
    // A separator is a MenuItem with an empty title, told apart by its flag when the rows are laid
    // out.
    if (auto* row = dynamic_cast<MenuItem*>(CreateRow(id, CString()))) {
        row->SetSeparator(1);
        if (!image.IsEmpty()) row->SetImage(image.GetString(), 1);
    }
    SetMenuPoint();
    return -1;
}

void MenuWnd::SetMenuPoint() {
    // A copy: laying a row out asks for repaints, which may reach the list again.
    const std::vector<MControl*> controls = *m_PaintManager.GetControls();
    if (controls.empty()) return;
    // A margin of 0 stands for the default of 2, here and at the bottom.
    int y = m_nTopMargin != 0 ? m_nTopMargin : 2;
    // With rows 28 high and both margins at their default, a row takes 2 to 30, a separator is
    // drawn at 31 and moves y on to 34, and the next row takes 34 to 62. The window becomes 62 + 2
    // = 64 high.
    for (MControl* control : controls) {
        if (control->IsClass(L"MenuItem")) {
            auto* row = static_cast<MenuItem*>(control);
            row->SetFrameWidth(m_nFrameWidth);
            if (!row->IsVisible()) {
                // A hidden row gets an empty rectangle and does not move y, so the rows below
                // close up.
                row->SetRect(CRect());
            } else if (row->IsSeparator()) {
                row->SetRect(CRect(m_nTextIndent + 1, y + 1, m_nWidth - 5, y + 2));
                y += 4;
            } else {
                row->m_nTextIndent = m_nTextIndent;
                row->SetRect(CRect(5, y, m_nWidth - 5, y + m_nRowHeight));
                y += m_nRowHeight;
            }
        } else if (control->GetControlID() == kAnyOtherLineId) {
            control->SetRect(CRect(m_nTextIndent + 4, y + 1, m_nWidth - 10, y + 2));
            y += 4;
        }
    }
    // Rows may be added before the window exists. They have their places by now, and InitUI calls
    // this method again to size the window.
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    const int bottom = m_nBottomMargin != 0 ? m_nBottomMargin : 2;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWidth, y + bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    m_PaintManager.GetClientRect(client);
    m_PaintManager.InvalidateRect(client, FALSE);
}

// ---- Row changes ----

void MenuWnd::QueueChange(MenuItemChange change) {
    // The key is the row's id in decimal: "12" names row 12, and text that does not start with a
    // number gives 0.
    change.nID = static_cast<UINT>(std::wcstoul(change.strKey.GetString(), nullptr, 10));
    m_changes.push_back(change);
    // The open menu changes its row at once.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ApplyChange(change);
        SetMenuPoint();
    }
}

void MenuWnd::SetItemTitle(CString key, CString title) { QueueChange(ChangeOf(key, &MenuItemChange::strTitle, title)); }

void MenuWnd::SetItemVisible(CString key, int visible) {
    QueueChange(ChangeOf(key, &MenuItemChange::nVisible, visible));
}

void MenuWnd::SetItemEnable(CString key, int enable) { QueueChange(ChangeOf(key, &MenuItemChange::nEnable, enable)); }

void MenuWnd::SetItemCheck(CString key, int check) { QueueChange(ChangeOf(key, &MenuItemChange::nCheck, check)); }

void MenuWnd::ApplyChange(const MenuItemChange& change) {
    MControl* control = m_PaintManager.GetControl(change.nID);
    // A change for an id with no row, or with a control of another class, is dropped.
    if (!control || !control->IsClass(L"MenuItem")) return;
    auto* row = static_cast<MenuItem*>(control);
    // An empty title means "unchanged", so a title cannot be cleared this way.
    if (!change.strTitle.IsEmpty()) row->SetTitle(change.strTitle);
    // Only 0 acts here and for nEnable: a change can hide or disable a row, and other values leave
    // it as it is.
    if (change.nVisible == 0 && row->IsVisible()) {
        row->SetControlVisible(FALSE);
        row->UpdateControl(TRUE, TRUE);
    }
    if (change.nEnable == 0 && row->IsEnabled()) row->SetControlEnabled(FALSE);
    // SetCheck refuses a disabled row, so a check queued after the disabling of the same row has
    // no effect.
    if (change.nCheck != -1) row->SetCheck(change.nCheck);
}

// ---- Reports and closing ----

LRESULT MenuWnd::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM) {
    // The owner gets the id of the row as lParam, which tells it what was chosen.
    return ReportMenuChoice(*this, m_hOwner, m_uMessage, code, wParam, static_cast<LPARAM>(ctrlId));
}

LRESULT MenuWnd::SendMessageToParent(UINT, UINT code, UINT wParam, LONG lParam) {
    return ReportMenuChoice(*this, m_hOwner, m_uMessage, code, wParam, lParam);
}

void MenuWnd::OnDestroyMessage(HWND hwnd) {
    m_PaintManager.OnDestroyMessage(hwnd);
    // Must stay the last step, since it may delete this menu.
    PostNcDestroy();
}

BOOL MenuWnd::PostNcDestroy() {
    return DeleteMenuAtWindowEnd(this, m_bDeleting);
}

// ---- Message dispatch ----

LRESULT MenuWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(m_PaintManager, msg, wParam, lParam);
}

// ---- MObject part ----

LRESULT MenuWnd::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    return m_PaintManager.OnControlUpdate(rect, erase, control);
}

// ---- Look and controls ----

BOOL MenuWnd::LoadBKImage(CString file) { return m_PaintManager.LoadBKImage(file); }

BOOL MenuWnd::LoadBKImage(UINT id, CString type) { return m_PaintManager.LoadBKImage(id, type); }

void MenuWnd::SetBackMode(enumBackMode mode, int corner) { m_PaintManager.SetBackMode(mode, corner); }

void MenuWnd::SetScrollResID(UINT vertical, UINT horizontal) { m_PaintManager.SetScrollResID(vertical, horizontal); }

void MenuWnd::SetLayeredWindow(int layered) { m_PaintManager.SetLayeredWindow(layered); }

void MenuWnd::SetupBackTranslucent() { ApplyBackTranslucency(m_hWnd, m_clrKey, m_nAlpha); }

MControl* MenuWnd::CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, int visible,
                                 int enabled) {
    return m_PaintManager.CreateControl(1u, this, className, id, rc, title, visible, enabled);
}

// Differs from CreateControl only in the first argument it hands to the paint manager, 0 instead
// of 1.
MControl* MenuWnd::CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, int visible,
                              int enabled) {
    return m_PaintManager.CreateControl(0u, this, className, id, rc, title, visible, enabled);
}

MControl* MenuWnd::GetControl(UINT id) { return m_PaintManager.GetControl(id); }
