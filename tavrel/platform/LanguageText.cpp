#include "LanguageText.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Manager.h"

std::atomic<int> g_nLanguageId{1033};

namespace {

// The texts already read from the current language's file, kept while the file's size and
// last write time stay as they were: the system's reader opens and parses the file on
// every call (about 0.2 ms under Wine, and a page or dialog reads dozens of texts), a look
// at the file's times is a small part of that. A file that changed, or another file (a
// language change), starts afresh, so an edited file is read in its new state.
struct ReadTexts {
    std::mutex lock;   // texts are read on any thread
    CString file;
    FILETIME written{};
    ULONGLONG size = 0;
    std::map<std::pair<std::wstring, int>, CString> texts;
};

ReadTexts& CurrentReadTexts() {
    static ReadTexts texts;
    return texts;
}

ULONGLONG FileSize(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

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
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!section || !::GetFileAttributesExW(file, GetFileExInfoStandard, &data)) return ReadIniString(section, key, file);
    ReadTexts& read = CurrentReadTexts();
    std::lock_guard lock(read.lock);
    if (read.file != file || ::CompareFileTime(&read.written, &data.ftLastWriteTime) != 0 || read.size != FileSize(data)) {
        read.texts.clear();
        read.file = file;
        read.written = data.ftLastWriteTime;
        read.size = FileSize(data);
    }
    const auto textKey = std::make_pair(std::wstring(section), id);
    if (const auto found = read.texts.find(textKey); found != read.texts.end()) return found->second;
    const CString text = ReadIniString(section, key, file);
    read.texts.emplace(textKey, text);
    return text;
}
