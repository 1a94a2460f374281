// The main window's life: construction, creation and modal run (its start is
// StartSequence's), the orderly stop, the worker's calls onto the UI thread, and the
// window's answers to its pages (the layout's key names, the fading message).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "AppMessage.h"
#include "CArea.h"
#include "HidDeviceManager.h"
#include "KeyCodeTable.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "DataFolder.h"
#include "GdiScope.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "UpdateDownload.h"
#include "UpdateTipDlg.h"
#include "WaitDlg.h"
#include "WindowScale.h"
#include "WorkerUi.h"

namespace {
// wParam of kWorkerUiMessage when lParam carries a call of RunOnUiThread.
constexpr WPARAM kUiCallMarker = 0x55494331;   // "UIC1"

// A call of RunOnUiThread: the UI thread runs it only while the caller still waits.
struct UiCall {
    enum State : int { kPending, kRunning, kCancelled };
    std::function<void()> work;
    std::atomic<int> state{kPending};
    KernelHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// UI thread, with the worker stopped, as the window goes: frees what was posted to it
// (PostToUiThread, RunOnUiThread, the worker's requests) and has not run, unrun.
void DropPostedUiWork(HWND window) {
    // Once the window goes, what was posted to it and has not run never will: the
    // messages would reach no window and leave their work (and what it holds) unfreed.
    // With the worker stopped nothing posts more; the work is freed unrun, since the
    // pages it would change go with the window.
    if (!window || !::IsWindow(window) || !IsOnWindowThread(window)) return;
    MSG message;
    while (::PeekMessageW(&message, window, kWorkerUiMessage, kWorkerUiMessage, PM_REMOVE)) {
        if (IsUiCallMessage(message.wParam)) {
            std::unique_ptr<std::shared_ptr<UiCall>> call(reinterpret_cast<std::shared_ptr<UiCall>*>(message.lParam));
        } else {
            std::unique_ptr<WorkerUiRequest> request(reinterpret_cast<WorkerUiRequest*>(message.lParam));
        }
    }
}
}  // namespace

KeyboardDlg::~KeyboardDlg() {
    Worker().Stop();
    DropPostedUiWork(m_hWnd);
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (database.IsOpened()) database.Close();
    m_frame->Tray().Remove();
    // The pages go first: they hold their hosts, which are made before them.
    m_pageViews = {};
}

UINT KeyboardDlg::ShowMainWindow(int showCommand) {
    if (!CreateMainWindow(showCommand, DeviceStart::kInMessageLoop)) return static_cast<UINT>(-1);
    return ShowModal(showCommand);
}

HWND KeyboardDlg::CreateMainWindow(int showCommand, DeviceStart devices) {
    HWND window = Create(nullptr, Manager::GetDeviceName(), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                         CRect(0, 0, WindowPlacement::kWidth, WindowPlacement::kHeight));
    if (!window) return nullptr;
    m_placement.GiveRoundedCorners();
    PlaceInWorkArea(WindowScale::WorkAreaOf(window));
    ::ShowWindow(window, showCommand);
    m_start.Begin(window, devices == DeviceStart::kInMessageLoop);
    return window;
}

BOOL KeyboardDlg::OnInitDialog() {
    m_mainWindow = m_hWnd;
    MDialog::OnInitDialog();   // paint manager, then InitUI with the client rectangle
    // The window moves by its own press handler alone; the paint manager starting a second
    // move loop for the same press would run one inside the other.
    EnableWndDrag(FALSE);
    // A second start finds the window from the first moment.
    m_deviceLink->MarkInstanceWindow();

    if (m_frame->Controls().pageTabs) m_frame->Controls().pageTabs->SetVisible(FALSE);
    m_frame->SelectControlTab(UiControl::kMainTab, 0);
    // The first connect starts right after the first paint: the start view says the
    // keyboard is being loaded until the connection says otherwise.
    if (m_frame->Controls().homePanel) m_frame->Controls().homePanel->SetVisible(TRUE);
    m_frame->SetControlImage(UiControl::kStatusPicture, WindowFrame::kLoadingPicture, 1);
    if (m_frame->Controls().homeText) m_frame->Controls().homeText->SetTitle(GetLanguageText(L"KB.DIALOG", 821));
    return 1;
}

BOOL KeyboardDlg::OnDestroy() {
    // Nothing of the window object may go while a worker step still runs.
    Worker().Stop();
    DropPostedUiWork(m_hWnd);
    m_start.Drop();
    return MDialog::OnDestroy();
}

BOOL KeyboardDlg::DestroyWindow() {
    Worker().Stop();
    m_frame->Tray().Remove();
    m_state.session.Connection().Clear();
    return MWindow::DestroyWindow();
}

bool KeyboardDlg::RunOnUiThread(const std::function<void()>& work) {
    HWND window = m_mainWindow;
    if (IsOnWindowThread(window)) {
        work();
        return true;
    }
    if (!::IsWindow(window) || m_state.worker.Stopping()) return false;
    auto call = std::make_shared<UiCall>();
    call->work = work;
    auto carried = std::make_unique<std::shared_ptr<UiCall>>(call);
    if (!::PostMessageW(window, kWorkerUiMessage, kUiCallMarker, reinterpret_cast<LPARAM>(carried.get()))) return false;
    carried.release();   // the window's handler frees it
    constexpr DWORD kPollMs = 20;
    for (;;) {
        if (WaitForSingleObject(call->done.Get(), kPollMs) == WAIT_OBJECT_0) return true;
        if (!m_state.worker.Stopping() && ::IsWindow(window)) continue;
        int expected = UiCall::kPending;
        if (call->state.compare_exchange_strong(expected, UiCall::kCancelled)) return false;
        // The UI thread is running it right now: it ends soon.
        WaitForSingleObject(call->done.Get(), INFINITE);
        return true;
    }
}

bool KeyboardDlg::PostToUiThread(std::function<void()> work) {
    HWND window = m_mainWindow;
    if (IsOnWindowThread(window)) {
        work();
        return true;
    }
    if (!::IsWindow(window)) return false;
    auto call = std::make_shared<UiCall>();
    call->work = std::move(work);
    auto carried = std::make_unique<std::shared_ptr<UiCall>>(std::move(call));
    if (!::PostMessageW(window, kWorkerUiMessage, kUiCallMarker, reinterpret_cast<LPARAM>(carried.get()))) return false;
    carried.release();   // the window's handler frees it
    return true;
}

LRESULT KeyboardDlg::RunPostedUiCall(LPARAM lParam) {
    std::unique_ptr<std::shared_ptr<UiCall>> carried(reinterpret_cast<std::shared_ptr<UiCall>*>(lParam));
    if (!carried || !*carried) return 0;
    UiCall& call = **carried;
    int expected = UiCall::kPending;
    if (!call.state.compare_exchange_strong(expected, UiCall::kRunning)) return 0;
    call.work();
    SetEvent(call.done.Get());
    return 1;
}

bool IsUiCallMessage(WPARAM wParam) { return wParam == kUiCallMarker; }

// --- the window's answers to its pages ---

CString KeyboardDlg::LayoutKeyName(int keyCode) const {
    const DeviceSession::LoadedLayout& layout = m_state.session.Layout();
    ScopedLock names(layout.keyNamesLock);
    const auto found = layout.keyNames.find(keyCode);
    return found != layout.keyNames.end() ? found->second : KeyCodeTable::Instance().UsageToKeyName(keyCode);
}

void KeyboardDlg::ShowFadingMessage(int textId) { m_frame->ShowFadingMessage(textId); }

void KeyboardDlg::StoreChangeAndQueue(int code, const std::function<bool()>& store) { m_state.worker.StoreChangeAndQueue(code, store); }
