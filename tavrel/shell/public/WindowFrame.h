// The main window's frame (UI thread): its controls in creation order and their places,
// the page tab strip with its page ids, the model box that shows the device table, the
// profile box, the title-bar buttons with the close button's exit mode, the frame's
// profile menu, the tray icon with its clicks, the start view's pictures, the fading
// message, and the frame controls the device link changes. The frame makes its controls
// on the window, holds them (FrameControls), places and changes them.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>

#include "CRect.h"
#include "CString.h"
#include "FrameControls.h"
#include "FrameRequests.h"
#include "WindowRegistrations.h"
#include "TrayIcon.h"
#include "WorkerUi.h"

class MControl;
class MDialog;
class SettingsView;
struct FrameImageButton;

class WindowFrame : public FrameRequests, public FrameMenus {
public:
    // The window whose controls make the frame (it owns the frame), the program's end
    // the close button and the tray's exit ask for, and the page switch a tab asks for
    // (the page tab strip's index).
    // The settings page's view holds the device lists the lock disables and the lines
    // the device link changes (null until the pages are made).
    struct Parts {
        MDialog& window;
        std::function<void()> endProgram;
        std::function<void(int tabIndex)> showPage;
        std::function<SettingsView*()> settingsPage;
    };
    explicit WindowFrame(const Parts& parts);
    virtual ~WindowFrame() = default;
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Creates the frame's controls (the pages' panels empty) and marks the frame built.
    void BuildControls();
    // Places the frame's controls in the client rectangle; nothing before BuildControls
    // (the library sizes the window while it is being created).
    void PlaceControls(CRect client);
    // The pictures the start view covers, decoded and shown once the window's first paint
    // is on the screen (the window's page build calls it; once): the background (1600 x
    // 850) alone costs about as much as the whole first paint.
    void LoadCoveredPictures();
    // BuildControls has made the frame's controls.
    bool IsBuilt() const { return m_built; }
    // The frame's controls (null before BuildControls, and where the library lacks the
    // control's class).
    const FrameControls& Controls() const { return m_controls; }
    // The frame's profile box once the frame is built; null before (the device link and
    // the tests also run the pages' operations on a main window without controls).
    MComboBox* FrameProfileBox() const override;
    // The page id (PageId) of a tab of the page tab strip; kNoPage for an index without
    // a tab.
    int PageIdOfTab(int tabIndex) const;
    // The start view's pictures: the keyboard while it is being loaded, struck through
    // while none is connected.
    static constexpr const wchar_t* kLoadingPicture = L"img_keyboard_loading.png";
    static constexpr const wchar_t* kNoKeyboardPicture = L"img_no_connect.png";
    // Whether the window shows what the start found: its pages, or that no keyboard is
    // connected; false while its start view still says the keyboard is being loaded.
    // True for a frame not built (nothing to wait for).
    bool ShowsWhatTheStartFound() const;
    // The start view's keyboard pictures (skin folder), while none and while one is
    // connected.

    // The tray icon: the device link adds it, the window's stop removes it.
    TrayIcon& Tray() { return m_trayIcon; }
    // The close button: hides the window to the tray when "exit_mode" is 1 (answers 1);
    // otherwise ends the program (the window's end; answers 0).
    LRESULT OnCloseButton();
    // The tray icon's mouse message: a click brings the window back, a right click opens
    // the exit menu. Answers 0.
    LRESULT OnTrayNotify(LPARAM lParam);
    // The tray's exit message: ends the program when it carries the exit code.
    void OnTrayExit(LPARAM lParam);
    // The profile menu under the frame's profile menu button; answers 1.
    LRESULT ShowMainProfileMenu();
    // The profile menu (items 101-103, message 1834) under a button of the window.
    void ShowProfileMenuAt(MControl* anchor) override;
    // The frame's texts again from the current language: tooltips, the profile label,
    // the start view's text and the page tabs (the language change; UI thread).
    void ApplyTexts();
    // Locked, the title buttons, the web and update buttons, the model box, the page tabs
    // and the settings page's device boxes are disabled, so the frame holds still while a
    // macro recording or a key calibration runs; unlocked, they are enabled again.
    void LockControls(bool locked);
    // The window's fading message, centred low over the window (text of section
    // "KB.DIALOG"). Virtual for the tests, whose frames record them.
    virtual void ShowFadingMessage(int textId);

    // --- controls the device link changes (UI thread; the worker posts them). Virtual
    // for the tests, whose frames record them ---
    void SetControlVisible(UiControl control, bool visible) override;
    void SetControlImage(UiControl control, const CString& file, int imageCount) override;
    void SetControlTitle(UiControl control, const CString& text) override;
    // The main tab strip's tab; the page switch runs even when the tab is already shown.
    void SelectControlTab(UiControl control, int index) override;
    // The device box is the model box: the device table's entries by display name and id.
    void SelectDeviceBoxItem(int entryId) override;
    void ClearDeviceBox() override;
    void AddDeviceBoxItem(const CString& name, int entryId) override;

private:
    template <typename T>
    T* MakeFrameControl(const wchar_t* className, UINT id, BOOL visible, const wchar_t* title = L"", BOOL enabled = TRUE);
    void MakeImageButtons(const FrameImageButton* buttons, size_t count);
    // The parts of BuildControls, in the window's order.
    void BuildProfileControls();
    void BuildHomeView();
    void BuildTitleButtons();
    void InitModelBox();
    void InitProfileBox();
    void InitPageTabs();
    // The page tabs' texts in the current language.
    void RetextPageTabs();
    void InitTitleButtons();
    // The control of the window a device link change names; null for none.
    MControl* FrameControl(UiControl control) const;
    // The settings page's view; null before the pages are made.
    SettingsView* SettingsPage() const;
    // Shows the window again and brings it to the front.
    void BringBack();

    const Parts m_parts;
    FrameControls m_controls;
    bool m_built = false;
    bool m_coveredPicturesLoaded = false;
    // The caption text's colour.
    Gdiplus::ARGB m_captionColor = 0xFF3F4440;
    CString m_startViewPicture = kNoKeyboardPicture;   // the start view's picture (kStatusPicture)
    TrayIcon m_trayIcon;
};
