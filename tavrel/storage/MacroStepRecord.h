// One row of "t_macrorecord": one step of a macro.
#pragma once

#include "CString.h"

struct MacroStepRecord {
    int record_id = 0;
    int macro_id = 0;
    int type = 0;
    int record_index = 0;  // position of the step in its macro, from 0
    int value = 0;
    int delay_time = 0;
    CString desc;
};
