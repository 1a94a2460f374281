// One row of "t_profile_data": a profile the user switches between.
#pragma once

#include "CString.h"
#include "RecordField.h"

struct ProfileRecord {
    int profile = 0;   // row id, never 0 for a stored profile
    int type = 0;      // 1 for every profile the program creates
    CString name;
    int status = 0;    // 1 for the active profile
};

template <>
inline std::span<const RecordField<ProfileRecord>> RecordFields<ProfileRecord>() {
    using namespace record_fields;
    using R = ProfileRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("profile", &R::profile),
        Stored("type", &R::type),
        Stored("name", &R::name),
        Stored("status", &R::status),
    };
    return fields;
}
