// The online update of the main window: the software and firmware version checks, the
// driver package download, the firmware download and flash, and the flash of a keyboard
// that waits in its boot loader (worker tasks 16 to 20), and the update notice that asks
// the user on the UI thread and queues the task agreed to.
#include <windows.h>

#include "DataFolder.h"
#include "HidDeviceManager.h"
#include "HidFlasher.h"
#include "KeyboardDlg.h"
#include "ShellServices.h"
#include "UpdateDownload.h"
#include "UpdateInstall.h"

namespace {

// Texts of "KB.DIALOG".
constexpr int kUpToDateText = 1064;              // settings page: nothing newer found
constexpr int kNewVersionText = 1065;            // settings page: before ":v" and the version
constexpr int kSoftwareUpdateTitleText = 1650;
constexpr int kFirmwareUpdateTitleText = 1651;
constexpr int kLatestVersionNoticeText = 1652;
constexpr int kNewerVersionNoticeText = 1653;
constexpr int kUpdateQuestionText = 1654;
constexpr int kBootLoaderNoticeText = 1655;

// Button styles of the message box.
constexpr int kOkOnly = 0;
constexpr int kOkCancel = 4;

CString DialogText(int id) { return shell_services::GetLanguageText(L"KB.DIALOG", id); }

// "<text>:v<version>", as the settings page and the notices name a newer version.
CString NewerVersionText(int textId, const CString& version) {
    CString text;
    text.Format(L"%s:v%s", DialogText(textId).GetString(), version.GetString());
    return text;
}

CString UpdateQuestion(const CString& version) {
    CString text;
    text.Format(L"%s, %s", NewerVersionText(kNewerVersionNoticeText, version).GetString(),
                DialogText(kUpdateQuestionText).GetString());
    return text;
}

}  // namespace

// --- versions the servers named ---

CString KeyboardDlg::LatestSoftwareVersion() {
    ScopedLock lock(m_versionLock);
    return m_latestSoftwareVersion;
}

CString KeyboardDlg::LatestFirmwareVersion() {
    ScopedLock lock(m_versionLock);
    return m_latestFirmwareVersion;
}

void KeyboardDlg::SetLatestVersion(CString& version, const CString& value) {
    ScopedLock lock(m_versionLock);
    version = value;
}

// --- the checks (worker) ---

void KeyboardDlg::CheckSoftwareVersion() {
    SetLatestVersion(m_latestSoftwareVersion, CString());
    HttpTransfer transfer;
    UpdateCheckResult result = CheckSoftwareUpdate(transfer, m_upgradeUrl, m_softwareVersion);
    SetLatestVersion(m_latestSoftwareVersion, result.latestVersion);
    ShowVersionCheck(UiControl::kSoftwareVersionText, kSoftwareUpdateNotice, result.answered, result.newer,
                     result.latestVersion);
}

void KeyboardDlg::CheckFirmwareVersion() {
    SetLatestVersion(m_latestFirmwareVersion, CString());
    HttpTransfer transfer;
    unsigned release = static_cast<unsigned>(HidDeviceManager::GetInstance().GetReleaseNumber());
    UpdateCheckResult result = CheckFirmwareUpdate(transfer, m_firmwareUrl, m_entryFolder, release);
    SetLatestVersion(m_latestFirmwareVersion, result.latestVersion);
    ShowVersionCheck(UiControl::kFirmwareVersionText, kFirmwareUpdateNotice, result.answered, result.newer,
                     result.latestVersion);
}

void KeyboardDlg::ShowVersionCheck(UiControl control, WPARAM kind, bool answered, bool newer, const CString& version) {
    // A server that named no version leaves the page as it is and asks nothing.
    if (!answered) return;
    RequestControl(WorkerUiRequest::kSetTitle, control, 0,
                   newer ? NewerVersionText(kNewVersionText, version) : DialogText(kUpToDateText));
    if (m_mainWindow) ::PostMessageW(m_mainWindow, kUpdateNoticeMessage, kind, newer ? 1 : 0);
}

// --- the downloads and flashes (worker) ---

void KeyboardDlg::DownloadDriverPackage() {
    CString installer =
        DownloadDriverInstaller(m_downloadTransfer, m_upgradeUrl, LatestSoftwareVersion(), GetDataFolder(), m_mainWindow);
    if (StartDriverInstaller(installer, m_mainWindow) == InstallerStart::Started) {
        // The installer replaces this program: it ends at once.
        ExitProcess(0);
    }
}

bool KeyboardDlg::SelectedKeyboardIdentity(int& vendorId, int& productId) const {
    int entryId = DeviceBoxEntryId();
    ScopedLock interfaces(m_interfaceLock);
    for (const DeviceEntry& entry : m_interfaceTable) {
        if (entry.id != entryId || !entry.vendorId || !entry.productId) continue;
        vendorId = entry.vendorId;
        productId = entry.productId;
        return true;
    }
    return false;
}

void KeyboardDlg::DownloadAndFlashFirmware() {
    int vendorId = 0;
    int productId = 0;
    // An entry without a USB identity has no firmware to flash.
    if (!SelectedKeyboardIdentity(vendorId, productId)) return;
    CString image = DownloadFirmwareImage(m_downloadTransfer, m_firmwareUrl, m_entryFolder, LatestFirmwareVersion(),
                                          GetDataFolder(), m_mainWindow);
    if (image.IsEmpty()) return;   // no archive, or no image in it
    m_firmwarePending = 1;
    // Every outcome is shown to the user and the image is gone afterwards: a later
    // attempt downloads it again, so nothing is pending any more.
    FlashDownloadedFirmware(image, vendorId, productId, m_mainWindow);
    m_firmwarePending = 0;
}

void KeyboardDlg::FlashBootLoaderFirmware() {
    SetLatestVersion(m_latestFirmwareVersion, CString());
    CString addressPart;
    auto model = m_firmwareModels.find({m_bootLoaderVid, m_bootLoaderPid});
    if (model != m_firmwareModels.end()) {
        addressPart = model->second.addressPart;
        m_entryFolder = model->second.modelFolder;
    }
    // Without a firmware server, or without an answer from it, there is nothing to flash.
    if (m_firmwareUrl.IsEmpty()) return;
    HttpTransfer transfer;
    CString version =
        QueryLatestVersion(transfer, FirmwareVersionUrl(m_firmwareUrl, addressPart), kFirmwareVersionMaxLength);
    if (version.IsEmpty()) return;
    SetLatestVersion(m_latestFirmwareVersion, version);
    CString image =
        DownloadFirmwareImage(m_downloadTransfer, m_firmwareUrl, m_entryFolder, version, GetDataFolder(), m_mainWindow);
    if (image.IsEmpty()) return;
    // A failed flash has been shown by the flasher.
    if (HidFlasher::GetInstance().Flash(m_bootLoaderVid, m_bootLoaderPid, image, m_mainWindow)) {
        DeleteFileW(image);
        m_firmwarePending = 0;
    }
}

// --- the notice (UI thread) ---

int KeyboardDlg::ShowUpdateBox(int titleId, const CString& message, int style) {
    return shell_services::ShowMessageBox(m_mainWindow, message, DialogText(titleId), style);
}

LRESULT KeyboardDlg::OnUpdateNotice(WPARAM kind, LPARAM answer) {
    switch (kind) {
    case kSoftwareUpdateNotice:
        if (!answer) {
            ShowUpdateBox(kSoftwareUpdateTitleText, DialogText(kLatestVersionNoticeText), kOkOnly);
        } else if (ShowUpdateBox(kSoftwareUpdateTitleText, UpdateQuestion(LatestSoftwareVersion()), kOkCancel) == IDOK) {
            QueueTask(kTaskDownloadDriver);
        }
        break;
    case kFirmwareUpdateNotice:
        if (!answer) {
            ShowUpdateBox(kFirmwareUpdateTitleText, DialogText(kLatestVersionNoticeText), kOkOnly);
        } else if (!m_updateDialogShown &&
                   ShowUpdateBox(kFirmwareUpdateTitleText, UpdateQuestion(LatestFirmwareVersion()), kOkCancel) == IDOK) {
            StartFirmwareTask(kTaskUpdateFirmware);
        }
        break;
    case kBootLoaderWaitingNotice:
        if (m_firmwarePending || m_updateDialogShown) break;
        if (ShowUpdateBox(kFirmwareUpdateTitleText, DialogText(kBootLoaderNoticeText), kOkCancel) == IDOK) {
            StartFirmwareTask(kTaskFlashBootLoader);
        }
        break;
    default:
        break;
    }
    return 1;
}

void KeyboardDlg::StartFirmwareTask(int task) {
    m_shownProgress = 0;
    m_updateProgress = 0;
    m_flasherState = 0;
    UpdateTipDlg* dialog = NewUpdateDialog();
    // The dialog is registered before the task is queued, so that the worker ends it
    // even when the task is over before the dialog's window is up.
    RegisterUpdateDialog(dialog);
    QueueTask(task);
    if (!dialog) return;
    // Another firmware notice arriving while this dialog runs (its modal loop dispatches
    // it) would register a second dialog in place of this one, which would then never
    // be ended: such notices are not shown meanwhile.
    m_updateDialogShown = true;
    ShowUpdateDialog(dialog);
    m_updateDialogShown = false;
    // The worker ends the dialog through a posted request that the dialog's own modal
    // loop handles, so once that loop is over nothing refers to it any more; a dialog
    // that ended some other way is withdrawn before the worker takes it.
    {
        ScopedLock lock(m_taskLock);
        if (m_pUpdateTipDlg == dialog) m_pUpdateTipDlg = nullptr;
    }
    DeleteUpdateDialog(dialog);
}
