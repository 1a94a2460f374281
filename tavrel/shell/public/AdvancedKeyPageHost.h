// What the advanced-key page asks of the main window beyond what every page asks
// (PageHost): the profile it works on, and the key assignment page's steps that a reset
// or a delete of an advanced key ends in. The main window implements it.
#pragma once

class AdvancedKeyPageHost {
public:
    // The profile chosen in the page's box 110 (the key page's while the page is not
    // built); below 1 when none.
    virtual int SelectedAdvancedProfile() const = 0;
    // The key assignment page's labels again from the database (any thread).
    virtual void RefreshKeyAssignmentList() = 0;
    // The key's default assignment back on the current layer; queues task 7.
    virtual void AssignKeyToSelected(int keyCode) = 0;
    // Every key row of the current layer back to its default; queues task 7.
    virtual void ResetKeyLayer() = 0;
    // The layer on the key assignment page's layer tabs, without notifying (UI thread).
    virtual void ShowLayerOnKeyPage(int layer) = 0;

protected:
    ~AdvancedKeyPageHost() = default;
};
