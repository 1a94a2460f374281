// Whether the updater may send its image to a keyboard. A build without a real firmware
// image carries a generated test image (see brenvik/CMakeLists.txt), marked as such in
// the resources: flashing it would leave a keyboard that no longer works, so such a
// build sends nothing, unless the test runner allows it for the tests.
#pragma once

#include <windows.h>

namespace brenvik {

// The mark beside the image: resource RCDATA 135, "real" or "test".
constexpr int kFirmwareKindResourceId = 135;
// The environment variable the test runner sets to 1 so that a test build flashes its
// test image into the simulated boot loader. Only the tests set it.
constexpr wchar_t kFlashTestImageVariable[] = L"BRENVIK_FLASH_TEST_IMAGE";

// True unless the module (the program itself when null) is marked as carrying a real
// image; a missing or unreadable mark counts as the test image.
bool CarriesTestImage(HMODULE module = nullptr);
// Whether the test runner's switch is set.
bool TestImageFlashingAllowed();
// Whether an upgrade may send anything to a keyboard.
bool MayFlashEmbeddedImage();

}  // namespace brenvik
