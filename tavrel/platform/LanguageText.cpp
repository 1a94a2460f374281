#include "LanguageText.h"

#include <windows.h>

#include "Manager.h"

std::atomic<int> g_nLanguageId{1033};

CString ReadIniString(const wchar_t* section, const wchar_t* key, const wchar_t* file) {
    wchar_t buffer[260] = {};
    GetPrivateProfileStringW(section, key, L"", buffer, 260, file);
    return CString(buffer);
}

CString GetLanguageText(const wchar_t* section, int id) {
    CString key;
    key.Format(L"%d", id);
    CString file;
    file.Format(L"%slanguage\\%d.lan", static_cast<const wchar_t*>(GetAppFolder()), g_nLanguageId.load());
    return ReadIniString(section, key, file);
}
