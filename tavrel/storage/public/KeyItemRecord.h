// One row of "t_key_item_data": one step of an advanced key.
#pragma once

#include "CString.h"
#include "RecordField.h"
#include "StoredValueRanges.h"

// Carries one step between its database row and memory; the field table below pairs members with
// column names, by which SettingsQuery::Fields binds a write and RowReader fills a read.
struct KeyItemRecord {
    int keyitem_id = 0;
    int macro_id = 0;
    int trigger_state1 = 0;
    int trigger_state2 = 0;
    int trigger_state3 = 0;
    int trigger_state4 = 0;
    int key_value = 0;
    CString key_name;
    // Having no entry in the table, it keeps its value when a row is read: 0 in the new records
    // ReadAll makes.
    int key_value2 = 0;  // held in memory only, never stored
};

template <>
inline std::span<const RecordField<KeyItemRecord>> RecordFields<KeyItemRecord>() {
    using namespace record_fields;
    using namespace stored_ranges;
    using R = KeyItemRecord;
    // 0x3FF is 1023, bits 0 to 9 all set; 1024 would need an eleventh bit.
    constexpr int kMaxDksActionMask = 0x3FF;   // a DKS step's ten stage bits
    // Static because the returned span only points at the array, which must outlive the call.
    static constexpr RecordField<R> fields[] = {
        Exported("keyitem_id", &R::keyitem_id, Between(0, kMaxId)).Dropped(),
        Exported("macro_id", &R::macro_id, Between(0, kMaxId)).Dropped(),
        Exported("trigger_state1", &R::trigger_state1, Between(0, kMaxDksActionMask)).As("state"),
        Stored("trigger_state2", &R::trigger_state2),
        Stored("trigger_state3", &R::trigger_state3),
        Stored("trigger_state4", &R::trigger_state4),
        Exported("key_value", &R::key_value, Between(0, kMaxFunctionCode)),
        Exported("key_name", &R::key_name),
    };
    return fields;
}
