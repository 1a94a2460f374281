// The HID boot-loader flasher against the simulated boot loader: the exact blocks, the
// image rules, the progress and every failure path.
#include <gtest/gtest.h>

#include <functional>

#include "FlasherTestSupport.h"
#include "HidDeviceManager.h"
#include "HidFlasher.h"
#include "SimBootLoader.h"
#include "SimKeyboard.h"

using namespace flasher_test;
using simkbd::BootFault;
using simkbd::SimBootLoader;

namespace {
// The erase block carries both ids low byte first: 0xFEED and 0x0E70 go out as ED FE 70 0E.
constexpr int kVendorId = 0xFEED;
constexpr int kProductId = 0x0E70;

// The progress stays empty when the flash ran without a window.
struct FlashOutcome {
    bool result = false;
    std::vector<int> progress;
};

// The rest of the block is zero, so comparing whole blocks also checks the unused bytes. The head
// must not be longer than kBlockSize, as the copy has no bound of its own.
Bytes Block(std::initializer_list<uint8_t> head) {
    Bytes block(simkbd::kBlockSize, 0);
    std::copy(head.begin(), head.end(), block.begin());
    return block;
}

// The chunk blocks the boot loader must receive for the padded image.
std::vector<Bytes> ChunkBlocks(uint8_t command, const Bytes& padded) {
    std::vector<Bytes> blocks;
    // 100 bytes give offsets 0, 32, 64 and 96 with counts 32, 32, 32 and 4.
    for (size_t offset = 0; offset < padded.size(); offset += 32) {
        size_t n = std::min<size_t>(32, padded.size() - offset);
        // The offset is a byte offset, low byte first: the last chunk of an 819200-byte image
        // starts at 819168 (0xC7FE0), sent as E0 7F 0C 00.
        Bytes block = Block({0, command, static_cast<uint8_t>(n), static_cast<uint8_t>(offset),
                             static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset >> 16),
                             static_cast<uint8_t>(offset >> 24)});
        // The data follows the seven header bytes. A short last chunk leaves zeros behind it.
        std::copy_n(padded.begin() + offset, n, block.begin() + 7);
        blocks.push_back(block);
    }
    return blocks;
}

class HidFlasherTest : public ::testing::Test {
protected:
    // Tests also call this by hand between cases, since gtest runs it only once per test. Reset()
    // puts the simulated keyboard back into its application, so EnterBootLoader() has to come
    // after it.
    void SetUp() override {
        simkbd::SimKeyboard::Instance().Reset();
        SimBootLoader::Instance().Reset();
        SimBootLoader::Instance().EnterBootLoader();
        RecordMessageBoxes();
    }
    void TearDown() override {
        // Every flash leaves the block device slot empty.
        EXPECT_EQ(HidDeviceManager::GetInstance().GetBlockDevice(), nullptr);
    }

    FlashOutcome Flash(const std::wstring& path, bool withWindow = true) {
        ProgressWindow window;
        FlashOutcome outcome;
        HWND handle = withWindow ? window.Handle() : nullptr;
        // The lambda writes the outcome by reference and the result is returned below, so this
        // relies on RunOnWorker() coming back only after the flash has ended.
        RunOnWorker([&] { outcome.result = HidFlasher::GetInstance().Flash(kVendorId, kProductId, path.c_str(), handle); });
        outcome.progress = window.Progress();
        // Owner, title and style are checked here for every flash, which leaves the tests only the
        // message ids to compare. Without a window the expected owner is null.
        for (const auto& box : ShownBoxes()) {
            EXPECT_EQ(box.owner, handle);
            EXPECT_EQ(box.title, L"#1057");
            EXPECT_EQ(box.style, 0);
        }
        return outcome;
    }

    FlashOutcome Flash(const Bytes& image, bool withWindow = true) {
        // The file object lives until the inner Flash() has returned, so the path stays valid for
        // the whole flash.
        ImageFile file(image);
        return Flash(file.Path(), withWindow);
    }
};
}  // namespace

TEST_F(HidFlasherTest, ImageSizesGiveRefusalOrExactChunks) {
    // The limits are tested from both sides: 8 is refused and 10 accepted, 819200 (800 * 1024) is
    // accepted and one byte more refused.
    const struct {
        size_t size;
        bool accepted;
    } cases[] = {{8, false},   {10, true},  {11, true},     {12, true},
                 {100, true},  {101, true}, {130, true},    {819200, true}, {819201, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SetUp();
        SimBootLoader::Instance().ClearReceived();
        const Bytes image = ImagePattern(c.size);
        // The largest image posts some 51,000 progress messages, which take many seconds
        // under Wine; the smaller images cover the progress.
        const bool watchProgress = !c.accepted || c.size < 100000;
        // Without the window no progress is recorded, which is why the progress checks at the end
        // of the loop are skipped for the largest image.
        FlashOutcome outcome = Flash(image, watchProgress);
        auto& loader = SimBootLoader::Instance();
        if (!c.accepted) {
            EXPECT_FALSE(outcome.result);
            EXPECT_EQ(ShownMessageIds(), std::vector<int>{1060});
            // A refused image gets no further than the first step, and no block reaches the boot
            // loader.
            EXPECT_EQ(outcome.progress, (std::vector<int>{5, 5}));
            EXPECT_TRUE(loader.Received().empty());
            continue;
        }
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(ShownBoxes().empty());
        const Bytes padded = Padded(image);
        // The flasher reports the padded length, not the size of the file.
        EXPECT_EQ(HidFlasher::GetInstance().ImageLength(), static_cast<int>(padded.size()));
        // Erase, the program chunks, the verify chunks, end, final: in this order, nothing else.
        std::vector<Bytes> expected{Block({0, 0x81, 0x07, 0xED, 0xFE, 0x70, 0x0E})};
        // The verify pass starts only after the whole program pass and repeats the same offsets
        // and data under its own command. An image of 100 bytes therefore makes 1 + 4 + 4 + 1 + 1
        // = 11 blocks.
        for (uint8_t command : {0x80, 0x82}) {
            for (auto& block : ChunkBlocks(command, padded)) expected.push_back(std::move(block));
        }
        expected.push_back(Block({0, 0x83, 0x01}));
        expected.push_back(Block({0, 0x84, 0x01}));
        EXPECT_TRUE(loader.Received() == expected);

        const Bytes flash = loader.Flash();
        EXPECT_TRUE(std::equal(padded.begin(), padded.end(), flash.begin()));
        // Beyond the padded image the flash must still read as erased, so a stray write past the
        // end would show here.
        EXPECT_TRUE(std::all_of(flash.begin() + padded.size(), flash.end(), [](uint8_t b) { return b == 0xFF; }));

        if (!watchProgress) continue;
        EXPECT_TRUE(NonDecreasing(outcome.progress));
        // Guards the iterator arithmetic below, which needs at least three entries.
        ASSERT_GE(outcome.progress.size(), 3u);
        EXPECT_EQ(std::vector<int>(outcome.progress.begin(), outcome.progress.begin() + 3), (std::vector<int>{5, 10, 15}));
        EXPECT_EQ(std::vector<int>(outcome.progress.end() - 3, outcome.progress.end()), (std::vector<int>{95, 98, 100}));
        // Seven fixed posts (5, 10, 15, 60, 95, 98, 100) plus one per chunk in each phase: 100
        // bytes have 4 chunks, so 7 + 2 * 4 = 15.
        EXPECT_EQ(outcome.progress.size(), 7 + 2 * ((padded.size() + 31) / 32));
    }
}

// The expected values fit a program phase from 15 to 60 and a verify phase from 60 to 95, divided
// by the whole chunks and rounded down. With three whole chunks the verify posts are 60, 60 + 35 /
// 3 = 71, 60 + 70 / 3 = 83 and 95.
TEST_F(HidFlasherTest, ProgressFollowsTheChunks) {
    // 100 bytes: three whole chunks and one of 4 bytes per phase.
    EXPECT_EQ(Flash(ImagePattern(100)).progress,
              (std::vector<int>{5, 10, 15, 15, 30, 45, 60, 60, 60, 71, 83, 95, 95, 98, 100}));
    // 12 bytes: no whole chunk; the one chunk of each phase posts its phase's start.
    SetUp();
    EXPECT_EQ(Flash(ImagePattern(12)).progress, (std::vector<int>{5, 10, 15, 15, 60, 60, 95, 98, 100}));
    // Without a window the flash runs the same.
    SetUp();
    const Bytes image = ImagePattern(64);
    FlashOutcome quiet = Flash(image, false);
    EXPECT_TRUE(quiet.result);
    EXPECT_TRUE(quiet.progress.empty());
    const Bytes flash = SimBootLoader::Instance().Flash();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
}

TEST_F(HidFlasherTest, EachFailureShowsItsTextAndNeverSucceeds) {
    auto& loader = SimBootLoader::Instance();
    const struct {
        const char* name;
        std::function<void()> arrange;
        int text;
        // The refused or unanswered block counts too, and chunk indexes start at 0: a fault at
        // chunk 2 means 3 blocks went out. The 100-byte image has 4 chunks, so index 3 is the last
        // one.
        size_t programBlocks;  // how many program blocks went out
        size_t verifyBlocks;
    } cases[] = {
        {"erase refused", [&] { loader.FailErase(BootFault::ErrorByte1); }, 1061, 0, 0},
        {"erase unanswered", [&] { loader.FailErase(BootFault::NoReply); }, 1061, 0, 0},
        {"third program chunk refused", [&] { loader.FailProgramChunk(2, BootFault::ErrorByte1); }, 1062, 3, 0},
        {"first program chunk refused", [&] { loader.FailProgramChunk(0, BootFault::ErrorByte0); }, 1062, 1, 0},
        {"program chunk unanswered", [&] { loader.FailProgramChunk(1, BootFault::NoReply); }, 1062, 2, 0},
        {"verify chunk refused", [&] { loader.FailVerifyChunk(3, BootFault::ErrorByte0); }, 1063, 4, 4},
        {"end refused", [&] { loader.FailEnd(BootFault::ErrorByte1); }, 1058, 4, 4},
        {"final unanswered", [&] { loader.FailFinal(BootFault::NoReply); }, 1058, 4, 4},
        {"no boot loader", [&] { loader.RestartIntoApplication(); }, 1059, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The fault has to be set after SetUp(), which resets the loader and would put it back
        // into boot-loader mode for the last case.
        c.arrange();
        FlashOutcome outcome = Flash(ImagePattern(100));
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(ShownMessageIds(), std::vector<int>{c.text});
        EXPECT_EQ(loader.ReceivedCommands(0x80).size(), c.programBlocks);
        EXPECT_EQ(loader.ReceivedCommands(0x82).size(), c.verifyBlocks);
        EXPECT_TRUE(NonDecreasing(outcome.progress));
        // 100 stands for success alone, so no failing flash may post it, not even one that fails
        // at the final command.
        EXPECT_EQ(std::count(outcome.progress.begin(), outcome.progress.end(), 100), 0);
        // Checked for each case, as TearDown() sees only the state after the last one.
        EXPECT_EQ(HidDeviceManager::GetInstance().GetBlockDevice(), nullptr);
    }
}

TEST_F(HidFlasherTest, FailingEndClosesTheDeviceBeforeTheFinalCommand) {
    SimBootLoader::Instance().FailEnd(BootFault::ErrorByte0);
    FlashOutcome outcome = Flash(ImagePattern(40));
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(SimBootLoader::Instance().ReceivedCommands(0x84).empty());
    // 98 is still posted after the refused end command, but 100 never follows.
    EXPECT_EQ(std::vector<int>(outcome.progress.end() - 2, outcome.progress.end()), (std::vector<int>{95, 98}));
}

TEST_F(HidFlasherTest, MissingFileIsRefusedWithoutTouchingTheBootLoader) {
    FlashOutcome outcome = Flash(MissingImagePath());
    EXPECT_FALSE(outcome.result);
    // A missing file gives the same text and progress as an image of a refused size.
    EXPECT_EQ(ShownMessageIds(), std::vector<int>{1060});
    EXPECT_EQ(outcome.progress, (std::vector<int>{5, 5}));
    EXPECT_TRUE(SimBootLoader::Instance().Received().empty());
}

TEST_F(HidFlasherTest, EnterBootLoaderRestartsTheKeyboardForTheFlash) {
    // Undoes the EnterBootLoader() of SetUp().
    SimBootLoader::Instance().Reset();  // the keyboard runs its application
    EnterBootLoader(0xFEED, 0x1234);    // no such keyboard: nothing is sent
    EXPECT_TRUE(SimBootLoader::Instance().ApplicationReports().empty());

    // The running application answers to product id 0x5ED0, while the flash below addresses the
    // boot loader under kProductId.
    EnterBootLoader(0xFEED, 0x5ED0);
    EXPECT_TRUE(SimBootLoader::Instance().InBootLoader());
    EXPECT_EQ(SimBootLoader::Instance().ApplicationReports(),
              std::vector<Bytes>{Block({0, 0x5F, 0x06, 0, 0, 0x01, 0, 0, 0, 0x51})});
    EXPECT_EQ(HidDeviceManager::GetInstance().GetBlockDevice(), nullptr);

    // No SetUp() in between: the flash must work on exactly the state the restart left behind.
    EXPECT_TRUE(Flash(ImagePattern(64)).result);
}
