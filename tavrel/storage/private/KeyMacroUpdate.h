// The update of one key's assignment row, addressed by profile, layer and key: the key
// assignment writers and the macro delete (which gives the keys that played the macro
// their defaults) run the same statement.
#pragma once

#include "KeyMacroRecord.h"
#include "SettingsQuery.h"

namespace key_macro_update {
inline constexpr char kSql[] =
    "UPDATE t_key_macro_data SET macro_type = ?, macro_value = ?, macro_value2 = ?, macro_value3 = ?, macro_desc = ? "
    "WHERE profile = ? AND fn_layer = ? AND key_code = ?;";

inline void Bind(SettingsQuery& query, const KeyMacroRecord& r) { query.Fields(r).Int(r.profile).Int(r.fn_layer).Int(r.key_code); }
}  // namespace key_macro_update
