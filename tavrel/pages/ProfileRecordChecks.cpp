#include "ProfileRecordChecks.h"

#include "AdvancedKeyType.h"
#include "StoredValueRanges.h"

namespace profile_checks {

namespace {

using namespace stored_ranges;

constexpr int kMaxStageTravels = 0xFFFF;    // two DKS stage travels, a byte each
constexpr int kMaxHoldTimeMs = 1000;        // MT hold time
constexpr int kMaxPairMode = 0x3F;          // SOCD and OKS: mode in bits 4-5, switch in bits 0-3
constexpr int kMaxDksActionMask = 0x3FF;    // a DKS step's ten stage bits

// key1_value, key2_value and reserved of an advanced key, as the editor writes them for
// its kind.
void ReadKindValues(ImportChecks& checks, MagneticKeyRecord& key) {
    switch (key.macro_type) {
    case ADVKEY_DKS:   // stage travels; reserved the key it is bound to
        key.key1_value = checks.Number(L"key1_value", 0, kMaxStageTravels);
        key.key2_value = checks.Number(L"key2_value", 0, kMaxStageTravels);
        key.reserved = checks.Number(L"reserved", 0, kMaxFunctionCode);
        break;
    case ADVKEY_MT:    // the tap and hold keys and the hold time
        key.key1_value = checks.Number(L"key1_value", 0, kMaxFunctionCode);
        key.key2_value = checks.Number(L"key2_value", 0, kMaxFunctionCode);
        key.reserved = checks.Number(L"reserved", 0, kMaxHoldTimeMs);
        break;
    case ADVKEY_TGL:   // the key it toggles
        key.key1_value = checks.Number(L"key1_value", 0, kMaxFunctionCode);
        key.key2_value = checks.Number(L"key2_value", 0, kMaxFunctionCode);
        key.reserved = checks.Number(L"reserved", 0, kMaxFunctionCode);
        break;
    case ADVKEY_RS:    // the switch, a travel pair and the actuation
        key.key1_value = checks.Number(L"key1_value", 0, 1);
        key.key2_value = checks.Halves(L"key2_value", kMaxTravelSteps);
        key.reserved = checks.Number(L"reserved", 0, kMaxTravelSteps);
        break;
    case ADVKEY_SOCD:  // the mode with the switch, a travel pair and the actuation
    case ADVKEY_OKS:   // the mode, the rapid-trigger travel in both halves and the actuation
        key.key1_value = checks.Number(L"key1_value", 0, kMaxPairMode);
        key.key2_value = checks.Halves(L"key2_value", kMaxTravelSteps);
        key.reserved = checks.Number(L"reserved", 0, kMaxTravelSteps);
        break;
    default:
        break;   // macro_type itself was refused
    }
}

}  // namespace

MagneticKeyRecord ReadAdvancedKey(ImportChecks& checks, int& fileId) {
    MagneticKeyRecord key;
    fileId = checks.Number(L"macro_id", 0, kMaxId);
    checks.Number(L"profile", 0, kMaxId);
    key.fn_layer = checks.Number(L"fn_layer", 0, kLastEditedLayer);
    key.macro_type = checks.Number(L"macro_type", ADVKEY_DKS, ADVKEY_OKS);
    ReadKindValues(checks, key);
    key.key1_name = checks.Text(L"key1_name");
    key.key2_name = checks.Text(L"key2_name");
    return key;
}

KeyItemRecord ReadAdvancedKeyStep(ImportChecks& checks) {
    KeyItemRecord step;
    checks.Number(L"keyitem_id", 0, kMaxId);
    checks.Number(L"macro_id", 0, kMaxId);
    step.trigger_state1 = checks.Number(L"state", 0, kMaxDksActionMask);
    step.key_value = checks.Number(L"key_value", 0, kMaxFunctionCode);
    step.key_name = checks.Text(L"key_name");
    return step;
}

UserLightRgbRecord ReadKeyColor(ImportChecks& checks) {
    UserLightRgbRecord c;
    checks.Text(L"key_name");
    c.key_code = checks.Number(L"key_code", 1, kMaxKeyCode);
    c.key_rgb = checks.Color(L"key_rgb");
    return c;
}

}  // namespace profile_checks
