// What the main window needs of each of its pages. The window holds its pages through
// this interface (and the few page-specific calls of PageViews.h): it makes their
// controls, places them, switches between them, routes their notifications and menu
// commands, and passes on the news of the device link. Pages are made by a PageFactory
// and live on the UI thread unless a call says otherwise.
#pragma once

#include <windows.h>

#include "CRect.h"

class MComboBox;
class MControl;

class Page {
public:
    virtual ~Page() = default;
    // The page's controls in `panel`, the frame's panel of the page (InitUI, once, in
    // the order of the tabs).
    virtual void Build(MControl* panel) = 0;
    // The page's controls placed for the window's client area (every size change).
    virtual void Layout(CRect client) = 0;
    // The page shown by the page switch, and left for another.
    virtual void Enter() {}
    virtual void Leave() {}
    // The page's captions, tooltips and item texts again from the current language, by
    // the text ids its build used, without rebuilding a control (the language change;
    // UI thread). Controls the page did not build are passed over.
    virtual void ApplyTexts() {}
    // The page's controls again from the settings database (any thread; the controls
    // change on the UI thread).
    virtual void Refresh() {}
    // A control notification of the window; true when the control is the page's, with
    // the page's answer in `result`.
    virtual bool Route(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    // An item of the page's own popup menus.
    virtual LRESULT OnMenuCommand(LPARAM item) {
        (void)item;
        return 0;
    }
    // The page's default rows of a new profile (any thread); false when they could not be
    // stored.
    [[nodiscard]] virtual bool InitProfile(int profile) {
        (void)profile;
        return true;
    }
    // The profile chosen in the page's profile box; 0 without one.
    virtual int SelectedProfile() const { return 0; }
    // The page's own profile box, one of the window's profile boxes the profile commands
    // keep alike; null without one and before the page is built.
    virtual MComboBox* ProfileBox() const { return nullptr; }
};
