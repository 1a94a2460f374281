// The message box, the wait dialog and the update dialog on real windows: what each
// button answers, the box a worker asks for, where the wait dialog sits and that it
// always closes when its task is over, and the update dialog's progress line.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "AppMessage.h"
#include "DataFolder.h"
#include "DialogTestSupport.h"
#include "FrameControls.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "HidFlasher.h"
#include "JoinWhilePumping.h"
#include "KeyPageControls.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "LanguageText.h"
#include "MProgress.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "RealInput.h"
#include "ShellServices.h"
#include "SimKeyboard.h"
#include "StartUp.h"
#include "UIMessageBox.h"
#include "UpdateTipDlg.h"
#include "WaitDlg.h"
#include "WorkerUi.h"

using namespace dialog_test;

namespace {

CRect ScreenRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return CRect(rect);
}

// A key pressed on a window, as the keyboard posts it (the window's modal loop sees it).
void PressKey(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

// The language of the texts checked here, for one test.
class EnglishTexts {
public:
    EnglishTexts() : m_saved(g_nLanguageId) { g_nLanguageId = 1033; }
    ~EnglishTexts() { g_nLanguageId = m_saved; }

private:
    int m_saved;
};

// A plain visible top-level window to own a box.
class OwnerWindow {
public:
    OwnerWindow() {
        m_window = ::CreateWindowExW(0, L"STATIC", L"ShellDialogsOwner", WS_POPUP | WS_VISIBLE, 200, 100, 900, 700,
                                     nullptr, nullptr, nullptr, nullptr);
    }
    ~OwnerWindow() { ::DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

}  // namespace

TEST(MessageBoxTest, AnswersTheButtonClickedOrTheCloseRequest) {
    EnglishTexts english;
    enum Action { kClickOk, kClickCancel, kCloseWith2, kEnter, kEscape };
    struct Case {
        const char* name;
        int mode;
        Action action;
        int answer;
    } cases[] = {
        {"one button", 0, kClickOk, 1},
        {"two buttons, left", 4, kClickOk, 1},
        {"two buttons, right", 4, kClickCancel, 2},
        {"two buttons, closed from outside", 4, kCloseWith2, 2},
        // The keys of any Windows dialog: Enter takes the left (default) button, Esc the
        // right one, or the only one.
        {"one button, Enter", 0, kEnter, 1},
        {"one button, Esc", 0, kEscape, 1},
        {"two buttons, Enter", 4, kEnter, 1},
        {"two buttons, Esc", 4, kEscape, 2},
    };
    OwnerWindow owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect shown;
        CString okText, cancelText, title, message;
        bool hasCancel = false;
        bool ownerDisabled = false;
        CRect okRect;
        UiScript script({[&] {
            HWND box = FindDialogWindow(L"MessageBox");
            MDialog* dialog = DialogOf(box);
            if (!dialog) return false;
            shown = ScreenRect(box);
            ownerDisabled = !::IsWindowEnabled(owner.Get());
            title = TitleOf(dialog, CUIMessageBox::kTitleText);
            message = TitleOf(dialog, CUIMessageBox::kMessageText);
            okText = TitleOf(dialog, CUIMessageBox::kOkButton);
            if (MControl* ok = dialog->GetControl(CUIMessageBox::kOkButton)) okRect = ok->GetRect();
            hasCancel = dialog->GetControl(CUIMessageBox::kCancelButton) != nullptr;
            cancelText = TitleOf(dialog, CUIMessageBox::kCancelButton);
            if (c.mode == 4 && c.action == kClickOk) SaveWindowPicture(box, L"message_box_two_buttons.png");
            switch (c.action) {
            case kClickOk: ClickControl(dialog, CUIMessageBox::kOkButton); break;
            case kClickCancel: ClickControl(dialog, CUIMessageBox::kCancelButton); break;
            case kCloseWith2: ::PostMessageW(box, WM_CLOSE, 2, 0); break;
            case kEnter: PressKey(box, VK_RETURN); break;
            case kEscape: PressKey(box, VK_ESCAPE); break;
            }
            return true;
        }});
        EXPECT_EQ(ShowMessageBox(owner.Get(), L"Save the changes?", L"Question", c.mode), c.answer);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(shown.Width(), 500);
        EXPECT_EQ(shown.Height(), 260);
        const CRect ownerRect = ScreenRect(owner.Get());
        EXPECT_EQ(shown.CenterPoint().x, ownerRect.CenterPoint().x);
        EXPECT_EQ(shown.CenterPoint().y, ownerRect.CenterPoint().y);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(::IsWindowEnabled(owner.Get()));
        EXPECT_EQ(title, L"Question");
        EXPECT_EQ(message, L"Save the changes?");
        EXPECT_EQ(okText, L"OK");
        EXPECT_EQ(hasCancel, c.mode == 4);
        if (c.mode == 0) {
            EXPECT_EQ(okRect, CRect(100, 210, 400, 246));   // centred, one button
        } else {
            EXPECT_EQ(okRect, CRect(130, 210, 230, 246));
            EXPECT_EQ(cancelText, L"Cancel");
        }
        EXPECT_EQ(FindDialogWindow(L"MessageBox"), nullptr);
    }
}

// The button Enter answers is marked with a ring; Tab moves the mark to the other button,
// and Enter then answers that one.
TEST(MessageBoxTest, TheButtonEnterAnswersIsMarkedAndTabMovesTheMark) {
    EnglishTexts english;
    const struct {
        const char* name;
        int tabs, answer;
        const wchar_t* picture;
    } cases[] = {
        {"Enter", 0, 1, L"message_box_default_ok.png"},
        {"Tab, Enter", 1, 2, L"message_box_default_cancel.png"},
        {"Tab, Tab, Enter", 2, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box = nullptr;
        WindowPicture picture;
        CRect ok, cancel;
        int tabsSent = 0;
        UiScript script({[&] {
                             box = FindDialogWindow(L"MessageBox");
                             MDialog* dialog = DialogOf(box);
                             if (!dialog) return false;
                             ok = dialog->GetControl(CUIMessageBox::kOkButton)->GetRect();
                             cancel = dialog->GetControl(CUIMessageBox::kCancelButton)->GetRect();
                             for (; tabsSent < c.tabs; ++tabsSent) PressKey(box, VK_TAB);
                             return true;
                         },
                         [&] {
                             if (c.picture) picture = SaveWindowPicture(box, c.picture);
                             PressKey(box, VK_RETURN);
                             return true;
                         }});
        EXPECT_EQ(ShowMessageBox(nullptr, L"Save the changes?", L"Question", 4), c.answer);
        EXPECT_TRUE(script.Finished());
        if (!c.picture) continue;
        ASSERT_FALSE(picture.Empty());
        // Left of each button, in the gap between the ring and the button: the ring's blue
        // beside the marked button, the box's inside beside the other.
        const CRect& marked = c.answer == 1 ? ok : cancel;
        const CRect& other = c.answer == 1 ? cancel : ok;
        auto ringAt = [&](const CRect& button) {
            for (int x = button.left - 6; x < button.left; ++x) {
                if (picture.Rgb(x, button.CenterPoint().y) != 0xEBEBEBu) return true;
            }
            return false;
        };
        EXPECT_TRUE(ringAt(marked));
        EXPECT_FALSE(ringAt(other));
    }
}

TEST(MessageBoxTest, PictureOfTheTwoButtonBox) {
    EnglishTexts english;
    WindowPicture picture;
    UiScript script({[&] {
        HWND box = FindDialogWindow(L"MessageBox");
        if (!DialogOf(box)) return false;
        picture = SaveWindowPicture(box, L"message_box_question.png");
        ::PostMessageW(box, WM_CLOSE, 2, 0);
        return true;
    }});
    ShowMessageBox(nullptr, L"Restore every setting to its default?", L"Restore Defaults", 4);
    ASSERT_EQ(picture.cx, 500);
    ASSERT_EQ(picture.cy, 260);
    EXPECT_EQ(picture.Rgb(250, 110), 0xEBEBEBu);   // the box's inside
    EXPECT_NE(picture.Rgb(150, 228), 0xEBEBEBu);   // the left button
    EXPECT_NE(picture.Rgb(300, 228), 0xEBEBEBu);   // the right button
}

// A message longer than the box's place for it (the settings file set aside, named with
// its whole path) makes the box taller: every line shows between the title and the
// button.
TEST(MessageBoxTest, LongMessageGrowsTheBoxToItsLines) {
    EnglishTexts english;
    CString message = GetLanguageText(L"KB.DIALOG", 1750);
    message.Replace(L"%s", L"C:\\Users\\someone\\AppData\\Local\\Tavrel Files\\db\\Tavrel_datav8.db.unreadable-20240307-101112");
    WindowPicture picture;
    CRect text, button;
    UiScript script({[&] {
        HWND box = FindDialogWindow(L"MessageBox");
        MDialog* dialog = DialogOf(box);
        if (!dialog) return false;
        text = dialog->GetControl(CUIMessageBox::kMessageText)->GetRect();
        button = dialog->GetControl(CUIMessageBox::kOkButton)->GetRect();
        picture = SaveWindowPicture(box, L"message_box_long_text.png");
        ::PostMessageW(box, WM_CLOSE, 1, 0);
        return true;
    }});
    ShowMessageBox(nullptr, message, GetLanguageText(L"KB.DIALOG", 1751), 0);
    ASSERT_EQ(picture.cx, 500);
    ASSERT_GT(picture.cy, 260);
    // The text's lines: dark ink in rows from the message's top to its bottom, none
    // running into the button.
    auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = text.left; x < text.right; ++x) {
                if ((picture.Rgb(x, y) & 0xFF) < 0x60) ++ink;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(text.top, text.top + 20), 10);
    EXPECT_GT(inkIn(text.bottom - 30, text.bottom), 10);
    EXPECT_LE(text.bottom, picture.cy - 50);
    // No seam of the stretched pictures: no line through the title, none down the button.
    int lineRows = 0, buttonGaps = 0;
    for (int y = 5; y < 50; ++y) lineRows += picture.Rgb(30, y) != 0xEBEBEBu;
    for (int x = button.left + 2; x < button.right - 2; ++x) buttonGaps += picture.Rgb(x, button.CenterPoint().y) == 0xEBEBEBu;
    EXPECT_EQ(lineRows, 0);
    EXPECT_EQ(buttonGaps, 0);
}

TEST(MessageBoxTest, NoButtonModeClosesOnlyFromOutside) {
    int buttons = -1;
    UiScript script({[&] {
        MDialog* dialog = DialogOf(FindDialogWindow(L"MessageBox"));
        if (!dialog) return false;
        buttons = (dialog->GetControl(CUIMessageBox::kOkButton) ? 1 : 0) +
                  (dialog->GetControl(CUIMessageBox::kCancelButton) ? 1 : 0);
        // Without buttons there is nothing for Esc and Enter to take.
        PressKey(dialog->GetSafeHwnd(), VK_ESCAPE);
        PressKey(dialog->GetSafeHwnd(), VK_RETURN);
        ::PostMessageW(dialog->GetSafeHwnd(), WM_CLOSE, 7, 0);
        return true;
    }});
    EXPECT_EQ(ShowMessageBox(nullptr, L"Busy", L"", 1), 7);
    EXPECT_EQ(buttons, 0);
}

namespace {

// The main window against the simulated keyboard.
class ShellWindowTest : public ProgramWindowFixture<TestKeyboardDlg> {};

}  // namespace

TEST_F(ShellWindowTest, WaitDialogSitsCentredOnTopAndClosesWhenTheFactoryResetEnds) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    keyboard.ClearReceived();
    WindowWatch seen(L"WaitDlg");
    dlg->Dialogs().QueueTaskWithWaitDialogShown(kTaskFactoryReset);   // returns when the worker ended it
    ASSERT_TRUE(seen.Seen());
    EXPECT_FALSE(keyboard.ReceivedCommands(0xEE).empty());   // the factory reset went to the keyboard
    const CRect main = ScreenRect(window);
    EXPECT_EQ(seen.Rect(), CRect(main.left + 670, main.top + 350, main.left + 930, main.top + 500));
    EXPECT_TRUE(seen.ExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(seen.ExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(FindDialogWindow(L"WaitDlg"), nullptr);
    // The dialog stays allocated until the next one replaces it; nothing refers to it.
    EXPECT_NE(dlg->Dialogs().ShownWaitDialog(), nullptr);
    EXPECT_EQ(dlg->Worker().Tasks().RegisteredWaitDialog(), nullptr);
}

TEST_F(ShellWindowTest, WaitDialogClosesWhenTheTaskIsDroppedOrTheKeyboardUnplugged) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    // Not ready: the worker drops the reset and still ends its dialog. (The worker owns
    // the flag: it is set while the worker is stopped.)
    dlg->Worker().Stop();
    dlg->Shared().Ready() = 0;
    dlg->Worker().Start();
    dlg->Dialogs().QueueTaskWithWaitDialogShown(kTaskFactoryReset);
    EXPECT_EQ(FindDialogWindow(L"WaitDlg"), nullptr);
    // Unplugged while the dialog waits: the connection change closes it.
    dlg->Worker().Stop();
    dlg->Shared().Ready() = 1;
    dlg->Worker().Start();
    keyboard.Unplug();
    dlg->QueueTask(kTaskDeviceRemoved);
    dlg->Dialogs().QueueTaskWithWaitDialogShown(kTaskFactoryReset);
    EXPECT_EQ(FindDialogWindow(L"WaitDlg"), nullptr);
    EXPECT_EQ(dlg->Worker().Tasks().RegisteredWaitDialog(), nullptr);
}

namespace {
std::atomic<int> g_programEnds{0};
void CountProgramEnd(UINT) { ++g_programEnds; }

// The exit function counts the program's ends (nothing ends the test program) while the
// object lives.
struct CountedProgramEnds {
    CountedProgramEnds() {
        g_programEnds = 0;
        ProgramEnd::SetExitFunction(&CountProgramEnd);
    }
    ~CountedProgramEnds() { ProgramEnd::SetExitFunction(nullptr); }
};

// The shown top-level windows of this thread with this name (library windows are named
// by their class of dialog).
struct NamedWindowSearch {
    const wchar_t* name;
    std::vector<HWND> found;
};

// (Named callbacks: a window enumeration calls back with the system's calling convention,
// which a lambda does not have on 32-bit Windows.)
BOOL CALLBACK CollectShownWindowNamed(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<NamedWindowSearch*>(p);
    wchar_t text[64] = {};
    ::GetWindowTextW(w, text, 64);
    if (::IsWindowVisible(w) && ::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId() && wcscmp(text, s->name) == 0) {
        s->found.push_back(w);
    }
    return TRUE;
}

std::vector<HWND> ShownWindowsNamed(const wchar_t* name) {
    NamedWindowSearch search{name, {}};
    ::EnumWindows(&CollectShownWindowNamed, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Closes a message box of the thread whose id `p` holds.
BOOL CALLBACK CloseMessageBoxOfThread(HWND w, LPARAM p) {
    wchar_t text[64] = {};
    ::GetWindowTextW(w, text, 64);
    if (::GetWindowThreadProcessId(w, nullptr) == static_cast<DWORD>(p) && wcscmp(text, L"MessageBox") == 0) {
        ::PostMessageW(w, WM_CLOSE, 2, 0);
    }
    return TRUE;
}

// After `seconds`, closes every message box still open (a box with a modal loop of its
// own would hold the test's pump): the case then fails on what it finds.
class MessageBoxGuard {
public:
    explicit MessageBoxGuard(int seconds)
        : m_thread([this, seconds, ui = ::GetCurrentThreadId()] {
              for (int i = 0; i < seconds * 10 && !m_stop; ++i) Sleep(100);
              if (m_stop) return;
              m_fired = true;
              ::EnumWindows(&CloseMessageBoxOfThread, static_cast<LPARAM>(ui));
          }) {}
    ~MessageBoxGuard() {
        m_stop = true;
        m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

CString NotWrittenNotice(int tableText) {
    CString message = GetLanguageText(L"KB.DIALOG", 1761);
    message.Replace(L"%s", GetLanguageText(L"KB.DIALOG", tableText));
    return message;
}
}  // namespace

// Notices of the device link come from the worker while the user works: one shows at a
// time (a table that fails again updates it), the window under it stays usable, its OK
// button closes it, and the program still ends while one shows.
TEST_F(ShellWindowTest, DeviceNoticesShowOneAtATimeOverAWindowThatStaysUsable) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;
    MessageBoxGuard guard(20);
    const CString title = GetLanguageText(L"KB.DIALOG", 1760);
    auto fromWorker = [&](std::vector<CString> messages) {
        std::thread([&] {
            for (const CString& m : messages) dlg->DeviceLink().ShowDeviceNotice(m, title);
        }).join();
    };
    auto shownMessage = [] {
        const std::vector<HWND> boxes = ShownWindowsNamed(L"MessageBox");
        return boxes.empty() ? CString() : TitleOf(DialogOf(boxes.front()), CUIMessageBox::kMessageText);
    };
    struct Case {
        const char* name;
        std::vector<CString> messages;   // in the order the worker sends them
    };
    const Case cases[] = {
        {"two tables fail one after the other", {NotWrittenNotice(1763), NotWrittenNotice(1764)}},
        {"the same table fails again", {NotWrittenNotice(1764), NotWrittenNotice(1764)}},
        {"the keyboard does not answer", {GetLanguageText(L"KB.DIALOG", 1778)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fromWorker(c.messages);
        EXPECT_TRUE(PumpUntil([&] { return shownMessage() == c.messages.back(); }, 5000));
        PumpFor(300);
        EXPECT_EQ(ShownWindowsNamed(L"MessageBox").size(), 1u);
        EXPECT_TRUE(::IsWindowEnabled(window));
    }
    const std::vector<HWND> boxes = ShownWindowsNamed(L"MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    SaveWindowPicture(boxes.front(), L"device_notice.png");
    // Its OK button closes it; the next notice opens one again.
    ClickControl(DialogOf(boxes.front()), CUIMessageBox::kOkButton);
    EXPECT_TRUE(PumpUntil([&] { return ShownWindowsNamed(L"MessageBox").empty(); }, 5000));
    fromWorker({NotWrittenNotice(1763)});
    EXPECT_TRUE(PumpUntil([&] { return shownMessage() == NotWrittenNotice(1763); }, 5000));

    // The close button ends the program while the notice shows.
    WriteRegistryString(L"exit_mode", L"0");
    dlg->OnMessage(kIdCloseButton, 2, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return g_programEnds.load() == 1; }, 5000));
    EXPECT_FALSE(guard.Fired()) << "a notice held the window in a modal loop";
}

namespace {
// Runs the steps in the main window's own loop (the one it runs for the whole program),
// which ends after the last step; true when every step was done.
bool RunInProgramLoop(TestKeyboardDlg& window, std::vector<std::function<bool()>> steps) {
    steps.push_back([] {
        ::PostQuitMessage(0);
        return true;
    });
    UiScript script(std::move(steps));
    window.ShowModal(SW_SHOW);
    PumpPending();
    return script.Finished();
}

// True when `upper` lies over `lower` in the system's order of top-level windows.
bool LiesOver(HWND upper, HWND lower) {
    for (HWND w = ::GetWindow(upper, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == lower) return true;
    }
    return false;
}

// The part of an area of a window (its client coordinates) that the screen shows as the
// window draws it, from 0 (another window covers it) to 1. The screen, not the system's
// order of windows, is what the user sees: without a window manager the two were seen
// to differ.
double ShownPartOnScreen(HWND window, const CRect& area) {
    const WindowPicture screen = ScreenPicture(ScreenRect(window));
    const WindowPicture own = PaintWindowPicture(window);
    if (screen.Empty() || own.Empty() || own.cx != screen.cx || own.cy != screen.cy || area.IsRectEmpty()) return 0;
    size_t same = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const DWORD a = screen.Rgb(x, y), b = own.Rgb(x, y);
            bool alike = true;
            for (int shift : {0, 8, 16}) alike = alike && std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) <= 8;
            if (alike) ++same;
        }
    }
    return static_cast<double>(same) / (area.Width() * area.Height());
}

// The pixels of the notice's inside (its light grey) the screen shows where the notice is.
size_t NoticeInsideOnScreen(HWND notice) {
    const CRect rect = ScreenRect(notice);
    const WindowPicture screen = ScreenPicture(rect);
    if (screen.Empty()) return 0;
    return screen.CountNear(CRect(20, 60, rect.Width() - 20, rect.Height() - 70), 0xEBEBEB, 4);
}
}  // namespace

// A device notice in the running program, driven through the program's own message loop:
// it takes the focus when it appears, a real click on the main window leaves it in front
// on the screen, a later failure that changes its text brings it to the front
// again, and the key the user presses into it answers it: Return, Esc and Alt+F4 close it,
// as in every message box. The window behind stays usable meanwhile.
TEST_F(ShellWindowTest, ADeviceNoticeStaysInFrontAndAnswersTheKeysThroughTheProgramsLoop) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;   // a key that reached the main window must not end the test
    const CString title = GetLanguageText(L"KB.DIALOG", 1760);
    const CString message = NotWrittenNotice(1764);
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        LPARAM flags;   // repeat count, scan code and (for Alt+F4) the Alt bit
    };
    const Case cases[] = {
        {"Return", WM_KEYDOWN, VK_RETURN, 0x001C0001},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, 0x00010001},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x203E0001},
    };
    struct Seen {
        bool focused = false;        // the notice had the focus when it appeared
        bool mainActivated = false;  // the click activated the main window
        size_t insideAfterClick = 0; // the notice's inside the screen shows, after the click
        bool overAfterText = false;  // after its text changed with the main window raised
        bool closed = false;
        bool mainEnabled = false;
    };
    std::vector<Seen> seen(std::size(cases));
    std::vector<std::function<bool()>> steps;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Seen& s = seen[i];
        steps.push_back([&] {
            // From the worker, as the device link tells a failure.
            std::thread([&] { dlg->DeviceLink().ShowDeviceNotice(message, title); }).join();
            return true;
        });
        steps.push_back([&s] {
            HWND notice = ShownNotice();
            if (!notice) return false;
            s.focused = ::GetFocus() == notice;
            return true;
        });
        steps.push_back([&, window] {
            // A click on the page tabs of the main window, beside the notice.
            MControl* tabs = dlg->Frame().Controls().pageTabs;
            POINT at{tabs->GetRect().left + 30, tabs->GetRect().CenterPoint().y};
            dlg->ClientToScreen(&at);
            ClickScreenAt(at);
            return true;
        });
        steps.push_back([&s, window, start = std::make_shared<ULONGLONG>(0)] {
            if (*start == 0) *start = ::GetTickCount64();
            s.mainActivated = ::GetActiveWindow() == window;
            // Until the click has reached the window, and a little longer for what follows it.
            if (!s.mainActivated && ::GetTickCount64() - *start < 5000) return false;
            return ::GetTickCount64() - *start > 300;
        });
        steps.push_back([&s, i, window] {
            HWND notice = ShownNotice();
            if (!notice) return true;
            // What the user sees: the notice, over the window just clicked.
            s.insideAfterClick = NoticeInsideOnScreen(notice);
            if (i == 0) SavePicturePng(ScreenPicture(ScreenRect(window)), L"device_notice_after_click.png");
            // The program raises its window (as the tray does), then a second failure comes.
            ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return true;
        });
        steps.push_back([&] {
            std::thread([&] { dlg->DeviceLink().ShowDeviceNotice(NotWrittenNotice(1763), title); }).join();
            return true;
        });
        steps.push_back([&s, window, start = std::make_shared<ULONGLONG>(0)] {
            if (*start == 0) *start = ::GetTickCount64();
            if (::GetTickCount64() - *start < 300) return false;
            HWND notice = ShownNotice();
            s.overAfterText = notice && LiesOver(notice, window);
            s.mainEnabled = ::IsWindowEnabled(window) != FALSE;
            return true;
        });
        steps.push_back([] {
            // The user clicks the notice (its title), which takes the focus again.
            HWND notice = ShownNotice();
            if (!notice) return true;
            const CRect rect = ScreenRect(notice);
            ClickScreenAt(POINT{rect.CenterPoint().x, rect.top + 25});
            return true;
        });
        steps.push_back([start = std::make_shared<ULONGLONG>(0)] {
            if (*start == 0) *start = ::GetTickCount64();
            HWND notice = ShownNotice();
            return !notice || ::GetFocus() == notice || ::GetTickCount64() - *start > 3000;
        });
        steps.push_back([&c] {
            // The key as the keyboard gives it: to the window with the focus.
            HWND focus = ::GetFocus();
            if (focus != ShownNotice()) return true;
            ::PostMessageW(focus, c.message, c.key, c.flags);
            ::PostMessageW(focus, c.message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, c.key, c.flags | 0xC0000000);
            return true;
        });
        steps.push_back([&s, start = std::make_shared<ULONGLONG>(0)] {
            if (*start == 0) *start = ::GetTickCount64();
            s.closed = ShownNotice() == nullptr;
            return s.closed || ::GetTickCount64() - *start > 3000;
        });
        steps.push_back([] {
            // A notice left open goes before the next case.
            if (HWND notice = ShownNotice()) ::DestroyWindow(notice);
            return true;
        });
    }
    EXPECT_TRUE(RunInProgramLoop(*dlg, std::move(steps)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Seen& s = seen[i];
        EXPECT_TRUE(s.focused);
        EXPECT_TRUE(s.mainActivated);
        EXPECT_GT(s.insideAfterClick, 10000u);
        EXPECT_TRUE(s.overAfterText);
        EXPECT_TRUE(s.mainEnabled);
        EXPECT_TRUE(s.closed);
    }
    EXPECT_EQ(g_programEnds.load(), 0);
}

namespace {
// A step that waits for `done`, at least `atLeastMs` and at most `atMostMs`.
std::function<bool()> WaitUntil(std::function<bool()> done, ULONGLONG atMostMs, ULONGLONG atLeastMs = 0) {
    return [done, atMostMs, atLeastMs, start = std::make_shared<ULONGLONG>(0)] {
        if (*start == 0) *start = ::GetTickCount64();
        const ULONGLONG spent = ::GetTickCount64() - *start;
        return spent >= atLeastMs && (done() || spent > atMostMs);
    };
}

// A language text with its %s replaced.
CString TextNaming(int id, const CString& named) {
    CString text = GetLanguageText(L"KB.DIALOG", id);
    text.Replace(L"%s", named);
    return text;
}

CString NoticeMessage() {
    HWND notice = ShownNotice();
    return notice ? TitleOf(DialogOf(notice), CUIMessageBox::kMessageText) : CString();
}
}  // namespace

// Notices the worker tells one after another, driven through the program's own loop: a
// damaged settings file set aside and a keyboard holding keys this computer does not
// have both stay in the one notice, oldest first, and a later "not written" notice
// takes the place of the earlier one it extends. Return typed for real closes the
// notice with every text; the next notice then shows alone.
TEST_F(ShellWindowTest, EveryNoticeTextStaysUntilTheUserClosesTheNotice) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;
    const CString setAside = TextNaming(1750, L"C:\\Users\\someone\\Tavrel Files\\db\\Tavrel_datav8.db.not-a-database");
    const CString foreignKeys = TextNaming(1853, L"advanced keys");
    const CString firstNotWritten = TextNaming(1761, GetLanguageText(L"KB.DIALOG", 1763));
    const CString laterNotWritten = TextNaming(1761, GetLanguageText(L"KB.DIALOG", 1763) + L", " + GetLanguageText(L"KB.DIALOG", 1764));
    const CString noAnswer = GetLanguageText(L"KB.DIALOG", 1778);
    auto fromWorker = [&](std::vector<std::pair<CString, int>> notices) {
        std::thread([&] {
            for (const auto& [message, title] : notices) dlg->DeviceLink().ShowDeviceNotice(message, GetLanguageText(L"KB.DIALOG", title));
        }).join();
    };
    struct Seen {
        CString joined, joinedTitle, extended, alone, aloneTitle;
        bool closedByReturn = false;
    } s;
    EXPECT_TRUE(RunInProgramLoop(*dlg, {
        [&] {
            fromWorker({{setAside, 1751}, {foreignKeys, 1852}});
            return true;
        },
        WaitUntil([&] { return NoticeMessage().Find(foreignKeys) >= 0; }, 5000, 300),
        [&] {
            s.joined = NoticeMessage();
            s.joinedTitle = TitleOf(DialogOf(ShownNotice()), CUIMessageBox::kTitleText);
            SaveWindowPicture(ShownNotice(), L"device_notices_joined.png");
            fromWorker({{firstNotWritten, 1760}, {laterNotWritten, 1760}});
            return true;
        },
        WaitUntil([&] { return NoticeMessage().Find(laterNotWritten) >= 0; }, 5000, 300),
        [&] {
            s.extended = NoticeMessage();
            return true;
        },
        // Nobody types: the notice has the keys, and Return closes it.
        WaitUntil([] { return ShownNotice() && ::GetFocus() == ShownNotice(); }, 3000),
        [] {
            PressKeyForReal(VK_RETURN, 0x1C);
            return true;
        },
        WaitUntil([&] { return s.closedByReturn = ShownNotice() == nullptr; }, 3000),
        [&] {
            fromWorker({{noAnswer, 1777}});
            return true;
        },
        WaitUntil([&] { return !NoticeMessage().IsEmpty(); }, 5000, 300),
        [&] {
            s.alone = NoticeMessage();
            s.aloneTitle = TitleOf(DialogOf(ShownNotice()), CUIMessageBox::kTitleText);
            ::DestroyWindow(ShownNotice());
            return true;
        },
    }));
    const int setAsideAt = s.joined.Find(setAside), foreignKeysAt = s.joined.Find(foreignKeys);
    EXPECT_GE(setAsideAt, 0) << s.joined.str();
    EXPECT_GT(foreignKeysAt, setAsideAt) << s.joined.str();
    EXPECT_EQ(s.joinedTitle, GetLanguageText(L"CAPTION", 1));
    EXPECT_GT(s.extended.Find(foreignKeys), s.extended.Find(setAside));
    EXPECT_GT(s.extended.Find(laterNotWritten), s.extended.Find(foreignKeys)) << s.extended.str();
    EXPECT_LT(s.extended.Find(firstNotWritten), 0) << s.extended.str();
    EXPECT_TRUE(s.closedByReturn);
    EXPECT_EQ(s.alone, noAnswer);
    EXPECT_EQ(s.aloneTitle, GetLanguageText(L"KB.DIALOG", 1777));
    EXPECT_EQ(g_programEnds.load(), 0);
}

namespace {
// The shown message box of this thread that is not the notice, or none.
HWND QuestionBox() {
    for (HWND box : ShownWindowsNamed(L"MessageBox")) {
        if (box != ShownNotice()) return box;
    }
    return nullptr;
}

// A real click on the middle of a control of the main window.
void ClickWindowControl(TestKeyboardDlg& window, UINT id) {
    MControl* control = window.GetControl(id);
    if (!control) return;
    POINT at = control->GetRect().CenterPoint();
    window.ClientToScreen(&at);
    ClickScreenAt(at);
}
}  // namespace

// A notice that comes while a question box of the key page waits for its answer (the box
// runs its own loop): the notice takes the keys and Return typed for real closes it, not
// the question; the question then has the keys again and Esc answers it.
TEST_F(ShellWindowTest, ANoticeOverAQuestionAnswersItsOwnKeysAndHandsThemBack) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;
    struct Seen {
        bool noticeFocused = false, noticeClosed = false, questionStayed = false, questionFocused = false,
             questionAnswered = false;
    } s;
    EXPECT_TRUE(RunInProgramLoop(*dlg, {
        // The key page's "Reset layer" asks first.
        [&] {
            ClickWindowControl(*dlg, key_page::kIdResetLayer);
            return true;
        },
        WaitUntil([] { return QuestionBox() && ::GetFocus() == QuestionBox(); }, 5000, 200),
        [&] {
            std::thread([&] { dlg->DeviceLink().ShowDeviceNotice(GetLanguageText(L"KB.DIALOG", 1778), GetLanguageText(L"KB.DIALOG", 1777)); }).join();
            return true;
        },
        WaitUntil([&] { return s.noticeFocused = ShownNotice() && ::GetFocus() == ShownNotice(); }, 3000, 300),
        [] {
            SavePicturePng(ScreenPicture(ScreenRect(ShownNotice())), L"device_notice_over_question.png");
            PressKeyForReal(VK_RETURN, 0x1C);
            return true;
        },
        WaitUntil([&] { return s.noticeClosed = ShownNotice() == nullptr; }, 3000),
        WaitUntil([&] { return s.questionFocused = QuestionBox() && ::GetFocus() == QuestionBox(); }, 3000),
        [&] {
            s.questionStayed = QuestionBox() != nullptr;
            PressKeyForReal(VK_ESCAPE, 0x01);
            return true;
        },
        WaitUntil([&] { return s.questionAnswered = QuestionBox() == nullptr; }, 3000),
        [&] {
            if (HWND notice = ShownNotice()) ::DestroyWindow(notice);
            if (HWND question = QuestionBox()) ::PostMessageW(question, WM_CLOSE, 2, 0);
            return true;
        },
    }));
    EXPECT_TRUE(s.noticeFocused);
    EXPECT_TRUE(s.noticeClosed);
    EXPECT_TRUE(s.questionStayed);
    EXPECT_TRUE(s.questionFocused);
    EXPECT_TRUE(s.questionAnswered);
    EXPECT_EQ(g_programEnds.load(), 0);
}

namespace {
// A plain window of the test's own in front of everything, as another program's window
// the user went to: the main window and its box go behind it.
class OtherProgramWindow {
public:
    explicit OtherProgramWindow(const CRect& over) {
        m_window = ::CreateWindowExW(0, L"STATIC", L"OtherProgram", WS_POPUP | WS_VISIBLE, over.left, over.top, over.Width(),
                                     over.Height(), nullptr, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(m_window);
    }
    ~OtherProgramWindow() { ::DestroyWindow(m_window); }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

private:
    HWND m_window = nullptr;
};
}  // namespace

// With a box or dialog open over the main window, the user goes to another program and
// comes back by a click on the tray icon or by starting the program again: the box or
// dialog comes back in front of the main window it holds disabled (on the screen: Wine's
// order of windows was seen to keep the main window over a box the screen shows in
// front) and takes the keys, so that the key typed for real answers it.
TEST_F(ShellWindowTest, ABoxOrDialogComesBackInFrontOfItsWindowAndTakesTheKeys) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;
    SingleInstance firstStart;
    ASSERT_TRUE(firstStart.Acquire(deviceName));
    struct Opener {
        const char* name;
        UINT control;                  // clicked to open it
        std::function<HWND()> shown;   // the box or dialog while it shows
        WORD key, scanCode;            // the key that answers it
    };
    const Opener openers[] = {
        {"the key page's question", key_page::kIdResetLayer, [] { return QuestionBox(); }, VK_RETURN, 0x1C},
        {"the settings dialog", kIdSettingsButton, [] { return FindDialogWindow(L"SettingDlg"); }, VK_ESCAPE, 0x01},
    };
    struct Bringer {
        const char* name;
        std::function<void()> bring;
    };
    // The second start runs beside the program's loop, which answers its calls on the
    // window; it is joined once it has ended.
    std::thread secondStart;
    std::atomic<bool> secondStartEnded{false}, secondStartRaised{false};
    const Bringer bringers[] = {
        {"a tray click", [&] { ::PostMessageW(window, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN); }},
        {"a second start", [&] {
             secondStart = std::thread([&] {
                 SingleInstance second;
                 secondStartRaised = !second.Acquire(deviceName);
                 secondStartEnded = true;
             });
         }},
    };
    struct Seen {
        std::string name;
        bool opened = false, active = false, answered = false;
        double onScreen = 0;
    };
    std::vector<Seen> seen;
    std::vector<std::function<bool()>> steps;
    std::unique_ptr<OtherProgramWindow> other;
    for (const Opener& eachOpener : openers) {
        for (const Bringer& eachBringer : bringers) {
            const Opener* const opened = &eachOpener;
            const Bringer* const brought = &eachBringer;
            seen.push_back({std::string(opened->name) + ", " + brought->name});
            const size_t i = seen.size() - 1;
            steps.push_back([&, opened] {
                ClickWindowControl(*dlg, opened->control);
                return true;
            });
            steps.push_back(WaitUntil([&, i, opened] { return seen[i].opened = opened->shown() && ::GetActiveWindow() == opened->shown(); }, 5000, 300));
            steps.push_back([&] {
                other = std::make_unique<OtherProgramWindow>(ScreenRect(window));
                return true;
            });
            steps.push_back(WaitUntil([] { return false; }, 300));
            steps.push_back([brought] {
                brought->bring();
                return true;
            });
            steps.push_back(WaitUntil([opened] { return opened->shown() && ::GetFocus() == opened->shown(); }, 3000, 500));
            steps.push_back([&, i, opened] {
                HWND box = opened->shown();
                Seen& s = seen[i];
                s.active = box && ::GetActiveWindow() == box;
                CRect inside = box ? ScreenRect(box) : CRect();
                inside.OffsetRect(-inside.left, -inside.top);
                inside.DeflateRect(20, 20);
                s.onScreen = box ? ShownPartOnScreen(box, inside) : 0;
                if (i == 0) SavePicturePng(ScreenPicture(ScreenRect(window)), L"box_after_tray_click.png");
                PressKeyForReal(opened->key, opened->scanCode);
                return true;
            });
            steps.push_back(WaitUntil([&, i, opened] { return seen[i].answered = opened->shown() == nullptr; }, 3000));
            steps.push_back([&, opened] {
                other.reset();
                if (HWND box = opened->shown()) ::PostMessageW(box, WM_CLOSE, 2, 0);
                if (secondStart.joinable() && secondStartEnded) secondStart.join();
                return opened->shown() == nullptr && !secondStart.joinable();
            });
        }
    }
    const bool finished = RunInProgramLoop(*dlg, std::move(steps));
    other.reset();
    if (secondStart.joinable()) JoinWhilePumping(secondStart);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(secondStartRaised);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.opened);
        EXPECT_TRUE(s.active);
        EXPECT_GT(s.onScreen, 0.9);
        EXPECT_TRUE(s.answered);
    }
    EXPECT_EQ(g_programEnds.load(), 0);
}

namespace {
// The part of the wait box's caption line (under its turning spinner) that the screen
// shows as the box draws it, from 0 (another window covers it) to 1.
double WaitBoxCaptionOnScreen(HWND box) {
    const CRect rect = ScreenRect(box);
    return ShownPartOnScreen(box, CRect(10, 106, rect.Width() - 10, rect.Height() - 8));
}
}  // namespace

// The wait box of a slow write in the running program, driven through the program's own
// message loop: a real click on the main window beside it leaves it in front on the
// screen, and when its text changes (a close during the write) it is in front again
// over the main window raised meanwhile, until the write ends and the program with it.
TEST_F(ShellWindowTest, TheWaitBoxOfASlowWriteStaysInFrontOfTheMainWindowThroughTheProgramsLoop) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;
    WriteRegistryString(L"exit_mode", L"0");
    keyboard.SetAnswerLatency(300);
    auto waitBox = [&] {
        WaitDlg* wait = dlg->Dialogs().WriteDialog();
        HWND box = wait ? wait->GetSafeHwnd() : nullptr;
        return box && ::IsWindowVisible(box) ? box : nullptr;
    };
    auto shownPart = [&] {
        HWND box = waitBox();
        return box ? WaitBoxCaptionOnScreen(box) : 0.0;
    };
    struct Seen {
        double beforeClick = 0;       // the box's caption line the screen shows as it appeared
        bool mainActivated = false;   // the click activated the main window
        double afterClick = 0;
        bool stillWriting = false;    // the write went on until the text changed
        CString caption;              // the text after the close
        double afterText = 0;
        bool ended = false;
    } s;
    const bool finished = RunInProgramLoop(*dlg, {
        [&] {
            dlg->QueueTask(kTaskSendKeyMaps);
            return true;
        },
        // Shown after a second of writing, and drawn.
        WaitUntil([&] { return waitBox() != nullptr; }, 20000),
        WaitUntil([] { return false; }, 200),
        [&] {
            s.beforeClick = shownPart();
            SavePicturePng(ScreenPicture(ScreenRect(window)), L"wait_box_before_click.png");
            // A click on the page tabs of the main window, beside the box.
            MControl* tabs = dlg->Frame().Controls().pageTabs;
            POINT at{tabs->GetRect().left + 30, tabs->GetRect().CenterPoint().y};
            dlg->ClientToScreen(&at);
            ClickScreenAt(at);
            return true;
        },
        // Until the click has reached the window, and a little longer for what follows it.
        WaitUntil([&] { return s.mainActivated = ::GetActiveWindow() == window; }, 5000, 300),
        [&] {
            s.afterClick = shownPart();
            SavePicturePng(ScreenPicture(ScreenRect(window)), L"wait_box_after_click.png");
            // The program raises its window (as the tray does); then the user closes it.
            ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            s.stillWriting = waitBox() != nullptr && dlg->Dialogs().KeyboardWriting();
            dlg->OnMessage(kIdCloseButton, 2, 0, 0);
            return true;
        },
        WaitUntil([] { return false; }, 300),
        [&] {
            if (HWND box = waitBox()) s.caption = TitleOf(DialogOf(box), WaitDlg::kCaption);
            s.afterText = shownPart();
            SavePicturePng(ScreenPicture(ScreenRect(window)), L"wait_box_after_text_change.png");
            return true;
        },
        WaitUntil([&] { return s.ended = g_programEnds.load() == 1; }, 120000),
    });
    keyboard.SetAnswerLatency(0);
    EXPECT_TRUE(finished);
    EXPECT_GT(s.beforeClick, 0.9);
    EXPECT_TRUE(s.mainActivated);
    EXPECT_GT(s.afterClick, 0.9);
    ASSERT_TRUE(s.stillWriting) << "the write ended before the text changed";
    EXPECT_EQ(s.caption, WaitDlg::ClosingCaption());
    EXPECT_GT(s.afterText, 0.9);
    EXPECT_TRUE(s.ended);
}

// Opening the lighting page sends the stored light mode where the keyboard may not show
// it (here it changed its onboard profile): a keyboard that refuses that write is said not
// to answer; no change of the user's is named, as none was made.
TEST_F(ShellWindowTest, OpeningTheLightingPageWithARefusingKeyboardSaysItDoesNotAnswer) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    MessageBoxGuard guard(60);
    keyboard.ClearReceived();
    keyboard.QueueInput(simkbd::LayerChangeInput(0, 1));
    // The report taken: the key performance of the new profile slot read.
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0xA0).empty(); }, 10000));
    keyboard.DropAcks(0x06);
    dlg->OnPageTabSelected(4);   // the lighting page's tab
    ASSERT_TRUE(PumpUntil([] { return !ShownWindowsNamed(L"MessageBox").empty(); }, 60000));
    const HWND box = ShownWindowsNamed(L"MessageBox").front();
    EXPECT_EQ(TitleOf(DialogOf(box), CUIMessageBox::kTitleText), GetLanguageText(L"KB.DIALOG", 1777));
    EXPECT_EQ(TitleOf(DialogOf(box), CUIMessageBox::kMessageText), GetLanguageText(L"KB.DIALOG", 1778));
    PumpFor(200);
    SaveWindowPicture(box, L"keyboard_not_answering.png");
    keyboard.DropAcks(0x06, false);
    EXPECT_FALSE(guard.Fired());
}

// A write to a slow keyboard that takes longer than a second shows that the keyboard is
// being written, over a window that stays usable; a close during the write is answered
// at once, says that the program ends once the keyboard is written, and ends it then,
// with the write taken.
TEST_F(ShellWindowTest, ASlowWriteShowsItselfAndACloseWaitsForItsEnd) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    CountedProgramEnds ends;
    WriteRegistryString(L"exit_mode", L"0");
    keyboard.SetAnswerLatency(300);
    dlg->QueueTask(kTaskSendKeyMaps);
    auto caption = [] {
        HWND wait = FindDialogWindow(L"WaitDlg");
        return wait ? TitleOf(DialogOf(wait), WaitDlg::kCaption) : CString();
    };
    const ULONGLONG queued = GetTickCount64();
    ASSERT_TRUE(PumpUntil([&] { return FindDialogWindow(L"WaitDlg") != nullptr; }, 10000));
    EXPECT_GE(GetTickCount64() - queued, 900u) << "a write shorter than a second shows nothing";
    EXPECT_EQ(caption(), WaitDlg::CaptionOfTask(kTaskSendKeyMaps));
    EXPECT_TRUE(::IsWindowEnabled(window));
    PumpFor(200);
    SaveWindowPicture(FindDialogWindow(L"WaitDlg"), L"writing_to_the_keyboard.png");

    const ULONGLONG closed = GetTickCount64();
    dlg->OnMessage(kIdCloseButton, 2, 0, 0);
    EXPECT_LT(GetTickCount64() - closed, 2000u) << "the close waited for the write";
    EXPECT_EQ(g_programEnds.load(), 0);
    EXPECT_EQ(caption(), WaitDlg::ClosingCaption());
    PumpFor(200);
    SaveWindowPicture(FindDialogWindow(L"WaitDlg"), L"closing_once_written.png");

    ASSERT_TRUE(PumpUntil([&] { return g_programEnds.load() == 1; }, 120000));
    EXPECT_FALSE(dlg->Worker().IsThreadRunning());
    EXPECT_EQ(dlg->Session().Due().Tables(), 0) << "the key maps were written whole";
    keyboard.SetAnswerLatency(0);
}

// A light-mode write on a keyboard that answers in 800 ms takes seconds: it shows its wait
// box as every other write does, and the box goes with the write.
TEST_F(ShellWindowTest, ASlowLightModeWriteShowsItsWaitBoxUntilItEnds) {
    ASSERT_NE(OpenConnected(), nullptr);
    keyboard.SetAnswerLatency(800);
    dlg->QueueTask(kTaskSendLightMode);
    ASSERT_TRUE(PumpUntil([] { return FindDialogWindow(L"WaitDlg") != nullptr; }, 20000))
        << "a light-mode write of seconds showed no wait box";
    HWND wait = FindDialogWindow(L"WaitDlg");
    EXPECT_EQ(TitleOf(DialogOf(wait), WaitDlg::kCaption), WaitDlg::CaptionOfTask(kTaskSendLightMode));
    PumpFor(200);
    SaveWindowPicture(FindDialogWindow(L"WaitDlg"), L"writing_the_light_mode.png");
    EXPECT_TRUE(PumpUntil([&] { return FindDialogWindow(L"WaitDlg") == nullptr && dlg->Worker().Tasks().Count() == 0; }, 60000))
        << "the wait box outlived the write";
    EXPECT_EQ(dlg->Session().Due().Tables(), 0) << "the light mode was written";
    keyboard.SetAnswerLatency(0);
}

namespace {
// Windows of the library's class named as the program's popups, made and kept by a thread
// of their own, as another program made with the library shows them.
class OtherThreadPopups {
public:
    OtherThreadPopups(HINSTANCE classModule, std::vector<const wchar_t*> names) {
        m_thread = std::thread([this, classModule, names] {
            for (const wchar_t* name : names) {
                m_windows.push_back(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"MWindow", name, WS_POPUP, 0, 0,
                                                      60, 40, nullptr, nullptr, classModule, nullptr));
            }
            m_threadId = ::GetCurrentThreadId();
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
            for (HWND window : m_windows) {
                if (::IsWindow(window)) ::DestroyWindow(window);
            }
        });
        // Its windows may tell this thread's windows about them meanwhile.
        PumpUntil([this] { return m_threadId != 0; }, 10000);
    }
    ~OtherThreadPopups() {
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        JoinWhilePumping(m_thread);
    }
    OtherThreadPopups(const OtherThreadPopups&) = delete;
    OtherThreadPopups& operator=(const OtherThreadPopups&) = delete;

    size_t Made() const { return m_windows.size(); }
    size_t Left() const {
        size_t left = 0;
        for (HWND window : m_windows) left += ::IsWindow(window) ? 1 : 0;
        return left;
    }

private:
    std::vector<HWND> m_windows;
    std::atomic<DWORD> m_threadId{0};
    std::thread m_thread;
};
}  // namespace

// A connection change closes the program's own popups and question boxes: windows of the
// same names that another program (here another thread) shows are left alone, and so is
// the device notice, which keeps its texts until the user closes it.
TEST_F(ShellWindowTest, ClosingThePopupsLeavesOtherProgramsWindowsAndTheNoticeAlone) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(dlg->Shared().Ready());
    const auto classModule = reinterpret_cast<HINSTANCE>(::GetClassLongPtrW(window, GCLP_HMODULE));
    OtherThreadPopups others(classModule, {L"MessageBox", L"WaitDlg", L"SettingDlg", L"CustomKeyDlg", L"ComboWnd"});
    ASSERT_EQ(others.Left(), others.Made());
    HWND own = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"MWindow", L"KeyTestDlg", WS_POPUP, 0, 0, 60, 40,
                                 nullptr, nullptr, classModule, nullptr);
    ASSERT_NE(own, nullptr);
    std::thread([&] { dlg->DeviceLink().ShowDeviceNotice(GetLanguageText(L"KB.DIALOG", 1778), GetLanguageText(L"KB.DIALOG", 1777)); })
        .join();
    ASSERT_TRUE(PumpUntil([] { return ShownNotice() != nullptr; }, 5000));
    const HWND notice = ShownNotice();

    dlg->Pages().CloseAllPopups();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(own); }, 3000)) << "the program's own popup stayed";
    PumpFor(300);
    EXPECT_EQ(others.Left(), others.Made()) << "another program's window was closed";
    EXPECT_EQ(ShownNotice(), notice) << "the notice was closed";
    if (HWND shown = ShownNotice()) ::DestroyWindow(shown);
    if (::IsWindow(own)) ::DestroyWindow(own);
}

TEST(WaitDialogTest, EndedBeforeItsWindowIsUpClosesAsSoonAsItIs) {
    OwnerWindow owner;
    struct Case {
        const char* name;
        std::function<void(HWND)> run;
    } cases[] = {
        {"wait dialog", [](HWND o) { WaitDlg d; d.End(); d.ShowDialog(o); }},
        {"update dialog", [](HWND o) { UpdateTipDlg d; d.End(); d.ShowDialog(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A guard closes anything still open after 5 s, which fails the case.
        std::atomic<bool> guardFired{false};
        UiScript guard({[start = GetTickCount64(), &guardFired] {
            if (GetTickCount64() - start < 5000) return false;
            for (const wchar_t* name : {L"WaitDlg", L"UpdateTipDlg"}) {
                if (HWND w = FindDialogWindow(name)) ::PostMessageW(w, WM_CLOSE, 2, 0), guardFired = true;
            }
            return true;
        }});
        c.run(owner.Get());
        EXPECT_FALSE(guardFired.load());
    }
}

TEST(WaitDialogTest, SitsAtTheOwnersCentreSaysWhatItWaitsForAndIgnoresTheUser) {
    OwnerWindow owner;
    const int language = SwitchToEnglishWithProgramServices();
    WaitDlg dialog(WaitDlg::CaptionOfTask(kTaskSendKeyMaps));
    EXPECT_EQ(dialog.Caption(), CString(L"Writing key assignments\u2026"));
    WindowWatch seen(L"WaitDlg");
    LRESULT answer = -1;
    WindowPicture picture;
    UiScript script({[&] {
                         if (!seen.Seen() || !(::GetWindowLongPtrW(dialog.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST)) return false;
                         answer = dialog.OnMessage(WaitDlg::kAnimation, 2, 0, 0);
                         Click(dialog.GetSafeHwnd(), 130, 56);   // on the spinner
                         picture = SaveWindowPicture(dialog.GetSafeHwnd(), L"wait_dialog.png");
                         dialog.End();
                         return true;
                     }});
    dialog.ShowDialog(owner.Get());
    RestoreLanguage(language);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(answer, 0);
    const CRect ownerRect = ScreenRect(owner.Get());
    EXPECT_EQ(seen.Rect(), CRect(ownerRect.left + 320, ownerRect.top + 275, ownerRect.left + 580, ownerRect.top + 425));
    EXPECT_TRUE(seen.ExStyle() & WS_EX_TOPMOST);
    // The caption is drawn in light text under the spinner.
    ASSERT_FALSE(picture.Empty());
    EXPECT_GT(picture.CountNear(CRect(10, 106, 250, 142), 0xEBEBEB, 40), 40u);
    // The spinner's picture is transparent around its spokes: its corners show the dialog.
    EXPECT_EQ(0u, picture.CountNear(CRect(80, 6, 92, 18), 0xFFFFFF, 60));
}

TEST(UpdateDialogTest, ShowsTheStageWithThePercentAndMovesTheBar) {
    OwnerWindow owner;
    UpdateTipDlg dialog;
    CString shown;
    int bar = -1;
    CRect rect;
    UiScript script({[&] {
        HWND window = FindDialogWindow(L"UpdateTipDlg");
        if (!window) return false;
        rect = ScreenRect(window);
        dialog.SetProgress(40, L"Erasing");
        shown = TitleOf(&dialog, UpdateTipDlg::kStageText);
        if (auto* progress = dynamic_cast<MProgress*>(dialog.GetControl(UpdateTipDlg::kProgressBar))) bar = progress->GetProgress();
        SaveWindowPicture(window, L"update_dialog_erasing.png");
        dialog.DoOK();
        return true;
    }});
    dialog.ShowDialog(owner.Get());
    EXPECT_EQ(shown, L"Erasing: 40%");
    EXPECT_EQ(bar, 40);
    EXPECT_EQ(rect.Width(), 391);
    EXPECT_EQ(rect.Height(), 71);
    EXPECT_EQ(rect.CenterPoint().x, ScreenRect(owner.Get()).CenterPoint().x);
}

TEST_F(ShellWindowTest, UpdateDialogFollowsTheFlashingProgressAndTheWorkerEndsIt) {
    // Connected first: a connection change closes the popups.
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    UpdateTipDlg* dialog = dlg->Dialogs().NewUpdateDialog();
    dlg->Worker().Tasks().RegisterUpdateDialog(dialog);
    std::vector<CString> shown;
    UiScript script({[&] {
                         if (!FindDialogWindow(L"UpdateTipDlg")) return false;
                         ::SendMessageW(window, WM_FLASH_PROGRESS, 3, 0);
                         for (int tick = 0; tick < 5; ++tick) {
                             ::SendMessageW(window, WM_TIMER, DeviceWorker::kUpdateTimerId, 0);
                             shown.push_back(dialog->GetShownText());
                         }
                         return true;
                     },
                     [&] {
                         // The worker's end of the task, as it reaches the window.
                         auto request = std::make_unique<WorkerUiRequest>();
                         request->kind = WorkerUiRequest::kEndUpdateDialog;
                         request->updateDialog = dialog;
                         PostWorkerUiRequest(window, std::move(request));
                         return true;
                     }});
    dlg->Dialogs().ShowUpdateDialog(dialog);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(shown, (std::vector<CString>{L"Preparing: 1%", L"Preparing: 2%", L"Preparing: 3%", L"Preparing: 3%",
                                           L"Preparing: 3%"}));
    dlg->Worker().Tasks().RegisterUpdateDialog(nullptr);
    dlg->Dialogs().DeleteUpdateDialog(dialog);
    // A late end request for the deleted dialog is ignored.
    auto late = std::make_unique<WorkerUiRequest>();
    late->kind = WorkerUiRequest::kEndUpdateDialog;
    late->updateDialog = dialog;
    PostWorkerUiRequest(window, std::move(late));
    PumpUntil([] { return false; }, 100);
}

TEST_F(ShellWindowTest, ABoxTheWorkerAsksForShowsOnTheUiThreadWithItsTexts) {
    HWND window = dlg->CreateMainWindow();
    ASSERT_NE(window, nullptr);
    ::ShowWindow(window, SW_SHOW);
    dlg->Worker().Stop();
    CString title, message;
    DWORD boxThread = 0;
    UiScript script({[&] {
        HWND box = FindDialogWindow(L"MessageBox");
        MDialog* dialog = DialogOf(box);
        if (!dialog) return false;
        boxThread = ::GetWindowThreadProcessId(box, nullptr);
        title = TitleOf(dialog, CUIMessageBox::kTitleText);
        message = TitleOf(dialog, CUIMessageBox::kMessageText);
        ClickControl(dialog, CUIMessageBox::kOkButton);
        return true;
    }});
    // A flash of the boot loader whose image is missing fails on the worker's thread.
    CString missing;
    missing.Format(L"%sShellDialogsTest-missing-%lu.bin", GetDataFolder().GetString(), GetCurrentProcessId());
    std::atomic<bool> done{false};
    std::atomic<bool> flashed{true};
    std::thread worker([&] {
        flashed = HidFlasher::GetInstance().Flash(0xFEED, 0x0E70, missing, window);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load() && script.Finished(); }));
    worker.join();
    EXPECT_FALSE(flashed.load());
    EXPECT_EQ(boxThread, GetCurrentThreadId());
    EXPECT_EQ(title, GetLanguageText(L"KB.DIALOG", 1057));
    EXPECT_EQ(title, L"Firmware Update");
    EXPECT_EQ(message, L"The firmware file is missing, unreadable or of an invalid size.");
}

namespace {
// The settings file of the built-in keyboard made, and kept from being written (a
// folder stands where its journal would go): answers that folder, which the test
// removes, or an empty text when it could not be made.
CString MakeUnwritableSettingsFile(SettingsDatabase& db, const CString& dataFolder) {
    const CString path = SettingsDatabase::DatabasePath(dataFolder, L"Koru");
    if (!db.Open(dataFolder, L"Koru") || !db.Close()) return CString();
    const CString journal = path + L"-journal";
    return ::CreateDirectoryW(journal, nullptr) ? journal : CString();
}

std::vector<std::wstring> g_unsavedBoxes;
int RecordUnsavedBox(HWND, const CString& message, const CString& title, int) {
    g_unsavedBoxes.push_back(title.str() + L" | " + message.str());
    return IDOK;
}
}  // namespace

// A settings file whose changes cannot be written: the program goes on with the settings
// in memory, the user is told once which file it is, and the device caption says that
// the settings are not saved.
TEST_F(ShellWindowTest, ASettingsFileThatCannotBeWrittenIsToldOnceAndMarkedOnTheCaption) {
    const CString path = SettingsDatabase::DatabasePath(dataFolder, L"Koru");
    const CString journal = MakeUnwritableSettingsFile(db, dataFolder);
    ASSERT_FALSE(journal.IsEmpty());
    g_unsavedBoxes.clear();
    shell_services::SetShowMessageBox(&RecordUnsavedBox);
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(db.UnwritableFile(), path);
    // Changes as the pages make them: kept and read back.
    const int macro = db.Macros().AddMacro(L"made while not saved");
    EXPECT_GT(macro, 0);
    EXPECT_GT(db.Macros().AddMacro(L"and another"), 0);
    MacroRecord stored;
    EXPECT_TRUE(db.Macros().GetMacro(macro, stored));
    ASSERT_TRUE(PumpUntil([] { return !g_unsavedBoxes.empty(); }, 5000));
    PumpFor(200);
    ASSERT_EQ(g_unsavedBoxes.size(), 1u);
    EXPECT_EQ(g_unsavedBoxes[0].rfind(L"Settings Not Saved | The settings file cannot be written: " + std::wstring(path.str()), 0), 0u)
        << g_unsavedBoxes[0];
    ASSERT_NE(dlg->Frame().Controls().caption, nullptr);
    EXPECT_NE(std::wstring(dlg->Frame().Controls().caption->GetTitle().str()).find(L"(Not saved)"), std::wstring::npos);
    SaveWindowPicture(window, L"settings_not_saved_caption.png");
    shell_services::SetShowMessageBox(nullptr);
    CloseMainWindow();
    RemoveDirectoryW(journal);
}

namespace {
// What the window showed when the first box of its start appeared.
struct WindowUnderTheFirstBox {
    bool appeared = false;
    bool pagesShown = false;     // the page tabs, with the start view gone
    double menuOnScreen = 0;     // the part of the page menu the screen showed as the window draws it
};

// The program's start in its own loop (ShowMainWindow), until its first box or notice
// appears: what the window showed then, and the screen saved as `picture`.
WindowUnderTheFirstBox StartUntilTheFirstBox(TestKeyboardDlg& window, const wchar_t* picture) {
    WindowUnderTheFirstBox seen;
    const auto firstBox = [] { return ShownNotice() ? ShownNotice() : QuestionBox(); };
    UiScript script({
        // Looked at in the tick that first finds the box: the box's own loop goes on
        // drawing the window under it meanwhile.
        [&] {
            if (!firstBox()) return false;
            seen.appeared = true;
            const FrameControls& frame = window.Frame().Controls();
            seen.pagesShown = frame.pageTabs && frame.pageTabs->IsVisible() && frame.homePanel && !frame.homePanel->IsVisible();
            const HWND main = window.GetSafeHwnd();
            seen.menuOnScreen = ShownPartOnScreen(main, CRect(10, 100, 210, 400));
            SavePicturePng(ScreenPicture(ScreenRect(main)), picture);
            if (HWND notice = ShownNotice()) ::DestroyWindow(notice);
            if (HWND box = QuestionBox()) ::PostMessageW(box, WM_CLOSE, 1, 0);
            return true;
        },
        [] {
            if (QuestionBox()) return false;
            ::PostQuitMessage(0);
            return true;
        },
    });
    // (A script still waiting after its time closes the window, which ends the run.)
    window.ShowMainWindow(SW_SHOW);
    PumpPending();
    return seen;
}
}  // namespace

// A box raised at the start, as the program starts (its window made, then its own loop):
// the window has drawn its pages (the page menu on the screen) before the box appears
// over it, instead of the start view that says the keyboard is being loaded. A settings
// file that cannot be written ("Settings Not Saved") and one that is no database (the
// worker's notice that it was set aside).
TEST_F(ShellWindowTest, TheWindowShowsItsPagesBeforeTheBoxOfAnUnwritableSettingsFile) {
    const CString journal = MakeUnwritableSettingsFile(db, dataFolder);
    ASSERT_FALSE(journal.IsEmpty());
    const WindowUnderTheFirstBox seen = StartUntilTheFirstBox(*dlg, L"start_box_settings_not_saved.png");
    RemoveDirectoryW(journal);
    EXPECT_TRUE(seen.appeared);
    EXPECT_TRUE(seen.pagesShown);
    EXPECT_GT(seen.menuOnScreen, 0.9);
}

TEST_F(ShellWindowTest, TheWindowShowsItsPagesBeforeTheNoticeOfADamagedSettingsFile) {
    const CString path = SettingsDatabase::DatabasePath(dataFolder, L"Koru");
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<BYTE> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<BYTE>(i * 131 + 7);
    DWORD written = 0;
    ::WriteFile(file, noise.data(), static_cast<DWORD>(noise.size()), &written, nullptr);
    ::CloseHandle(file);
    const WindowUnderTheFirstBox seen = StartUntilTheFirstBox(*dlg, L"start_notice_damaged_settings.png");
    ::DeleteFileW(path + L".not-a-database");
    EXPECT_TRUE(seen.appeared);
    EXPECT_TRUE(seen.pagesShown);
    EXPECT_GT(seen.menuOnScreen, 0.9);
}
