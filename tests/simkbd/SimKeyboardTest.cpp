// The simulated keyboard's framing, acknowledgements and control interface, through
// the same hidapi calls the program makes.
#include <windows.h>

#include <gtest/gtest.h>

#include <hidapi.h>

#include <array>
#include <vector>

#include "SimKeyboard.h"
#include "UniqueHandle.h"

extern "C" int simkbd_watch_input(const char* path, HANDLE event);
extern "C" void simkbd_unwatch_input(int watch);

using namespace simkbd;

namespace {
class SimKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimKeyboard::Instance().Reset();
        device = hid_open_path(CommandInterfacePath().c_str());
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { hid_close(device); }

    static Report Request(uint8_t command, std::initializer_list<uint8_t> data = {}) {
        Report r{};
        r[1] = kMarker;
        r[2] = command;
        r[5] = static_cast<uint8_t>(data.size());
        int i = 9;
        for (uint8_t b : data) r[i++] = b;
        r[4] = ReportChecksum(r);
        return r;
    }

    hid_device* device = nullptr;
};
}  // namespace

TEST_F(SimKeyboardTest, EnumeratesTheKeyboardInterfaces) {
    hid_device_info* list = hid_enumerate(0, 0);
    int count = 0;
    bool sawCommand = false;
    for (auto* i = list; i; i = i->next) {
        ++count;
        EXPECT_EQ(i->vendor_id, 0xFEED);
        EXPECT_EQ(i->product_id, 0x5ED0);
        std::string upper(i->path);
        for (auto& c : upper) c = static_cast<char>(toupper(c));
        if (upper.find("VID_FEED&PID_5ED0&MI_01") != std::string::npos) sawCommand = true;
    }
    hid_free_enumeration(list);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(sawCommand);
}

TEST_F(SimKeyboardTest, AcknowledgesWithBytesOneLower) {
    Report request = Request(0x01, {0x11, 0x22});
    request[6] = 0x34;
    request[7] = 0x12;
    request[4] = ReportChecksum(request);
    ASSERT_EQ(hid_write(device, request.data(), request.size()), 65);
    uint8_t reply[64] = {};
    ASSERT_EQ(hid_read_timeout(device, reply, sizeof(reply), 100), 64);
    EXPECT_EQ(reply[0], kAck);
    EXPECT_EQ(reply[1], 0x01);        // command
    EXPECT_EQ(reply[4], 2);           // length
    EXPECT_EQ(reply[5], 0x34);        // address low
    EXPECT_EQ(reply[6], 0x12);        // address high
    EXPECT_EQ(reply[8], 0x11);        // data
    EXPECT_EQ(reply[9], 0x22);
    auto received = SimKeyboard::Instance().Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].valid);
    EXPECT_EQ(received[0].bytes, request);
}

TEST_F(SimKeyboardTest, WrongChecksumOrMarkerGetsNoAcknowledgement) {
    Report badSum = Request(0x01, {1, 2, 3});
    badSum[4] ^= 0xFF;
    Report badMarker = Request(0x01);
    badMarker[1] = 0x54;
    for (const Report& r : {badSum, badMarker}) {
        ASSERT_EQ(hid_write(device, r.data(), r.size()), 65);
        uint8_t reply[64] = {};
        EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 30), 0);
    }
    auto received = SimKeyboard::Instance().Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_FALSE(received[0].valid);
    EXPECT_FALSE(received[1].valid);
}

TEST_F(SimKeyboardTest, DroppedPieceIsAnsweredOnResend) {
    SimKeyboard::Instance().DropAck(0x02, 0);
    Report end = Request(0x02);
    uint8_t reply[64] = {};
    hid_write(device, end.data(), end.size());
    EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 30), 0);
    hid_write(device, end.data(), end.size());
    EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 30), 64);
    EXPECT_EQ(reply[0], kAck);
}

TEST_F(SimKeyboardTest, ShortWriteIsPaddedAndUnplugFailsTheInterface) {
    Report begin = Request(0x01);
    EXPECT_EQ(hid_write(device, begin.data(), 64), 65);
    uint8_t reply[64] = {};
    EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 30), 64);
    SimKeyboard::Instance().Unplug();
    EXPECT_EQ(hid_write(device, begin.data(), 65), -1);
    EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 30), -1);
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
    EXPECT_EQ(hid_open_path(CommandInterfacePath().c_str()), nullptr);
}

TEST_F(SimKeyboardTest, QueuedInputReportsArriveInOrder) {
    SimKeyboard::Instance().QueueInput({0xA1, 1});
    SimKeyboard::Instance().QueueInput({0xA2});
    uint8_t reply[64] = {};
    ASSERT_EQ(hid_read_timeout(device, reply, sizeof(reply), 10), 64);
    EXPECT_EQ(reply[0], 0xA1);
    EXPECT_EQ(reply[1], 1);
    ASSERT_EQ(hid_read_timeout(device, reply, sizeof(reply), 10), 64);
    EXPECT_EQ(reply[0], 0xA2);
    EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 10), 0);
}

TEST_F(SimKeyboardTest, LateDuplicatedAndSlippedAnswersKeepTheirOrder) {
    auto& keyboard = SimKeyboard::Instance();
    auto write = [&](uint8_t command, uint8_t data) {
        Report r = Request(command, {data});
        ASSERT_EQ(hid_write(device, r.data(), r.size()), 65);
    };
    // What the reads give, as (byte 0, byte 1, byte 8) per report, until none is waiting.
    auto drain = [&](int timeoutMs) {
        std::vector<std::array<int, 3>> out;
        uint8_t reply[64] = {};
        while (hid_read_timeout(device, reply, sizeof(reply), timeoutMs) == 64) out.push_back({reply[0], reply[1], reply[8]});
        return out;
    };
    using Seen = std::vector<std::array<int, 3>>;

    // Late answers: nothing is there at once, then both arrive in the order of their
    // requests, and an input report queued meanwhile comes after them.
    keyboard.SetAnswerLatency(1000);
    write(0x01, 0x11);
    write(0x02, 0x22);
    keyboard.QueueInput(LayerChangeInput(1, 0));
    uint8_t reply[64] = {};
    EXPECT_EQ(hid_read_timeout(device, reply, sizeof(reply), 0), 0);
    EXPECT_EQ(drain(2000), (Seen{{kAck, 0x01, 0x11}, {kAck, 0x02, 0x22}, {0xA1, 1, 0}}));

    // A duplicated answer, and an input report slipped in ahead of an answer; each only
    // for the piece it was given for.
    keyboard.SetAnswerLatency(0);
    keyboard.DuplicateAnswer(0x01, 0);
    keyboard.SlipInputBeforeAnswer(0x02, 1, ReloadInput());
    write(0x01, 0x33);   // begin: piece 0 of 0x01, answered twice
    write(0x02, 0x44);   // piece 0 of 0x02
    write(0x02, 0x55);   // piece 1: the reload request comes first
    write(0x01, 0x66);   // a new begin: piece 0 again, answered once
    EXPECT_EQ(drain(100), (Seen{{kAck, 0x01, 0x33}, {kAck, 0x01, 0x33}, {kAck, 0x02, 0x44}, {0xA2, 0, 0}, {kAck, 0x02, 0x55}, {kAck, 0x01, 0x66}}));
}

// A program running for hours against the simulated keyboard (live colours read ten
// times a second) does not grow the record of what it wrote without end: the newest
// reports stay, in order.
TEST_F(SimKeyboardTest, TheRecordOfWrittenReportsKeepsTheNewestOnly) {
    const size_t kept = SimKeyboard::kKeptReports;
    Report report = Request(0x01);
    report[4] ^= 0xFF;  // not answered: nothing waits to be read
    const size_t written = 2 * kept + 7;
    for (size_t i = 0; i < written; ++i) {
        report[9] = static_cast<uint8_t>(i);
        report[10] = static_cast<uint8_t>(i >> 8);
        report[11] = static_cast<uint8_t>(i >> 16);
        ASSERT_EQ(hid_write(device, report.data(), report.size()), 65);
    }
    const auto received = SimKeyboard::Instance().Received();
    EXPECT_GE(received.size(), kept);
    EXPECT_LE(received.size(), 2 * kept);
    for (size_t i = 0; i < received.size(); ++i) {
        const size_t serial = written - received.size() + i;
        const auto& bytes = received[i].bytes;
        ASSERT_EQ(serial, static_cast<size_t>(bytes[9] | bytes[10] << 8 | bytes[11] << 16)) << "at " << i;
    }
}

// The watch the program waits on plays one read in flight on a handle of the program's
// own: the first report after the watch began sets the event, later ones (the answers of
// the exchanges the program makes before it looks again) leave it as the watcher left
// it, and only a new watch is set by the next report. The keyboard going sets a watch
// that has not fired, and a gone path is not watched.
TEST_F(SimKeyboardTest, AWatchOfTheInputIsSetByTheFirstReportAfterItBeganOnly) {
    const KernelHandle owned(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(owned);
    const HANDLE event = owned.Get();
    const auto isSet = [event] { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; };
    const std::string path = CommandInterfacePath();
    const int first = simkbd_watch_input(path.c_str(), event);
    ASSERT_NE(first, 0);
    EXPECT_FALSE(isSet()) << "nothing was queued yet";
    const Report begin = Request(0x01);
    ASSERT_EQ(hid_write(device, begin.data(), begin.size()), 65);
    EXPECT_TRUE(isSet()) << "the answer after the watch began";
    ::ResetEvent(event);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(hid_write(device, begin.data(), begin.size()), 65);
    SimKeyboard::Instance().QueueInput({0xA1});
    EXPECT_FALSE(isSet()) << "reports after the watch fired set the event again";
    simkbd_unwatch_input(first);   // ended already: harmless

    const int second = simkbd_watch_input(path.c_str(), event);
    ASSERT_NE(second, 0);
    SimKeyboard::Instance().QueueInput({0xA2});
    EXPECT_TRUE(isSet()) << "a new watch is set by the next report";
    simkbd_unwatch_input(second);

    ::ResetEvent(event);
    const int third = simkbd_watch_input(path.c_str(), event);
    ASSERT_NE(third, 0);
    SimKeyboard::Instance().Unplug();
    EXPECT_TRUE(isSet()) << "the keyboard went";
    EXPECT_EQ(simkbd_watch_input(path.c_str(), event), 0) << "a gone path";
    simkbd_unwatch_input(third);
}
