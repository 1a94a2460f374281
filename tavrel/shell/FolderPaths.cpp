#include "FolderPaths.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwctype>
#include <string>

namespace {
// A directory search, closed with the object.
class FileSearch {
public:
    FileSearch(const std::wstring& pattern, WIN32_FIND_DATAW& entry) : m_handle(FindFirstFileW(pattern.c_str(), &entry)) {}
    ~FileSearch() {
        if (m_handle != INVALID_HANDLE_VALUE) FindClose(m_handle);
    }
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    bool Found() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAW& entry) { return FindNextFileW(m_handle, &entry) != FALSE; }

private:
    HANDLE m_handle;
};

// Removes a tree through "\\?\" names, which have no length limit: what the shell's
// delete leaves of a tree deeper than its own path buffers.
bool RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    FileSearch search(folder + L"\\*", entry);
    if (search.Found()) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTree(path);
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(path.c_str());   // a link: removed, what it points at is left alone
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (search.Next(entry));
    }
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

std::wstring LongName(const CString& path) {
    std::wstring name(path.GetString());
    while (!name.empty() && name.back() == L'\\') name.pop_back();
    if (name.rfind(L"\\\\?\\", 0) == 0) return name;
    if (name.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + name.substr(2);   // \\server\share
    return L"\\\\?\\" + name;
}
}  // namespace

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
    // Only a whole absolute path ("X:\..." or "\\server\..."), never a drive's root: a
    // relative or empty name would delete relative to the working folder. The tree is
    // walked with "\\?\" names, which have no length limit; the shell's own delete is not
    // used, since a tree deeper than its path buffers made it delete files elsewhere.
    std::wstring name(path.GetString());
    while (name.size() > 3 && name.back() == L'\\') name.pop_back();
    const bool drivePath = name.size() > 3 && iswalpha(name[0]) && name[1] == L':' && name[2] == L'\\';
    const bool networkPath = name.rfind(L"\\\\", 0) == 0 && name.size() > 2;
    if (!drivePath && !networkPath) return false;
    if (GetFileAttributesW(LongName(path).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return RemoveTree(LongName(path));
}
