// One row of "t_macrorecord": one step of a macro.
#pragma once

#include "CString.h"
#include "RecordField.h"
#include "StoredValueRanges.h"

struct MacroStepRecord {
    int record_id = 0;
    int macro_id = 0;
    int type = 0;
    int record_index = 0;  // position of the step in its macro, from 0
    int value = 0;
    int delay_time = 0;
    CString desc;
};

// The kinds of step the recorder writes: 4 and 5 are mouse steps.
inline constexpr int kMacroStepTypes[] = {0, 2, 3, 4, 5};
constexpr bool IsMouseStep(int type) { return type == 4 || type == 5; }

template <>
inline std::span<const RecordField<MacroStepRecord>> RecordFields<MacroStepRecord>() {
    using namespace record_fields;
    using R = MacroStepRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("record_id", &R::record_id),
        Stored("macro_id", &R::macro_id),
        Exported("desc", &R::desc),
        Exported("type", &R::type, OneOf(kMacroStepTypes)),
        Stored("record_index", &R::record_index),
        // A mouse step carries a button 1-3, a key step a key code.
        Exported("value", &R::value,
                 [](const R& r) { return IsMouseStep(r.type) ? Between(1, 3) : Between(0, stored_ranges::kMaxKeyCode); }),
        Exported("delay_time", &R::delay_time, Between(0, stored_ranges::kMaxDelay)),
    };
    return fields;
}
