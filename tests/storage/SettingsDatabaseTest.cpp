/*
 * Tests the life of the settings file: creating, reopening, repairing, deleting and switching it,
 * and working in memory when it cannot be written. Each test gets its own data folder and a closed
 * database object, opens it, and then checks the result mostly by querying the file directly
 * instead of asking the object under test. Two constants hold the expected schema and default
 * settings, and most tests compare whole row lists against them. Many tests first put an obstacle
 * in the way, check that nothing was damaged, then remove it and expect a normal open.
 */
#include "SettingsDatabase.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <utility>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a new file must hold, as SQLite stores it: type, name and creation text.
struct SchemaObject {
    // The word SQLite itself stores in sqlite_master, here "table" or "index"; the tests also use
    // it to pick out the tables.
    const char* type;
    const char* name;
    const char* sql;
};
// The order counts, because the tests read sqlite_master by rowid, that is, in order of creation.
// The runs of tabs count too: SQLite keeps the text of a CREATE statement as it was given, so a
// change of blanks alone makes the comparison fail. There are 17 tables and 14 indexes, the last
// two tables having none. sqlite_sequence is not listed, since SQLite makes it by itself for
// AUTOINCREMENT.
const SchemaObject kExpectedSchema[] = {
    {"table", "t_config_data", "CREATE TABLE t_config_data(config_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  profile INTEGER, key TEXT, value TEXT)"},
    {"table", "t_profile_data", "CREATE TABLE t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  type INTEGER, name TEXT, status INTEGER)"},
    {"index", "profileindex", "CREATE INDEX profileindex ON t_profile_data(profile)"},
    {"table", "t_key_macro_data", "CREATE TABLE t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\tprofile INTEGER, fn_layer INTEGER, key_code INTEGER, macro_type INTEGER, macro_value INTEGER,\t\t\t\t\t\t\t\t macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT)"},
    {"index", "keyindex", "CREATE INDEX keyindex ON t_key_macro_data(key_id)"},
    {"table", "t_key_perf_data", "CREATE TABLE t_key_perf_data(perf_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\tprofile INTEGER, key_code INTEGER, switch_type INTEGER, key_mode INTEGER, key_actuation INTEGER,\t\t\t\t\t\t\t\trt_press INTEGER, rt_release INTEGER, deadzone_state INTEGER, press_deadzone INTEGER, release_deadzone INTEGER)"},
    {"index", "keyperfindex", "CREATE INDEX keyperfindex ON t_key_perf_data(perf_id)"},
    {"table", "t_key_otherdata", "CREATE TABLE t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  macro_desc TEXT, param TEXT, type INTEGER)"},
    {"index", "otheridindex", "CREATE INDEX otheridindex ON t_key_otherdata(macro_value)"},
    {"table", "t_magnetic_key_data", "CREATE TABLE t_magnetic_key_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  profile INTEGER, name TEXT, key_value INTEGER, fn_layer INTEGER, macro_type INTEGER, key1_value INTEGER, key2_value INTEGER, \t\t\t\t\t\t\t\t\tkey1_name TEXT, key2_name TEXT, reserved INTEGER)"},
    {"index", "magnetic_keyindex", "CREATE INDEX magnetic_keyindex ON t_magnetic_key_data(macro_id)"},
    {"table", "t_key_item_data", "CREATE TABLE t_key_item_data(keyitem_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  macro_id INTEGER, trigger_state1 INTEGER, trigger_state2 INTEGER, trigger_state3 INTEGER, trigger_state4 INTEGER,\t\t\t\t\t\t\t\t  key_value INTEGER, key_name TEXT)"},
    {"index", "key_itemindex", "CREATE INDEX key_itemindex ON t_key_item_data(macro_id)"},
    {"table", "t_macro_data", "CREATE TABLE t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  play_times INTEGER, delay_type INTEGER, delay_time INTEGER, link_count INTEGER, name TEXT)"},
    {"index", "macroidindex", "CREATE INDEX macroidindex ON t_macro_data(macro_id)"},
    {"table", "t_macrorecord", "CREATE TABLE t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, delay_time INTEGER)"},
    {"index", "macrorecordindex", "CREATE INDEX macrorecordindex ON t_macrorecord(record_id)"},
    {"table", "t_light_data", "CREATE TABLE t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t\t\t  profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, \t\t\t\t\t\t\t\t\t\tdirection INTEGER, colorful INTEGER, colorindex INTEGER, \t\t\t\t\t\t\t\t\t\tcolor_value INTEGER, config_func INTEGER, reserved INTEGER, status INTEGER)"},
    {"index", "lightindex", "CREATE INDEX lightindex ON t_light_data(light_id)"},
    {"table", "t_userlight_data", "CREATE TABLE t_userlight_data(userlight_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  profile INTEGER, name TEXT, speed INTEGER, brightness INTEGER, status INTEGER)"},
    {"index", "userlightindex", "CREATE INDEX userlightindex ON t_userlight_data(userlight_id)"},
    {"table", "t_userlightrgb_data", "CREATE TABLE t_userlightrgb_data(userlightrgb_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   profile INTEGER, userlight_id INTEGER, key_code INTEGER, key_rgb INTEGER)"},
    {"index", "userlightrgbindex", "CREATE INDEX userlightrgbindex ON t_userlightrgb_data(userlightrgb_id)"},
    {"table", "t_customlight_data", "CREATE TABLE t_customlight_data(customlight_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  profile INTEGER, name TEXT, speed INTEGER, brightness INTEGER, status INTEGER)"},
    {"index", "customlightindex", "CREATE INDEX customlightindex ON t_customlight_data(customlight_id)"},
    {"table", "t_customrgb_data", "CREATE TABLE t_customrgb_data(customrgb_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   customlight_id INTEGER, keycode INTEGER, rgbvalue INTEGER, light_mode INTEGER, \t\t\t\t\t\t\t\t   colortype INTEGER, light_type INTEGER)"},
    {"index", "customrgbindex", "CREATE INDEX customrgbindex ON t_customrgb_data(customrgb_id)"},
    {"table", "t_musiclayer_data", "CREATE TABLE t_musiclayer_data(layer_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, fore_amplitude INTEGER,\t\t\t\t\t\t\t\t   backmode INTEGER, backb_right INTEGER, sel INTEGER)"},
    {"index", "musiclayerindex", "CREATE INDEX musiclayerindex ON t_musiclayer_data(layer_id)"},
    {"table", "t_ledlayer_data", "CREATE TABLE t_ledlayer_data(led_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   profile INTEGER, type INTEGER, name TEXT, frame_size INTEGER, file_dir TEXT, first_file TEXT)"},
    {"table", "t_ledframe_data", "CREATE TABLE t_ledframe_data(frame_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   led_id INTEGER, name TEXT, delay_time INTEGER, frame_index INTEGER, file_name TEXT)"},
};

// The default configuration of a profile, in insertion order.
const char kExpectedDefaults[] =
    "version=1.0.1 keyboard_layout=1 fn_layer=0 fn_switch=0 lightmode=1 sleep_time=2 key_respondtime=2 "
    "sleep_light=0 userlight=0 customlight=0 customlight_run=0 enable_light=1 enable_music=0 gamemode=0 "
    "disable_alttab=0 disable_altf4=0 disable_win=0 default_color1=8331093 default_color2=4114939 "
    "default_color3=65280 default_color4=16776960 default_color5=255 default_color6=14237951 "
    "default_color7=14237951 default_color8=16777215 perf_rapidtrigger_mode=1 perf_sensitivity_mode=1 "
    "perf_continuerapidtrigger_mode=0 global_key_actuation=15 global_sensitivity_pos=3 global_rt1_pos=3 "
    "global_rt2_pos=3 tick_rate=0 debounce_level=0 reporte_rate=4 perf_tachyon_mode=0 "
    "perf_bottomrapidtrigger_mode=1 dead_zone=0 dead_zone_topvalue=2 dead_zone_bottomvalue=31 "
    "actuation_check=0 debug_mode=0 switch_type=0";

// Turns the defaults into the form QueryRows gives for profile, key and value: for profile 5 the
// first word, "version=1.0.1", becomes "5|version|1.0.1". Words are split at blanks, so no default
// can contain one.
std::vector<std::string> ExpectedConfigRows(int profile) {
    std::vector<std::string> rows;
    std::istringstream words(kExpectedDefaults);
    std::string word;
    while (words >> word) {
        // Every word needs its "=": without one, find returns npos and replace throws.
        word.replace(word.find('='), 1, "|");
        rows.push_back(std::to_string(profile) + "|" + word);
    }
    return rows;
}

// The member order is part of the design. path is computed from folder and entryName, so both must
// be declared before it, and db comes last so that it is destroyed first.
class SettingsDatabaseFile : public ::testing::Test {
protected:
    // The defaults make the class constructible without arguments, as TEST_F requires, while a
    // derived fixture can still choose other names.
    explicit SettingsDatabaseFile(const wchar_t* folderTag = L"", const wchar_t* entry = L"Vexa")
        : folder(folderTag), entryName(entry), path(SettingsDatabase::DatabasePath(folder.Path(), entryName)) {}

    // Sorting by config_id gives insertion order, which is the order of kExpectedDefaults. The
    // rows are read from the file at path, not through db.
    std::vector<std::string> ConfigRows() {
        return QueryRows(path, "SELECT profile, key, value FROM t_config_data ORDER BY config_id");
    }

    TempDataFolder folder;
    CString entryName;
    CString path;
    SettingsDatabase db;  // closed before the folder goes
};

// Chinese characters together with an accented Latin letter do not fit a Western ANSI code page,
// so a path that is narrowed on its way to SQLite would lose characters and name another file.
class SettingsDatabaseNonAsciiFile : public SettingsDatabaseFile {
protected:
    SettingsDatabaseNonAsciiFile() : SettingsDatabaseFile(L"_\x8BBE\x7F6E_\x00E9", L"\x952E\x76D8 Pro") {}
};

}  // namespace

// The file must not exist at first, or the test would only show that an old one was read.
TEST_F(SettingsDatabaseFile, NewFileHoldsExactlyTheSchemaAndDefaults) {
    ASSERT_FALSE(FileExists(path));
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    EXPECT_TRUE(db.IsOpened());
    // Pins the naming rule as literal text: the folder, then "db", then the entry name with
    // "_datav8.db". Existing settings would no longer be found if this changed.
    EXPECT_EQ(path, folder.Path() + L"db\\Vexa_datav8.db");
    ASSERT_TRUE(FileExists(path));

    std::vector<std::string> expected;
    for (const SchemaObject& object : kExpectedSchema) {
        expected.push_back(std::string(object.type) + "|" + object.name + "|" + object.sql);
    }
    // Names beginning with "sqlite" are SQLite's own and are checked by the next query.
    EXPECT_EQ(QueryRows(path, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY rowid"),
              expected);
    // Exactly one internal object is allowed. A UNIQUE constraint, for example, would add an
    // sqlite_autoindex entry and show up here.
    EXPECT_EQ(QueryRows(path, "SELECT name FROM sqlite_master WHERE name LIKE 'sqlite%'"),
              std::vector<std::string>{"sqlite_sequence"});
    EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
    // Only the configuration table is filled at creation. Each other table is counted by itself so
    // that a failure names the table.
    for (const SchemaObject& object : kExpectedSchema) {
        if (std::string(object.type) != "table" || std::string(object.name) == "t_config_data") continue;
        std::string count = "SELECT count(*) FROM " + std::string(object.name);
        EXPECT_EQ(QueryRows(path, count.c_str()), std::vector<std::string>{"0"}) << object.name;
    }
}

// Reads the file with a SQLite build other than the program's own, which shows that the format is
// plain SQLite. It needs Wine and a host shell.
TEST_F(SettingsDatabaseFile, StockSqliteShellReadsTheFile) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    // Wine names host files, and the setup script installs the host's sqlite3 shell.
    ASSERT_NE(unixName, nullptr);
    ASSERT_TRUE(FileExists(L"Z:\\usr\\bin\\sqlite3")) << "no sqlite3 shell of the host (tools/setup-packages.sh installs it)";
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    // Closed first, so that the shell meets neither a lock nor unfinished work of this connection.
    ASSERT_TRUE(db.Close());

    CString output = folder.Path() + L"shell.txt";
    char* unixDatabase = unixName(path);
    char* unixOutput = unixName(output);
    ASSERT_TRUE(unixDatabase && unixOutput);
    // The answers go to a file through .output, because nothing here captures the output of the
    // child. The four statements give one line each, and the loop below counts on those four
    // lines.
    std::string commandLine = std::string("sqlite3 -readonly \"") + unixDatabase + "\" \".output " + unixOutput +
                              "\" \"PRAGMA integrity_check;\" \"SELECT count(*) FROM sqlite_master WHERE type='table';\""
                              " \"SELECT count(*) FROM sqlite_master WHERE type='index';\""
                              " \"SELECT value FROM t_config_data WHERE key='version';\"";
    // The names were copied into commandLine above, so the buffers, which the caller owns, can go
    // back to the process heap.
    HeapFree(GetProcessHeap(), 0, unixDatabase);
    HeapFree(GetProcessHeap(), 0, unixOutput);
    // CreateProcessW may write into its command line, so it gets a modifiable buffer with its own
    // terminating zero, not the text of a string.
    std::vector<wchar_t> command(commandLine.begin(), commandLine.end());
    command.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(L"Z:\\usr\\bin\\sqlite3", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A host program's process handle is signalled at once: wait for its four answer
    // lines instead (17 tables of the program and SQLite's own sequence table).
    std::string answer;
    // Tries up to 300 times with 100 ms between, about 30 seconds, and stops as soon as four line
    // ends are there. After a timeout the comparison below fails and shows what had arrived.
    for (int i = 0; i < 300 && std::count(answer.begin(), answer.end(), '\n') < 4; ++i) {
        Sleep(100);
        answer = ReadFileBytes(output);
    }
    // "ok" is the integrity check, 18 is the program's 17 tables plus sqlite_sequence, 14 is the
    // indexes, and the last line is the default version.
    EXPECT_EQ(answer, "ok\n18\n14\n1.0.1\n");
}

TEST_F(SettingsDatabaseFile, ReopeningAnExistingFileCreatesNothing) {
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    // Open again while the connection is held: kept as it is.
    EXPECT_TRUE(db.Open(folder.Path(), entryName));
    ASSERT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpened());
    // Gives the file a value that no new file has. If reopening wrote the defaults again, either
    // the changed version or the number of rows would differ.
    ExecOn(path, "UPDATE t_config_data SET value = 'changed' WHERE key = 'version'");
    std::vector<std::string> before = ConfigRows();
    std::vector<std::string> schema = QueryRows(path, "SELECT sql FROM sqlite_master");

    // This open finds a complete file, so both the rows and the schema must stay as they were
    // recorded.
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    EXPECT_TRUE(db.IsOpened());
    ASSERT_TRUE(db.Close());
    EXPECT_EQ(ConfigRows(), before);
    EXPECT_EQ(QueryRows(path, "SELECT sql FROM sqlite_master"), schema);
}

TEST_F(SettingsDatabaseFile, FileThatIsNoDatabaseIsSetAsideAndANewOneTakesItsPlace) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk;
    for (int i = 0; i < 8192; ++i) junk += static_cast<char>(random());
    std::string text;
    for (int i = 0; i < 200; ++i) text += "this is a text file, not a database\r\n";

    // Each file keeps its bytes under a free name of its own; none is overwritten.
    const std::pair<std::string, const wchar_t*> files[] = {{junk, L".not-a-database"}, {text, L".not-a-database-2"}};
    // The second round writes its text over the good database that the first round left at path.
    // The first set-aside name is taken by then, so the new one has to end in "-2".
    for (const auto& [bytes, suffix] : files) {
        WriteFileBytes(path, bytes);
        ASSERT_TRUE(db.Open(folder.Path(), entryName));
        EXPECT_TRUE(db.IsOpened());
        // The answer is the full path of the moved file, not just its suffix.
        EXPECT_EQ(db.SetAsideFile(), path + suffix);
        ASSERT_TRUE(db.Close());
        EXPECT_EQ(ReadFileBytes(path + suffix), bytes);
        EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
    }
    // Checked again after the second round, when a careless move could have replaced the first
    // file.
    EXPECT_EQ(ReadFileBytes(path + L".not-a-database"), junk);
    // The name reported belongs to the latest open only: the one from the second round must be
    // gone after a normal open.
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    EXPECT_EQ(db.SetAsideFile(), L"");   // a good file moves nothing
}

TEST_F(SettingsDatabaseFile, DatabaseWithoutTheProgramsTablesIsFilledAsANewOne) {
    std::vector<std::string> expectedSchema;
    for (const SchemaObject& object : kExpectedSchema) {
        expectedSchema.push_back(std::string(object.type) + "|" + object.name + "|" + object.sql);
    }
    // The first two creation statements without any rows, as if creation had ended after
    // t_profile_data and before its index.
    const std::string firstTables = std::string(kExpectedSchema[0].sql) + "; " + kExpectedSchema[1].sql;
    struct Case {
        const char* what;
        std::string sql;   // run on a zero-byte file before the open; empty: left as it is
    };
    const Case cases[] = {
        {"zero-byte file", ""},
        {"creation stopped part-way", firstTables},
        {"other tables only", "CREATE TABLE notes(id INTEGER, text TEXT); INSERT INTO notes VALUES (1, 'kept');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On the first pass nothing has been opened yet, so Close must also succeed on a closed
        // database.
        ASSERT_TRUE(db.Close());
        // The first pass has no file to delete, and that one error is accepted; any other would
        // leave the previous case's data in place.
        ASSERT_TRUE(DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND);
        // SQLite takes a file of zero bytes for an empty database, so the statements of the case
        // can run on it directly.
        WriteFileBytes(path, "");
        if (!c.sql.empty()) ExecOn(path, c.sql.c_str());

        ASSERT_TRUE(db.Open(folder.Path(), entryName));
        EXPECT_TRUE(db.IsOpened());
        EXPECT_EQ(db.SetAsideFile(), L"");
        ASSERT_TRUE(db.Close());
        // tbl_name is the table an object belongs to, so this leaves out the notes table and would
        // leave out its indexes as well. What remains must match a new file in content and order,
        // even when the first two tables were already there.
        EXPECT_EQ(QueryRows(path, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' AND "
                                  "tbl_name <> 'notes' ORDER BY rowid"),
                  expectedSchema);
        EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
    }
    EXPECT_EQ(QueryRows(path, "SELECT id, text FROM notes"), std::vector<std::string>{"1|kept"});   // the last case's own table
}

TEST_F(SettingsDatabaseFile, CreationFailingPartWayLeavesNothingOfItself) {
    // The 20th creation statement makes table t_userlight_data; an index of that name
    // already in the file makes it fail after 19 statements have run.
    WriteFileBytes(path, "");
    // Tables and indexes share one set of names in SQLite, so this index blocks the table of the
    // same name.
    ExecOn(path, "CREATE TABLE notes(id INTEGER, text TEXT); INSERT INTO notes VALUES (1, 'kept');"
                 "CREATE INDEX t_userlight_data ON notes(id);");
    const std::vector<std::string> schema = QueryRows(path, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
    // The whole file is kept for comparison, since equal schema rows alone would not show other
    // changes left behind by a half-finished creation.
    const std::string bytes = ReadFileBytes(path);

    EXPECT_FALSE(db.Open(folder.Path(), entryName));
    EXPECT_FALSE(db.IsOpened());
    EXPECT_EQ(db.SetAsideFile(), L"");   // a database of another kind is never moved
    EXPECT_EQ(QueryRows(path, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid"), schema);
    EXPECT_EQ(ReadFileBytes(path), bytes);

    // Without the obstacle the same file gets everything.
    ExecOn(path, "DROP INDEX t_userlight_data");
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    ASSERT_TRUE(db.Close());
    // The 17 tables, 14 indexes and sqlite_sequence make 32; the user's notes table is left out of
    // the count.
    EXPECT_EQ(QueryRows(path, "SELECT count(*) FROM sqlite_master WHERE tbl_name <> 'notes'").front(), "32");
    EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
}

// Open does not create the folder itself, it fails. OpenOrKeepInMemory, tested further down, goes
// on in memory in the same situation.
TEST_F(SettingsDatabaseFile, MissingDbFolderMakesOpenFail) {
    ASSERT_TRUE(RemoveDirectoryW(folder.DbFolder()));
    EXPECT_FALSE(db.Open(folder.Path(), entryName));
    EXPECT_FALSE(db.IsOpened());
    EXPECT_FALSE(FileExists(path));
}

// Here the file did not exist before, so a failed open must remove what it began. In
// CreationFailingPartWayLeavesNothingOfItself the file was there first and has to be kept.
TEST_F(SettingsDatabaseFile, FailedCreationLeavesNoHalfMadeFile) {
    // A folder where SQLite wants its rollback journal makes every creation write fail.
    CString journal = path + L"-journal";
    // SQLite names the journal after the database with "-journal" added, and it cannot create a
    // file where a folder of that name stands.
    ASSERT_TRUE(CreateDirectoryW(journal, nullptr));
    EXPECT_FALSE(db.Open(folder.Path(), entryName));
    EXPECT_FALSE(db.IsOpened());
    EXPECT_FALSE(FileExists(path));

    // Once the obstacle is gone the next open creates the whole file.
    ASSERT_TRUE(RemoveDirectoryW(journal));
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    ASSERT_TRUE(db.Close());
    EXPECT_EQ(QueryRows(path, "SELECT count(*) FROM sqlite_master").front(), "32");
    EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
}

TEST_F(SettingsDatabaseFile, RestoreDefaultsSequenceReportsEachStep) {
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    // Adds a second full set of defaults for another profile: 43 rows for profile 0 and 43 for
    // profile 5 make 86.
    EXPECT_TRUE(db.InsertDefaultConfig(5));
    ASSERT_EQ(ConfigRows().size(), 86u);

    // Windows keeps an open file: the delete is refused and says so.
    EXPECT_FALSE(SettingsDatabase::DeleteDatabaseFile(folder.Path(), entryName));
    EXPECT_TRUE(FileExists(path));

    // Closing has to come before the delete, because the open connection is what made the first
    // attempt fail.
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpened());
    EXPECT_FALSE(db.InsertDefaultConfig(6));  // closed: touches no file
    EXPECT_EQ(ConfigRows().size(), 86u);
    EXPECT_TRUE(SettingsDatabase::DeleteDatabaseFile(folder.Path(), entryName));
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(SettingsDatabase::DeleteDatabaseFile(folder.Path(), entryName));  // nothing left to delete
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    EXPECT_TRUE(db.Close());
    // Only the defaults of profile 0 are there, so the rows of profile 5 went with the old file.
    EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
}

TEST_F(SettingsDatabaseNonAsciiFile, NonAsciiFolderAndEntryNameNameOneFile) {
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    ASSERT_TRUE(FileExists(path));
    ASSERT_TRUE(db.Close());
    // The second open must find the file the first one created (no second set of rows).
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    ASSERT_TRUE(db.Close());
    EXPECT_EQ(ConfigRows(), ExpectedConfigRows(0));
    // Lists the folder to see the name as it is really stored. A wrongly converted name could
    // still be found by the same wrong conversion, but not match this literal.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(folder.DbFolder() + L"*.db", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, L"\x952E\x76D8 Pro_datav8.db");
    // A second .db file would mean that two opens turned the same name into different paths.
    EXPECT_FALSE(FindNextFileW(search, &found));
    // A search handle is released with FindClose, not with CloseHandle.
    FindClose(search);
}

TEST_F(SettingsDatabaseFile, ConcurrentCallersNeitherInterleaveNorDeadlock) {
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    // With 15 calls each, one thread fills profiles 100 to 114 and the other 200 to 214, so their
    // rows never mix under one profile number.
    constexpr int kPerThread = 15;
    auto writer = [this](int firstProfile) {
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_TRUE(db.InsertDefaultConfig(firstProfile + i));
            // The answer does not matter; the call puts a second locking method between the
            // writes. A deadlock would show as a test that never ends.
            db.IsOpened();
        }
    };
    std::thread a(writer, 100);
    std::thread b(writer, 200);
    a.join();
    b.join();
    ASSERT_TRUE(db.Close());
    // The first and last profile of each thread are compared in full; the two counts below cover
    // all the others.
    for (int profile : {100, 114, 200, 214}) {
        std::string sql = "SELECT profile, key, value FROM t_config_data WHERE profile = " + std::to_string(profile) +
                          " ORDER BY config_id";
        EXPECT_EQ(QueryRows(path, sql.c_str()), ExpectedConfigRows(profile));
    }
    // 43 rows for each of 31 sets, the one made at opening and 30 from the threads, give 1333. In
    // the query after this one, 43 ids in a row mean that the highest minus the lowest is 42, so
    // any other difference shows that another call's rows came in between.
    EXPECT_EQ(QueryRows(path, "SELECT count(*) FROM t_config_data").front(), std::to_string(43 * (1 + 2 * kPerThread)));
    // Each call's rows are contiguous: no call ran inside another one.
    EXPECT_EQ(QueryRows(path, "SELECT count(*) FROM (SELECT profile FROM t_config_data GROUP BY profile "
                              "HAVING max(config_id) - min(config_id) <> 42)").front(), "0");
}

// A settings file whose changes cannot be written (here its journal cannot be made), or no
// file at all (its folder gone): the settings are kept in memory, every change works and
// reads back as made, the file is left as it was, and the handler hears of it once, at the
// first change.
TEST_F(SettingsDatabaseFile, AFileThatCannotBeWrittenKeepsTheSettingsInMemoryAndSaysSoOnce) {
    const struct {
        const char* name;
        bool fileExists;
    } cases[] = {{"changes refused by the file", true}, {"no folder for the file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString journal = path + L"-journal";
        if (c.fileExists) {
            ASSERT_TRUE(db.Open(folder.Path(), entryName));
            // Marks the file with a value that differs from the default, so that the read further
            // down can tell whether the copy in memory came from the file or was newly made.
            ASSERT_TRUE(db.Profiles().SetConfigValue(0, L"version", L"from the file"));
            ASSERT_TRUE(db.Close());
            // The obstacle is set up only after the change above is stored and the database
            // closed; earlier it would have blocked that write too.
            ASSERT_TRUE(CreateDirectoryW(journal, nullptr));
        } else {
            ASSERT_TRUE(RemoveDirectoryW(folder.DbFolder()));
        }
        const std::string before = ReadFileBytes(path);
        int told = 0;
        // The handler refers to the local counter, so it has to be taken off before the counter
        // goes out of scope.
        db.SetUnsavedChangeHandler([&] { ++told; });

        ASSERT_TRUE(db.OpenOrKeepInMemory(folder.Path(), entryName));
        EXPECT_EQ(db.UnwritableFile(), path);
        EXPECT_EQ(told, 0) << "nothing is said before a change";
        CString version;
        // Reading counts as no change. The expected text is the marker when there is a file to
        // load, and the default version when there is none.
        ASSERT_TRUE(db.Profiles().GetConfigValue(0, L"version", version));
        EXPECT_EQ(version, c.fileExists ? CString(L"from the file") : CString(L"1.0.1"));
        // The first change, and so the moment the handler is called. The rename below is a second
        // change and must leave the count at 1.
        const int macro = db.Macros().AddMacro(L"kept in memory");
        EXPECT_GT(macro, 0);
        EXPECT_TRUE(db.Macros().RenameMacro(macro, L"renamed"));
        MacroRecord stored;
        ASSERT_TRUE(db.Macros().GetMacro(macro, stored));
        EXPECT_EQ(stored.name, CString(L"renamed"));
        EXPECT_EQ(told, 1);
        ASSERT_TRUE(db.Close());
        EXPECT_TRUE(ReadFileBytes(path) == before) << "the file is left as it was";

        // told ends with this pass of the loop while db lives on, so the handler is removed here.
        db.SetUnsavedChangeHandler(nullptr);
        // Undoes the obstacle for what follows. The first case must also delete the database,
        // because the second removes the db folder and Windows only removes an empty one; the
        // second puts the folder back for the open after the loop.
        if (c.fileExists) {
            ASSERT_TRUE(RemoveDirectoryW(journal));
            ASSERT_TRUE(DeleteFileW(path));
        } else {
            ASSERT_TRUE(CreateDirectoryW(folder.DbFolder(), nullptr));
        }
    }
    // A file that can be written says nothing.
    int told = 0;
    db.SetUnsavedChangeHandler([&] { ++told; });
    ASSERT_TRUE(db.OpenOrKeepInMemory(folder.Path(), entryName));
    EXPECT_EQ(db.UnwritableFile(), CString());
    EXPECT_GT(db.Macros().AddMacro(L"on file"), 0);
    EXPECT_EQ(told, 0);
    // db belongs to the fixture and outlives the test body, and with it the counter the handler
    // refers to.
    db.SetUnsavedChangeHandler(nullptr);
}

// Switching between entries while another thread writes: a statement waits for the
// switch instead of finding no database (the switch is one locked step), and opening the
// entry already open keeps its connection.
TEST_F(SettingsDatabaseFile, WritesDuringASwitchOfTheDatabaseAreNeverRefused) {
    ASSERT_TRUE(db.Open(folder.Path(), entryName));
    // Written by this thread and read by the other, which is why it is atomic and not a plain
    // bool.
    std::atomic<bool> stop{false};
    std::thread switcher([&] {
        while (!stop) {
            // The three opens cover both kinds of call: one for the entry already open, and two
            // that replace the database while the main thread is writing.
            db.Open(folder.Path(), entryName);         // the same entry: kept
            db.Open(folder.Path(), L"Other");          // another one in its place
            db.Open(folder.Path(), entryName);
        }
    });
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        // A stored macro has an id above 0. Each one lands in whichever of the two databases is
        // open at that moment, so the refusals are counted and not the rows.
        if (db.Macros().AddMacro(L"m") <= 0) ++refused;
    }
    stop = true;
    // The thread uses stop and the fixture by reference, so it has to end before they do, and
    // before Close.
    switcher.join();
    EXPECT_EQ(refused, 0);
    ASSERT_TRUE(db.Close());
    // The second entry has a file of its own, which is removed here once the connection is closed.
    SettingsDatabase::DeleteDatabaseFile(folder.Path(), L"Other");
}
