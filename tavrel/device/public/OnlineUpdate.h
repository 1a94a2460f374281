// The online update as the worker runs it (tasks 16 to 20): the software and firmware
// version checks, the driver package download, the firmware download and flash, and the
// flash of a keyboard that waits in its boot loader. It knows no window: the checks'
// answers go to the host, and the downloads and flashes show their progress and their
// messages over the window the host names.
//
// Threads. The tasks run on the worker. The latest versions are also read by the UI
// thread (the update notice) and are guarded by their own lock, which is never held
// while another lock is taken. The firmware models and the download are the worker's.
#pragma once

#include <windows.h>

#include <map>
#include <utility>

#include "CString.h"
#include "HttpTransfer.h"
#include "ScopedLock.h"
#include "HostSlot.h"

class DeviceConnection;
class DeviceSessionHost;
class SharedDeviceState;
struct SoftwareConfig;

// "<text>:v<version>" with the text of that id of "KB.DIALOG", as the settings page and
// the notices name a newer version.
CString NewerVersionText(int textId, const CString& version);

class OnlineUpdate {
public:
    // The software configuration gives the addresses and the running version; the
    // layout folder names the keyboard's model on the firmware server (a boot loader's
    // flash sets it to its model's folder).
    OnlineUpdate(SharedDeviceState& shared, const HostSlot<DeviceSessionHost>& host, const DeviceConnection& connection,
                 const SoftwareConfig& software, CString& layoutFolder);
    OnlineUpdate(const OnlineUpdate&) = delete;
    OnlineUpdate& operator=(const OnlineUpdate&) = delete;

    // The versions the servers named last; empty until a query answers (any thread).
    CString LatestSoftwareVersion();
    CString LatestFirmwareVersion();

    // Task 16: asks the upgrade server for the latest software version; an answer is
    // told the host.
    void CheckSoftwareVersion();
    // Task 17: the same for the keyboard's firmware, against its release number.
    void CheckFirmwareVersion();
    // Task 18: downloads the driver package of the latest software version and starts
    // its installer when its signature holds; the program then ends.
    void DownloadDriverPackage();
    // Task 19: downloads the latest firmware and flashes it into the selected keyboard.
    void DownloadAndFlashFirmware();
    // Task 20: flashes the latest firmware of its model into a keyboard that waits in
    // its boot loader.
    void FlashBootLoaderFirmware();

    // Address part and model folder of the firmware of a keyboard in its boot loader.
    struct FirmwareModel {
        CString addressPart;
        CString modelFolder;
    };

private:
    void SetLatestVersion(CString& version, const CString& value);
    // The latest firmware image of the boot loader's model downloaded and unpacked; empty
    // when no server is set, none named a version or the image could not be had.
    CString DownloadBootLoaderImage(const CString& addressPart, HWND window);

    SharedDeviceState& m_shared;
    const HostSlot<DeviceSessionHost>& m_host;
    const DeviceConnection& m_connection;
    const SoftwareConfig& m_software;
    CString& m_layoutFolder;

    CriticalSection m_versionLock;
    CString m_latestSoftwareVersion;   // under m_versionLock
    CString m_latestFirmwareVersion;   // under m_versionLock
    std::map<std::pair<int, int>, FirmwareModel> m_firmwareModels{{{0xFEED, 0x0E70}, {L"Vexa", L"Vexa"}}};
    // Carries the package and archive downloads.
    HttpTransfer m_downloadTransfer;
};
