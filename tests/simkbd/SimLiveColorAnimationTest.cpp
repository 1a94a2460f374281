// The simulated keyboard's animated live colours (0xDE), read through the same hidapi
// calls the program makes: frames follow the period, a read never mixes two frames and
// shows the frame of its answer's moment, a
// stride changes only its share of the keys, and a period of 0, a reset or an unset
// environment leave the colours still.
#include <windows.h>

#include <gtest/gtest.h>

#include <hidapi.h>

#include <set>
#include <vector>

#include "SimKeyboard.h"
#include "SimLiveColorAnimation.h"

using namespace simkbd;

namespace {
constexpr int kPieces = 7;
constexpr int kPieceData = 56;
constexpr int kImageBytes = kPieces * kPieceData;

class SimLiveColorAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimKeyboard::Instance().Reset();
        device = hid_open_path(CommandInterfacePath().c_str());
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        hid_close(device);
        SimKeyboard::Instance().Reset();
    }

    // One piece of the live colours, answered into `image` at its address.
    void ReadPiece(int piece, std::vector<uint8_t>& image, int answerWaitMs = 200) {
        Report request{};
        request[1] = kMarker;
        request[2] = 0xDE;
        request[5] = kPieceData;
        request[6] = static_cast<uint8_t>((piece * kPieceData) & 0xFF);
        request[7] = static_cast<uint8_t>((piece * kPieceData) >> 8);
        request[4] = ReportChecksum(request);
        ASSERT_EQ(hid_write(device, request.data(), request.size()), kReportSize);
        uint8_t reply[kInputSize] = {};
        ASSERT_EQ(hid_read_timeout(device, reply, sizeof(reply), answerWaitMs), kInputSize);
        ASSERT_EQ(reply[0], kAck);
        std::copy(reply + 8, reply + 8 + kPieceData, image.begin() + piece * kPieceData);
    }
    std::vector<uint8_t> ReadImage() {
        std::vector<uint8_t> image(kImageBytes, 0);
        for (int piece = 0; piece < kPieces; ++piece) ReadPiece(piece, image);
        return image;
    }

    hid_device* device = nullptr;
};

// The frame a read answered: the one of the frames from..to whose image it is, else -1.
int FrameOf(const std::vector<uint8_t>& image, int from, int to, int stride = 1) {
    for (int frame = from; frame <= to; ++frame) {
        if (AnimatedLiveColors(frame, stride) == image) return frame;
    }
    return -1;
}
}  // namespace

TEST_F(SimLiveColorAnimationTest, ReadsFollowTheFramesOfThePeriodEachReadOneFrameWhole) {
    constexpr int kPeriodMs = 60;
    AnimateLiveColors(SimKeyboard::Instance(), kPeriodMs);
    std::set<int> frames;
    int last = -1;
    for (int read = 0; read < 6; ++read) {
        // The first piece fixes the frame; the other pieces come after the frame moved on.
        std::vector<uint8_t> image(kImageBytes, 0);
        const int before = AnimatedLiveColorFrame();
        ReadPiece(0, image);
        Sleep(kPeriodMs + 10);
        for (int piece = 1; piece < kPieces; ++piece) ReadPiece(piece, image);
        const int frame = FrameOf(image, before, before + 1);
        ASSERT_GE(frame, 0) << "read " << read << " mixes frames or shows none";
        EXPECT_GT(frame, last) << "the frames move on";
        last = frame;
        frames.insert(frame);
    }
    EXPECT_EQ(frames.size(), 6u);
    // Every key changes in every frame with a stride of 1.
    const std::vector<uint8_t> a = AnimatedLiveColors(7), b = AnimatedLiveColors(8);
    for (int p = 0; p < 128; ++p)
        EXPECT_NE(std::vector<uint8_t>(a.begin() + p * 3, a.begin() + p * 3 + 3),
                  std::vector<uint8_t>(b.begin() + p * 3, b.begin() + p * 3 + 3))
            << "position " << p;
}

// A keyboard whose answers take their own time answers the colours of the moment the
// answer leaves: with every answer 200 ms late and a frame every 40 ms, a read shows a
// frame at least five frames on from the one of its request, and still one frame whole.
TEST_F(SimLiveColorAnimationTest, ALateAnswerShowsTheFrameOfItsOwnMoment) {
    constexpr int kPeriodMs = 40, kLatencyMs = 200;
    SimKeyboard::Instance().SetAnswerLatency(kLatencyMs);
    AnimateLiveColors(SimKeyboard::Instance(), kPeriodMs);
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        std::vector<uint8_t> image(kImageBytes, 0);
        const int requested = AnimatedLiveColorFrame();
        for (int piece = 0; piece < kPieces; ++piece) ReadPiece(piece, image, 10 * kLatencyMs);
        const int frame = FrameOf(image, requested, AnimatedLiveColorFrame());
        ASSERT_GE(frame, 0) << "the read mixes frames or shows none";
        EXPECT_GE(frame, requested + kLatencyMs / kPeriodMs);
    }
}

TEST_F(SimLiveColorAnimationTest, AStrideChangesOnlyItsShareOfTheKeysInAFrame) {
    for (int stride : {2, 4, 16}) {
        SCOPED_TRACE(stride);
        for (int frame = 0; frame < 2 * stride; ++frame) {
            const std::vector<uint8_t> a = AnimatedLiveColors(frame, stride), b = AnimatedLiveColors(frame + 1, stride);
            for (int p = 0; p < 128; ++p) {
                const bool changed = !std::equal(a.begin() + p * 3, a.begin() + p * 3 + 3, b.begin() + p * 3);
                EXPECT_EQ(changed, p % stride == (frame + 1) % stride) << "frame " << frame << " position " << p;
            }
        }
    }
    AnimateLiveColors(SimKeyboard::Instance(), 40, 4);
    const int before = AnimatedLiveColorFrame();
    EXPECT_GE(FrameOf(ReadImage(), before, before + 2, 4), 0);
}

TEST_F(SimLiveColorAnimationTest, StillColoursWithoutAnAnimation) {
    const std::vector<uint8_t> still(kImageBytes, 0);
    const struct {
        const char* name;
        void (*stop)();
    } cases[] = {
        {"period 0", [] { AnimateLiveColors(SimKeyboard::Instance(), 0); }},
        {"reset", [] { SimKeyboard::Instance().Reset(); }},
        {"environment without the variable", [] {
             SimKeyboard::Instance().Reset();
             ::SetEnvironmentVariableA(kLiveColorPeriodVariable, nullptr);
             AnimateLiveColorsFromEnvironment(SimKeyboard::Instance());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimateLiveColors(SimKeyboard::Instance(), 20);
        ReadImage();
        c.stop();
        const std::vector<uint8_t> first = ReadImage();
        Sleep(50);
        EXPECT_EQ(first, ReadImage());
        EXPECT_EQ(AnimatedLiveColorFrame(), 0);
    }
    // Reset leaves the factory's still colours.
    SimKeyboard::Instance().Reset();
    EXPECT_EQ(ReadImage(), still);
}

TEST_F(SimLiveColorAnimationTest, TheEnvironmentStartsTheAnimationOfTheDropInLibrary) {
    ::SetEnvironmentVariableA(kLiveColorPeriodVariable, "20");
    ::SetEnvironmentVariableA(kLiveColorStrideVariable, "2");
    hid_init();
    ::SetEnvironmentVariableA(kLiveColorPeriodVariable, nullptr);
    ::SetEnvironmentVariableA(kLiveColorStrideVariable, nullptr);
    const std::vector<uint8_t> first = ReadImage();
    Sleep(60);
    const std::vector<uint8_t> later = ReadImage();
    EXPECT_NE(first, later);
    const int now = AnimatedLiveColorFrame();
    EXPECT_GE(FrameOf(later, now - 2, now, 2), 0);
}
