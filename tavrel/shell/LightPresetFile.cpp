/*
 * Reads one numbered key colour preset from an XML file into a list of key codes and colours,
 * leaving that list empty whenever it returns false.
 */
#include "LightPresetFile.h"

#include "ImportChecks.h"
#include "RecordAttributes.h"
#include "UserLightRgbRecord.h"
#include "XmlDocument.h"

namespace {
constexpr size_t kMaxKeysPerPreset = 512;
}

bool ReadLightPreset(const CString& path, int preset, std::vector<LightPresetKey>& keys, std::wstring& failure) {
    keys.clear();
    XmlDocument document;
    // These tests run left to right, so a preset outside 1 to 6 or a refused file size stops
    // before the file is loaded.
    if (preset < 1 || preset > 6 || !ImportChecks::FileSizeAllowed(path) || !document.Load(path.GetString()) ||
        !document.FindElement(L"preconfig_prpfile")) {
        failure = L"file";
        return false;
    }
    document.EnterElement();
    CString name;
    name.Format(L"key_light%d", preset);
    if (!document.FindElement(name.GetString())) {
        failure = name.GetString();
        return false;
    }
    ImportChecks checks(document);
    document.EnterElement();
    while (checks.Passed() && document.FindElement(L"item")) {
        UserLightRgbRecord color;   // a preset key is read as a key colour row
        ReadAttributes(checks, color);
        keys.push_back({color.key_code, color.key_rgb});
        checks.Limit(keys.size(), kMaxKeysPerPreset, L"item");
    }
    failure = checks.Failure();
    // Items read before the failing one are dropped too, so no caller gets half a preset.
    if (!checks.Passed()) keys.clear();
    return checks.Passed();
}
