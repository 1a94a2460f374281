// Entry function of the configuration program: prepares the process and runs the main
// window until the program ends.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <ole2.h>

#include <memory>

#include "DataFolder.h"
#include "FolderPaths.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "Manager.h"
#include "ShellServices.h"
#include "StartUp.h"
#include "WorkerUi.h"

namespace {
// GDI+ for the whole run.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
    }
    ~GdiplusSession() {
        if (m_token) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR m_token = 0;
};

// COM and OLE of the UI thread (OLE for the library's drag and drop).
class OleSession {
public:
    OleSession() : m_com(SUCCEEDED(CoInitialize(nullptr))), m_ole(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() {
        if (m_com) CoUninitialize();
        if (m_ole) OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool m_com;
    bool m_ole;
};
// The message box of the device link's tasks and notices: the system's box, shown on the
// UI thread (a worker's box is posted there).
int SystemMessageBox(HWND owner, const CString& message, const CString& title, int style) {
    UINT buttons = style == 4 ? MB_OKCANCEL : MB_OK;
    return MessageBoxW(owner, message, title, buttons) == IDOK ? IDOK : IDCANCEL;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    ChooseDpiAwareness();
    LoadProgramConfig();
    SingleInstance instanceLock;
    if (!instanceLock.Acquire(Manager::GetDeviceName())) return 0;
    EnableDebugPrivilege();
    GdiplusSession gdiplus;
    ChooseUiLanguage(GetUserDefaultUILanguage());
    Manager::SetInstance(instance);
    shell_services::SetShowMessageBox(&worker_ui::ShowMessageBox);
    worker_ui::SetUiMessageBox(&SystemMessageBox);
    CString dataFolder = GetDataFolder();
    CreateFolderPath(dataFolder + L"db");
    DeleteFolderTree(dataFolder + L"edit");
    CreateFolderPath(dataFolder + L"edit");
    int showCommand = ChooseShowCommand(commandLine);
    {
        OleSession ole;
        auto mainWindow = std::make_unique<KeyboardDlg>();
        mainWindow->ShowMainWindow(showCommand);
        // The window object goes with its worker stopped (its destructor joins it).
    }
    return 1;
}
