#include "SettingsDatabase.h"

#include "SettingsQuery.h"
#include "SettingsSchema.h"
#include "Utf8ToWide.h"
#include "WideToUtf8.h"

#include <shlwapi.h>
#include <sqlite3.h>

namespace {
constexpr int kOpenExistingFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
constexpr int kOpenCreateFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
}  // namespace

SettingsDatabase& SettingsDatabase::GetInstance() {
    static SettingsDatabase instance;
    return instance;
}

SettingsDatabase::SettingsDatabase() = default;

SettingsDatabase::~SettingsDatabase() {
    Close();
}

CString SettingsDatabase::DatabasePath(const CString& dataFolder, const CString& entryName) {
    CString file;
    file.Format(L"db\\%s_datav8.db", entryName.GetString());
    return dataFolder + file;
}

bool SettingsDatabase::Open(const CString& dataFolder, const CString& entryName) {
    ScopedLock lock(m_lock);
    CString path = DatabasePath(dataFolder, entryName);
    m_path = WideToUtf8(path);
    bool opened;
    if (PathFileExistsW(path)) {
        opened = m_db.IsOpen() || OpenExisting();
    } else {
        opened = CreateDatabase();
    }
    m_opened = opened;
    return opened;
}

bool SettingsDatabase::OpenExisting() {
    if (!m_db.Open(m_path.c_str(), kOpenExistingFlags)) return false;
    // SQLite opens any file without reading it; reading the schema tells a database
    // from a file of another kind.
    bool readable;
    {
        SettingsQuery probe(m_db, "SELECT count(*) FROM sqlite_master");
        readable = probe.NextRow();
    }
    if (!readable) m_db.Close();
    return readable;
}

bool SettingsDatabase::CreateDatabase() {
    ScopedLock lock(m_lock);
    if (m_db.IsOpen()) return true;
    if (m_path.empty() || !m_db.Open(m_path.c_str(), kOpenCreateFlags)) return false;
    int results = SQLITE_OK;
    for (const char* sql : kCreateStatements) results |= m_db.Exec(sql, nullptr, nullptr);
    InsertDefaultConfig(0);
    if (results != SQLITE_OK) {
        // Left in place, a half-made file would be taken for a finished database by
        // the next open and never be completed.
        m_db.Close();
        DeleteFileW(Utf8ToWide(m_path.c_str()));
        return false;
    }
    return true;
}

bool SettingsDatabase::Close() {
    ScopedLock lock(m_lock);
    if (!m_db.Close()) return false;
    m_opened = false;
    return true;
}

bool SettingsDatabase::DeleteDatabaseFile(const CString& dataFolder, const CString& entryName) {
    CString path = DatabasePath(dataFolder, entryName);
    if (DeleteFileW(path)) return true;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool SettingsDatabase::IsOpened() {
    ScopedLock lock(m_lock);
    return m_opened;
}

void SettingsDatabase::InsertDefaultConfig(int profile) {
    ScopedLock lock(m_lock);
    for (const DefaultConfigRow& row : kDefaultConfig) {
        SettingsQuery query(m_db, "INSERT INTO t_config_data(profile, key, value) VALUES (?, ?, ?);");
        query.Int(profile).Text(Utf8ToWide(row.key)).Text(Utf8ToWide(row.value));
        query.Run();
    }
}
