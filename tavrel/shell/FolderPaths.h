// Creating and deleting the program's folders in the data folder.
#pragma once

#include "CString.h"

// Creates every missing folder along the path (the drive part before the first
// backslash is never created). True when the folder exists afterwards.
bool CreateFolderPath(const CString& path);
// Deletes the folder with everything in it, without dialogs and without the recycle
// bin; true on success. Paths of any length the shell accepts.
bool DeleteFolderTree(const CString& path);
