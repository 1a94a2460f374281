// Helpers of the storage tests: a data folder of its own for each test, and direct
// reads of a database file through a connection of the test's own.
#pragma once

#include "CString.h"

#include <string>
#include <vector>

// A data folder under %TEMP% with a unique name (optionally with a non-ASCII part),
// holding an empty "db" folder; removed with everything in it at the end.
class TempDataFolder {
public:
    explicit TempDataFolder(const wchar_t* tag = L"");
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    // Ends in a backslash, like the program's data folder.
    const CString& Path() const { return m_path; }
    CString DbFolder() const { return m_path + L"db\\"; }

private:
    CString m_path;
};

// Every row of a query on the file as text, columns joined by '|' (NULL as "<null>").
// Fails the current test when the file cannot be read.
std::vector<std::string> QueryRows(const CString& databaseFile, const char* sql);
// One statement run on the file through a separate connection.
void ExecOn(const CString& databaseFile, const char* sql);

bool FileExists(const CString& path);
void WriteFileBytes(const CString& path, const std::string& bytes);
std::string ReadFileBytes(const CString& path);
