// Every stored setting of one profile, read at once by SettingsDatabase::ReadProfile:
// its name, configuration values, key assignments, key performance, light modes, key
// colours, advanced keys with their steps and its music layer.
#pragma once

#include "CString.h"
#include "KeyItemRecord.h"
#include "KeyMacroRecord.h"
#include "KeyPerfRecord.h"
#include "LightRecord.h"
#include "MagneticKeyRecord.h"
#include "MusicLayerRecord.h"
#include "RecordList.h"
#include "UserLightRgbRecord.h"

#include <vector>

struct ProfileConfigValue {
    CString key;
    CString value;
};

struct ProfileSnapshot {
    bool hasProfileRow = false;   // profile 0, the defaults, has none
    CString name;
    // The keys of the default configuration that have a row for the profile, in the
    // default configuration's order.
    std::vector<ProfileConfigValue> config;
    RecordList<KeyMacroRecord> keyMacros;
    RecordList<KeyPerfRecord> keyPerfs;
    RecordList<LightRecord> lights;
    int activeLightMode = 0;   // 0 when none is active
    RecordList<UserLightRgbRecord> userLightColors;   // the colour set whose userlight id is the profile
    RecordList<MagneticKeyRecord> advancedKeys;
    std::vector<RecordList<KeyItemRecord>> advancedKeySteps;   // per advanced key, in the same order
    bool hasMusicLayer = false;
    MusicLayerRecord musicLayer;   // the profile's first layer

    // The stored value of a configuration key; null when the profile has no row for it.
    const CString* ConfigValue(const CString& key) const {
        for (const ProfileConfigValue& row : config)
            if (row.key == key) return &row.value;
        return nullptr;
    }
};
