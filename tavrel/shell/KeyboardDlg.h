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
// sends still due after a lost connection (m_pendingSends, m_keyboardWasConnected) to the
// worker.
// - The UI thread runs every window message, control notification and timer; it alone
//   creates, changes and destroys controls and dialogs.
// - The worker thread runs Run every 10 ms (all keyboard traffic). It reaches controls,
//   and every value the UI thread owns, only through RunOnUiThread (directly, or through
//   the requests of RequestUi), which runs the change on the UI thread and waits; the
//   wait ends when the worker is being stopped, so StopWorker never deadlocks with it.
// - Every value both threads touch lives in m_shared (SharedDeviceState, in
//   tavrel/device), which says for each which thread writes it and how the other side
//   reads it: the shown page and tab, the current and lighting profile, the current
//   layer (the keyboard's layer report and the reload ask MakeLayerCurrent), the light
//   mode, calibration and debug flags, the no-audio line (ShowNoAudioDeviceLine), the
//   selected profiles (the profile boxes' selections, which the UI thread publishes after
//   every change with PublishSelectedProfiles; the worker never reads a box), the
//   connection flags, the device index, the pending firmware, the layout's brightness
//   maximum and RGB flag, the boot-loader ids, and the advanced-key send mask. The
//   members under their old names (m_currentProfile, m_selectedProfiles ...) are
//   references into it. m_entryName is the UI thread's alone (LoadLayout asks it).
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
//   holds it while it reads many keys. The performance page takes values from its picture
//   only from the key-list generation it filled from the profile (PerformancePage).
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
#include "KeyboardDef.h"
#include "KeyboardHook.h"
#include "KeyboardLayout.h"
#include "KeyboardSettings.h"
#include "KeyPageHost.h"
#include "LightingPageHost.h"
#include "MDialog.h"
#include "PageFactory.h"
#include "PageHost.h"
#include "ProfileCommands.h"
#include "ProfileCommandsHost.h"
#include "ScopedLock.h"
#include "SharedDeviceState.h"
#include "UpdateDialogs.h"
#include "Visualizer.h"
#include "WindowDeviceLink.h"
#include "WindowPageHost.h"
#include "WindowProfileHost.h"
#include "WindowRegistrations.h"
#include "WindowTexts.h"
#include "WindowWorkerLink.h"
#include "WorkerTask.h"
#include "WorkerUi.h"


class KeyboardDlg : public MDialog, public KeyboardDef, public LightingPageHost, public KeyPageHost {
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
    // The wait and update dialogs and the online update's notices (UI thread).
    UpdateDialogs& Dialogs() { return *m_dialogs; }

protected:
    // Makers of the window's device and worker links and of its dialogs; an empty one
    // makes the standard part. A window whose tests replace what a part does hands its own.
    struct PartMakers {
        std::function<std::unique_ptr<WindowDeviceLink>(KeyboardDlg&)> device;
        std::function<std::unique_ptr<WindowWorkerLink>(KeyboardDlg&)> worker;
        std::function<std::unique_ptr<UpdateDialogs>(KeyboardDlg&)> dialogs;
        std::function<std::unique_ptr<WindowProfileHost>(KeyboardDlg&)> profiles;
    };
    KeyboardDlg(const PageFactory& pages, const PartMakers& parts);

private:
    friend class WindowDeviceLink;
    friend class WindowWorkerLink;
    friend class UpdateDialogs;
    friend class WindowProfileHost;
    // Made before the session and the worker, which keep them as their hosts.
    std::unique_ptr<WindowDeviceLink> m_deviceLink;
    std::unique_ptr<WindowWorkerLink> m_workerLink;
    std::unique_ptr<UpdateDialogs> m_dialogs;
    // The profile commands' host, made before them.
    std::unique_ptr<WindowProfileHost> m_profileHost;
    // Every value the worker and the UI thread share; the members below under their
    // old names (m_currentProfile ...) are references into it.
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

    // --- key maps, advanced keys and macros (worker thread; DeviceSession and
    // MacroImageWriter say what each does) ---
    // Reads the default map of the loaded layout's keyboard (m_selectedEntryId).
    void ReadKeyTable() { m_session.ReadKeyTable(m_selectedEntryId); }
    void ReadKeyMap() { m_session.ReadKeyMap(); }
    // Task 7.
    bool SendKeyMaps() { return m_session.SendKeyMaps(); }
    // Task 23.
    bool SendCurrentLayerKeyMap() { return m_session.SendCurrentLayerKeyMap(); }
    void DecodeKeyRecord(const uint8_t* bytes, KeyMacroRecord& record) const { m_session.DecodeKeyRecord(bytes, record); }
    bool EncodeKeyAssignment(int position, uint8_t* image, const KeyMacroRecord& record) const {
        return m_session.EncodeKeyAssignment(position, image, record);
    }
    int SendAdvancedKeys() { return m_session.SendAdvancedKeys(); }
    int SendCurrentLayerAdvancedKeys(int layer) { return m_session.SendCurrentLayerAdvancedKeys(layer); }
    static constexpr int kMacroImageBytes = MacroImageWriter::kMacroImageBytes;
    static constexpr int kMacroTableEntries = MacroImageWriter::kMacroTableEntries;
    static constexpr int kMacroStepBytes = MacroImageWriter::kMacroStepBytes;
    // Task 8.
    int SendMacros() { return m_session.Macros().SendMacros(); }
    static std::vector<MacroRecord> BuildMacroImage(uint8_t* image, int* used) {
        return MacroImageWriter::BuildMacroImage(image, used);
    }
    static std::map<int, std::pair<int, int>> MacrosInImage() { return MacroImageWriter::MacrosInImage(); }

    // --- lighting (worker thread; LightingTraffic says what each does) ---
    static constexpr int kColorPositions = LightingTraffic::kColorPositions;
    // Task 9.
    bool SendLightMode() { return m_session.Lighting().SendLightMode(); }
    // Task 10.
    void SendKeyColors() { m_session.Lighting().SendKeyColors(); }
    bool ReadLighting(int profile) { return m_session.Lighting().ReadLighting(profile); }
    // One music frame from the lighting picture's key colours.
    bool SendMusicFrame() { return m_session.Lighting().SendMusicFrame(GetLightingKeyColors()); }
    // The keyboard's live key colours onto the lighting picture.
    bool ReadLiveColors() { return m_session.Lighting().ReadLiveColors(); }
    // Key colours (key code, colour word) from the worker onto the lighting picture, and
    // a redraw asked for when a key it shows changed colour.
    void PaintLightingKeys(const std::vector<std::pair<int, int>>& colors);

    // --- key performance, device settings, calibration, factory reset (worker thread;
    // DeviceSession says what each does) ---
    static constexpr int kPerfRecordBytes = DeviceSession::kPerfRecordBytes;
    static void EncodeKeyPerf(KeyPerfRecord record, uint8_t* bytes) { DeviceSession::EncodeKeyPerf(record, bytes); }
    static void DecodeKeyPerf(const uint8_t* bytes, KeyPerfRecord& record) { DeviceSession::DecodeKeyPerf(bytes, record); }
    bool ReadKeyPerformance(int profile) { return m_session.ReadKeyPerformance(profile); }
    // Task 13.
    void SendKeyPerformance() { m_session.SendKeyPerformance(); }
    // Task 14.
    bool SendDeviceSettings() { return m_session.SendDeviceSettings(); }
    bool SendCalibrationMode() { return m_session.SendCalibrationMode(); }
    // The keyboard's factory reset, then a full reload (task 12, after
    // RecreateSettingsDatabase).
    void FactoryReset() { m_session.FactoryReset(); }

    // --- input reports (worker thread) ---
    void PollInputReport() { m_session.PollInputReport(); }
    static int TravelOfReport(const uint8_t* report) { return DeviceSession::TravelOfReport(report); }
    // Every page again from the keyboard and the database.
    void ReloadAllPages() { m_session.ReloadAll(); }

    // --- pages the reload refreshes (the pages define them; until then they do
    // nothing, and the profiles reload only reads the key tables); the session's reload
    // asks for them through the host calls below ---
    virtual void LoadProfiles();
    virtual void RefreshKeyAssignmentList();
    // The performance page from the database (called on the worker; runs on the UI thread).
    virtual void RefreshPerformancePage();
    virtual void RefreshLightingPage();
    virtual void ComputeMusicSamplePoints();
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

    DeviceWorker& Worker() { return m_worker; }
    void StartWorker() { m_worker.Start(); }
    void StopWorker() { m_worker.Stop(); }
    bool IsThreadRunning() const { return m_worker.IsThreadRunning(); }
    // Appends a task code (any thread).
    void QueueTask(int code) override { m_worker.Tasks().Queue(code); }
    void QueueTaskWithWaitDialog(int code, WaitDlg* dialog) { m_worker.Tasks().QueueWithWaitDialog(code, dialog); }
    void RegisterUpdateDialog(UpdateTipDlg* dialog) { m_worker.Tasks().RegisterUpdateDialog(dialog); }
    size_t QueuedTaskCount() { return m_worker.Tasks().Count(); }
    // One step of the worker: one queued task, or the idle work (the worker thread's
    // step comes here).
    virtual void Run() { m_worker.Step(); }
    void FirstConnect() { m_worker.FirstConnect(); }

    // --- changes that did not reach the keyboard (worker thread only) ---
    // DeviceSession keeps them and says when a change becomes pending.
    using enum DeviceSession::PendingSend;
    int& m_pendingSends = m_session.PendingSends();
    // A connect found the keyboard in this run (the device session's connection).
    bool& m_keyboardWasConnected = m_session.Connection().KeyboardWasConnected();
    static int PendingSendsOfTask(int code) { return DeviceSession::PendingSendsOfTask(code); }
    void SendPendingChanges() { m_session.SendPendingChanges(m_selectedEntryId); }

    // --- device table and connection (the device session's; the window's side in
    // WindowDeviceLink) ---
    // Worker: opens every matching interface and sets the connected and ready flags.
    void ConnectDevice() { m_session.Connection().Connect(); }
    // Worker: applies the result of a connect to the window and the pages.
    void OnConnectionChanged() { m_session.ApplyConnectResult(); }
    std::optional<DeviceEntry> ConnectedEntry() const { return m_session.ConnectedEntry(); }
    // Worker, first step of task 12 (DeviceSession says what it does); the music effect
    // list is refilled.
    bool RecreateSettingsDatabase() { return m_session.RecreateSettingsDatabase(); }

    // --- configuration and layout ---
    // Reads the program configuration (the program folder's "config.xml") into the
    // version and the addresses; an address that is not http or https is left out.
    void ReadProgramConfig(const CString& path) { ReadSoftwareConfig(path, m_session.Software()); }
    // The device session's layout load (worker) of the device table's entry.
    bool LoadLayout(int entryId) { return m_session.LoadLayout(entryId); }
    // Why the last LoadLayout failed; empty after a success.
    CString& m_layoutError = m_session.Layout().error;

    // --- page and shell functions the worker calls (the pages and the shell override
    // them; until then they do the device part or nothing) ---
    // Task 6: refresh the pages, then send everything of the current profile.
    void ApplyProfileToKeyboard() { m_worker.ApplyProfileToKeyboard(); }
    // Idle with music lighting on: the visualizer's frame onto the lighting picture's
    // keys, and a music frame to the keyboard unless every sampled colour is dark.
    virtual bool UpdateMusicLighting();
    // The fixed travel precision onto the sliders, the picture and the gauge (called on
    // the worker after a layout load; runs on the UI thread).
    virtual void ApplyPrecision();
    virtual void FillMusicEffectList();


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
    // The window of ShowMainWindow, created, centred and shown with the show command but
    // not yet run. It appears only once it is built, and is drawn as it appears: a window
    // left to the message loop's paint would stay black while the worker's first calls
    // keep the loop busy.
    HWND CreateMainWindow(int showCommand = SW_SHOWNORMAL);
    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    // The key assignment page's layout step and builder (the other pages are Pages,
    // built and placed by InitUI and UISize after it).
    virtual void LayoutKeyPage(CRect client);
    virtual void BuildKeyPage();
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    BOOL OnLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnDestroy() override;
    // Orderly stop: the worker (joined), the tray icon, the device lists, the window.
    BOOL DestroyWindow();
    // The page switch (tab index of the page tab strip); answers 1.
    LRESULT OnPageTabSelected(int tabIndex);
    // Close button: hides to the tray when "exit_mode" is 1 (answers 1); otherwise ends
    // the program (EndProgram).
    LRESULT OnCloseButton();
    LRESULT OnTrayNotify(LPARAM lParam);
    void OnTrayExit(LPARAM lParam);
    LRESULT ShowMainProfileMenu();
    // The profile menu (items 101-103, message 1834) under a button of the window.
    void ShowProfileMenuAt(MControl* anchor);
    LRESULT OnDeviceChangeMessage(WPARAM event, LPARAM header);
    // --- settings page (SettingsPage, tavrel/pages/SettingsPage.cpp; the window's side
    // in KeyboardDlgSettingsPage.cpp; UI thread) ---
    Page& SettingsAboutPage() { return *m_settingsPage; }
    // The task behind a wait dialog (UpdateDialogs says what it does).
    void QueueTaskWithWaitDialogShown(int code) { m_dialogs->QueueTaskWithWaitDialogShown(code); }
    virtual void CloseAllPopups();
    // Ends the program: stops the worker, closes the settings database, removes the
    // tray icon, then calls the exit function (ExitProcess unless a test replaced it).
    void EndProgram();
    using ExitFunction = void (*)(UINT code);
    static void SetExitFunction(ExitFunction function);
    // Runs `work` on the window's thread and waits for it (at once when called there or
    // without a window). False when it did not run: the window is gone, or the worker is
    // being stopped while it waits.
    bool RunOnUiThread(const std::function<void()>& work) override;
    // The UI side of RunOnUiThread (kWorkerUiMessage whose wParam IsUiCallMessage).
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
    virtual LRESULT OnLightPageMenuCommand(WPARAM wParam, LPARAM lParam);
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
    // The lighting page: every key of its picture black; the light mode of the selected
    // tab applied (event 2: sent to the keyboard).
    virtual void ResetLightingKeyColors();
    virtual void ApplyLightMode(int event);
    // --- macro page (MacroPage, tavrel/pages/MacroPage*.cpp; the window's side in
    // KeyboardDlgMacroPage.cpp; UI thread) ---
    MacroView& Macros() { return *m_macroPage; }
    // KeyPageHost: the key page's capture on the window's hook.
    void StartKeyCapture(int mode) override { m_capture.Start(mode); }
    void EndKeyCapture() override { m_capture.End(); }

    // Frame state.
    Gdiplus::ARGB m_captionColor = 0xFF3F4440;
    Visualizer m_visualizer;        // music lighting's spectrum frames
    CString m_homeDisconnectedPicture;
    CString m_homeConnectedPicture;

    // --- device link state of the window ---
    HWND m_mainWindow = nullptr;               // set by the window when it exists
    // The device session's device table (DeviceConnection says who touches what).
    std::vector<DeviceEntry>& m_deviceList = m_session.Connection().DeviceList();
    std::vector<DeviceEntry>& m_interfaceTable = m_session.Connection().InterfaceTable();   // under m_interfaceLock
    CriticalSection& m_interfaceLock = m_session.Connection().InterfaceLock();
    std::atomic<int>& m_deviceBoxSelection = m_session.Connection().BoxSelection();   // the device box's item
    std::atomic<int>& m_deviceIndex = m_shared.deviceIndex;
    // The loaded layout's values (DeviceSession::LoadedLayout says who writes them).
    int& m_selectedEntryId = m_session.Layout().entryId;
    CString m_entryName;   // UI thread: the name of the loaded entry (LoadLayout asks it)
    CString& m_entryFolder = m_session.Layout().folder;
    std::atomic<int>& m_bootLoaderVid = m_shared.bootLoaderVid;
    std::atomic<int>& m_bootLoaderPid = m_shared.bootLoaderPid;
    CString& m_softwareVersion = m_session.Software().version;
    CString& m_websiteUrl = m_session.Software().websiteUrl;
    CString& m_storeUrl = m_session.Software().storeUrl;
    CString& m_upgradeUrl = m_session.Software().upgradeUrl;
    CString& m_firmwareUrl = m_session.Software().firmwareUrl;   // empty: no firmware check
    std::atomic<int>& m_rgbKeyboard = m_shared.rgbKeyboard;
    int& m_defaultLightMode = m_session.Layout().defaultLightMode;
    int& m_defaultBrightness = m_session.Layout().defaultBrightness;
    int& m_defaultSpeed = m_session.Layout().defaultSpeed;
    static constexpr int kDefaultBrightnessMax = SharedDeviceState::kDefaultBrightnessMax;
    std::atomic<int>& m_brightnessMax = m_shared.brightnessMax;
    int BrightnessWithinLayout(int brightness) const { return m_session.Lighting().BrightnessWithinLayout(brightness); }
    // Key codes (low byte) by matrix position row * 32 + column, from the layout.
    std::array<uint8_t, kMatrixRows * kMatrixColumns>& m_keyMatrix = m_session.Layout().keyMatrix;
    int& m_matrixRowCount = m_session.Layout().matrixRowCount;
    int& m_matrixColumnCount = m_session.Layout().matrixColumnCount;
    // Every key's name as the layout gives it, by key code (the pictures' labels show the
    // assignments instead).
    std::map<int, CString>& m_layoutKeyNames = m_session.Layout().keyNames;   // under m_layoutNamesLock
    CriticalSection& m_layoutNamesLock = m_session.Layout().keyNamesLock;
    TrayIcon m_trayIcon;

    // --- state the pages and the worker share: SharedDeviceState says which thread
    // writes each value; these are its members under the names the callers use ---
    std::atomic<BYTE>& m_connected = m_shared.connected;
    std::atomic<BYTE>& m_ready = m_shared.ready;
    std::atomic<int>& m_shownPage = m_shared.shownPage;
    std::atomic<int>& m_restoreTab = m_shared.restoreTab;
    std::atomic<int>& m_currentProfile = m_shared.currentProfile;
    std::atomic<int>& m_lightProfile = m_shared.lightProfile;
    std::atomic<int>& m_currentLayer = m_shared.currentLayer;
    std::atomic<int>& m_advancedKeyMask = m_shared.advancedKeyMask;
    std::atomic<int>& m_lightFunc = m_shared.lightFunc;
    std::atomic<int>& m_lightMode = m_shared.lightMode;
    std::atomic<int>& m_calibrationRunning = m_shared.calibrationRunning;
    std::atomic<int>& m_debugMode = m_shared.debugMode;
    SharedDeviceState::SelectedProfiles& m_selectedProfiles = m_shared.selectedProfiles;
    int& m_keyboardProfileSlot = m_session.KeyboardProfileSlot();
    // Any thread: the layer becomes the current one and both layer tab strips show it;
    // the change runs on the UI thread, which owns the current layer.
    void MakeLayerCurrent(int layer);

    // The device session's tables under the names the pages and tests use (worker's).
    using KeyTableState = DeviceSession::KeyTableState;
    KeyTableState& m_keyTableState = m_session.KeyTableStateRef();
    std::map<int, int>& m_positionKeyCodes = m_session.PositionKeyCodes();
    std::map<int, int>& m_keyCodePositions = m_session.KeyCodePositions();
    std::array<uint8_t, kDefaultMapCacheBytes>& m_defaultMapCache = m_session.DefaultMapCache();
    std::map<int, int>& m_dksSlots = m_session.DksSlots();
    std::map<int, int>& m_sixByteSlots = m_session.SixByteSlots();
    std::map<int, int>& m_tglSlots = m_session.TglSlots();
    std::array<KeyPerfRecord, kMapPositions>& m_keyPerfs = m_session.KeyPerfs();
    std::map<int, int>& m_switchTypes = m_session.SwitchTypes();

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

    // --- online update (the window's side in UpdateDialogs) ---
    // The versions the servers named last; empty until a query answers.
    CString LatestSoftwareVersion() { return m_session.Updates().LatestSoftwareVersion(); }
    CString LatestFirmwareVersion() { return m_session.Updates().LatestFirmwareVersion(); }
    // 1 while a downloaded firmware is being flashed: the boot-loader notice is ignored.
    std::atomic<int>& m_firmwarePending = m_shared.firmwarePending;

protected:
    // The profile chosen in the key assignment page's profile box (the current profile
    // while the page is not built); the advanced-key page's is its host's.
    int SelectedKeyProfile() const override { return m_profileHost->SelectedKeyProfile(); }
    // The profiles of the lighting and performance pages' boxes.
    // The lighting page's is the selection of its profile box 135 (0 without one).
    virtual int SelectedLightProfile() const;
    // Controls the device link shows keyboard data on; nothing while they are not built.
    virtual void SetLightingKeyColor(int keyCode, int color);
    virtual void RedrawLightingPicture();
    virtual std::vector<LightingKeyColor> GetLightingKeyColors() const;
    virtual void ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference);
    // Live travel on the key travel graphic and the performance picture.
    virtual void ShowKeyTravel(int keyCode, int travel);
    // The layer on both layer tab strips, without notifying.
    virtual void SelectKeyLayer(int layer);
    // --- controls the device link changes; the window's controls implement them. The
    // first group runs on the UI thread only (the worker posts them) ---
    virtual void SetControlVisible(UiControl control, bool visible);
    virtual void SetControlImage(UiControl control, const CString& file, int imageCount);
    virtual void SetControlTitle(UiControl control, const CString& text);
    virtual void SelectControlTab(UiControl control, int index);
    virtual void SelectDeviceBoxItem(int entryId);
    virtual void ClearDeviceBox();
    virtual void AddDeviceBoxItem(const CString& name, int entryId);
    // Drops the open advanced-key editor (window and object, on the UI thread) and brings
    // the page back to idle; from another thread it runs on the UI thread.
    virtual void CloseAdvancedKeyEditor();
    // Filled from the thread that loads the layout. The four keyboard pictures (key
    // assignment, advanced keys, lighting, performance) are emptied and get the layout's
    // size, colour and keys (each with an empty text and the colour 0x232323); each
    // picture's key-list lock is held across its whole refill, so the UI thread sees
    // either the old keys or all the new ones.
    virtual void FillKeyboardPictures(const KeyboardLayout& layout);
    virtual void SetBrightnessMaximum(int maximum);
    virtual void SetSpeedRange(int minimum, int maximum);
    // Empties the switch-type box, adds the items (text, data) and selects the first.
    virtual void SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items);
    // The lighting page's red, green and blue edits back to "255", "0", "0" (texts only:
    // no colour is applied).
    virtual void ResetColorEdits();

private:
    // --- profiles and the key page ---
    // A control of the window once InitUI has built it; null before (the device link
    // and the tests also run the pages' operations on a main window without controls).
    MControl* BuiltControl(UINT id) { return m_frameBuilt ? GetControl(id) : nullptr; }

    // --- frame (tavrel/shell) ---
    template <typename T>
    T* MakeFrameControl(const wchar_t* className, UINT id, BOOL visible, const wchar_t* title = L"", BOOL enabled = TRUE);
    void InitModelBox();
    void InitProfileBox();
    void InitPageTabs();
    void InitTitleButtons();
    // The page id of a tab of the page tab strip; kNoPage for an index without a tab.
    int PageIdOfTab(int tabIndex) const;
    // Entering the page whose switch does more than show it.
    void EnterLightingPage();
    // --- the lighting page with its music tab (tavrel/pages/LightingPage*.cpp; the
    // window's side in KeyboardDlgLighting.cpp) ---
public:
    std::unique_ptr<LightingView> m_lightingPage;
private:
    // LightingPageHost: tasks 9 and 10 queued for the page.
    void QueueLightModeSend() override;
    void QueueKeyColorsSend() override;
    // Shows the window again and brings it to the front (tray click, second start).
    void BringBack();
    MControl* FrameControl(UiControl control) const;
    bool m_frameBuilt = false;   // InitUI has made the frame's controls

    int KeyPosition(int keyCode) const { return m_session.KeyPosition(keyCode); }

    // Window changes: applied at once on the window's thread, else run there (DeviceWorker).
    void RequestControl(WorkerUiRequest::Kind kind, UiControl control, int value = 0, const CString& text = CString()) {
        m_worker.RequestControl(kind, control, value, text);
    }
    void RequestSimple(WorkerUiRequest::Kind kind, int value = 0, int value2 = 0) { m_worker.RequestSimple(kind, value, value2); }

    // The pages (made with the window by its PageFactory; their controls by InitUI).
    std::unique_ptr<KeyView> m_keyPage;
    std::unique_ptr<PerformanceView> m_perfPage;
    std::unique_ptr<MacroView> m_macroPage;
    std::unique_ptr<AdvancedKeyView> m_advancedPage;
    std::unique_ptr<Page> m_settingsPage;
};
