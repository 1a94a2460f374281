// What both firmware flashers share: the image file rules and the progress message.
#pragma once

#include <windows.h>

#include <cstdint>

#include "CString.h"

// Largest image the boot loaders take.
constexpr int kMaxFirmwareImageSize = 819200;
// Images of this many bytes or fewer (after padding) are refused.
constexpr int kRefusedFirmwareImageSize = 10;
// Posted to the progress window with the percentage in wParam and 0 in lParam.
constexpr UINT kFlashProgressMessage = WM_USER + 901;  // 1925

// Reads the whole file into `buffer` (kMaxFirmwareImageSize bytes, zero-filled first) and
// returns its length rounded up to a multiple of 4; the added bytes are 0. A file that
// cannot be opened or read, or that is larger than kMaxFirmwareImageSize, gives 0.
int LoadFirmwareImage(const CString& path, uint8_t* buffer);

inline bool IsFirmwareImageRefused(int length) { return length <= kRefusedFirmwareImageSize; }

// Reads the image file as the flashers do and tells whether they would take it: false
// for a file that is missing, unreadable, larger than kMaxFirmwareImageSize, or of
// kRefusedFirmwareImageSize bytes or fewer after padding.
bool IsFirmwareImageFileAccepted(const CString& path);

// Posts the progress when there is a window to post to.
void PostFlashProgress(HWND window, int percent);
