// Asking the user for an XML file to open or save, with the system's file dialog: owned by
// the window that asks (so it stands over that window and keeps it disabled while open),
// opening in the folder last used for a file of the program, at first the user's
// Documents folder (the program's own folder is usually not writable), and offering a
// file name for a save. Tests replace the dialog with a function that answers a path of
// their own.
#pragma once

#include <windows.h>

#include <functional>

#include "CString.h"

namespace file_dialog {

// What the dialog is asked for.
struct FileRequest {
    HWND owner = nullptr;
    bool save = false;
    const wchar_t* filterName = L"";   // such as "Profile (*.xml)"
    CString folder;                     // where it opens; empty: where the system likes
    CString suggestedName;              // the file name offered (a save); may be empty
};

// The request -> the chosen path, empty when cancelled.
using AskFunction = std::function<CString(const FileRequest& request)>;

// Installs a replacement; an empty function restores the system's dialog.
void SetAskFunction(AskFunction function);
// Asks over `owner` for an XML file; a save offers `suggestedName` (characters a file name
// cannot hold become "_") with the extension added. The folder of a chosen file is where
// the next dialog opens. The chosen path, empty when cancelled.
CString AskForXmlFile(HWND owner, bool save, const wchar_t* filterName, const CString& suggestedName = CString());
// Where the next dialog opens: the folder of the file last chosen while it still exists,
// else the user's Documents folder (empty when there is none).
CString StartFolder();
// Forgets the folder last used (tests).
void ForgetLastFolder();

}  // namespace file_dialog
