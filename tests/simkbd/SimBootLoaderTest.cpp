// The simulated boot loader through the hidapi calls a flasher makes: the switch from the
// application into the boot loader, the block commands and the injected faults.
#include <gtest/gtest.h>

#include <hidapi.h>

#include <vector>

#include "SimBootLoader.h"
#include "SimKeyboard.h"

using namespace simkbd;

namespace {
using Block = std::vector<uint8_t>;

hid_device* OpenByUsage(uint16_t vendorId, uint16_t productId, uint16_t usagePage, uint16_t usage) {
    hid_device* device = nullptr;
    hid_device_info* list = hid_enumerate(0, 0);
    for (auto* i = list; i && !device; i = i->next) {
        if (i->vendor_id == vendorId && i->product_id == productId && i->usage_page == usagePage && i->usage == usage) {
            device = hid_open_path(i->path);
        }
    }
    hid_free_enumeration(list);
    return device;
}

Block Command(uint8_t command, uint8_t second, uint32_t offset = 0, const Block& data = {}) {
    Block b(kBlockSize, 0);
    b[1] = command;
    b[2] = second;
    for (int i = 0; i < 4; ++i) b[3 + i] = static_cast<uint8_t>(offset >> (8 * i));
    std::copy(data.begin(), data.end(), b.begin() + 7);
    return b;
}

Block EnterBoot() {
    Block b(kBlockSize, 0);
    b[1] = 0x5F;
    b[2] = 0x06;
    b[5] = 0x01;
    b[9] = 0x51;
    return b;
}

class SimBootLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimKeyboard::Instance().Reset();
        SimBootLoader::Instance().Reset();
    }
    void TearDown() override {
        if (device) hid_close(device);
    }

    void OpenBootLoader() {
        SimBootLoader::Instance().EnterBootLoader();
        device = OpenByUsage(0xFEED, 0x0E70, 0xFF00, 1);
        ASSERT_NE(device, nullptr);
    }

    // Writes a block; returns the reply, empty when none came.
    Block Exchange(const Block& block) {
        EXPECT_EQ(hid_write(device, block.data(), block.size()), kBlockSize);
        Block reply(kBlockSize, 0xEE);
        int got = hid_read_timeout(device, reply.data(), reply.size(), 20);
        if (got <= 0) return {};
        reply.resize(got);
        return reply;
    }

    static bool Succeeded(const Block& reply) { return reply.size() >= 2 && reply[0] == 0 && reply[1] == 0; }

    hid_device* device = nullptr;
};
}  // namespace

TEST_F(SimBootLoaderTest, EnterBootReportSwapsTheInterfaces) {
    EXPECT_EQ(OpenByUsage(0xFEED, 0x0E70, 0xFF00, 1), nullptr);
    hid_device* application = OpenByUsage(0xFEED, 0x5ED0, 0x0001, 0);
    ASSERT_NE(application, nullptr);

    Block wrong = EnterBoot();
    wrong[9] = 0x50;
    EXPECT_GT(hid_write(application, wrong.data(), wrong.size()), 0);
    EXPECT_FALSE(SimBootLoader::Instance().InBootLoader());

    Block enter = EnterBoot();
    EXPECT_EQ(hid_write(application, enter.data(), enter.size()), kBlockSize);
    EXPECT_TRUE(SimBootLoader::Instance().InBootLoader());
    uint8_t buffer[kBlockSize];
    EXPECT_EQ(hid_read_timeout(application, buffer, sizeof(buffer), 10), -1);  // restarted: gone
    hid_close(application);
    ASSERT_EQ(SimBootLoader::Instance().ApplicationReports().size(), 2u);
    EXPECT_EQ(SimBootLoader::Instance().ApplicationReports()[1], enter);

    hid_device_info* list = hid_enumerate(0, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    EXPECT_EQ(list->product_id, 0x0E70);
    EXPECT_NE(std::string(list->path).find("hid#vid_feed&pid_0e70"), std::string::npos);
    hid_free_enumeration(list);
}

TEST_F(SimBootLoaderTest, IgnoringKeyboardStaysInItsApplication) {
    SimBootLoader::Instance().SetIgnoreEnterBoot(true);
    hid_device* application = OpenByUsage(0xFEED, 0x5ED0, 0x0001, 0);
    ASSERT_NE(application, nullptr);
    Block enter = EnterBoot();
    hid_write(application, enter.data(), enter.size());
    hid_close(application);
    EXPECT_FALSE(SimBootLoader::Instance().InBootLoader());
}

TEST_F(SimBootLoaderTest, EraseProgramVerifyEndFinal) {
    OpenBootLoader();
    EXPECT_TRUE(Succeeded(Exchange(Command(0x81, 0x07, 0x0E70FEED))));
    EXPECT_TRUE(SimBootLoader::Instance().Erased());
    Block data = {1, 2, 3, 4, 5};
    EXPECT_TRUE(Succeeded(Exchange(Command(0x80, 5, 40, data))));
    EXPECT_TRUE(Succeeded(Exchange(Command(0x82, 5, 40, data))));
    EXPECT_FALSE(Succeeded(Exchange(Command(0x82, 5, 41, data))));  // differs from the flash
    EXPECT_TRUE(Succeeded(Exchange(Command(0x83, 0x01))));
    EXPECT_TRUE(Succeeded(Exchange(Command(0x84, 0x01))));
    EXPECT_TRUE(SimBootLoader::Instance().Finished());
    EXPECT_FALSE(SimBootLoader::Instance().InBootLoader());  // restarted once the reply was read

    auto flash = SimBootLoader::Instance().Flash();
    EXPECT_EQ(flash[39], kErasedByte);
    EXPECT_EQ(Block(flash.begin() + 40, flash.begin() + 45), data);
    EXPECT_EQ(flash[45], kErasedByte);
    auto programs = SimBootLoader::Instance().ReceivedCommands(0x80);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0], Command(0x80, 5, 40, data));
}

TEST_F(SimBootLoaderTest, RefusesBadBlocks) {
    OpenBootLoader();
    Block data(32, 0x11);
    EXPECT_FALSE(Succeeded(Exchange(Command(0x80, 32, 0, data))));              // not erased
    EXPECT_FALSE(Succeeded(Exchange(Command(0x81, 0x07, 0x0E71FEED))));         // other product id
    EXPECT_FALSE(Succeeded(Exchange(Command(0x81, 0x07, 0xFEED0E70))));         // ids in the wrong order
    EXPECT_EQ(SimBootLoader::Instance().Flash()[0], kOldFirmwareByte);
    ASSERT_TRUE(Succeeded(Exchange(Command(0x81, 0x07, 0x0E70FEED))));
    EXPECT_FALSE(Succeeded(Exchange(Command(0x80, 33, 0, Block(33, 1)))));     // chunk too long
    EXPECT_FALSE(Succeeded(Exchange(Command(0x80, 0, 0))));                    // empty chunk
    EXPECT_FALSE(Succeeded(Exchange(Command(0x80, 4, kBootFlashSize - 2, Block(4, 1)))));  // past the end
    EXPECT_TRUE(Succeeded(Exchange(Command(0x80, 4, kBootFlashSize - 4, Block(4, 1)))));
}

TEST_F(SimBootLoaderTest, FaultsAnswerOnceAsAsked) {
    OpenBootLoader();
    auto& loader = SimBootLoader::Instance();
    loader.FailErase(BootFault::ErrorByte0);
    Block reply = Exchange(Command(0x81, 0x07, 0x0E70FEED));
    ASSERT_GE(reply.size(), 2u);
    EXPECT_EQ(reply[0], 1);
    EXPECT_EQ(reply[1], 0);
    EXPECT_FALSE(loader.Erased());
    ASSERT_TRUE(Succeeded(Exchange(Command(0x81, 0x07, 0x0E70FEED))));

    loader.FailProgramChunk(1, BootFault::ErrorByte1);
    loader.FailVerifyChunk(0, BootFault::NoReply);
    EXPECT_TRUE(Succeeded(Exchange(Command(0x80, 1, 0, {7}))));
    reply = Exchange(Command(0x80, 1, 1, {8}));
    ASSERT_GE(reply.size(), 2u);
    EXPECT_EQ(reply[0], 0);
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(loader.Flash()[1], kErasedByte);  // the failed chunk wrote nothing
    EXPECT_TRUE(Exchange(Command(0x82, 1, 0, {7})).empty());
    EXPECT_TRUE(Succeeded(Exchange(Command(0x82, 1, 0, {7}))));

    loader.FailEnd();
    loader.FailFinal(BootFault::NoReply);
    EXPECT_FALSE(Succeeded(Exchange(Command(0x83, 0x01))));
    EXPECT_TRUE(Exchange(Command(0x84, 0x01)).empty());
    EXPECT_TRUE(loader.InBootLoader());
}

TEST_F(SimBootLoaderTest, OtherIdentities) {
    SimBootLoader::Instance().Reset({0xFEED, 0x5ED0, 0xFEED, 0x0ED0});
    SimBootLoader::Instance().EnterBootLoader();
    device = OpenByUsage(0xFEED, 0x0ED0, 0xFF00, 1);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(Succeeded(Exchange(Command(0x81, 0x07, 0x0ED0FEED))));
}
