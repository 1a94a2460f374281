// The steps of the program's start before the main window: DPI awareness, the program
// folder's "config.xml", the single instance, the debug privilege, the UI language and
// the show mode.
#pragma once

#include <windows.h>

#include <set>

#include "CString.h"
#include "UniqueHandle.h"

// Language ids offered by "config.xml".
extern std::set<int> g_languageIds;

// What the program folder's "config.xml" says.
struct ProgramConfig {
    std::set<int> languageIds;
    CString softwareName;   // empty when the file names none
};
// Reads a "config.xml"; a missing or unparsable file, or one without "config", gives an
// empty result. "software" counts only after "language.info" (or without it).
ProgramConfig ReadProgramConfig(const CString& path);
// Reads "config.xml" beside the program: the languages into g_languageIds, the software
// name as the library's device name.
void LoadProgramConfig();
// The program file's folder without a trailing backslash, read as wide text so that a
// folder of any language is found.
CString GetModuleFolderPath();

// 100 for up to 96 DPI and every unknown value, 125 for 120, 150 and above for 144, 168
// and 192.
int ScalePercentOfDpi(UINT dpi);
// The scale of the monitor nearest to (1, 1); 100 without one or without
// GetDpiForMonitor.
int GetMonitorScalePercent();
// Whether a screen of cx x cy pixels at the given scale makes the process DPI-aware.
bool WantsDpiAwareness(int cx, int cy, int scalePercent);
// Declares the process DPI-aware when the primary screen asks for it.
void ChooseDpiAwareness();

bool EnableDebugPrivilege();

// The UI language: the registry's "LCID" when listed, else the user's language when
// listed, else 1033; the choice is written back to the registry. Sets g_nLanguageId.
int ChooseUiLanguage(int userDefaultLanguage);

// Hidden when the command line holds "autorun", the Run value exists and
// "autorun_minimize" is 1.
int ChooseShowCommand(const wchar_t* commandLine);

// The single-instance mutex, named by the device name and held for the whole run.
class SingleInstance {
public:
    // False when another instance holds the mutex (its window is then raised). When the
    // mutex cannot be made at all, the caller goes on as the first instance.
    bool Acquire(const CString& name);

private:
    KernelHandle m_mutex;
};
// The first top-level window carrying a window property of that name, or NULL.
HWND FindInstanceWindow(const CString& propertyName);
