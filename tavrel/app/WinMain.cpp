// Entry function of the configuration program: prepares the process and runs the main
// window until the program ends.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <ole2.h>

#include <memory>

#include "DataFolder.h"
#include "FolderPaths.h"
#include "GdiplusSession.h"
#include "KeyboardDlg.h"
#include "StandardPages.h"
#include "LanguageText.h"
#include "Manager.h"
#include "StartUp.h"
#include "UIMessageBox.h"

namespace {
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
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    ChooseDpiAwareness();
    LoadProgramConfig();
    SingleInstance instanceLock;
    if (!instanceLock.Acquire(Manager::GetDeviceName())) return 0;
    EnableDebugPrivilege();
    GdiplusSession gdiplus;  // GDI+ for the whole run
    ChooseUiLanguage(GetUserDefaultUILanguage());
    Manager::SetInstance(instance);
    InstallShellServices();
    CString dataFolder = GetDataFolder();
    CreateFolderPath(dataFolder + L"db");
    DeleteFolderTree(dataFolder + L"edit");
    CreateFolderPath(dataFolder + L"edit");
    int showCommand = ChooseShowCommand(commandLine);
    {
        OleSession ole;
        auto mainWindow = std::make_unique<KeyboardDlg>(ProgramPages());
        mainWindow->ShowMainWindow(showCommand);
        // The window object goes with its worker stopped (its destructor joins it).
    }
    return 1;
}
