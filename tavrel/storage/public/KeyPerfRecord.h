// One row of "t_key_perf_data": the travel settings of one key of a profile.
#pragma once

#include <algorithm>

#include "RecordField.h"
#include "StoredValueRanges.h"

// The keyboard keeps each dead zone in a 5-bit field of the key's record: 0 to 31 steps.
constexpr int kMaxDeadZoneSteps = 31;
// A dead zone as the keyboard can hold it.
constexpr int ClampDeadZone(int steps) { return std::clamp(steps, 0, kMaxDeadZoneSteps); }
// The keyboard keeps an actuation and the rapid-trigger distances less one in nine bits
// of the key's record: 1 to 512 steps.
constexpr int kMostRecordTravelSteps = 512;
// A travel as the keyboard's record can hold it: from the least actuation to its most.
constexpr int ClampRecordTravel(int steps) {
    return std::clamp(steps, stored_ranges::kLeastActuationSteps, kMostRecordTravelSteps);
}

struct KeyPerfRecord {
    int perf_id = 0;
    int profile = 0;
    int key_code = 0;
    int switch_type = 0;
    int key_mode = 0;
    int key_actuation = 0;
    int rt_press = 0;
    int rt_release = 0;
    int deadzone_state = 0;
    int press_deadzone = 0;
    int release_deadzone = 0;
};

// key_mode: the rapid-trigger mode in bits 0-3, SOCD and OKS flags above.
constexpr bool HasKnownRapidTriggerMode(int keyMode) {
    return (keyMode & 0xF) <= stored_ranges::kMaxRapidTriggerMode;
}

template <>
inline std::span<const RecordField<KeyPerfRecord>> RecordFields<KeyPerfRecord>() {
    using namespace record_fields;
    using namespace stored_ranges;
    using R = KeyPerfRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("perf_id", &R::perf_id),
        Stored("profile", &R::profile),
        Exported("key_code", &R::key_code, Between(1, kMaxKeyCode)),
        Exported("switch_type", &R::switch_type, Between(0, kMaxSwitchType)),
        Exported("key_mode", &R::key_mode, Between(0, 0xFF, HasKnownRapidTriggerMode)),
        Exported("key_actuation", &R::key_actuation, Between(kLeastActuationSteps, kMaxTravelSteps)),
        Exported("rt_press", &R::rt_press, Between(0, kMaxSensitivitySteps)),
        Exported("rt_release", &R::rt_release, Between(0, kMaxSensitivitySteps)),
        Exported("deadzone_state", &R::deadzone_state, Between(0, 1)),
        Exported("press_deadzone", &R::press_deadzone, Between(0, kMaxDeadZoneTravel)),
        Exported("release_deadzone", &R::release_deadzone, Between(0, kMaxDeadZoneTravel)),
    };
    return fields;
}
