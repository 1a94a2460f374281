/*
 * Saves an XML document so that the target is replaced only once the new content is completely
 * written; a failed save leaves the existing file as it was.
 */
#include "SafeDocumentSave.h"

#include <windows.h>

bool SaveDocumentWhole(XmlDocument& document, const CString& path) {
    if (path.IsEmpty()) return false;
    // A read-only file is not replaced (Windows refuses the replacing move; Wine would
    // allow it).
    const DWORD attributes = GetFileAttributesW(path.GetString());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    CString temporary;
    // The temporary file lies in the target's own folder, so the final move is a rename on the
    // same volume.
    temporary.Format(L"%s.%lu-%lu.partial", path.GetString(), GetCurrentProcessId(), GetTickCount());
    if (!document.Save(temporary.GetString())) {
        DeleteFileW(temporary.GetString());
        return false;
    }
    if (!MoveFileExW(temporary.GetString(), path.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.GetString());
        return false;
    }
    return true;
}
