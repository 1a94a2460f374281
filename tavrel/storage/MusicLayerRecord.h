// One row of "t_musiclayer_data": the music lighting settings of a profile. The
// table's "sel" column is not held.
#pragma once

#include "CString.h"

struct MusicLayerRecord {
    int layer_id = 0;
    int profile = 0;
    CString name;
    int deviceindex = 0;
    int foremode = 0;
    int fore_amplitude = 0;
    int backmode = 0;
    int backb_right = 0;
};
