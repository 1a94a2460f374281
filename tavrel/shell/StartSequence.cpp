#include "StartSequence.h"

#include <iterator>

#include "AppMessage.h"
#include "CArea.h"
#include "DataFolder.h"
#include "DeviceWorker.h"
#include "HidDeviceManager.h"
#include "HidDeviceOwner.h"
#include "GdiScope.h"
#include "KeyboardSettings.h"
#include "MDialog.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "PageFactory.h"
#include "PaintManager.h"
#include "ScopedLock.h"
#include "ShellServices.h"
#include "SharedDeviceState.h"
#include "UpdateDownload.h"
#include "WindowDeviceLink.h"
#include "WindowFrame.h"

namespace {
constexpr UINT kMultimediaTimerMs = 16;
constexpr int kOldFirmwareImages = 10;

void DeleteIfPresent(const CString& path) {
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) DeleteFileW(path);
}

// A press, a click, a wheel turn, a key or a command of the user's.
bool IsUserInput(UINT msg) {
    return (msg > WM_MOUSEMOVE && msg <= WM_MOUSELAST) || (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCXBUTTONDBLCLK) ||
           (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || msg == WM_COMMAND || msg == WM_SYSCOMMAND;
}

// Whether a message waits that the drawing ahead gives way to: the user's input (input
// the window system holds for the thread and has not queued yet included: a queue status
// alone does not show it under Wine until the thread next reads its events), or a
// message posted to the window (the worker's news, a click posted by another program).
bool MessageWaits() {
    return ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_INPUT | QS_POSTMESSAGE, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0;
}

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
constexpr int kPagesAheadCount = static_cast<int>(std::size(kPagesAhead));
// The steps of the draw-ahead: the pages, the key page's "Functions" tab, its
// key-function popup, then the tooltip window (the first one loads the common controls,
// which the first hover of a control with a tip would wait for).
constexpr int kFunctionsTabStep = kPagesAheadCount;
constexpr int kKeyFunctionPopupStep = kPagesAheadCount + 1;
constexpr int kDrawAheadSteps = kPagesAheadCount + 3;
}  // namespace

StartSequence::StartSequence(const Parts& parts)
    : m_parts(parts),
      m_unseen(parts.paint, parts.frame),
      m_boxes([this] { return m_parts.frame.ShowsWhatTheStartFound() || (m_devicesStarted && !m_parts.worker.IsThreadRunning()); }) {}

HWND StartSequence::Window() const { return m_parts.window.GetSafeHwnd(); }

void StartSequence::Begin(HWND window, bool inMessageLoop) {
    // The frame is painted first; then the pages are built and the devices and the worker
    // start, and the worker's connection fills the pages. Left to the message loop, the
    // pages are built one a message (WM_FINISH_START), so the window answers between
    // them; the worker starts after the last, so nothing of it reaches a page that is not
    // built, and the user's input builds those still missing before it is handled.
    if (::IsWindowVisible(window)) ::UpdateWindow(window);
    if (inMessageLoop) {
        ::PostMessageW(window, WM_FINISH_START, 0, 0);
        return;
    }
    BuildPages();
    StartDevices();
}

void StartSequence::OnFinishStart() {
    if (BuildNextPage()) {
        ::PostMessageW(Window(), WM_FINISH_START, 0, 0);
        return;
    }
    StartDevices();
}

void StartSequence::StartDevices() {
    if (m_devicesStarted) return;
    m_devicesStarted = true;
    m_parts.deviceLink.InitTrayAndDevices();
    // Firmware images a previous run left behind.
    for (int i = 0; i < kOldFirmwareImages; ++i) {
        CString name;
        name.Format(L"firmware-10%d.bin", i);
        DeleteIfPresent(GetAppFolder() + L"firmware\\" + name);
        DeleteIfPresent(GetDataFolder() + L"temp\\" + name);
    }
    m_parts.window.SetMTimer(kMultimediaTimerMs);
    if (!m_parts.worker.IsThreadRunning()) m_parts.worker.Start();
    m_parts.worker.Tasks().Queue(kTaskFirstConnect);
    // A keyboard already waiting in its boot loader is offered the update. The probe
    // only looks: the interface is closed again at once.
    int vendorId = 0;
    int productId = 0;
    if (HidDevicePtr probe{OpenBootLoaderDevice(vendorId, productId)}) {
        m_parts.shared.BootLoaderVid() = vendorId;
        m_parts.shared.BootLoaderPid() = productId;
        ::PostMessageW(Window(), kUpdateNoticeMessage, kBootLoaderWaitingNotice, 0);
    }
}

void StartSequence::BeforeMessage(UINT msg) {
    // The user's input may reach any page: those the start has not built yet are built
    // before it is handled.
    if (!IsUserInput(msg)) return;
    m_lastUserInput = ::GetTickCount64();
    if (!m_pagesBuilt) BuildPages();
    // A drawing ahead in progress is given up, to be taken again from its start: its
    // picture of the client area is the window's surface, which the answer to the input
    // paints into (a new one costs the first touch of each of its pages).
    if (m_unseen.InProgress()) {
        StopPieces();
        if (m_pagesDrawnAhead > 0) --m_pagesDrawnAhead;
    }
}

void StartSequence::ShowHeldBoxes(const std::function<void(UINT, WPARAM, LPARAM)>& handle) { m_boxes.ShowHeld(Window(), handle); }

void StartSequence::OnWorkerChange() {
    // The worker shows the window what the start found: the boxes that came meanwhile
    // may show now.
    m_boxes.StartMayBeShown(Window());
}

// --- the pages' build ---

void StartSequence::BuildPages() {
    while (BuildNextPage()) {
    }
}

bool StartSequence::BuildNextPage() {
    if (!m_parts.frame.IsBuilt() || m_pagesBuilt) return false;
    const FrameControls& controls = m_parts.frame.Controls();
    PageSet& views = m_parts.views;
    CRect client;
    m_parts.paint.GetClientRect(client);
    // In the order of the pages' tabs; the frame's pictures the start view covers are
    // decoded with the first.
    switch (m_pagesBuiltCount) {
    case 0:
        m_parts.frame.LoadCoveredPictures();
        views.keys->Build(controls.keyPage);
        break;
    case 1: views.advancedKeys->Build(controls.advancedKeyPage); break;
    case 2: views.macros->Build(controls.macroPage); break;
    case 3: views.lighting->Build(controls.lightingPage); break;
    case 4: views.performance->Build(controls.performancePage); break;
    default: views.settings->Build(controls.settingsPage); break;
    }
    ++m_pagesBuiltCount;
    m_pagesBuilt = m_pagesBuiltCount == kBuiltPageCount;
    LayoutBuiltPages(client);
    return !m_pagesBuilt;
}

void StartSequence::LayoutBuiltPages(CRect client) {
    // Each page once it is built (BuildNextPage's order).
    const FrameControls& controls = m_parts.frame.Controls();
    PageSet& views = m_parts.views;
    const auto built = [this](int page) { return m_pagesBuiltCount > page; };
    if (built(0)) views.keys->Layout(client);
    if (built(1) && controls.advancedKeyPage) views.advancedKeys->Layout(client);
    if (built(2)) views.macros->Layout(client);
    if (built(3)) views.lighting->Layout(client);
    if (built(4) && controls.performancePage) views.performance->Layout(client);
    if (built(5)) views.settings->Layout(client);
}

// --- the draw-ahead ---

bool StartSequence::PagesDrawnAhead() const { return m_pagesDrawnAhead >= kDrawAheadSteps && !m_unseen.InProgress(); }

void StartSequence::DrawAheadAgain() {
    if (!Window() || m_pagesDrawnAhead == 0) return;
    StopPieces();
    m_pagesDrawnAhead = 0;
    ::SetTimer(Window(), kDrawAheadTimerId, kDrawAheadMs, nullptr);
}

void StartSequence::OnPageShown() {
    if (Window() && !PagesDrawnAhead()) ::SetTimer(Window(), kDrawAheadTimerId, kDrawAheadMs, nullptr);
}

void StartSequence::OnDrawAheadTick() {
    const FrameControls& controls = m_parts.frame.Controls();
    // The pictures hold the keyboard's layout once the connection shows the pages: until
    // then no step is taken (the next page switch with the tabs shown starts them
    // again). A step waits while the user's input or a posted message does.
    if (!m_pagesBuilt || !controls.pageTabs || !controls.pageTabs->IsVisible()) {
        ::KillTimer(Window(), kDrawAheadTimerId);
        return;
    }
    if (MessageWaits()) return;
    // The answer to the user's last input goes first: the page a click opened is drawn
    // and takes in what it reads from the keyboard before anything is drawn ahead again.
    if (::GetTickCount64() - m_lastUserInput < kAnswerBeforeDrawingAheadMs) return;
    // A modal box or dialog over the window (a message box, the settings dialog, a file
    // dialog: each disables the window) runs its own loop, which dispatches these ticks
    // too: a step there would hold up the box's answer to the user. The ticks go on and
    // the steps wait for the window's own loop.
    if (shell_services::ModalBoxRunsOver(Window()) || !::IsWindowEnabled(Window())) return;
    if (m_unseen.InProgress()) {
        DrawNextPieces();
        return;
    }
    if (m_pagesDrawnAhead >= kDrawAheadSteps) {
        // The last step: the settings dialog, built hidden for its first open. The
        // window's own surface is let go first, as for a page drawn ahead: the dialog's
        // pictures are made while the window is at rest.
        ::KillTimer(Window(), kDrawAheadTimerId);
        m_parts.paint.ReleaseIdleSurface();
        m_parts.settings.BuildSettingDialogAhead();
        return;
    }
    const int step = m_pagesDrawnAhead++;
    if (step >= kPagesAheadCount) {
        DrawAheadAfterPages(step);
        return;
    }
    const PageAhead& next = kPagesAhead[step];
    DrawPageAhead(controls.*next.page, next.overLowerArea);
}

void StartSequence::DrawAheadAfterPages(int step) {
    if (step == kKeyFunctionPopupStep) {
        m_parts.views.keys->DrawKeyFunctionPopupAhead();
        return;
    }
    if (step != kFunctionsTabStep) {
        m_parts.paint.PrepareTooltip();
        return;
    }
    MControl* keyPage = m_parts.frame.Controls().keyPage;
    if (!keyPage || keyPage->GetRect().IsRectEmpty() || ::IsIconic(Window())) return;
    m_functionsTabInPieces = m_unseen.Begin(keyPage, true);
    if (m_functionsTabInPieces) DrawNextPieces();
}

void StartSequence::DrawPageAhead(MControl* page, bool overLowerArea) {
    if (!MayDrawUnseen(page)) return;
    if (m_unseen.Begin(page, overLowerArea)) DrawNextPieces();
}

bool StartSequence::MayDrawUnseen(const MControl* page) const {
    return page && !page->IsVisible() && !page->GetRect().IsRectEmpty() && !::IsIconic(Window());
}

void StartSequence::DrawNextPieces() {
    // A piece ends once it has taken its time or a message waits (the user's input, the
    // worker's news); a long control in it (a keyboard picture) stops within its drawing.
    const ULONGLONG begun = ::GetTickCount64();
    const auto messageWaits = [] { return MessageWaits(); };
    const auto enough = [&] { return ::GetTickCount64() - begun >= kPieceMs || messageWaits(); };
    bool whole = true;
    if (m_functionsTabInPieces) {
        // Only while the list is still unseen: once the user opens the tab it draws there.
        if (!::IsIconic(Window()))
            m_parts.views.keys->DrawFunctionsTabAhead([&] { whole = m_unseen.DrawPieces(enough, messageWaits); });
    } else if (MayDrawUnseen(m_unseen.Page())) {
        // A page the user has shown meanwhile draws the rest of itself at its paint.
        whole = m_unseen.DrawPieces(enough, messageWaits);
    }
    if (whole) StopPieces();
    // The rest follows as soon as the window is idle again; the next step after the
    // usual pause.
    ::SetTimer(Window(), kDrawAheadTimerId, whole ? kDrawAheadMs : kPieceGapMs, nullptr);
}

void StartSequence::StopPieces() {
    m_unseen.Drop();
    m_functionsTabInPieces = false;
}
