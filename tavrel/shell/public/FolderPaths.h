// Creating and deleting the program's folders in the data folder.
#pragma once

#include "CString.h"

// Creates every missing folder along the path (the drive part before the first
// backslash is never created). True when the folder exists afterwards.
bool CreateFolderPath(const CString& path);
// Deletes the folder with everything in it, without dialogs and without the recycle
// bin; true on success. Takes a whole absolute path (never a drive's root); the tree may
// hold paths of any length; links inside it are removed, not followed.
bool DeleteFolderTree(const CString& path);
