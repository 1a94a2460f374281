// One row of "t_macro_data": a macro's header, shared by every profile.
#pragma once

#include "CString.h"
#include "RecordField.h"
#include "StoredValueRanges.h"

struct MacroRecord {
    int macro_id = 0;
    CString name;
    int link_count = 0;  // the page keeps it equal to play_times; files leave it 0
    int play_times = 0;  // how often the macro plays; the count its keys are sent with
    int delay_type = 0;  // playback option 1, 2 or 3
    int delay_time = 0;
};

// Files carry a macro's name and settings; a profile file also its id, ahead of them.
template <>
inline std::span<const RecordField<MacroRecord>> RecordFields<MacroRecord>() {
    using namespace record_fields;
    using R = MacroRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("macro_id", &R::macro_id),
        Exported("name", &R::name),
        Exported("play_times", &R::play_times, Between(1, stored_ranges::kMaxPlayTimes)).As("times"),
        Exported("delay_type", &R::delay_type, Between(1, 3)).As("type"),
        Exported("delay_time", &R::delay_time, Between(0, stored_ranges::kMaxDelay)).As("delaytime"),
        Stored("link_count", &R::link_count),
    };
    return fields;
}
