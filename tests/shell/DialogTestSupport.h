// Shared pieces of the dialog tests: the dialog behind a window, clicks sent to a
// library window, steps run on the UI thread while a modal loop runs, pumping, and a
// window's last full paint saved into test-output/.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CString.h"
#include "KeyboardDlg.h"
#include "MTabCtrl.h"
#include "SimKeyboard.h"
#include "MDialog.h"

namespace dialog_test {

// The library dialog of a window (NULL for another window).
MDialog* DialogOf(HWND window);
// The visible library window of that name on this thread, or NULL.
HWND FindDialogWindow(const wchar_t* name);
// A press and release at a client point, as the mouse gives them.
void Click(HWND window, int x, int y);
// Clicks the middle of a control of the dialog.
void ClickControl(MDialog* dialog, UINT id);
void ClickControl(MDialog* dialog, MControl* control);
// Opens the drop-down of a combo box of the dialog and chooses a row in it, as the user
// does; false when no drop-down opened.
bool ChooseEntry(MDialog* dialog, UINT listId, int row);
bool ChooseEntry(MDialog* dialog, MControl* list, int row);
// The title of a control of the dialog (empty when it is none with a title).
CString TitleOf(MDialog* dialog, UINT id);
CString TitleOf(MControl* control);

// Dispatches this thread's messages until done() holds; false after the timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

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

// The window's next full paint as the library drew it: top-down 0xAARRGGBB pixels.
struct Picture {
    std::vector<DWORD> pixels;
    int cx = 0;
    int cy = 0;
    DWORD Rgb(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x] & 0x00FFFFFF; }
};
// Paints the window whole, keeps the picture and saves it as test-output\<name>.
Picture SavePicture(HWND window, const wchar_t* name);

// A device name of the test's own (so a registry key, Run value, data folder and database
// of its own), the program's shell services and English texts; all undone afterwards.
class OwnDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CString deviceName;
    CString dataFolder;

private:
    int m_savedLanguage = 0;
};

// The main window (of class Window) against the simulated keyboard, on a device of the
// test's own.
template <class Window>
class MainWindowFixture : public OwnDeviceTest {
protected:
    simkbd::SimKeyboard& keyboard = simkbd::SimKeyboard::Instance();
    std::unique_ptr<Window> dlg;

    void SetUp() override {
        OwnDeviceTest::SetUp();
        keyboard.Reset();
        dlg = std::make_unique<Window>();
    }
    void TearDown() override {
        dlg->StopWorker();
        if (HWND window = dlg->GetSafeHwnd()) ::DestroyWindow(window);
        dlg.reset();
        OwnDeviceTest::TearDown();
    }
    // The window shown, once the keyboard is connected, the pages are shown and what the
    // connection posted (it closes the popups) has been handled; NULL when that does not
    // happen.
    HWND OpenConnected() {
        HWND window = dlg->CreateMainWindow();
        if (!window) return nullptr;
        ::ShowWindow(window, SW_SHOW);
        if (!PumpUntil([&] {
                return dlg->m_ready.load() && dlg->QueuedTaskCount() == 0 && dlg->m_pPageTabs &&
                       dlg->m_pPageTabs->IsVisible();
            })) {
            return nullptr;
        }
        PumpUntil([] { return false; }, 200);
        return window;
    }
};

}  // namespace dialog_test
