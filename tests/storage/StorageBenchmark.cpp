// Benchmarks, not tests (disabled; tools/bench.sh runs them): making a new settings
// database (its 31 statements and the default rows), and reading every row of one full
// profile as a profile switch does.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "../support/BenchmarkFigure.h"
#include "OpenDatabaseTest.h"
#include "SettingsSchema.h"

namespace {

double NowMs() {
    LARGE_INTEGER frequency, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

constexpr int kKeys = 128;
constexpr int kLayers = 4;
constexpr int kLightModes = 20;
constexpr int kAdvancedKeys = 8;

// Profile `profile` as a keyboard with every key set fills it: assignments on every
// layer, performance and colour of every key, every light mode, advanced keys with
// their steps, a music layer and the configuration rows.
void FillProfile(SettingsDatabase& db, int profile) {
    ProfileRecord row;
    row.type = 1;
    row.name = L"Bench";
    ASSERT_EQ(profile, db.InsertProfile(row));
    db.InsertDefaultConfig(profile);
    std::vector<KeyMacroRecord> macros;
    std::vector<KeyPerfRecord> perfs;
    std::vector<UserLightRgbRecord> colours;
    for (int key = 1; key <= kKeys; ++key) {
        for (int layer = 0; layer < kLayers; ++layer) {
            KeyMacroRecord macro;
            macro.profile = profile;
            macro.fn_layer = layer;
            macro.key_code = key;
            macro.macro_desc = L"key";
            macros.push_back(macro);
        }
        KeyPerfRecord perf;
        perf.profile = profile;
        perf.key_code = key;
        perf.key_actuation = 150;
        perfs.push_back(perf);
        UserLightRgbRecord colour;
        colour.profile = profile;
        colour.userlight_id = profile;
        colour.key_code = key;
        colour.key_rgb = key * 0x010203;
        colours.push_back(colour);
    }
    ASSERT_TRUE(db.InsertKeyMacros(macros));
    ASSERT_TRUE(db.InsertKeyPerfs(perfs));
    ASSERT_EQ(kKeys, db.InsertUserLightColors(colours));
    for (int mode = 1; mode <= kLightModes; ++mode) {
        LightRecord light;
        light.profile = profile;
        light.name = L"mode";
        light.mode = mode;
        light.status = mode == 1;
        ASSERT_GT(db.InsertLight(light), 0);
    }
    for (int i = 0; i < kAdvancedKeys; ++i) {
        MagneticKeyRecord advanced;
        advanced.profile = profile;
        advanced.name = L"advanced";
        advanced.key_value = i + 1;
        const int id = db.InsertMagneticKey(advanced);
        ASSERT_GT(id, 0);
        for (int step = 0; step < 4; ++step) {
            KeyItemRecord item;
            item.macro_id = id;
            item.key_value = step;
            item.key_name = L"step";
            ASSERT_GT(db.InsertKeyItem(item), 0);
        }
    }
    ASSERT_GT(db.InsertMusicLayer(profile, L"music", 1), 0);
}

}  // namespace

TEST(StorageBenchmark, DISABLED_CreatingANewSettingsDatabase) {
    TempDataFolder folder;
    const int rounds = 20;
    double total = 0;
    for (int round = 0; round < rounds; ++round) {
        SettingsDatabase db;
        const double start = NowMs();
        ASSERT_TRUE(db.Open(folder.Path(), L"Bench"));
        total += NowMs() - start;
        ASSERT_TRUE(db.Close());
        ASSERT_TRUE(SettingsDatabase::DeleteDatabaseFile(folder.Path(), L"Bench"));
    }
    ReportFigure("storage_create_database", total / rounds, "ms");
}

class StorageProfileBenchmark : public OpenDatabaseTest {};

TEST_F(StorageProfileBenchmark, DISABLED_ReadingEveryRowOfOneProfile) {
    FillProfile(db, 1);
    FillProfile(db, 2);  // another profile's rows lie in the same tables
    if (HasFatalFailure()) return;
    const int rounds = 50;
    size_t rows = 0;
    const double start = NowMs();
    for (int round = 0; round < rounds; ++round) {
        rows = 0;
        CString name, value;
        rows += db.GetProfileName(2, name);
        for (const DefaultConfigRow& config : kDefaultConfig) rows += db.GetConfigValue(2, CString(config.key), value);
        RecordList<KeyMacroRecord> macros;
        rows += db.GetKeyMacrosOfProfile(2, macros);
        RecordList<KeyPerfRecord> perfs;
        rows += db.GetKeyPerfs(2, perfs);
        RecordList<LightRecord> lights;
        rows += db.GetLightsOfProfile(2, lights);
        rows += db.GetActiveLightMode(2) > 0;
        RecordList<UserLightRgbRecord> colours;
        rows += db.GetUserLightColors(2, colours);
        RecordList<MagneticKeyRecord> advanced;
        rows += db.GetMagneticKeysOfProfile(2, advanced);
        for (const auto& key : advanced) {
            RecordList<KeyItemRecord> items;
            rows += db.GetKeyItems(key->macro_id, items);
        }
        MusicLayerRecord music;
        rows += db.GetMusicLayer(2, music);
    }
    const double ms = (NowMs() - start) / rounds;
    EXPECT_EQ(static_cast<size_t>(1 + kDefaultConfigCount + kKeys * kLayers + kKeys + kLightModes + 1 + kKeys +
                                  kAdvancedKeys * 5 + 1),
              rows);
    ReportFigure("storage_read_profile", ms, "ms");
    ReportFigure("storage_read_profile_rows", static_cast<double>(rows), "rows");
}
