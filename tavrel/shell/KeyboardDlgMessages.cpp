// The main window's dispatch: window messages (the program's own, tray, device
// notifications, timers, the keyboard hook's keys) and control notifications of the
// frame, and the page switch.
#include <windows.h>
#include <dbt.h>

#include <optional>

#include "AppMessage.h"
#include "CArea.h"
#include "Ch375Flasher.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MTabCtrl.h"
#include "PageId.h"
#include "RegistrySettings.h"
#include "UpdateDialogs.h"

namespace {
constexpr UINT kClickCode = 2;
constexpr LPARAM kAltDown = 1 << 29;   // the context code of a key message: Alt is held
constexpr LPARAM kRepeatedKey = 1 << 30;   // the key was down before this message

// The pages' own messages (their menus, editors, drags and raw input): the page's answer;
// none for a message no page takes, or that the window handles further (raw input).
std::optional<LRESULT> RouteToPage(PageSet& views, WindowLightingHost& lighting, int shownPage, UINT msg, WPARAM wParam,
                                   LPARAM lParam) {
    switch (msg) {
    case WM_INPUT: views.advancedKeys->OnRawInput(lParam); return std::nullopt;
    case WM_KEYPAGE_MENU: return views.keys->OnMenuCommand(lParam);
    case WM_OPEN_ADVKEY_EDITOR: return views.advancedKeys->OpenAdvancedKeyEditor(static_cast<int>(wParam));
    case WM_ADVKEY_SAVED: return views.advancedKeys->OnAdvancedKeyEditorSaved(lParam);
    case WM_ADVPAGE_MENU: return views.advancedKeys->OnMenuCommand(lParam);
    case WM_MACROPAGE_MENU: return views.macros->OnMenuCommand(lParam);
    case WM_PERFPAGE_MENU: return views.performance->OnMenuCommand(lParam);
    case WM_LIGHTPAGE_MENU: return lighting.OnLightPageMenuCommand(wParam, lParam);
    case WM_KEYFUNC_PICKED: return views.keys->OnKeyFunctionPicked(wParam);
    case WM_ADVKEY_CANCELLED: return views.advancedKeys->OnAdvancedKeyEditorClosed();
    case WM_ADVKEY_EDITOR_DONE: views.advancedKeys->FreeClosedAdvancedKeyEditors(); return 1;
    case WM_DRAGOVER_NOTIFY:
        if (shownPage == kAdvancedKeyPage) views.advancedKeys->OnDragOverKeyboard();
        return 1;
    case WM_DROP_NOTIFY: return views.keys->OnKeyDroppedOnKeyboard();
    default: return std::nullopt;
    }
}

// Alt+F4, or the system's close (Alt+F4 in an edit of the window, the taskbar's menu):
// both act as the close button, which honours the exit mode. The library's windows take
// every key for their controls, so the system never sees Alt+F4 itself.
bool AsksToClose(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSKEYDOWN) return wParam == VK_F4 && (lParam & kAltDown);
    return msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
}

// WM_HOOKKEY: the key handed to the capture running; 1 (swallowed) unless it is missing.
LRESULT HandHookKeyToCapture(KeyCapture& capture, PageSet& views, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    InputEventInfo event;
    if (!capture.Take(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), event)) return 1;
    switch (capture.Mode()) {
    case MacroPageHost::kRecordingCapture: views.macros->AppendRecordedStep(event); break;
    case MacroPageHost::kKeyEditCapture: views.macros->OnMacroKeyCaptured(event); break;
    case KeyPageHost::kKeyPageCapture: views.keys->OnKeyCaptured(event); break;
    default: break;
    }
    return 1;
}

// A device interface that came or went.
bool IsInterfaceChange(WPARAM wParam, LPARAM lParam) {
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    return (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && broadcast &&
           broadcast->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
}

}  // namespace

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    m_start.BeforeMessage(msg);
    if (m_start.HoldBox(msg, wParam, lParam)) return 0;
    if (auto answer = m_boxes.OnWindowMessage(msg, wParam, lParam)) return *answer;
    if (auto answer = m_placement.OnWindowMessage(msg, wParam, lParam)) return *answer;
    if (auto answer = RouteToPage(m_pageViews, *m_lightingHost, Shared().ShownPage().load(), msg, wParam, lParam)) return *answer;
    switch (msg) {
    case WM_FINISH_START: m_start.OnFinishStart(); return 1;
    case WM_START_BOXES:
        m_start.ShowHeldBoxes([this](UINT held, WPARAM w, LPARAM l) { OnWindowMessage(held, w, l); });
        return 1;
    case WM_SETTINGS_UNSAVED: m_deviceLink->OnSettingsUnsaved(); return 1;
    case WM_COMMAND:
        if (wParam != kTrayExitCommand) break;
        m_pages->CloseAllPopups();
        m_end.Run();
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
    case WM_SYSCOMMAND:
        // The window has a fixed size: a maximise (the taskbar's menu, a key of the
        // system) leaves it as it is.
        if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
        if (!AsksToClose(msg, wParam, lParam)) break;
        m_frame->OnCloseButton();
        return 0;
    case WM_DEVICECHANGE:
        if (IsInterfaceChange(wParam, lParam)) m_deviceLink->OnDeviceChange(wParam, lParam);
        return 0;
    case WM_HOOKKEY: return HandHookKeyToCapture(m_capture, m_pageViews, wParam, lParam);
    case WM_HOOKKEY_CALIBRATE: return 1;
    case WM_TRAYNOTIFY: return m_frame->OnTrayNotify(lParam);
    case WM_TRAYEXIT: m_frame->OnTrayExit(lParam); return 0;
    case WM_UPDATE_NOTICE: return m_dialogs->OnUpdateNotice(wParam, lParam);
    case WM_FLASH_PROGRESS:
        m_dialogs->FlashProgressReceived(static_cast<int>(wParam), Ch375Flasher::GetInstance().GetState());
        return 1;
    case WM_WINDOWPOSCHANGED:
        // Shown again (from the tray): the worker's idle wait ends, so the shown page is
        // followed at once.
        if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) Worker().WakeIdleWait();
        break;
    case kWorkerUiMessage: {
        const LRESULT answer = m_workerLink->OnWorkerUiMessage(wParam, lParam);
        m_start.OnWorkerChange();
        return answer;
    }
    case kCh375EventMessage: return m_deviceLink->OnCh375Event(wParam);
    default:
        if (msg >= WM_SETTING_FIRST && msg <= WM_SETTING_RESTORE) return m_settings.OnSettingMessage(msg, wParam);
        break;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

BOOL KeyboardDlg::PreTranslateMessage(MSG* msg) {
    if (msg) m_start.BeforeMessage(msg->message);
    return MDialog::PreTranslateMessage(msg);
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
    if (id == ProgramEnd::kEndProgramTimerId) {
        m_end.Run();
        return;
    }
    if (id == StartSequence::kDrawAheadTimerId) {
        m_start.OnDrawAheadTick();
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
    if (id != kNoPage) m_start.OnPageShown();
    // The worker's idle wait ends, so that its idle work follows the page at once (the
    // lighting page's live colours, the input reports elsewhere).
    Worker().WakeIdleWait();
    return 1;
}
