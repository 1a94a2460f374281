#include "LanguageText.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Manager.h"
#include "UniqueHandle.h"

std::atomic<int> g_nLanguageId{1033};

namespace {

// The texts already read from the current language's file, kept while the file's size and
// last write time stay as they were: the system's reader opens and parses the file on
// every call (about 0.2 ms under Wine, and a page or dialog reads dozens of texts), a look
// at the file's times is a small part of that. A file that changed, or another file (a
// language change), starts afresh, so an edited file is read in its new state. An edit
// made within the file system's time granularity of the last one may keep both times
// alike: until the texts were read that long after the file's write time, the file's
// bytes are compared as well.
struct ReadTexts {
    std::mutex lock;   // texts are read on any thread
    CString file;
    FILETIME written{};
    ULONGLONG size = 0;
    std::string content;    // the file's bytes, kept until the times alone tell an edit
    bool settled = false;   // read at least the granularity after the write time
    std::map<std::pair<std::wstring, int>, CString> texts;
};

// The coarsest write time granularity of the file systems a program folder may be on (FAT).
constexpr ULONGLONG kWriteTimeGranularity = 2 * 10'000'000ULL;   // in 100 ns units

ReadTexts& CurrentReadTexts() {
    static ReadTexts texts;
    return texts;
}

ULONGLONG FileSize(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

ULONGLONG Ticks(const FILETIME& time) { return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Whether the clock is past the write time by more than the granularity.
bool LongAfter(const FILETIME& written) {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return Ticks(now) > Ticks(written) + kWriteTimeGranularity;
}

// The file's bytes; empty when it cannot be read.
std::string FileBytes(const CString& file) {
    std::string bytes;
    KernelHandle handle(::CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Get()) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(handle.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

// Whether the texts kept are those of the file as it is now.
bool StillCurrent(ReadTexts& read, const CString& file, const WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (read.file != file || ::CompareFileTime(&read.written, &data.ftLastWriteTime) != 0 || read.size != FileSize(data)) {
        return false;
    }
    if (read.settled) return true;
    const bool settled = LongAfter(data.ftLastWriteTime);   // looked at before the bytes are read
    if (FileBytes(file) != read.content) return false;
    read.settled = settled;
    if (settled) read.content.clear();
    return true;
}

void StartAfresh(ReadTexts& read, const CString& file, const WIN32_FILE_ATTRIBUTE_DATA& data) {
    read.texts.clear();
    read.file = file;
    read.written = data.ftLastWriteTime;
    read.size = FileSize(data);
    read.settled = LongAfter(data.ftLastWriteTime);
    read.content = read.settled ? std::string() : FileBytes(file);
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
    if (!section) return ReadIniString(section, key, file);
    ReadTexts& read = CurrentReadTexts();
    // The file is looked at under the lock: a look taken before another thread's could
    // otherwise replace that thread's newer state with its older one.
    std::lock_guard lock(read.lock);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(file, GetFileExInfoStandard, &data)) return ReadIniString(section, key, file);
    if (!StillCurrent(read, file, data)) StartAfresh(read, file, data);
    const auto textKey = std::make_pair(std::wstring(section), id);
    if (const auto found = read.texts.find(textKey); found != read.texts.end()) return found->second;
    const CString text = ReadIniString(section, key, file);
    read.texts.emplace(textKey, text);
    return text;
}
