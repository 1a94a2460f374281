/*
 * Gives the storage tests a throwaway folder and a way to reach files beside the code under test.
 * The SQL helpers open and close a connection of their own in each call, so they see what has been
 * committed to the file, and they report a failed open or a rejected statement as a failure of the
 * running test.
 */
#include "StorageTestSupport.h"

#include "WideToUtf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDataFolder::TempDataFolder(const wchar_t* tag) {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    LARGE_INTEGER ticks{};
    QueryPerformanceCounter(&ticks);
    // The process id separates parallel runs and the counter separates folders within one run.
    // temp already ends in a backslash.
    m_path.Format(L"%stavrel_storage_%lu_%d_%u%s\\", temp, GetCurrentProcessId(), ++counter,
                  static_cast<unsigned>(ticks.QuadPart & 0xFFFFFFFF), tag ? tag : L"");
    std::filesystem::create_directories(std::filesystem::path(DbFolder().str()));
}

TempDataFolder::~TempDataFolder() {
    std::error_code ignored;
    // The error_code overload keeps a file that is still held open from throwing out of the
    // destructor; the folder then stays behind.
    std::filesystem::remove_all(std::filesystem::path(m_path.str()), ignored);
}

std::vector<std::string> QueryRows(const CString& databaseFile, const char* sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    std::string path = WideToUtf8(databaseFile);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        // SQLite usually hands back a handle even when opening fails, and it has to be closed.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot run " << sql << ": " << sqlite3_errmsg(db);
    }
    // After a failed prepare the statement is null, so no row is read.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            if (c) row += '|';
            const unsigned char* text = sqlite3_column_text(statement, c);
            row += text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void ExecOn(const CString& databaseFile, const char* sql) {
    sqlite3* db = nullptr;
    std::string path = WideToUtf8(databaseFile);
    // A failure here ends this function only; the calling test goes on unless it checks for it.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

bool FileExists(const CString& path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

void WriteFileBytes(const CString& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path.str()), std::ios::binary);
    out << bytes;
}

std::string ReadFileBytes(const CString& path) {
    // A missing file reads as an empty string, just like an empty one.
    std::ifstream in(std::filesystem::path(path.str()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
