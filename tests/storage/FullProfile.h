// A profile as a keyboard with every key set fills it: assignments on every layer,
// performance and colour of every key, every light mode, advanced keys with their
// steps, a music layer and the configuration rows. Shared by the whole-profile read's
// tests and benchmarks.
#pragma once

#include "SettingsDatabase.h"

#include <gtest/gtest.h>

#include <vector>

constexpr int kFullProfileKeys = 128;
constexpr int kFullProfileLayers = 4;
constexpr int kFullProfileLightModes = 20;
constexpr int kFullProfileAdvancedKeys = 8;
constexpr int kFullProfileStepsPerKey = 4;

// Fills profile `profile`, which must be the next profile id of the database.
inline void FillProfile(SettingsDatabase& db, int profile) {
    ProfileRecord row;
    row.type = 1;
    row.name = L"Bench";
    ASSERT_EQ(profile, db.Profiles().InsertProfile(row));
    EXPECT_TRUE(db.InsertDefaultConfig(profile));
    std::vector<KeyMacroRecord> macros;
    std::vector<KeyPerfRecord> perfs;
    std::vector<UserLightRgbRecord> colours;
    for (int key = 1; key <= kFullProfileKeys; ++key) {
        for (int layer = 0; layer < kFullProfileLayers; ++layer) {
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
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(macros));
    ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs(perfs));
    ASSERT_EQ(kFullProfileKeys, db.Lighting().InsertUserLightColors(colours));
    for (int mode = 1; mode <= kFullProfileLightModes; ++mode) {
        LightRecord light;
        light.profile = profile;
        light.name = L"mode";
        light.mode = mode;
        light.status = mode == 1;
        ASSERT_GT(db.Lighting().InsertLight(light), 0);
    }
    for (int i = 0; i < kFullProfileAdvancedKeys; ++i) {
        MagneticKeyRecord advanced;
        advanced.profile = profile;
        advanced.name = L"advanced";
        advanced.key_value = i + 1;
        const int id = db.KeyAssignments().InsertMagneticKey(advanced);
        ASSERT_GT(id, 0);
        for (int step = 0; step < kFullProfileStepsPerKey; ++step) {
            KeyItemRecord item;
            item.macro_id = id;
            item.key_value = step;
            item.key_name = L"step";
            ASSERT_GT(db.KeyAssignments().InsertKeyItem(item), 0);
        }
    }
    ASSERT_GT(db.Lighting().InsertMusicLayer(profile, L"music", 1), 0);
}
