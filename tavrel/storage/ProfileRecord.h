// One row of "t_profile_data": a profile the user switches between.
#pragma once

#include "CString.h"

struct ProfileRecord {
    int profile = 0;   // row id, never 0 for a stored profile
    int type = 0;      // 1 for every profile the program creates
    CString name;
    int status = 0;    // 1 for the active profile
};
