// The system's file dialog as the program asks for it, on a real window: where it stands,
// the folder it opens in and the file name it offers (the one case on the real dialog;
// the pages' cases answer through the dialog's replacement).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "FileDialog.h"
#include "Pump.h"

namespace {

// The dialog's file name field: the common item dialog's edit, or the classic dialog's
// combo box.
constexpr int kFileNameEdit = 0x480;
constexpr int kFileNameCombo = 0x47C;

struct Seen {
    RECT rect{};
    std::wstring fileName;
    HWND owner = nullptr;
};

// From a thread of its own: waits for the dialog of the asking thread, notes what it
// shows and takes its OK button.
class DialogDriver {
public:
    explicit DialogDriver(DWORD uiThread) : m_uiThread(uiThread), m_thread([this] { Run(); }) {}
    ~DialogDriver() {
        m_stop = true;
        m_thread.join();
    }
    Seen seen;
    std::atomic<bool> found{false};

private:
    static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    void Run() {
        const ULONGLONG end = ::GetTickCount64() + 20000;
        HWND dialog = nullptr;
        while (!m_stop && ::GetTickCount64() < end) {
            ::EnumThreadWindows(m_uiThread, &FindDialog, reinterpret_cast<LPARAM>(&dialog));
            if (dialog) break;
            ::Sleep(20);
        }
        if (!dialog) return;
        ::Sleep(200);   // laid out and filled
        ::GetWindowRect(dialog, &seen.rect);
        seen.owner = ::GetWindow(dialog, GW_OWNER);
        HWND name = ::GetDlgItem(dialog, kFileNameEdit);
        if (!name) name = ::GetDlgItem(dialog, kFileNameCombo);
        wchar_t text[MAX_PATH] = {};
        if (name) ::SendMessageW(name, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
        seen.fileName = text;
        found = true;
        ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }
    DWORD m_uiThread;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A visible window to own the dialog, off the screen's corner.
class OwnerWindow {
public:
    OwnerWindow() {
        m_window = ::CreateWindowExW(0, L"STATIC", L"FileDialogOwner", WS_POPUP | WS_VISIBLE, 300, 200, 1000, 700,
                                     nullptr, nullptr, nullptr, nullptr);
    }
    ~OwnerWindow() { ::DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

}  // namespace

// The dialog stands over its owner (not in the screen's corner), opens in the folder of
// the file chosen last, and offers the name asked for with the characters a file name
// cannot hold replaced; OK saves there under that name.
TEST(FileDialogTest, SystemDialogStandsOverItsOwnerInTheLastFolderOfferingTheName) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tavrel-file-dialog-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    // A file chosen there before makes it the folder the next dialog opens in.
    file_dialog::SetAskFunction([&](const file_dialog::FileRequest&) { return CString((folder + L"\\before.xml").c_str()); });
    file_dialog::AskForXmlFile(nullptr, false, L"Profile (*.xml)");
    file_dialog::SetAskFunction(nullptr);
    ASSERT_EQ(file_dialog::StartFolder(), CString(folder.c_str()));

    OwnerWindow owner;
    CString chosen;
    Seen seen;
    {
        DialogDriver driver(::GetCurrentThreadId());
        chosen = file_dialog::AskForXmlFile(owner.Get(), true, L"Profile (*.xml)", L"Game: FPS?");
        PumpFor(50);
        ASSERT_TRUE(driver.found) << "no dialog appeared";
        seen = driver.seen;
    }
    EXPECT_EQ(seen.fileName.substr(0, 9), L"Game_ FPS");
    EXPECT_EQ(seen.owner, owner.Get());
    RECT ownerRect{};
    ::GetWindowRect(owner.Get(), &ownerRect);
    const POINT centre{(seen.rect.left + seen.rect.right) / 2, (seen.rect.top + seen.rect.bottom) / 2};
    EXPECT_TRUE(::PtInRect(&ownerRect, centre)) << "the dialog at " << seen.rect.left << "," << seen.rect.top << " "
                                                << seen.rect.right << "," << seen.rect.bottom;
    EXPECT_EQ(chosen, CString((folder + L"\\Game_ FPS_.xml").c_str()));
    ::RemoveDirectoryW(folder.c_str());
    file_dialog::ForgetLastFolder();
}
