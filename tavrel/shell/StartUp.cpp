/*
 * Settles how the program starts: the languages and device name from config.xml, the DPI
 * awareness, the interface language, whether the window shows, and whether another instance
 * already runs. LoadProgramConfig fills g_languageIds, which ChooseUiLanguage checks its choice
 * against, so it has to run first; while the set is empty, the choice falls back to 1033.
 * ChooseDpiAwareness weighs the screen size and, for one size, the monitor's scale.
 * SingleInstance::Acquire uses one name twice, for the mutex and for the window property by which
 * FindInstanceWindow knows the running instance.
 */
#include "StartUp.h"

#include <windows.h>

#include "LanguageText.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "XmlDocument.h"

std::set<int> g_languageIds;

namespace {
constexpr int kFallbackLanguage = 1033;

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;   // MDT_EFFECTIVE_DPI

// Unloads the library with the object.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const wchar_t* name) : m_module(LoadLibraryW(name)) {}
    ~LoadedLibrary() {
        if (m_module) FreeLibrary(m_module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    FARPROC Find(const char* name) const { return m_module ? GetProcAddress(m_module, name) : nullptr; }

private:
    HMODULE m_module;
};

bool SameCommandLineWord(const wchar_t* commandLine, const wchar_t* word) {
    return commandLine && wcsstr(commandLine, word) != nullptr;
}
}  // namespace

ProgramConfig ReadProgramConfig(const CString& path) {
    ProgramConfig config;
    XmlDocument document;
    // A file that does not load, or has no config element, gives the config as constructed instead
    // of an error.
    if (!document.Load(path) || !document.FindElement(L"config")) return config;
    document.EnterElement();
    if (document.FindElement(L"language.info")) {
        document.EnterElement();
        while (document.FindElement(L"lan")) config.languageIds.insert(_wtoi(document.GetAttribute(L"value").c_str()));
        document.LeaveElement();
    }
    if (document.FindElement(L"software")) config.softwareName = document.GetAttribute(L"name").c_str();
    return config;
}

CString GetModuleFolderPath() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString folder(path, static_cast<int>(length));
    int slash = folder.ReverseFind(L'\\');
    // No trailing backslash: C:\App\app.exe gives C:\App, so the caller adds the separator.
    return slash >= 0 ? folder.Left(slash) : folder;
}

void LoadProgramConfig() {
    ProgramConfig config = ReadProgramConfig(GetModuleFolderPath() + L"\\config.xml");
    g_languageIds = config.languageIds;
    if (!config.softwareName.IsEmpty()) Manager::SetDeviceName(config.softwareName);
}

int ScalePercentOfDpi(UINT dpi) {
    if (dpi <= 96) return 100;
    switch (dpi) {
    case 120: return 125;
    case 144: return 150;
    case 168: return 175;
    case 192: return 200;
    default: return 100;
    }
}

int GetMonitorScalePercent() {
    // The primary monitor's top left corner is the origin, so this point lies on it.
    HMONITOR monitor = MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONULL);
    if (!monitor) return 100;
    LoadedLibrary shcore(L"Shcore.dll");
    // Through void*: the system hands every entry point out as a FARPROC.
    auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void*>(shcore.Find("GetDpiForMonitor")));
    // Find gives null if the library or its entry point is missing, and the scale then counts as
    // 100. shcore stays loaded until the return, which keeps getDpi valid for the call below.
    if (!getDpi) return 100;
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (FAILED(getDpi(monitor, kEffectiveDpi, &dpiX, &dpiY))) {
        MessageBoxW(nullptr, L"GetDpiForMonitor failed", L"Notification", MB_OK);
        return 100;
    }
    return ScalePercentOfDpi(dpiX);
}

// Both sides must be smaller in the first case, so 1366x768 passes at whatever scale. 1920x1080
// needs more than 125: 144 dpi (150) passes, 120 dpi (125) does not.
bool WantsDpiAwareness(int cx, int cy, int scalePercent) {
    if (cx < 1920 && cy < 1080) return true;
    return cx == 1920 && cy == 1080 && scalePercent > 125;
}

void ChooseDpiAwareness() {
    int cx = GetSystemMetrics(SM_CXSCREEN);
    int cy = GetSystemMetrics(SM_CYSCREEN);
    // The monitor is asked only for the one size where its scale decides.
    int scale = (cx == 1920 && cy == 1080) ? GetMonitorScalePercent() : 100;
    if (WantsDpiAwareness(cx, cy, scale)) SetProcessDPIAware();
}

bool EnableDebugPrivilege() {
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.Put())) return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges reports success even when the privilege was not granted, so the last
    // error decides and must be read straight after it.
    bool ok = LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid) &&
              AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(privileges), nullptr, nullptr) &&
              GetLastError() == ERROR_SUCCESS;
    return ok;
}

int ChooseUiLanguage(int userDefaultLanguage) {
    int id = ReadRegistryLcid();
    g_nLanguageId = id;
    // Nothing stored yet: a user default of 1031 that is not in g_languageIds is stored as 1033
    // here, and the check below returns 1033 too.
    if (id == 0) {
        id = userDefaultLanguage;
        WriteRegistryLcid(g_languageIds.count(id) ? id : kFallbackLanguage);
    }
    if (!g_languageIds.count(id)) {
        id = kFallbackLanguage;
        WriteRegistryLcid(kFallbackLanguage);
    }
    g_nLanguageId = id;
    return id;
}

int ChooseShowCommand(const wchar_t* commandLine) {
    bool hidden = SameCommandLineWord(commandLine, L"autorun") && IsAutorunRegistered() &&
                  ReadRegistryInt(L"autorun_minimize") == 1;
    return hidden ? SW_HIDE : SW_SHOW;
}

bool SingleInstance::Acquire(const CString& name) {
    KernelHandle mutex(CreateMutexW(nullptr, TRUE, name));
    // Failing to make the mutex does not block the start; the caller goes on as if it were the
    // first.
    if (!mutex) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        m_mutex = std::move(mutex);
        return true;
    }
    // Only the first instance keeps a handle, so the name is free again once that one ends.
    mutex.Reset();
    if (HWND window = FindInstanceWindow(name)) {
        SetForegroundWindow(window);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        BringWindowToTop(window);
    }
    return false;
}

HWND FindInstanceWindow(const CString& propertyName) {
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetPropW(window, propertyName)) return window;
    }
    return nullptr;
}
