/*
 * Builds the path of the per-user data folder, without creating it, and takes the file name out of
 * a path.
 */
#include "DataFolder.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "Manager.h"

CString GetDataFolder() {
    wchar_t local[MAX_PATH + 1] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local))) return CString();
    CString folder;
    folder.Format(L"%s\\%s Files\\", local, Manager::GetDeviceName().GetString());
    return folder;
}

CString GetFileNameFromPath(const wchar_t* path) {
    const CString whole(path);
    // A missing separator gives -1, so the later one wins: in a\b/c the cut is 3, leaving c.
    const int cut = std::max(whole.ReverseFind(L'\\'), whole.ReverseFind(L'/'));
    return cut < 0 ? whole : whole.Mid(cut + 1);
}
