// One row of "t_magnetic_key_data": an advanced key (DKS, MT, TGL, RS, SOCD or OKS).
#pragma once

#include "AdvancedKeyFunction.h"

#include "AdvancedKeyType.h"
#include "CString.h"
#include "RecordField.h"
#include "StoredValueRanges.h"

struct MagneticKeyRecord {
    int macro_id = 0;
    int profile = 0;
    CString name;
    int key_value = 0;
    int fn_layer = 0;
    int macro_type = 0;  // 14 to 19
    int key1_value = 0;
    int key2_value = 0;
    int key1_value2 = 0;  // held for the advanced-key editor only, never stored
    int key2_value2 = 0;  // held for the advanced-key editor only, never stored
    CString key1_name;
    CString key2_name;
    int reserved = 0;
};

// key1_value, key2_value and reserved hold travels, key pairs, states and times by the
// key's kind, in the ranges its editor writes; an unknown kind's values are not read.
struct AdvancedKeyValueRanges {
    ImportRange key1;
    ImportRange key2;
    ImportRange reserved;
};
constexpr AdvancedKeyValueRanges AdvancedKeyValueRangesOf(int kind) {
    using namespace stored_ranges;
    constexpr int kMaxStageTravels = 0xFFFF;   // two DKS stage travels, a byte each
    constexpr int kMaxHoldTimeMs = 1000;       // MT hold time
    constexpr int kMaxPairMode = 0x3F;         // SOCD and OKS: mode in bits 4-5, switch in bits 0-3
    const ImportRange functionCode = Between(0, kMaxFunctionCode);
    // A key, layer key or media function the keyboard's advanced-key tables can carry.
    const ImportRange tableKey = Between(0, kMaxFunctionCode, [](int value) { return advanced_key_function::IsSlotFunction(value); });
    const ImportRange travelPair = HalvesUpTo(kMaxTravelSteps);
    const ImportRange travel = Between(0, kMaxTravelSteps);
    switch (kind) {
    case ADVKEY_DKS:   // stage travels; reserved the key it is bound to
        return {Between(0, kMaxStageTravels), Between(0, kMaxStageTravels), functionCode};
    case ADVKEY_MT:    // the tap and hold keys and the hold time
        return {tableKey, tableKey, Between(0, kMaxHoldTimeMs)};
    case ADVKEY_TGL:   // the key it toggles
        return {tableKey, functionCode, functionCode};
    case ADVKEY_RS:    // the switch, a travel pair and the actuation
        return {Between(0, 1), travelPair, travel};
    case ADVKEY_SOCD:  // the mode with the switch, a travel pair and the actuation
    case ADVKEY_OKS:   // the mode, the rapid-trigger travel in both halves and the actuation
        return {Between(0, kMaxPairMode), travelPair, travel};
    default:
        return {};
    }
}

template <>
inline std::span<const RecordField<MagneticKeyRecord>> RecordFields<MagneticKeyRecord>() {
    using namespace record_fields;
    using namespace stored_ranges;
    using R = MagneticKeyRecord;
    static constexpr RecordField<R> fields[] = {
        Exported("macro_id", &R::macro_id, Between(0, kMaxId)),   // an import keeps the file's id
        Exported("profile", &R::profile, Between(0, kMaxId)).Dropped(),
        Stored("name", &R::name),
        Stored("key_value", &R::key_value),
        Exported("fn_layer", &R::fn_layer, Between(0, kLastEditedLayer)),
        Exported("macro_type", &R::macro_type, Between(ADVKEY_DKS, ADVKEY_OKS)),
        Exported("key1_value", &R::key1_value, [](const R& r) { return AdvancedKeyValueRangesOf(r.macro_type).key1; }),
        Exported("key2_value", &R::key2_value, [](const R& r) { return AdvancedKeyValueRangesOf(r.macro_type).key2; }),
        Exported("key1_name", &R::key1_name),
        Exported("key2_name", &R::key2_name),
        Exported("reserved", &R::reserved, [](const R& r) { return AdvancedKeyValueRangesOf(r.macro_type).reserved; }),
    };
    return fields;
}
