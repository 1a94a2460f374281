// One row of "t_magnetic_key_data": an advanced key (DKS, MT, TGL, RS, SOCD or OKS).
#pragma once

#include "CString.h"

struct MagneticKeyRecord {
    int macro_id = 0;
    int profile = 0;
    CString name;
    int key_value = 0;
    int fn_layer = 0;
    int macro_type = 0;  // 14 to 19
    int key1_value = 0;
    int key2_value = 0;
    int key1_value2 = 0;  // held for the advanced-key editor only, never stored
    int key2_value2 = 0;  // held for the advanced-key editor only, never stored
    CString key1_name;
    CString key2_name;
    int reserved = 0;
};
