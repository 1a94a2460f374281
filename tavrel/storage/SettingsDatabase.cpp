#include "SettingsDatabase.h"

#include "SQLiteAutoTransaction.h"
#include "SettingsQuery.h"
#include "SettingsSchema.h"
#include "Utf8ToWide.h"
#include "WideToUtf8.h"

#include <shlwapi.h>
#include <sqlite3.h>

#include <cstring>
#include <set>

namespace {
constexpr int kOpenExistingFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
constexpr int kOpenCreateFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
constexpr int kMaxSetAsideNames = 100;

int CollectName(void* names, int columns, char** values, char**) {
    if (columns > 0 && values[0]) static_cast<std::set<std::string>*>(names)->insert(values[0]);
    return 0;
}

// The table or index a creation statement makes: the word after "IF NOT EXISTS".
std::string SchemaObjectName(const char* sql) {
    static const char kMarker[] = "IF NOT EXISTS ";
    const char* name = std::strstr(sql, kMarker);
    if (!name) return std::string();
    name += sizeof(kMarker) - 1;
    const char* end = name;
    while (*end && *end != '(' && *end != ' ') ++end;
    return std::string(name, end);
}
}  // namespace

SettingsDatabase& SettingsDatabase::GetInstance() {
    static SettingsDatabase instance;
    return instance;
}

SettingsDatabase::SettingsDatabase() {
    m_db.SetWriteObserver([this](int result) { OnWrite(result); });
    m_db.SetRowChangeObserver([this](const char* table) {
        // No table: another database, or none.
        if (!table || std::strcmp(table, "t_key_macro_data") == 0 || std::strcmp(table, "t_magnetic_key_data") == 0 ||
            std::strcmp(table, "t_key_item_data") == 0)
            ++m_keyAssignmentGeneration;
    });
}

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
    const std::string utf8 = WideToUtf8(path);
    // The entry's database already open stays as it is; another one's is closed in the
    // same locked step that opens this one, so no statement finds none open between.
    if (m_db.IsOpen() && utf8 == m_path) return m_opened;
    if (m_db.IsOpen() && !m_db.Close()) return false;
    m_opened = false;
    m_path = utf8;
    m_setAsideFile.Empty();
    m_unwritableFile.Empty();
    m_unsavedChangeTold = false;
    bool opened;
    if (PathFileExistsW(path)) {
        opened = OpenExisting(path);
    } else {
        opened = CreateDatabase();
    }
    m_opened = opened;
    return opened;
}

bool SettingsDatabase::OpenExisting(const CString& path) {
    if (!m_db.Open(m_path.c_str(), kOpenExistingFlags)) return false;
    // SQLite opens any file without reading it; reading the schema tells a database
    // from a file of another kind.
    std::set<std::string> present;
    int result = m_db.Exec("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')", CollectName, &present);
    if (result == SQLITE_NOTADB || result == SQLITE_CORRUPT) {
        // The user's file is kept for whoever wants to look at it; the settings start
        // again in a new database.
        m_db.Close();
        m_setAsideFile = SetAside(path);
        return !m_setAsideFile.IsEmpty() && CreateDatabase();
    }
    if (result != SQLITE_OK) {
        m_db.Close();
        return false;
    }
    bool complete = true;
    for (const char* sql : kCreateStatements) {
        if (!present.count(SchemaObjectName(sql))) complete = false;
    }
    // A file without the program's tables (an empty file, another program's database,
    // a creation stopped part-way) would fail every later statement: it gets what it
    // lacks, the way a new file does. Tables it already has are kept as they are.
    if (complete || CreateSchema()) return true;
    m_db.Close();
    return false;
}

bool SettingsDatabase::CreateDatabase() {
    ScopedLock lock(m_lock);
    if (m_db.IsOpen()) return true;
    if (m_path.empty()) return false;
    CString path = Utf8ToWide(m_path.c_str());
    bool existed = PathFileExistsW(path);
    if (!m_db.Open(m_path.c_str(), kOpenCreateFlags)) return false;
    if (CreateSchema()) return true;
    m_db.Close();
    // Nothing of the creation stays; a file made only for it goes with it.
    if (!existed) DeleteFileW(path);
    return false;
}

bool SettingsDatabase::CreateSchema() {
    SQLiteAutoTransaction transaction(&m_db);
    for (const char* sql : kCreateStatements) {
        if (m_db.Exec(sql, nullptr, nullptr) != SQLITE_OK) return false;
    }
    bool hasDefaults;
    {
        SettingsQuery query(m_db, "SELECT count(*) FROM t_config_data WHERE profile = 0");
        hasDefaults = query.ReadInt() > 0;
    }
    if (!hasDefaults && !InsertDefaultConfig(0)) return false;
    return transaction.End();
}

CString SettingsDatabase::SetAside(const CString& path) {
    for (int attempt = 1; attempt <= kMaxSetAsideNames; ++attempt) {
        CString target = path + L".not-a-database";
        if (attempt > 1) target.AppendFormat(L"-%d", attempt);
        if (MoveFileExW(path, target, 0)) return target;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return CString();
}

bool SettingsDatabase::Close() {
    ScopedLock lock(m_lock);
    if (!m_db.Close()) return false;
    m_opened = false;
    return true;
}

bool SettingsDatabase::Recreate(const CString& dataFolder, const CString& entryName) {
    ScopedLock lock(m_lock);
    if (m_db.IsOpen() && !m_db.Close()) return false;
    m_opened = false;
    m_path.clear();
    DeleteDatabaseFile(dataFolder, entryName);
    return OpenOrKeepInMemory(dataFolder, entryName);
}

bool SettingsDatabase::OpenOrKeepInMemory(const CString& dataFolder, const CString& entryName) {
    ScopedLock lock(m_lock);
    const CString path = DatabasePath(dataFolder, entryName);
    const bool sameFile = m_db.IsOpen() && WideToUtf8(path) == m_path;
    if (Open(dataFolder, entryName)) {
        // A file SQLite could open only for reading, or one whose changes cannot be
        // written (a change tried and rolled back tells), keeps nothing: its copy in
        // memory takes every change instead.
        if (sameFile || (!m_db.IsReadOnly() && FileTakesChanges()) || !m_db.MoveToMemory()) return true;
        m_unwritableFile = path;
        return true;
    }
    // No file at all: new settings in memory, with their tables and default values.
    if (!m_db.Open(":memory:", kOpenCreateFlags)) return false;
    if (!CreateSchema()) {
        m_db.Close();
        return false;
    }
    m_path = WideToUtf8(path);
    m_unwritableFile = path;
    m_unsavedChangeTold = false;
    m_opened = true;
    return true;
}

bool SettingsDatabase::FileTakesChanges() {
    // A row inserted inside a savepoint that is rolled back: the file and its journal are
    // written as by any change, and nothing of it stays.
    const int result = m_db.Exec("SAVEPOINT write_probe; "
                                 "INSERT INTO t_config_data(profile, key, value) VALUES (-1, 'write_probe', ''); "
                                 "ROLLBACK TO write_probe; RELEASE write_probe;",
                                 nullptr, nullptr);
    if (result == SQLITE_OK) return true;
    m_db.Exec("ROLLBACK", nullptr, nullptr);
    return false;
}

CString SettingsDatabase::UnwritableFile() {
    ScopedLock lock(m_lock);
    return m_unwritableFile;
}

void SettingsDatabase::SetUnsavedChangeHandler(std::function<void()> handler) {
    ScopedLock lock(m_lock);
    m_unsavedChangeHandler = std::move(handler);
}

void SettingsDatabase::OnWrite(int result) {
    if (m_unsavedChangeTold) return;
    bool kept = result == SQLITE_DONE || result == SQLITE_OK;
    if (kept && m_unwritableFile.IsEmpty()) return;
    if (!kept) {
        // Only a refusal of the file itself, not a statement's own fault (a constraint).
        const int primary = result & 0xFF;
        const bool fileRefused = primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                                 primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_NOTADB ||
                                 primary == SQLITE_CORRUPT;
        if (!fileRefused) return;
        if (m_unwritableFile.IsEmpty()) m_unwritableFile = Utf8ToWide(m_path.c_str());
    }
    m_unsavedChangeTold = true;
    if (m_unsavedChangeHandler) m_unsavedChangeHandler();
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

bool SettingsDatabase::InsertDefaultConfig(int profile) {
    ScopedLock lock(m_lock);
    bool all = true;
    for (const DefaultConfigRow& row : kDefaultConfig) {
        SettingsQuery query(m_db, "INSERT INTO t_config_data(profile, key, value) VALUES (?, ?, ?);");
        query.Int(profile).Text(Utf8ToWide(row.key)).Text(Utf8ToWide(row.value));
        if (!query.Run()) all = false;
    }
    return all;
}

CString SettingsDatabase::SetAsideFile() {
    ScopedLock lock(m_lock);
    return m_setAsideFile;
}

bool SettingsDatabase::RunInOneTransaction(const std::function<bool()>& writers) {
    ScopedLock lock(m_lock);
    if (!m_db.IsOpen()) return false;
    SQLiteAutoTransaction transaction(&m_db);
    if (!writers()) return false;   // the transaction rolls back as it goes
    return transaction.End();
}
