// Starts a program of the build as a child process and finds its top-level window.
#pragma once

#include <windows.h>

#include <string>

// The build folder: the parent of the folder that holds the test programs.
std::wstring BuildFolder();

// Copies a folder with everything in it; false when any part could not be copied.
bool CopyFolder(const std::wstring& from, const std::wstring& to);
// Deletes a folder with everything in it.
void DeleteFolder(const std::wstring& folder);

class ProgramRunner {
public:
    explicit ProgramRunner(std::wstring path, std::wstring arguments = {});
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    bool Start();
    // The first visible top-level window of the process, looked for every `pollMs`
    // milliseconds; null when the process ended or the time ran out.
    HWND WaitForWindow(DWORD timeoutMs, DWORD pollMs = 50);
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode);
    DWORD ProcessId() const { return m_process.dwProcessId; }

private:
    std::wstring m_path;
    std::wstring m_arguments;
    PROCESS_INFORMATION m_process{};
};
