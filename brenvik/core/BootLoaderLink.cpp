#include "BootLoaderLink.h"

#include <algorithm>
#include <cstring>

namespace brenvik {

namespace {
void WriteLe16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void WriteLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

// One command through the held device; succeeds when the answer starts with 00 00.
bool ExchangeCommand(uint8_t (&buffer)[kExchangeSize]) {
    return HidDeviceHolder::Instance().ExchangeReport(buffer) && buffer[0] == 0 && buffer[1] == 0;
}

bool SendSimpleCommand(uint8_t command) {
    uint8_t buffer[kExchangeSize] = {};
    buffer[1] = command;
    buffer[2] = 0x01;
    return ExchangeCommand(buffer);
}

// The held device is closed on every way out of a flash, so that nothing stays open
// between operations.
struct HeldDeviceGuard {
    ~HeldDeviceGuard() { HidDeviceHolder::Instance().Close(); }
};
}  // namespace

BootTiming& Timing() {
    static BootTiming timing;
    return timing;
}

HidDevicePtr OpenDeviceByIds(uint16_t productId, uint16_t usagePage, uint16_t usage) {
    HidDeviceHolder::Instance();  // the HID library is started before the first enumeration
    HidEnumeration list(hid_enumerate(0, 0));
    for (const hid_device_info* info = list.Get(); info; info = info->next) {
        if (info->vendor_id != kVendorId || info->product_id != productId || info->usage_page != usagePage ||
            info->usage != usage || !info->path) {
            continue;
        }
        HidDevicePtr device(hid_open_path(info->path));
        if (device) return device;
    }
    return HidDevicePtr();
}

// The holder and the context live until the process ends and are never destroyed: the
// program ends without waiting for a running upgrade thread, which must not find them
// torn down under it. The system releases the device and the HID library with the process.
HidDeviceHolder& HidDeviceHolder::Instance() {
    static HidDeviceHolder* holder = new HidDeviceHolder;
    return *holder;
}

HidDeviceHolder::HidDeviceHolder() { hid_init(); }

void HidDeviceHolder::Hold(HidDevicePtr device) { m_device = std::move(device); }

bool HidDeviceHolder::ExchangeReport(uint8_t (&buffer)[kExchangeSize]) {
    if (!m_device) return false;
    if (hid_write(m_device.Get(), buffer, kExchangeSize) < 0) {
        Sleep(static_cast<DWORD>(Timing().writeRetryMs));
        if (hid_write(m_device.Get(), buffer, kExchangeSize) < 0) return false;
    }
    return hid_read_timeout(m_device.Get(), buffer, kExchangeSize, Timing().readTimeoutMs) > 0;
}

void HidDeviceHolder::Close() { m_device.Reset(); }

UpgradeContext& UpgradeContext::Instance() {
    static UpgradeContext* context = new UpgradeContext;
    return *context;
}

void UpgradeContext::PostProgress(int progress, int step) const {
    HWND window = Window();
    if (window) PostMessageW(window, WM_UPGRADE_PROGRESS, static_cast<WPARAM>(progress), static_cast<LPARAM>(step));
}

void UpgradeContext::SetImageLoader(ImageLoader loader) { m_imageLoader = std::move(loader); }

FirmwareImage UpgradeContext::LoadImage() const { return m_imageLoader ? m_imageLoader() : LoadFirmwareResource(); }

void UpgradeContext::SetWarningSink(WarningSink sink) { m_warningSink = std::move(sink); }

void UpgradeContext::ShowWarning(const std::wstring& text) const {
    if (m_warningSink) {
        m_warningSink(text);
        return;
    }
    // The updater has no language setting: the title is in both languages, as its window's
    // own notices are.
    MessageBoxW(Window(), text.c_str(), L"Warning / 警告", MB_OK | MB_ICONWARNING);
}

bool IsBootLoaderPresent() { return static_cast<bool>(OpenDeviceByIds(kBootProductId, kBootUsagePage, kBootUsage)); }

void SendEnterBoot() {
    HidDevicePtr device = OpenDeviceByIds(kKeyboardProductId, kKeyboardUsagePage, kKeyboardUsage);
    if (!device) return;
    auto& holder = HidDeviceHolder::Instance();
    holder.Hold(std::move(device));
    uint8_t buffer[kExchangeSize] = {};
    buffer[1] = kCommandEnterBoot;
    buffer[2] = 0x06;
    buffer[5] = 0x01;
    buffer[9] = 0x51;
    holder.ExchangeReport(buffer);  // the keyboard restarts; its answer, if any, says nothing
    Sleep(static_cast<DWORD>(Timing().enterBootWaitMs));
    holder.Close();
}

FirmwareImage LoadFirmwareResource(HMODULE module) {
    FirmwareImage image;
    if (!module) module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kFirmwareResourceId), L"BIN");
    if (!found) {
        UpgradeContext::Instance().ShowWarning(L"查找资源失败");
        return image;
    }
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        UpgradeContext::Instance().ShowWarning(L"加载资源失败");
        return image;
    }
    image.size = SizeofResource(module, found);
    if (image.size == 0) {
        UpgradeContext::Instance().ShowWarning(L"获取资源失败");
        return image;
    }
    image.data = static_cast<const uint8_t*>(bytes);
    image.loaded = true;
    return image;
}

bool SendErase() {
    uint8_t buffer[kExchangeSize] = {};
    buffer[1] = kCommandErase;
    buffer[2] = 0x07;
    WriteLe16(buffer + 3, kVendorId);
    WriteLe16(buffer + 5, kBootProductId);
    return ExchangeCommand(buffer);
}

bool WritePhase(uint8_t command, const uint8_t* image, size_t size) {
    const size_t pieces = std::max<size_t>(1, size / kPieceSize);
    const auto& context = UpgradeContext::Instance();
    size_t offset = 0;
    for (size_t i = 0; offset < size; ++i) {
        const size_t n = std::min(kPieceSize, size - offset);
        if (command == kCommandProgram) {
            context.PostProgress(static_cast<int>(10 + (120 * i) / pieces), kStepProgram);
        } else {
            context.PostProgress(static_cast<int>(130 + (160 * i) / pieces), kStepVerify);
        }
        uint8_t buffer[kExchangeSize] = {};
        buffer[1] = command;
        buffer[2] = static_cast<uint8_t>(n);
        WriteLe32(buffer + 3, static_cast<uint32_t>(offset));
        std::memcpy(buffer + 7, image + offset, n);
        if (!ExchangeCommand(buffer)) return false;
        offset += n;
    }
    return true;
}

bool SendEnd() { return SendSimpleCommand(kCommandEnd); }

bool SendFinal() { return SendSimpleCommand(kCommandFinal); }

bool FlashImage(const uint8_t* image, size_t size) {
    auto& holder = HidDeviceHolder::Instance();
    const auto& context = UpgradeContext::Instance();
    HidDevicePtr bootLoader = OpenDeviceByIds(kBootProductId, kBootUsagePage, kBootUsage);
    if (!bootLoader) return false;
    holder.Hold(std::move(bootLoader));
    HeldDeviceGuard closeOnReturn;

    context.PostProgress(5, kStepStart);
    if (!SendErase()) return false;

    context.PostProgress(6, kStepProgram);
    if (!IsBootLoaderPresent()) {
        context.PostProgress(60, kStepFailure);
        return false;
    }
    if (!WritePhase(kCommandProgram, image, size)) return false;

    context.PostProgress(130, kStepVerify);
    if (!IsBootLoaderPresent()) {
        context.PostProgress(150, kStepFailure);
        return false;
    }
    // A failed verify leaves the boot loader waiting without the final command, which
    // would start an image that did not verify; the user can try again.
    if (!WritePhase(kCommandVerify, image, size)) return false;

    // Failed answers to end and final do not fail a verified image.
    context.PostProgress(299, kStepVerify);
    if (!SendEnd()) holder.Close();
    context.PostProgress(299, kStepFinal);
    if (!SendFinal()) holder.Close();
    context.PostProgress(300, kStepDone);
    return true;
}

}  // namespace brenvik
