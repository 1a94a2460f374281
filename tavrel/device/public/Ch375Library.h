// The CH375 USB chip's library: the calls the CH375 flasher and the hot-plug code make.
// The functions dispatch to a pluggable chip back end. The program's default back end
// is a stand-in that finds no chip (no vendor library ships with it); tests plug in a
// simulated chip.
//
// Devices are found by index (0 to 15). After an accepted device has been identified,
// its name is opened like a file (Ch375OpenDeviceByName, where the device name is opened
// with CreateFileA), and that handle designates the device for the exclusive mode, the
// time-outs and the data transfers.
#pragma once

#include <windows.h>

#include <memory>

// Event codes passed to the notification routine.
constexpr ULONG kCh375DeviceRemoved = 0;
constexpr ULONG kCh375DeviceArrived = 3;

using Ch375NotifyRoutine = void (*)(ULONG eventStatus);

// One back end of the library.
class Ch375Chip {
public:
    virtual ~Ch375Chip() = default;
    // INVALID_HANDLE_VALUE when no device is at that index.
    virtual HANDLE OpenDevice(ULONG index) = 0;
    virtual void CloseDevice(ULONG index) = 0;
    // Low 16 bits vendor id, high 16 bits product id; 0 when no device is there.
    virtual ULONG GetUsbId(ULONG index) = 0;
    // The device's name (ANSI, zero-terminated, kept by the back end); null when none.
    virtual const char* GetDeviceName(ULONG index) = 0;
    // Opens a device name for reading and writing; INVALID_HANDLE_VALUE on failure.
    virtual HANDLE OpenByName(const char* name) = 0;
    virtual void CloseHandle(HANDLE device) = 0;
    virtual BOOL SetExclusive(HANDLE device, ULONG exclusive) = 0;
    virtual BOOL SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs) = 0;
    // *length holds the bytes to move and afterwards the bytes moved; non-zero on success.
    virtual BOOL WriteData(HANDLE device, void* buffer, ULONG* length) = 0;
    virtual BOOL ReadData(HANDLE device, void* buffer, ULONG* length) = 0;
    // Registers the routine called (on a thread of the back end's) when a device comes or
    // goes; a null routine unregisters. deviceId null means any device.
    virtual BOOL SetDeviceNotify(ULONG index, const char* deviceId, Ch375NotifyRoutine routine) = 0;
};

// Installs a back end (not owned; it must outlive its use); null restores the stand-in.
void SetCh375Chip(Ch375Chip* chip);

// The library's calls.
HANDLE CH375OpenDevice(ULONG index);
void CH375CloseDevice(ULONG index);
ULONG CH375GetUsbID(ULONG index);
const char* CH375GetDeviceName(ULONG index);
BOOL CH375SetExclusive(HANDLE device, ULONG exclusive);
BOOL CH375SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs);
BOOL CH375WriteData(HANDLE device, void* buffer, ULONG* length);
BOOL CH375ReadData(HANDLE device, void* buffer, ULONG* length);
BOOL CH375SetDeviceNotify(ULONG index, const char* deviceId, Ch375NotifyRoutine routine);

// Opening a device's name: CreateFileA with read and write access, shared read and write,
// existing device. INVALID_HANDLE_VALUE on failure.
HANDLE Ch375OpenDeviceByName(const char* name);
void Ch375CloseDeviceHandle(HANDLE device);

// Owns a handle from Ch375OpenDeviceByName.
class Ch375DeviceHandle {
public:
    Ch375DeviceHandle() = default;
    ~Ch375DeviceHandle() { Close(); }
    Ch375DeviceHandle(const Ch375DeviceHandle&) = delete;
    Ch375DeviceHandle& operator=(const Ch375DeviceHandle&) = delete;

    void Reset(HANDLE device) {
        Close();
        m_device = device;
    }
    void Close() {
        if (IsValid()) Ch375CloseDeviceHandle(m_device);
        m_device = INVALID_HANDLE_VALUE;
    }
    HANDLE Get() const { return m_device; }
    bool IsValid() const { return m_device != INVALID_HANDLE_VALUE && m_device != nullptr; }

private:
    HANDLE m_device = INVALID_HANDLE_VALUE;
};

// Closes a device opened by index when the scope ends.
class Ch375IndexGuard {
public:
    explicit Ch375IndexGuard(ULONG index) : m_index(index) {}
    ~Ch375IndexGuard() { CH375CloseDevice(m_index); }
    Ch375IndexGuard(const Ch375IndexGuard&) = delete;
    Ch375IndexGuard& operator=(const Ch375IndexGuard&) = delete;

private:
    ULONG m_index;
};
