// One row of "t_macro_data": a macro's header, shared by every profile.
#pragma once

#include "CString.h"

struct MacroRecord {
    int macro_id = 0;
    CString name;
    int link_count = 0;
    int play_times = 0;
    int delay_type = 0;  // playback option 1, 2 or 3
    int delay_time = 0;
};
