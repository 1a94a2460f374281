// The CH375 flasher and the chip library against the simulated chip: the scan's
// acceptance, the exact commands, the image rules, the states and the progress.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Ch375Flasher.h"
#include "FlasherTestSupport.h"
#include "SimCh375.h"

using namespace flasher_test;
using simkbd::Ch375Fault;
using simkbd::SimCh375;

namespace {
constexpr uint16_t kVendor = 0x4348;
constexpr uint16_t kProduct = 0x55E0;
const char* kChipName = "\\\\.\\CH375BL0";

// The state is read after the worker has ended, and the percentages stand in the order the window
// received them.
struct FlashOutcome {
    int state = 0;
    std::vector<int> progress;
};

// The writes the chip must receive for the padded image.
std::vector<Bytes> ExpectedWrites(const Bytes& padded) {
    // Each write is a command, a data length, the offset low byte first, then the data. A padded
    // image of 132 bytes gives eight writes: the opening one, three with 0x80, three with 0x82 and
    // the closing one.
    std::vector<Bytes> writes{{0x81, 0x02, 0x00, 0x00}};
    // The whole image goes out under 0x80 before the first 0x82 chunk, and both passes use the
    // same chunk limits.
    for (uint8_t command : {0x80, 0x82}) {
        for (size_t offset = 0; offset < padded.size(); offset += 60) {
            size_t n = std::min<size_t>(60, padded.size() - offset);
            // Offset 300 is 0x012C and becomes 0x2C, 0x01. Two bytes are enough because the
            // largest image accepted in these tests is 65532 bytes.
            Bytes write{command, static_cast<uint8_t>(n), static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8)};
            write.insert(write.end(), padded.begin() + offset, padded.begin() + offset + n);
            writes.push_back(write);
        }
    }
    writes.push_back({0x83, 0x02, 0x00, 0x00});
    return writes;
}

class Ch375FlasherTest : public ::testing::Test {
protected:
    // The simulation and the list of boxes are shared by the whole process, so both are cleared
    // here or one test would see what another left.
    void SetUp() override {
        SimCh375::Instance().Reset();
        RecordMessageBoxes();
    }
    // Runs while the chip member is still installed, so a handle or index left open by any test in
    // this fixture fails that test.
    void TearDown() override {
        EXPECT_EQ(SimCh375::Instance().OpenIndexes(), 0);
        EXPECT_EQ(SimCh375::Instance().OpenHandles(), 0);
        EXPECT_TRUE(ShownBoxes().empty());  // this flasher shows no message box
    }

    // The window belongs to the test thread and the flash runs on a worker. RunOnWorker returns
    // only after the posted messages were dispatched, so the progress list is complete when it is
    // copied. The file and the window must outlive the call, which their scope ensures.
    FlashOutcome Flash(const Bytes& image) {
        ImageFile file(image);
        ProgressWindow window;
        RunOnWorker([&] { Ch375Flasher::GetInstance().Flash(file.Path().c_str(), window.Handle()); });
        return {Ch375Flasher::GetInstance().GetState(), window.Progress()};
    }

    // Stops at the first empty name or at kSlotCount. The bound is tested first, so no slot past
    // the end is asked for.
    std::vector<std::string> SlotNames() {
        std::vector<std::string> names;
        for (int slot = 0; slot < Ch375Flasher::kSlotCount && *Ch375Flasher::GetInstance().GetSlotName(slot); ++slot) {
            names.push_back(Ch375Flasher::GetInstance().GetSlotName(slot));
        }
        return names;
    }

    // Constructed before SetUp and destroyed after TearDown, so the chip library reaches the
    // simulation for the whole test.
    SimulatedChip chip;
};
}  // namespace

TEST_F(Ch375FlasherTest, ScanAcceptsOnlyTheChipsIdentity) {
    // Longer than a slot keeps: the last case expects the first 256 of these 300 characters.
    const std::string longName(300, 'n');
    const struct {
        const char* name;
        std::vector<std::tuple<uint16_t, uint16_t, std::string>> devices;
        std::vector<std::string> slots;
    } cases[] = {
        {"the chip", {{kVendor, kProduct, "chip-a"}}, {"chip-a"}},
        {"vendor id alone", {{kVendor, 0x1234, "other-a"}}, {}},
        {"product id alone", {{0x1234, kProduct, "other-b"}}, {}},
        {"empty name", {{kVendor, kProduct, ""}}, {}},
        {"two chips around another device",
         {{kVendor, kProduct, "chip-a"}, {0x1A86, 0x7523, "serial"}, {kVendor, kProduct, "chip-b"}},
         {"chip-a", "chip-b"}},
        {"over-long name", {{kVendor, kProduct, longName}}, {std::string(256, 'n')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimCh375::Instance().Reset();
        for (const auto& [vendor, product, name] : c.devices) SimCh375::Instance().AddDevice(vendor, product, name);
        // Scan must return true exactly when the case expects at least one slot.
        EXPECT_EQ(Ch375Flasher::GetInstance().Scan(), !c.slots.empty());
        // Because SlotNames ends at the first empty name, a gap left for the "serial" device would
        // hide "chip-b" and fail here. Accepted chips must therefore fill the slots from the
        // front.
        EXPECT_EQ(SlotNames(), c.slots);
        // The number of openings is the same for every case, so the scan may not stop at the first
        // chip or at the first index without a device.
        EXPECT_EQ(SimCh375::Instance().IndexOpenings(), Ch375Flasher::kSlotCount);
        EXPECT_EQ(SimCh375::Instance().OpenIndexes(), 0);  // every opened device closed again
    }
}

TEST_F(Ch375FlasherTest, ImageSizesGiveRefusalOrExactChunks) {
    // The sizes sit around both limits: 8 is refused and 10 accepted, 65532 is accepted and 65535
    // refused. Sizes 10 and 11 both pad to 12, while 12, 100 and 65532 need no padding.
    const struct {
        size_t size;
        bool accepted;
    } cases[] = {{8, false},     {10, true}, {11, true}, {12, true}, {100, true}, {130, true}, {65532, true},
                 {65535, false}, {70000, false}, {819200, false}, {819201, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SimCh375::Instance().Reset();
        SimCh375::Instance().AddDevice(kVendor, kProduct, kChipName);
        const Bytes image = ImagePattern(c.size);
        FlashOutcome outcome = Flash(image);
        auto& sim = SimCh375::Instance();
        if (!c.accepted) {
            EXPECT_EQ(outcome.state, Ch375Flasher::kImageRefused);
            // A refused image reports 5 a second time and goes no further.
            EXPECT_EQ(outcome.progress, (std::vector<int>{5, 5}));
            EXPECT_EQ(sim.IndexOpenings(), 0);  // the chip is not touched
            EXPECT_EQ(sim.NameOpenings(), 0);
            continue;
        }
        const Bytes padded = Padded(image);
        EXPECT_EQ(outcome.state, Ch375Flasher::kDone);
        EXPECT_EQ(outcome.progress, (std::vector<int>{5, 10, 80, 90, 95, 100}));
        EXPECT_EQ(sim.Writes(), ExpectedWrites(padded));
        EXPECT_EQ(sim.LastOpenedName(), kChipName);
        EXPECT_EQ(sim.Exclusive(), 1u);
        EXPECT_EQ(sim.WriteTimeout(), 1000u);
        EXPECT_EQ(sim.ReadTimeout(), 1000u);
        const Bytes flash = sim.Flash();
        EXPECT_TRUE(std::equal(padded.begin(), padded.end(), flash.begin()));
        // ImagePattern never yields 0xFF, so a stray image byte written past the padded end would
        // show up here.
        EXPECT_TRUE(std::all_of(flash.begin() + padded.size(), flash.end(), [](uint8_t b) { return b == 0xFF; }));
        EXPECT_TRUE(sim.Ended());
    }
}

TEST_F(Ch375FlasherTest, SmallImagesGoInChunksOfSixty) {
    SimCh375::Instance().AddDevice(kVendor, kProduct, kChipName);
    // 130 bytes are padded to 132, which splits into 60, 60 and 12.
    Flash(ImagePattern(130));
    std::vector<std::pair<int, int>> programs;  // (offset, length)
    for (const auto& write : SimCh375::Instance().Writes()) {
        // Joins the offset again from its low and high byte: 0x78 and 0x00 give 120.
        if (write[0] == 0x80) programs.push_back({write[2] | (write[3] << 8), write[1]});
    }
    EXPECT_EQ(programs, (std::vector<std::pair<int, int>>{{0, 60}, {60, 60}, {120, 12}}));
}

// The last percentage belongs to the failure and can be lower than the one before: a failed
// program step falls from 80 to 15, a failed verify from 90 to 60. A failed erase repeats 10 and a
// failed end repeats 95.
TEST_F(Ch375FlasherTest, EachFailureLeavesItsStateAndProgress) {
    auto& sim = SimCh375::Instance();
    const struct {
        const char* name;
        std::function<void()> arrange;
        int state;
        std::vector<int> progress;
    } cases[] = {
        {"erase refused", [&] { sim.FailErase(Ch375Fault::ErrorReply); }, Ch375Flasher::kEraseFailed, {5, 10, 10}},
        {"erase unanswered", [&] { sim.FailErase(Ch375Fault::NoReply); }, Ch375Flasher::kEraseFailed, {5, 10, 10}},
        {"program chunk refused", [&] { sim.FailProgramChunk(1, Ch375Fault::ErrorReply); }, Ch375Flasher::kProgramFailed,
         {5, 10, 80, 15}},
        {"program write fails", [&] { sim.FailProgramChunk(0, Ch375Fault::WriteFails); }, Ch375Flasher::kProgramFailed,
         {5, 10, 80, 15}},
        {"verify chunk unanswered", [&] { sim.FailVerifyChunk(1, Ch375Fault::NoReply); }, Ch375Flasher::kVerifyFailed,
         {5, 10, 80, 90, 60}},
        {"end write fails", [&] { sim.FailEnd(); }, Ch375Flasher::kEndFailed, {5, 10, 80, 90, 95, 95}},
        {"name does not open",
         [&] {
             // The loop has already added a chip that opens, so it is removed before one whose
             // name does not open takes its place. The scan still finds that one, and the run ends
             // in the erase state.
             sim.Reset();
             sim.AddDevice(kVendor, kProduct, kChipName, false);
         },
         Ch375Flasher::kEraseFailed, {5, 10, 10}},
        {"no chip", [&] { sim.Reset(); }, Ch375Flasher::kStarted, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.Reset();
        sim.AddDevice(kVendor, kProduct, kChipName);
        // Must come after the default setup, since the last two cases reset the simulation and
        // replace or remove the chip added above.
        c.arrange();
        // 130 bytes make three chunks, so the chunk numbers 0 and 1 used by the faults exist in
        // both passes.
        FlashOutcome outcome = Flash(ImagePattern(130));
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.progress, c.progress);
        EXPECT_EQ(sim.OpenHandles(), 0);
        EXPECT_EQ(sim.OpenIndexes(), 0);
    }
}

TEST_F(Ch375FlasherTest, FlashUsesTheFirstChipFound) {
    // Another device comes first, so simply taking the first index would pick the wrong one.
    SimCh375::Instance().AddDevice(0x1A86, 0x7523, "serial");
    SimCh375::Instance().AddDevice(kVendor, kProduct, "chip-first");
    SimCh375::Instance().AddDevice(kVendor, kProduct, "chip-second");
    EXPECT_EQ(Flash(ImagePattern(64)).state, Ch375Flasher::kDone);
    EXPECT_EQ(SimCh375::Instance().LastOpenedName(), "chip-first");
    // A single opening by name shows that the second chip was not tried as well.
    EXPECT_EQ(SimCh375::Instance().NameOpenings(), 1);
}

namespace {
// The notify routine takes no context argument, so its results go into globals. They are atomic
// because the routine runs on another thread than the checks.
std::atomic<ULONG> g_event{99};
std::atomic<DWORD> g_eventThread{0};
void OnChipEvent(ULONG eventStatus) {
    g_event = eventStatus;
    g_eventThread = GetCurrentThreadId();
}
}  // namespace

TEST_F(Ch375FlasherTest, LibraryCallsReachTheInstalledChipOnly) {
    SimCh375::Instance().AddDevice(kVendor, kProduct, kChipName);
    EXPECT_TRUE(CH375SetDeviceNotify(0, nullptr, &OnChipEvent));
    // The event is checked without waiting, so the test relies on the routine having run by the
    // time RaiseEvent returns.
    EXPECT_TRUE(SimCh375::Instance().RaiseEvent(kCh375DeviceArrived));
    EXPECT_EQ(g_event, kCh375DeviceArrived);
    EXPECT_NE(g_eventThread, GetCurrentThreadId());  // on the chip's own thread

    SetCh375Chip(nullptr);  // the program's stand-in finds nothing
    EXPECT_EQ(CH375OpenDevice(0), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Ch375Flasher::GetInstance().Scan());
    // The device added at the start is still in the simulation, because only the library's link to
    // it was taken away. The scan therefore succeeds again without another AddDevice.
    SetCh375Chip(&chip);
    EXPECT_TRUE(Ch375Flasher::GetInstance().Scan());
}
