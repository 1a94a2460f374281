// What the key assignment page asks of the main window beyond what every page asks: the
// profile it works on, the layout's key names for a new profile's rows, and the window's
// keyboard hook for its capture field. The main window implements it.
#pragma once

#include <windows.h>

#include "CString.h"
#include "PageHost.h"

struct KeyAssignmentLabels;

class KeyPageHost : public virtual PageHost {
public:
    // The capture mode of the window's keyboard hook that the page's capture field starts.
    static constexpr int kKeyPageCapture = 3;
    // The profile chosen in the key page's and the advanced-key page's profile boxes (the
    // current profile while those pages are not built).
    virtual int SelectedKeyProfile() const = 0;
    // The layout's name of a key; the key-cap name of its code when the layout has none
    // (any thread).
    virtual CString LayoutKeyName(int keyCode) const = 0;
    // Replaces any hook with the window's capture hook; its key events go to the page
    // (mode kKeyPageCapture: KeyPage::OnKeyCaptured).
    virtual void StartKeyCapture(int mode) = 0;
    // The hook goes and no capture runs.
    virtual void EndKeyCapture() = 0;
    // What the page read of the stored assignments, onto the other pages that name the
    // keys by them (UI thread).
    virtual void ShowKeyLabelsOnOtherPages(const KeyAssignmentLabels& labels) = 0;
    // The layer on the advanced-key page's layer tabs, without notifying (UI thread).
    virtual void ShowLayerOnAdvancedKeyPage(int layer) = 0;

protected:
    ~KeyPageHost() = default;
};
