#include "OpenDatabaseTest.h"

#include <functional>
#include <thread>

namespace {

KeyMacroRecord Key(int keyCode, int type) {
    KeyMacroRecord r;
    r.profile = 1;
    r.key_code = keyCode;
    r.macro_type = type;
    return r;
}

KeyPerfRecord Perf(int keyCode, int mode) {
    KeyPerfRecord r;
    r.profile = 1;
    r.key_code = keyCode;
    r.key_mode = mode;
    return r;
}

MacroStepRecord Step(int index) {
    MacroStepRecord r;
    r.macro_id = 1;
    r.record_index = index;
    return r;
}

// A bulk writer given three records, the middle one refused by a trigger when bad.
struct BulkCase {
    const char* name;
    std::function<void(SettingsDatabase&)> setup;
    const char* refuse;  // trigger that refuses the record with key 99
    std::function<bool(SettingsDatabase&, int middle)> write;
    const char* written;  // count of the rows the writer wrote
};

const BulkCase kBulkCases[] = {
    {"InsertKeyMacros", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.InsertKeyMacros({Key(4, 2), Key(m, 2), Key(5, 2)}); },
     "SELECT count(*) FROM t_key_macro_data"},
    {"UpdateKeyMacros",
     [](SettingsDatabase& db) { ASSERT_TRUE(db.InsertKeyMacros({Key(4, 2), Key(99, 2), Key(7, 2), Key(5, 2)})); },
     "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.UpdateKeyMacros({Key(4, 6), Key(m, 6), Key(5, 6)}); },
     "SELECT count(*) FROM t_key_macro_data WHERE macro_type = 6"},
    {"InsertKeyPerfs", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_key_perf_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.InsertKeyPerfs({Perf(4, 1), Perf(m, 1), Perf(5, 1)}); },
     "SELECT count(*) FROM t_key_perf_data"},
    {"UpdateKeyPerfs",
     [](SettingsDatabase& db) { ASSERT_TRUE(db.InsertKeyPerfs({Perf(4, 0), Perf(99, 0), Perf(7, 0), Perf(5, 0)})); },
     "CREATE TRIGGER refuse BEFORE UPDATE ON t_key_perf_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.UpdateKeyPerfs({Perf(4, 2), Perf(m, 2), Perf(5, 2)}); },
     "SELECT count(*) FROM t_key_perf_data WHERE key_mode = 2"},
    {"InsertMacroSteps", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 99 BEGIN SELECT RAISE(ABORT, 'no'); END",
     [](SettingsDatabase& db, int m) { return db.InsertMacroSteps({Step(0), Step(m), Step(1)}); },
     "SELECT count(*) FROM t_macrorecord"},
    {"InsertUserLightColors", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON t_userlightrgb_data WHEN NEW.key_code = 99 BEGIN SELECT RAISE(ABORT, 'no'); "
     "END",
     [](SettingsDatabase& db, int m) { return db.InsertUserLightColors({{0, 1, 1, 4, 1}, {0, 1, 1, m, 2}, {0, 1, 1, 5, 3}}) == 3; },
     "SELECT count(*) FROM t_userlightrgb_data"},
};

}  // namespace

TEST_F(OpenDatabaseTest, BulkWriterThatFailsHalfWayLeavesNothing) {
    for (const BulkCase& c : kBulkCases) {
        SCOPED_TRACE(c.name);
        ExecOn(File(), "DELETE FROM t_key_macro_data; DELETE FROM t_key_perf_data; DELETE FROM t_macrorecord; "
                       "DELETE FROM t_userlightrgb_data; DROP TRIGGER IF EXISTS refuse;");
        if (c.setup) c.setup(db);
        ExecOn(File(), c.refuse);
        EXPECT_FALSE(c.write(db, 99));
        EXPECT_EQ(Scalar(c.written), "0");
        // The connection is not left inside the transaction: the next write commits and
        // another connection sees it.
        EXPECT_TRUE(c.write(db, 7));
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
    CString text = L"stale";
    RecordList<KeyMacroRecord> keys;
    keys.push_back(std::make_unique<KeyMacroRecord>());
    RecordList<MagneticKeyRecord> magnetics;
    RecordList<KeyItemRecord> items;
    RecordList<ProfileRecord> profiles;
    RecordList<KeyPerfRecord> perfs;
    RecordList<MacroRecord> macros;
    RecordList<MacroStepRecord> steps;
    RecordList<LightRecord> lights;
    RecordList<UserLightRgbRecord> colours;
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"CountKeyMacros", [&] { return db.CountKeyMacros(0); }},
        {"InsertKeyMacros", [&] { return int(db.InsertKeyMacros({key})); }},
        {"InsertKeyMacros empty", [&] { return int(db.InsertKeyMacros({})); }},
        {"UpdateKeyMacro", [&] { return int(db.UpdateKeyMacro(key)); }},
        {"UpdateKeyMacros", [&] { return int(db.UpdateKeyMacros({key})); }},
        {"GetKeyMacro", [&] { return int(db.GetKeyMacro(0, 0, 0, key)); }},
        {"GetKeyMacrosOfLayer", [&] { return db.GetKeyMacrosOfLayer(0, 0, keys) + int(keys.size()); }},
        {"GetKeyMacrosOfProfile", [&] { return db.GetKeyMacrosOfProfile(0, keys); }},
        {"GetAllKeyMacros", [&] { return db.GetAllKeyMacros(keys); }},
        {"InsertMagneticKey", [&] { return db.InsertMagneticKey(magnetic); }},
        {"GetMagneticKeysOfProfile", [&] { return db.GetMagneticKeysOfProfile(0, magnetics); }},
        {"GetMagneticKey", [&] { return int(db.GetMagneticKey(1, magnetic)); }},
        {"UpdateMagneticKey", [&] { return int(db.UpdateMagneticKey(1, magnetic)); }},
        {"DeleteMagneticKey", [&] { return int(db.DeleteMagneticKey(1)); }},
        {"InsertKeyItem", [&] { return db.InsertKeyItem(item); }},
        {"DeleteKeyItems", [&] { return int(db.DeleteKeyItems(1)); }},
        {"GetKeyItems", [&] { return db.GetKeyItems(1, items); }},
        {"SetConfigValue", [&] { return int(db.SetConfigValue(0, L"version", L"2")); }},
        {"GetConfigValue", [&] { return int(db.GetConfigValue(0, L"version", text)) + text.GetLength(); }},
        {"InsertProfile", [&] { return db.InsertProfile(profile); }},
        {"DeleteProfile", [&] { return int(db.DeleteProfile(1)); }},
        {"RenameProfile", [&] { return int(db.RenameProfile(1, L"x")); }},
        {"GetProfileName", [&] { return int(db.GetProfileName(1, text)) + text.GetLength(); }},
        {"GetProfiles", [&] { return db.GetProfiles(profiles); }},
        {"SetActiveProfile", [&] { return int(db.SetActiveProfile(1)); }},
        {"GetActiveProfile", [&] { return db.GetActiveProfile(); }},
        {"CountKeyPerfs", [&] { return db.CountKeyPerfs(0); }},
        {"InsertKeyPerfs", [&] { return int(db.InsertKeyPerfs({KeyPerfRecord{}})); }},
        {"UpdateKeyPerfs", [&] { return int(db.UpdateKeyPerfs({KeyPerfRecord{}})); }},
        {"GetKeyPerfs", [&] { return db.GetKeyPerfs(0, perfs); }},
        {"AddMacro", [&] { return db.AddMacro(L"M 1"); }},
        {"InsertMacro", [&] { return db.InsertMacro(macro); }},
        {"UpdateMacro", [&] { return int(db.UpdateMacro(macro)); }},
        {"DeleteMacro", [&] { return int(db.DeleteMacro(1)); }},
        {"GetMacro", [&] { return int(db.GetMacro(1, macro)); }},
        {"GetAllMacros", [&] { return db.GetAllMacros(macros); }},
        {"InsertMacroStep", [&] { return db.InsertMacroStep(step); }},
        {"InsertMacroSteps", [&] { return int(db.InsertMacroSteps({step})); }},
        {"GetMacroSteps", [&] { return db.GetMacroSteps(1, steps); }},
        {"DeleteMacroSteps", [&] { return int(db.DeleteMacroSteps(1)); }},
        {"CountAllMacroSteps", [&] { return db.CountAllMacroSteps(); }},
        {"CountMacroSteps", [&] { return db.CountMacroSteps(1); }},
        {"CountLights", [&] { return db.CountLights(0); }},
        {"InsertLight", [&] { return db.InsertLight(light); }},
        {"UpdateLight", [&] { return int(db.UpdateLight(0, light)); }},
        {"SetActiveLightMode", [&] { return int(db.SetActiveLightMode(0, 0)); }},
        {"GetActiveLightMode", [&] { return db.GetActiveLightMode(0); }},
        {"GetLight", [&] { return int(db.GetLight(0, 0, light)); }},
        {"GetLightsOfProfile", [&] { return db.GetLightsOfProfile(0, lights); }},
        {"InsertUserLightColors", [&] { return db.InsertUserLightColors({UserLightRgbRecord{}}); }},
        {"DeleteUserLightColors", [&] { return int(db.DeleteUserLightColors(0)); }},
        {"GetUserLightColors", [&] { return db.GetUserLightColors(0, colours); }},
        {"CountMusicLayers", [&] { return db.CountMusicLayers(0); }},
        {"InsertMusicLayer", [&] { return db.InsertMusicLayer(0, L"Music", 1); }},
        {"GetMusicLayer", [&] { return int(db.GetMusicLayer(0, layer)); }},
        {"UpdateMusicLayer", [&] { return int(db.UpdateMusicLayer(0, layer)); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(Scalar("SELECT count(*) FROM sqlite_master"), "32");
    EXPECT_EQ(Scalar("SELECT group_concat(value) FROM t_config_data WHERE key = 'version'"), "1.0.1");
}

TEST_F(OpenDatabaseTest, TwoThreadsWritingAtOnceKeepEveryRow) {
    constexpr int kRounds = 25;
    std::thread keys([this] {
        for (int layer = 0; layer < kRounds; ++layer) {
            std::vector<KeyMacroRecord> rows;
            for (int code = 0; code < 10; ++code) rows.push_back(Key(code, 2));
            for (auto& r : rows) r.fn_layer = layer;
            EXPECT_TRUE(db.InsertKeyMacros(rows));
            RecordList<KeyMacroRecord> read;
            EXPECT_EQ(db.GetKeyMacrosOfLayer(1, layer, read), 10);
        }
    });
    std::thread macros([this] {
        for (int i = 0; i < kRounds; ++i) {
            int id = db.AddMacro(L"M");
            EXPECT_GT(id, 0);
            std::vector<MacroStepRecord> steps(4);
            for (auto& s : steps) s.macro_id = id;
            EXPECT_TRUE(db.InsertMacroSteps(steps));
            EXPECT_TRUE(db.SetConfigValue(0, L"tick_rate", CString(L'0' + i % 10)));
        }
    });
    keys.join();
    macros.join();
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_key_macro_data"), std::to_string(10 * kRounds));
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_macro_data"), std::to_string(kRounds));
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_macrorecord"), std::to_string(4 * kRounds));
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_config_data"), "43");
}
