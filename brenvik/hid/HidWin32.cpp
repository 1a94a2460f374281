// The HID calls of the flashing (enumerate, open by path, write, read with time-out,
// close) over SetupAPI and hid.dll, so that the updater stays one file without a HID
// library DLL beside it. Semantics follow the hidapi C interface the flashing is written
// against: a short write is padded to the output report length, a read drops report id 0.
#include <windows.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

#include <hidapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {
struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null, so it is turned into
// null here and callers can simply test the owner. Both share flags are given so that the open
// does not fail because another program has the device open for reading or writing.
UniqueHandle OpenInterface(const wchar_t* path, DWORD access, DWORD flags) {
    HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// caps may be used only when this returns true. The preparsed data is freed whether or not
// HidP_GetCaps succeeds.
bool ReadCaps(HANDLE handle, HIDP_CAPS& caps) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(handle, &preparsed)) return false;
    const bool ok = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
    HidD_FreePreparsedData(preparsed);
    return ok;
}

// With length -1 the count includes the terminator: "abc" gives n = 4, and the last resize cuts
// the string back to 3. Text that cannot be converted gives an empty string.
std::wstring Widen(const char* text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Allocates with calloc because hid_free_enumeration releases the path with free. A failed
// conversion gives an empty string; null is returned only when the allocation fails.
char* NarrowCopy(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    auto* out = static_cast<char*>(calloc(n > 0 ? static_cast<size_t>(n) : 1, 1));
    if (out && n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out, n, nullptr, nullptr);
    return out;
}

// The one extra zeroed element is the terminator, as wmemcpy copies only the characters.
wchar_t* WideCopy(const wchar_t* text) {
    size_t length = wcslen(text);
    auto* out = static_cast<wchar_t*>(calloc(length + 1, sizeof(wchar_t)));
    if (out) wmemcpy(out, text, length);
    return out;
}

// A device string (manufacturer, product, serial); empty when the device has none.
template <typename Getter>
wchar_t* DeviceString(HANDLE handle, Getter getter) {
    // The getter takes a size in bytes. Leaving out one wchar_t offers it 510 of the 512 bytes, so
    // the last element stays zero and wcslen in WideCopy always finds an end.
    wchar_t text[256] = {};
    if (!handle || !getter(handle, text, sizeof(text) - sizeof(wchar_t))) text[0] = L'\0';
    return WideCopy(text);
}

// The interface number from the "&mi_NN" part of a composite device's path.
int InterfaceNumber(const std::wstring& path) {
    std::wstring lower = path;
    for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
    size_t at = lower.find(L"&mi_");
    if (at == std::wstring::npos) return -1;
    // Skips the four characters of the marker and reads the digits as hexadecimal up to the first
    // other character: "&mi_02&" gives 2, "&mi_10" gives 16.
    return static_cast<int>(wcstol(lower.c_str() + at + 4, nullptr, 16));
}

// SetupAPI reports failure as INVALID_HANDLE_VALUE, which unique_ptr would treat as a set to
// destroy, hence the test.
struct DeviceInfoSetCloser {
    void operator()(HDEVINFO set) const {
        if (set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set);
    }
};
}  // namespace

// An open device with one overlapped transfer slot for each direction. While readPending is true
// the system may still write to readBuffer and readOverlapped, so neither may be moved, resized or
// reused until that read has ended.
struct hid_device_ {
    UniqueHandle handle;
    UniqueHandle readEvent;
    UniqueHandle writeEvent;
    OVERLAPPED readOverlapped{};
    OVERLAPPED writeOverlapped{};
    // Set once ReadFile has started a read, cleared when hid_read_timeout collects its result; it
    // can stay set across several calls.
    bool readPending = false;
    size_t inputLength = 0;
    size_t outputLength = 0;
    std::vector<unsigned char> readBuffer;

    // A cancelled read is not finished at once, so the destructor waits for it to end. Otherwise
    // the system could write into the buffer after it is freed. The members are destroyed after
    // this body, so the handle is still open here.
    ~hid_device_() {
        if (readPending && handle) {
            DWORD ignored = 0;
            CancelIo(handle.get());
            GetOverlappedResult(handle.get(), &readOverlapped, &ignored, TRUE);
        }
    }
};

extern "C" {

// There is no library-wide state, so hid_init and hid_exit have nothing to do and report success.
int HID_API_EXPORT HID_API_CALL hid_init(void) { return 0; }

int HID_API_EXPORT HID_API_CALL hid_exit(void) { return 0; }

// Builds a linked list in the order SetupAPI reports the interfaces; a vendor or product id of 0
// matches any. Interfaces that cannot be opened or queried are left out. The result is null when
// nothing matches, and the caller frees it with hid_free_enumeration.
struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    GUID hidClass;
    HidD_GetHidGuid(&hidClass);
    HDEVINFO rawSet = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (rawSet == INVALID_HANDLE_VALUE) return nullptr;
    std::unique_ptr<void, DeviceInfoSetCloser> set(rawSet);

    hid_device_info* first = nullptr;
    hid_device_info* last = nullptr;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData{sizeof(interfaceData)};
        if (!SetupDiEnumDeviceInterfaces(rawSet, nullptr, &hidClass, index, &interfaceData)) break;
        DWORD required = 0;
        // This first call has no buffer and only fetches the needed size, since the structure ends
        // in a path of variable length.
        SetupDiGetDeviceInterfaceDetailW(rawSet, &interfaceData, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        std::vector<unsigned char> detailBytes(required);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detailBytes.data());
        // cbSize is the size of the fixed structure, not of the whole buffer; SetupAPI rejects any
        // other value.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(rawSet, &interfaceData, detail, required, nullptr, nullptr)) continue;
        const std::wstring path = detail->DevicePath;

        // Opened without access rights: enough for attributes, allowed for keyboards too.
        UniqueHandle handle = OpenInterface(path.c_str(), 0, 0);
        if (!handle) continue;
        HIDD_ATTRIBUTES attributes{sizeof(attributes)};
        if (!HidD_GetAttributes(handle.get(), &attributes)) continue;
        if ((vendor_id && attributes.VendorID != vendor_id) || (product_id && attributes.ProductID != product_id)) {
            continue;
        }
        // A device without readable capabilities is still listed, with usage page and usage 0.
        HIDP_CAPS caps{};
        const bool haveCaps = ReadCaps(handle.get(), caps);

        auto* info = static_cast<hid_device_info*>(calloc(1, sizeof(hid_device_info)));
        // Running out of memory ends the search but keeps the entries already linked.
        if (!info) break;
        info->path = NarrowCopy(path);
        info->vendor_id = attributes.VendorID;
        info->product_id = attributes.ProductID;
        info->release_number = attributes.VersionNumber;
        info->serial_number = DeviceString(handle.get(), HidD_GetSerialNumberString);
        info->manufacturer_string = DeviceString(handle.get(), HidD_GetManufacturerString);
        info->product_string = DeviceString(handle.get(), HidD_GetProductString);
        info->usage_page = haveCaps ? caps.UsagePage : 0;
        info->usage = haveCaps ? caps.Usage : 0;
        info->interface_number = InterfaceNumber(path);
        info->bus_type = HID_API_BUS_USB;
        (last ? last->next : first) = info;
        last = info;
    }
    return first;
}

// The next pointer is read before its entry is freed. The strings come from calloc in NarrowCopy
// and WideCopy, which is why free is the right call. A null list does nothing.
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

// Each early return destroys the half-built device, which closes whatever handles it has. On
// success the caller owns the result and ends it with hid_close.
HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
    if (!path) return nullptr;
    auto device = std::make_unique<hid_device_>();
    // Overlapped mode is what lets reads and writes be given up after a time limit. Unlike the
    // enumeration, this open asks for read and write access, so a listed path may still fail here.
    device->handle = OpenInterface(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
    if (!device->handle) return nullptr;
    HIDP_CAPS caps{};
    if (!ReadCaps(device->handle.get(), caps)) return nullptr;
    // Both lengths count the leading report id byte: a report with 64 bytes of data has length 65.
    device->inputLength = caps.InputReportByteLength;
    device->outputLength = caps.OutputReportByteLength;
    HidD_SetNumInputBuffers(device->handle.get(), 64);
    // Manual-reset events stay signalled after a wait, as GetOverlappedResult requires. Each one
    // is therefore reset by hand before a new transfer.
    device->readEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    device->writeEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!device->readEvent || !device->writeEvent) return nullptr;
    device->readOverlapped.hEvent = device->readEvent.get();
    device->writeOverlapped.hEvent = device->writeEvent.get();
    return device.release();
}

// Tries only the first match; when that one cannot be opened, later entries are not tried. The
// list is freed after the open because the path belongs to it.
HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t*) {
    hid_device_info* list = hid_enumerate(vendor_id, product_id);
    hid_device* device = list ? hid_open_path(list->path) : nullptr;
    hid_free_enumeration(list);
    return device;
}

// The first byte of data is the report id. Returns the bytes written, padding included, or -1:
// with an output length of 65, a 33-byte call gets 32 zeros appended and returns 65.
int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    if (!dev || !data || length == 0) return -1;
    std::vector<unsigned char> padded;
    const unsigned char* bytes = data;
    if (length < dev->outputLength) {
        padded.assign(dev->outputLength, 0);
        std::memcpy(padded.data(), data, length);
        bytes = padded.data();
        length = dev->outputLength;
    }
    ResetEvent(dev->writeEvent.get());
    // An overlapped write normally returns FALSE with ERROR_IO_PENDING, meaning it is under way;
    // other errors mean it never started.
    if (!WriteFile(dev->handle.get(), bytes, static_cast<DWORD>(length), nullptr, &dev->writeOverlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
        return -1;
    }
    DWORD written = 0;
    // After one second the write is cancelled, and the code waits for it to end before returning,
    // because the system may still be using writeOverlapped and the local padded buffer.
    if (WaitForSingleObject(dev->writeEvent.get(), 1000) != WAIT_OBJECT_0) {
        CancelIo(dev->handle.get());
        GetOverlappedResult(dev->handle.get(), &dev->writeOverlapped, &written, TRUE);
        return -1;
    }
    if (!GetOverlappedResult(dev->handle.get(), &dev->writeOverlapped, &written, FALSE)) return -1;
    return static_cast<int>(written);
}

// Returns the number of bytes copied, 0 when no report came in time, or -1 on an error. A negative
// time waits without limit.
int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    if (!dev || !data || dev->inputLength == 0) return -1;
    // A read left over from a timed-out call is picked up instead of starting another, which would
    // reuse a buffer the system still writes to. A report arriving between two calls is thus not
    // lost.
    if (!dev->readPending) {
        dev->readBuffer.assign(dev->inputLength, 0);
        ResetEvent(dev->readEvent.get());
        if (!ReadFile(dev->handle.get(), dev->readBuffer.data(), static_cast<DWORD>(dev->inputLength), nullptr,
                      &dev->readOverlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            CancelIo(dev->handle.get());
            return -1;
        }
        dev->readPending = true;
    }
    // A read that does not finish in time stays pending for the next call.
    if (milliseconds >= 0 &&
        WaitForSingleObject(dev->readEvent.get(), static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
        return 0;
    }
    DWORD received = 0;
    // The waiting form is needed for a negative time, where the wait above is skipped; otherwise
    // the read has already finished.
    const BOOL done = GetOverlappedResult(dev->handle.get(), &dev->readOverlapped, &received, TRUE);
    // Cleared before the result is checked, so that after a failed read the next call starts a new
    // one.
    dev->readPending = false;
    if (!done) return -1;
    const unsigned char* bytes = dev->readBuffer.data();
    // Windows puts the report id in front, 0 when the device does not number its reports. 65
    // received bytes starting with 0 become 64; a non-zero id stays as the first byte.
    if (received > 0 && bytes[0] == 0) {  // report id 0 is not part of the answer
        ++bytes;
        --received;
    }
    // A shorter caller buffer gets the front of the report; the rest is dropped, as the next call
    // reads a new report.
    const size_t copied = received < length ? received : length;
    std::memcpy(data, bytes, copied);
    return static_cast<int>(copied);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length) {
    return hid_read_timeout(dev, data, length, -1);
}

// The destructor ends a pending read first; null is allowed, as delete ignores it.
void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) { delete dev; }

}  // extern "C"
