// Opening interfaces by identity and the boot loader's 1024-byte block exchange against
// the simulated keyboard and its boot loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HidDeviceManager.h"
#include "SimBootLoader.h"
#include "SimKeyboard.h"

using simkbd::SimBootLoader;
using simkbd::SimKeyboard;

namespace {

std::vector<uint8_t> EraseBlock() {
    std::vector<uint8_t> block(kBlockReportSize, 0);
    block[1] = 0x81;
    block[2] = 0x07;
    block[3] = 0xED;  // vendor id 0xFEED, low byte first
    block[4] = 0xFE;
    block[5] = 0x70;  // product id 0x0E70
    block[6] = 0x0E;
    return block;
}

class HidBlockExchangeTest : public ::testing::Test {
protected:
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    SimKeyboard& keyboard = SimKeyboard::Instance();
    SimBootLoader& loader = SimBootLoader::Instance();

    void SetUp() override {
        keyboard.Reset();
        loader.Reset();
        manager.SetBlockDevice(nullptr);
    }
    void TearDown() override { manager.CloseDevice(manager.GetBlockDevice()); }
};

TEST_F(HidBlockExchangeTest, OpenBootLoaderDeviceOnlyWhileTheKeyboardIsInItsBootLoader) {
    int vendorId = -1;
    int productId = -1;
    EXPECT_EQ(OpenBootLoaderDevice(vendorId, productId), nullptr);
    EXPECT_EQ(vendorId, -1);  // untouched when nothing opens
    EXPECT_EQ(productId, -1);

    loader.EnterBootLoader();
    HidDevicePtr device(OpenBootLoaderDevice(vendorId, productId));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(vendorId, 0xFEED);
    EXPECT_EQ(productId, 0x0E70);
}

TEST_F(HidBlockExchangeTest, OpenDeviceByIdsNeedsAllFourValues) {
    struct Case {
        int vendorId, productId, usagePage, usage;
        bool opens;
    };
    const Case cases[] = {
        {0xFEED, 0x5ED0, 0xFF00, 0x0001, true},   // the command interface
        {0xFEED, 0x5ED0, 0x0001, 0x0000, true},   // the application interface
        {0xFEED, 0x5ED0, 0xFF00, 0x0002, false},
        {0xFEED, 0x5ED1, 0xFF00, 0x0001, false},
        {0xFEEE, 0x5ED0, 0xFF00, 0x0001, false},
        {0xFEED, 0x5ED0, 0xFF01, 0x0001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.vendorId << " " << c.productId << " " << c.usagePage << " " << c.usage);
        int before = simkbd::OpenDeviceCount();
        HidDevicePtr device(OpenDeviceByIds(c.vendorId, c.productId, c.usagePage, c.usage));
        EXPECT_EQ(device != nullptr, c.opens);
        EXPECT_EQ(simkbd::OpenDeviceCount() - before, c.opens ? 1 : 0);
    }
    // The command interface is the one that answers keyboard commands.
    HidDevicePtr command(OpenDeviceByIds(0xFEED, 0x5ED0, 0xFF00, 0x0001));
    KeyboardReport begin;
    begin.command = 0x01;
    ASSERT_EQ(hid_write(command.Get(), begin.Bytes(), kKeyboardReportSize), 65);
    auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, simkbd::CommandInterfacePath());
}

TEST_F(HidBlockExchangeTest, ExchangeBlockWritesTheBlockAndReadsTheReplyIntoIt) {
    std::vector<uint8_t> block = EraseBlock();
    EXPECT_FALSE(manager.ExchangeBlock(block.data()));  // no block device stored
    EXPECT_TRUE(loader.Received().empty());

    loader.EnterBootLoader();
    int vendorId = 0;
    int productId = 0;
    manager.SetBlockDevice(OpenBootLoaderDevice(vendorId, productId));
    ASSERT_NE(manager.GetBlockDevice(), nullptr);

    ASSERT_TRUE(manager.ExchangeBlock(block.data()));
    auto received = loader.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], EraseBlock());
    EXPECT_EQ(block[0], 0);     // success
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 0x81);  // the command echoed
    EXPECT_TRUE(loader.Erased());

    // A boot loader that does not answer: the read times out.
    loader.FailErase(simkbd::BootFault::NoReply);
    block = EraseBlock();
    EXPECT_FALSE(manager.ExchangeBlock(block.data()));

    // A vanished device: the write and its one retry fail.
    loader.ClearReceived();
    keyboard.Unplug();
    block = EraseBlock();
    EXPECT_FALSE(manager.ExchangeBlock(block.data()));
    EXPECT_TRUE(loader.Received().empty());
}

TEST_F(HidBlockExchangeTest, CloseDeviceClosesOnlyWhileABlockDeviceIsStored) {
    int before = simkbd::OpenDeviceCount();
    HidDeviceHandle* device = OpenDeviceByIds(0xFEED, 0x5ED0, 0xFF00, 0x0001);
    ASSERT_NE(device, nullptr);

    manager.CloseDevice(device);  // empty slot: nothing happens
    EXPECT_EQ(simkbd::OpenDeviceCount(), before + 1);

    manager.SetBlockDevice(device);
    manager.CloseDevice(device);
    EXPECT_EQ(manager.GetBlockDevice(), nullptr);
    EXPECT_EQ(simkbd::OpenDeviceCount(), before);

    // A null device with a stored slot only clears the slot.
    HidDevicePtr stored(OpenDeviceByIds(0xFEED, 0x5ED0, 0xFF00, 0x0001));
    manager.SetBlockDevice(stored.Get());
    manager.CloseDevice(nullptr);
    EXPECT_EQ(manager.GetBlockDevice(), nullptr);
    EXPECT_EQ(simkbd::OpenDeviceCount(), before + 1);
}

}  // namespace
