// The main window of the configuration program: a library dialog (MDialog) that builds
// the frame and the pages, the worker thread (DeviceWorker) that runs every keyboard
// exchange, and the block of control pointers (KeyboardDef). It lives for the
// whole run and owns the device state that the worker and the pages share: connection
// flags, the current profile and layer, the key position tables, the default key-map
// cache, the advanced-key slot maps and the send mask.
//
// Its members are spread over files by area: the device link in tavrel/device
// (Keyboard<Area>.cpp; the worker, DeviceWorker.cpp with its TaskQueue, and the device
// session, DeviceSession*.cpp and DeviceConnection.cpp, hold no window), the window, frame and
// dispatch in tavrel/shell (KeyboardDlgWindow.cpp, KeyboardDlgFrame.cpp,
// KeyboardDlgMessages.cpp), the pages in tavrel/pages.
//
// Threads and what guards what. A member not named here belongs to one thread: the
// controls, the dialogs and the pages' own state to the UI thread; the key position
// tables, the default map cache, the slot maps, the performance and switch-type tables,
// the keyboard's profile slot, the music sample points, the keep-alive clock and the
// writes still due (DeviceSession::Due, m_keyboardWasConnected) to the worker.
// - The UI thread runs every window message, control notification and timer; it alone
//   creates, changes and destroys controls and dialogs.
// - The worker thread runs its step (DeviceWorker::Step) every 10 ms (all keyboard traffic). It reaches controls,
//   and every value the UI thread owns, only through RunOnUiThread (directly, or through
//   the requests of RequestUi), which runs the change on the UI thread and waits; the
//   wait ends when the worker is being stopped, so StopWorker never deadlocks with it.
//   Work whose end the worker need not see goes through PostToUiThread, which does not
//   wait (the page refreshes of a profile apply, so they never hold its reports).
// - Every value both threads touch lives in m_shared (SharedDeviceState, in
//   tavrel/device), which says for each which thread writes it and how the other side
//   reads it: the shown page and tab, the current and lighting profile, the current
//   layer (the keyboard's layer report and the reload ask MakeLayerCurrent), the light
//   mode, calibration and debug flags, the no-audio line (ShowNoAudioDeviceLine), the
//   selected profiles (the profile boxes' selections, which the UI thread publishes after
//   every change with PublishSelectedProfiles; the worker never reads a box), the
//   connection flags, the device index, the pending firmware, the layout's brightness
//   maximum and RGB flag, the boot-loader ids, and the advanced-key send mask. Each value
//   checks that the thread writing it owns it (ThreadRule.h). The members under their
//   old names (m_currentProfile ...) are references into it. m_entryName is the UI thread's alone (LoadLayout asks it).
// - Layout values (m_selectedEntryId, m_entryFolder, m_keyMatrix with its row and column
//   counts, the default light settings: references into the device session's loaded
//   layout; m_rgbKeyboard, which the lighting page reads, is in m_shared), and the
//   settings database's file: LoadLayout and the restore's new
//   database run on the worker only (a connect; task 12, which RestoreDefaults queues
//   behind its wait dialog). The UI thread reads the database's rows under the
//   database's lock.
// - Keyboard pictures: each KeyboardCtrl guards its keys, its layout size and its offset
//   with its key-list lock. The worker holds it across a picture's whole refill
//   (FillKeyboardPictures) and for each live travel or calibration value; the UI thread
//   holds it while it reads many keys. The performance page keeps its keys' values
//   itself (KeyPerfModel, UI thread) and only shows them on its picture, again after
//   each refill.
// - m_interfaceLock (the device session's DeviceConnection) guards the interface table,
//   which the UI thread's hot plug (OnDeviceChange) and the worker's connect both read
//   and write. The key position maps
//   are written by the worker only (and by the UI thread before the worker starts);
//   pages read them through the worker's UI calls.
// - m_layoutNamesLock guards the layout's key names: the worker's layout load writes
//   them, a new profile's default rows (either thread) read them, inside the key-list
//   lock of the key page's picture. Nothing else is taken while it is held.
// - The task queue's lock (TaskQueue) guards the queued tasks and the registered wait
//   and update dialogs; the version lock (the device session's OnlineUpdate) the latest
//   versions. Neither is held while another
//   lock is taken or a task runs.
// - Lock order: m_interfaceLock, then the task queue's (a hot plug queues its task while
//   it holds the table). The task queue's lock and the version lock are never nested, no lock is held
//   while waiting for the UI thread, and a picture's key-list lock is held with no other
//   lock of this class but m_layoutNamesLock (the settings database's is never taken
//   under it).
// - The worker is stopped (joined) in WM_DESTROY, before any member goes.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "CString.h"
#include "DeviceEntry.h"
#include "DeviceSession.h"
#include "DeviceWorker.h"
#include "KeyActionRecord.h"
#include "KeyMacroRecord.h"
#include "MacroRecord.h"
#include "KeyPerfRecord.h"
#include "KeyboardCtrl.h"
#include "KeyCapture.h"
#include "KeyboardHook.h"
#include "KeyboardLayout.h"
#include "KeyboardSettings.h"
#include "KeyPageHost.h"
#include "MDialog.h"
#include "PageFactory.h"
#include "PageHost.h"
#include "ProfileCommands.h"
#include "ProfileCommandsHost.h"
#include "ScopedLock.h"
#include "SharedDeviceState.h"
#include "UpdateDialogs.h"
#include "Visualizer.h"
#include "WindowFrame.h"
#include "WindowDeviceLink.h"
#include "WindowLightingHost.h"
#include "WindowPageHost.h"
#include "WindowPages.h"
#include "WindowProfileHost.h"
#include "WindowRegistrations.h"
#include "WindowTexts.h"
#include "WindowWorkerLink.h"
#include "WorkerTask.h"
#include "WorkerUi.h"


class KeyboardDlg : public MDialog, public KeyPageHost {
public:
    // The keyboard's tables as the device session gives them.
    static constexpr int kKeyPositions = DeviceSession::kKeyPositions;
    static constexpr int kMapPositions = DeviceSession::kMapPositions;
    static constexpr int kLayerBytes = DeviceSession::kLayerBytes;
    static constexpr int kLayerImageBytes = DeviceSession::kLayerImageBytes;
    static constexpr int kDefaultMapCacheBytes = DeviceSession::kDefaultMapCacheBytes;
    static constexpr int kDksSlots = DeviceSession::kDksSlots;
    static constexpr int kSixByteSlots = DeviceSession::kSixByteSlots;
    static constexpr int kTglSlots = DeviceSession::kTglSlots;
    static constexpr int kDksSteps = DeviceSession::kDksSteps;

    // The pages are made by the factory the window's creator hands it.
    explicit KeyboardDlg(const PageFactory& pages) : KeyboardDlg(pages, PartMakers{}) {}
    // Stops the worker before any member goes; closes the settings database.
    ~KeyboardDlg() override;
    KeyboardDlg(const KeyboardDlg&) = delete;
    KeyboardDlg& operator=(const KeyboardDlg&) = delete;

    // The window's answers to the device session and to the worker (their hosts).
    WindowDeviceLink& DeviceLink() { return *m_deviceLink; }
    WindowWorkerLink& WorkerLink() { return *m_workerLink; }
    // The pages as the device session, the worker and the frame reach them.
    WindowPages& Pages() { return *m_pages; }
    // The lighting page's host.
    WindowLightingHost& LightingHost() { return *m_lightingHost; }
    // The wait and update dialogs and the online update's notices (UI thread).
    UpdateDialogs& Dialogs() { return *m_dialogs; }
    // The frame's controls, the page tab strip and the device box (UI thread).
    WindowFrame& Frame() { return *m_frame; }

protected:
    // Makers of the window's device and worker links and of its dialogs; an empty one
    // makes the standard part. A window whose tests replace what a part does hands its own.
    struct PartMakers {
        std::function<std::unique_ptr<WindowDeviceLink>(KeyboardDlg&)> device;
        std::function<std::unique_ptr<WindowWorkerLink>(KeyboardDlg&)> worker;
        std::function<std::unique_ptr<UpdateDialogs>(KeyboardDlg&)> dialogs;
        std::function<std::unique_ptr<WindowPages>(KeyboardDlg&)> pages;
        std::function<std::unique_ptr<WindowLightingHost>(KeyboardDlg&)> lighting;
        std::function<std::unique_ptr<WindowFrame>(KeyboardDlg&)> frame;
        std::function<std::unique_ptr<WindowProfileHost>(KeyboardDlg&)> profiles;
    };
    KeyboardDlg(const PageFactory& pages, const PartMakers& parts);

private:
    friend class WindowDeviceLink;
    friend class WindowWorkerLink;
    friend class UpdateDialogs;
    friend class WindowPages;
    friend class WindowLightingHost;
    friend class WindowProfileHost;
    // Made before the session and the worker, which keep them as their hosts.
    std::unique_ptr<WindowDeviceLink> m_deviceLink;
    std::unique_ptr<WindowWorkerLink> m_workerLink;
    std::unique_ptr<UpdateDialogs> m_dialogs;
    std::unique_ptr<WindowPages> m_pages;
    std::unique_ptr<WindowLightingHost> m_lightingHost;
    std::unique_ptr<WindowFrame> m_frame;
    // The profile commands' host, made before them.
    std::unique_ptr<WindowProfileHost> m_profileHost;
    // Every value the worker and the UI thread share.
    SharedDeviceState m_shared;
    // The worker's keyboard session: key tables, key maps, advanced keys and macros. The
    // methods below of the same names hand their work to it.
    DeviceSession m_session{m_shared, *m_deviceLink};
    // The worker thread and its task queue; it alone runs the session.
    DeviceWorker m_worker{m_session, m_shared, *m_workerLink};
    // The profile boxes, the profile commands and the profile files (UI thread).
    ProfileCommands m_profiles{*m_profileHost, m_shared};
    // The keyboard-wide settings, the settings dialog and the language (UI thread).
    KeyboardSettings m_settings{*this};
    friend class KeyboardSettings;
    // The window's texts set again after a language change (UI thread).
    WindowTexts m_texts{*this};
    friend class WindowTexts;
    // The window's keyboard hook of the pages' captures and of key calibration.
    KeyCapture m_capture{*this};
    // The host the macro, performance and advanced-key pages are given.
    WindowPageHost m_pagesHost{*this, m_capture, m_profiles};

public:
    KeyboardSettings& Settings() { return m_settings; }
    WindowTexts& Texts() { return m_texts; }
    WindowPageHost& PagesHost() { return m_pagesHost; }
    KeyCapture& Capture() { return m_capture; }
    ProfileCommands& Profiles() { return m_profiles; }
    const ProfileCommands& Profiles() const { return m_profiles; }
    WindowProfileHost& ProfileHost() { return *m_profileHost; }

    // The keyboard's traffic (key maps, advanced keys, macros, lighting, key
    // performance, device settings, input reports, the device table, the layout) is the
    // device session's: callers use Session() and Worker().
    static constexpr int kMacroImageBytes = MacroImageWriter::kMacroImageBytes;
    static constexpr int kMacroTableEntries = MacroImageWriter::kMacroTableEntries;
    static constexpr int kMacroStepBytes = MacroImageWriter::kMacroStepBytes;
    static constexpr int kColorPositions = LightingTraffic::kColorPositions;
    static constexpr int kPerfRecordBytes = DeviceSession::kPerfRecordBytes;

    // The macro page's list again from the database (any thread; the controls change on
    // the UI thread).
    virtual void LoadMacroList();


    // --- worker thread and task queue (DeviceWorker says what each does) ---
    using enum WorkerTask;   // the task codes (WorkerTask.h)
    static constexpr int kWorkerPeriodMs = DeviceWorker::kPeriodMs;
    static constexpr UINT kUpdateTimerId = DeviceWorker::kUpdateTimerId;
    static constexpr UINT kUpdateTimerMs = DeviceWorker::kUpdateTimerMs;
    static constexpr int kLightingPage = DeviceWorker::kLightingPage;
    static constexpr int kMatrixRows = DeviceSession::kMatrixRows;
    static constexpr int kMatrixColumns = DeviceSession::kMatrixColumns;

    // The worker thread with its task queue, and the device session it runs (its key
    // tables, key maps, lighting, connection, layout and online update).
    DeviceWorker& Worker() { return m_worker; }
    DeviceSession& Session() { return m_session; }
    const DeviceSession& Session() const { return m_session; }
    // The values the worker and the UI thread share, each written only by its own thread.
    SharedDeviceState& Shared() { return m_shared; }
    const SharedDeviceState& Shared() const { return m_shared; }
    // Appends a task code (any thread).
    void QueueTask(int code) override { m_worker.Tasks().Queue(code); }

    // --- changes that did not reach the keyboard (worker thread only) ---
    // DeviceSession keeps them and says when a change becomes pending.
    // A connect found the keyboard in this run (the device session's connection).

    // --- layout ---
    // Why the last LoadLayout failed; empty after a success.

    // --- page and shell functions the worker calls (the pages and the shell override
    // them; until then they do the device part or nothing) ---


    // --- the window (UI thread unless said otherwise) ---
    // The start view's pictures: the keyboard while it is being loaded, struck through
    // while none is connected.
    static constexpr const wchar_t* kLoadingPicture = L"img_keyboard_loading.png";
    static constexpr const wchar_t* kNoKeyboardPicture = L"img_no_connect.png";
    // Page ids of m_shownPage.
    enum PageId : int { kNoPage = 0, kKeyPage = 1, kAdvancedKeyPage = 2, kMacroPage = 3, kLightPage = 4, kPerformancePage = 7 };
    // Creates the window (1600 x 850, rounded corners), centres it and runs it modally
    // with the show command; answers the modal result.
    UINT ShowMainWindow(int showCommand);
    // When the pages are built: right after the window's first paint, before
    // CreateMainWindow returns; or once the message loop runs (WM_BUILD_PAGES), or sooner
    // when a page, the worker or a program message needs them (ShowMainWindow's choice).
    enum class PageBuilding { kBeforeReturn, kInMessageLoop };
    // The window of ShowMainWindow, created, centred and shown with the show command but
    // not yet run. Its frame appears once it is made, and is drawn as it appears (a window
    // left to the message loop's paint would stay black while the worker's first calls
    // keep the loop busy); the pages are built after that first paint.
    HWND CreateMainWindow(int showCommand = SW_SHOWNORMAL, PageBuilding building = PageBuilding::kBeforeReturn);
    // Places the window in the work area given (the screen's less the taskbar): centred
    // where it fits; on a smaller screen (the window does not scale) its title row stays
    // on the screen, the top at the work area's top and the right end, with the title
    // buttons, at its right. CreateMainWindow does it for the window's screen.
    void PlaceInWorkArea(const RECT& workArea);
    // Builds and places the pages once the window has been shown; nothing before.
    void BuildPages();
    bool PagesBuilt() const { return m_pagesBuilt; }
    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    // The key assignment page's layout step and builder (the other pages are Pages,
    // built by BuildPages and placed by UISize after it).
    virtual void LayoutKeyPage(CRect client);
    virtual void BuildKeyPage();
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The program's messages whose handlers reach a page.
    static bool ReachesAPage(UINT msg);
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    BOOL OnLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnDestroy() override;
    // Orderly stop: the worker (joined), the tray icon, the device lists, the window.
    BOOL DestroyWindow();
    // The page switch (tab index of the page tab strip); answers 1.
    LRESULT OnPageTabSelected(int tabIndex);
    LRESULT OnDeviceChangeMessage(WPARAM event, LPARAM header);
    // --- settings page (SettingsPage, tavrel/pages/SettingsPage.cpp; the window's side
    // in KeyboardDlgSettingsPage.cpp; UI thread) ---
    Page& SettingsAboutPage() { return *m_settingsPage; }
    // The task behind a wait dialog (UpdateDialogs says what it does).
    void QueueTaskWithWaitDialogShown(int code) { m_dialogs->QueueTaskWithWaitDialogShown(code); }
    // Ends the program: stops the worker, closes the settings database, removes the
    // tray icon, then calls the exit function (ExitProcess unless a test replaced it).
    void EndProgram();
    using ExitFunction = void (*)(UINT code);
    static void SetExitFunction(ExitFunction function);
    // Runs `work` on the window's thread and waits for it (at once when called there or
    // without a window). False when it did not run: the window is gone, or the worker is
    // being stopped while it waits.
    bool RunOnUiThread(const std::function<void()>& work) override;
    // Hands `work` to the window's thread and returns at once, for work whose end the
    // caller need not see (at once when called there). False when it cannot run: the
    // window is gone. The window's thread runs posted work in the order it was posted,
    // and before anything posted to the window afterwards.
    bool PostToUiThread(std::function<void()> work);
    // The UI side of RunOnUiThread and PostToUiThread (kWorkerUiMessage whose wParam
    // IsUiCallMessage).
    LRESULT RunPostedUiCall(LPARAM lParam);
    static bool IsUiCallMessage(WPARAM wParam);
    // Handlers the pages fill (the answers the main window gives until they do).
    // WM_HOOKKEY of the main window's hook: decodes the key (modifiers as HID usages),
    // keeps the held keys (kind 0 for an auto-repeated press) and hands the event to the
    // capture running (KeyCapture). Answers 1, so the key is swallowed, except for a
    // missing event (0).
    LRESULT OnHookKeyEvent(WPARAM wParam, LPARAM lParam);
    // The captures of the main window's hook, by capture mode: 1 macro recording and 2
    // the macro page's key-capture edit (the macro page's), 3 the key assignment page's
    // capture edit.
    virtual void OnKeyPageKeyCaptured(const InputEventInfo& event);
    // Runs the key test dialog over the main window, which stays enabled; answers 1.
    LRESULT OpenKeyTestDialog();
    virtual LRESULT OnKeyPageMenuCommand(WPARAM wParam, LPARAM lParam);
    // Frees the picked record it is given (KeyPage says what it does).
    virtual LRESULT OnKeyFunctionPicked(WPARAM record);
    virtual LRESULT OnKeyDroppedOnKeyboard();
    // Profile files (UI thread; each asks for the file name with the common file
    // dialog). A file that fails its checks is refused whole with a message and changes
    // nothing.
    LRESULT ImportProfileFile() override { return m_profiles.ImportFile(); }
    LRESULT ExportProfileFile() override { return m_profiles.ExportFile(); }
    // The layout's name of a key; the key-cap name of its code when the layout has none.
    CString LayoutKeyName(int keyCode) const override;
    // --- macro page (MacroPage, tavrel/pages/MacroPage*.cpp; the window's side in
    // KeyboardDlgMacroPage.cpp; UI thread) ---
    MacroView& Macros() { return *m_macroPage; }
    // KeyPageHost: the key page's capture on the window's hook.
    void StartKeyCapture(int mode) override { m_capture.Start(mode); }
    void EndKeyCapture() override { m_capture.End(); }

    // The main window's handle: the window sets its own once it exists; a test that runs
    // the device link and the worker without creating the window gives one that stands
    // in for it (UI thread, before the worker starts).
    HWND MainWindow() const { return m_mainWindow; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    // Music lighting's spectrum frames.
    Visualizer& MusicVisualizer() { return m_visualizer; }
    static constexpr int kDefaultBrightnessMax = SharedDeviceState::kDefaultBrightnessMax;
    using KeyTableState = DeviceSession::KeyTableState;

    // --- advanced-key page (AdvancedKeyPage, tavrel/pages/AdvancedKeyPage*.cpp; the
    // window's side in KeyboardDlgAdvancedPage.cpp) ---
    AdvancedKeyView& AdvancedPage() { return *m_advancedPage; }

    // --- profiles (ProfileCommands says what each does; the window's answers to it in
    // WindowProfileHost) ---
    static constexpr const auto& kProfileBoxIds = ProfileCommands::kBoxIds;
    static constexpr int kKeyTableMinimumKeys = 60;

    // --- key assignment page (KeyPage, tavrel/pages/KeyPage*.cpp; the window's side in
    // tavrel/shell/KeyboardDlgAssignmentPage.cpp; UI thread unless said) ---
    KeyView& KeyAssignmentPage() { return *m_keyPage; }
    // The key page's steps the advanced-key page asks for (KeyView says what each does).
    void AssignKeyToSelected(int keyCode);
    void ResetKeyLayer();
    // Items 101-103 of a profile menu (new, delete, rename); false for other items.
    bool RunProfileMenuCommand(LPARAM item) override { return m_profiles.RunMenuCommand(item); }
    // Routes the notifications of the key page's controls and the profile boxes; false
    // when the control is none of them.
    bool RouteKeyPageMessage(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result);

    // --- performance page (PerformancePage, tavrel/pages/PerformancePage*.cpp; the
    // window's side in KeyboardDlgPerfPage.cpp) ---
    PerformanceView& PerfPage() { return *m_perfPage; }
    // PageHost: the window itself; the calibration's keyboard hook.
    MDialog& PageWindow() override { return *this; }
    void HoldKeysForCalibration(bool on) override { m_capture.HoldForCalibration(on); }
    // The window's fading message, centred low over the window (text of section
    // "KB.DIALOG").
    void ShowFadingMessage(int textId) override;

protected:
    // The profile chosen in the key assignment page's profile box (the current profile
    // while the page is not built); the advanced-key page's is its host's.
    int SelectedKeyProfile() const override { return m_profileHost->SelectedKeyProfile(); }

public:
    // The lighting page with its music tab.
    LightingView& LightingPage() { return *m_lightingPage; }

private:
    Visualizer m_visualizer;
    HWND m_mainWindow = nullptr;
    std::unique_ptr<LightingView> m_lightingPage;
    bool m_pagesDue = false;     // the window has been shown: BuildPages builds
    bool m_pagesBuilt = false;   // BuildPages has built the pages

    // The pages (made with the window by its PageFactory; their controls by InitUI).
    std::unique_ptr<KeyView> m_keyPage;
    std::unique_ptr<PerformanceView> m_perfPage;
    std::unique_ptr<MacroView> m_macroPage;
    std::unique_ptr<AdvancedKeyView> m_advancedPage;
    std::unique_ptr<Page> m_settingsPage;
};
