// Unpacking of downloaded zip archives (driver packages and firmware archives).
#pragma once

#include "CString.h"

// Extracts an archive below the target folder. With no entry name, every entry is
// extracted under its stored name (sub-folders created as needed); with an entry
// name, only the entry stored under exactly that name (letter case aside) is
// extracted, into the target folder itself.
// Entries whose names would leave the folder (absolute names, drive letters, ".."
// and the like) are never written. An entry that fails (bad data, failed write)
// leaves no file.
// Returns false when the archive cannot be opened and, with an entry name, also when
// that entry is missing or could not be extracted; otherwise true.
bool ExtractZipArchive(const CString& archivePath, const CString& targetFolder, const CString& entryName = CString());
