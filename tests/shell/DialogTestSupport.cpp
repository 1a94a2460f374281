#include "DialogTestSupport.h"

#include <algorithm>
#include <map>
#include <string>

#include "CCheckButton.h"
#include "LanguageText.h"
#include "MControlFont.h"
#include "RegistrySettings.h"
#include "UIMessageBox.h"

namespace dialog_test {

MDialog* DialogOf(HWND window) {
    if (!window || !::IsWindow(window)) return nullptr;
    return dynamic_cast<MDialog*>(reinterpret_cast<MWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA)));
}

namespace {
// Looks among this thread's windows only: other test programs show the same dialogs on
// the same screen at the same time.
struct WindowSearch {
    const wchar_t* className;
    const wchar_t* name;
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    wchar_t text[64] = {};
    wchar_t className[64] = {};
    // Not GetWindowText: a watching thread must not wait for this thread's answer.
    ::InternalGetWindowText(window, text, 64);
    ::GetClassNameW(window, className, 64);
    if (wcscmp(text, search->name) != 0 || !::IsWindowVisible(window)) return TRUE;
    if (search->className && wcscmp(className, search->className) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindThreadWindow(const wchar_t* className, const wchar_t* name, DWORD thread = ::GetCurrentThreadId()) {
    WindowSearch search{className, name};
    ::EnumThreadWindows(thread, &MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
}  // namespace

WindowWatch::WindowWatch(const wchar_t* name) {
    const DWORD owner = ::GetCurrentThreadId();
    m_thread = std::thread([this, owner, name] {
        // Sampled while the window is up: its last look counts (it is shown before its
        // initialisation has finished).
        while (!m_stop) {
            if (HWND window = FindThreadWindow(L"MWindow", name, owner)) {
                RECT rect{};
                ::GetWindowRect(window, &rect);
                m_rect = CRect(rect);
                m_exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
                m_seen = true;
            } else if (m_seen) {
                return;
            }
            ::Sleep(2);
        }
    });
}

WindowWatch::~WindowWatch() {
    m_stop = true;
    m_thread.join();
}

HWND FindDialogWindow(const wchar_t* name) { return FindThreadWindow(L"MWindow", name); }

void Click(HWND window, int x, int y) {
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void ClickControl(MDialog* dialog, UINT id) { ClickControl(dialog, dialog ? dialog->GetControl(id) : nullptr); }

void ClickControl(MDialog* dialog, MControl* control) {
    if (!dialog || !control) return;
    const CRect rect = control->GetRect();
    const bool checkBox = dynamic_cast<CCheckButton*>(control) && !dynamic_cast<CRadioButton*>(control);
    Click(dialog->GetSafeHwnd(), checkBox ? rect.left + 8 : (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

bool ChooseEntry(MDialog* dialog, UINT listId, int row) {
    return ChooseEntry(dialog, dialog ? dialog->GetControl(listId) : nullptr, row);
}

bool ChooseEntry(MDialog* dialog, MControl* list, int row) {
    ClickControl(dialog, list);
    HWND dropDown = FindThreadWindow(nullptr, L"ComboWnd");
    if (!dropDown) return false;
    // The rows are hit where they were last drawn: the user sees them before clicking.
    ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Click(dropDown, 20, 2 + row * 30 + 15);
    return true;
}

CString TitleOf(MDialog* dialog, UINT id) { return TitleOf(dialog ? dialog->GetControl(id) : nullptr); }

CString TitleOf(MControl* control) {
    auto* font = dynamic_cast<MControlFont*>(control);
    return font ? font->GetTitle() : CString();
}

namespace {
std::map<UINT_PTR, UiScript*>& Scripts() {
    static std::map<UINT_PTR, UiScript*> scripts;
    return scripts;
}
constexpr UINT kScriptPeriodMs = 20;
constexpr ULONGLONG kScriptTimeoutMs = 60000;
}  // namespace

UiScript::UiScript(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
    m_deadline = ::GetTickCount64() + kScriptTimeoutMs;
    m_timer = ::SetTimer(nullptr, 0, kScriptPeriodMs, &UiScript::OnTimer);
    Scripts()[m_timer] = this;
}

UiScript::~UiScript() {
    ::KillTimer(nullptr, m_timer);
    Scripts().erase(m_timer);
}

void CALLBACK UiScript::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Scripts().find(id);
    if (found != Scripts().end()) found->second->Step();
}

namespace {
BOOL CALLBACK CloseLibraryWindow(HWND window, LPARAM) {
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    if (wcscmp(className, L"MWindow") == 0 && ::IsWindowVisible(window)) ::PostMessageW(window, WM_CLOSE, 2, 0);
    return TRUE;
}
}  // namespace

void UiScript::Step() {
    if (Finished()) {
        ::KillTimer(nullptr, m_timer);
        return;
    }
    if (::GetTickCount64() > m_deadline) {
        // Given up: the dialogs still open are closed, so that the test fails instead of
        // waiting for ever.
        ::KillTimer(nullptr, m_timer);
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseLibraryWindow, 0);
        return;
    }
    // A step may run a modal loop of its own (a click that opens a box), which dispatches
    // this timer again: the next steps go on meanwhile. A step that answers false without
    // such progress is tried again.
    const size_t index = m_next;
    m_next = index + 1;
    const bool done = m_steps[index]();
    if (!done && m_next == index + 1) m_next = index;
}

int SwitchToEnglishWithProgramServices() {
    const int saved = g_nLanguageId;
    g_nLanguageId = 1033;
    ReadRegistryInt(L"exit_mode");   // creates the program's key
    InstallShellServices();
    return saved;
}

void RestoreLanguage(int language) { g_nLanguageId = language; }

}  // namespace dialog_test
