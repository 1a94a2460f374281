/*
 * Combines a mark in the module's resources with an environment switch into one answer on
 * flashing.
 */
#include "FirmwareKind.h"

#include <cstring>

namespace brenvik {

bool CarriesTestImage(HMODULE module) {
    if (!module) module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kFirmwareKindResourceId), RT_RCDATA);
    if (!found) return true;
    HGLOBAL loaded = LoadResource(module, found);
    const void* mark = loaded ? LockResource(loaded) : nullptr;
    return !mark || SizeofResource(module, found) < 4 || std::memcmp(mark, "real", 4) != 0;
}

bool TestImageFlashingAllowed() {
    wchar_t value[4] = {};
    // The returned length excludes the terminator when the value fits, so "1" gives 1, "10" gives
    // 2 and an unset variable gives 0.
    const DWORD length = GetEnvironmentVariableW(kFlashTestImageVariable, value, 4);
    return length == 1 && value[0] == L'1';
}

bool MayFlashEmbeddedImage() { return !CarriesTestImage() || TestImageFlashingAllowed(); }

}  // namespace brenvik
