// One row of "t_key_macro_data": what one key does on one function layer of a profile.
#pragma once

#include "CString.h"

struct KeyMacroRecord {
    int key_id = 0;
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
    int macro_type = 0;   // 3 a macro, 14 to 19 an advanced key; 0 the keyboard's default
    int macro_value = 0;  // macro or advanced-key id for those kinds
    int macro_value2 = 0;
    int macro_value3 = 0;
    CString macro_desc;   // label shown on the key
};
