// Reading a whole profile at once: the same rows as the single readers give, nothing of
// a read that fails part-way or finds the file locked, and the read lock given back on
// every way out.
#include "FullProfile.h"
#include "OpenDatabaseTest.h"
#include "ProfileSnapshot.h"
#include "SettingsSchema.h"
#include "Utf8ToWide.h"
#include "WideToUtf8.h"

#include <sqlite3.h>

#include <string>

namespace {

// A connection of the test's own to the settings file.
class OtherConnection {
public:
    explicit OtherConnection(const CString& file) {
        sqlite3_open_v2(WideToUtf8(file).c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

class ProfileReadTest : public OpenDatabaseTest {
protected:
    // True when another connection can write and commit now, which it cannot while the
    // database's own connection still holds a read lock.
    bool OtherConnectionCanCommit() {
        OtherConnection other(File());
        return other.Exec("CREATE TABLE IF NOT EXISTS lock_probe(x); INSERT INTO lock_probe VALUES (1)") == SQLITE_OK;
    }
    // A snapshot holding what an earlier read left, to see that a failed read keeps it.
    static void FillStale(ProfileSnapshot& snapshot) {
        snapshot = ProfileSnapshot();
        snapshot.name = L"stale";
        snapshot.keyMacros.push_back(std::make_unique<KeyMacroRecord>());
        snapshot.activeLightMode = 77;
    }
    static void ExpectStale(const ProfileSnapshot& snapshot) {
        EXPECT_EQ(snapshot.name, CString(L"stale"));
        EXPECT_EQ(snapshot.keyMacros.size(), 1u);
        EXPECT_EQ(snapshot.activeLightMode, 77);
        EXPECT_TRUE(snapshot.config.empty());
        EXPECT_TRUE(snapshot.keyPerfs.empty());
    }
};

}  // namespace

TEST_F(ProfileReadTest, HoldsTheRowsTheSingleReadersGiveForThatProfileOnly) {
    FillProfile(db, 1);
    FillProfile(db, 2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db.Profiles().SetConfigValue(2, L"version", L"2.5"));
    ASSERT_TRUE(db.Lighting().SetActiveLightMode(2, 3));
    for (int profile : {2, 0}) {
        SCOPED_TRACE(profile);
        ProfileSnapshot read;
        ASSERT_TRUE(db.ReadProfile(profile, read));
        CString name;
        EXPECT_EQ(read.hasProfileRow, db.Profiles().GetProfileName(profile, name));
        EXPECT_EQ(read.name, name);
        size_t configRows = 0;
        for (const DefaultConfigRow& row : kDefaultConfig) {
            CString value;
            const CString key = Utf8ToWide(row.key);
            const bool stored = db.Profiles().GetConfigValue(profile, key, value);
            ASSERT_EQ(read.ConfigValue(key) != nullptr, stored) << row.key;
            if (stored) {
                EXPECT_EQ(*read.ConfigValue(key), value) << row.key;
            }
            configRows += stored;
        }
        EXPECT_EQ(read.config.size(), configRows);
        RecordList<KeyMacroRecord> macros;
        EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfProfile(profile, macros).Failed());
        EXPECT_EQ(FieldsOf(read.keyMacros), FieldsOf(macros));
        RecordList<KeyPerfRecord> perfs;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(profile, perfs).Failed());
        EXPECT_EQ(FieldsOf(read.keyPerfs), FieldsOf(perfs));
        RecordList<LightRecord> lights;
        EXPECT_FALSE(db.Lighting().GetLightsOfProfile(profile, lights).Failed());
        EXPECT_EQ(FieldsOf(read.lights), FieldsOf(lights));
        EXPECT_EQ(read.activeLightMode, db.Lighting().GetActiveLightMode(profile));
        RecordList<UserLightRgbRecord> colours;
        EXPECT_FALSE(db.Lighting().GetUserLightColors(profile, colours).Failed());
        EXPECT_EQ(FieldsOf(read.userLightColors), FieldsOf(colours));
        RecordList<MagneticKeyRecord> advanced;
        EXPECT_FALSE(db.KeyAssignments().GetMagneticKeysOfProfile(profile, advanced).Failed());
        EXPECT_EQ(FieldsOf(read.advancedKeys), FieldsOf(advanced));
        ASSERT_EQ(read.advancedKeySteps.size(), advanced.size());
        for (size_t i = 0; i < advanced.size(); ++i) {
            RecordList<KeyItemRecord> steps;
            EXPECT_FALSE(db.KeyAssignments().GetKeyItems(advanced[i]->macro_id, steps).Failed());
            EXPECT_EQ(FieldsOf(read.advancedKeySteps[i]), FieldsOf(steps));
        }
        MusicLayerRecord music;
        EXPECT_EQ(read.hasMusicLayer, db.Lighting().GetMusicLayer(profile, music));
        EXPECT_EQ(Fields(read.musicLayer), Fields(music));
        EXPECT_TRUE(OtherConnectionCanCommit()) << "the read lock was kept";
    }
    // Profile 2 as filled: every table held rows of it.
    ProfileSnapshot read;
    ASSERT_TRUE(db.ReadProfile(2, read));
    EXPECT_EQ(read.name, CString(L"Bench"));
    EXPECT_EQ(read.config.size(), static_cast<size_t>(kDefaultConfigCount));
    EXPECT_EQ(*read.ConfigValue(L"version"), CString(L"2.5"));
    EXPECT_EQ(read.keyMacros.size(), static_cast<size_t>(kFullProfileKeys * kFullProfileLayers));
    EXPECT_EQ(read.activeLightMode, 3);
    EXPECT_EQ(read.advancedKeySteps.back().size(), static_cast<size_t>(kFullProfileStepsPerKey));
    EXPECT_TRUE(read.hasMusicLayer);
}

// The profile's tables broken in turn, as a damaged file or a failing statement breaks
// them: the read answers false part-way, the caller's snapshot keeps what it held, and
// the connection is left outside any transaction, able to write.
TEST_F(ProfileReadTest, ReadThatFailsPartWayLeavesNothingHalfReadAndNoLock) {
    FillProfile(db, 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db.Close());
    const std::string intact = ReadFileBytes(File());
    const int pageSize = std::stoi(Scalar("PRAGMA page_size"));
    const auto expectFailedRead = [&](int round) {
        ProfileSnapshot snapshot;
        FillStale(snapshot);
        EXPECT_FALSE(db.ReadProfile(1, snapshot));
        ExpectStale(snapshot);
        EXPECT_TRUE(OtherConnectionCanCommit()) << "the read lock was kept";
        const std::string name = "after " + std::to_string(round);
        const int macro = db.Macros().AddMacro(Utf8ToWide(name.c_str()));
        EXPECT_GT(macro, 0);
        EXPECT_EQ(Scalar("SELECT name FROM t_macro_data WHERE macro_id = " + std::to_string(macro)), name);
        ASSERT_TRUE(db.Close());
    };
    int round = 0;
    // A damaged file: the table's first page overwritten (SQLite ends the transaction
    // itself when it finds the damage).
    for (const char* table : {"t_profile_data", "t_key_perf_data", "t_userlightrgb_data", "t_key_item_data",
                              "t_musiclayer_data"}) {
        SCOPED_TRACE(table);
        WriteFileBytes(File(), intact);
        const int page = std::stoi(Scalar(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + table + "'"));
        std::string broken = intact;
        broken.replace(static_cast<size_t>(page - 1) * pageSize, pageSize, pageSize, '\xA5');
        WriteFileBytes(File(), broken);
        ASSERT_TRUE(db.Open(folder.Path(), L"Vexa"));
        expectFailedRead(++round);
    }
    // A statement that fails after some rows (the table behind a view that overflows on
    // a later row), the transaction still open.
    const struct {
        const char* table;
        const char* failingRow;
    } failingStatements[] = {{"t_config_data", "key = 'version'"},
                             {"t_key_macro_data", "key_code = 64 AND fn_layer = 2"},
                             {"t_key_perf_data", "key_code = 64"},
                             {"t_light_data", "mode = 10"},
                             {"t_userlightrgb_data", "key_code = 64"},
                             {"t_magnetic_key_data", "key_value = 5"},
                             {"t_key_item_data", "key_value = 2"}};
    for (const auto& failing : failingStatements) {
        SCOPED_TRACE(failing.table);
        WriteFileBytes(File(), intact);
        ASSERT_TRUE(db.Open(folder.Path(), L"Vexa"));
        const std::string table = failing.table;
        ExecOn(File(), ("ALTER TABLE " + table + " RENAME TO kept; CREATE VIEW " + table +
                        " AS SELECT * FROM kept WHERE CASE WHEN " + failing.failingRow +
                        " THEN abs(-9223372036854775807 - 1) ELSE 1 END")
                           .c_str());
        expectFailedRead(++round);
    }
}

TEST_F(ProfileReadTest, LockedOrClosedDatabaseGivesFalseAndKeepsTheSnapshot) {
    FillProfile(db, 1);
    if (HasFatalFailure()) return;
    ProfileSnapshot snapshot;
    FillStale(snapshot);
    {
        OtherConnection writer(File());
        ASSERT_EQ(writer.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        EXPECT_FALSE(db.ReadProfile(1, snapshot));
        ExpectStale(snapshot);
    }
    ASSERT_TRUE(db.ReadProfile(1, snapshot));   // the writer is gone
    EXPECT_EQ(snapshot.name, CString(L"Bench"));
    ASSERT_TRUE(db.Close());
    FillStale(snapshot);
    EXPECT_FALSE(db.ReadProfile(1, snapshot));
    ExpectStale(snapshot);
}
