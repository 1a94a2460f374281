// Benchmarks, not tests (disabled; tools/bench.sh runs them): making a new settings
// database (its 31 statements and the default rows), and reading every row of one full
// profile, one reader call after another as the pages do and at once in one read
// transaction.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "../support/BenchmarkFigure.h"
#include "FullProfile.h"
#include "OpenDatabaseTest.h"
#include "SettingsSchema.h"

namespace {

double NowMs() {
    LARGE_INTEGER frequency, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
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

// Two full profiles, so that another profile's rows lie in the same tables.
class StorageProfileBenchmark : public OpenDatabaseTest {
protected:
    void SetUp() override {
        OpenDatabaseTest::SetUp();
        FillProfile(db, 1);
        FillProfile(db, 2);
    }

    // Every row of one full profile: name, configuration, assignments of every layer,
    // performance, light modes, the active mode, colours, advanced keys with their
    // steps and the music layer.
    static constexpr size_t kFullProfileRows =
        1 + kDefaultConfigCount + kFullProfileKeys * kFullProfileLayers + kFullProfileKeys + kFullProfileLightModes + 1 +
        kFullProfileKeys + kFullProfileAdvancedKeys * (1 + kFullProfileStepsPerKey) + 1;
};

TEST_F(StorageProfileBenchmark, DISABLED_ReadingEveryRowOfOneProfile) {
    const int rounds = 50;
    size_t rows = 0;
    const double start = NowMs();
    for (int round = 0; round < rounds; ++round) {
        rows = 0;
        CString name, value;
        rows += db.Profiles().GetProfileName(2, name);
        for (const DefaultConfigRow& config : kDefaultConfig) rows += db.Profiles().GetConfigValue(2, CString(config.key), value);
        RecordList<KeyMacroRecord> macros;
        rows += db.KeyAssignments().GetKeyMacrosOfProfile(2, macros).Rows();
        RecordList<KeyPerfRecord> perfs;
        rows += db.KeyPerfs().GetKeyPerfs(2, perfs).Rows();
        RecordList<LightRecord> lights;
        rows += db.Lighting().GetLightsOfProfile(2, lights).Rows();
        rows += db.Lighting().GetActiveLightMode(2) > 0;
        RecordList<UserLightRgbRecord> colours;
        rows += db.Lighting().GetUserLightColors(2, colours).Rows();
        RecordList<MagneticKeyRecord> advanced;
        rows += db.KeyAssignments().GetMagneticKeysOfProfile(2, advanced).Rows();
        for (const auto& key : advanced) {
            RecordList<KeyItemRecord> items;
            rows += db.KeyAssignments().GetKeyItems(key->macro_id, items).Rows();
        }
        MusicLayerRecord music;
        rows += db.Lighting().GetMusicLayer(2, music);
    }
    const double ms = (NowMs() - start) / rounds;
    EXPECT_EQ(kFullProfileRows, rows);
    ReportFigure("storage_read_profile", ms, "ms");
    ReportFigure("storage_read_profile_rows", static_cast<double>(rows), "rows");
}

TEST_F(StorageProfileBenchmark, DISABLED_ReadingOneProfileInOneTransaction) {
    const int rounds = 50;
    size_t rows = 0;
    const double start = NowMs();
    for (int round = 0; round < rounds; ++round) {
        ProfileSnapshot profile;
        ASSERT_TRUE(db.ReadProfile(2, profile));
        rows = profile.hasProfileRow + profile.config.size() + profile.keyMacros.size() + profile.keyPerfs.size() +
               profile.lights.size() + (profile.activeLightMode > 0) + profile.userLightColors.size() +
               profile.advancedKeys.size() + profile.hasMusicLayer;
        for (const auto& steps : profile.advancedKeySteps) rows += steps.size();
    }
    const double ms = (NowMs() - start) / rounds;
    EXPECT_EQ(kFullProfileRows, rows);
    ReportFigure("storage_read_profile_one_transaction", ms, "ms");
}
