// The per-user data folder of the library's device and the file-name part of a path.
#pragma once

#include "CString.h"
#include "PeltraExport.h"

// The user's local application data folder followed by "\<device name> Files\" (with a
// trailing backslash); the settings databases lie in its "db" folder, the image editor's
// working copies in its "edit" folder. Empty when the system has no such folder.
PELTRA_API CString GetDataFolder();

// The part of a path after its last separator (a backslash or a slash, whichever comes
// last); the whole path when it has neither.
PELTRA_API CString GetFileNameFromPath(const wchar_t* path);
