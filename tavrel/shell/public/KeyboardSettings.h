// The main window's keyboard-wide settings (UI thread unless said): the settings dialog,
// the four device settings (tick rate, debounce level, report rate, tachyon mode) stored
// in profile 0 of the settings database and sent to the keyboard, their loading after a
// connection, the UI language, the settings page's web links, the key test dialog and
// restoring the defaults. It answers the settings page (SettingsPageHost).
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>

#include "CString.h"
#include "SettingsPageHost.h"

class ConnectionFacts;
class FrameMenus;
class MDialog;
class PageRefreshes;
class SettingDlg;
class SharedDeviceState;
class WaitDialogTasks;
class WindowTexts;
class WindowThread;
class WorkerTasks;
class SettingsView;

// What the device link hands the keyboard settings: the device settings read again after
// a connection, and an update check's outcome.
class DeviceSettingsNews {
public:
    // Worker: the device settings and the firmware version read again.
    virtual void LoadDeviceSettings() = 0;
    // UI thread: the outcome of an update check (the software's when `software`).
    virtual void ShowUpdateCheck(bool software, const CString& text) = 0;

protected:
    ~DeviceSettingsNews() = default;
};

class KeyboardSettings final : public SettingsPageHost, public DeviceSettingsNews {
public:
    // The window the dialogs open over (it owns these settings), its thread, the worker's
    // tasks, the shared state (the connection), the session (software, connected entry),
    // the name of the device entry whose layout is loaded (the device link keeps it, made
    // after the settings: asked only when the settings dialog opens), the settings page
    // (made after the settings, which are its host), the frame's profile menu, the pages'
    // refreshes, the wait dialogs and the window's texts. The window is reached once it is made.
    struct Parts {
        MDialog& window;
        WindowThread& thread;
        WorkerTasks& worker;
        const SharedDeviceState& shared;
        const ConnectionFacts& session;
        std::function<CString()> entryName;
        std::function<SettingsView*()> settingsPage;   // the page shows nothing until it is built
        FrameMenus& frame;
        PageRefreshes& pages;
        WaitDialogTasks& dialogs;
        WindowTexts& texts;
    };
    explicit KeyboardSettings(const Parts& parts);
    ~KeyboardSettings();
    KeyboardSettings(const KeyboardSettings&) = delete;
    KeyboardSettings& operator=(const KeyboardSettings&) = delete;

    // 1929-1937 of the settings dialog: the language, the four device settings, the
    // defaults; answers 1.
    LRESULT OnSettingMessage(UINT msg, WPARAM wParam);
    // The settings dialog over the main window, with the current device settings. 1.
    LRESULT OpenSettingDialog();
    // The settings dialog built, hidden and not activated, and drawn unseen ahead of its
    // first open (the main window's last idle step): the open then only refreshes and
    // shows it.
    void BuildSettingDialogAhead();
    // Runs the key test dialog over the main window, which stays enabled (the settings
    // dialog's and the settings page's key test); answers 1.
    LRESULT OpenKeyTestDialog() override;
    // The outcome of an update check onto the open settings dialog's line under the
    // version checked (the software's when `software`); nothing without the dialog.
    void ShowUpdateCheck(bool software, const CString& text) override;
    // Each stores its value in DeviceSettings() and in profile 0 of the database, then
    // queues task 14 (a value the database refuses is told and queues nothing). 1.
    LRESULT SetTickRate(int value) override;
    LRESULT SetDebounceLevel(int value) override;
    LRESULT SetReportRate(int value) override;
    LRESULT SetTachyonMode(int value) override;
    // The program's defaults; with a keyboard connected also a new settings database and
    // the keyboard's factory reset (task 12) behind a wait dialog. 0 when no keyboard is
    // connected, else 1.
    LRESULT RestoreDefaults() override;
    // "exit_mode" 0 and the lighting page's colour edits.
    void ResetShellDefaults();
    // Makes the language current, writes it to the registry and re-texts the window. 1.
    LRESULT SetLanguage(int languageId) override;
    // Worker: the four device settings of profile 0 into DeviceSettings() and the
    // settings page's lists, the keyboard's firmware version into FirmwareVersion() and
    // the page's version line (nothing on the page while it is not built).
    void LoadDeviceSettings() override;
    // Opens a web address of the settings page's links (the shell's browser unless a
    // replacement opener is set).
    void OpenWebAddress(const CString& url) override;
    using WebAddressOpener = std::function<void(const CString&)>;
    void SetWebAddressOpener(WebAddressOpener opener) { m_webAddressOpener = std::move(opener); }

    // The frame's profile menu under a button of the settings page.
    void ShowProfileMenuAt(MControl* anchor) override;

    // A device setting whose stored row could not be read: no entry of its list has it.
    static constexpr int kSettingNotRead = -1;
    // Tick rate, debounce level, report rate, tachyon mode, as the settings dialog opens
    // with them (kSettingNotRead for each when they could not be read).
    const std::array<int, 4>& DeviceSettings() const { return m_deviceSettings; }
    // As the keyboard last told it (LoadDeviceSettings).
    const CString& FirmwareVersion() const { return m_firmwareVersion; }

private:
    // The dialog built and kept if it is not; false when it cannot be made.
    bool BuildSettingDialog();
    // Stores one device setting (index in m_deviceSettings) and queues task 14. A value
    // the database refused is told, sends nothing, and the lists show the stored values.
    LRESULT StoreDeviceSetting(int index, int value);
    // The device settings held (m_deviceSettings) on the settings page's lists and the
    // settings dialog's (UI thread).
    void ShowDeviceSettings();
    // The four device settings as profile 0 stores them; each kSettingNotRead when its
    // rows could not be read.
    static std::array<int, 4> ReadDeviceSettings();

    const Parts m_parts;
    std::array<int, 4> m_deviceSettings{};
    CString m_firmwareVersion;
    bool m_restoreRunning = false;   // RestoreDefaults runs, its wait dialog up
    std::unique_ptr<SettingDlg> m_settingDialog;   // from its building on, shown while open
    WebAddressOpener m_webAddressOpener;
};
