// One row of "t_key_macro_data": what one key does on one function layer of a profile.
#pragma once

#include "CString.h"
#include "RecordField.h"
#include "StoredValueRanges.h"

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

// Assignment rows of layers 100 and up are the keyboard's own defaults (profile 1 keeps
// them); the user edits layers 0 and 1.
constexpr bool IsKeyboardDefaultLayer(int fnLayer) { return fnLayer >= stored_ranges::kFirstKeyboardDefaultLayer; }
constexpr bool IsStoredLayer(int fnLayer) {
    return fnLayer <= stored_ranges::kLastEditedLayer || IsKeyboardDefaultLayer(fnLayer);
}
// The kinds of assignment the pages write.
inline constexpr int kAssignmentTypes[] = {0, 1, 2, 3, 5, 6, 12, 14, 15, 16, 17, 18, 19};

template <>
inline std::span<const RecordField<KeyMacroRecord>> RecordFields<KeyMacroRecord>() {
    using namespace record_fields;
    using namespace stored_ranges;
    using R = KeyMacroRecord;
    static constexpr RecordField<R> fields[] = {
        Stored("key_id", &R::key_id),
        Stored("profile", &R::profile),
        Exported("fn_layer", &R::fn_layer, Between(0, kMaxId, IsStoredLayer)),
        Exported("key_code", &R::key_code, Between(1, kMaxKeyCode)),
        Written("layout_desc", &R::key_code),
        Exported("macro_type", &R::macro_type, OneOf(kAssignmentTypes)),
        // -1: a key an OKS mode leaves unbound that was in no pair before.
        Exported("macro_value", &R::macro_value, Between(-1, kMaxId)),
        Exported("macro_value2", &R::macro_value2, Between(0, kMaxId)),
        Exported("macro_value3", &R::macro_value3, Between(0, kMaxId)),
        Exported("macro_desc", &R::macro_desc),
    };
    return fields;
}
