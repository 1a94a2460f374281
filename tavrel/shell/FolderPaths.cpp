#include "FolderPaths.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

bool CreateFolderPath(const CString& path) {
    if (path.IsEmpty()) return false;
    if (PathIsDirectoryW(path)) return true;
    int separator = path.Find(L'\\');
    if (separator >= 0) {
        for (int next = path.Find(L'\\', separator + 1); next >= 0; next = path.Find(L'\\', next + 1)) {
            CreateDirectoryW(path.Left(next), nullptr);   // failures are found by the last step
        }
    }
    return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool DeleteFolderTree(const CString& path) {
    if (path.IsEmpty()) return false;
    // The shell takes a list of names ended by two zero characters: sized to the path,
    // so that a long path is neither cut nor run past.
    std::vector<wchar_t> names(static_cast<size_t>(path.GetLength()) + 2, L'\0');
    std::copy(path.GetString(), path.GetString() + path.GetLength(), names.begin());
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.data();
    operation.fFlags = FOF_NOERRORUI | FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION | FOF_SILENT | FOF_MULTIDESTFILES;
    return SHFileOperationW(&operation) == 0;
}
