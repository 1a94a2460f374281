// Asking the user for an XML file to open or save, with the common file dialog. Tests
// replace the dialog with a function that answers a path of their own.
#pragma once

#include <windows.h>

#include <functional>

#include "CString.h"

namespace file_dialog {

// (owner, save, filter name such as "Profile (*.xml)") -> the chosen path, empty when
// cancelled.
using AskFunction = std::function<CString(HWND owner, bool save, const wchar_t* filterName)>;

// Installs a replacement; an empty function restores the common file dialog.
void SetAskFunction(AskFunction function);
CString AskForXmlFile(HWND owner, bool save, const wchar_t* filterName);

}  // namespace file_dialog
