/*
 * Answers page requests by handing them to the part that does the work: key capture, the page
 * refreshes, the wait dialog or another page's view. Two answers are worked out here instead: the
 * macro store, which fixes the order of marks, store and sends, and the millisecond clock for
 * macros.
 */
#include "WindowPageHost.h"

#include <optional>

#include "DeviceSession.h"
#include "KeyCapture.h"
#include "KeyPageHost.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MTabCtrl.h"
#include "PageFactory.h"
#include "ProfileCommands.h"
#include "UnsentChanges.h"
#include "UpdateDialogs.h"
#include "WindowPages.h"
#include "WorkerTask.h"

WindowPageHost::WindowPageHost(const Parts& parts)
    : WindowPageAnswers(parts.window), m_window(parts.window), m_capture(parts.capture), m_profiles(parts.profiles), m_pages(parts.pages),
      m_dialogs(parts.dialogs), m_views(parts.views), m_unsent(parts.unsent) {}

void WindowPageHost::StartKeyCapture(int mode) { m_capture.Start(mode); }

void WindowPageHost::RemoveKeyCaptureHook() { m_capture.RemoveHook(); }

void WindowPageHost::EndKeyCapture() { m_capture.End(); }

void WindowPageHost::ForgetHeldKeys() { m_capture.ForgetHeldKeys(); }

void WindowPageHost::RefreshKeyAssignmentList() { m_pages.RefreshKeyAssignmentList(); }

void WindowPageHost::QueueTaskWithWaitDialogShown(int code) { m_dialogs.QueueTaskWithWaitDialogShown(code); }

void WindowPageHost::StoreMacroChangeAndSend(const std::function<bool()>& store, const std::function<bool()>& keyMapsToo) {
    // Both tables marked before the store; each queued task ends its table's mark once
    // it has run (as StoreChangeAndQueue).
    UnsentChanges& unsent = m_unsent;
    UnsentChangeMark macros(unsent, DeviceSession::TablesOfTask(kTaskSendMacros));
    // Held in an optional so that this mark can be dropped on its own while the macro mark is
    // kept.
    std::optional<UnsentChangeMark> keyMaps(std::in_place, unsent, DeviceSession::TablesOfTask(kTaskSendKeyMaps));
    // A failed store returns with neither mark kept and no task queued.
    if (!store()) return;
    macros.Keep();
    if (!keyMapsToo()) {
        // The key maps did not change, so no key map task will run that could end this mark; it
        // goes before the macro send is queued.
        keyMaps.reset();
        QueueTaskWithWaitDialogShown(kTaskSendMacros | kTaskEndsUnsentMark);
        return;
    }
    keyMaps->Keep();
    // Macros are queued ahead of the key maps, and only the second task brings up the wait dialog.
    QueueTask(kTaskSendMacros | kTaskEndsUnsentMark);
    QueueTaskWithWaitDialogShown(kTaskSendKeyMaps | kTaskEndsUnsentMark);
}

LONGLONG WindowPageHost::MacroClockMs() const {
    // A clock that has been set replaces the system time.
    if (m_clock) return m_clock();
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // FILETIME counts steps of 100 ns, 10000 to a millisecond: 25000 steps give 2 ms, the rest
    // being cut off.
    return static_cast<LONGLONG>(ticks.QuadPart / 10000);
}

int WindowPageHost::SelectedAdvancedProfile() const {
    const KeyPageHost& keyPage = m_window;
    return m_profiles.SelectedInBox(ProfileBoxOwner::kAdvancedKeyPage, keyPage.SelectedKeyProfile());
}

void WindowPageHost::AssignKeyToSelected(int keyCode) { m_views.keys->AssignKeyToSelected(keyCode); }

void WindowPageHost::ResetKeyLayer() { m_views.keys->ResetKeyLayer(); }

void WindowPageHost::ShowLayerOnKeyPage(int layer) { m_views.keys->ShowLayer(layer); }

bool WindowPageHost::OpenKeyPageProfileMenu() { return m_views.keys->OpenProfileMenu(); }

void WindowPageHost::ShowKeyLabelsOnOtherPages(const KeyAssignmentLabels& labels) {
    // The casts give three different view types one pointer type for the list; an empty pointer is
    // skipped.
    for (KeyLabelsView* page : {static_cast<KeyLabelsView*>(m_views.advancedKeys.get()), static_cast<KeyLabelsView*>(m_views.performance.get()),
                                static_cast<KeyLabelsView*>(m_views.lighting.get())}) {
        if (page) page->ShowKeyLabels(labels);
    }
}

void WindowPageHost::ShowLayerOnAdvancedKeyPage(int layer) { m_views.advancedKeys->ShowLayer(layer); }
