// One row of "t_musiclayer_data": the music lighting settings of a profile. The
// table's "sel" column is not held.
#pragma once

#include "CString.h"
#include "RecordField.h"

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

template <>
inline std::span<const RecordField<MusicLayerRecord>> RecordFields<MusicLayerRecord>() {
    using namespace record_fields;
    using R = MusicLayerRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("layer_id", &R::layer_id),       Stored("profile", &R::profile),
        Stored("name", &R::name),               Stored("deviceindex", &R::deviceindex),
        Stored("foremode", &R::foremode),       Stored("fore_amplitude", &R::fore_amplitude),
        Stored("backmode", &R::backmode),       Stored("backb_right", &R::backb_right),
    };
    return fields;
}
