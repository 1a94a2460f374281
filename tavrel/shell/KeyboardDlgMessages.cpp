// The main window's dispatch: window messages (the program's own, tray, device
// notifications, timers, the keyboard hook's keys) and control notifications of the
// frame, and the page switch.
#include <windows.h>
#include <dbt.h>

#include <algorithm>

#include "AppMessage.h"
#include "CArea.h"
#include "Ch375Flasher.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MTabCtrl.h"
#include "PageId.h"
#include "RegistrySettings.h"
#include "BoxOrder.h"
#include "UIMessageBox.h"
#include "UpdateDialogs.h"
#include "WaitDlg.h"
#include "WindowScale.h"

namespace {
constexpr UINT kClickCode = 2;
constexpr LPARAM kAltDown = 1 << 29;   // the context code of a key message: Alt is held
constexpr LPARAM kRepeatedKey = 1 << 30;   // the key was down before this message

// A place the user drags the window to, moved so that the whole window stays inside the
// work area (its title buttons and its page list on the screen).
void KeepInsideWorkArea(HWND window, RECT& place) {
    const RECT area = WindowScale::WorkAreaOf(window);
    const int width = place.right - place.left, height = place.bottom - place.top;
    const int x = std::max<int>(area.left, std::min<int>(place.left, area.right - width));
    const int y = std::max<int>(area.top, std::min<int>(place.top, area.bottom - height));
    place = RECT{x, y, x + width, y + height};
}

// A press, a click, a wheel turn, a key or a command of the user's.
bool IsUserInput(UINT msg) {
    return (msg > WM_MOUSEMOVE && msg <= WM_MOUSELAST) || (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCXBUTTONDBLCLK) ||
           (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || msg == WM_COMMAND || msg == WM_SYSCOMMAND;
}

}  // namespace

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The user's input may reach any page: those the start has not built yet are built
    // before it is handled.
    if (!m_pagesBuilt && IsUserInput(msg)) BuildPages();
    if (m_startBoxes.Hold(msg, wParam, lParam)) return 0;
    switch (msg) {
    case WM_FINISH_START:
        FinishStartStep();
        return 1;
    case WM_SETTINGS_UNSAVED:
        m_deviceLink->OnSettingsUnsaved();
        return 1;
    case WM_INPUT:
        m_pageViews.advancedKeys->OnRawInput(lParam);
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    case WM_COMMAND:
        if (wParam != kTrayExitCommand) return MDialog::OnWindowMessage(msg, wParam, lParam);
        m_pages->CloseAllPopups();
        EndProgram();
        return 0;
    case WM_KEYDOWN: {
        const LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
        // Esc on the advanced-key page closes its editor (and ends a key choice), as the
        // editor's Cancel does; a held Esc repeating is not a new press.
        if (wParam == VK_ESCAPE && !(lParam & kRepeatedKey) && Shared().ShownPage().load() == kAdvancedKeyPage)
            m_pageViews.advancedKeys->CloseAdvancedKeyEditor();
        return result;
    }
    case WM_SYSKEYDOWN:
        // Alt+F4 acts as the close button (the library's windows take every key for their
        // controls, so the system never sees it).
        if (wParam != VK_F4 || !(lParam & kAltDown)) return MDialog::OnWindowMessage(msg, wParam, lParam);
        m_frame->OnCloseButton();
        return 0;
    case WM_SYSCOMMAND:
        // The window has a fixed size: a maximise (the taskbar's menu, a key of the
        // system) leaves it as it is.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
        // The system's close (Alt+F4 in an edit of the window, the taskbar's menu): the
        // close button too, which honours the exit mode.
        if ((wParam & 0xFFF0) != SC_CLOSE) return MDialog::OnWindowMessage(msg, wParam, lParam);
        m_frame->OnCloseButton();
        return 0;
    case WM_DEVICECHANGE: {
        const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && broadcast &&
            broadcast->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
            m_deviceLink->OnDeviceChange(wParam, lParam);
        }
        return 0;
    }
    case WM_HOOKKEY: return OnHookKeyEvent(wParam, lParam);
    case WM_HOOKKEY_CALIBRATE: return 1;
    case WM_TRAYNOTIFY: return m_frame->OnTrayNotify(lParam);
    case WM_TRAYEXIT:
        m_frame->OnTrayExit(lParam);
        return 0;
    case WM_UPDATE_NOTICE: return m_dialogs->OnUpdateNotice(wParam, lParam);
    case WM_KEYPAGE_MENU: return m_pageViews.keys->OnMenuCommand(lParam);
    case WM_OPEN_ADVKEY_EDITOR: return m_pageViews.advancedKeys->OpenAdvancedKeyEditor(static_cast<int>(wParam));
    case WM_ADVKEY_SAVED: return m_pageViews.advancedKeys->OnAdvancedKeyEditorSaved(lParam);
    case WM_ADVPAGE_MENU: return m_pageViews.advancedKeys->OnMenuCommand(lParam);
    case WM_MACROPAGE_MENU: return m_pageViews.macros->OnMenuCommand(lParam);
    case WM_PERFPAGE_MENU: return m_pageViews.performance->OnMenuCommand(lParam);
    case WM_LIGHTPAGE_MENU: return m_lightingHost->OnLightPageMenuCommand(wParam, lParam);
    case WM_KEYFUNC_PICKED: return m_pageViews.keys->OnKeyFunctionPicked(wParam);
    case WM_FLASH_PROGRESS:
        m_dialogs->FlashProgressReceived(static_cast<int>(wParam), Ch375Flasher::GetInstance().GetState());
        return 1;
    case WM_ADVKEY_CANCELLED: return m_pageViews.advancedKeys->OnAdvancedKeyEditorClosed();
    case WM_ADVKEY_EDITOR_DONE:
        m_pageViews.advancedKeys->FreeClosedAdvancedKeyEditors();
        return 1;
    case WM_DRAGOVER_NOTIFY:
        if (Shared().ShownPage().load() == kAdvancedKeyPage) m_pageViews.advancedKeys->OnDragOverKeyboard();
        return 1;
    case WM_DROP_NOTIFY: return m_pageViews.keys->OnKeyDroppedOnKeyboard();
    case WM_MOVING:
        // A drag keeps the whole window on the screen.
        if (lParam) KeepInsideWorkArea(m_hWnd, *reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_DISPLAYCHANGE:
        // Another screen size: fitted and placed again.
        PlaceInWorkArea(WindowScale::WorkAreaOf(m_hWnd));
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    case WM_SETTINGCHANGE:
        // The taskbar moved or changed size: the work area is another.
        if (wParam == SPI_SETWORKAREA) PlaceInWorkArea(WindowScale::WorkAreaOf(m_hWnd));
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    case WM_EXITSIZEMOVE: {
        // The system's move loop took the release of the press that started the move: the
        // paint manager ends that press here, so the next press finds no control held.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        WindowScale::ScreenToComposed(m_hWnd, &cursor);
        m_PaintManager.OnLButtonUp(0, CPoint(cursor.x, cursor.y));
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    }
    case WM_ACTIVATE:
    case WM_RAISE_BOXES:
    case WM_USER_TYPING:
    case WM_START_BOXES: return OnBoxMessage(msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
        // Raised over other windows (a click, the tray, a call of the program's): the
        // notice and the wait box come over it again.
        if (lParam && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER)) RaiseBoxesLater();
        // Shown again (from the tray): the worker's idle wait ends, so the shown page is
        // followed at once.
        if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) Worker().WakeIdleWait();
        // Restored after the screen changed while it was minimised: fitted and placed now.
        if (m_areaWhenRestored && !::IsIconic(m_hWnd)) PlaceInWorkArea(*m_areaWhenRestored);
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    case kWorkerUiMessage: return OnWorkerUiMessage(wParam, lParam);
    case kCh375EventMessage: return m_deviceLink->OnCh375Event(wParam);
    default: break;
    }
    if (msg >= WM_SETTING_FIRST && msg <= WM_SETTING_RESTORE) return m_settings.OnSettingMessage(msg, wParam);
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

BOOL KeyboardDlg::PreTranslateMessage(MSG* msg) {
    if (!m_pagesBuilt && msg && IsUserInput(msg->message)) BuildPages();
    return MDialog::PreTranslateMessage(msg);
}

LRESULT KeyboardDlg::OnBoxMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) RaiseBoxesLater();
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    case WM_RAISE_BOXES:
        m_raiseBoxesPosted = false;
        RaiseBoxes();
        return 1;
    case WM_USER_TYPING: return UserTypes() ? 1 : 0;
    case WM_START_BOXES:
        m_startBoxes.ShowHeld(m_hWnd, [this](UINT held, WPARAM w, LPARAM l) { OnWindowMessage(held, w, l); });
        return 1;
    default: return MDialog::OnWindowMessage(msg, wParam, lParam);
    }
}

LRESULT KeyboardDlg::OnWorkerUiMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = m_workerLink->OnWorkerUiMessage(wParam, lParam);
    // The worker shows the window what the start found: the boxes that came meanwhile
    // may show now.
    m_startBoxes.StartMayBeShown(m_hWnd);
    return answer;
}

bool KeyboardDlg::UserTypes() const {
    // A key capture takes the keys wherever the focus is; an edit has the focus for as
    // long as it is open (the window's own, a dialog's).
    if (m_capture.Mode() != KeyCapture::kNoCapture) return true;
    const HWND focus = ::GetFocus();
    return focus && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
}

void KeyboardDlg::RaiseBoxesLater() {
    // Posted, not done here: the window's own position change is still under way, and a
    // position change of another window from inside it re-enters under Wine.
    if (m_raiseBoxesPosted || !m_hWnd) return;
    m_raiseBoxesPosted = ::PostMessageW(m_hWnd, WM_RAISE_BOXES, 0, 0) != FALSE;
}

void KeyboardDlg::RaiseBoxes() {
    // Windows keeps an owned window above its owner; without a window manager the owner
    // can come over it, so the program does it itself.
    const HWND notice = ShownNotice();
    const HWND holding = RaiseBoxesHolding(m_hWnd, notice);
    const WaitDlg* waits[] = {m_dialogs->WriteDialog(), m_dialogs->ShownWaitDialog()};
    for (const WaitDlg* wait : waits) {
        if (wait) RaiseOverOwner(wait->GetSafeHwnd());
    }
    // Brought forward while a box holds it disabled (the tray, a second start, a restore):
    // the keys go to the box in front, the notice over it or else that box, as Windows
    // activates the popup of a disabled window instead of the window.
    if (holding && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(notice ? notice : holding);
    RaiseOverOwner(notice);
}

LRESULT KeyboardDlg::OnHookKeyEvent(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    InputEventInfo event;
    if (!m_capture.Take(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), event)) return 1;
    switch (m_capture.Mode()) {
    case MacroPageHost::kRecordingCapture: m_pageViews.macros->AppendRecordedStep(event); break;
    case MacroPageHost::kKeyEditCapture: m_pageViews.macros->OnMacroKeyCaptured(event); break;
    case KeyPageHost::kKeyPageCapture: m_pageViews.keys->OnKeyCaptured(event); break;
    default: break;
    }
    return 1;
}

void KeyboardDlg::OnTimer(UINT id) {
    // The update timer's tick goes to the update dialogs' progress display.
    if (id == DeviceWorker::kUpdateTimerId) {
        m_dialogs->OnUpdateTimer();
        return;
    }
    if (id == UpdateDialogs::kWriteProgressTimerId) {
        m_dialogs->OnWriteProgressTimer();
        return;
    }
    if (id == kEndProgramTimerId) {
        EndProgram();
        return;
    }
    if (id == kDrawAheadTimerId) {
        DrawNextPageAhead();
        return;
    }
    MDialog::OnTimer(id);
}

LRESULT KeyboardDlg::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // The key page's controls and the profile boxes.
    LRESULT routed = 0;
    if (m_state.profiles.Route(ctrlId, code, routed) || m_pageViews.keys->Route(ctrlId, code, wParam, 0, routed)) return routed;
    if (LRESULT result = 0; m_pageViews.macros->Route(ctrlId, code, wParam, lParam, result)) return result;
    // Notifications routed whatever their code.
    switch (ctrlId) {
    case kIdPageTabs: return OnPageTabSelected(static_cast<int>(wParam));
    default: break;
    }
    for (Page* page : {static_cast<Page*>(m_pageViews.advancedKeys.get()), static_cast<Page*>(m_pageViews.performance.get()), static_cast<Page*>(m_pageViews.settings.get()),
                       static_cast<Page*>(m_pageViews.lighting.get())}) {
        if (LRESULT result = 0; page->Route(ctrlId, code, wParam, lParam, result)) return result;
    }
    if (code != kClickCode) return 0;
    switch (ctrlId) {
    case kIdCloseButton: return m_frame->OnCloseButton();
    case kIdMaxButton:
        OnMaximize();
        return 1;
    case kIdMinButton:
        OnMinimize();
        return 1;
    case kIdSettingsButton: return m_settings.OpenSettingDialog();
    case kIdProfileMenuButton: return m_frame->ShowMainProfileMenu();
    default: break;
    }
    (void)lParam;
    return m_profileHost->OnFileButton(ctrlId);
}

namespace {

// The lower area lies beneath the pages: every page but the macro page is drawn over it,
// and each page keeps its drawing while another is shown. The area is shown or hidden
// with the page, so what a page kept holds what lies beneath it when it is shown again:
// the area is painted again at its place without making the pages above it draw
// everything anew.
void ShowLowerArea(MControl* area, bool show) {
    if (!area || !area->IsVisible() == !show) return;
    area->SetVisible(show, FALSE);
    area->InvalidateRect(nullptr, FALSE);
}

}  // namespace

LRESULT KeyboardDlg::OnPageTabSelected(int tabIndex) {
    ShowLowerArea(m_frame->Controls().lowerArea, true);
    // Leaving the page shown.
    switch (Shared().ShownPage().load()) {
    case kPerformancePage: QueueTask(kTaskSendDeviceSettings); break;
    case kAdvancedKeyPage: m_pageViews.advancedKeys->Leave(); break;
    default: break;
    }
    // Entering the page of the tab.
    int id = m_frame->PageIdOfTab(tabIndex);
    switch (id) {
    case kNoPage:
        if (m_frame->Controls().pageTabs) m_frame->Controls().pageTabs->SetVisible(FALSE);
        if (m_frame->Controls().background) m_frame->Controls().background->SetImage(L"home_bkg.png", 1);
        break;
    case kAdvancedKeyPage: m_pageViews.advancedKeys->Enter(); break;
    case kMacroPage: ShowLowerArea(m_frame->Controls().lowerArea, false); break;
    case kLightPage: m_lightingHost->EnterLightingPage(); break;
    case kPerformancePage: QueueTask(kTaskSendDeviceSettings); break;
    default: break;
    }
    if (id != kNoPage) Shared().RestoreTab() = tabIndex;
    Shared().ShownPage() = id;
    // The pages not shown yet are drawn ahead once the tabs show them, on idle ticks.
    if (m_hWnd && id != kNoPage && !PagesDrawnAhead()) ::SetTimer(m_hWnd, kDrawAheadTimerId, kDrawAheadMs, nullptr);
    // The worker's idle wait ends, so that its idle work follows the page at once (the
    // lighting page's live colours, the input reports elsewhere).
    Worker().WakeIdleWait();
    return 1;
}
