/*
 * Builds the data path from the user's local application data folder and the device name, without
 * creating the folder.
 */
#include "DataFolder.h"

#include <windows.h>
#include <shlobj.h>

#include "Manager.h"

CString GetDataFolder() {
    wchar_t local[MAX_PATH] = {};
    // A failed lookup gives an empty path.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) return CString();
    CString folder;
    folder.Format(L"%s\\%s Files\\", local, Manager::GetDeviceName().GetString());
    return folder;
}
