// The boot-loader exchange of the updater, byte by byte against the simulated boot loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "BrenvikTestSupport.h"
#include "FirmwareKind.h"

using namespace brenvik;
using brenvik_test::ProgressRecorder;
using brenvik_test::UpdaterTest;
using Bytes = std::vector<uint8_t>;

namespace {
// Fills the image with bytes that step by 7 from the seed and wrap at 256. 7 is odd, so the run
// repeats only after 256 bytes, and neighbouring 32-byte pieces differ: a piece sent twice or from
// the wrong offset shows up in the comparisons. Size 0 gives an empty image.
Bytes Pattern(size_t size, uint8_t seed) {
    Bytes image(size);
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(seed + i * 7);
    return image;
}

// EnumWindows: the first visible dialog box (#32770) of this process, into *found.
BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    // TRUE keeps the enumeration going. The process check matters because #32770 is the common
    // dialog class, so a dialog of another program could match by name alone.
    if (owner != ::GetCurrentProcessId() || std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The block must hold at least count bytes; nothing here checks it.
Bytes Head(const Bytes& block, size_t count) { return Bytes(block.begin(), block.begin() + count); }

// Starts each test with the simulated keyboard already in its boot loader and the updater's
// progress going to m_progress. A test that needs the keyboard in its normal application calls
// Reset first.
class FlashTest : public UpdaterTest {
protected:
    void SetUp() override {
        UpdaterTest::SetUp();
        loader().EnterBootLoader();
        UpgradeContext::Instance().SetWindow(m_progress.window());
    }
    ProgressRecorder m_progress;
    // Written by FindShownDialog through its LPARAM, and stays null until a dialog has been found.
    HWND m_box = nullptr;
};
}  // namespace

TEST_F(FlashTest, EmbeddedImageIsProgrammedVerifiedAndStarted) {
    const Bytes image = EmbeddedImage();
    ASSERT_EQ(image.size(), 109672u);
    ASSERT_TRUE(FlashImage(image.data(), image.size()));

    EXPECT_EQ(loader().Flash(), Flashed(image));
    EXPECT_TRUE(loader().Ended());
    EXPECT_TRUE(loader().Finished());
    EXPECT_FALSE(HidDeviceHolder::Instance().HoldsDevice());

    // 3,427 pieces of 32 bytes and one of 8 in each phase, in order, with the image bytes.
    for (uint8_t command : {uint8_t{0x80}, uint8_t{0x82}}) {
        const auto pieces = loader().ReceivedCommands(command);
        ASSERT_EQ(pieces.size(), 3428u);
        const auto& last = pieces.back();
        // Block layout: a zero byte, the command, the data length, then the offset in four bytes,
        // lowest first. 3427 * 32 = 109,664 = 0x0001AC60, hence 60 AC 01 00. The data starts at
        // byte 7.
        EXPECT_EQ(Head(last, 7), (Bytes{0x00, command, 0x08, 0x60, 0xAC, 0x01, 0x00}));  // offset 109,664
        EXPECT_EQ(Bytes(last.begin() + 7, last.begin() + 15), Bytes(image.end() - 8, image.end()));
        // The block keeps its full size for a short piece, and the room behind the 8 data bytes
        // must be zero.
        EXPECT_TRUE(std::all_of(last.begin() + 15, last.end(), [](uint8_t b) { return b == 0; }));
    }

    // Command order: erase, programs, verifies, end, final.
    const auto blocks = loader().Received();
    ASSERT_EQ(blocks.size(), 1u + 3428u * 2 + 2u);
    EXPECT_EQ(blocks.front()[1], 0x81);
    EXPECT_EQ(blocks[1][1], 0x80);
    // Index 0 is the erase and 1 to 3428 are the programs, so the first verify is at 3429.
    EXPECT_EQ(blocks[1 + 3428][1], 0x82);
    EXPECT_EQ(blocks[blocks.size() - 2][1], 0x83);
    EXPECT_EQ(blocks.back()[1], 0x84);

    const auto progress = m_progress.Drain();
    // The fixed positions read below, from the front and from the back, need a list of some
    // length; stopping here avoids reading outside it.
    ASSERT_GE(progress.size(), 8u);
    EXPECT_EQ(progress[0], std::make_pair(5, int{kStepStart}));
    EXPECT_EQ(progress[1], std::make_pair(6, int{kStepProgram}));
    EXPECT_EQ(progress[2], std::make_pair(10, int{kStepProgram}));  // first program piece
    // 130 is posted twice, once as the verify phase opens and once for its piece 0, so the search
    // finds the first and the next entry must equal it.
    const auto firstVerify = std::find(progress.begin(), progress.end(), std::make_pair(130, int{kStepVerify}));
    ASSERT_NE(firstVerify, progress.end());
    EXPECT_EQ(*(firstVerify + 1), std::make_pair(130, int{kStepVerify}));  // first verify piece
    // Compares positions only, and equal neighbours pass: the bar may stand still but never move
    // back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    // By the piece rule 130 + 160 * i / n, the last piece gives 130 + 160 * 3427 / 3428 = 289 in
    // whole numbers, so 299 is a post of its own after the pieces.
    EXPECT_EQ(progress[progress.size() - 3], std::make_pair(299, int{kStepVerify}));
    EXPECT_EQ(progress[progress.size() - 2], std::make_pair(299, int{kStepFinal}));
    EXPECT_EQ(progress.back(), std::make_pair(300, int{kStepDone}));
}

TEST_F(FlashTest, EraseNamesTheBootLoader) {
    ASSERT_TRUE(SendErase() == false);  // nothing held yet: no exchange
    HidDeviceHolder::Instance().Hold(OpenDeviceByIds(kBootProductId, kBootUsagePage, kBootUsage));
    ASSERT_TRUE(SendErase());
    const auto erase = loader().ReceivedCommands(0x81);
    // One block in all also shows that the first SendErase, made with no device held, sent
    // nothing.
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(erase[0].size(), kExchangeSize);
    EXPECT_EQ(Head(erase[0], 8), (Bytes{0x00, 0x81, 0x07, 0xED, 0xFE, 0xD0, 0x0E, 0x00}));
    EXPECT_TRUE(std::all_of(erase[0].begin() + 7, erase[0].end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(FlashTest, PiecesFollowTheImageLength) {
    struct Case {
        size_t size;
        std::vector<std::pair<uint32_t, uint8_t>> pieces;  // offset, length
    };
    // One full piece with a remainder, an exact multiple that must not add an empty piece, an
    // image shorter than one piece, and an empty image, which still succeeds without any program
    // or verify block.
    const Case cases[] = {
        {40, {{0, 32}, {32, 8}}},
        {32, {{0, 32}}},
        {5, {{0, 5}}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Reset drops the blocks of the previous case and puts the keyboard back in its
        // application, so the boot loader has to be entered again.
        loader().Reset(brenvik_test::UpdaterIds());
        loader().EnterBootLoader();
        const Bytes image = Pattern(c.size, 0x31);
        ASSERT_TRUE(FlashImage(image.data(), image.size()));
        EXPECT_EQ(loader().Flash(), Flashed(image));
        for (uint8_t command : {uint8_t{0x80}, uint8_t{0x82}}) {
            const auto sent = loader().ReceivedCommands(command);
            ASSERT_EQ(sent.size(), c.pieces.size());
            for (size_t i = 0; i < sent.size(); ++i) {
                const auto [offset, n] = c.pieces[i];
                // Only the lowest offset byte is filled in, which is enough while offsets stay
                // below 256; a longer case would need the other three as well.
                EXPECT_EQ(Head(sent[i], 7), (Bytes{0x00, command, n, static_cast<uint8_t>(offset), 0, 0, 0}));
                EXPECT_EQ(Bytes(sent[i].begin() + 7, sent[i].begin() + 7 + n),
                          Bytes(image.begin() + offset, image.begin() + offset + n));
            }
        }
    }
}

TEST_F(FlashTest, EnterBootReportSwitchesTheKeyboard) {
    // SetUp has already entered the boot loader; this goes back to the application, the state the
    // report is meant for.
    loader().Reset(brenvik_test::UpdaterIds());
    ASSERT_FALSE(IsBootLoaderPresent());
    SendEnterBoot();
    EXPECT_TRUE(IsBootLoaderPresent());
    const auto reports = loader().ApplicationReports();
    ASSERT_EQ(reports.size(), 1u);
    // Every byte not set below must be zero, since the whole report is compared.
    Bytes expected(kExchangeSize, 0);
    expected[1] = 0x5F;
    expected[2] = 0x06;
    expected[5] = 0x01;
    expected[9] = 0x51;
    EXPECT_EQ(reports[0], expected);
    EXPECT_FALSE(HidDeviceHolder::Instance().HoldsDevice());
}

TEST_F(FlashTest, WithoutKeyboardNothingIsSentAndNothingPosted) {
    keyboard().Unplug();
    const Bytes image = Pattern(64, 1);
    EXPECT_FALSE(FlashImage(image.data(), image.size()));
    EXPECT_TRUE(m_progress.Drain().empty());
    SendEnterBoot();
    // Plugged in again only after both calls, so neither had a device to reach.
    keyboard().Plug();
    EXPECT_TRUE(loader().Received().empty());
    EXPECT_TRUE(loader().ApplicationReports().empty());
    EXPECT_FALSE(HidDeviceHolder::Instance().HoldsDevice());
}

TEST_F(FlashTest, BootLoaderFailuresEndTheFlash) {
    using simkbd::BootFault;
    struct Case {
        const char* name;
        std::function<void(simkbd::SimBootLoader&)> arm;
        // Counts include the piece that fails: a fault at index 2 gives 3 pieces sent.
        size_t programmed;  // program pieces sent
        size_t verified;    // verify pieces sent
        // A piece posts its position before its answer is known, so the failing piece sets the
        // last value. With n pieces, program piece i gives 10 + 120 * i / n and verify piece i
        // gives 130 + 160 * i / n: program piece 2 of 4 gives 70, verify piece 3 of 4 gives 250.
        int lastProgress;
    };
    const Case cases[] = {
        {"erase refused", [](auto& l) { l.FailErase(); }, 0, 0, 5},
        {"erase unanswered", [](auto& l) { l.FailErase(BootFault::NoReply); }, 0, 0, 5},
        {"program piece 2 byte 0", [](auto& l) { l.FailProgramChunk(2, BootFault::ErrorByte0); }, 3, 0, 10 + 120 * 2 / 4},
        {"program piece 2 byte 1", [](auto& l) { l.FailProgramChunk(2, BootFault::ErrorByte1); }, 3, 0, 10 + 120 * 2 / 4},
        {"program piece unanswered", [](auto& l) { l.FailProgramChunk(0, BootFault::NoReply); }, 1, 0, 10},
        {"verify piece 3", [](auto& l) { l.FailVerifyChunk(3); }, 4, 4, 130 + 160 * 3 / 4},
    };
    // 128 bytes make exactly 4 pieces, the divisor in the table above.
    const Bytes image = Pattern(128, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader().Reset(brenvik_test::UpdaterIds());
        loader().EnterBootLoader();
        // The first Drain throws away what the previous case posted; the second then gives the
        // count to exceed, so back() below has an entry to read.
        m_progress.Drain();
        const size_t before = m_progress.Drain().size();
        c.arm(loader());
        EXPECT_FALSE(FlashImage(image.data(), image.size()));
        EXPECT_EQ(loader().ReceivedCommands(0x80).size(), c.programmed);
        EXPECT_EQ(loader().ReceivedCommands(0x82).size(), c.verified);
        // Nothing after a failure: no end, and no final that would start an unverified image.
        EXPECT_TRUE(loader().ReceivedCommands(0x83).empty());
        EXPECT_TRUE(loader().ReceivedCommands(0x84).empty());
        EXPECT_FALSE(loader().Finished());
        // The keyboard stays in its boot loader after a failure, since no final command was sent
        // to start the image.
        EXPECT_TRUE(loader().InBootLoader());
        EXPECT_FALSE(HidDeviceHolder::Instance().HoldsDevice());
        const auto progress = m_progress.Drain();
        ASSERT_GT(progress.size(), before);
        EXPECT_EQ(progress.back().first, c.lastProgress);
        EXPECT_NE(progress.back().first, 300);
    }
}

TEST_F(FlashTest, FailedEndOrFinalStillCountsAsDone) {
    const Bytes image = Pattern(70, 3);
    // By the time the end command goes out, every piece has been programmed and verified, so its
    // failure changes neither the result nor the closing 300.
    loader().FailEnd();
    EXPECT_TRUE(FlashImage(image.data(), image.size()));
    // The end failure closed the device, so the final command could not go out.
    EXPECT_TRUE(loader().ReceivedCommands(0x84).empty());
    EXPECT_EQ(m_progress.Drain().back(), std::make_pair(300, int{kStepDone}));

    loader().Reset(brenvik_test::UpdaterIds());
    loader().EnterBootLoader();
    // Here the final command does reach the boot loader and only the answer is lost, hence one
    // received block and a true result.
    loader().FailFinal(simkbd::BootFault::NoReply);
    EXPECT_TRUE(FlashImage(image.data(), image.size()));
    EXPECT_EQ(loader().ReceivedCommands(0x84).size(), 1u);
    EXPECT_EQ(loader().Flash(), Flashed(image));
    EXPECT_FALSE(HidDeviceHolder::Instance().HoldsDevice());
}

namespace {
// A boot loader that answers every block with success and vanishes once the block of
// the given command and index has been answered.
void InstallVanishingBootLoader(uint8_t command, int index) {
    auto& keyboard = simkbd::SimKeyboard::Instance();
    const std::string path = simkbd::SimBootLoader::Instance().BootLoaderPath();
    // The handler outlives this function and may be copied, so the count sits behind a shared
    // pointer that all copies use.
    auto seen = std::make_shared<int>(0);
    keyboard.SetRawHandler(path, [path, command, index, seen](const std::vector<uint8_t>& block) {
        std::function<void()> vanish;
        // The count moves only on blocks of the given command, because && skips the increment
        // otherwise. Index is zero-based: for 0x80 and 2, the third program block matches.
        if (block[1] == command && (*seen)++ == index) {
            vanish = [] { simkbd::SimKeyboard::Instance().SetInterfaces({}); };
        }
        // The removal is handed over with the reply instead of being run here, so that the reply
        // still arrives and the loss shows only at the updater's next look for the device.
        simkbd::SimKeyboard::Instance().QueueRawInput(path, std::vector<uint8_t>(1023, 0), vanish);
    });
}
}  // namespace

TEST_F(FlashTest, BootLoaderGoneAtAProbe) {
    const Bytes image = Pattern(96, 5);
    InstallVanishingBootLoader(0x81, 0);
    EXPECT_FALSE(FlashImage(image.data(), image.size()));
    // Unlike a refused or unanswered command, which leaves the last position standing, a boot
    // loader missing between phases posts kStepFailure.
    EXPECT_EQ(m_progress.Drain().back(), std::make_pair(60, int{kStepFailure}));

    // The first half left the keyboard without interfaces, so it is set up again before the second
    // handler goes in.
    loader().Reset(brenvik_test::UpdaterIds());
    loader().EnterBootLoader();
    // 96 bytes make 3 pieces, so index 2 is the last one.
    InstallVanishingBootLoader(0x80, 2);  // after the last program piece
    EXPECT_FALSE(FlashImage(image.data(), image.size()));
    EXPECT_EQ(m_progress.Drain().back(), std::make_pair(150, int{kStepFailure}));
    EXPECT_FALSE(HidDeviceHolder::Instance().HoldsDevice());
}

TEST_F(FlashTest, EmbeddedImageResourceAndMissingResource) {
    FirmwareImage embedded = LoadFirmwareResource();
    EXPECT_TRUE(embedded.loaded);
    EXPECT_EQ(embedded.size, 109672u);
    EXPECT_TRUE(m_warnings.empty());

    // kernel32.dll is loaded in every Windows process and has no firmware resource, which makes it
    // a dependable module for the missing case.
    FirmwareImage missing = LoadFirmwareResource(GetModuleHandleW(L"kernel32.dll"));
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.size, 0u);
    EXPECT_EQ(m_warnings, std::vector<std::wstring>{L"查找资源失败"});
}

TEST_F(FlashTest, AGivenImageIsEmbeddedByteForByteAndMarkedReal) {
    // The test folder holds the firmware resources built from a given image (as
    // -DBRENVIK_FIRMWARE builds them) and that image.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    // The + 1 keeps the separator, so file names can be appended directly.
    folder.resize(folder.find_last_of(L"\\/") + 1);
    // Loaded as a data file, the DLL is mapped for its resources and none of its code runs.
    HMODULE given = LoadLibraryExW((folder + L"brenvik_given_image.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(given, nullptr);
    struct ModuleFree {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };
    // Frees the module when a later ASSERT leaves the test early too, and keeps it loaded until
    // after the last use of image and given.
    std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree> owner(given);
    Bytes expected;
    {
        HANDLE file = CreateFileW((folder + L"brenvik_given_image.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        expected.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        ReadFile(file, expected.data(), static_cast<DWORD>(expected.size()), &read, nullptr);
        CloseHandle(file);
        // Checked after CloseHandle, so a short read does not leave the file open.
        ASSERT_EQ(read, expected.size());
    }
    ASSERT_EQ(expected.size(), 774u);

    const FirmwareImage image = LoadFirmwareResource(given);
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(Bytes(image.data, image.data + image.size), expected);
    EXPECT_FALSE(CarriesTestImage(given));
    // This program carries the generated test image; a module without the mark counts as one.
    EXPECT_TRUE(CarriesTestImage());
    EXPECT_TRUE(CarriesTestImage(GetModuleHandleW(L"kernel32.dll")));
    EXPECT_TRUE(m_warnings.empty());
}

// Without a replacement a warning is a real message box, titled in both languages (the
// updater has no language setting).
TEST_F(FlashTest, TheWarningBoxIsTitledInBothLanguages) {
    // An empty sink takes away the replacement, so ShowWarning opens a real box and blocks until
    // it is closed.
    UpgradeContext::Instance().SetWarningSink({});
    std::wstring title;
    // The box holds up the test's own thread, so a second one has to find and close it. It looks
    // every 10 ms, up to 500 times, about 5 seconds.
    std::thread closer([&] {
        for (int i = 0; i < 500 && title.empty(); ++i) {
            ::Sleep(10);
            ::EnumWindows(&FindShownDialog, reinterpret_cast<LPARAM>(&m_box));
            if (m_box) {
                wchar_t text[64] = {};
                ::GetWindowTextW(m_box, text, 64);
                // The title is read before OK is posted, while the window still exists. Posting
                // does not wait for the box to handle the message.
                title = text;
                ::PostMessageW(m_box, WM_COMMAND, IDOK, 0);
            }
        }
    });
    UpgradeContext::Instance().ShowWarning(L"\u67E5\u627E\u8D44\u6E90\u5931\u8D25");
    // The join must come before title is read: the other thread writes it without a lock.
    closer.join();
    EXPECT_EQ(title, L"Warning / \u8B66\u544A");
}
