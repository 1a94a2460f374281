// The online update's worker tasks (OnlineUpdate): the software and firmware version
// checks, the driver package download, the firmware download and flash, and the flash of
// a keyboard that waits in its boot loader (tasks 16 to 20).
#include "OnlineUpdate.h"

#include <windows.h>

#include "DataFolder.h"
#include "DeviceConnection.h"
#include "DeviceSessionHost.h"
#include "HidDeviceManager.h"
#include "HidFlasher.h"
#include "KeyboardLayout.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"
#include "UpdateDownload.h"
#include "UpdateInstall.h"

namespace {
// Texts of "KB.DIALOG".
constexpr int kUpToDateText = 1064;     // settings page: nothing newer found
constexpr int kNewVersionText = 1065;   // settings page: before ":v" and the version
constexpr int kUpdateTitleText = 1057;
constexpr int kNotDownloadedText = 1656;   // the firmware could not be downloaded: what to do

CString DialogText(int id) { return shell_services::GetLanguageText(L"KB.DIALOG", id); }

// A firmware update the user asked for found no image to flash: said, with what else
// updates the keyboard (the standalone updater).
void TellNotDownloaded(HWND window) { shell_services::ShowDialogTextBox(window, kUpdateTitleText, kNotDownloadedText); }

// The settings page's line for an answered check.
CString VersionCheckText(const UpdateCheckResult& result) {
    return result.newer ? NewerVersionText(kNewVersionText, result.latestVersion) : DialogText(kUpToDateText);
}
}  // namespace

CString NewerVersionText(int textId, const CString& version) {
    CString text;
    text.Format(L"%s:v%s", DialogText(textId).GetString(), version.GetString());
    return text;
}

OnlineUpdate::OnlineUpdate(SharedDeviceState& shared, const HostSlot<DeviceSessionHost>& host, const DeviceConnection& connection,
                           const SoftwareConfig& software, CString& layoutFolder)
    : m_shared(shared), m_host(host), m_connection(connection), m_software(software), m_layoutFolder(layoutFolder) {}

// --- versions the servers named ---

CString OnlineUpdate::LatestSoftwareVersion() {
    ScopedLock lock(m_versionLock);
    return m_latestSoftwareVersion;
}

CString OnlineUpdate::LatestFirmwareVersion() {
    ScopedLock lock(m_versionLock);
    return m_latestFirmwareVersion;
}

void OnlineUpdate::SetLatestVersion(CString& version, const CString& value) {
    ScopedLock lock(m_versionLock);
    version = value;
}

// --- the checks ---

void OnlineUpdate::CheckSoftwareVersion() {
    SetLatestVersion(m_latestSoftwareVersion, CString());
    HttpTransfer transfer;
    UpdateCheckResult result = CheckSoftwareUpdate(transfer, m_software.upgradeUrl, m_software.version);
    SetLatestVersion(m_latestSoftwareVersion, result.latestVersion);
    // A server that named no version asks nothing; the user is told none answered.
    if (result.answered)
        m_host->SoftwareVersionChecked(VersionCheckText(result), result.newer);
    else
        m_host->VersionCheckUnanswered(true);
}

void OnlineUpdate::CheckFirmwareVersion() {
    SetLatestVersion(m_latestFirmwareVersion, CString());
    // Without a keyboard there is no model to ask for and no version to compare: the
    // user is told that, not that no server answered.
    if (!m_shared.Connected()) {
        m_host->FirmwareCheckWithoutKeyboard();
        return;
    }
    HttpTransfer transfer;
    unsigned release = static_cast<unsigned>(HidDeviceManager::GetInstance().GetReleaseNumber());
    UpdateCheckResult result = CheckFirmwareUpdate(transfer, m_software.firmwareUrl, m_layoutFolder, release);
    SetLatestVersion(m_latestFirmwareVersion, result.latestVersion);
    if (result.answered)
        m_host->FirmwareVersionChecked(VersionCheckText(result), result.newer);
    else
        m_host->VersionCheckUnanswered(false);
}

// --- the downloads and flashes ---

void OnlineUpdate::DownloadDriverPackage() {
    const HWND window = m_host->UpdateProgressWindow();
    CString installer =
        DownloadDriverInstaller(m_downloadTransfer, m_software.upgradeUrl, LatestSoftwareVersion(), GetDataFolder(), window);
    if (StartDriverInstaller(installer, window) == InstallerStart::Started) {
        // The installer replaces this program: it ends at once.
        ExitProcess(0);
    }
}

void OnlineUpdate::DownloadAndFlashFirmware() {
    int vendorId = 0;
    int productId = 0;
    // An entry without a USB identity has no firmware to flash.
    if (!m_connection.SelectedIdentity(vendorId, productId)) return;
    const HWND window = m_host->UpdateProgressWindow();
    CString image = DownloadFirmwareImage(m_downloadTransfer, m_software.firmwareUrl, m_layoutFolder,
                                          LatestFirmwareVersion(), GetDataFolder(), window);
    // No archive, or no image in it: the user asked for the update and is told.
    if (image.IsEmpty()) {
        TellNotDownloaded(window);
        return;
    }
    m_shared.FirmwarePending() = 1;
    // Every outcome is shown to the user and the image is gone afterwards: a later
    // attempt downloads it again, so nothing is pending any more.
    FlashDownloadedFirmware(image, vendorId, productId, window);
    m_shared.FirmwarePending() = 0;
}

CString OnlineUpdate::DownloadBootLoaderImage(const CString& addressPart, HWND window) {
    if (m_software.firmwareUrl.IsEmpty()) return CString();
    HttpTransfer transfer;
    CString version =
        QueryLatestVersion(transfer, FirmwareVersionUrl(m_software.firmwareUrl, addressPart), kFirmwareVersionMaxLength);
    if (version.IsEmpty()) return CString();
    SetLatestVersion(m_latestFirmwareVersion, version);
    return DownloadFirmwareImage(m_downloadTransfer, m_software.firmwareUrl, m_layoutFolder, version, GetDataFolder(),
                                 window);
}

void OnlineUpdate::FlashBootLoaderFirmware() {
    SetLatestVersion(m_latestFirmwareVersion, CString());
    CString addressPart;
    auto model = m_firmwareModels.find({m_shared.BootLoaderVid(), m_shared.BootLoaderPid()});
    if (model != m_firmwareModels.end()) {
        addressPart = model->second.addressPart;
        m_layoutFolder = model->second.modelFolder;
    }
    const HWND window = m_host->UpdateProgressWindow();
    // Without a firmware server, an answer from it or its image there is nothing to flash;
    // the user, who asked for the update, is told so and what else updates the keyboard.
    const CString image = DownloadBootLoaderImage(addressPart, window);
    if (image.IsEmpty()) {
        TellNotDownloaded(window);
        return;
    }
    // A failed flash has been shown by the flasher.
    if (HidFlasher::GetInstance().Flash(m_shared.BootLoaderVid(), m_shared.BootLoaderPid(), image, window)) {
        DeleteFileW(image);
        m_shared.FirmwarePending() = 0;
    }
}
