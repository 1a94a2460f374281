/*
 * Finds the build folder, copies and removes folder trees, and runs a program as a child process.
 * Start comes first: the process handle and id it fills in are what WaitForWindow, WaitForExit and
 * the destructor work on. A child still running when its runner is destroyed is terminated.
 */
#include "ProgramRunner.h"

#include <vector>

std::wstring BuildFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\'));       // the tests folder
    folder.resize(folder.find_last_of(L'\\') + 1);   // the build folder
    return folder;
}

bool CopyFolder(const std::wstring& from, const std::wstring& to) {
    if (!CreateDirectoryW(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring source = from + L"\\" + name, target = to + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The copy stands left of `&& ok` so that it runs even after an earlier failure; the
            // result still stays false.
            ok = CopyFolder(source, target) && ok;
        } else {
            ok = CopyFileW(source.c_str(), target.c_str(), FALSE) && ok;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return ok;
}

void DeleteFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // Following these two entries would recurse into this folder again or climb into its
            // parent.
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolder(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    // Only an empty folder can be removed, so this follows the deletions and the closing of the
    // search handle.
    RemoveDirectoryW(folder.c_str());
}

ProgramRunner::ProgramRunner(std::wstring path, std::wstring arguments)
    : m_path(std::move(path)), m_arguments(std::move(arguments)) {}

ProgramRunner::~ProgramRunner() {
    // Null unless Start succeeded.
    if (m_process.hProcess) {
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process.hProcess, 99);
            // TerminateProcess returns before the process is gone; while it lives, its program
            // file cannot be deleted with the folder.
            WaitForSingleObject(m_process.hProcess, 5000);
        }
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
}

bool ProgramRunner::Start() {
    std::wstring commandLine = L"\"" + m_path + L"\" " + m_arguments;
    // CreateProcessW may write into its command line, so it gets a modifiable, null-terminated
    // copy.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring folder = m_path.substr(0, m_path.find_last_of(L'\\'));
    return CreateProcessW(m_path.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &m_process) != FALSE;
}

namespace {
struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) {
        search->found = window;
        // Ends the enumeration at the first match; EnumWindows then returns FALSE too, so callers
        // look at `found` instead.
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND ProgramRunner::WaitForWindow(DWORD timeoutMs, DWORD pollMs) {
    DWORD start = GetTickCount();
    // The unsigned difference survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (GetTickCount() - start < timeoutMs) {
        WindowSearch search{m_process.dwProcessId, nullptr};
        EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        // Serves as the pause between looks and notices at once when the process ends.
        if (WaitForSingleObject(m_process.hProcess, pollMs) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

// A timeout of 0 only polls; `exitCode` is left untouched when the process has not ended.
bool ProgramRunner::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
    if (WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(m_process.hProcess, exitCode);
    return true;
}
