// The main window's answers to the macro, performance and advanced-key pages: the window
// owns this host and hands it to them. What every page asks (PageHost) goes to the
// window's own answers (WindowPageAnswers); the captures to the window's KeyCapture; the
// advanced-key page's profile to the window's profile boxes; what one page asks of
// another (the key page's steps, labels, layer and profile menu) to that page through
// its view. It knows no page class. UI thread unless said.
#pragma once

#include <windows.h>

#include <functional>

#include "AdvancedKeyPageHost.h"
#include "MacroPageHost.h"
#include "WindowPageAnswers.h"

class KeyCapture;
struct KeyAssignmentLabels;
class KeyPageHost;
class PageRefreshes;
class ProfileCommands;
class UnsentChanges;
class WaitDialogTasks;
struct PageSet;

class WindowPageHost final : public WindowPageAnswers, public MacroPageHost, public AdvancedKeyPageHost {
public:
    // The window's own answers (with the key page's profile), its keyboard hook, the
    // profile boxes, the key page's list refreshed, the wait dialogs, and the window's
    // pages (filled once the window has made them).
    struct Parts {
        KeyPageHost& window;
        KeyCapture& capture;
        const ProfileCommands& profiles;
        PageRefreshes& pages;
        WaitDialogTasks& dialogs;
        const PageSet& views;
        UnsentChanges& unsent;   // the marks of changes stored and not yet written
    };
    explicit WindowPageHost(const Parts& parts);
    WindowPageHost(const WindowPageHost&) = delete;
    WindowPageHost& operator=(const WindowPageHost&) = delete;

    // MacroPageHost (MacroPageHost says what each does).
    void StartKeyCapture(int mode) override;
    void RemoveKeyCaptureHook() override;
    void EndKeyCapture() override;
    void ForgetHeldKeys() override;
    void RefreshKeyAssignmentList() override;
    bool OpenKeyPageProfileMenu() override;
    void QueueTaskWithWaitDialogShown(int code) override;
    void StoreMacroChangeAndSend(const std::function<bool()>& store, const std::function<bool()>& keyMapsToo) override;
    // The system clock unless another was given.
    LONGLONG MacroClockMs() const override;
    void UseMacroClock(std::function<LONGLONG()> clock) { m_clock = std::move(clock); }

    // AdvancedKeyPageHost: the profile of box 110, and the key page's steps.
    int SelectedAdvancedProfile() const override;
    void AssignKeyToSelected(int keyCode) override;
    void ResetKeyLayer() override;
    void ShowLayerOnKeyPage(int layer) override;

    // The key page's requests of the other pages (KeyPageHost says what each does).
    void ShowKeyLabelsOnOtherPages(const KeyAssignmentLabels& labels);
    void ShowLayerOnAdvancedKeyPage(int layer);

private:
    KeyPageHost& m_window;
    KeyCapture& m_capture;
    const ProfileCommands& m_profiles;
    PageRefreshes& m_pages;
    WaitDialogTasks& m_dialogs;
    const PageSet& m_views;
    UnsentChanges& m_unsent;
    std::function<LONGLONG()> m_clock;   // empty: the system clock
};
