// The device table, the stored selection, the connect against the simulated keyboard,
// and hot plug through WM_DEVICECHANGE.
#include "WorkerFixture.h"

#include <dbt.h>

#include <algorithm>
#include <thread>

#include "Ch375Library.h"
#include "UpdateDownload.h"

using worker_test::WorkerTest;

namespace {
constexpr const wchar_t* kProduct = L"VRK-128 Magnetic Keyboard";

// A CH375 chip library with one boot-loader chip at index 2 (while present): enough for
// a scan, and it keeps the notification routine so that a test can call it from a
// thread of the library's own.
class ScanOnlyChip final : public Ch375Chip {
public:
    bool present = false;
    Ch375NotifyRoutine routine = nullptr;
    std::vector<DWORD> scanThreads;

    ScanOnlyChip() { SetCh375Chip(this); }
    ~ScanOnlyChip() override { SetCh375Chip(nullptr); }
    HANDLE OpenDevice(ULONG index) override {
        scanThreads.push_back(GetCurrentThreadId());
        return present && index == 2 ? reinterpret_cast<HANDLE>(0x375) : INVALID_HANDLE_VALUE;
    }
    void CloseDevice(ULONG) override {}
    ULONG GetUsbId(ULONG) override { return 0x55E0u << 16 | 0x4348u; }
    const char* GetDeviceName(ULONG) override { return "\\\\.\\CH375HID2"; }
    HANDLE OpenByName(const char*) override { return INVALID_HANDLE_VALUE; }
    void CloseHandle(HANDLE) override {}
    BOOL SetExclusive(HANDLE, ULONG) override { return FALSE; }
    BOOL SetTimeout(HANDLE, ULONG, ULONG) override { return FALSE; }
    BOOL WriteData(HANDLE, void*, ULONG*) override { return FALSE; }
    BOOL ReadData(HANDLE, void*, ULONG*) override { return FALSE; }
    BOOL SetDeviceNotify(ULONG, const char*, Ch375NotifyRoutine notify) override {
        routine = notify;
        return TRUE;
    }
};
}  // namespace

TEST_F(WorkerTest, TheDeviceTableHoldsTheBuiltInKeyboard) {
    dlg.DeviceLink().InitDeviceTable();
    ASSERT_EQ(dlg.Session().Connection().DeviceList().size(), 1u);
    EXPECT_EQ(dlg.Session().Connection().DeviceList()[0].name, L"Koru");
    EXPECT_EQ(dlg.Session().Connection().DeviceList()[0].id, 101);
    EXPECT_EQ(dlg.Session().Connection().DeviceList()[0].folderName, L"vrk-128-keyboard");
    EXPECT_EQ(dlg.Session().Connection().DeviceList()[0].last, -1);
    ASSERT_EQ(dlg.Session().Connection().InterfaceTable().size(), 1u);
    const DeviceEntry& entry = dlg.Session().Connection().InterfaceTable()[0];
    EXPECT_EQ(entry.name, L"");
    EXPECT_EQ(entry.id, 101);
    EXPECT_EQ(entry.vendorId, 0xFEED);
    EXPECT_EQ(entry.productId, 0x5ED0);
    EXPECT_EQ(entry.bus, L"USB");
    EXPECT_EQ(entry.interfacePattern, L"VID_FEED&PID_5ED0&MI_01");
    EXPECT_TRUE(manager.IsRegistered(0xFEED, 0x5ED0, L"any product"));
    EXPECT_TRUE(seen.Called("AddDeviceBoxItem", L"Koru 101"));
    EXPECT_TRUE(seen.Called("SelectDeviceBoxItem", L"101"));
    EXPECT_EQ(dlg.Shared().DeviceIndex(), 0);
    // The program folder's configuration file.
    EXPECT_EQ(dlg.Session().Software().version, L"1.0.0");
    EXPECT_EQ(dlg.Session().Software().websiteUrl, L"https://www.example.com/tavrel/");
    EXPECT_EQ(dlg.Session().Software().storeUrl, L"https://store.example.com/tavrel/");
    EXPECT_EQ(dlg.Session().Software().upgradeUrl, L"https://update.example.com/tavrel/");
    EXPECT_EQ(dlg.Session().Software().firmwareUrl, L"");
}

TEST_F(WorkerTest, ConnectSelectsTheStoredEntryAndMarksTheKeyboardReady) {
    struct Case {
        const wchar_t* stored;   // nullptr: no value
        bool keyExists;
        std::wstring storedAfter;
    };
    const Case cases[] = {
        {L"101", true, L"101"},
        {L"5", true, L"101"},       // below 100: the built-in keyboard
        {L"abc", true, L"101"},
        {nullptr, true, L"101"},
        {nullptr, false, L"(none)"},  // the key is never created by the device link
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << (c.stored ? CString(c.stored).GetString() : L"none") << " key " << c.keyExists);
        RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath());
        if (c.keyExists) CreateProgramKey(c.stored);
        keyboard.Reset();
        seen.ClearCalls();
        dlg.Worker().ForgetFirstConnect();
        dlg.Shared().Connected() = 0;
        dlg.Shared().Ready() = 0;
        dlg.DeviceLink().InitDeviceTable();
        EXPECT_EQ(dlg.Session().Connection().BoxSelection(), 0);

        dlg.QueueTask(kTaskFirstConnect);
        Step();
        EXPECT_EQ(dlg.Shared().Connected(), 1);
        EXPECT_EQ(dlg.Shared().Ready(), 1);
        EXPECT_EQ(dlg.Session().Connection().InterfaceTable()[0].present, 1);
        EXPECT_EQ(manager.GetSelectedEntryId(), 101);
        EXPECT_NE(manager.GetDevice(), nullptr);
        EXPECT_EQ(StoredDeviceType(), c.storedAfter);
        EXPECT_TRUE(seen.Called("SetControlTitle", std::wstring(L"model ") + kProduct));
        // The follow-up: layout and database of the entry, the pages next.
        EXPECT_EQ(dlg.Session().Layout().entryId, 101);
        EXPECT_EQ(dlg.DeviceLink().EntryName(), L"Koru");
        EXPECT_TRUE(seen.Called("SetControlTitle", L"device Koru"));
        EXPECT_TRUE(db.IsOpened());
        EXPECT_NE(GetFileAttributesW(SettingsDatabase::DatabasePath(dataFolder, L"Koru")), INVALID_FILE_ATTRIBUTES);
        EXPECT_GT(seen.pictureKeys.size(), 60u);
        EXPECT_TRUE(seen.Called("ApplyPrecision"));
        EXPECT_TRUE(seen.Called("FillMusicEffectList"));
        EXPECT_TRUE(seen.Called("CloseAllPopups"));
        EXPECT_TRUE(seen.Called("SetControlTitle", L"status #821"));
        EXPECT_TRUE(seen.Called("StartVisualizer"));
        EXPECT_EQ(dlg.Worker().Tasks().Count(), 1u);

        // Task 5 reloads the pages and shows them.
        dlg.Shared().RestoreTab() = 2;
        seen.pageCalls.clear();
        seen.ClearCalls();
        Step();
        EXPECT_EQ(seen.pageCalls, (std::vector<std::string>{"LoadProfiles", "RefreshKeyAssignmentList", "LoadMacroList"}));
        EXPECT_GT(dlg.Session().PositionKeyCodes().size(), 60u);   // the key table was read
        for (const wchar_t* call : {L"home 0", L"tab 1"}) EXPECT_TRUE(seen.Called("SetControlVisible", call)) << call;
        EXPECT_TRUE(seen.Called("SetControlImage", L"main main_bkg.png 1"));
        EXPECT_TRUE(seen.Called("SelectControlTab", L"tab 2"));
        EXPECT_TRUE(seen.Called("SetControlTitle", L"status #820"));
        db.Close();
    }
}

// A keyboard answering in 300 ms is sent the connect's sequence once, as a prompt one is:
// one information query where the keyboard is opened and one for the firmware version,
// every piece of the pages' reload once, and no read of the live colours (the lighting
// page reads those when it is shown).
TEST_F(WorkerTest, AConnectToASlowKeyboardSendsItsSequenceOnce) {
    CreateProgramKey(L"101");
    dlg.DeviceLink().InitDeviceTable();
    const auto connect = [&](int latencyMs) {
        keyboard.Reset();
        keyboard.SetAnswerLatency(latencyMs);
        dlg.Worker().ForgetFirstConnect();
        dlg.QueueTask(kTaskFirstConnect);
        Step();   // the connect, which queues the pages
        Step();
        keyboard.SetAnswerLatency(0);
        EXPECT_EQ(dlg.Shared().Ready(), 1);
        EXPECT_TRUE(seen.Called("SetControlTitle", L"status #820"));
        std::vector<simkbd::Report> sent;
        for (const auto& r : keyboard.Received()) sent.push_back(r.bytes);
        db.Close();
        return sent;
    };
    // The first connect reads the key table in full; later ones keep what it read.
    (void)connect(0);
    const std::vector<simkbd::Report> prompt = connect(0);
    const std::vector<simkbd::Report> slow = connect(300);
    simkbd::Report query{};
    query[1] = 0x55;
    query[2] = 0x03;
    EXPECT_EQ(std::count(slow.begin(), slow.end(), query), 2) << "information queries: the open's and the version's";
    EXPECT_EQ(std::count_if(slow.begin(), slow.end(), [](const simkbd::Report& r) { return r[2] == 0xDE; }), 0) << "live colour reads";
    EXPECT_GT(slow.size(), 20u);
    EXPECT_EQ(slow.size(), prompt.size());
    EXPECT_TRUE(slow == prompt) << "the slow keyboard was sent another sequence";
}

TEST_F(WorkerTest, WithoutAKeyboardTheHomePageIsShown) {
    CreateProgramKey(L"101");
    keyboard.Unplug();
    dlg.DeviceLink().InitDeviceTable();
    dlg.QueueTask(kTaskFirstConnect);
    Step();
    EXPECT_EQ(dlg.Shared().Connected(), 0);
    EXPECT_EQ(dlg.Shared().Ready(), 0);
    EXPECT_EQ(dlg.Session().Connection().InterfaceTable()[0].present, 0);
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);
    EXPECT_FALSE(db.IsOpened());
    EXPECT_TRUE(seen.Called("CloseAllPopups"));
    EXPECT_TRUE(seen.Called("SetControlVisible", L"tab 0"));
    EXPECT_TRUE(seen.Called("SelectControlTab", L"tab 0"));
    EXPECT_TRUE(seen.Called("SetControlImage", L"main home_bkg.png 1"));
    EXPECT_TRUE(seen.Called("SetControlVisible", L"home 1"));
    EXPECT_TRUE(seen.Called("CloseAdvancedKeyEditor"));
    EXPECT_TRUE(seen.Called("SetControlTitle", L"status #820"));
    EXPECT_FALSE(seen.Called("SetControlTitle", L"status #821"));
}

TEST_F(WorkerTest, UnplugAndPlugAgainReconnectsAndReloads) {
    CreateProgramKey(L"101");
    CreateMainWindow();
    dlg.DeviceLink().InitDeviceTable();
    dlg.QueueTask(kTaskFirstConnect);
    Step();
    Step();   // task 5
    Pump();
    ASSERT_EQ(dlg.Shared().Ready(), 1);

    // Removal: the interface goes, the worker reconnects after a pause and finds nothing.
    keyboard.Unplug();
    SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, CommandPath());
    EXPECT_EQ(dlg.Session().Connection().InterfaceTable()[0].present, 0);
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 1u);
    // A second removal of an interface no longer present queues nothing.
    SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, CommandPath());
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 1u);
    seen.pauses.clear();
    seen.ClearCalls();
    Step();
    Pump();
    EXPECT_EQ(seen.pauses.front(), 1000u);
    EXPECT_EQ(dlg.Shared().Connected(), 0);
    EXPECT_TRUE(seen.Called("SetControlVisible", L"home 1"));

    // Arrival: the command interface (65-byte reports) brings the keyboard back.
    keyboard.Plug();
    SendDeviceChange(DBT_DEVICEARRIVAL, CommandPath());
    ASSERT_EQ(dlg.Worker().Tasks().Count(), 1u);
    seen.pauses.clear();
    seen.pageCalls.clear();
    Step();
    EXPECT_EQ(seen.pauses.front(), 1000u);
    EXPECT_EQ(dlg.Shared().Connected(), 1);
    EXPECT_EQ(dlg.Shared().Ready(), 1);
    EXPECT_EQ(dlg.Session().Connection().InterfaceTable()[0].present, 1);
    keyboard.ClearReceived();
    Step();   // task 5: the pages are reloaded from the keyboard
    EXPECT_EQ(seen.pageCalls.front(), "LoadProfiles");
    EXPECT_FALSE(keyboard.ReceivedCommands(0x07).empty());
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);
}

TEST_F(WorkerTest, ArrivalsQueueAConnectOnlyForTheCommandInterface) {
    CreateMainWindow();
    dlg.DeviceLink().InitDeviceTable();
    std::wstring command = CommandPath();
    std::wstring upper = command;
    for (auto& ch : upper) ch = towupper(ch);
    struct Case {
        std::wstring path;
        int inputLength, outputLength;
        size_t queued;
        bool bootLoader;
        bool inputWatchRefused = false;   // the arrival of input cannot be watched
    };
    const Case cases[] = {
        {command, 65, 65, 1, false},
        {command, 65, 65, 1, false, true},
        {command, 65, 64, 0, false, true},
        {command, 64, 64, 0, false},    // reports of 64 bytes: not the command interface
        {command, 65, 64, 0, false},
        {L"\\\\?\\hid#vid_feed&pid_5ed0&mi_00#8&2c0f1a7&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", 65, 65, 0, false},
        {L"\\\\?\\HID#VID_FEED&PID_0E70#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", 65, 65, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        keyboard.Reset();
        keyboard.SetReportLengths(simkbd::CommandInterfacePath(), c.inputLength, c.outputLength);
        keyboard.RefuseInputWatch(c.inputWatchRefused);
        dlg.Shared().BootLoaderVid() = 0;
        dlg.Shared().BootLoaderPid() = 0;
        SendDeviceChange(DBT_DEVICEARRIVAL, c.path);
        EXPECT_EQ(dlg.Worker().Tasks().Count(), c.queued);
        EXPECT_EQ(dlg.Shared().BootLoaderVid(), c.bootLoader ? 0xFEED : 0);
        EXPECT_EQ(dlg.Shared().BootLoaderPid(), c.bootLoader ? 0x0E70 : 0);
        while (dlg.Worker().Tasks().Count()) Step();   // empties the queue (task 2 reconnects)
    }
    EXPECT_EQ(simkbd::OpenDeviceCount(), 1);   // the checks closed what they opened
    // Other events and other broadcasts are ignored.
    SendDeviceChange(DBT_DEVICEQUERYREMOVE, command);
    DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);
}

TEST_F(WorkerTest, AChipArrivalIsScannedOnTheWorkerAndAnnouncesTheBootLoader) {
    ScanOnlyChip chip;
    CreateMainWindow();
    dlg.DeviceLink().InitDeviceTable();
    ASSERT_NE(chip.routine, nullptr);
    chip.present = true;
    DWORD libraryThread = 0;
    std::thread library([&] {
        libraryThread = GetCurrentThreadId();
        chip.routine(kCh375DeviceArrived);
    });
    library.join();
    EXPECT_TRUE(chip.scanThreads.empty());   // the library's thread only posted
    Pump();
    ASSERT_EQ(dlg.Worker().Tasks().Count(), 1u);
    Step();
    EXPECT_FALSE(chip.scanThreads.empty());
    for (DWORD thread : chip.scanThreads) EXPECT_NE(thread, libraryThread);
    MSG notice{};
    ASSERT_TRUE(PeekMessageW(&notice, window, kUpdateNoticeMessage, kUpdateNoticeMessage, PM_REMOVE));
    EXPECT_EQ(notice.wParam, kBootLoaderWaitingNotice);
    EXPECT_EQ(notice.lParam, 0);
    // A main window object that goes takes its notification routine with it.
    {
        worker_test::WindowRecorder otherSeen;
        TestKeyboardDlg other(ProgramPages(), otherSeen.Parts());
        other.SetMainWindow(window);
        other.DeviceLink().InitDeviceTable();
        EXPECT_NE(chip.routine, nullptr);
    }
    EXPECT_EQ(chip.routine, nullptr);
}

TEST_F(WorkerTest, ACh375ChipEventLetsTheWorkerScanAndOnlyPosts) {
    CreateMainWindow();
    dlg.DeviceLink().InitDeviceTable();   // registers the notification routine for the window
    OnCh375DeviceEvent(7);   // not an arrival or removal
    OnCh375DeviceEvent(3);
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);   // the routine only posted
    Pump();
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 1u);
    Step();   // no chip behind the stand-in: no notice
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window, 0, 0, PM_NOREMOVE));
}
