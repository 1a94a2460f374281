// The last steps of the online update: flashing a downloaded firmware image into the
// keyboard and starting a downloaded driver installer. Both run on the worker thread;
// their message boxes are texts of "KB.DIALOG" owned by the given window.
#pragma once

#include <windows.h>

#include "CString.h"

// How the flash of a downloaded image ended.
enum class FirmwareFlashOutcome {
    FlashedOverHid,     // the HID boot loader took the image
    HidFlashFailed,     // the HID boot loader answered but the flash failed
    FlashedOverCh375,   // no HID boot loader; the CH375 chip took the image
    Ch375FlashFailed,   // no HID boot loader; the flash through the CH375 chip failed
    NoBootLoader,       // neither a HID boot loader nor a CH375 chip was found
    ImageRefused,       // the image is missing or of a size no boot loader takes; the
                        // keyboard was left in its normal mode
};

// Checks the image, then switches the keyboard, known by its normal-mode vendor and
// product id (the selected device entry's), into its boot loader and flashes the image
// there, through the CH375 chip when no HID boot loader answers. An image the boot
// loaders refuse never makes the keyboard leave its normal mode. Every outcome but success is shown to
// the user. The image is deleted when this returns: a later attempt downloads it
// again, so the firmware-pending flag of the caller is to be cleared, whatever the
// outcome.
FirmwareFlashOutcome FlashDownloadedFirmware(const CString& imagePath, int keyboardVendorId, int keyboardProductId,
                                             HWND window);

enum class InstallerStart {
    Started,      // the installer was handed to the shell, elevated
    NoInstaller,  // no installer came with the download (shown)
    Untrusted,    // the installer carries no valid signature; refused and deleted (shown)
};

// Starts a downloaded driver installer elevated, but only when its Authenticode
// signature verifies. An empty path means the download brought no installer.
InstallerStart StartDriverInstaller(const CString& installerPath, HWND window);
