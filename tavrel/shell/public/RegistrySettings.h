// The program's per-user settings outside the database: the registry key
// "SOFTWARE\<device name>" of the current user with its decimal REG_SZ values ("LCID",
// "autorun_minimize", "exit_mode", "DeviceType"), and the Run value that starts the
// program with "-autorun" when the user logs on.
#pragma once

#include "CString.h"

// "SOFTWARE\<device name>".
CString SettingsKeyPath();

// The "LCID" value as a number. A missing key is created and answers 0; a key that can
// neither be opened nor created answers 2052. A missing, empty or non-numeric value is 0.
int ReadRegistryLcid();
void WriteRegistryLcid(int id);
// A value as a number (decimal text read as _wtoi reads it); 0 for every failure. A
// missing key is created first.
int ReadRegistryInt(const wchar_t* name);
// Writes a value into an existing key; nothing happens when the key cannot be opened.
void WriteRegistryString(const wchar_t* name, const wchar_t* text);

// The Run value's command line: the program folder's "Tavrel.exe" in quotes, so that a
// folder with spaces names one program, followed by " -autorun".
CString AutorunCommandLine();
// True when the Run key holds a value named by the device name (its data is not read).
bool IsAutorunRegistered();
// On: writes the Run value. Off: writes "autorun_minimize" = "0" and deletes the Run
// value. False when the Run key could not be opened.
bool SetAutorun(bool on);
