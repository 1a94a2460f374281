/*
 * Passes the CH375 functions on to whichever back end is installed, so callers are not tied to one
 * implementation. SetCh375Chip swaps the back end through an atomic pointer that each call loads
 * anew. Until one is set, g_noChip answers: it finds no device and fails transfers, but still
 * opens names as files.
 */
#include "Ch375Library.h"

#include <atomic>

namespace {
// The program's back end while no chip library is present: no device at any index.
// Names are still opened as files, as the vendor library would have them opened.
class NoChip final : public Ch375Chip {
public:
    HANDLE OpenDevice(ULONG) override { return INVALID_HANDLE_VALUE; }
    void CloseDevice(ULONG) override {}
    ULONG GetUsbId(ULONG) override { return 0; }
    const char* GetDeviceName(ULONG) override { return nullptr; }
    HANDLE OpenByName(const char* name) override {
        if (!name || !*name) return INVALID_HANDLE_VALUE;
        return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }
    // The leading :: picks the Win32 function; without it the method would call itself.
    void CloseHandle(HANDLE device) override { ::CloseHandle(device); }
    BOOL SetExclusive(HANDLE, ULONG) override { return FALSE; }
    BOOL SetTimeout(HANDLE, ULONG, ULONG) override { return FALSE; }
    BOOL WriteData(HANDLE, void*, ULONG* length) override { return Nothing(length); }
    BOOL ReadData(HANDLE, void*, ULONG* length) override { return Nothing(length); }
    // Reports success but drops the routine, so no notification follows from this back end.
    BOOL SetDeviceNotify(ULONG, const char*, Ch375NotifyRoutine) override { return TRUE; }

private:
    // A failed transfer also reports 0 bytes, for callers that look at the length.
    static BOOL Nothing(ULONG* length) {
        if (length) *length = 0;
        return FALSE;
    }
};

NoChip g_noChip;
std::atomic<Ch375Chip*> g_chip{&g_noChip};

Ch375Chip& Chip() { return *g_chip.load(); }
}  // namespace

// Null puts g_noChip back, so Chip can dereference the pointer unchecked. The chip is not owned:
// it must outlive its use here, including calls still running on other threads when it is
// replaced.
void SetCh375Chip(Ch375Chip* chip) { g_chip = chip ? chip : &g_noChip; }

HANDLE CH375OpenDevice(ULONG index) { return Chip().OpenDevice(index); }
void CH375CloseDevice(ULONG index) { Chip().CloseDevice(index); }
ULONG CH375GetUsbID(ULONG index) { return Chip().GetUsbId(index); }
const char* CH375GetDeviceName(ULONG index) { return Chip().GetDeviceName(index); }
BOOL CH375SetExclusive(HANDLE device, ULONG exclusive) { return Chip().SetExclusive(device, exclusive); }
BOOL CH375SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs) {
    return Chip().SetTimeout(device, writeTimeoutMs, readTimeoutMs);
}
BOOL CH375WriteData(HANDLE device, void* buffer, ULONG* length) { return Chip().WriteData(device, buffer, length); }
BOOL CH375ReadData(HANDLE device, void* buffer, ULONG* length) { return Chip().ReadData(device, buffer, length); }
BOOL CH375SetDeviceNotify(ULONG index, const char* deviceId, Ch375NotifyRoutine routine) {
    return Chip().SetDeviceNotify(index, deviceId, routine);
}

HANDLE Ch375OpenDeviceByName(const char* name) { return Chip().OpenByName(name); }
void Ch375CloseDeviceHandle(HANDLE device) { Chip().CloseHandle(device); }
