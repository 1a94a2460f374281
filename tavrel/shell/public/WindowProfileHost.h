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

class KeyboardDlg;
class MDialog;

class WindowProfileHost : public WindowPageAnswers, public ProfileCommandsHost {
public:
    explicit WindowProfileHost(KeyboardDlg& window);
    virtual ~WindowProfileHost() = default;
    WindowProfileHost(const WindowProfileHost&) = delete;
    WindowProfileHost& operator=(const WindowProfileHost&) = delete;

    // ProfileCommandsHost: a profile box once the window's frame is built.
    MComboBox* ProfileBox(UINT id) override;
    // The four Selected*Profile answers become the shared selected profiles. Run after
    // every change of the current profile or of the boxes' selection.
    void PublishSelectedProfiles() override;
    // Queues task 6 and runs the wait dialog until the worker has sent the profile.
    void QueueProfileApply() override;
    // The default rows of a new profile: the key assignment and performance pages', and
    // every light mode with the music layer (any thread; the database's rows only).
    void InitProfileKeyMap(int profile) override;
    void InitProfilePerformance(int profile) override;
    void InitProfileLighting(int profile) override;
    void LoadMacroList() override;

    // The profile chosen in the key assignment page's profile box (the current profile
    // while the page is not built), and the performance page's.
    int SelectedKeyProfile() const;
    int SelectedPerformanceProfile() const;
    // The clicks of the import and export buttons of the frame and the pages (profile
    // files to the profile commands, macro files to the macro page); 0 for any other
    // control.
    LRESULT OnFileButton(UINT ctrlId);

private:
    KeyboardDlg& m_window;
};
