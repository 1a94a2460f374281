// The question a destructive command asks before it acts.
#pragma once

#include <windows.h>

#include "CString.h"

namespace shell_services {

// Asks in the OK and Cancel message box (shell_services::ShowMessageBox, style 4): true
// unless the user cancels.
bool Confirm(HWND owner, const CString& question, const CString& title);

}  // namespace shell_services
