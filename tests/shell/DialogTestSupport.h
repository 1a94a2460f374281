// Shared pieces of the dialog tests: the dialog behind a window, clicks sent to a
// library window, steps run on the UI thread while a modal loop runs, and the program's
// shell services on a device name of the test's own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CString.h"
#include "TestKeyboardDlg.h"
#include "MTabCtrl.h"
#include "SimKeyboard.h"
#include "MDialog.h"
#include "MainWindowFixture.h"
#include "OwnDeviceName.h"
#include "Pump.h"
#include "WindowPicture.h"

namespace dialog_test {

// The library dialog of a window (NULL for another window).
MDialog* DialogOf(HWND window);
// The visible library window of that name on this thread, or NULL.
HWND FindDialogWindow(const wchar_t* name);
// A press and release at a client point, as the mouse gives them.
void Click(HWND window, int x, int y);
// Clicks the middle of a control of the dialog (of a check box's box: the empty part of
// its rectangle beside the label takes no click).
void ClickControl(MDialog* dialog, UINT id);
void ClickControl(MDialog* dialog, MControl* control);
// Opens the drop-down of a combo box of the dialog and chooses a row in it, as the user
// does; false when no drop-down opened.
bool ChooseEntry(MDialog* dialog, UINT listId, int row);
bool ChooseEntry(MDialog* dialog, MControl* list, int row);
// The title of a control of the dialog (empty when it is none with a title).
CString TitleOf(MDialog* dialog, UINT id);
CString TitleOf(MControl* control);

using ::PumpUntil;

// Steps run in order on this thread from a thread timer, so they run inside whatever
// modal loop is dispatching meanwhile: each step is retried every 20 ms until it answers
// true; while a step runs a modal loop of its own, the steps after it go on. A script still running after 60 s gives up and closes this thread's library
// windows.
class UiScript {
public:
    explicit UiScript(std::vector<std::function<bool()>> steps);
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;
    bool Finished() const { return m_next >= m_steps.size(); }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    void Step();
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    ULONGLONG m_deadline = 0;
};

// Watches from a thread of its own for a library window of this thread (a dialog whose
// animation keeps the thread painting can starve a script's timer): notes where the
// window was and its extended style, as last seen while it was up.
class WindowWatch {
public:
    explicit WindowWatch(const wchar_t* name);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    bool Seen() const { return m_seen; }
    // Read after the window has gone.
    CRect Rect() const { return m_rect; }
    LONG_PTR ExStyle() const { return m_exStyle; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    CRect m_rect;
    LONG_PTR m_exStyle = 0;
    std::thread m_thread;
};

// English texts, the program's registry key made and its shell services installed;
// answers the language it replaced.
int SwitchToEnglishWithProgramServices();
void RestoreLanguage(int language);

// The program's shell services and English texts on top of a test's own device name
// (Base: OwnDeviceTest or MainWindowFixture), the language put back afterwards.
template <class Base>
class WithProgramServices : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        m_savedLanguage = SwitchToEnglishWithProgramServices();
    }
    void TearDown() override {
        Base::TearDown();
        RestoreLanguage(m_savedLanguage);
    }

private:
    int m_savedLanguage = 0;
};
// A device name of the test's own with the program's shell services.
using ProgramServicesTest = WithProgramServices<::OwnDeviceTest>;
// The main window against the simulated keyboard, on a device of the test's own, with the
// program's shell services.
template <class Window>
using ProgramWindowFixture = WithProgramServices<::MainWindowFixture<Window>>;

}  // namespace dialog_test
