// The device table built into the program, the stored selection ("DeviceType"), the
// connect that the worker runs at start and after hot plug, its follow-up on the window,
// and the window's device notifications.
#include <windows.h>
#include <dbt.h>
#include <imm.h>

#include <cstddef>
#include <cwchar>

#include "Ch375Library.h"
#include "DataFolder.h"
#include "HidDeviceLayout.h"
#include "HidDeviceManager.h"
#include "KeyboardDlg.h"
#include "MRender.h"
#include "Manager.h"
#include "RegistryKey.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "WideToUtf8.h"

namespace {
constexpr UINT kTrayIconId = 109;
constexpr UINT kTrayCallbackMessage = WM_USER + 666;   // 1690
constexpr WORD kWindowIconResource = 107;
constexpr int kAcceptedReportLength = 65;
constexpr int kFirstRealEntryId = 100;

CString ProgramKeyPath() { return L"SOFTWARE\\" + Manager::GetDeviceName(); }
}  // namespace

// Entries offered in the device box. Their ids are what "DeviceType" stores, and they match the
// ids in BuiltInInterfaceTable, which ties a box entry to its USB interface.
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
    // Has to be upper case, because OnDeviceChange converts the notified path to upper case before
    // it searches for this text.
    entry.interfacePattern = L"VID_FEED&PID_5ED0&MI_01";
    return {entry};
}

// Gives 0 for every failure: no key, no value, another value type, or text that does not begin
// with a number. Text after the digits is ignored, so "101x" reads as 101.
int ReadDeviceType() {
    RegistryKey key(HKEY_CURRENT_USER, ProgramKeyPath(), KEY_READ);
    if (!key.Get()) return 0;
    wchar_t text[32] = {};
    DWORD type = 0;
    // One character is held back from the size. A registry string may lack its terminator, and the
    // zero-filled last element then still ends the text for wcstol.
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
    // The size is in bytes and counts the terminator: "101" is 4 characters, so 8 bytes.
    RegSetValueExW(key.Get(), L"DeviceType", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

bool AcceptInterface(const CString& path) {
    // hidapi opens the interface (read and write, shared, overlapped) and reads its HID
    // capabilities; only the command interface has 65-byte reports both ways.
    std::string utf8 = WideToUtf8(path);
    // An interface that cannot be opened counts as not accepted.
    HidDevicePtr device(hid_open_path(utf8.c_str()));
    if (!device) return false;
    int inputLength = 0;
    int outputLength = 0;
    hid_layout::ReportLengths(device.Get(), inputLength, outputLength);
    return inputLength == kAcceptedReportLength && outputLength == kAcceptedReportLength;
}

// --- start-up ---

void KeyboardDlg::InitTrayAndDevices() {
    // Without a window the tray icon, window icons and input method steps are skipped, but the
    // device table is still set up.
    if (HWND window = m_mainWindow) {
        CString deviceName = Manager::GetDeviceName();
        m_instanceProperty.Set(window, deviceName, reinterpret_cast<HANDLE>(1));
        HICON trayIcon = MRender::LoadIconFromFile(GetSkinFolder() + L"DeviceDriver.ico");
        m_trayIcon.Add(window, kTrayIconId, kTrayCallbackMessage, trayIcon, deviceName);
        if (HICON icon = LoadIconW(Manager::GetInstance(), MAKEINTRESOURCEW(kWindowIconResource))) {
            ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
        // The input method is closed while its context is still attached to the window. The
        // ImmAssociateContext call below then detaches the context, after which there would be
        // none to fetch here.
        if (HIMC context = ImmGetContext(window)) {
            ImmSetOpenStatus(context, FALSE);
            ImmReleaseContext(window, context);
        }
        ImmAssociateContext(window, nullptr);
    }
    InitDeviceTable();
}

void KeyboardDlg::InitDeviceTable() {
    int selected = ReadDeviceType();
    // Also covers the 0 that ReadDeviceType returns when nothing usable is stored, so a first
    // start selects the built-in entry.
    if (selected < kFirstRealEntryId) selected = kBuiltInEntryId;

    m_deviceList.clear();
    ClearDeviceBox();
    m_deviceBoxSelection = -1;

    for (const DeviceEntry& entry : BuiltInDeviceList()) {
        m_deviceList.push_back(entry);
        AddDeviceBoxItem(entry.name, entry.id);
    }
    auto& manager = HidDeviceManager::GetInstance();
    {
        // The worker's ConnectDevice and the UI thread's OnDeviceChange both walk and change this
        // table, so it is rebuilt under their shared lock.
        ScopedLock interfaces(m_interfaceLock);
        m_interfaceTable.clear();
        for (const DeviceEntry& entry : BuiltInInterfaceTable()) {
            m_interfaceTable.push_back(entry);
            // The check keeps a repeated set-up from registering the same vendor and product pair
            // twice.
            if (!manager.IsRegistered(entry.vendorId, entry.productId, CString())) {
                manager.AddDevice({entry.vendorId, entry.productId, CString(), entry.id});
            }
        }
    }
    ReadProgramConfig(GetAppFolder() + L"config.xml");
    // Works only once m_deviceList is filled. An id that is not in the list, such as a stored 250,
    // leaves the selection at the -1 set above, and m_deviceIndex then takes over that -1.
    SelectDeviceBoxEntry(selected);
    m_deviceIndex = m_deviceBoxSelection;
    // Comes last so that the interface table is already filled when the first notification is
    // matched against it.
    RegisterDeviceNotifications();
}

void KeyboardDlg::RegisterDeviceNotifications() {
    if (!m_mainWindow) return;
    m_deviceNotification.Register(m_mainWindow);
    m_ch375Notification.Register(m_mainWindow);
}

// --- the device box (its selection is kept here, so that the worker can read it) ---

const DeviceEntry* KeyboardDlg::FindDeviceEntry(int entryId) const {
    // The result points into m_deviceList, so it must not be kept across a rebuild of the list.
    for (const DeviceEntry& entry : m_deviceList) {
        if (entry.id == entryId) return &entry;
    }
    return nullptr;
}

int KeyboardDlg::DeviceBoxEntryId() const {
    // The selection is read once into a local, so the value that passes the range check is also
    // the one used as index. A result of 0 means that nothing is selected.
    int selection = m_deviceBoxSelection;
    if (selection < 0 || selection >= static_cast<int>(m_deviceList.size())) return 0;
    return m_deviceList[selection].id;
}

void KeyboardDlg::SelectDeviceBoxEntry(int entryId) {
    for (size_t i = 0; i < m_deviceList.size(); ++i) {
        if (m_deviceList[i].id != entryId) continue;
        // The index changes here at once, while the visible box follows through the request. An
        // unknown id changes neither.
        m_deviceBoxSelection = static_cast<int>(i);
        RequestSimple(WorkerUiRequest::kSelectDevice, entryId);
        return;
    }
}

// --- connect (worker) ---

void KeyboardDlg::ConnectDevice() {
    // Stays 0 through the reopening and is set again below only when an interface reports a
    // presence above 0.
    m_ready = 0;
    auto& manager = HidDeviceManager::GetInstance();
    manager.ClearCurrentDevice();
    manager.CloseAll();
    manager.OpenAllDevices();
    manager.SetOpen(true);

    int stored = ReadDeviceType();
    // The selection is reset before the records are collected, and the stored id is put back only
    // if one of them carries it.
    manager.SetSelectedEntryId(0);
    std::vector<HidDeviceRecord*> records;
    manager.CollectSelectedRecords(records);

    const HidDeviceRecord* match = nullptr;
    for (const HidDeviceRecord* record : records) {
        if (record->entryId == stored) {
            match = record;
            break;
        }
    }
    if (match) {
        if (!match->productString.IsEmpty()) RequestControl(WorkerUiRequest::kSetTitle, UiControl::kModelCaption, 0, match->productString);
        manager.SetSelectedEntryId(stored);
    } else if (!records.empty()) {
        // The stored entry has no record, so the box moves to the first one found. The manager's
        // selected id is not set here; OnConnectionChanged later takes it from the box.
        SelectDeviceBoxEntry(records.front()->entryId);
        if (!records.front()->productString.IsEmpty()) {
            RequestControl(WorkerUiRequest::kSetTitle, UiControl::kModelCaption, 0, records.front()->productString);
        }
    }

    ScopedLock interfaces(m_interfaceLock);
    for (DeviceEntry& entry : m_interfaceTable) {
        // A negative result means absent, 0 present but not ready, and above 0 present and ready.
        // OnDeviceChange relies on `present` to recognise a removal.
        int presence = manager.FindOpenRecord(entry.vendorId, entry.productId, entry.name, entry.recordState);
        entry.present = presence >= 0 ? 1 : 0;
        if (presence > 0) m_ready = 1;
    }
    // With nothing selected the id is 0, and the stored choice is left as it was.
    if (int id = DeviceBoxEntryId()) WriteDeviceType(id);
    m_connected = records.empty() ? 0 : 1;
}

void KeyboardDlg::OnConnectionChanged() {
    RequestSimple(WorkerUiRequest::kCloseAllPopups);
    if (m_connected) {
        int id = DeviceBoxEntryId();
        // Brings the manager, the registry and the layout in line with the box, which
        // ConnectDevice may have moved to another entry.
        HidDeviceManager::GetInstance().SetSelectedEntryId(id);
        WriteDeviceType(id);
        LoadLayout(id);
        ApplyPrecision();
        // ConnectedEntry reads this index, so from here on it answers with the entry just
        // connected.
        m_deviceIndex = m_deviceBoxSelection;
        FillMusicEffectList();
        // The keyboard that answers now may hold other advanced-key tables than the
        // ones last sent (unplugged in the middle of a write, used elsewhere, or another
        // keyboard): the next key-map write sends all of them.
        m_advancedKeyMask.fetch_or(kSendAllAdvancedTables);
        m_keyboardWasConnected = true;
        m_ready = 1;
        RequestControl(WorkerUiRequest::kSetImage, UiControl::kStatusPicture, 1, kLoadingPicture);
        RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0, shell_services::GetLanguageText(L"KB.DIALOG", 821));
        // The pages are shown by a queued task; until then the status area keeps the loading
        // picture and text set above.
        QueueTask(kTaskShowPages);
        return;
    }
    // With no keyboard the window returns to the home panel: the tab is hidden and set back to its
    // first page, and the advanced-key editor is closed.
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kMainTab, 0);
    RequestControl(WorkerUiRequest::kSelectTab, UiControl::kMainTab, 0);
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kMainPanel, 1, L"home_bkg.png");
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kHomePanel, 1);
    RequestSimple(WorkerUiRequest::kCloseAdvancedKeyEditor);
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kStatusPicture, 1, kNoKeyboardPicture);
    RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0, shell_services::GetLanguageText(L"KB.DIALOG", 820));
}

std::optional<DeviceEntry> KeyboardDlg::ConnectedEntry() const {
    // Reads the index once for both check and access, and returns a copy, so the caller holds no
    // pointer into the list.
    const int index = m_deviceIndex;
    if (index < 0 || index >= static_cast<int>(m_deviceList.size())) return std::nullopt;
    return m_deviceList[index];
}

bool KeyboardDlg::RecreateSettingsDatabase() {
    const std::optional<DeviceEntry> entry = ConnectedEntry();
    if (!entry) return false;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    // The database has to be closed before its file is deleted and a new one is opened under the
    // same entry name. Without a connected entry the method has already returned and nothing is
    // touched.
    if (database.IsOpened()) database.Close();
    const CString dataFolder = GetDataFolder();
    SettingsDatabase::DeleteDatabaseFile(dataFolder, entry->name);
    database.Open(dataFolder, entry->name);
    LoadLayout(entry->id);
    FillMusicEffectList();
    return true;
}

// --- hot plug (UI thread) ---

void KeyboardDlg::OnDeviceChange(WPARAM event, LPARAM header) {
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(header);
    if (!broadcast || broadcast->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return;
    // The name fills the rest of the broadcast; never read past its stated size.
    const auto* deviceInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(broadcast);
    constexpr size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // The sizes are unsigned, so without this check a short broadcast would make the subtraction
    // below wrap to a huge room.
    if (broadcast->dbch_size <= kNameOffset) return;
    size_t room = (broadcast->dbch_size - kNameOffset) / sizeof(wchar_t);
    // The name ends at its terminator or at the end of the room, whichever comes first. With the
    // name at offset 28, a size of 128 leaves room for 50 characters.
    CString path(deviceInterface->dbcc_name, static_cast<int>(wcsnlen(deviceInterface->dbcc_name, room)));
    // Only the copy is converted for matching; AcceptInterface opens the path as it was notified.
    CString upper = path;
    upper.MakeUpper();

    ScopedLock interfaces(m_interfaceLock);
    if (event == DBT_DEVICEARRIVAL) {
        // A boot loader arrival only records its ids here; the search through the interface table
        // still follows.
        if (upper.Find(kBootLoaderPathPattern) >= 0) {
            m_bootLoaderVid = kBootLoaderVendorId;
            m_bootLoaderPid = kBootLoaderProductId;
        }
        for (const DeviceEntry& entry : m_interfaceTable) {
            if (entry.interfacePattern.IsEmpty() || upper.Find(entry.interfacePattern) < 0) continue;
            // The first entry whose pattern matches settles the arrival: if the interface is
            // refused, no task is queued and no later entry is tried.
            if (AcceptInterface(path)) QueueTask(kTaskDeviceArrived);
            return;
        }
        return;
    }
    for (DeviceEntry& entry : m_interfaceTable) {
        if (!entry.present || entry.interfacePattern.IsEmpty() || upper.Find(entry.interfacePattern) < 0) continue;
        // Cleared at once, so a second removal notice for the same interface finds no present
        // entry and queues no second task.
        entry.present = 0;
        QueueTask(kTaskDeviceRemoved);
        return;
    }
}

LRESULT KeyboardDlg::OnCh375Event(WPARAM event) {
    if (event != kCh375DeviceArrived && event != kCh375DeviceRemoved) return 0;
    // Arrival and removal queue the same scan; the result is 1 for these two events and 0 for
    // others.
    QueueTask(kTaskScanCh375);
    return 1;
}
