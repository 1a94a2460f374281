// The items of a profile file, one reader per record: each reads the attributes of the
// current element into its record and checks every value by what it holds there (a key
// code, a travel, a key pair, a mode), in the ranges the program itself writes. A value
// outside its range marks the file refused (ImportChecks). Checks that relate items to
// each other (ids, bindings, the one active light mode) belong to the file reader.
#pragma once

#include "ImportChecks.h"
#include "KeyItemRecord.h"
#include "KeyMacroRecord.h"
#include "KeyPerfRecord.h"
#include "LightRecord.h"
#include "MagneticKeyRecord.h"
#include "UserLightRgbRecord.h"

namespace profile_checks {

// item of key_light: one key's colour.
UserLightRgbRecord ReadKeyColor(ImportChecks& checks);

}  // namespace profile_checks
