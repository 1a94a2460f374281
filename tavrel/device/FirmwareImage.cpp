/*
 * Loads a firmware file into a zero-filled buffer of fixed size, judges a file by that same load,
 * and posts flashing progress to a window.
 */
#include "FirmwareImage.h"

#include <cstring>
#include <vector>

#include "UniqueHandle.h"

int LoadFirmwareImage(const CString& path, uint8_t* buffer) {
    std::memset(buffer, 0, kMaxFirmwareImageSize);
    KernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxFirmwareImageSize) return 0;
    const int length = static_cast<int>(size.QuadPart);
    int total = 0;
    while (total < length) {
        DWORD read = 0;
        // A read that fails or ends early wipes the partial image, so a result of 0 leaves only
        // zeros.
        if (!ReadFile(file.Get(), buffer + total, static_cast<DWORD>(length - total), &read, nullptr) || read == 0) {
            std::memset(buffer, 0, kMaxFirmwareImageSize);
            return 0;
        }
        total += static_cast<int>(read);
    }
    // Rounded up to a multiple of four: 5 bytes give 8, the extra three being zeros from the first
    // memset.
    return (length + 3) & ~3;
}

bool IsFirmwareImageFileAccepted(const CString& path) {
    std::vector<uint8_t> buffer(kMaxFirmwareImageSize);
    return !IsFirmwareImageRefused(LoadFirmwareImage(path, buffer.data()));
}

void PostFlashProgress(HWND window, int percent) {
    if (window) PostMessageW(window, kFlashProgressMessage, static_cast<WPARAM>(percent), 0);
}
