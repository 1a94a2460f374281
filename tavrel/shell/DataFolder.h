// The per-user data folder of the program.
#pragma once

#include "CString.h"

// The user's local application data folder followed by "\<device name> Files\" (with a
// trailing backslash); the settings databases lie in its "db" folder.
CString GetDataFolder();
