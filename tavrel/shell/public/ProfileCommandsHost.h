// What the profile commands ask of the main window: its profile boxes, the publication
// of the boxes' selection, the applying of the current profile behind the wait dialog,
// the pages' default rows of a new profile and the macro page's reload.
#pragma once

#include <windows.h>

#include <functional>

#include "PageHost.h"
#include "ProfileBoxOwner.h"

class MComboBox;

class ProfileCommandsHost : public virtual PageHost {
public:
    // The profile box of that page or of the frame once it is built; null before and for
    // a box the window does not have.
    virtual MComboBox* ProfileBox(ProfileBoxOwner owner) = 0;
    // The selection of the boxes published for the worker (UI thread).
    virtual void PublishSelectedProfiles() = 0;
    // Switches profiles and sends the selected one to the keyboard behind the wait
    // dialog (UI thread): runs `select` (the current profile and the boxes' selection
    // changed), publishes the boxes' selection and queues the apply. The keyboard holds
    // the old profile's tables until the apply has run: a read of them meanwhile (a
    // layer report, a reload) stores nothing into the newly selected profile's rows.
    virtual void SelectProfileAndApply(const std::function<void()>& select) = 0;
    // The default rows of a new profile (key assignment, performance and lighting pages);
    // false when they could not be stored.
    [[nodiscard]] virtual bool InitProfileKeyMap(int profile) = 0;
    [[nodiscard]] virtual bool InitProfilePerformance(int profile) = 0;
    [[nodiscard]] virtual bool InitProfileLighting(int profile) = 0;
    // The macro page's list again from the database.
    virtual void LoadMacroList() = 0;

protected:
    ~ProfileCommandsHost() = default;
};
