// The device side of the updater: finds the keyboard's HID interfaces, switches the
// keyboard into its boot loader and writes a firmware image through the boot loader in
// 32-byte pieces, programming and then verifying. Progress goes to the window kept in
// UpgradeContext as posted WM_UPGRADE_PROGRESS messages.
//
// Every exchange is one 1024-byte buffer: byte 0 the report id 0, byte 1 the command.
// The answer is read back into the same buffer without the report id, so answer bytes 0
// and 1 are the first two payload bytes; a command succeeded when both are 0.
#pragma once

#include <windows.h>

#include <hidapi.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HidDeviceOwner.h"

namespace brenvik {

constexpr uint16_t kVendorId = 0xFEED;
// The keyboard's application interface, which takes the enter-boot command.
constexpr uint16_t kKeyboardProductId = 0x5ED0;
constexpr uint16_t kKeyboardUsagePage = 0x0001;
constexpr uint16_t kKeyboardUsage = 0;
// The boot loader.
constexpr uint16_t kBootProductId = 0x0ED0;
constexpr uint16_t kBootUsagePage = 0xFF00;
constexpr uint16_t kBootUsage = 1;

constexpr size_t kExchangeSize = 1024;
constexpr size_t kPieceSize = 32;
constexpr size_t kMaxImageSize = 819200;

// Resource of the embedded image: type "BIN", id 134.
constexpr int kFirmwareResourceId = 134;

// Progress of an upgrade: wParam the progress 0..300, lParam an UpgradeStep.
constexpr UINT WM_UPGRADE_PROGRESS = WM_USER + 666;
constexpr int kProgressMax = 300;

enum UpgradeStep : int {
    kStepFailure = 0,
    kStepStart = 10,
    kStepProgram = 11,
    kStepVerify = 12,   // also the end command
    kStepFinal = 13,
    kStepDone = 15,
};

enum BootCommand : uint8_t {
    kCommandEnterBoot = 0x5F,
    kCommandProgram = 0x80,
    kCommandErase = 0x81,
    kCommandVerify = 0x82,
    kCommandEnd = 0x83,
    kCommandFinal = 0x84,
};

// Waits of the exchange. The defaults are the keyboard's; tests shorten them.
struct BootTiming {
    int enterBootWaitMs = 1000;   // after the enter-boot command, for the keyboard to restart
    int probeCount = 5;           // probes for the boot loader after the enter-boot command
    int probeWaitMs = 1000;       // after each failed probe
    int readTimeoutMs = 500;      // for every answer
    int writeRetryMs = 2;         // before the one repeat of a failed write
};
BootTiming& Timing();

// Opens the first HID interface of vendor 0xFEED with the given product id, usage page
// and usage; an interface that fails to open is skipped. Null when none opens.
HidDevicePtr OpenDeviceByIds(uint16_t productId, uint16_t usagePage, uint16_t usage);

// Process-wide owner of the HID library and of the one device of the current exchange.
// Used only by the upgrade thread, so it takes no lock.
class HidDeviceHolder {
public:
    static HidDeviceHolder& Instance();

    void Hold(HidDevicePtr device);
    bool HoldsDevice() const { return static_cast<bool>(m_device); }
    // Writes the whole buffer (one repeat after a short wait when the write fails), then
    // reads the answer into the same buffer. False without a device, when both writes
    // fail, or when no byte arrives in time.
    bool ExchangeReport(uint8_t (&buffer)[kExchangeSize]);
    // Closes the held device and forgets it.
    void Close();

    HidDeviceHolder(const HidDeviceHolder&) = delete;
    HidDeviceHolder& operator=(const HidDeviceHolder&) = delete;

private:
    HidDeviceHolder();
    HidDevicePtr m_device;
};

struct FirmwareImage {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool loaded = false;  // found and locked (size may still be 0)
};

// Where progress goes, how warnings reach the user and where the image comes from.
class UpgradeContext {
public:
    static UpgradeContext& Instance();

    void SetWindow(HWND window) { m_window.store(window); }
    HWND Window() const { return m_window.load(); }
    void PostProgress(int progress, int step) const;

    // A warning for the user; a message box titled "Warning / 警告" unless a test replaced it.
    using WarningSink = std::function<void(const std::wstring& text)>;
    void SetWarningSink(WarningSink sink);
    void ShowWarning(const std::wstring& text) const;

    // The image to flash: the program's embedded one unless a test replaced the loader.
    using ImageLoader = std::function<FirmwareImage()>;
    void SetImageLoader(ImageLoader loader);
    FirmwareImage LoadImage() const;

private:
    UpgradeContext() = default;
    std::atomic<HWND> m_window{nullptr};
    WarningSink m_warningSink;
    ImageLoader m_imageLoader;
};

// Whether the boot loader's interface is there; it is closed again at once.
bool IsBootLoaderPresent();
// Asks the keyboard to restart into its boot loader, then waits for the restart.
void SendEnterBoot();

// The image embedded in `module` (the program itself when null). Failures warn the user.
FirmwareImage LoadFirmwareResource(HMODULE module = nullptr);

// The whole erase, program, verify, end and final sequence on the boot loader.
bool FlashImage(const uint8_t* image, size_t size);

bool SendErase();
bool WritePhase(uint8_t command, const uint8_t* image, size_t size);
bool SendEnd();
bool SendFinal();

}  // namespace brenvik
