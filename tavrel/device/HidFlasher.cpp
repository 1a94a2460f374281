#include "HidFlasher.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "HidDeviceManager.h"
#include "ShellServices.h"

namespace {
constexpr int kChunkSize = 32;

// Texts of "KB.DIALOG".
constexpr int kTitleText = 1057;
constexpr int kUpdateFailedText = 1058;
constexpr int kNoBootLoaderText = 1059;
constexpr int kImageText = 1060;
constexpr int kEraseFailedText = 1061;
constexpr int kProgramFailedText = 1062;
constexpr int kVerifyFailedText = 1063;

constexpr uint8_t kProgram = 0x80;
constexpr uint8_t kErase = 0x81;
constexpr uint8_t kVerify = 0x82;
constexpr uint8_t kEnd = 0x83;
constexpr uint8_t kFinal = 0x84;

using Block = std::array<uint8_t, kBlockReportSize>;

void PutLittleEndian(Block& block, int at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One block exchange; true when the boot loader answered with bytes 0 and 1 both 0.
bool Exchange(Block& block) {
    return HidDeviceManager::GetInstance().ExchangeBlock(block.data()) && block[0] == 0 && block[1] == 0;
}

// Puts the device into the block device slot, closing a device still left there.
void StoreBlockDevice(HidDeviceHandle* device) {
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    HidDeviceHandle* previous = manager.GetBlockDevice();
    if (previous && previous != device) manager.CloseDevice(previous);
    manager.SetBlockDevice(device);
}

void CloseBlockDevice() {
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    manager.CloseDevice(manager.GetBlockDevice());
}
}  // namespace

HidFlasher& HidFlasher::GetInstance() {
    static HidFlasher flasher;
    return flasher;
}

bool HidFlasher::Fail(int messageId, bool closeDevice) {
    shell_services::ShowDialogTextBox(m_progressWindow, kTitleText, messageId);
    if (closeDevice) CloseBlockDevice();
    return false;
}

bool HidFlasher::SendCommand(uint8_t command, uint8_t second) {
    Block block{};
    block[1] = command;
    block[2] = second;
    return Exchange(block);
}

bool HidFlasher::SendChunks(uint8_t command, int firstPercent, int spanPercent) {
    // Images shorter than one whole chunk still make one step of progress arithmetic.
    const int wholeChunks = std::max(1, m_imageLength / kChunkSize);
    for (int i = 0, offset = 0; offset < m_imageLength; ++i, offset += kChunkSize) {
        const int n = std::min(kChunkSize, m_imageLength - offset);
        Post(firstPercent + spanPercent * i / wholeChunks);
        Block block{};
        block[1] = command;
        block[2] = static_cast<uint8_t>(n);
        PutLittleEndian(block, 3, static_cast<uint32_t>(offset), 4);
        std::memcpy(block.data() + 7, m_image + offset, n);
        if (!Exchange(block)) return false;
    }
    return true;
}

bool HidFlasher::Flash(int vendorId, int productId, const CString& imagePath, HWND progressWindow) {
    m_progressWindow = progressWindow;
    Post(5);
    m_imageLength = LoadFirmwareImage(imagePath, m_image);
    if (IsFirmwareImageRefused(m_imageLength)) {
        Fail(kImageText);
        Post(5);
        return false;
    }

    HidDeviceHandle* device = OpenDeviceByIds(vendorId, productId, kBootLoaderUsagePage, kBootLoaderUsage);
    if (!device) return Fail(kNoBootLoaderText);
    StoreBlockDevice(device);
    Post(10);

    Block erase{};
    erase[1] = kErase;
    erase[2] = 0x07;
    PutLittleEndian(erase, 3, static_cast<uint32_t>(vendorId), 2);
    PutLittleEndian(erase, 5, static_cast<uint32_t>(productId), 2);
    if (!Exchange(erase)) return Fail(kEraseFailedText, true);
    Post(15);
    if (!SendChunks(kProgram, 15, 45)) return Fail(kProgramFailedText, true);
    Post(60);
    if (!SendChunks(kVerify, 60, 35)) return Fail(kVerifyFailedText, true);

    Post(95);
    const bool ended = SendCommand(kEnd, 0x01);
    if (!ended) CloseBlockDevice();  // the final command then fails at once
    Post(98);
    const bool finished = SendCommand(kFinal, 0x01);
    // The boot loader is done with; a later flash opens it again.
    CloseBlockDevice();
    if (!ended || !finished) return Fail(kUpdateFailedText);
    Post(100);
    return true;
}

void EnterBootLoader(int vendorId, int productId) {
    HidDeviceHandle* device = OpenDeviceByIds(vendorId, productId, 0x0001, 0);
    if (!device) return;
    StoreBlockDevice(device);
    Block request{};
    request[1] = 0x5F;
    request[2] = 0x06;
    request[5] = 0x01;
    request[9] = 0x51;
    HidDeviceManager::GetInstance().ExchangeBlock(request.data());  // the answer is not looked at
    Sleep(2000);
    CloseBlockDevice();
}
