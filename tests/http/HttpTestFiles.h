// Files, folders, archives and progress messages for the transfer and update tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CString.h"

// A new, empty folder under %TEMP% with a name no other test uses; deleted with its
// contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder, without a trailing backslash, followed by "\name" when one is given.
    CString Path(const wchar_t* name = nullptr) const;

private:
    CString m_path;
};

struct ZipEntry {
    std::string name;  // stored as given (bytes)
    std::string data;  // an empty name ending in '/' makes a folder entry
};

// The bytes of a zip archive with the entries, deflated.
std::string MakeZip(const std::vector<ZipEntry>& entries);

std::string ReadFileBytes(const CString& path);
bool WriteFileBytes(const CString& path, const std::string& bytes);
bool PathExists(const CString& path);

// count bytes of a repeating pattern that does not compress to nothing.
std::string PatternBytes(size_t count);

// A message-only window that collects the download progress posted to it.
class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    HWND Handle() const { return m_window; }
    // The progress values posted since the last call, in order.
    std::vector<int> Take();

private:
    HWND m_window = nullptr;
};
