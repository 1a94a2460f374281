// One row of "t_key_item_data": one step of an advanced key.
#pragma once

#include "CString.h"

struct KeyItemRecord {
    int keyitem_id = 0;
    int macro_id = 0;
    int trigger_state1 = 0;
    int trigger_state2 = 0;
    int trigger_state3 = 0;
    int trigger_state4 = 0;
    int key_value = 0;
    CString key_name;
    int key_value2 = 0;  // held in memory only, never stored
};
