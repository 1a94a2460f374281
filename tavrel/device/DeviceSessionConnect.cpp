// The device table at start, what a connect leads to (the connected entry's layout and
// database, or the start view without a keyboard), and the restore's new settings
// database.
#include <windows.h>

#include "DataFolder.h"
#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "HidDeviceManager.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"

void DeviceSession::InitDeviceTable(const CString& configPath) {
    const int selected = m_connection.BuildTables();
    ReadSoftwareConfig(configPath, m_software);
    m_connection.SelectEntry(selected);
    m_shared.DeviceIndex() = m_connection.BoxSelection().load();
}

bool DeviceSession::LoadLayout(int entryId) { return LoadLayout(entryId, m_connection.FindEntry(entryId)); }

void DeviceSession::ApplyConnectResult() {
    // Whatever keyboard answers now, its lighting is known only once read.
    m_lighting.ForgetKeyboardLightMode();
    m_host->ConnectFinished();
    if (!m_shared.Connected()) {
        m_host->KeyboardDisconnected();
        return;
    }
    int id = m_connection.SelectedEntryId();
    // Changes due for the keyboard of another entry are not sent to this one: they stay
    // stored under their own entry, for its next connect.
    if (m_storedDueTables >= 0 && m_dueEntryId != id) {
        StoreDueTables(m_dueEntryId, m_due.Tables());
        m_due.Clear();
    }
    HidDeviceManager::GetInstance().SetSelectedEntryId(id);
    WriteDeviceType(id);
    LoadLayout(id);
    m_host->ConnectedLayoutLoaded();
    m_shared.DeviceIndex() = m_connection.BoxSelection().load();
    m_host->SettingsDatabaseSwitched();
    // The keyboard that answers now may hold other advanced-key tables and macros than the
    // ones last sent (unplugged in the middle of a write, used elsewhere, or another
    // keyboard): the next key-map write sends all of them.
    m_shared.MarkAdvancedTablesDue(kSendAllAdvancedTables);
    m_macros.NewConnection(id);
    // This keyboard's keys that cannot be taken are named again at its first read.
    m_toldKeysNotTaken = false;
    // Changes an earlier run could not write to this keyboard go out with this connect.
    const int stored = ReadStoredDueTables(id);
    m_due.MarkDueForNextConnect(stored);
    m_storedDueTables = stored;
    m_dueEntryId = id;
    m_connection.KeyboardWasConnected() = true;
    m_shared.Ready() = 1;
    m_host->KeyboardConnected();
}

std::optional<DeviceEntry> DeviceSession::ConnectedEntry() const { return m_connection.EntryAt(m_shared.DeviceIndex()); }

bool DeviceSession::RecreateSettingsDatabase() {
    const std::optional<DeviceEntry> entry = ConnectedEntry();
    if (!entry) return false;
    // Nothing stored before is due any more: the database starts again.
    m_due.Clear();
    SettingsDatabase::GetInstance().Recreate(GetDataFolder(), entry->name);
    LoadLayout(entry->id);
    m_host->SettingsDatabaseSwitched();
    return true;
}
