// The main window's pages as the device session, the worker and the frame reach them:
// each page refreshed or filled again after a reload, a layout load or a profile apply,
// the popups closed. The window owns it; it reaches the pages through the window, and
// names no page class (PageViews.h). A call from the worker that changes a control runs
// on the UI thread (RunOnUiThread) where the page does not do so itself.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"

class KeyboardDlg;
struct KeyboardLayout;

class WindowPages {
public:
    explicit WindowPages(KeyboardDlg& window) : m_window(window) {}
    virtual ~WindowPages() = default;
    WindowPages(const WindowPages&) = delete;
    WindowPages& operator=(const WindowPages&) = delete;

    // --- a reload, page by page (any thread; the session's reload asks for them) ---
    // The profiles again, with the key table read they need (a read that found too few
    // keys is tried twice more); the layer goes back to the first.
    virtual void LoadProfiles();
    virtual void RefreshKeyAssignmentList();
    // The performance page from the database (called on the worker; runs on the UI thread).
    virtual void RefreshPerformancePage();
    virtual void RefreshLightingPage();
    // The music tab's sampling points for the loaded layout's matrix.
    virtual void ComputeMusicSamplePoints();
    // The macro page's list again from the database (any thread; the controls change on
    // the UI thread).
    virtual void LoadMacroList();

    // --- the loaded layout and the settings database onto the pages ---
    // Filled from the thread that loads the layout. The four keyboard pictures (key
    // assignment, advanced keys, lighting, performance) are emptied and get the layout's
    // size, colour and keys (each with an empty text and the colour 0x232323); each
    // picture's key-list lock is held across its whole refill, so the UI thread sees
    // either the old keys or all the new ones.
    virtual void FillKeyboardPictures(const KeyboardLayout& layout);
    // The fixed travel precision onto the sliders, the picture and the gauge (called on
    // the worker after a layout load; runs on the UI thread).
    virtual void ApplyPrecision();
    virtual void FillMusicEffectList();
    virtual void SetBrightnessMaximum(int maximum);
    virtual void SetSpeedRange(int minimum, int maximum);
    // Empties the switch-type box, adds the items (text, data) and selects the first.
    virtual void SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items);
    // The lighting page's red, green and blue edits back to "255", "0", "0" (texts only:
    // no colour is applied).
    virtual void ResetColorEdits();

    // --- popups (UI thread unless said) ---
    // Drops the open advanced-key editor (window and object, on the UI thread) and brings
    // the page back to idle; from another thread it runs on the UI thread.
    virtual void CloseAdvancedKeyEditor();
    // Closes the program's popups and the advanced-key editor, and ends a running key
    // calibration (the keyboard is told so).
    virtual void CloseAllPopups();

protected:
    KeyboardDlg& Window() const { return m_window; }

private:
    KeyboardDlg& m_window;
};
