// The end of the online update: a newer firmware on the server is downloaded, unpacked
// and flashed into the simulated keyboard; flash failures and untrusted installers are
// reported and leave nothing behind.
#include <gtest/gtest.h>

#include <functional>

#include "Ch375Library.h"
#include "HttpTestFiles.h"
#include "HttpTransfer.h"
#include "LoopbackServer.h"
#include "ShellServices.h"
#include "SimBootLoader.h"
#include "SimCh375.h"
#include "SimKeyboard.h"
#include "UpdateDownload.h"
#include "UpdateInstall.h"

using simkbd::SimBootLoader;
using simkbd::SimCh375;

namespace {

// Exercises the last stage of the update on simulated hardware: a firmware image goes to
// FlashDownloadedFirmware, an installer to StartDriverInstaller. The flash tries the keyboard's
// own boot loader over HID and can fall back to a CH375 device, which the tests reach through an
// adapter registered with the chip library. Message boxes and language texts are replaced by
// hooks, so a test compares message numbers instead of wording. The tests also check that the
// image or the refused installer is gone from disk afterwards.
constexpr int kKeyboardVendorId = 0xFEED;
constexpr int kKeyboardProductId = 0x5ED0;  // the simulated keyboard's own identity

std::vector<int> g_shownMessages;

// Undoes TextId: it skips the # and reads the number, so "#1058" is recorded as 1058. The 1 it
// returns is the value of IDOK.
int RecordBox(HWND, const CString& message, const CString&, int) {
    g_shownMessages.push_back(_wtoi(message.GetString() + 1));
    return 1;
}

CString TextId(const wchar_t*, int id) {
    CString text;
    text.Format(L"#%d", id);
    return text;
}

// The simulated CH375 chip behind the chip library while a test runs.
class SimulatedChip final : public Ch375Chip {
public:
    SimulatedChip() { SetCh375Chip(this); }
    // Takes the chip library's pointer back before this object is gone, so a later test does not
    // call into a destroyed chip.
    ~SimulatedChip() override { SetCh375Chip(nullptr); }
    HANDLE OpenDevice(ULONG index) override { return Sim().OpenDevice(index); }
    void CloseDevice(ULONG index) override { Sim().CloseDevice(index); }
    ULONG GetUsbId(ULONG index) override { return Sim().GetUsbId(index); }
    const char* GetDeviceName(ULONG index) override { return Sim().GetDeviceName(index); }
    HANDLE OpenByName(const char* name) override { return Sim().OpenByName(name); }
    void CloseHandle(HANDLE device) override { Sim().CloseHandle(device); }
    BOOL SetExclusive(HANDLE device, ULONG on) override { return Sim().SetExclusive(device, on); }
    BOOL SetTimeout(HANDLE device, ULONG write, ULONG read) override { return Sim().SetTimeout(device, write, read); }
    BOOL WriteData(HANDLE device, void* data, ULONG* length) override { return Sim().WriteData(device, data, length); }
    BOOL ReadData(HANDLE device, void* data, ULONG* length) override { return Sim().ReadData(device, data, length); }
    BOOL SetDeviceNotify(ULONG index, const char* id, Ch375NotifyRoutine routine) override {
        return Sim().SetDeviceNotify(index, id, routine);
    }

private:
    // The adapter holds no state of its own, so devices and faults that a test sets directly on
    // the simulator show through it at once.
    static SimCh375& Sim() { return SimCh375::Instance(); }
};

class UpdateInstallTest : public ::testing::Test {
protected:
    // The simulators are shared by the whole process and would carry faults and devices from one
    // test to the next, hence the resets. The flash outcome test also calls this by hand before
    // each of its cases.
    void SetUp() override {
        simkbd::SimKeyboard::Instance().Reset();
        SimBootLoader::Instance().Reset();
        SimCh375::Instance().Reset();
        g_shownMessages.clear();
        shell_services::SetShowMessageBox(RecordBox);
        shell_services::SetGetLanguageText(TextId);
    }
    void TearDown() override {
        shell_services::SetShowMessageBox(nullptr);
        shell_services::SetGetLanguageText(nullptr);
    }

    // An image file in the working folder, as a download leaves it.
    CString WriteImage(const std::string& image) {
        CString work = m_data.Path(L"temp");
        // The result is ignored because the folder already exists from the second case of the
        // flash outcome test on.
        CreateDirectoryW(work, nullptr);
        CString path = work + L"\\firmware-102.bin";
        EXPECT_TRUE(WriteFileBytes(path, image));
        return path;
    }

    static bool StartsWith(const std::vector<uint8_t>& flash, const std::string& image) {
        // The size test has to come first, as std::equal would read past the end of a shorter
        // flash. The cast matters where char is signed: byte 0xFF would compare as -1 against 255.
        return flash.size() >= image.size() && std::equal(image.begin(), image.end(), flash.begin(),
                                                          [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    }

    TempFolder m_data;
};

}  // namespace

TEST_F(UpdateInstallTest, NewerFirmwareOnTheServerIsDownloadedAndFlashed) {
    LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    std::string image = PatternBytes(3000);  // a multiple of 4: sent as it is
    server.Serve("/fw/Vexa/version", "102");
    server.Serve("/fw/Vexa/firmware-102.zip", MakeZip({{"firmware-102.bin", image}}));
    HttpTransfer transfer;

    // 0x101 stands for version 101, so 102 counts as newer, and its text then names the archive to
    // fetch.
    UpdateCheckResult check = CheckFirmwareUpdate(transfer, server.Url("/fw/"), L"Vexa", 0x101);
    ASSERT_TRUE(check.answered);
    ASSERT_TRUE(check.newer);
    CString imagePath =
        DownloadFirmwareImage(transfer, server.Url("/fw/"), L"Vexa", check.latestVersion, m_data.Path(), nullptr);
    ASSERT_FALSE(imagePath.IsEmpty());

    EXPECT_EQ(FlashDownloadedFirmware(imagePath, kKeyboardVendorId, kKeyboardProductId, nullptr),
              FirmwareFlashOutcome::FlashedOverHid);
    SimBootLoader& boot = SimBootLoader::Instance();
    EXPECT_TRUE(boot.Finished());
    EXPECT_FALSE(boot.InBootLoader());
    EXPECT_TRUE(StartsWith(boot.Flash(), image));
    EXPECT_TRUE(g_shownMessages.empty());
    EXPECT_FALSE(PathExists(imagePath));
}

TEST_F(UpdateInstallTest, EveryFlashOutcomeIsReportedAndTheImageIsGone) {
    // Registered for the whole loop. In a case without AddDevice the chip library has no device to
    // offer, so a keyboard that cannot be reached over HID ends in NoBootLoader.
    SimulatedChip chip;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int productId;
        FirmwareFlashOutcome outcome;
        // Compared with the last message shown, since a failing step can show its own before the
        // closing one.
        int lastMessage;  // 0: none shown
    } cases[] = {
        {"HID flash fails", [] { SimBootLoader::Instance().FailErase(); }, kKeyboardProductId,
         FirmwareFlashOutcome::HidFlashFailed, 1058},
        {"no boot loader, no chip", [] { SimBootLoader::Instance().SetIgnoreEnterBoot(true); }, kKeyboardProductId,
         FirmwareFlashOutcome::NoBootLoader, 1059},
        {"another keyboard's identity", [] {}, 0x5E70, FirmwareFlashOutcome::NoBootLoader, 1059},
        {"CH375 flash fails",
         [] {
             // A keyboard that ignores the request to enter its boot loader closes the HID route,
             // so the flash has to go to the CH375 device added next.
             SimBootLoader::Instance().SetIgnoreEnterBoot(true);
             SimCh375::Instance().AddDevice(0x4348, 0x55E0, "\\\\.\\CH375BL0");
             SimCh375::Instance().FailErase(simkbd::Ch375Fault::ErrorReply);
         },
         kKeyboardProductId, FirmwareFlashOutcome::Ch375FlashFailed, 1058},
        {"CH375 flash works",
         [] {
             SimBootLoader::Instance().SetIgnoreEnterBoot(true);
             SimCh375::Instance().AddDevice(0x4348, 0x55E0, "\\\\.\\CH375BL0");
         },
         kKeyboardProductId, FirmwareFlashOutcome::FlashedOverCh375, 0},
    };
    std::string image = PatternBytes(2000);
    for (const Case& c : cases) {
        SetUp();
        c.arrange();
        // Written anew for each case because the flash deletes the image whatever its outcome.
        CString path = WriteImage(image);
        EXPECT_EQ(FlashDownloadedFirmware(path, kKeyboardVendorId, c.productId, nullptr), c.outcome) << c.name;
        if (c.lastMessage) {
            ASSERT_FALSE(g_shownMessages.empty()) << c.name;
            EXPECT_EQ(g_shownMessages.back(), c.lastMessage) << c.name;
        } else {
            EXPECT_TRUE(g_shownMessages.empty()) << c.name;
            EXPECT_TRUE(StartsWith(SimCh375::Instance().Flash(), image)) << c.name;
        }
        EXPECT_FALSE(PathExists(path)) << c.name;
    }
}

TEST_F(UpdateInstallTest, InstallerWithoutValidSignatureIsRefusedNotStarted) {
    CString work = m_data.Path(L"temp");
    ASSERT_TRUE(CreateDirectoryW(work, nullptr));
    CString installer = work + L"\\Marlo-Driver-1.0.2.exe";
    ASSERT_TRUE(WriteFileBytes(installer, "MZ" + PatternBytes(5000)));

    EXPECT_EQ(StartDriverInstaller(installer, nullptr), InstallerStart::Untrusted);
    // The refusal also deletes the file, so no installer without a valid signature stays behind in
    // the working folder.
    EXPECT_FALSE(PathExists(installer));
    EXPECT_EQ(g_shownMessages, std::vector<int>{1075});

    // Cleared so that the next comparison sees the second call's messages alone.
    g_shownMessages.clear();
    EXPECT_EQ(StartDriverInstaller(CString(), nullptr), InstallerStart::NoInstaller);
    EXPECT_EQ(g_shownMessages, std::vector<int>{1058});
}
