// The hidapi C interface over the simulated keyboard. Built into a static library for
// in-process tests and into a drop-in hidapi.dll for the real program.
#include <windows.h>

#include <hidapi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "SimKeyboard.h"
#include "SimLiveColorAnimation.h"

using simkbd::SimKeyboard;

struct hid_device_ {
    std::string path;
    std::wstring last_error;
    bool blocking = true;
};

namespace {
std::atomic<int> g_openDevices{0};
std::atomic<int> g_exitCalls{0};

wchar_t* CopyWide(const std::wstring& text) {
    auto* out = static_cast<wchar_t*>(calloc(text.size() + 1, sizeof(wchar_t)));
    if (out) wmemcpy(out, text.c_str(), text.size());
    return out;
}

const simkbd::InterfaceInfo* FindInterface(const std::vector<simkbd::InterfaceInfo>& list, const std::string& path) {
    for (const auto& i : list) {
        if (i.path == path) return &i;
    }
    return nullptr;
}
}  // namespace

int simkbd::OpenDeviceCount() { return g_openDevices.load(); }
int simkbd::HidExitCalls() { return g_exitCalls.load(); }

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) {
    // The program measured against an animated effect (the drop-in DLL) asks for it here.
    simkbd::AnimateLiveColorsFromEnvironment(SimKeyboard::Instance());
#ifdef SIMKBD_DROP_IN
    // The program run against the simulated keyboard takes its faults from the
    // environment, once.
    static const bool applied = (SimKeyboard::Instance().ApplyEnvironmentFaults(), true);
    (void)applied;
#endif
    return 0;
}
int HID_API_EXPORT HID_API_CALL hid_exit(void) {
    ++g_exitCalls;
    return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    hid_device_info* first = nullptr;
    hid_device_info* last = nullptr;
    for (const auto& i : SimKeyboard::Instance().Interfaces()) {
        if (vendor_id && i.vendorId != vendor_id) continue;
        if (product_id && i.productId != product_id) continue;
        auto* info = static_cast<hid_device_info*>(calloc(1, sizeof(hid_device_info)));
        info->path = _strdup(i.path.c_str());
        info->vendor_id = i.vendorId;
        info->product_id = i.productId;
        info->serial_number = CopyWide(i.serial);
        info->release_number = i.releaseNumber;
        info->manufacturer_string = CopyWide(i.manufacturer);
        info->product_string = CopyWide(i.product);
        info->usage_page = i.usagePage;
        info->usage = i.usage;
        info->interface_number = i.interfaceNumber;
        info->bus_type = HID_API_BUS_USB;
        (last ? last->next : first) = info;
        last = info;
    }
    return first;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
    while (devs) {
        hid_device_info* next = devs->next;
        free(devs->path);
        free(devs->serial_number);
        free(devs->manufacturer_string);
        free(devs->product_string);
        free(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
    if (!path) return nullptr;
    auto list = SimKeyboard::Instance().Interfaces();
    const auto* info = FindInterface(list, path);
    if (!info) return nullptr;
    auto* dev = new hid_device_{};
    dev->path = path;
    ++g_openDevices;
    return dev;
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t*) {
    for (const auto& i : SimKeyboard::Instance().Interfaces()) {
        if (i.vendorId == vendor_id && i.productId == product_id) return hid_open_path(i.path.c_str());
    }
    return nullptr;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    if (!dev || !data) return -1;
    return SimKeyboard::Instance().Write(dev->path, data, length);
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    if (!dev || !data) return -1;
    return SimKeyboard::Instance().Read(dev->path, data, length, dev->blocking ? milliseconds : 0);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length) {
    if (!dev) return -1;
    return hid_read_timeout(dev, data, length, dev->blocking ? -1 : 0);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock) {
    if (!dev) return -1;
    dev->blocking = nonblock == 0;
    return 0;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) {
    if (!dev) return;
    --g_openDevices;
    delete dev;
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void) {
    static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &version;
}

// The report lengths (report id included) of an interface of the keyboard, which the
// system's HID capabilities cannot give for it: 1 with the lengths, 0 for a path it does
// not have. The program looks this function up where it finds it.
int HID_API_EXPORT simkbd_interface_report_lengths(const char* path, int* input, int* output) {
    if (!path || !input || !output) return 0;
    const auto list = SimKeyboard::Instance().Interfaces();
    const auto* info = FindInterface(list, path);
    if (!info) return 0;
    *input = info->inputReportLength;
    *output = info->outputReportLength;
    return 1;
}

// A watch of an interface's input, which the system cannot give for the keyboard's
// interfaces: `event` is set by the first input report queued for the path after the
// watch began, or when the path goes, and the watch then ends, as one read in flight on a
// handle of the program's own ends at the first report (a set event stays set; setting it
// again at every answer of an exchange would only cost the program's wineserver calls).
// The program watches again each time it looks anew. Returns the watch's id, 0 for a path
// it does not have (or while the keyboard plays a hidapi.dll without the watch). The
// program looks this function up where it finds it, and ends the watch before it closes
// the event (ending a watch that has ended is harmless).
int HID_API_EXPORT simkbd_watch_input(const char* path, HANDLE event) {
    SimKeyboard& keyboard = SimKeyboard::Instance();
    if (!path || !event || keyboard.InputWatchRefused() || !keyboard.IsPresent(path)) return 0;
    return keyboard.AddInputWatch(path, [event] { SetEvent(event); });
}

void HID_API_EXPORT simkbd_unwatch_input(int watch) { SimKeyboard::Instance().RemoveInputWatch(watch); }

const wchar_t* HID_API_EXPORT_CALL hid_error(hid_device* dev) {
    return dev ? dev->last_error.c_str() : L"";
}

}  // extern "C"
