// The main window of the configuration program: a library dialog (MDialog) that makes and
// wires its parts and handles the window's messages. It lives for the whole run.
//
// Its parts, each made by the window (PartMakers lets a test hand a replacement) and
// reached by the tests through its protected reader:
// - SharedDeviceState (Shared()): every value the UI thread and the worker both touch.
// - DeviceSession (Session(), tavrel/device): the keyboard's traffic, its key tables, the
//   device table and connection, the loaded layout and the online update.
// - DeviceWorker (Worker(), tavrel/device): the worker thread and its task queue; it
//   alone runs the session.
// - WindowDeviceLink and WindowWorkerLink (DeviceLink(), WorkerLink()): the window's
//   answers to the session and to the worker.
// - WindowFrame (Frame()): the frame's controls (FrameControls), the page tab strip, the
//   device box, the title buttons and the tray icon.
// - WindowPages (Pages()) and the pages themselves (KeyAssignmentPage(), LightingPage(),
//   PerfPage(), Macros(), AdvancedPage(), SettingsAboutPage()), made by the PageFactory
//   the window's creator hands it; their hosts: the window itself (PageHost,
//   KeyPageHost), WindowPageHost, WindowLightingHost, and the keyboard settings for the
//   settings page (SettingsPageHost).
// - UpdateDialogs (Dialogs()), ProfileCommands with WindowProfileHost (Profiles(),
//   ProfileHost()), KeyboardSettings (Settings()), WindowTexts (Texts()), KeyCapture
//   (Capture()) and the music Visualizer.
// No part holds the window: the state (WindowState: the shared values, the session,
// the worker, the profile commands) is made first, and each part, made after
// everything it is given, gets the narrow calls it makes (its Parts: the
// window as WindowThread, PageHost, KeyPageHost or MDialog; the others as the small
// interfaces they answer, such as WorkerTasks, PageRefreshes or FrameRequests). Three
// still hold a whole part: the device link the window's pages, the pages the session
// and the profile commands, the keyboard settings the window's texts.
// The window's own files: KeyboardDlgParts.cpp (the part factory: makes the parts and
// wires them), KeyboardDlgWindow.cpp (life, creation, the stop, the worker's calls onto
// the UI thread), KeyboardDlgFrame.cpp (building and placing, dragging) and
// KeyboardDlgMessages.cpp (the dispatch and the page switch).
//
// Threads and what guards what. A member not named here belongs to one thread: the
// controls, the dialogs and the pages' own state to the UI thread; the device session's
// key tables, default map cache, slot maps, performance and switch-type tables, the
// keyboard's profile slot, the music sample points, the keep-alive clock and the writes
// still due to the worker.
// - The UI thread runs every window message, control notification and timer; it alone
//   creates, changes and destroys controls and dialogs.
// - The worker thread runs its step (DeviceWorker::Step) whenever a report of the keyboard
//   or a task arrives, and at least once a second (all keyboard traffic). It reaches
//   controls, and every value the UI thread owns, only on the UI thread. Posted there and
//   not waited for, so a busy window never holds its reports: every window change of
//   DeviceWorker::RequestUi (the frame's controls, the device box, the popups closed, the
//   ends of the wait and update dialogs, the update timer) and the work whose end it need
//   not see (PostToUiThread: page refreshes, the settings page's values, the write
//   notice). Waited for (RunOnUiThread, each call says why): the calls whose answer the
//   worker reads next (the stored, current and lighting profile and the layer it
//   publishes, the key labels' profile and layer, the light mode and sample points, the
//   no-audio line's flag), and the page steps of a layout load with the performance
//   page's refresh after it: a load goes at the UI thread's pace, so loads back to back
//   (a keyboard that reconnects again and again) never fill the window's queue ahead of
//   the user's input, which the window takes only when no posted work waits. A wait ends
//   when the worker is being stopped, so the stop never deadlocks with it; a posted
//   request the window never ran is freed with the window. Both go through the window's
//   one queue, in the order the worker hands them over. The exceptions, by design, are the keyboard
//   pictures' keys, which the worker changes itself under the picture's key-list lock and
//   then asks the picture to repaint: the refill of every picture when a layout loads, the
//   performance page's live travel and calibration values (ShowKeyTravel,
//   ShowKeyCalibration), and the lighting page's key colours and music frames
//   (SetLightingKeyColor, LightingKeyColors, RedrawLightingPicture).
// - Every value both threads touch lives in SharedDeviceState, which says for each which
//   thread writes it and checks every write (ThreadRule.h): the shown page and tab, the
//   current and lighting profile, the current layer, the light mode, calibration and
//   debug flags, the no-audio line, the selected profiles (which the UI thread publishes
//   after every change; the worker never reads a box), the connection flags, the device
//   index, the pending firmware, the layout's brightness maximum and RGB flag, the
//   boot-loader ids, and the advanced-key send mask.
// - The loaded layout (DeviceSession::LoadedLayout) and the settings database's file:
//   the layout load and the restore's new database run on the worker only (a connect;
//   the factory reset task, which RestoreDefaults queues behind its wait dialog). The UI
//   thread reads the database's rows under the database's lock; the device link keeps
//   the loaded entry's name for the UI thread.
// - Keyboard pictures: each KeyboardCtrl guards its keys, its layout size and its offset
//   with its key-list lock. The worker holds it across a picture's whole refill and for
//   each live travel or calibration value; the UI thread holds it while it reads many
//   keys. The performance page keeps its keys' values itself (KeyPerfModel, UI thread)
//   and only shows them on its picture, again after each refill.
// - The device connection's interface lock guards the interface table, which the UI
//   thread's hot plug and the worker's connect both read and write. The key position
//   maps are written by the worker only (and by the UI thread before the worker starts);
//   pages read them through the worker's UI calls.
// - The loaded layout's key-name lock guards the layout's key names: the worker's layout
//   load writes them, a new profile's default rows (either thread) and LayoutKeyName read
//   them, inside the key-list lock of the key page's picture. Nothing else is taken
//   while it is held.
// - The task queue's lock (TaskQueue) guards the queued tasks and the registered wait
//   and update dialogs; the version lock (the device session's OnlineUpdate) the latest
//   versions. Neither is held while another lock is taken or a task runs.
// - The unsent-changes lock (SharedDeviceState::Unsent) guards the marks of changes a
//   page stored and the worker has not written yet (StoreChangeAndQueue). The worker
//   holds it while it checks them and stores rows it read from the keyboard (the
//   settings database's lock is taken inside it), never over a keyboard exchange; a page
//   holds it only to mark.
// - Lock order: the interface lock, then the task queue's (a hot plug queues its task
//   while it holds the table). The task queue's lock and the version lock are never
//   nested, no lock is held while waiting for the UI thread, and a picture's key-list
//   lock is held with no other lock but the key-name lock (the settings database's is
//   never taken under it).
// - The worker is stopped (joined) in WM_DESTROY, before any part goes.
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
#include "KeyMacroRecord.h"
#include "MacroRecord.h"
#include "KeyPerfRecord.h"
#include "KeyboardCtrl.h"
#include "KeyCapture.h"
#include "KeyboardHook.h"
#include "KeyboardSettings.h"
#include "KeyPageHost.h"
#include "MDialog.h"
#include "PageFactory.h"
#include "PageHost.h"
#include "ProfileCommands.h"
#include "ProfileCommandsHost.h"
#include "ScopedLock.h"
#include "StartBoxes.h"
#include "UpdateDialogs.h"
#include "Visualizer.h"
#include "WindowFrame.h"
#include "WindowDeviceLink.h"
#include "WindowLightingHost.h"
#include "WindowPageHost.h"
#include "WindowPages.h"
#include "WindowProfileHost.h"
#include "WindowTexts.h"
#include "WindowState.h"
#include "WindowThread.h"
#include "WindowWorkerLink.h"


class KeyboardDlg : public MDialog, public KeyPageHost, public WindowThread {
public:
    // Makers of the window's parts, each given the parts it works with; an empty one
    // makes the standard part. A test that replaces what a part does hands its own.
    struct PartMakers {
        std::function<std::unique_ptr<WindowDeviceLink>(const WindowDeviceLink::Parts&)> device{};
        std::function<std::unique_ptr<WindowWorkerLink>(const WindowWorkerLink::Parts&)> worker{};
        std::function<std::unique_ptr<UpdateDialogs>(const UpdateDialogs::Parts&)> dialogs{};
        std::function<std::unique_ptr<WindowPages>(const WindowPages::Parts&)> pages{};
        std::function<std::unique_ptr<WindowLightingHost>(const WindowLightingHost::Parts&)> lighting{};
        std::function<std::unique_ptr<WindowFrame>(const WindowFrame::Parts&)> frame{};
        std::function<std::unique_ptr<WindowProfileHost>(const WindowProfileHost::Parts&)> profiles{};
    };
    // The pages are made by the factory the window's creator hands it. (Two constructors,
    // not a default argument: a default argument of a nested class with member
    // initializers cannot be made inside the enclosing class.)
    explicit KeyboardDlg(const PageFactory& pages);
    KeyboardDlg(const PageFactory& pages, const PartMakers& parts);
    // Stops the worker before any part goes; closes the settings database.
    ~KeyboardDlg() override;
    KeyboardDlg(const KeyboardDlg&) = delete;
    KeyboardDlg& operator=(const KeyboardDlg&) = delete;

    // --- the window (UI thread unless said otherwise) ---
    // Creates the window (1600 x 850, rounded corners), centres it and runs it modally
    // with the show command; answers the modal result.
    UINT ShowMainWindow(int showCommand);
    // When the devices and the worker start (StartDevices): before CreateMainWindow
    // returns, or once the message loop has built the pages (WM_FINISH_START,
    // ShowMainWindow's choice, so the window answers as soon as it is drawn).
    enum class DeviceStart { kBeforeReturn, kInMessageLoop };
    // The window of ShowMainWindow, created, centred and shown with the show command but
    // not yet run. Its frame appears once it is made, and is drawn as it appears (a window
    // left to the message loop's paint would stay black while the worker's first calls
    // keep the loop busy); the pages are built right after that first paint, before the
    // worker starts (in the message loop: one a message, and any left at once before the
    // user's input is handled); the devices follow.
    HWND CreateMainWindow(int showCommand = SW_SHOWNORMAL, DeviceStart devices = DeviceStart::kBeforeReturn);
    // Places the window in the work area given (the screen's less the taskbar): centred
    // where it fits; on a smaller work area it is shown scaled down to the largest factor
    // at which the whole window fits, and centred. CreateMainWindow does it for the
    // window's screen, and a change of the screen does it again. A minimised window is
    // placed when it is restored (its place until then is the system's).
    void PlaceInWorkArea(const RECT& workArea);
    // Once: the tray icon, the window's icons and the device table (InitTrayAndDevices),
    // the paint timer, the worker with its first connect, and the boot-loader probe.
    void StartDevices();
    bool PagesBuilt() const { return m_pagesBuilt; }
    // Every page not shown has been drawn ahead of its first visit (DrawNextPageAhead).
    bool PagesDrawnAhead() const;
    // The main window's handle: the window sets its own once it exists; a test that runs
    // the device link and the worker without creating the window gives one that stands
    // in for it (UI thread, before the worker starts).
    HWND MainWindow() const override { return m_mainWindow; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    // Orderly stop: the worker (joined), the tray icon, the device lists, the window.
    BOOL DestroyWindow();
    // Ends the program: stops the worker, closes the settings database, removes the
    // tray icon, closes the keyboard's interfaces, then calls the exit function
    // (ExitProcess unless a test replaced it). A worker step that does not end within
    // kEndWaitMs (a write to a slow keyboard) is not cut off: the window says it waits,
    // stays responsive, and the end comes with the step's (kEndProgramTimerId).
    void EndProgram();
    static constexpr DWORD kEndWaitMs = 500;
    static constexpr UINT kEndProgramTimerId = 302;
    // The idle steps that draw the pages not shown yet ahead of their first visit
    // (DrawNextPageAhead), one a tick from a page switch with the page tabs shown.
    static constexpr UINT kDrawAheadTimerId = 303;
    static constexpr UINT kDrawAheadMs = 100;
    static constexpr UINT kEndPollMs = 100;
    using ExitFunction = void (*)(UINT code);
    static void SetExitFunction(ExitFunction function);
    // The page switch (tab index of the page tab strip); answers 1.
    LRESULT OnPageTabSelected(int tabIndex);
    // WM_HOOKKEY of the main window's hook: decodes the key (modifiers as HID usages),
    // keeps the held keys (kind 0 for an auto-repeated press) and hands the event to the
    // capture running (KeyCapture): 1 macro recording and 2 the macro page's key-capture
    // edit (the macro page's), 3 the key assignment page's capture edit. Answers 1, so
    // the key is swallowed, except for a missing event (0).
    LRESULT OnHookKeyEvent(WPARAM wParam, LPARAM lParam);

    // --- the worker's calls onto the UI thread (any thread) ---
    // Appends a task code.
    void QueueTask(int code) override { m_state.worker.Tasks().Queue(code); }
    void StoreChangeAndQueue(int code, const std::function<bool()>& store) override;
    // Runs `work` on the window's thread and waits for it (at once when called there or
    // without a window). False when it did not run: the window is gone, or the worker is
    // being stopped while it waits.
    bool RunOnUiThread(const std::function<void()>& work) override;
    // Hands `work` to the window's thread and returns at once, for work whose end the
    // caller need not see (at once when called there). False when it cannot run: the
    // window is gone. The window's thread runs posted work in the order it was posted,
    // and before anything posted to the window afterwards; work still waiting when the
    // window goes is freed unrun. It may run after the caller has returned, so it holds
    // copies, never references to the caller's locals.
    bool PostToUiThread(std::function<void()> work) override;
    // The UI side of RunOnUiThread and PostToUiThread (kWorkerUiMessage whose wParam
    // IsUiCallMessage).
    LRESULT RunPostedUiCall(LPARAM lParam) override;
    // UI thread, with the worker stopped, as the window goes: frees what was posted to it
    // (PostToUiThread, RunOnUiThread, the worker's requests) and has not run, unrun.
    void DropPostedUiWork();

    // --- PageHost and KeyPageHost: the window's answers to its pages ---
    // The window itself; the calibration's keyboard hook.
    MDialog& PageWindow() override { return *this; }
    void HoldKeysForCalibration(bool on) override { m_capture.HoldForCalibration(on); }
    // The frame's controls locked while a recording or a calibration runs.
    void LockFrame(bool locked) override { m_frame->LockControls(locked); }
    // The window's fading message, centred low over the window (text of section
    // "KB.DIALOG").
    void ShowFadingMessage(int textId) override;
    // Profile files (each asks for the file name with the common file dialog). A file
    // that fails its checks is refused whole with a message and changes nothing.
    LRESULT ImportProfileFile() override { return m_state.profiles.ImportFile(); }
    LRESULT ExportProfileFile() override { return m_state.profiles.ExportFile(); }
    // Items 101-103 of a profile menu (new, delete, rename); false for other items.
    bool RunProfileMenuCommand(LPARAM item) override { return m_state.profiles.RunMenuCommand(item); }
    // The layout's name of a key; the key-cap name of its code when the layout has none.
    CString LayoutKeyName(int keyCode) const override;
    // The key page's capture on the window's hook.
    void StartKeyCapture(int mode) override { m_capture.Start(mode); }
    void EndKeyCapture() override { m_capture.End(); }
    // The key page's labels and layer onto the other pages (through the pages' host).
    void ShowKeyLabelsOnOtherPages(const KeyAssignmentLabels& labels) override { m_pagesHost.ShowKeyLabelsOnOtherPages(labels); }
    void ShowLayerOnAdvancedKeyPage(int layer) override { m_pagesHost.ShowLayerOnAdvancedKeyPage(layer); }

    // --- MDialog ---
    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The notice's keys first (it runs in this window's loop), then the window's own.
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    BOOL OnLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnDestroy() override;

protected:
    // --- the parts ---
    // Not part of the window's interface: the program's own code reaches no part through
    // these readers (each part is handed the parts it works with when it is made). They
    // are the tests' way in, to drive a part of a real window and to look at what it
    // holds, through a window class of the tests that makes them public.
    // The values the worker and the UI thread share, each written only by its own thread.
    SharedDeviceState& Shared() { return m_state.shared; }
    const SharedDeviceState& Shared() const { return m_state.shared; }
    // The device session (its key tables, key maps, lighting, connection, layout and
    // online update) and the worker thread with its task queue, which runs it.
    DeviceSession& Session() { return m_state.session; }
    const DeviceSession& Session() const { return m_state.session; }
    DeviceWorker& Worker() { return m_state.worker; }
    // The window's answers to the device session and to the worker (their hosts).
    WindowDeviceLink& DeviceLink() { return *m_deviceLink; }
    WindowWorkerLink& WorkerLink() { return *m_workerLink; }
    // The pages as the device session, the worker and the frame reach them.
    WindowPages& Pages() { return *m_pages; }
    // The wait and update dialogs and the online update's notices (UI thread).
    UpdateDialogs& Dialogs() { return *m_dialogs; }
    // The frame's controls, the page tab strip and the device box (UI thread).
    WindowFrame& Frame() { return *m_frame; }
    // The profile boxes, the profile commands and the profile files, and their host.
    ProfileCommands& Profiles() { return m_state.profiles; }
    WindowProfileHost& ProfileHost() { return *m_profileHost; }
    // The keyboard-wide settings, the settings dialog and the language.
    KeyboardSettings& Settings() { return m_settings; }
    // The host the macro, performance and advanced-key pages are given.
    WindowPageHost& PagesHost() { return m_pagesHost; }
    // The window's keyboard hook of the pages' captures and of key calibration.
    KeyCapture& Capture() { return m_capture; }
    // Music lighting's spectrum frames.
    Visualizer& MusicVisualizer() { return m_visualizer; }
    // The pages (made with the window; their controls once the window has been created).
    KeyView& KeyAssignmentPage() { return *m_pageViews.keys; }
    AdvancedKeyView& AdvancedPage() { return *m_pageViews.advancedKeys; }
    LightingView& LightingPage() { return *m_pageViews.lighting; }
    MacroView& Macros() { return *m_pageViews.macros; }
    PerformanceView& PerfPage() { return *m_pageViews.performance; }
    Page& SettingsAboutPage() { return *m_pageViews.settings; }

private:
    // The window came to the front (activated, or raised in the z-order): its notice,
    // wait box and the box or dialog that holds it disabled are placed over it again once
    // the change is done (WM_RAISE_BOXES), so that they stay in front until they end, with
    // or without a window manager.
    void RaiseBoxesLater();
    void RaiseBoxes();
    // WM_ACTIVATE, WM_RAISE_BOXES, the notice's WM_USER_TYPING and WM_START_BOXES.
    LRESULT OnBoxMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // kWorkerUiMessage: the worker's change, and then the boxes kept at start if the
    // window now shows what the start found.
    LRESULT OnWorkerUiMessage(WPARAM wParam, LPARAM lParam);
    // Whether the user types into the window: a key capture runs or an edit has the keys.
    bool UserTypes() const;
    // The build of the pages after the first paint: the pages not built yet, built and
    // placed (BuildPages); the next one, answering whether more remain (BuildNextPage).
    // The frame's pictures the start view covers are decoded with the first.
    void BuildPages();
    bool BuildNextPage();
    // The pages built so far placed for the client area.
    void LayoutBuiltPages(CRect client);
    // WM_FINISH_START: the next page built, or once all are, the devices started.
    void FinishStartStep();
    // A tick of kDrawAheadTimerId: once the connection shows the pages and while no input
    // waits, the next page not shown is drawn unseen (DrawPageAhead), so that its first
    // visit shows the drawings it made then at the size shown (the keyboard pictures'
    // backdrops above all) instead of making them after the click. The key page's
    // "Functions" tab follows (shown or not, the page is drawn unseen with that tab's
    // controls); the timer ends after it, with the settings dialog built hidden and drawn
    // unseen for its first open. No step runs inside the loop of a modal box or dialog
    // over the window: the steps wait for the window's own loop.
    void DrawNextPageAhead();
    // The window's scale changed: the drawings made ahead were sized for the old factor,
    // so every step is taken again (the ticks start again where the tabs are shown).
    void DrawAheadAgain();
    // The page (hidden) drawn into a picture of the window's size over what lies beneath
    // it when it is shown (the frame's controls before it, the lower area or not), as a
    // paint of the window with it shown would draw it. What else the drawing made anew
    // from that picture is drawn anew at the next paint of the window.
    void DrawPageAhead(MControl* page, bool overLowerArea);
    // The drawing of DrawPageAhead for a page shown or not: its flag is put back after.
    void DrawPageUnseen(MControl* page, bool overLowerArea);
    // The profile chosen in the key assignment page's profile box (the current profile
    // while the page is not built); the advanced-key page's is its host's.
    int SelectedKeyProfile() const override { return m_profileHost->SelectedKeyProfile(); }

    // What each part is given (KeyboardDlgParts.cpp): the narrow calls of the state and
    // of the parts made before it.
    WindowDeviceLink::Parts DeviceLinkParts();
    WindowWorkerLink::Parts WorkerLinkParts();
    WindowPages::Parts PagesParts();
    UpdateDialogs::Parts DialogsParts();
    WindowFrame::Parts FrameParts();
    WindowLightingHost::Parts LightingHostParts();
    WindowProfileHost::Parts ProfileHostParts();
    WindowPageHost::Parts PagesHostParts();
    WindowTexts::Parts TextsParts();
    KeyboardSettings::Parts SettingsParts();

    // Made in this order, each part after everything it is given. The state first: the
    // session, the worker and the profile commands are bound to their hosts (the links
    // and the profile host) once those are made, in the constructor.
    WindowState m_state;
    Visualizer m_visualizer;
    KeyCapture m_capture{*this};
    // The pages: made with the window by its PageFactory once their hosts exist (empty
    // until then), their controls by BuildPages; the first to go (~KeyboardDlg).
    PageSet m_pageViews;
    std::unique_ptr<WindowPages> m_pages;
    std::unique_ptr<WindowFrame> m_frame;
    std::unique_ptr<UpdateDialogs> m_dialogs;
    std::unique_ptr<WindowLightingHost> m_lightingHost;
    WindowTexts m_texts;
    KeyboardSettings m_settings;
    std::unique_ptr<WindowDeviceLink> m_deviceLink;
    std::unique_ptr<WindowWorkerLink> m_workerLink;
    WindowPageHost m_pagesHost;
    std::unique_ptr<WindowProfileHost> m_profileHost;
    HWND m_mainWindow = nullptr;
    static constexpr int kBuiltPageCount = 6;
    int m_pagesBuiltCount = 0;   // the pages BuildNextPage has built, in its order
    int m_pagesDrawnAhead = 0;   // the pages DrawNextPageAhead has looked at, in its order
    bool m_pagesBuilt = false;   // all of them
    std::optional<RECT> m_areaWhenRestored;   // the work area a minimised window goes into
    bool m_devicesStarted = false;   // StartDevices has run
    bool m_endWaiting = false;       // EndProgram waits for the worker's step
    bool m_raiseBoxesPosted = false; // WM_RAISE_BOXES is on its way
    // The boxes that come while the start view still says the keyboard is being loaded
    // (by a worker that runs, or is still to start).
    StartBoxes m_startBoxes{[this] { return m_frame->ShowsWhatTheStartFound() || (m_devicesStarted && !Worker().IsThreadRunning()); }};
};
