// The device table built into the program, the stored selection ("DeviceType"), and the
// connect that the worker runs at start and after hot plug (DeviceConnection).
#include "DeviceConnection.h"

#include <windows.h>

#include <cwchar>
#include <optional>

#include "DeviceSessionHost.h"
#include "DueWrites.h"
#include "HidDeviceLayout.h"
#include "HidDeviceManager.h"
#include "Manager.h"
#include "RegistryKey.h"
#include "SharedDeviceState.h"
#include "WideToUtf8.h"

namespace {
constexpr int kAcceptedReportLength = 65;
constexpr int kFirstRealEntryId = 100;

CString ProgramKeyPath() { return L"SOFTWARE\\" + Manager::GetDeviceName(); }
}  // namespace

// What the device list offers. BuiltInInterfaceTable holds the USB side of the same entry, and the
// shared id ties the two together.
std::vector<DeviceEntry> BuiltInDeviceList() {
    DeviceEntry entry;
    entry.name = L"Koru";
    entry.id = kBuiltInEntryId;
    entry.folderName = L"vrk-128-keyboard";
    return {entry};
}

std::vector<DeviceEntry> BuiltInInterfaceTable() {
    DeviceEntry entry;
    entry.id = kBuiltInEntryId;
    entry.folderName = L"vrk-128-keyboard";
    entry.recordState = 0;
    entry.bus = L"USB";
    entry.vendorId = kKeyboardVendorId;
    entry.productId = kKeyboardProductId;
    entry.interfacePattern = L"VID_FEED&PID_5ED0&MI_01";
    return {entry};
}

// Answers 0 when there is no usable number: no key, no value, a type other than REG_SZ, a string
// too long for the buffer, or text that does not start with a number. Trailing text is ignored, so
// "101x" reads as 101.
int ReadDeviceType() {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_READ);
    if (!key.Get()) return 0;
    wchar_t text[32] = {};
    DWORD type = 0;
    // One character is held back, 62 of the 64 bytes, so the zeroed buffer still ends the text
    // when the stored string has no terminator.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegQueryValueExW(key.Get(), L"DeviceType", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return 0;
    }
    wchar_t* end = nullptr;
    long value = wcstol(text, &end, 10);
    if (end == text) return 0;
    return static_cast<int>(value);
}

void WriteDeviceType(int id) {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_ALL_ACCESS);
    if (!key.Get()) return;
    wchar_t text[16] = {};
    swprintf(text, 16, L"%d", id);
    // The size is in bytes and includes the terminator: "101" is four characters, so 8 bytes.
    RegSetValueExW(key.Get(), L"DeviceType", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

namespace {
// Each entry's tables are stored under a value of its own, "due_writes_<id>", so that the
// changes due for one keyboard entry are kept while another is used. An earlier version
// stored one value, "due_writes", with the entry id packed above the table bits: it is
// still read for its entry, and goes once that entry's tables are stored.
constexpr int kDueTableBits = 8;
constexpr const wchar_t* kLegacyDueValue = L"due_writes";

CString EntryValueName(const wchar_t* prefix, int entryId) {
    CString name;
    name.Format(L"%s_%d", prefix, entryId);
    return name;
}

CString DueValueName(int entryId) { return EntryValueName(L"due_writes", entryId); }

bool ReadDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD type = 0;
    DWORD size = sizeof(value);
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS && type == REG_DWORD;
}

// The tables of the earlier version's value when it names this entry.
std::optional<int> LegacyDueTables(HKEY key, int entryId) {
    DWORD value = 0;
    // The entry id sits above the low 8 bits: 0x6503 shifted right by 8 is 0x65, entry 101, and
    // its table bits are taken from the 0x03 below.
    if (!ReadDword(key, kLegacyDueValue, value) || static_cast<int>(value >> kDueTableBits) != entryId) return std::nullopt;
    return static_cast<int>(value & DueWrites::kAllTables);
}
}  // namespace

int ReadStoredDueTables(int entryId) {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_READ);
    if (!key.Get()) return 0;
    DWORD value = 0;
    if (ReadDword(key.Get(), DueValueName(entryId), value)) return static_cast<int>(value & DueWrites::kAllTables);
    // The earlier version's value counts only while the entry has no readable value of its own.
    return LegacyDueTables(key.Get(), entryId).value_or(0);
}

void StoreDueTables(int entryId, int tables) {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_ALL_ACCESS);
    if (!key.Get()) return;
    // Needed even when tables is 0: with the entry's own value deleted, ReadStoredDueTables would
    // fall back to the old one and report finished tables as due again.
    if (LegacyDueTables(key.Get(), entryId)) RegDeleteValueW(key.Get(), kLegacyDueValue);
    if (tables == 0) {
        RegDeleteValueW(key.Get(), DueValueName(entryId));
        return;
    }
    const DWORD value = static_cast<DWORD>(tables & DueWrites::kAllTables);
    RegSetValueExW(key.Get(), DueValueName(entryId), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

std::optional<uint32_t> ReadWrittenMacroImage(int entryId) {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_READ);
    DWORD value = 0;
    // An empty result means that no check sum is stored; 0 could not say so, because it can itself
    // be a stored value.
    if (!key.Get() || !ReadDword(key.Get(), EntryValueName(L"macro_image", entryId), value)) return std::nullopt;
    return static_cast<uint32_t>(value);
}

void StoreWrittenMacroImage(int entryId, std::optional<uint32_t> checkSum) {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_ALL_ACCESS);
    if (!key.Get()) return;
    const CString name = EntryValueName(L"macro_image", entryId);
    // Deleting the value makes the next ReadWrittenMacroImage answer empty.
    if (!checkSum) {
        RegDeleteValueW(key.Get(), name);
        return;
    }
    const DWORD value = *checkSum;
    RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

bool AcceptInterface(const CString& path) {
    // hidapi opens the interface (read and write, shared, overlapped) and reads its HID
    // capabilities; only the command interface has 65-byte reports both ways.
    std::string utf8 = WideToUtf8(path);
    HidDevicePtr device(hid_open_path(utf8.c_str()));
    if (!device) return false;
    // Both start at 0, so a length that is not filled in cannot pass the comparison with 65.
    int inputLength = 0;
    int outputLength = 0;
    hid_layout::ReportLengths(device.Get(), inputLength, outputLength);
    return inputLength == kAcceptedReportLength && outputLength == kAcceptedReportLength;
}

// --- the tables ---

DeviceConnection::DeviceConnection(SharedDeviceState& shared, const HostSlot<DeviceSessionHost>& host) : m_shared(shared), m_host(host) {}

// Rebuilds both tables and returns the id of the entry to select, without selecting it:
// SelectedEntryId answers 0 until SelectEntry has run.
int DeviceConnection::BuildTables() {
    int selected = ReadDeviceType();
    // Also catches the 0 that ReadDeviceType gives when nothing usable is stored.
    if (selected < kFirstRealEntryId) selected = kBuiltInEntryId;

    m_deviceList.clear();
    m_host->DeviceListCleared();
    m_boxSelection = -1;

    for (const DeviceEntry& entry : BuiltInDeviceList()) {
        m_deviceList.push_back(entry);
        m_host->DeviceListEntryAdded(entry.name, entry.id);
    }
    auto& manager = HidDeviceManager::GetInstance();
    // The interface table is shared by the worker's Connect and the UI thread's InterfaceChanged,
    // so it is changed only under this lock.
    ScopedLock interfaces(m_interfaceLock);
    m_interfaceTable.clear();
    for (const DeviceEntry& entry : BuiltInInterfaceTable()) {
        m_interfaceTable.push_back(entry);
        // The tables can be built more than once, but an identity is to be registered with the
        // manager a single time.
        if (!manager.IsRegistered(entry.vendorId, entry.productId, CString())) {
            manager.AddDevice({entry.vendorId, entry.productId, CString(), entry.id});
        }
    }
    return selected;
}

void DeviceConnection::Clear() {
    m_deviceList.clear();
    ScopedLock interfaces(m_interfaceLock);
    m_interfaceTable.clear();
}

// --- the device box's selection (kept here, so that the worker can read it) ---

const DeviceEntry* DeviceConnection::FindEntry(int entryId) const {
    // The pointer found here leads into m_deviceList and is void after the next BuildTables or
    // Clear; EntryAt hands out a copy instead.
    for (const DeviceEntry& entry : m_deviceList) {
        if (entry.id == entryId) return &entry;
    }
    return nullptr;
}

int DeviceConnection::SelectedEntryId() const {
    // The same copy is checked and then used as the index, so a selection that changes in between
    // cannot slip past the range check.
    int selection = m_boxSelection;
    if (selection < 0 || selection >= static_cast<int>(m_deviceList.size())) return 0;
    return m_deviceList[selection].id;
}

// An id that is not in the list leaves the selection as it was, and the host is not told.
void DeviceConnection::SelectEntry(int entryId) {
    for (size_t i = 0; i < m_deviceList.size(); ++i) {
        if (m_deviceList[i].id != entryId) continue;
        m_boxSelection = static_cast<int>(i);
        m_host->DeviceListSelectionChanged(entryId);
        return;
    }
}

std::optional<DeviceEntry> DeviceConnection::EntryAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_deviceList.size())) return std::nullopt;
    return m_deviceList[index];
}

// Looks the entry up by id, because the selection is a position in the device list and not in the
// interface table. Entries lacking a vendor or product id are passed over; on false both outputs
// are left untouched.
bool DeviceConnection::SelectedIdentity(int& vendorId, int& productId) const {
    int entryId = SelectedEntryId();
    ScopedLock interfaces(m_interfaceLock);
    for (const DeviceEntry& entry : m_interfaceTable) {
        if (entry.id != entryId || !entry.vendorId || !entry.productId) continue;
        vendorId = entry.vendorId;
        productId = entry.productId;
        return true;
    }
    return false;
}

// --- connect (worker) ---

void DeviceConnection::Connect() {
    // Cleared before the devices are closed and reopened; it returns to 1 only if an interface
    // entry finds a suitable open record below.
    m_shared.Ready() = 0;
    auto& manager = HidDeviceManager::GetInstance();
    manager.ClearCurrentDevice();
    manager.CloseAll();
    manager.OpenAllDevices();
    manager.SetOpen(true);

    int stored = ReadDeviceType();
    manager.SetSelectedEntryId(0);
    std::vector<HidDeviceRecord*> records;
    manager.CollectSelectedRecords(records);

    // The stored entry wins when one of the records belongs to it; otherwise the first record's
    // entry is selected. With 101 stored and only a record of entry 100 found, 100 is selected if
    // the device list has it, and is then stored for the next connect.
    const HidDeviceRecord* match = nullptr;
    for (const HidDeviceRecord* record : records) {
        if (record->entryId == stored) {
            match = record;
            break;
        }
    }
    if (match) {
        if (!match->productString.IsEmpty()) m_host->KeyboardModelFound(match->productString);
        manager.SetSelectedEntryId(stored);
    } else if (!records.empty()) {
        SelectEntry(records.front()->entryId);
        if (!records.front()->productString.IsEmpty()) m_host->KeyboardModelFound(records.front()->productString);
    }

    ScopedLock interfaces(m_interfaceLock);
    for (DeviceEntry& entry : m_interfaceTable) {
        int presence = manager.FindOpenRecord(entry.vendorId, entry.productId, entry.name, entry.recordState);
        // The result is read in steps: negative leaves the entry absent, 0 marks it present only,
        // and above 0 also sets Ready. One such entry is enough, as later ones do not clear it.
        entry.present = presence >= 0 ? 1 : 0;
        if (presence > 0) m_shared.Ready() = 1;
    }
    // Id 0 means no selection and is not written, so the stored choice survives.
    if (int id = SelectedEntryId()) WriteDeviceType(id);
    m_shared.Connected() = records.empty() ? 0 : 1;
}

// --- hot plug (UI thread) ---

void DeviceConnection::InterfaceChanged(bool arrived, const CString& path) {
    // Find is case-sensitive and the interface pattern is in capitals, so a path containing
    // "vid_feed&pid_5ed0&mi_01" matches only after this.
    CString upper = path;
    upper.MakeUpper();

    // Held through AcceptInterface and the host calls below. The host must not wait for the worker
    // in them, since Connect needs the same lock to finish.
    ScopedLock interfaces(m_interfaceLock);
    if (arrived) {
        if (upper.Find(kBootLoaderPathPattern) >= 0) {
            m_shared.BootLoaderVid() = kBootLoaderVendorId;
            m_shared.BootLoaderPid() = kBootLoaderProductId;
        }
        for (const DeviceEntry& entry : m_interfaceTable) {
            if (entry.interfacePattern.IsEmpty() || upper.Find(entry.interfacePattern) < 0) continue;
            // The entry's present mark is not set here but by Connect, once the device has been
            // opened again.
            if (AcceptInterface(path)) m_host->KeyboardInterfaceArrived();
            // The first entry whose pattern matches decides, even if the interface was refused.
            return;
        }
        return;
    }
    for (DeviceEntry& entry : m_interfaceTable) {
        // Only an entry marked present reports a removal. The mark is cleared before the host is
        // told, so a second message for the same keyboard stays silent until a connect finds it
        // again.
        if (!entry.present || entry.interfacePattern.IsEmpty() || upper.Find(entry.interfacePattern) < 0) continue;
        entry.present = 0;
        m_host->KeyboardInterfaceRemoved();
        return;
    }
}
