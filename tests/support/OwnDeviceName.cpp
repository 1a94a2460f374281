/*
 * Builds a device name from the process id, thread id and tick count, so test processes running at
 * once get different names. The fixture holds one such object from SetUp to TearDown, and
 * destroying it does the clean-up.
 */
#include "OwnDeviceName.h"

#include "DataFolder.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "Manager.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "WorkerUi.h"

OwnDeviceName::OwnDeviceName() {
    m_name.Format(L"TavrelTest%lu_%lu_%llu", ::GetCurrentProcessId(), ::GetCurrentThreadId(), ::GetTickCount64());
    Manager::SetDeviceName(m_name);
    // Must follow SetDeviceName, since the folder depends on the name in use.
    m_dataFolder = GetDataFolder();
    CreateFolderPath(m_dataFolder + L"db");
}

OwnDeviceName::~OwnDeviceName() {
    SettingsDatabase::GetInstance().Close();
    HidDeviceManager::GetInstance().CloseAll();
    // Left drops the closing backslash. An open database file could block the deletion, hence the
    // closing first.
    DeleteFolderTree(m_dataFolder.Left(m_dataFolder.GetLength() - 1));
    // Its own key, whichever device name the program uses now (a test may switch between
    // two, as between two computers).
    ::RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"SOFTWARE\\") + m_name);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", m_name);
}

void OwnDeviceTest::SetUp() {
    m_device = std::make_unique<OwnDeviceName>();
    deviceName = m_device->Name();
    dataFolder = m_device->DataFolder();
}

void OwnDeviceTest::TearDown() {
    shell_services::SetShowMessageBox(nullptr);
    shell_services::SetGetLanguageText(nullptr);
    worker_ui::SetUiMessageBox(nullptr);
    m_device.reset();
}
