/*
 * Reads one key's colour item through ImportChecks; the key name is only checked, not kept in the
 * record.
 */
#include "ProfileRecordChecks.h"

#include "StoredValueRanges.h"

namespace profile_checks {

UserLightRgbRecord ReadKeyColor(ImportChecks& checks) {
    UserLightRgbRecord c;
    checks.Text(L"key_name");
    c.key_code = checks.Number(L"key_code", 1, stored_ranges::kMaxKeyCode);
    c.key_rgb = checks.Color(L"key_rgb");
    return c;
}

}  // namespace profile_checks
