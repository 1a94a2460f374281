// The online update through the worker thread: the version checks (tasks 16 and 17)
// against a loopback server, the notices they post and the questions the main window
// asks on its own thread, and the downloads and flashes the answers lead to (tasks 18
// to 20) against the simulated keyboard and its boot loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "HidDeviceManager.h"
#include "HttpTestFiles.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "LoopbackServer.h"
#include "Manager.h"
#include "OwnDeviceName.h"
#include "Pump.h"
#include "ProgramLog.h"
#include "ShellServices.h"
#include "SimBootLoader.h"
#include "SimKeyboard.h"
#include "UpdateDownload.h"
#include "WorkerUi.h"

using simkbd::SimBootLoader;

namespace {

// One message box as the user saw it.
struct ShownBox {
    DWORD thread = 0;
    std::wstring title;
    std::wstring message;
    int style = 0;
};

std::mutex g_boxLock;
std::vector<ShownBox> g_boxes;
int g_questionAnswer = IDCANCEL;   // what the user answers to a question

int RecordBox(HWND, const CString& message, const CString& title, int style) {
    std::lock_guard lock(g_boxLock);
    g_boxes.push_back({GetCurrentThreadId(), title.str(), message.str(), style});
    return style == 0 ? IDOK : g_questionAnswer;
}

std::vector<ShownBox> Boxes() {
    std::lock_guard lock(g_boxLock);
    return g_boxes;
}

CString TextId(const wchar_t*, int id) {
    CString text;
    text.Format(L"#%d", id);
    return text;
}

// What a task may take on a busy machine.
constexpr DWORD kTaskTimeoutMs = 60000;

// The update dialog's steps and the settings page's texts as the parts a main window
// object is given record them; the dialog's modal run pumps the thread's messages until
// the worker ends it.
class UpdateRecorder {
public:
    std::vector<std::pair<UiControl, std::wstring>> titles;   // UI thread only
    std::vector<UpdateTipDlg*> shownDialogs, endedDialogs, deletedDialogs;
    std::function<void()> whileDialogShown;   // runs inside the dialog's modal run
    std::atomic<int> finishedTasks{0};

    bool Ended(UpdateTipDlg* dialog) const {
        return std::find(endedDialogs.begin(), endedDialogs.end(), dialog) != endedDialogs.end();
    }
    // The parts of a main window that record here.
    KeyboardDlg::PartMakers Parts() {
        return {.device = [](const WindowDeviceLink::Parts& w) { return std::make_unique<NoPauseLink>(w); },
                .worker = [this](const WindowWorkerLink::Parts& w) { return std::make_unique<CountingLink>(w, *this); },
                .dialogs = [this](const UpdateDialogs::Parts& w) { return std::make_unique<RecordedDialogs>(w, *this); },
                .frame = [this](const WindowFrame::Parts& w) { return std::make_unique<TitleFrame>(w, *this); }};
    }

private:
    UpdateTipDlg* NewUpdateDialog() {
        // Never dereferenced: a distinct address per dialog is all the window needs.
        return reinterpret_cast<UpdateTipDlg*>(&m_dialogs[shownDialogs.size() % 4]);
    }
    void ShowUpdateDialog(UpdateTipDlg* dialog) {
        shownDialogs.push_back(dialog);
        // The hook stands in for the user's time with this dialog, which it then ends.
        if (auto hook = std::exchange(whileDialogShown, nullptr)) {
            hook();
            return;
        }
        EXPECT_TRUE(PumpUntil([&] { return Ended(dialog); }, kTaskTimeoutMs));
    }
    void Finish(const std::function<void()>& task) {
        task();
        ++finishedTasks;
    }

    // The titles the device link sets, recorded.
    struct TitleFrame : WindowFrame {
        TitleFrame(const WindowFrame::Parts& parts, UpdateRecorder& seen) : WindowFrame(parts), m_seen(seen) {}
        void SetControlTitle(UiControl control, const CString& text) override { m_seen.titles.emplace_back(control, text.str()); }
        UpdateRecorder& m_seen;
    };
    struct NoPauseLink : WindowDeviceLink {
        using WindowDeviceLink::WindowDeviceLink;
        void DevicePause(DWORD) override {}
    };
    // The update dialog's steps recorded.
    struct RecordedDialogs : UpdateDialogs {
        RecordedDialogs(const UpdateDialogs::Parts& parts, UpdateRecorder& seen) : UpdateDialogs(parts), m_seen(seen) {}
        UpdateTipDlg* NewUpdateDialog() override { return m_seen.NewUpdateDialog(); }
        void ShowUpdateDialog(UpdateTipDlg* dialog) override { m_seen.ShowUpdateDialog(dialog); }
        void EndUpdateDialog(UpdateTipDlg* dialog) override { m_seen.endedDialogs.push_back(dialog); }
        void DeleteUpdateDialog(UpdateTipDlg* dialog) override { m_seen.deletedDialogs.push_back(dialog); }
        UpdateRecorder& m_seen;
    };
    // Counts the update tasks that ran to their end.
    struct CountingLink : WindowWorkerLink {
        CountingLink(const WindowWorkerLink::Parts& parts, UpdateRecorder& seen) : WindowWorkerLink(parts), m_seen(seen) {}
        void CheckSoftwareVersion() override { m_seen.Finish([this] { WindowWorkerLink::CheckSoftwareVersion(); }); }
        void CheckFirmwareVersion() override { m_seen.Finish([this] { WindowWorkerLink::CheckFirmwareVersion(); }); }
        void DownloadDriverPackage() override { m_seen.Finish([this] { WindowWorkerLink::DownloadDriverPackage(); }); }
        void DownloadAndFlashFirmware() override { m_seen.Finish([this] { WindowWorkerLink::DownloadAndFlashFirmware(); }); }
        void FlashBootLoaderFirmware() override { m_seen.Finish([this] { WindowWorkerLink::FlashBootLoaderFirmware(); }); }
        UpdateRecorder& m_seen;
    };
    char m_dialogs[4] = {};
};

class UpdateTaskTest : public OwnDeviceTest {
protected:
    UpdateRecorder seen;   // made before the window, whose parts record in it
    TestKeyboardDlg dlg{ProgramPages(), seen.Parts()};
    HWND window = nullptr;
    LoopbackServer server;

    void SetUp() override {
        simkbd::SimKeyboard::Instance().Reset();
        SimBootLoader::Instance().Reset();
        ClearBoxes();
        g_questionAnswer = IDCANCEL;
        OwnDeviceTest::SetUp();
        shell_services::SetGetLanguageText(&TextId);
        shell_services::SetShowMessageBox(&worker_ui::ShowMessageBox);
        worker_ui::SetUiMessageBox(&RecordBox);
        ASSERT_TRUE(server.IsListening());

        dlg.Session().Connection().DeviceList() = BuiltInDeviceList();
        dlg.Session().Connection().InterfaceTable() = BuiltInInterfaceTable();
        dlg.Session().Connection().BoxSelection() = 0;
        dlg.Session().Layout().folder = L"vrk-128-keyboard";
        dlg.Session().Software().version = L"1.0.1";
        dlg.Session().Software().upgradeUrl = server.Url("/up/");
        dlg.Session().Software().firmwareUrl = server.Url("/fw/");
    }
    // The update dialog the worker's task queue holds.
    UpdateTipDlg* RegisteredDialog() { return dlg.Worker().Tasks().RegisteredUpdateDialog(); }
    void TearDown() override {
        dlg.Worker().Stop();
        if (window) DestroyWindow(window);
        OwnDeviceTest::TearDown();
    }

    // A window on the test thread that hands the device link's messages to the main
    // window object, as the main window does; the worker runs on its own thread.
    void StartWorker() {
        static const wchar_t* kClass = L"UpdateTaskTestWindow";
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, kClass, L"main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, windowClass.hInstance,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dlg));
        dlg.SetMainWindow(window);
        dlg.Worker().Start();
    }
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto* owner = reinterpret_cast<TestKeyboardDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            if (message == kWorkerUiMessage) return owner->WorkerLink().OnWorkerUiMessage(wParam, lParam);
            if (message == kUpdateNoticeMessage) return owner->Dialogs().OnUpdateNotice(wParam, lParam);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // The simulated keyboard connected, as the worker's connect finds it: it reports
    // release 0x0105.
    void ConnectKeyboard() {
        HidDeviceManager& manager = HidDeviceManager::GetInstance();
        dlg.DeviceLink().InitDeviceTable();
        dlg.Session().Connection().Connect();
        manager.SetSelectedEntryId(kBuiltInEntryId);
        ASSERT_NE(manager.GetDevice(), nullptr);
        ASSERT_EQ(manager.GetReleaseNumber(), 0x0105);
        seen.titles.clear();   // the model's caption the connect shows is no check's
    }
    // The server offers firmware 106 of the built-in keyboard, connected, the user agrees
    // to every question, and the worker runs.
    void OfferFirmware106() {
        server.Serve("/fw/vrk-128-keyboard/version", "106");
        g_questionAnswer = IDOK;
        ConnectKeyboard();
        StartWorker();
    }
    // The keyboard as it left the factory, running its own firmware.
    static void ResetKeyboard() {
        simkbd::SimKeyboard::Instance().Reset();
        SimBootLoader::Instance().Reset();
    }

    // Queues the task and handles what it posts until it and `count` tasks in all have
    // finished.
    void RunTask(int code, int count = 1) {
        dlg.QueueTask(code);
        ASSERT_TRUE(PumpUntil([&] { return seen.finishedTasks >= count; }, kTaskTimeoutMs)) << "task " << code;
        PumpPending();
    }

    bool Requested(const std::string& path) {
        for (const std::string& request : server.Requests()) {
            if (request == path) return true;
        }
        return false;
    }
    static std::vector<std::wstring> Titles(const std::vector<ShownBox>& boxes) {
        std::vector<std::wstring> titles;
        for (const ShownBox& box : boxes) titles.push_back(box.title + L" " + box.message);
        return titles;
    }
    CString WorkFile(const wchar_t* name) const { return UpdateWorkFolder(dataFolder) + name; }

    static void ClearBoxes() {
        std::lock_guard lock(g_boxLock);
        g_boxes.clear();
    }
    // What a version check showed: its text on the settings page and one box, asked on
    // the window's thread (no box when none is expected: a check no server answered says
    // so on the page); nothing at all when no page text is expected.
    void ExpectCheckShown(UiControl control, const std::wstring& pageText, const std::wstring& box, int style) {
        std::vector<ShownBox> boxes = Boxes();
        if (pageText.empty()) {
            EXPECT_TRUE(seen.titles.empty());
            EXPECT_TRUE(boxes.empty());
            return;
        }
        ASSERT_EQ(seen.titles.size(), 1u);
        EXPECT_EQ(seen.titles[0].first, control);
        EXPECT_EQ(seen.titles[0].second, pageText);
        if (box.empty()) {
            EXPECT_TRUE(boxes.empty());
            return;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Titles(boxes)[0], box);
        EXPECT_EQ(boxes[0].style, style);
        EXPECT_EQ(boxes[0].thread, GetCurrentThreadId());
    }
};

bool StartsWith(const std::vector<uint8_t>& flash, const std::string& image) {
    return flash.size() >= image.size() &&
           std::equal(image.begin(), image.end(), flash.begin(), [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

}  // namespace

TEST_F(UpdateTaskTest, SoftwareCheckShowsTheVersionAndAsksOnlyWhenTheServerAnswers) {
    struct Case {
        const char* answer;   // nullptr: the server has no version text (404)
        const wchar_t* installed;
        std::wstring pageText;   // #1793: no server answered, and nothing is asked
        std::wstring box;
        int style;
    } cases[] = {
        {"1.0.2", L"1.0.1", L"#1065:v1.0.2", L"#1650 #1653:v1.0.2, #1654", 4},
        {"1.1", L"1.0.1", L"#1065:v1.1", L"#1650 #1653:v1.1, #1654", 4},
        {"1.0.1", L"1.0.1", L"#1064", L"#1650 #1652", 0},
        {"1.0", L"2.0.0", L"#1064", L"#1650 #1652", 0},
        {nullptr, L"1.0.1", L"#1793", L"", 0},
        {"12345678901", L"1.0.1", L"#1793", L"", 0},
        {"", L"1.0.1", L"#1793", L"", 0},
    };
    StartWorker();
    int tasks = 0;
    for (const Case& c : cases) {
        std::string label = c.answer ? c.answer : "(404)";
        SCOPED_TRACE(label);
        server.Serve("/up/version", c.answer ? LoopbackServer::Response{200, c.answer} : LoopbackServer::Response{404, ""});
        dlg.Session().Software().version = c.installed;
        seen.titles.clear();
        ClearBoxes();
        RunTask(kTaskCheckSoftware, ++tasks);

        ExpectCheckShown(UiControl::kSoftwareVersionText, c.pageText, c.box, c.style);
        EXPECT_EQ(dlg.Session().Updates().LatestSoftwareVersion(), c.box.empty() ? CString() : CString(c.answer));
    }
    // Cancel (every question above) queued no download.
    PumpPending();
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);
    EXPECT_EQ(seen.finishedTasks, tasks);
}

TEST_F(UpdateTaskTest, AcceptedSoftwareUpdateDownloadsThePackageAndRefusesAnUnsignedInstaller) {
    server.Serve("/up/version", "1.0.2");
    server.Serve("/up/Marlo-Driver-1.0.2.zip", MakeZip({{"Marlo-Driver-1.0.2.exe", "MZ" + PatternBytes(4000)}}));
    g_questionAnswer = IDOK;
    StartWorker();

    RunTask(kTaskCheckSoftware);
    // OK queued task 18: the package is downloaded and unpacked, and its installer,
    // which carries no signature, is refused and deleted instead of started.
    ASSERT_TRUE(PumpUntil([&] { return seen.finishedTasks >= 2; }, kTaskTimeoutMs));
    ASSERT_TRUE(PumpUntil([&] { return Boxes().size() >= 2; }, kTaskTimeoutMs));
    std::vector<ShownBox> boxes = Boxes();
    EXPECT_EQ(Titles(boxes), (std::vector<std::wstring>{L"#1650 #1653:v1.0.2, #1654", L"#1057 #1075"}));
    EXPECT_EQ(boxes[1].thread, GetCurrentThreadId());   // the worker's box runs on the window's thread
    EXPECT_TRUE(Requested("/up/Marlo-Driver-1.0.2.zip"));
    EXPECT_FALSE(PathExists(WorkFile(L"Marlo-Driver-1.0.2.exe")));
    EXPECT_FALSE(PathExists(WorkFile(L"Marlo-Driver-1.0.2.zip")));
}

TEST_F(UpdateTaskTest, FirmwareCheckComparesWithTheKeyboardsReleaseAndSaysWhenNoServerAnswered) {
    ASSERT_NO_FATAL_FAILURE(ConnectKeyboard());

    struct Case {
        const char* answer;   // nullptr: 404
        bool firmwareServer;
        std::wstring pageText;
        std::wstring box;
        int style;
    } cases[] = {
        {"106", true, L"#1065:v106", L"#1651 #1653:v106, #1654", 4},
        {"105", true, L"#1064", L"#1651 #1652", 0},
        {"102", true, L"#1064", L"#1651 #1652", 0},
        {nullptr, true, L"#1793", L"", 0},     // a failed query offers nothing, and says so
        {"1234567890", true, L"#1793", L"", 0},
        {"106", false, L"#1793", L"", 0},      // no firmware server: no query at all
    };
    StartWorker();
    int tasks = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.answer ? c.answer : "(404)") + (c.firmwareServer ? "" : " without server");
        SCOPED_TRACE(label);
        server.Serve("/fw/vrk-128-keyboard/version",
                     c.answer ? LoopbackServer::Response{200, c.answer} : LoopbackServer::Response{404, ""});
        dlg.Session().Software().firmwareUrl = c.firmwareServer ? server.Url("/fw/") : CString();
        seen.titles.clear();
        ClearBoxes();
        size_t requestsBefore = server.Requests().size();
        RunTask(kTaskCheckFirmware, ++tasks);

        EXPECT_EQ(server.Requests().size(), requestsBefore + (c.firmwareServer ? 1 : 0));
        ExpectCheckShown(UiControl::kFirmwareVersionText, c.pageText, c.box, c.style);
        EXPECT_EQ(dlg.Session().Updates().LatestFirmwareVersion(), c.box.empty() ? CString() : CString(c.answer));
    }
    PumpPending();
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);
    EXPECT_TRUE(seen.shownDialogs.empty());
}

// Without a keyboard the firmware check asks no server (there is no model to ask for and
// no version to compare) and says that the keyboard is to be connected, not that no
// server answered.
TEST_F(UpdateTaskTest, AFirmwareCheckWithoutAKeyboardAsksForItAndNoServer) {
    server.Serve("/fw/vrk-128-keyboard/version", "106");
    StartWorker();
    ASSERT_FALSE(dlg.Shared().Connected());
    RunTask(kTaskCheckFirmware);
    ExpectCheckShown(UiControl::kFirmwareVersionText, L"#820", L"", 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(dlg.Session().Updates().LatestFirmwareVersion(), CString());
}

TEST_F(UpdateTaskTest, AcceptedFirmwareUpdateDownloadsAndFlashesTheKeyboard) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool flashed;
        std::vector<std::wstring> boxes;
    } cases[] = {
        {"flashed", [] {}, true, {L"#1651 #1653:v106, #1654"}},
        {"keyboard stays in its application", [] { SimBootLoader::Instance().SetIgnoreEnterBoot(true); }, false,
         {L"#1651 #1653:v106, #1654", L"#1057 #1059"}},
        {"erase refused", [] { SimBootLoader::Instance().FailErase(); }, false,
         {L"#1651 #1653:v106, #1654", L"#1057 #1061", L"#1057 #1058"}},
    };
    std::string image = PatternBytes(6000);
    server.Serve("/fw/vrk-128-keyboard/firmware-106.zip", MakeZip({{"firmware-106.bin", image}}));
    OfferFirmware106();
    int tasks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetKeyboard();
        c.arrange();
        ClearBoxes();
        size_t dialogs = seen.shownDialogs.size();

        // Task 17 asks; OK queues task 19 and shows the update dialog until the worker
        // ends it.
        tasks += 2;
        RunTask(kTaskCheckFirmware, tasks);
        ASSERT_EQ(seen.shownDialogs.size(), dialogs + 1);
        UpdateTipDlg* dialog = seen.shownDialogs.back();
        EXPECT_TRUE(seen.Ended(dialog));
        EXPECT_EQ(seen.deletedDialogs.back(), dialog);
        EXPECT_EQ(RegisteredDialog(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Boxes().size() >= c.boxes.size(); }, kTaskTimeoutMs));
        PumpPending();

        SimBootLoader& boot = SimBootLoader::Instance();
        EXPECT_EQ(boot.Finished(), c.flashed);
        if (c.flashed) {
            EXPECT_TRUE(StartsWith(boot.Flash(), image));
            EXPECT_FALSE(boot.InBootLoader());
        }
        EXPECT_EQ(Titles(Boxes()), c.boxes);
        // Whatever the outcome, nothing is pending and nothing is left in the working folder.
        EXPECT_EQ(dlg.Shared().FirmwarePending(), 0);
        EXPECT_FALSE(PathExists(WorkFile(L"firmware-106.bin")));
        EXPECT_FALSE(PathExists(WorkFile(L"firmware-106.zip")));
    }
}

TEST_F(UpdateTaskTest, ARefusedOrMissingImageLeavesTheKeyboardInItsNormalMode) {
    struct Case {
        const char* name;
        std::vector<ZipEntry> archive;
        std::vector<std::wstring> boxes;
    };
    const std::wstring question = L"#1651 #1653:v106, #1654";
    const std::vector<std::wstring> refused = {question, L"#1057 #1060", L"#1057 #1058"};
    const Case cases[] = {
        {"empty image", {{"firmware-106.bin", ""}}, refused},
        {"8-byte image", {{"firmware-106.bin", PatternBytes(8)}}, refused},
        {"image beyond the boot loader's flash", {{"firmware-106.bin", PatternBytes(819201)}}, refused},
        // Nothing to flash: the user is told that it could not be downloaded.
        {"no image in the archive", {{"readme.txt", "x"}}, {question, L"#1057 #1656"}},
    };
    OfferFirmware106();
    int tasks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetKeyboard();
        server.Serve("/fw/vrk-128-keyboard/firmware-106.zip", MakeZip(c.archive));
        ClearBoxes();

        tasks += 2;
        RunTask(kTaskCheckFirmware, tasks);
        ASSERT_TRUE(PumpUntil([&] { return Boxes().size() >= c.boxes.size(); }, kTaskTimeoutMs));
        PumpPending();

        // No enter-boot report reached the keyboard, which still runs its own firmware.
        SimBootLoader& boot = SimBootLoader::Instance();
        EXPECT_TRUE(boot.ApplicationReports().empty());
        EXPECT_FALSE(boot.InBootLoader());
        EXPECT_TRUE(boot.Received().empty());
        EXPECT_EQ(Titles(Boxes()), c.boxes);
        EXPECT_EQ(dlg.Shared().FirmwarePending(), 0);
        EXPECT_FALSE(PathExists(WorkFile(L"firmware-106.bin")));
    }
    // A good image still goes all the way.
    std::string image = PatternBytes(4000);
    server.Serve("/fw/vrk-128-keyboard/firmware-106.zip", MakeZip({{"firmware-106.bin", image}}));
    ClearBoxes();
    tasks += 2;
    RunTask(kTaskCheckFirmware, tasks);
    SimBootLoader& boot = SimBootLoader::Instance();
    EXPECT_EQ(boot.ApplicationReports().size(), 1u);
    EXPECT_TRUE(boot.Finished());
    EXPECT_TRUE(StartsWith(boot.Flash(), image));
    EXPECT_EQ(boot.Flash()[image.size()], simkbd::kErasedByte);
}

TEST_F(UpdateTaskTest, BootLoaderNoticeFlashesTheWaitingKeyboardWithItsModelsFirmware) {
    std::string image = PatternBytes(5000);
    server.Serve("/fw/Vexa/version", "107");
    server.Serve("/fw/Vexa/firmware-107.zip", MakeZip({{"firmware-107.bin", image}, {"../evil.bin", "x"}}));
    SimBootLoader::Instance().EnterBootLoader();
    dlg.Shared().BootLoaderVid() = 0xFEED;
    dlg.Shared().BootLoaderPid() = 0x0E70;
    g_questionAnswer = IDOK;
    StartWorker();

    PostMessageW(window, kUpdateNoticeMessage, kBootLoaderWaitingNotice, 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.finishedTasks >= 1; }, kTaskTimeoutMs));
    ASSERT_TRUE(PumpUntil([&] { return !seen.deletedDialogs.empty(); }, kTaskTimeoutMs));

    EXPECT_EQ(Titles(Boxes()), std::vector<std::wstring>{L"#1651 #1655"});
    EXPECT_EQ(Boxes()[0].style, 4);
    EXPECT_TRUE(Requested("/fw/Vexa/version"));
    SimBootLoader& boot = SimBootLoader::Instance();
    EXPECT_TRUE(boot.Finished());
    EXPECT_TRUE(StartsWith(boot.Flash(), image));
    EXPECT_EQ(dlg.Session().Updates().LatestFirmwareVersion(), L"107");
    EXPECT_EQ(dlg.Session().Layout().folder, L"Vexa");
    EXPECT_TRUE(seen.Ended(seen.shownDialogs.at(0)));
    EXPECT_FALSE(PathExists(WorkFile(L"firmware-107.bin")));
    EXPECT_FALSE(PathExists(UpdateWorkFolder(dataFolder) + L"..\\evil.bin"));
}

TEST_F(UpdateTaskTest, BootLoaderTaskWithoutFirmwareSaysItCouldNotBeDownloadedAndFlashesNothing) {
    // No version named, no firmware server, no archive, no image in the archive: task 20
    // ends at once, before or after the dialog is up, the dialog is ended all the same,
    // and after the user's OK the program says that the firmware could not be downloaded
    // and what else updates the keyboard.
    SimBootLoader::Instance().EnterBootLoader();
    dlg.Shared().BootLoaderVid() = 0xFEED;
    dlg.Shared().BootLoaderPid() = 0x0E70;
    g_questionAnswer = IDOK;
    const struct {
        const char* name;
        bool firmwareServer;
        const char* version;   // nullptr: none (404)
        const char* archiveEntry;   // nullptr: no archive (404)
        std::vector<std::string> requests;
    } cases[] = {
        {"no version named", true, nullptr, nullptr, {"/fw/Vexa/version"}},
        {"no firmware server", false, "107", "firmware-107.bin", {}},
        // (The archive's address as the program sends it.)
        {"no archive", true, "107", nullptr, {"/fw/Vexa/version", "/fw///Vexa//firmware-107.zip"}},
        {"no image in the archive", true, "107", "readme.txt", {"/fw/Vexa/version", "/fw///Vexa//firmware-107.zip"}},
    };
    StartWorker();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        ClearBoxes();
        const size_t requestsBefore = server.Requests().size();
        server.Serve("/fw/Vexa/version", c.version ? LoopbackServer::Response{200, c.version} : LoopbackServer::Response{404, ""});
        server.Serve("/fw/Vexa/firmware-107.zip",
                     c.archiveEntry ? LoopbackServer::Response{200, MakeZip({{c.archiveEntry, PatternBytes(5000)}})}
                                    : LoopbackServer::Response{404, ""});
        dlg.Session().Software().firmwareUrl = c.firmwareServer ? server.Url("/fw/") : CString();
        PostMessageW(window, kUpdateNoticeMessage, kBootLoaderWaitingNotice, 0);
        ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(seen.deletedDialogs.size()) == round; }, kTaskTimeoutMs));
        EXPECT_TRUE(seen.Ended(seen.shownDialogs.back()));
        ASSERT_TRUE(PumpUntil([&] { return Boxes().size() >= 2; }, kTaskTimeoutMs));
        PumpPending();
        EXPECT_EQ(Titles(Boxes()), (std::vector<std::wstring>{L"#1651 #1655", L"#1057 #1656"}));
        EXPECT_EQ(Boxes()[1].thread, GetCurrentThreadId());
        const std::vector<std::string> requests = server.Requests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<std::ptrdiff_t>(requestsBefore), requests.end()), c.requests);
    }
    EXPECT_EQ(seen.finishedTasks, round);
    EXPECT_FALSE(SimBootLoader::Instance().Erased());
    EXPECT_TRUE(SimBootLoader::Instance().InBootLoader());
}


TEST_F(UpdateTaskTest, NoticesThatQueueNothing) {
    // Without the worker: what each notice asks and what it leaves queued.
    struct Case {
        const char* name;
        WPARAM kind;
        LPARAM answer;
        int pending;
        int userAnswer;
        std::vector<std::wstring> boxes;
        size_t queued;
    } cases[] = {
        {"software, cancel", kSoftwareUpdateNotice, 1, 0, IDCANCEL, {L"#1650 #1653:v, #1654"}, 0},
        {"software, OK", kSoftwareUpdateNotice, 1, 0, IDOK, {L"#1650 #1653:v, #1654"}, 1},
        {"firmware up to date", kFirmwareUpdateNotice, 0, 0, IDOK, {L"#1651 #1652"}, 0},
        {"firmware, cancel", kFirmwareUpdateNotice, 1, 0, IDCANCEL, {L"#1651 #1653:v, #1654"}, 0},
        {"boot loader, cancel", kBootLoaderWaitingNotice, 0, 0, IDCANCEL, {L"#1651 #1655"}, 0},
        {"boot loader while a flash is pending", kBootLoaderWaitingNotice, 0, 1, IDOK, {}, 0},
        {"unknown kind", 5, 1, 0, IDOK, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBoxes();
        UpdateRecorder notifiedSeen;
        TestKeyboardDlg notified(ProgramPages(), notifiedSeen.Parts());
        notified.Shared().FirmwarePending() = c.pending;
        g_questionAnswer = c.userAnswer;
        EXPECT_EQ(notified.Dialogs().OnUpdateNotice(c.kind, c.answer), 1);
        EXPECT_EQ(Titles(Boxes()), c.boxes);
        EXPECT_EQ(notified.Worker().Tasks().Count(), c.queued);
        EXPECT_TRUE(notifiedSeen.shownDialogs.empty());
    }
}

TEST_F(UpdateTaskTest, FirmwareNoticesWhileAnUpdateDialogRunsAreNotShown) {
    // A second firmware question inside the running dialog would replace the dialog the
    // worker is to end, leaving the first one open for good.
    g_questionAnswer = IDOK;
    seen.whileDialogShown = [this] {
        EXPECT_EQ(RegisteredDialog(), seen.shownDialogs.back());
        EXPECT_EQ(dlg.Dialogs().OnUpdateNotice(kBootLoaderWaitingNotice, 0), 1);
        EXPECT_EQ(dlg.Dialogs().OnUpdateNotice(kFirmwareUpdateNotice, 1), 1);
    };
    dlg.Dialogs().OnUpdateNotice(kBootLoaderWaitingNotice, 0);

    EXPECT_EQ(Titles(Boxes()), std::vector<std::wstring>{L"#1651 #1655"});
    EXPECT_EQ(dlg.Worker().Tasks().Count(), 1u);
    EXPECT_EQ(seen.shownDialogs.size(), 1u);
    EXPECT_EQ(seen.deletedDialogs, seen.shownDialogs);
    // The dialog ended without the worker: it is withdrawn, so the task ends no freed dialog.
    EXPECT_EQ(RegisteredDialog(), nullptr);
}

namespace {
std::vector<std::wstring> g_logLines;   // the worker does not log: the test thread alone writes it
void RecordLogLine(const CString& line) { g_logLines.push_back(line.str()); }
}  // namespace

TEST_F(UpdateTaskTest, ConfigAddressesThatAreNotHttpAreNotUsedAndTheLogSaysWhy) {
    // A server that would answer every check and download.
    server.Serve("/up/version", "9.9.9");
    server.Serve("/fw/vrk-128-keyboard/version", "999");
    const std::string unused = std::to_string(LoopbackServer::UnusedPort());
    TempFolder folder;
    const CString config = folder.Path(L"config.xml");
    ASSERT_TRUE(WriteFileBytes(config,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config><software version=\"1.0.1\">"
        "<website url=\"javascript:alert(1)\"/><store url=\"HTTPS://shop.example/\"/>"
        "<upgrade url=\"..\\..\\x.exe\" firmware=\"ftp://127.0.0.1:" + unused + "/fw/\"/></software></config>"));
    dlg.Session().Software().upgradeUrl = CString();
    dlg.Session().Software().firmwareUrl = CString();
    g_logLines.clear();
    program_log::SetLogSink(&RecordLogLine);
    ReadSoftwareConfig(config, dlg.Session().Software());
    program_log::SetLogSink(nullptr);

    EXPECT_TRUE(dlg.Session().Software().upgradeUrl.IsEmpty()) << dlg.Session().Software().upgradeUrl.str();
    EXPECT_TRUE(dlg.Session().Software().firmwareUrl.IsEmpty()) << dlg.Session().Software().firmwareUrl.str();
    EXPECT_TRUE(dlg.Session().Software().websiteUrl.IsEmpty()) << dlg.Session().Software().websiteUrl.str();
    EXPECT_EQ(dlg.Session().Software().storeUrl, CString(L"HTTPS://shop.example/"));
    EXPECT_EQ(g_logLines,
              (std::vector<std::wstring>{
                  L"config.xml: the website address \"javascript:alert(1)\" is not an http or https address; it is not used",
                  L"config.xml: the upgrade address \"..\\..\\x.exe\" is not an http or https address; it is not used",
                  L"config.xml: the firmware address \"ftp://127.0.0.1:" + std::wstring(unused.begin(), unused.end()) +
                      L"/fw/\" is not an http or https address; it is not used"}));

    // No check finds anything to offer, and no check, download or flash makes a request.
    g_questionAnswer = IDOK;
    ASSERT_NO_FATAL_FAILURE(ConnectKeyboard());
    StartWorker();
    int tasks = 0;
    for (int task : {kTaskCheckSoftware, kTaskCheckFirmware, kTaskFlashBootLoader}) {
        RunTask(task, ++tasks);
    }
    // Only the boot loader's flash, which the user asked for, says that no firmware
    // could be downloaded.
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }, kTaskTimeoutMs));
    EXPECT_EQ(Titles(Boxes()), std::vector<std::wstring>{L"#1057 #1656"});
    // The two checks say that no server answered.
    EXPECT_EQ(seen.titles, (std::vector<std::pair<UiControl, std::wstring>>{{UiControl::kSoftwareVersionText, L"#1793"},
                                                                           {UiControl::kFirmwareVersionText, L"#1793"}}));
    RunTask(kTaskDownloadDriver, ++tasks);
    EXPECT_TRUE(server.Requests().empty());
}
