// The main window's answers to the profile commands (ProfileCommandsHost): its profile
// boxes, the boxes' selection published for the worker, the current profile sent behind
// the wait dialog, and the pages' default rows of a new profile. It also answers which
// profile the key and performance pages chose, and the clicks of the window's file
// buttons. The window owns it; what every page asks (PageHost) is answered as for the
// pages (WindowPageAnswers). A test window may hand a subclass of its own. UI thread
// unless said.
#pragma once

#include <windows.h>

#include "ProfileCommandsHost.h"
#include "WindowPageAnswers.h"

class AdvancedKeyPageHost;
class FrameMenus;
class LightProfileChoice;
class LightingTraffic;
class MDialog;
class PageRefreshes;
class ProfileCommands;
class SharedDeviceState;
class WaitDialogTasks;
class WorkerTasks;
struct PageSet;

class WindowProfileHost : public WindowPageAnswers, public ProfileCommandsHost {
public:
    // The window's own answers, the window (whether it exists), the worker's tasks, the
    // shared state, the session's lighting (the layout's brightness), the profile boxes,
    // the advanced-key and lighting pages' profiles, the pages' refreshes, the frame's
    // controls, the wait dialogs and the window's pages (filled once the window has made
    // them). The window is reached once it is made.
    struct Parts {
        PageHost& answers;
        MDialog& window;
        WorkerTasks& worker;
        SharedDeviceState& shared;
        const LightingTraffic& sessionLighting;
        const ProfileCommands& profiles;
        const AdvancedKeyPageHost& advancedProfile;
        const LightProfileChoice& lightProfile;
        PageRefreshes& pages;
        FrameMenus& frame;
        WaitDialogTasks& dialogs;
        const PageSet& views;
    };
    explicit WindowProfileHost(const Parts& parts);
    virtual ~WindowProfileHost() = default;
    WindowProfileHost(const WindowProfileHost&) = delete;
    WindowProfileHost& operator=(const WindowProfileHost&) = delete;

    // ProfileCommandsHost: a profile box once the window's frame is built.
    MComboBox* ProfileBox(ProfileBoxOwner owner) override;
    // The four Selected*Profile answers become the shared selected profiles. Run after
    // every change of the current profile or of the boxes' selection.
    void PublishSelectedProfiles() override;
    // Marks the tables of task 6, runs `select`, publishes the selection, then queues
    // task 6 (carrying the end of the mark) and runs the wait dialog until the worker has
    // sent the profile.
    void SelectProfileAndApply(const std::function<void()>& select) override;
    // The default rows of a new profile: the key assignment and performance pages', and
    // every light mode with the music layer (any thread; the database's rows only).
    [[nodiscard]] bool InitProfileKeyMap(int profile) override;
    [[nodiscard]] bool InitProfilePerformance(int profile) override;
    [[nodiscard]] bool InitProfileLighting(int profile) override;
    void LoadMacroList() override;

    // The profile chosen in the key assignment page's profile box (the current profile
    // while the page is not built), and the performance page's.
    int SelectedKeyProfile() const;
    int SelectedPerformanceProfile() const;
    // The clicks of the import and export buttons of the frame and the pages (profile
    // files to the profile commands, macro files to the macro page); 0 for any other
    // control.
    LRESULT OnFileButton(UINT ctrlId);

protected:
    // Queues the apply's task `code` behind the wait dialog (only queues it without a
    // window or a running worker).
    virtual void QueueApplyTask(int code);

private:
    const Parts m_parts;
};
