// One row of "t_light_data": the settings of one light mode of a profile.
#pragma once

#include "CString.h"
#include "RecordField.h"

// Holds the settings of one light mode and lists them in a field table that drives both database
// access and exported files. Ids, name, config_func and reserved stay in the database; the other
// fields also travel in files, each with a range an import checks.
struct LightRecord {
    int light_id = 0;
    int profile = 0;
    CString name;
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorful = 0;
    int colorindex = 0;
    int color_value = 0;
    int config_func = 0;
    int reserved = 0;
    int status = 0;  // 1 for the profile's active mode
};

// The modes a user chooses: the effects 0 to 22 and music lighting.
constexpr int kLastLightEffect = 22;
constexpr int kMusicLightMode = 128;
// Sets no lower bound itself; the mode field's range starts at 0 and supplies it. So 22 and 128
// pass, while 23 to 127 are refused.
constexpr bool IsChoosableLightMode(int mode) { return mode <= kLastLightEffect || mode == kMusicLightMode; }

template <>
inline std::span<const RecordField<LightRecord>> RecordFields<LightRecord>() {
    using namespace record_fields;
    using R = LightRecord;
    // Static because the returned span only points at this array, which must outlive the call.
    static constexpr RecordField<R> fields[] = {
        Stored("light_id", &R::light_id),
        Stored("profile", &R::profile),
        Stored("name", &R::name),
        Exported("mode", &R::mode, Between(0, kMusicLightMode, IsChoosableLightMode)),
        Exported("brightness", &R::brightness, Between(0, 255)),
        Exported("speed", &R::speed, Between(0, 4)),
        Exported("direction", &R::direction, Between(0, 1)),
        Exported("colorful", &R::colorful, Between(0, 1)),
        Exported("colorindex", &R::colorindex, Between(0, 255)),
        Exported("color_value", &R::color_value, Between(0, 0xFFFFFF)),
        Stored("config_func", &R::config_func),
        Stored("reserved", &R::reserved),
        Exported("status", &R::status, Between(0, 1)),
    };
    return fields;
}
