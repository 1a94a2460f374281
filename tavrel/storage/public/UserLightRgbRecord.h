// One row of "t_userlightrgb_data": the colour of one key in a profile's colour set.
#pragma once

#include "RecordField.h"
#include "StoredValueRanges.h"

// Pairs a plain row with a static table that ties each column name to its member. The key_code
// column carries the range 1 to 255, so the member's default of 0 lies outside it, and the
// returned span stays valid because the array is static.
struct UserLightRgbRecord {
    int userlightrgb_id = 0;
    int profile = 0;
    int userlight_id = 0;
    int key_code = 0;
    int key_rgb = 0;
};

template <>
inline std::span<const RecordField<UserLightRgbRecord>> RecordFields<UserLightRgbRecord>() {
    using namespace record_fields;
    using R = UserLightRgbRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("userlightrgb_id", &R::userlightrgb_id),
        Stored("profile", &R::profile),
        Stored("userlight_id", &R::userlight_id),
        Exported("key_code", &R::key_code, Between(1, stored_ranges::kMaxKeyCode)),
        Exported("key_rgb", &R::key_rgb, ColorText()),
    };
    return fields;
}
