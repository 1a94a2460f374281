// The main window's life: construction, creation and modal run, initialisation (tray,
// device table, worker, boot-loader probe, the paint timer), the orderly stop
// and the end of the program, the worker's calls onto the UI thread, and the window's
// answers to its pages (the layout's key names, the fading message).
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
constexpr int kWindowWidth = 1600;
constexpr int kWindowHeight = 850;
constexpr int kCornerEllipse = 20;
constexpr UINT kMultimediaTimerMs = 16;
constexpr int kOldFirmwareImages = 10;
// wParam of kWorkerUiMessage when lParam carries a call of RunOnUiThread.
constexpr WPARAM kUiCallMarker = 0x55494331;   // "UIC1"

void ExitProgram(UINT code) { ExitProcess(code); }
std::atomic<KeyboardDlg::ExitFunction> g_exitFunction{&ExitProgram};

// A call of RunOnUiThread: the UI thread runs it only while the caller still waits.
struct UiCall {
    enum State : int { kPending, kRunning, kCancelled };
    std::function<void()> work;
    std::atomic<int> state{kPending};
    KernelHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// The window's rounded corners, at the size it is shown.
void GiveRoundedRegion(HWND window) {
    const double scale = WindowScale::Factor(window);
    const auto shown = [scale](int composed) { return static_cast<int>(composed * scale + 0.5); };
    RECT place{};
    ::GetWindowRect(window, &place);
    GiveWindowRegion(window, CreateRoundRectRgn(shown(2), shown(2), place.right - place.left, place.bottom - place.top,
                                                shown(kCornerEllipse), shown(kCornerEllipse)));
}

void DeleteIfPresent(const CString& path) {
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) DeleteFileW(path);
}
}  // namespace

KeyboardDlg::~KeyboardDlg() {
    Worker().Stop();
    DropPostedUiWork();
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (database.IsOpened()) database.Close();
    m_frame->Tray().Remove();
    // The pages go first: they hold their hosts, which are made before them.
    m_pageViews = {};
}

void KeyboardDlg::SetExitFunction(ExitFunction function) { g_exitFunction = function ? function : &ExitProgram; }

UINT KeyboardDlg::ShowMainWindow(int showCommand) {
    if (!CreateMainWindow(showCommand, DeviceStart::kInMessageLoop)) return static_cast<UINT>(-1);
    return ShowModal(showCommand);
}

HWND KeyboardDlg::CreateMainWindow(int showCommand, DeviceStart devices) {
    HWND window = Create(nullptr, Manager::GetDeviceName(), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                         CRect(0, 0, kWindowWidth, kWindowHeight));
    if (!window) return nullptr;
    GiveRoundedRegion(window);
    PlaceInWorkArea(WindowScale::WorkAreaOf(window));
    ::ShowWindow(window, showCommand);
    // The frame is painted first; then the pages are built and the devices and the worker
    // start, and the worker's connection fills the pages. Left to the message loop, the
    // pages are built one a message (WM_FINISH_START), so the window answers between
    // them; the worker starts after the last, so nothing of it reaches a page that is not
    // built, and the user's input builds those still missing before it is handled.
    if (::IsWindowVisible(window)) ::UpdateWindow(window);
    if (devices == DeviceStart::kBeforeReturn) {
        BuildPages();
        StartDevices();
    } else {
        ::PostMessageW(window, WM_FINISH_START, 0, 0);
    }
    return window;
}

void KeyboardDlg::FinishStartStep() {
    if (BuildNextPage()) {
        ::PostMessageW(m_hWnd, WM_FINISH_START, 0, 0);
        return;
    }
    StartDevices();
}

void KeyboardDlg::PlaceInWorkArea(const RECT& workArea) {
    if (::IsIconic(m_hWnd)) {
        m_areaWhenRestored = workArea;
        return;
    }
    m_areaWhenRestored.reset();
    const int areaWidth = workArea.right - workArea.left, areaHeight = workArea.bottom - workArea.top;
    // The largest factor, never above 1, at which the whole window fits.
    double scale = 1.0;
    if (areaWidth > 0 && areaHeight > 0) {
        scale = std::min({1.0, static_cast<double>(areaWidth) / kWindowWidth,
                          static_cast<double>(areaHeight) / kWindowHeight});
    }
    const double before = WindowScale::Factor(m_hWnd);
    WindowScale::SetFactor(m_hWnd, scale);
    if (WindowScale::Factor(m_hWnd) != before) {
        GiveRoundedRegion(m_hWnd);
        DrawAheadAgain();
    }
    RECT shown{};
    ::GetWindowRect(m_hWnd, &shown);
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    const int x = workArea.left + std::max(0, areaWidth - width) / 2;
    const int y = workArea.top + std::max(0, areaHeight - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KeyboardDlg::BuildPages() {
    while (BuildNextPage()) {
    }
}

bool KeyboardDlg::BuildNextPage() {
    if (!m_frame->IsBuilt() || m_pagesBuilt) return false;
    const FrameControls& controls = m_frame->Controls();
    CRect client;
    m_PaintManager.GetClientRect(client);
    // In the order of the pages' tabs; the frame's pictures the start view covers are
    // decoded with the first.
    switch (m_pagesBuiltCount) {
    case 0:
        m_frame->LoadCoveredPictures();
        m_pageViews.keys->Build(controls.keyPage);
        break;
    case 1: m_pageViews.advancedKeys->Build(controls.advancedKeyPage); break;
    case 2: m_pageViews.macros->Build(controls.macroPage); break;
    case 3: m_pageViews.lighting->Build(controls.lightingPage); break;
    case 4: m_pageViews.performance->Build(controls.performancePage); break;
    default: m_pageViews.settings->Build(controls.settingsPage); break;
    }
    ++m_pagesBuiltCount;
    m_pagesBuilt = m_pagesBuiltCount == kBuiltPageCount;
    LayoutBuiltPages(client);
    return !m_pagesBuilt;
}

namespace {
// The pages drawn ahead, in the order of their tabs, and whether the lower area lies
// beneath each when it is shown (not beneath the macro page).
struct PageAhead {
    MControl* FrameControls::*page;
    bool overLowerArea;
};
constexpr PageAhead kPagesAhead[] = {{&FrameControls::keyPage, true},
                                     {&FrameControls::performancePage, true},
                                     {&FrameControls::advancedKeyPage, true},
                                     {&FrameControls::macroPage, false},
                                     {&FrameControls::lightingPage, true}};
constexpr int kPagesAheadCount = static_cast<int>(sizeof(kPagesAhead) / sizeof(kPagesAhead[0]));
}  // namespace

// The steps of DrawNextPageAhead: the pages, the key page's "Functions" tab, its
// key-function popup, then the tooltip window (the first one loads the common controls,
// which the first hover of a control with a tip would wait for).
constexpr int kFunctionsTabStep = kPagesAheadCount;
constexpr int kKeyFunctionPopupStep = kPagesAheadCount + 1;
constexpr int kTooltipStep = kPagesAheadCount + 2;
constexpr int kDrawAheadSteps = kPagesAheadCount + 3;

bool KeyboardDlg::PagesDrawnAhead() const { return m_pagesDrawnAhead >= kDrawAheadSteps; }

void KeyboardDlg::DrawAheadAgain() {
    if (!m_hWnd || m_pagesDrawnAhead == 0) return;
    m_pagesDrawnAhead = 0;
    ::SetTimer(m_hWnd, kDrawAheadTimerId, kDrawAheadMs, nullptr);
}

void KeyboardDlg::DrawNextPageAhead() {
    const FrameControls& controls = m_frame->Controls();
    // The pictures hold the keyboard's layout once the connection shows the pages: until
    // then no step is taken (the next page switch with the tabs shown starts them
    // again). A step waits while the user's input does.
    if (!m_pagesBuilt || !controls.pageTabs || !controls.pageTabs->IsVisible()) {
        ::KillTimer(m_hWnd, kDrawAheadTimerId);
        return;
    }
    if (HIWORD(::GetQueueStatus(QS_INPUT))) return;
    // A modal box or dialog over the window (a message box, the settings dialog, a file
    // dialog: each disables the window) runs its own loop, which dispatches these ticks
    // too: a step there would hold up the box's answer to the user. The ticks go on and
    // the steps wait for the window's own loop.
    if (shell_services::ModalBoxRunsOver(m_hWnd) || !::IsWindowEnabled(m_hWnd)) return;
    if (m_pagesDrawnAhead >= kDrawAheadSteps) {
        // The last step: the settings dialog, built hidden for its first open.
        ::KillTimer(m_hWnd, kDrawAheadTimerId);
        m_settings.BuildSettingDialogAhead();
        return;
    }
    const int step = m_pagesDrawnAhead++;
    if (step == kFunctionsTabStep) {
        MControl* keyPage = controls.keyPage;
        if (keyPage && !keyPage->GetRect().IsRectEmpty() && !::IsIconic(m_hWnd))
            m_pageViews.keys->DrawFunctionsTabAhead([&] { DrawPageUnseen(keyPage, true); });
        return;
    }
    if (step == kKeyFunctionPopupStep) {
        m_pageViews.keys->DrawKeyFunctionPopupAhead();
        return;
    }
    if (step == kTooltipStep) {
        m_PaintManager.PrepareTooltip();
        return;
    }
    const PageAhead& next = kPagesAhead[step];
    DrawPageAhead(controls.*next.page, next.overLowerArea);
}

void KeyboardDlg::DrawPageAhead(MControl* page, bool overLowerArea) {
    if (!page || page->IsVisible() || page->GetRect().IsRectEmpty() || ::IsIconic(m_hWnd)) return;
    DrawPageUnseen(page, overLowerArea);
}

void KeyboardDlg::DrawPageUnseen(MControl* page, bool overLowerArea) {
    CRect client;
    BitmapDc canvas;
    if (!m_PaintManager.MakeClientCanvas(canvas, client)) return;
    HDC dc = canvas.Dc();
    const CRect place = page->GetRect();
    const FrameControls& controls = m_frame->Controls();
    const MControl* const pages[] = {controls.keyPage,         controls.advancedKeyPage, controls.lightingPage,
                                     controls.macroPage,       controls.performancePage, controls.settingsPage};
    MControl* lowerArea = controls.lowerArea;
    const BOOL lowerAreaShown = lowerArea && lowerArea->IsVisible();
    const BOOL pageShown = page->IsVisible();
    // Only the flags: nothing is asked to repaint.
    if (lowerArea) lowerArea->SetControlVisible(overLowerArea);
    page->SetControlVisible(TRUE);
    // The controls beneath the page (before it in the window's order), without the other
    // pages, then the page. Those that make their drawings anew here are told to make
    // them again from the window's own pixels when it next paints them.
    std::vector<MControl*> redrawn;
    const auto draw = [&](MControl* control) {
        const bool stale = !control->GetUpdate();
        control->Draw(dc, place);
        if (stale) redrawn.push_back(control);
    };
    {
        // The window's controls (it has no areas of its own: the frame's are controls).
        ScopedLock lock(m_PaintManager.GetControlsLock());
        for (MControl* control : *m_PaintManager.GetControls()) {
            if (control == page) break;
            if (control->IsVisible() && std::find(std::begin(pages), std::end(pages), control) == std::end(pages)) draw(control);
        }
    }
    page->Draw(dc, place);
    page->SetControlVisible(pageShown);
    if (lowerArea) lowerArea->SetControlVisible(lowerAreaShown);
    for (MControl* control : redrawn) control->SetUpdate(0, 0);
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

void KeyboardDlg::StartDevices() {
    if (m_devicesStarted) return;
    m_devicesStarted = true;
    m_deviceLink->InitTrayAndDevices();

    // Firmware images a previous run left behind.
    for (int i = 0; i < kOldFirmwareImages; ++i) {
        CString name;
        name.Format(L"firmware-10%d.bin", i);
        DeleteIfPresent(GetAppFolder() + L"firmware\\" + name);
        DeleteIfPresent(GetDataFolder() + L"temp\\" + name);
    }

    SetMTimer(kMultimediaTimerMs);
    if (!Worker().IsThreadRunning()) Worker().Start();
    QueueTask(kTaskFirstConnect);

    // A keyboard already waiting in its boot loader is offered the update. The probe
    // only looks: the interface is closed again at once.
    int vendorId = 0;
    int productId = 0;
    if (HidDevicePtr probe{OpenBootLoaderDevice(vendorId, productId)}) {
        Shared().BootLoaderVid() = vendorId;
        Shared().BootLoaderPid() = productId;
        ::PostMessageW(m_hWnd, kUpdateNoticeMessage, kBootLoaderWaitingNotice, 0);
    }
}

BOOL KeyboardDlg::OnDestroy() {
    // Nothing of the window object may go while a worker step still runs.
    Worker().Stop();
    DropPostedUiWork();
    m_startBoxes.Drop();
    return MDialog::OnDestroy();
}

BOOL KeyboardDlg::DestroyWindow() {
    Worker().Stop();
    m_frame->Tray().Remove();
    m_state.session.Connection().Clear();
    return MWindow::DestroyWindow();
}

void KeyboardDlg::EndProgram() {
    // Without a keyboard write under way the window leaves the screen at once: the
    // worker's last step, the database's close and the process's end follow unseen.
    if (!m_endWaiting && !m_dialogs->KeyboardWriting() && ::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    // A write under way is not cut off: the worker ends after its step, and until then
    // the window says that the program ends when the keyboard has been written (this is
    // called again by the timer).
    if (!Worker().RequestStop(m_endWaiting ? 0 : kEndWaitMs)) {
        // A step that turns out to be a long write: the window comes back with the notice.
        if (!m_endWaiting && ::IsWindow(m_hWnd) && !::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNA);
        m_endWaiting = true;
        m_dialogs->ShowClosingAfterWrite();
        ::SetTimer(m_hWnd, kEndProgramTimerId, kEndPollMs, nullptr);
        return;
    }
    ::KillTimer(m_hWnd, kEndProgramTimerId);
    if (::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    Worker().Stop();
    SettingsDatabase::GetInstance().Close();
    m_frame->Tray().Remove();
    // The keyboard's interfaces are closed and hidapi released here, with no worker left
    // to use them: ExitProcess does not promise the static destructors a run.
    HidDeviceManager::GetInstance().Shutdown();
    g_exitFunction.load()(0);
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

void KeyboardDlg::DropPostedUiWork() {
    // Once the window goes, what was posted to it and has not run never will: the
    // messages would reach no window and leave their work (and what it holds) unfreed.
    // With the worker stopped nothing posts more; the work is freed unrun, since the
    // pages it would change go with the window.
    HWND window = m_hWnd;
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

// --- the window's answers to its pages ---

CString KeyboardDlg::LayoutKeyName(int keyCode) const {
    const DeviceSession::LoadedLayout& layout = m_state.session.Layout();
    ScopedLock names(layout.keyNamesLock);
    const auto found = layout.keyNames.find(keyCode);
    return found != layout.keyNames.end() ? found->second : KeyCodeTable::Instance().UsageToKeyName(keyCode);
}

void KeyboardDlg::ShowFadingMessage(int textId) { m_frame->ShowFadingMessage(textId); }

void KeyboardDlg::StoreChangeAndQueue(int code, const std::function<bool()>& store) { m_state.worker.StoreChangeAndQueue(code, store); }
