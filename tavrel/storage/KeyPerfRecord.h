// One row of "t_key_perf_data": the travel settings of one key of a profile.
#pragma once

#include <algorithm>

// The keyboard keeps each dead zone in a 5-bit field of the key's record: 0 to 31 steps.
constexpr int kMaxDeadZoneSteps = 31;
// A dead zone as the keyboard can hold it.
constexpr int ClampDeadZone(int steps) { return std::clamp(steps, 0, kMaxDeadZoneSteps); }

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
