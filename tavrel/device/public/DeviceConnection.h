// The keyboards the program knows and the connect to them: the device list the device box
// offers, the interface table with the presence that the connect and the hot plug keep,
// the device box's selection, and the connect that opens every matching interface.
// It knows no window; the device box and the hot plug's tasks are the host's.
//
// Threads. The tables are built on the UI thread before the worker starts; the connect
// runs on the worker. The interface table is also read and written by the UI thread's hot
// plug (InterfaceChanged): it is guarded by the interface lock, which is taken before the
// task queue's lock (the hot plug's host calls queue a task while it is held). The
// selection and the "a keyboard was connected" flag belong to the worker.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <vector>

#include "CString.h"
#include "DeviceEntry.h"
#include "ScopedLock.h"
#include "HostSlot.h"

class DeviceSessionHost;
class SharedDeviceState;

class DeviceConnection {
public:
    DeviceConnection(SharedDeviceState& shared, const HostSlot<DeviceSessionHost>& host);
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    // The built-in device list (each entry offered to the host's device box, which is
    // emptied first) and interface table, with every interface registered with the
    // device manager. Answers the entry to select: the stored "DeviceType", or the
    // built-in keyboard when none is stored. The selection is cleared.
    int BuildTables();
    // The entry becomes the device box's selection and the host is told; nothing for an
    // id the list does not hold.
    void SelectEntry(int entryId);
    // Worker: opens every matching interface and sets the connected and ready flags.
    void Connect();
    // UI thread: a device interface arrived or was removed (its path as the broadcast
    // names it). A boot loader's arrival is remembered; an arriving command interface
    // that carries the keyboard's commands, or a present one removed, is told the host.
    void InterfaceChanged(bool arrived, const CString& path);
    // Both tables emptied (the window's orderly stop).
    void Clear();

    const DeviceEntry* FindEntry(int entryId) const;
    // The id of the device box's selected entry; 0 when nothing is selected.
    int SelectedEntryId() const;
    // The list's entry at `index`; none when the index is outside the list.
    std::optional<DeviceEntry> EntryAt(int index) const;
    // The USB identity the interface table gives the selected entry; false when it gives
    // none (any thread).
    bool SelectedIdentity(int& vendorId, int& productId) const;

    // The tables under the names the window and the tests use.
    std::vector<DeviceEntry>& DeviceList() { return m_deviceList; }
    std::vector<DeviceEntry>& InterfaceTable() { return m_interfaceTable; }
    std::atomic<int>& BoxSelection() { return m_boxSelection; }
    // A connect found the keyboard in this run (a task dropped while it is away leaves
    // its change pending).
    bool& KeyboardWasConnected() { return m_keyboardWasConnected; }

private:
    SharedDeviceState& m_shared;
    const HostSlot<DeviceSessionHost>& m_host;
    std::vector<DeviceEntry> m_deviceList;
    std::vector<DeviceEntry> m_interfaceTable;   // under m_interfaceLock
    mutable CriticalSection m_interfaceLock;
    // The device box's selected item (index in the list): the UI thread's table build and
    // the worker's connect write it, and the hot plug's identity look-up on the UI thread
    // reads it while the worker connects.
    std::atomic<int> m_boxSelection{-1};
    bool m_keyboardWasConnected = false;
};
