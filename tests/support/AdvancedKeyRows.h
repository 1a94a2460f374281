// An advanced key of a profile written straight into the settings database, with its
// steps, as the device tests set up what the key-map write sends.
#pragma once

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "KeyItemRecord.h"
#include "MagneticKeyRecord.h"
#include "SettingsDatabase.h"

// The key's record of `type` with its two keys, then one step for each of `stepKeys`;
// step i (from 1) gets the first trigger state i * `triggerStep`. Answers the key's id.
inline int InsertAdvancedKey(SettingsDatabase& db, int profile, int type, int key1, int key2,
                             const std::vector<int>& stepKeys, int triggerStep = 1) {
    MagneticKeyRecord key;
    key.profile = profile;
    key.macro_type = type;
    key.key1_value = key1;
    key.key2_value = key2;
    const int id = db.KeyAssignments().InsertMagneticKey(key);
    EXPECT_GT(id, 0);
    for (std::size_t i = 0; i < stepKeys.size(); ++i) {
        KeyItemRecord step;
        step.macro_id = id;
        step.key_value = stepKeys[i];
        step.trigger_state1 = triggerStep * static_cast<int>(i + 1);
        EXPECT_GT(db.KeyAssignments().InsertKeyItem(step), 0);
    }
    return id;
}
