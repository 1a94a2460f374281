// The simulated CH375 USB chip with the keyboard's boot loader behind it. Devices sit at
// indexes 0 to 15 with a vendor id, a product id and a name; a name opens like a file and
// the handle carries the boot loader's commands:
//   erase    81 02 00 00 (4 bytes)                       reply 2 bytes
//   program  80 n | offset LE16 | n bytes (n + 4 bytes, n = 1..60)   reply 2 bytes
//   verify   82 n | offset LE16 | n bytes                reply 2 bytes
//   end      83 02 00 00 (4 bytes)                       no reply
// A reply of 00 00 means success; a refused command answers 01 00. A read with no reply
// waiting fails (the chip's read time-out).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <array>
#include <string>
#include <vector>

namespace simkbd {

enum class Ch375Fault {
    ErrorReply,  // the reply is 00 01
    NoReply,     // no reply: the read fails
    WriteFails,  // the write itself fails
};

class SimCh375 {
public:
    static constexpr size_t kFlashSize = 0x10000;  // what 16-bit offsets reach
    static constexpr uint8_t kErasedByte = 0xFF;
    static constexpr uint8_t kOldFirmwareByte = 0x5A;
    static constexpr int kIndexCount = 16;

    static SimCh375& Instance();

    // No devices, old firmware in the flash, no faults, nothing recorded, no routine.
    void Reset();
    // Puts a device at the first free index; returns the index (-1 when all are taken).
    // A device whose name does not open cannot be reached for flashing.
    int AddDevice(uint16_t vendorId, uint16_t productId, const std::string& name, bool nameOpens = true);

    // Faults, each used once; chunk indexes count program (verify) commands since the erase.
    void FailErase(Ch375Fault fault);
    void FailProgramChunk(int index, Ch375Fault fault);
    void FailVerifyChunk(int index, Ch375Fault fault);
    void FailEnd();  // the end write fails

    // Observation.
    std::vector<std::vector<uint8_t>> Writes() const;  // every write, exactly as long as written
    int OpenIndexes() const;   // devices opened by index and not closed
    int OpenHandles() const;   // names opened and not closed
    int NameOpenings() const;  // names opened in all
    int IndexOpenings() const; // indexes opened in all (devices there or not)
    std::string LastOpenedName() const;
    ULONG Exclusive() const;
    ULONG WriteTimeout() const;
    ULONG ReadTimeout() const;
    std::vector<uint8_t> Flash() const;
    bool Erased() const;
    bool Ended() const;

    // Calls the registered notification routine with the event code on a thread of its
    // own and waits for it to return. False when no routine is registered.
    bool RaiseEvent(ULONG eventStatus);

    // --- the chip's calls ---
    HANDLE OpenDevice(ULONG index);
    void CloseDevice(ULONG index);
    ULONG GetUsbId(ULONG index);
    const char* GetDeviceName(ULONG index);
    HANDLE OpenByName(const char* name);
    void CloseHandle(HANDLE device);
    BOOL SetExclusive(HANDLE device, ULONG exclusive);
    BOOL SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs);
    BOOL WriteData(HANDLE device, const void* buffer, ULONG* length);
    BOOL ReadData(HANDLE device, void* buffer, ULONG* length);
    BOOL SetDeviceNotify(ULONG index, const char* deviceId, void (*routine)(ULONG));

private:
    SimCh375();
    struct Device {
        uint16_t vendorId = 0;
        uint16_t productId = 0;
        std::string name;
        bool nameOpens = true;
        int openCount = 0;
    };
    struct Fault {
        bool armed = false;
        int index = 0;
        Ch375Fault kind = Ch375Fault::ErrorReply;
    };
    bool KnownHandle(HANDLE device) const;
    // True when the fault fires for this command: it answers in the command's place.
    bool FaultFires(Fault& fault, int index, bool& writeFails);
    void Reply(bool ok);

    mutable std::mutex m_mutex;
    std::map<ULONG, Device> m_devices;
    std::map<HANDLE, std::string> m_handles;
    uintptr_t m_nextHandle = 0x3750;
    int m_nameOpenings = 0;
    int m_indexOpenings = 0;
    std::string m_lastOpenedName;
    ULONG m_exclusive = 0;
    ULONG m_writeTimeout = 0;
    ULONG m_readTimeout = 0;
    std::vector<uint8_t> m_flash;
    bool m_erased = false;
    bool m_ended = false;
    int m_programIndex = 0;
    int m_verifyIndex = 0;
    Fault m_eraseFault, m_programFault, m_verifyFault, m_endFault;
    std::optional<std::array<uint8_t, 2>> m_reply;
    std::vector<std::vector<uint8_t>> m_writes;
    void (*m_routine)(ULONG) = nullptr;
};

}  // namespace simkbd
