// The simulated keyboard's key-map memories, read and written through reports.
#include <gtest/gtest.h>

#include <hidapi.h>

#include "SimKeyboard.h"

using namespace simkbd;

namespace {
class SimKeyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is shared between tests, so bytes left by an earlier one would show up in
        // the checks of default contents.
        SimKeyboard::Instance().Reset();
        device = hid_open_path(CommandInterfacePath().c_str());
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { hid_close(device); }

    // Sends one command and returns the 64-byte reply.
    InputReport Exchange(uint8_t command, int address, int length, const std::vector<uint8_t>& data = {}) {
        // Byte 0 stays zero as hidapi's report number. The reply lacks it, so request byte n comes
        // back at n - 1 and data sent from 9 is read from 8.
        Report r{};
        r[1] = kMarker;
        r[2] = command;
        r[5] = static_cast<uint8_t>(length);
        r[6] = static_cast<uint8_t>(address & 0xFF);
        r[7] = static_cast<uint8_t>(address >> 8);
        // Copies all of data whatever length says, so a test can declare 8 bytes and send 56; more
        // than 56 would overrun the 65-byte report.
        std::copy(data.begin(), data.end(), r.begin() + 9);
        r[4] = ReportChecksum(r);
        EXPECT_EQ(hid_write(device, r.data(), r.size()), 65);
        InputReport reply{};
        EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 100), 64);
        return reply;
    }

    hid_device* device = nullptr;
};
}  // namespace

TEST_F(SimKeyMapTest, DefaultMapHoldsTheFactoryLayout) {
    // Escape at row 0 column 0; left shift (one modifier bit) at row 4 column 0.
    auto reply = Exchange(0x07, 0, 56);
    EXPECT_EQ(reply[8], 0x10);
    EXPECT_EQ(reply[9], 0x00);
    EXPECT_EQ(reply[10], 0x29);
    int shift = DefaultLayoutPosition(4, 0) * 3;
    // Reads the 56-byte piece the entry starts in: an offset of 60 would give address 56 and index
    // 12. All three bytes are in this reply only while shift % 56 is at most 53.
    reply = Exchange(0x07, shift / 56 * 56, 56);
    int at = 8 + shift % 56;
    EXPECT_EQ(reply[at], 0x10);
    EXPECT_EQ(reply[at + 1], 0x02);
    EXPECT_EQ(reply[at + 2], 0x00);
    int keys = 0;
    const auto& map = SimKeyboard::Instance().Memory(kDefaultKeyMapMemory, 1024);
    for (int p = 0; p < 144; ++p) keys += map[p * 3] != 0;
    EXPECT_GT(keys, 60);
}

TEST_F(SimKeyMapTest, WritesLandAtTheirAddressWithTheirLength) {
    std::vector<uint8_t> data(56, 0x5A);
    // Address 1016 is sent as 0xF8, 0x03. Eight bytes end at 1023, the map's last, so the other 48
    // must not be stored.
    Exchange(0x09, 512 + 504, 8, data);
    const auto& map = SimKeyboard::Instance().Memory(kKeyMapMemory, 1024);
    EXPECT_EQ(map[512 + 503], 0x00);
    EXPECT_EQ(map[512 + 504], 0x5A);
    EXPECT_EQ(map[512 + 511], 0x5A);
    EXPECT_EQ(map.size(), 1024u);
    auto reply = Exchange(0x08, 512 + 504, 0);
    EXPECT_EQ(reply[8], 0x5A);
    // 2264 + 40 is 2304, or 3 * 768, so this short piece ends exactly on a 768-byte boundary.
    Exchange(0xA3, 2 * 768 + 13 * 56, 40, data);
    const auto& dks = SimKeyboard::Instance().Memory(kDksTableMemory, 3072);
    EXPECT_EQ(dks[2 * 768 + 13 * 56 + 39], 0x5A);
    EXPECT_EQ(dks[2 * 768 + 13 * 56 + 40], 0x00);
}
