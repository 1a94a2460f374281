// The settings and about window of the program: a vertical tab strip with the settings tab
// (language, start with Windows, start minimised, what the close button does, report
// rate, debounce level, restore defaults) and the about tab (device, software and
// firmware versions, the maker's web page, the key test). Every change takes effect at
// once: a registry write of its own or a message posted to the main window (1926-1937),
// which stores the value and sends it to the keyboard.
#pragma once

#include <windows.h>

#include <functional>

#include "CString.h"
#include "MDialog.h"

class MComboBox;
class MComboBox2;
class MTabCtrl;
class CCheckButton;
class CRadioButton;

class SettingDlg : public MDialog {
public:
    // Controls the dialog acts on.
    enum ControlId : UINT {
        kCloseButton = 0,
        kTabStrip = 2,
        kSettingsPage = 3,
        kAboutPage = 4,
        kSoftwareVersion = 8,
        kSoftwareNote = 9,
        kFirmwareVersion = 11,
        kFirmwareNote = 12,
        kProfileList = 14,
        kImportButton = 16,
        kExportButton = 17,
        kResetButton = 29,
        kLanguageList = 32,
        kThemeList = 34,
        kAutorunCheck = 36,
        kAutorunMinimizeCheck = 37,
        kExitToTrayRadio = 41,
        kExitProgramRadio = 42,
        kWebsiteLink = 45,
        kKeyTestLink = 55,
        kTickRateList = 65,
        kDebounceList = 66,
        kReportRateList = 67,
        kTachyonList = 68,
    };

    SettingDlg() = default;
    ~SettingDlg() override = default;

    // What the opener hands in before creating the window or before Open.
    void SetDeviceInfo(const CString& deviceName, const CString& firmwareVersion);
    // Also after: the device lists made show the values.
    void SetDeviceSettings(int tickRate, int debounceLevel, int reportRate, int tachyonMode);
    void SetSoftwareVersion(const CString& version) { m_strSoftwareVersion = version; }
    // The maker's web page (opened only when it is an http or https address).
    void SetWebsiteUrl(const CString& url) { m_strWebsiteUrl = url; }
    // A click on a version line asks for an update check (task 16 or 17).
    void SetQueueTask(std::function<void(int)> queueTask) { m_queueTask = std::move(queueTask); }
    // The key test link runs the key test dialog.
    void SetOpenKeyTest(std::function<void()> openKeyTest) { m_openKeyTest = std::move(openKeyTest); }

    // Shows the dialog over its owner, which it disables, until its close request (close
    // button, Esc, Enter, a WM_CLOSE from outside) hides it again; the window and its
    // controls are kept for the next Open. Each Open shows the values handed in since the
    // window was made (it may be made ahead, hidden) and the registry's and the
    // database's, in the current language, on the settings tab, as a dialog built anew
    // would. Answers the close request's code.
    UINT Open();
    // The hidden dialog drawn unseen, as its open will show it: its controls make the
    // pictures they keep (images, fonts, state drawings) now instead of at the first open.
    void DrawAhead();
    // Open runs: the dialog is shown.
    bool IsOpen() const { return m_bOpen; }
    // Its window exists (it goes with a close request while hidden, or with the owner).
    bool HasLiveWindow() const { return HasHandle(); }

    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Esc and Enter close the dialog as its close button does: every change has taken
    // effect already.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The line under a version line (kSoftwareVersion or kFirmwareVersion) shows what its
    // update check came to.
    void ShowUpdateCheck(UINT versionLine, const CString& text);

    // A control of the dialog by id: the frame's by their own pointers, the others in
    // their tab page (every page keeps scroll bars with ids 1 and 2 of its own, so a
    // search of the whole window would find those first). NULL for an unknown id.
    MControl* FindControl(UINT id);

    // What a chosen entry or click of a control posts to the owner; 0 when the restore
    // was not confirmed.
    LRESULT PostSettingMessage(UINT ctrlId, WPARAM wParam, LPARAM lParam);
    // The language of list 32 made current, and every text of the dialog again.
    void ApplyLanguage();
    void OnAutorunCheck();
    void OnAutorunMinimizeCheck();
    void OnExitModeRadio();

private:
    void BuildFrame();
    void BuildSettingsPage();
    void BuildAboutPage();
    void SetInitialStates();
    void FillDeviceLists();
    // Every text in the current language, and the values handed in.
    void ApplyTexts();
    // The state a dialog built anew opens with.
    void Refresh();
    // Ends Open: the owner enabled again and active, the dialog hidden.
    void Hide(WPARAM result);
    void Post(UINT msg, WPARAM wParam, LPARAM lParam);

    MControl* m_pCloseButton = nullptr;
    MControl* m_pRightArea = nullptr;
    MTabCtrl* m_pTabs = nullptr;
    MControl* m_pSettingsPage = nullptr;
    MControl* m_pAboutPage = nullptr;
    MComboBox* m_pLanguageList = nullptr;
    MComboBox* m_pThemeList = nullptr;
    MComboBox* m_pProfileList = nullptr;
    CCheckButton* m_pAutorunCheck = nullptr;
    CCheckButton* m_pAutorunMinimizeCheck = nullptr;
    CRadioButton* m_pExitToTrayRadio = nullptr;
    CRadioButton* m_pExitProgramRadio = nullptr;
    MComboBox2* m_pLists[4] = {};   // tick rate, debounce, report rate, tachyon mode
    int m_bInitialized = 0;
    bool m_bOpen = false;
    bool m_bEnableOwner = false;   // Open disabled the owner
    UINT m_nResult = 0;
    int m_nActiveProfile = 0;
    CString m_strDeviceName;
    CString m_strFirmwareVersion;
    CString m_strSoftwareVersion;
    CString m_strWebsiteUrl;
    int m_nTickRate = 0;
    int m_nDebounceLevel = 0;
    int m_nReportRate = 0;
    int m_nTachyonMode = 0;
    std::function<void(int)> m_queueTask;
    std::function<void()> m_openKeyTest;
};
