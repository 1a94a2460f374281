#include "DialogTestSupport.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <string>

#include "DataFolder.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "LanguageText.h"
#include "MControlFont.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "UIMessageBox.h"
#include "WorkerUi.h"
#include "../support/TestOutput.h"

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
    Click(dialog->GetSafeHwnd(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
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

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (::GetTickCount64() > deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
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

namespace {
Picture g_picture;

void CapturePaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect& update) {
    if (update.Width() < cx - 4 || update.Height() < cy - 4) return;
    g_picture.cx = cx;
    g_picture.cy = cy;
    g_picture.pixels.resize(static_cast<size_t>(cx) * cy);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) {
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, g_picture.pixels.begin() + static_cast<size_t>(y) * cx);
    }
}
}  // namespace

Picture SavePicture(HWND window, const wchar_t* name) {
    g_picture = Picture();
    PaintManager::SetPaintObserver(&CapturePaint);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // A busy machine may deliver the paint later.
    for (int tries = 0; g_picture.pixels.empty() && tries < 100; ++tries) {
        MSG msg;
        while (::PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (g_picture.pixels.empty()) {
            ::Sleep(10);
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    PaintManager::SetPaintObserver(nullptr);
    if (g_picture.pixels.empty()) return g_picture;
    // Saved opaque, as the window looks over a dark desktop.
    std::vector<DWORD> opaque(g_picture.pixels);
    for (DWORD& pixel : opaque) pixel |= 0xFF000000;
    Gdiplus::Bitmap picture(g_picture.cx, g_picture.cy, g_picture.cx * 4, PixelFormat32bppRGB,
                            reinterpret_cast<BYTE*>(opaque.data()));
    CLSID png{};
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") png = encoders[i].Clsid;
    }
    picture.Save(TestOutputFile(name).c_str(), &png, nullptr);
    return g_picture;
}

void OwnDeviceTest::SetUp() {
    m_savedLanguage = g_nLanguageId;
    g_nLanguageId = 1033;
    deviceName.Format(L"TavrelDialogTest%lu_%lu_%llu", GetCurrentProcessId(), GetCurrentThreadId(), GetTickCount64());
    Manager::SetDeviceName(deviceName);
    dataFolder = GetDataFolder();
    CreateFolderPath(dataFolder + L"db");
    ReadRegistryInt(L"exit_mode");   // creates the program's key
    InstallShellServices();
}

void OwnDeviceTest::TearDown() {
    g_nLanguageId = m_savedLanguage;
    shell_services::SetShowMessageBox(nullptr);
    shell_services::SetGetLanguageText(nullptr);
    worker_ui::SetUiMessageBox(nullptr);
    SettingsDatabase::GetInstance().Close();
    HidDeviceManager::GetInstance().CloseAll();
    DeleteFolderTree(dataFolder.Left(dataFolder.GetLength() - 1));
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", deviceName);
}

}  // namespace dialog_test
