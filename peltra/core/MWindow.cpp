/*
 * Wraps one Win32 window in a C++ object: it registers the class, creates the window, routes its
 * messages to virtual handlers and forwards common window calls. The object's address travels
 * through CreateWindowExW into WM_NCCREATE, where it is bound to the handle; later messages find
 * it there until WM_NCDESTROY unbinds it. Plain windows and windows built on an existing control
 * class share this path and differ in where the address is kept and which procedure handles
 * messages last. m_hWnd is the shared state: it is set while the window is being created and
 * cleared on destruction, and the forwarding methods return a neutral value without it.
 */
#include "MWindow.h"

#include "Manager.h"
#include "PaintManager.h"
#include "UncoveredArea.h"
#include "WindowScale.h"

namespace {

// Shared by RouteMessage, which sets and reads the property, and the destructor, which removes it;
// they must use the same name.
constexpr wchar_t kControlProp[] = L"Control";

// Both null and -1 count as "no window" here, so neither reaches a Win32 call that might give it a
// special meaning.
bool IsLiveHandle(HWND hwnd) {
    return hwnd != nullptr && hwnd != reinterpret_cast<HWND>(-1) && ::IsWindow(hwnd);
}

}  // namespace

// The default procedure is the starting value so that OnWindowMessage can chain through
// m_OldWndProc for any window; RegisterSuperClass replaces it for superclassed ones.
MWindow::MWindow() : m_OldWndProc(::DefWindowProcW) {}

// A window that outlived its object would route its messages to freed memory. On its own
// thread the window goes with the object (its last messages reach this base class only);
// from another thread, where it cannot be destroyed, it is unbound and left to the
// default procedure.
MWindow::~MWindow() {
    // Kept in a local because DestroyWindow sends WM_NCDESTROY, and RouteMessage then clears
    // m_hWnd.
    HWND hwnd = m_hWnd;
    if (!IsLiveHandle(hwnd)) return;
    if (::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId()) ::DestroyWindow(hwnd);
    if (!::IsWindow(hwnd)) return;
    // The binding is removed only if it still names this object, so that another object's binding
    // on the same handle survives.
    if (::GetPropW(hwnd, kControlProp) == this) ::RemovePropW(hwnd, kControlProp);
    if (::GetWindowLongPtrW(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
}

// Override this together with GetSuperClassName. Registration accepts a name that already exists,
// so a superclassed window that kept a plain window's class name would be created with that
// class's procedure, not ControlProc.
const wchar_t* MWindow::GetWindowClassName() const { return L"MWindow"; }

// Null selects RegisterWindowClass in Create; a class name selects RegisterSuperClass, which
// builds on that class.
const wchar_t* MWindow::GetSuperClassName() const { return nullptr; }

BOOL MWindow::ShowWindow(int nCmdShow) {
    if (m_hWnd == nullptr || m_hWnd == reinterpret_cast<HWND>(-1)) return 0;
    return ::ShowWindow(m_hWnd, nCmdShow);
}

// The end of the message chain: the superclass's own procedure, or DefWindowProcW for a plain
// window. An override should pass on what it does not handle, or the window loses that default
// behaviour.
LRESULT MWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, msg, wParam, lParam);
}

// Called by RunModalLoop for each message it is about to dispatch, whichever window of the thread
// it is for; a nonzero result drops the message there.
BOOL MWindow::PreTranslateMessage(MSG*) { return 0; }

BOOL MWindow::OnInitDialog() { return 1; }

// Runs when the handle is already unbound and m_hWnd is null, which is why the old handle comes as
// an argument.
void MWindow::OnDestroyMessage(HWND) {}

// The class has no background brush, so Windows erases nothing before painting. CS_DBLCLKS is
// needed for double-click messages to arrive at all.
BOOL MWindow::RegisterWindowClass() {
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &MWindow::WndProc;
    wc.hInstance = Manager::m_hInstance;
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassW(&wc)) return 1;
    // A second window of the same class finds it registered; that counts as success.
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

BOOL MWindow::RegisterSuperClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // System classes are looked up first, then classes registered by this module.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
        !::GetClassInfoExW(Manager::m_hInstance, GetSuperClassName(), &wc)) {
        return 0;
    }
    // Taken before the registration and for each object, so a second window of the class, whose
    // registration reports an existing class, still knows which procedure to chain to.
    m_OldWndProc = wc.lpfnWndProc;
    // The rest of the superclass's description, such as its style and extra window bytes, is kept
    // because its procedure may rely on it.
    wc.hInstance = Manager::m_hInstance;
    wc.lpfnWndProc = &MWindow::ControlProc;
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassExW(&wc)) return 1;
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

HWND MWindow::Create(HWND parent) { return Create(parent, CRect(0, 0, 800, 600)); }

HWND MWindow::Create(HWND parent, CRect rc) { return Create(parent, L"RIRivoza", 0x80B, 0, rc, nullptr); }

HWND MWindow::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, CRect rc) {
    return Create(parent, name, style, exStyle, rc, nullptr);
}

// The other overloads end here. A live window is returned as it is and the arguments are ignored;
// once that window is destroyed, the same object can create another.
HWND MWindow::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, CRect rc, HMENU menu) {
    if (IsLiveHandle(m_hWnd)) return m_hWnd;
    m_hParent = parent;
    BOOL registered = GetSuperClassName() ? RegisterSuperClass() : RegisterWindowClass();
    if (!registered) return nullptr;
    HWND created = ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, rc.left, rc.top, rc.Width(),
                                     rc.Height(), parent, menu, Manager::m_hInstance, this);
    // A window destroyed during its own creation has already been unbound.
    m_hWnd = created && ::IsWindow(created) ? created : nullptr;
    // Called with m_hWnd already settled from the result above, which is null if creation failed.
    // The return value is not used.
    OnInitDialog();
    return m_hWnd;
}

// Loads the icon twice so that the large and the small slot each get an image in the system's size
// for it.
void MWindow::SetIcon(UINT id) {
    if (!HasWindow()) return;
    HANDLE big = ::LoadImageW(Manager::m_hInstance, MAKEINTRESOURCEW(id), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                              ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    HANDLE small = ::LoadImageW(Manager::m_hInstance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

LRESULT CALLBACK MWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(hwnd, msg, wParam, lParam, false);
}

LRESULT CALLBACK MWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(hwnd, msg, wParam, lParam, true);
}

// Binds the object at WM_NCCREATE, unbinds it at WM_NCDESTROY (which never reaches
// OnWindowMessage) and hands every other message to OnWindowMessage. The object is kept
// in GWLP_USERDATA, or in the window property "Control" for superclassed windows, whose
// user data belongs to the superclass.
LRESULT MWindow::RouteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool inProperty) {
    // Stays null for messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO; those go
    // to DefWindowProcW below.
    MWindow* window = nullptr;
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        window = create ? static_cast<MWindow*>(create->lpCreateParams) : nullptr;
        if (window) {
            // Set before CreateWindowExW returns, so handlers running during creation can already
            // use m_hWnd.
            window->m_hWnd = hwnd;
            if (inProperty) {
                ::SetPropW(hwnd, kControlProp, window);
            } else {
                ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
            }
        }
    } else {
        window = inProperty ? static_cast<MWindow*>(::GetPropW(hwnd, kControlProp))
                            : reinterpret_cast<MWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_NCDESTROY && window) {
            // The previous procedure runs while the binding is still in place, so its own cleanup
            // sees the window unchanged.
            LRESULT result = ::CallWindowProcW(window->m_OldWndProc, hwnd, msg, wParam, lParam);
            if (inProperty) {
                // Removed rather than set to NULL: a window must not end with properties.
                ::RemovePropW(hwnd, kControlProp);
            } else {
                ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            }
            window->m_hWnd = nullptr;
            // Last use of the object: the result is in a local, so nothing is read from the object
            // after the handler returns.
            window->OnDestroyMessage(hwnd);
            return result;
        }
    }
    if (!window) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // Runs before OnWindowMessage, so it sees the position as proposed, without changes an
    // override may make to it.
    if (msg == WM_WINDOWPOSCHANGING && lParam) RepaintUncoveredArea(hwnd, *reinterpret_cast<const WINDOWPOS*>(lParam));
    return window->OnWindowMessage(msg, wParam, lParam);
}

// Pumps the thread's messages until the window is destroyed, or also hidden if untilHidden is set.
// The result is the wParam of a WM_CLOSE posted to the window: posting it with wParam 2 returns 2.
// A WM_CLOSE that is sent goes straight to the window procedure and leaves the result at 0.
// Without a window the result is -1 as a UINT.
UINT MWindow::RunModalLoop(int nCmdShow, bool disableOwner, bool untilHidden) {
    if (!HasWindow()) return static_cast<UINT>(-1);
    // The loop tests this copy because m_hWnd becomes null when the window is destroyed.
    HWND self = m_hWnd;
    UINT result = 0;
    HWND owner = ::GetWindow(self, GW_OWNER);
    ::ShowWindow(self, nCmdShow);
    // Only what this loop disabled is enabled again: an owner that another modal window
    // has disabled stays disabled when this one ends.
    const bool enableOwnerAtEnd = disableOwner && owner && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg;
    while (::IsWindow(self) && (!untilHidden || ::IsWindowVisible(self))) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (got == -1) break;
        // The owner is enabled before the message is dispatched. If it were still disabled when
        // this window goes away, Windows would activate some other window instead.
        if (msg.message == WM_CLOSE && msg.hwnd == self) {
            result = static_cast<UINT>(msg.wParam);
            if (enableOwnerAtEnd) ::EnableWindow(owner, TRUE);
            ::SetFocus(owner);
        }
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Covers the ways out that pass no WM_CLOSE: direct destruction, hiding, WM_QUIT or a failed
    // GetMessageW.
    if (enableOwnerAtEnd) ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
    // GetMessageW has consumed the WM_QUIT, so it is posted again for the outer message loop to
    // end as well.
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

UINT MWindow::ShowModal(int nCmdShow) { return RunModalLoop(nCmdShow, true); }

UINT MWindow::ShowModal2(int nCmdShow) { return RunModalLoop(nCmdShow, false); }

BOOL MWindow::DestroyWindow() { return HasWindow() ? ::DestroyWindow(m_hWnd) : 0; }

// Centres over the given window, else over the parent of a child window or the owner of any other.
// The result is kept inside the parent's client area or the monitor's work area.
void MWindow::CenterWindow(MWindow* over) {
    if (!HasWindow()) return;
    DWORD style = GetStyle();
    HWND center = nullptr;
    if (over && over->GetSafeHwnd()) {
        center = over->GetSafeHwnd();
    } else if (style & WS_CHILD) {
        center = ::GetParent(m_hWnd);
    } else {
        center = ::GetWindow(m_hWnd, GW_OWNER);
    }
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    RECT area;
    // The rectangle to centre on; area only limits the result. Both are in the coordinates
    // SetWindowPos expects: parent client coordinates for a child, screen coordinates otherwise.
    RECT centre;
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        if (center) {
            ::GetClientRect(center, &centre);
            ::MapWindowPoints(center, parent, reinterpret_cast<POINT*>(&centre), 2);
        } else {
            centre = area;
        }
    } else {
        // Bits 28 and 29 are WS_VISIBLE and WS_MINIMIZE, so the value 1 means visible and not
        // minimized. A hidden window gives 0 and a visible minimized one 3; for these the work
        // area is used instead.
        if (center && ((::GetWindowLongW(center, GWL_STYLE) >> 28) & 3) != 1) center = nullptr;
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        ::GetMonitorInfoW(::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
        area = info.rcWork;
        if (center) {
            ::GetWindowRect(center, &centre);
        } else {
            centre = area;
        }
    }
    int width = self.right - self.left;
    int height = self.bottom - self.top;
    int x = (centre.left + centre.right) / 2 - width / 2;
    int y = (centre.top + centre.bottom) / 2 - height / 2;
    // The right edge is corrected before the left, so an oversized window keeps its left edge in
    // view. With an area of 0 to 1000 and a width of 1200, x goes from -100 to -200 and then to 0.
    // The vertical pair works alike.
    if (x + width > area.right) x = area.right - width;
    if (x < area.left) x = area.left;
    if (y + height > area.bottom) y = area.bottom - height;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MWindow::BringToTop() {
    if (!HasWindow()) return;
    HWND foreground = ::GetForegroundWindow();
    DWORD foregroundThread = ::GetWindowThreadProcessId(foreground, nullptr);
    DWORD ownThread = ::GetWindowThreadProcessId(m_hWnd, nullptr);
    // Windows restricts taking the foreground from another thread's window. Joining the two input
    // queues for the duration of the call gets round that, and the attachment must be undone
    // afterwards.
    if (foregroundThread == ownThread) {
        ::SetForegroundWindow(m_hWnd);
    } else {
        ::AttachThreadInput(foregroundThread, ownThread, TRUE);
        ::AllowSetForegroundWindow(ASFW_ANY);
        ::SetForegroundWindow(m_hWnd);
        ::AttachThreadInput(foregroundThread, ownThread, FALSE);
    }
    ::ShowWindow(m_hWnd, (GetStyle() & WS_MINIMIZE) ? SW_RESTORE : SW_SHOW);
}

DWORD MWindow::GetStyle() {
    if (m_hWnd == nullptr || m_hWnd == reinterpret_cast<HWND>(-1)) return 0;
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

DWORD MWindow::GetExStyle() {
    if (m_hWnd == nullptr || m_hWnd == reinterpret_cast<HWND>(-1)) return 0;
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

namespace {

// Returns 1 only if the value changes. Bits are removed before others are added, so a bit in both
// masks ends up set: 0x5 with remove 0x4 and add 0x6 gives 0x7.
BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    if (hwnd == nullptr || hwnd == reinterpret_cast<HWND>(-1)) return 0;
    DWORD old = static_cast<DWORD>(::GetWindowLongW(hwnd, index));
    DWORD updated = (old & ~remove) | add;
    if (updated == old) return 0;
    ::SetWindowLongW(hwnd, index, static_cast<LONG>(updated));
    // Windows caches frame data, so a change to the border or caption shows only after
    // SetWindowPos with SWP_FRAMECHANGED, which the caller passes in flags. Position, size and
    // order stay as they are.
    if (flags != 0) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 1;
}

}  // namespace

BOOL MWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

bool MWindow::HasWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

// The stored handle without an IsWindow check, unlike HasWindow.
HWND MWindow::GetSafeHwnd() const { return m_hWnd; }
// The parent as stored by Create, not looked up from the system.
HWND MWindow::GetParentHwnd() const { return m_hParent; }

// In composed pixels, as the window's points are (the system's own unless the window is
// shown scaled).
BOOL MWindow::GetClientRect(RECT* rect) { return HasWindow() ? WindowScale::ComposedClientRect(m_hWnd, rect) : 0; }
// Plain screen coordinates from the system, without the composed-pixel mapping that GetClientRect
// applies.
BOOL MWindow::GetWindowRect(RECT* rect) { return HasWindow() ? ::GetWindowRect(m_hWnd, rect) : 0; }

void MWindow::SetWindowTextW(const wchar_t* text) {
    if (HasWindow()) ::SetWindowTextW(m_hWnd, text);
}

// Without a window the caller's string is left untouched.
void MWindow::GetWindowTextW(CString& text) {
    if (!HasWindow()) return;
    int length = ::GetWindowTextLengthW(m_hWnd);
    CString read;
    wchar_t* buffer = read.GetBuffer(length + 1);
    int copied = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    // The length is set from what was really copied, since the text can change between the two
    // calls; a failed read gives an empty string.
    read.ReleaseBuffer(copied > 0 ? copied : 0);
    text = read;
}

// -1 tells a missing window from one with empty text, which gives 0.
int MWindow::GetWindowTextLengthW() { return HasWindow() ? ::GetWindowTextLengthW(m_hWnd) : -1; }
BOOL MWindow::EnableWindow(BOOL enable) { return HasWindow() ? ::EnableWindow(m_hWnd, enable) : 0; }
BOOL MWindow::IsWindowEnabled() { return HasWindow() ? ::IsWindowEnabled(m_hWnd) : 0; }
BOOL MWindow::IsWindowVisible() { return HasWindow() ? ::IsWindowVisible(m_hWnd) : 0; }
BOOL MWindow::IsIconic() { return HasWindow() ? ::IsIconic(m_hWnd) : 0; }

void MWindow::InvalidateRect(CRect rc, BOOL erase) {
    if (HasWindow()) PaintManager::RequestRepaint(m_hWnd, &rc, erase);
}

HWND MWindow::SetCapture() { return HasWindow() ? ::SetCapture(m_hWnd) : nullptr; }
HWND MWindow::SetFocus() { return HasWindow() ? ::SetFocus(m_hWnd) : nullptr; }
BOOL MWindow::ReleaseCapture() { return HasWindow() ? ::ReleaseCapture() : 0; }

UINT MWindow::SetTimer(UINT id, UINT elapse, TIMERPROC proc) {
    return HasWindow() ? static_cast<UINT>(::SetTimer(m_hWnd, id, elapse, proc)) : 0;
}

BOOL MWindow::KillTimer(UINT id) { return HasWindow() ? ::KillTimer(m_hWnd, id) : 0; }

// Points of a library window are composed pixels: a window shown scaled maps them.
BOOL MWindow::ClientToScreen(POINT* point) { return HasWindow() ? WindowScale::ComposedToScreen(m_hWnd, point) : 0; }
BOOL MWindow::ScreenToClient(POINT* point) { return HasWindow() ? WindowScale::ScreenToComposed(m_hWnd, point) : 0; }

// A RECT is laid out as two POINTs, left/top and right/bottom, and each corner is converted in
// place. If the second conversion fails, the first corner has already been changed.
BOOL MWindow::ClientToScreen(RECT* rect) {
    if (!HasWindow() || !rect) return 0;
    auto* corners = reinterpret_cast<POINT*>(rect);
    return WindowScale::ComposedToScreen(m_hWnd, &corners[0]) && WindowScale::ComposedToScreen(m_hWnd, &corners[1]);
}

BOOL MWindow::ScreenToClient(RECT* rect) {
    if (!HasWindow() || !rect) return 0;
    auto* corners = reinterpret_cast<POINT*>(rect);
    return WindowScale::ScreenToComposed(m_hWnd, &corners[0]) && WindowScale::ScreenToComposed(m_hWnd, &corners[1]);
}

BOOL MWindow::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return HasWindow() ? ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags) : 0;
}

BOOL MWindow::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
    return HasWindow() ? ::MoveWindow(m_hWnd, x, y, cx, cy, repaint) : 0;
}

BOOL MWindow::MoveWindow(const RECT* rect, BOOL repaint) {
    if (!rect) return 0;
    // Turns edges into a size: 10, 20, 110, 70 becomes position 10, 20 and size 100 by 50.
    return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

LRESULT MWindow::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr || m_hWnd == reinterpret_cast<HWND>(-1)) return 0;
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

LRESULT MWindow::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The null check matters: PostMessageW with a null window would post to the calling thread's
    // own queue instead of failing.
    if (m_hWnd == nullptr || m_hWnd == reinterpret_cast<HWND>(-1)) return 0;
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
}
