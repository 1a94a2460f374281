#include "UpdateInstall.h"

#include <shellapi.h>

#include "Ch375Flasher.h"
#include "FirmwareImage.h"
#include "HidDeviceManager.h"
#include "HidFlasher.h"
#include "ShellServices.h"
#include "UpdateDownload.h"

namespace {

// Texts of "KB.DIALOG".
constexpr int kUpdateTitleText = 1057;
constexpr int kUpdateFailedText = 1058;
constexpr int kNoBootLoaderText = 1059;
constexpr int kImageRefusedText = 1060;
constexpr int kUntrustedInstallerText = 1075;

// Deletes the image file when the flash attempt is over.
class ImageFileOwner {
public:
    explicit ImageFileOwner(const CString& path) : m_path(path) {}
    ~ImageFileOwner() { DeleteFileW(m_path); }
    ImageFileOwner(const ImageFileOwner&) = delete;
    ImageFileOwner& operator=(const ImageFileOwner&) = delete;

private:
    CString m_path;
};

}  // namespace

FirmwareFlashOutcome FlashDownloadedFirmware(const CString& imagePath, int keyboardVendorId, int keyboardProductId,
                                             HWND window) {
    ImageFileOwner image(imagePath);
    // The image is read and checked while the keyboard still runs its own firmware: once
    // switched to its boot loader, it waits there until it is flashed or unplugged.
    if (!IsFirmwareImageFileAccepted(imagePath)) {
        shell_services::ShowDialogTextBox(window, kUpdateTitleText, kImageRefusedText);
        shell_services::ShowDialogTextBox(window, kUpdateTitleText, kUpdateFailedText);
        return FirmwareFlashOutcome::ImageRefused;
    }
    EnterBootLoader(keyboardVendorId, keyboardProductId);

    int bootVendorId = 0;
    int bootProductId = 0;
    // The presence probe closes its device at once; the flasher opens its own.
    const bool bootLoaderFound = static_cast<bool>(HidDevicePtr(OpenBootLoaderDevice(bootVendorId, bootProductId)));
    if (bootLoaderFound) {
        if (HidFlasher::GetInstance().Flash(bootVendorId, bootProductId, imagePath, window)) {
            return FirmwareFlashOutcome::FlashedOverHid;
        }
        shell_services::ShowDialogTextBox(window, kUpdateTitleText, kUpdateFailedText);
        return FirmwareFlashOutcome::HidFlashFailed;
    }

    Ch375Flasher& chip = Ch375Flasher::GetInstance();
    if (!chip.Scan()) {
        shell_services::ShowDialogTextBox(window, kUpdateTitleText, kNoBootLoaderText);
        return FirmwareFlashOutcome::NoBootLoader;
    }
    // Only now is it known that the chip, with its smaller size limit, takes the image;
    // an image beyond that limit is refused by the chip flasher.
    chip.Flash(imagePath, window);
    if (chip.GetState() == Ch375Flasher::kDone) return FirmwareFlashOutcome::FlashedOverCh375;
    shell_services::ShowDialogTextBox(window, kUpdateTitleText, kUpdateFailedText);
    return FirmwareFlashOutcome::Ch375FlashFailed;
}

InstallerStart StartDriverInstaller(const CString& installerPath, HWND window) {
    if (installerPath.IsEmpty()) {
        shell_services::ShowDialogTextBox(window, kUpdateTitleText, kUpdateFailedText);
        return InstallerStart::NoInstaller;
    }
    if (!IsInstallerTrusted(installerPath)) {
        DeleteFileW(installerPath);
        shell_services::ShowDialogTextBox(window, kUpdateTitleText, kUntrustedInstallerText);
        return InstallerStart::Untrusted;
    }
    ShellExecuteW(nullptr, L"runas", installerPath, nullptr, nullptr, SW_SHOW);
    return InstallerStart::Started;
}
