/*
 * Checks two promises of the settings database's writers: a bulk write lands whole or not at all,
 * and a call on a closed database answers zero instead of crashing. The bulk test runs a table of
 * cases, each pairing a writer with a trigger that makes its middle record fail, and counts rows
 * through the database file. The closed test folds the answers of the storage methods into ints,
 * so one loop can compare them with 0. The last test lets two threads share one connection and
 * then counts the rows they left.
 */
#include "OpenDatabaseTest.h"

#include <functional>
#include <thread>

namespace {

// Profile 1 is fixed here, and TwoThreadsWritingAtOnceKeepEveryRow reads back with that same
// profile number. Fields not set here keep what KeyMacroRecord starts with; that test sets
// fn_layer itself afterwards.
KeyMacroRecord Key(int keyCode, int type) {
    KeyMacroRecord r;
    r.profile = 1;
    r.key_code = keyCode;
    r.macro_type = type;
    return r;
}

// The mode is the field UpdateKeyPerfs is seen to change: its case stores mode 0, writes mode 2
// and counts the rows with mode 2.
KeyPerfRecord Perf(int keyCode, int mode) {
    KeyPerfRecord r;
    r.profile = 1;
    r.key_code = keyCode;
    r.key_mode = mode;
    return r;
}

// Steps have no key code, so record_index takes its part: index 99 is the one the trigger refuses.
MacroStepRecord Step(int index) {
    MacroStepRecord r;
    r.macro_id = 1;
    r.record_index = index;
    return r;
}

// A bulk writer given three records, the middle one refused by a trigger when bad.
struct BulkCase {
    const char* name;
    // Empty for the insert cases, which start from empty tables. The update cases use it to store
    // the rows they are going to change.
    std::function<void(SettingsDatabase&)> setup;
    const char* refuse;  // trigger that refuses the record with key 99
    // The middle value decides the outcome: 99 meets the trigger, 7 passes it. The result must be
    // true only for a complete write, so a writer that answers with a count has to be compared
    // with 3 inside the lambda.
    std::function<bool(SettingsDatabase&, int middle)> write;
    // For an update this must count rows holding the new value, not all rows, because the rows
    // themselves exist before the write.
    const char* written;  // count of the rows the writer wrote
};

// The update cases store keys 4, 99, 7 and 5, so that both middle values, 99 and 7, have a row to
// change. The trigger text has to name the same table and the same event as the writer; otherwise
// nothing is refused and the first expectation of the test fails.
const BulkCase kBulkCases[] = {
    {"InsertKeyMacros", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.KeyAssignments().InsertKeyMacros({Key(4, 2), Key(m, 2), Key(5, 2)}); },
     "SELECT count(*) FROM t_key_macro_data"},
    {"UpdateKeyMacros",
     [](SettingsDatabase& db) { ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({Key(4, 2), Key(99, 2), Key(7, 2), Key(5, 2)})); },
     "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.KeyAssignments().UpdateKeyMacros({Key(4, 6), Key(m, 6), Key(5, 6)}); },
     "SELECT count(*) FROM t_key_macro_data WHERE macro_type = 6"},
    {"InsertKeyPerfs", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_key_perf_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.KeyPerfs().InsertKeyPerfs({Perf(4, 1), Perf(m, 1), Perf(5, 1)}); },
     "SELECT count(*) FROM t_key_perf_data"},
    {"UpdateKeyPerfs",
     [](SettingsDatabase& db) { ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs({Perf(4, 0), Perf(99, 0), Perf(7, 0), Perf(5, 0)})); },
     "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_perf_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.KeyPerfs().UpdateKeyPerfs({Perf(4, 2), Perf(m, 2), Perf(5, 2)}); },
     "SELECT count(*) FROM t_key_perf_data WHERE key_mode = 2"},
    {"InsertMacroSteps", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.Macros().InsertMacroSteps({Step(0), Step(m), Step(1)}); },
     "SELECT count(*) FROM t_macrorecord"},
    {"InsertUserLightColors", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_userlightrgb_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); "
     "END",
     [](SettingsDatabase& db, int m) { return db.Lighting().InsertUserLightColors({{0, 1, 1, 4, 1}, {0, 1, 1, m, 2}, {0, 1, 1, 5, 3}}) == 3; },
     "SELECT count(*) FROM t_userlightrgb_data"},
};

}  // namespace

// RAISE(ABORT) undoes only the statement that hit the trigger, so the record written before it
// stays unless the writer rolls back its whole transaction. That is what the zero count proves.
TEST_F(OpenDatabaseTest, BulkWriterThatFailsHalfWayLeavesNothing) {
    for (const BulkCase& c : kBulkCases) {
        SCOPED_TRACE(c.name);
        // The trigger must go before the setup runs: the one left by InsertKeyMacros would refuse
        // key 99, which the setup of UpdateKeyMacros inserts. All cases also share the trigger
        // name, so a second CREATE TRIGGER would fail while the old one exists. Emptying the
        // tables makes every count start at zero.
        ExecOn(File(), "DELETE FROM t_key_macro_data; DELETE FROM t_key_perf_data; DELETE FROM t_macrorecord; "
                       "DELETE FROM t_userlightrgb_data; DROP TRIGGER IF EXISTS refuse;");
        if (c.setup) c.setup(db);
        ExecOn(File(), c.refuse);
        // Record 4 has already been accepted when 99 is refused. In an update case the count of 0
        // means that row 4 is back at its old value.
        EXPECT_FALSE(c.write(db, 99));
        EXPECT_EQ(Scalar(c.written), "0");
        // The connection is not left inside the transaction: the next write commits and
        // another connection sees it.
        EXPECT_TRUE(c.write(db, 7));
        // Keys 4, 7 and 5 make three. In an update case a fourth row, key 99, is still there with
        // its old value and is not counted.
        EXPECT_EQ(Scalar(c.written), "3");
    }
}

TEST_F(OpenDatabaseTest, EveryMethodFailsQuietlyWhileClosed) {
    ASSERT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpened());
    KeyMacroRecord key;
    MagneticKeyRecord magnetic;
    KeyItemRecord item;
    ProfileRecord profile;
    MacroRecord macro;
    MacroStepRecord step;
    LightRecord light;
    MusicLayerRecord layer;
    // Starts non-empty so that a reader which fails without clearing its output is noticed: the
    // five letters would make the GetConfigValue entry 5 instead of 0.
    CString text = L"stale";
    RecordList<KeyMacroRecord> keys;
    // One row is put in beforehand for the same reason. GetKeyMacrosOfLayer is the first reader to
    // get this list, and a row left in it would make its answer 1.
    keys.push_back(std::make_unique<KeyMacroRecord>());
    RecordList<MagneticKeyRecord> magnetics;
    RecordList<KeyItemRecord> items;
    RecordList<ProfileRecord> profiles;
    RecordList<KeyPerfRecord> perfs;
    RecordList<MacroRecord> macros;
    RecordList<MacroStepRecord> steps;
    RecordList<LightRecord> lights;
    RecordList<UserLightRgbRecord> colours;
    // Each lambda brings its result down to an int that is 0 only for a proper failure. Bools
    // become 0 or 1, and ids and counts are taken as they are. List readers add "did not fail" to
    // the size of the list, so an empty but successful answer gives 1 and is caught. The entries
    // run in table order and share the records and lists above. A new storage method needs an
    // entry here to be covered.
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"CountKeyMacros", [&] { return db.KeyAssignments().CountKeyMacros(0); }},
        {"InsertKeyMacros", [&] { return int(db.KeyAssignments().InsertKeyMacros({key})); }},
        {"InsertKeyMacros empty", [&] { return int(db.KeyAssignments().InsertKeyMacros({})); }},
        {"UpdateKeyMacro", [&] { return int(db.KeyAssignments().UpdateKeyMacro(key)); }},
        {"UpdateKeyMacros", [&] { return int(db.KeyAssignments().UpdateKeyMacros({key})); }},
        {"GetKeyMacro", [&] { return int(db.KeyAssignments().GetKeyMacro(0, 0, 0, key)); }},
        {"GetKeyMacrosOfLayer", [&] { return int(!db.KeyAssignments().GetKeyMacrosOfLayer(0, 0, keys).Failed()) + int(keys.size()); }},
        {"GetKeyMacrosOfProfile", [&] { return int(!db.KeyAssignments().GetKeyMacrosOfProfile(0, keys).Failed()) + int(keys.size()); }},
        {"GetAllKeyMacros", [&] { return int(!db.KeyAssignments().GetAllKeyMacros(keys).Failed()) + int(keys.size()); }},
        {"InsertMagneticKey", [&] { return db.KeyAssignments().InsertMagneticKey(magnetic); }},
        {"GetMagneticKeysOfProfile", [&] { return int(!db.KeyAssignments().GetMagneticKeysOfProfile(0, magnetics).Failed()) + int(magnetics.size()); }},
        {"GetMagneticKey", [&] { return int(db.KeyAssignments().GetMagneticKey(1, magnetic)); }},
        {"UpdateMagneticKey", [&] { return int(db.KeyAssignments().UpdateMagneticKey(1, magnetic)); }},
        {"DeleteMagneticKey", [&] { return int(db.KeyAssignments().DeleteMagneticKey(1)); }},
        {"InsertKeyItem", [&] { return db.KeyAssignments().InsertKeyItem(item); }},
        {"DeleteKeyItems", [&] { return int(db.KeyAssignments().DeleteKeyItems(1)); }},
        {"GetKeyItems", [&] { return int(!db.KeyAssignments().GetKeyItems(1, items).Failed()) + int(items.size()); }},
        {"SetConfigValue", [&] { return int(db.Profiles().SetConfigValue(0, L"version", L"2")); }},
        {"GetConfigValue", [&] { return int(db.Profiles().GetConfigValue(0, L"version", text)) + text.GetLength(); }},
        {"InsertProfile", [&] { return db.Profiles().InsertProfile(profile); }},
        {"DeleteProfile", [&] { return int(db.Profiles().DeleteProfile(1)); }},
        {"RenameProfile", [&] { return int(db.Profiles().RenameProfile(1, L"x")); }},
        {"GetProfileName", [&] { return int(db.Profiles().GetProfileName(1, text)) + text.GetLength(); }},
        {"GetProfiles", [&] { return int(!db.Profiles().GetProfiles(profiles).Failed()) + int(profiles.size()); }},
        {"SetActiveProfile", [&] { return int(db.Profiles().SetActiveProfile(1)); }},
        {"GetActiveProfile", [&] { return db.Profiles().GetActiveProfile(); }},
        {"CountKeyPerfs", [&] { return db.KeyPerfs().CountKeyPerfs(0); }},
        {"InsertKeyPerfs", [&] { return int(db.KeyPerfs().InsertKeyPerfs({KeyPerfRecord{}})); }},
        {"UpdateKeyPerfs", [&] { return int(db.KeyPerfs().UpdateKeyPerfs({KeyPerfRecord{}})); }},
        {"GetKeyPerfs", [&] { return int(!db.KeyPerfs().GetKeyPerfs(0, perfs).Failed()) + int(perfs.size()); }},
        {"AddMacro", [&] { return db.Macros().AddMacro(L"M 1"); }},
        {"InsertMacro", [&] { return db.Macros().InsertMacro(macro); }},
        {"UpdateMacro", [&] { return int(db.Macros().UpdateMacro(macro)); }},
        {"DeleteMacro", [&] { return int(db.Macros().DeleteMacro(1)); }},
        {"GetMacro", [&] { return int(db.Macros().GetMacro(1, macro)); }},
        {"GetAllMacros", [&] { return int(!db.Macros().GetAllMacros(macros).Failed()) + int(macros.size()); }},
        {"InsertMacroStep", [&] { return db.Macros().InsertMacroStep(step); }},
        {"InsertMacroSteps", [&] { return int(db.Macros().InsertMacroSteps({step})); }},
        {"GetMacroSteps", [&] { return int(!db.Macros().GetMacroSteps(1, steps).Failed()) + int(steps.size()); }},
        {"DeleteMacroSteps", [&] { return int(db.Macros().DeleteMacroSteps(1)); }},
        {"CountAllMacroSteps", [&] { return db.Macros().CountAllMacroSteps(); }},
        {"CountMacroSteps", [&] { return db.Macros().CountMacroSteps(1); }},
        {"CountLights", [&] { return db.Lighting().CountLights(0); }},
        {"InsertLight", [&] { return db.Lighting().InsertLight(light); }},
        {"UpdateLight", [&] { return int(db.Lighting().UpdateLight(0, light)); }},
        {"SetActiveLightMode", [&] { return int(db.Lighting().SetActiveLightMode(0, 0)); }},
        {"GetActiveLightMode", [&] { return db.Lighting().GetActiveLightMode(0); }},
        {"GetLight", [&] { return int(db.Lighting().GetLight(0, 0, light)); }},
        {"GetLightsOfProfile", [&] { return int(!db.Lighting().GetLightsOfProfile(0, lights).Failed()) + int(lights.size()); }},
        {"InsertUserLightColors", [&] { return db.Lighting().InsertUserLightColors({UserLightRgbRecord{}}); }},
        {"DeleteUserLightColors", [&] { return int(db.Lighting().DeleteUserLightColors(0)); }},
        {"GetUserLightColors", [&] { return int(!db.Lighting().GetUserLightColors(0, colours).Failed()) + int(colours.size()); }},
        {"CountMusicLayers", [&] { return db.Lighting().CountMusicLayers(0); }},
        {"InsertMusicLayer", [&] { return db.Lighting().InsertMusicLayer(0, L"Music", 1); }},
        {"GetMusicLayer", [&] { return int(db.Lighting().GetMusicLayer(0, layer)); }},
        {"UpdateMusicLayer", [&] { return int(db.Lighting().UpdateMusicLayer(0, layer)); }},
    };
    // A list reader answers that it failed (and leaves its list empty), never "no rows".
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), 0) << name;
    // None of the calls may have changed the file. The 32 objects are 17 tables, 14 indexes and
    // SQLite's own sqlite_sequence.
    EXPECT_EQ(Scalar("SELECT count(*) FROM sqlite_master"), "32");
    // Joining all matches shows an added row as well as a changed one: had SetConfigValue inserted
    // a second version, the text would read "1.0.1,2".
    EXPECT_EQ(Scalar("SELECT group_concat(value) FROM t_config_data WHERE key = 'version'"), "1.0.1");
}

// Both threads go through the same db object, so its methods have to keep one thread's transaction
// apart from the other's statements.
TEST_F(OpenDatabaseTest, TwoThreadsWritingAtOnceKeepEveryRow) {
    constexpr int kRounds = 25;
    std::thread keys([this] {
        for (int layer = 0; layer < kRounds; ++layer) {
            std::vector<KeyMacroRecord> rows;
            for (int code = 0; code < 10; ++code) rows.push_back(Key(code, 2));
            // A layer of its own for each round keeps the read below at exactly 10 rows, however
            // many rounds went before.
            for (auto& r : rows) r.fn_layer = layer;
            EXPECT_TRUE(db.KeyAssignments().InsertKeyMacros(rows));
            RecordList<KeyMacroRecord> read;
            EXPECT_EQ(db.KeyAssignments().GetKeyMacrosOfLayer(1, layer, read).Rows(), 10);
        }
    });
    std::thread macros([this] {
        for (int i = 0; i < kRounds; ++i) {
            // The name is the same each time; the rows are told apart by the returned id, which
            // the four steps below then carry.
            int id = db.Macros().AddMacro(L"M");
            EXPECT_GT(id, 0);
            std::vector<MacroStepRecord> steps(4);
            for (auto& s : steps) s.macro_id = id;
            EXPECT_TRUE(db.Macros().InsertMacroSteps(steps));
            EXPECT_TRUE(db.Profiles().SetConfigValue(0, L"tick_rate", CString(L'0' + i % 10)));
        }
    });
    // Both threads must have ended before Close, or a late write would meet a closed database and
    // fail its expectation.
    keys.join();
    macros.join();
    EXPECT_TRUE(db.Close());
    // 25 rounds of 10 keys give 250 rows; the other thread leaves 25 macros and 25 times 4, that
    // is 100, steps.
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_key_macro_data"), std::to_string(10 * kRounds));
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_macro_data"), std::to_string(kRounds));
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_macrorecord"), std::to_string(4 * kRounds));
    // tick_rate is already among the 43 default settings, so 25 calls of SetConfigValue must
    // change that one row and add none.
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_config_data"), "43");
}
