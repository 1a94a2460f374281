// Online update steps that the worker's update tasks run: the version queries of the
// update servers, the addresses and file names of driver packages and firmware
// archives, their download and unpacking into the data folder's working folder, and
// the signature check of a downloaded installer.
#pragma once

#include <windows.h>

#include "CString.h"

class HttpTransfer;

// Posted to the main window with the outcome of a check: wParam the kind, lParam 1
// when a newer version exists, else 0.
constexpr UINT kUpdateNoticeMessage = WM_USER + 668;  // 1692
constexpr WPARAM kSoftwareUpdateNotice = 1;
constexpr WPARAM kFirmwareUpdateNotice = 2;
constexpr WPARAM kBootLoaderWaitingNotice = 99;

// Longest version answers taken from the servers.
constexpr int kSoftwareVersionMaxLength = 10;
constexpr int kFirmwareVersionMaxLength = 9;

// A version text fit to become the latest version: 1 to maxLength characters, only
// ASCII digits, letters and dots, since it becomes part of file names and addresses.
bool IsAcceptedVersionText(const CString& text, int maxLength);

// The answer of a version query when it is an accepted version text; empty when the
// query failed or the answer is not one (no answer, so no notice).
CString QueryLatestVersion(HttpTransfer& transfer, const CString& url, int maxLength);

// Outcome of a version check.
struct UpdateCheckResult {
    bool answered = false;   // the server named a version: the check posts its notice
    bool newer = false;      // that version is newer than the installed one
    CString latestVersion;   // the version named, empty when unanswered
};

// The software check: the upgrade address's "version" against the installed version.
UpdateCheckResult CheckSoftwareUpdate(HttpTransfer& transfer, const CString& upgradeAddress,
                                      const CString& installedVersion);

// The firmware check: the model's "/version" below the firmware address against the
// keyboard's release number. An empty firmware address means no firmware check.
UpdateCheckResult CheckFirmwareUpdate(HttpTransfer& transfer, const CString& firmwareAddress,
                                      const CString& modelPart, unsigned releaseNumber);

// The keyboard's version as the firmware check compares it: lower-case hexadecimal.
CString KeyboardVersionText(unsigned releaseNumber);

CString SoftwareVersionUrl(const CString& upgradeAddress);
CString DriverPackageUrl(const CString& upgradeAddress, const CString& version);
CString FirmwareVersionUrl(const CString& firmwareAddress, const CString& modelPart);
CString FirmwareArchiveUrl(const CString& firmwareAddress, const CString& modelFolder, const CString& version);

// The working folder "temp" of the data folder, ending in a backslash.
CString UpdateWorkFolder(const CString& dataFolder);

// Downloads the driver package of the version into the working folder and unpacks
// its installer there. Returns the installer's path, empty when there is none.
CString DownloadDriverInstaller(HttpTransfer& transfer, const CString& upgradeAddress, const CString& version,
                                const CString& dataFolder, HWND progressWindow);

// Downloads the firmware archive of the version for the model folder into the
// working folder and unpacks its image there. Returns the image's path, empty when
// there is none (also when the firmware address is empty).
CString DownloadFirmwareImage(HttpTransfer& transfer, const CString& firmwareAddress, const CString& modelFolder,
                              const CString& version, const CString& dataFolder, HWND progressWindow);

// Whether the file carries a valid Authenticode signature; a downloaded installer is
// started only then.
bool IsInstallerTrusted(const CString& path);
