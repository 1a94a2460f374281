// The lighting presets file beside the program ("profile\default_light.xml"): six
// per-key colour presets "key_light1".."key_light6" under the root "preconfig_prpfile",
// each a list of <item key_code="..." key_rgb="#RRGGBB"/>.
#pragma once

#include <string>
#include <vector>

#include "CString.h"

struct LightPresetKey {
    int keyCode = 0;
    int color = 0;   // colour word, red lowest
};

// The keys of preset 1-6, checked (key codes 1-255, colours "#RRGGBB"). False when the
// file is missing, damaged or out of range, or has no such preset.
bool ReadLightPreset(const CString& path, int preset, std::vector<LightPresetKey>& keys, std::wstring& failure);
