// One row of "t_key_perf_data": the travel settings of one key of a profile.
#pragma once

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
