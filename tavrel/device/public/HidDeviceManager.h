// The configuration program's gateway to the keyboard's HID interfaces: the accepted
// identities, the opened interfaces, the selected device-table entry, and the three
// exchanges every keyboard command rests on (the acknowledged 65-byte report, its 64-byte
// variant and the boot loader's 1024-byte block).
//
// All report traffic runs on the worker thread; the block exchange runs on the flasher's
// thread. The manager takes no lock.
#pragma once

#include <hidapi.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "HidDeviceOwner.h"

class InputArrivalSignal;

// An open hidapi device: made by hid_open_path, released by hid_close.
using HidDeviceHandle = hid_device;


constexpr int kKeyboardReportSize = 65;    // with the leading report id 0
constexpr int kKeyboardReportData = 56;    // data bytes of one report
constexpr int kBlockReportSize = 1024;     // boot-loader report
constexpr uint8_t kReportMarker = 0x55;
constexpr uint8_t kReportAck = 0xAA;
// Reports the keyboard sends on its own (byte 0 after the report id): key travel, a
// layer or onboard profile change, a reload request.
constexpr uint8_t kInputKeyTravel = 0xA0;
constexpr uint8_t kInputLayerChange = 0xA1;
constexpr uint8_t kInputReloadRequest = 0xA2;

// Boot-loader identity.
constexpr int kBootLoaderVendorId = 0xFEED;
constexpr int kBootLoaderProductId = 0x0E70;
constexpr int kBootLoaderUsagePage = 0xFF00;
constexpr int kBootLoaderUsage = 1;

// One keyboard command as it goes on the wire (one 65-byte output report). The reply is
// an input report whose byte 0 is 0xAA on acknowledgement and whose other bytes sit one
// position lower than the request's (reply byte 4 the length, 5-6 the address, data from
// byte 8); it is read back into the same 65 bytes.
#pragma pack(push, 1)
struct KeyboardReport {
    uint8_t reportId = 0;
    uint8_t marker = kReportMarker;
    uint8_t command = 0;
    uint8_t reserved = 0;
    uint8_t checksum = 0;      // sum of bytes 5 to 64 modulo 256, set by the exchange
    uint8_t length = 0;        // data length of this piece
    uint8_t addressLow = 0;
    uint8_t addressHigh = 0;
    uint8_t reserved2 = 0;
    uint8_t data[kKeyboardReportData] = {};

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }
};
#pragma pack(pop)
static_assert(sizeof(KeyboardReport) == kKeyboardReportSize, "a keyboard report is 65 bytes");

// One identity the program accepts.
struct RegisteredDevice {
    int vendorId = 0;
    int productId = 0;
    CString productName;   // empty: any product string
    int entryId = 0;       // the device-table entry this identity belongs to
};

// One opened interface.
struct HidDeviceRecord {
    HidDeviceRecord();
    ~HidDeviceRecord();
    HidDeviceRecord(const HidDeviceRecord&) = delete;
    HidDeviceRecord& operator=(const HidDeviceRecord&) = delete;

    int index = 0;               // number of records that existed when it was added
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string path;            // interface path from the enumeration
    CString infoText;            // always empty
    CString productString;
    CString spareText;           // always empty
    HidDevicePtr device;
    int releaseNumber = 0;
    int entryId = 0;             // entry id of the identity it matched
    int state = 0;
    int presence = 1;
    // The hint that an input report came on the interface; null where none can be had.
    std::unique_ptr<InputArrivalSignal> inputArrival;
};

class HidDeviceManager {
public:
    static HidDeviceManager& GetInstance();

    HidDeviceManager(const HidDeviceManager&) = delete;
    HidDeviceManager& operator=(const HidDeviceManager&) = delete;

    // Identities.
    void AddDevice(const RegisteredDevice& device);
    bool IsRegistered(int vendorId, int productId, const CString& productString) const;
    int GetRegisteredId(int vendorId, int productId, const CString& productString) const;

    // Connect: open every registered interface whose reports are at least 65 bytes long.
    void OpenAllDevices();
    // Closes and forgets every record when the open flag is set; leaves the identities,
    // the selection and the block device alone.
    void CloseAll();
    // The program's end: every interface is closed (the records, open flag or not, and
    // the block device) and hidapi is released (hid_exit). A later enumeration or open
    // initialises hidapi again.
    void Shutdown();
    // Setting the open flag starts the new connection with no failure known.
    void SetOpen(bool open) {
        m_open = open ? 1 : 0;
        m_deviceLost = false;
    }
    bool IsOpen() const { return m_open != 0; }
    // True once a write or read of the open connection failed (hidapi answered -1: the
    // interface is gone, with or without a removal message). From then on every
    // exchange returns false without touching the wire, until CloseAll or SetOpen.
    bool IsDeviceLost() const { return m_deviceLost; }

    // Selection. Changing the selected entry clears the current device, so that the next
    // GetDevice searches again.
    void SetSelectedEntryId(int entryId) {
        m_selectedEntryId = entryId;
        m_currentDevice = nullptr;
    }
    int GetSelectedEntryId() const { return m_selectedEntryId; }
    void ClearCurrentDevice() { m_currentDevice = nullptr; }
    HidDeviceHandle* GetCurrentDevice() const { return m_currentDevice; }

    // Records: selection 0 replaces the vector's contents with every record, any other
    // selection appends the records of that entry. False when there is no record at all.
    bool CollectSelectedRecords(std::vector<HidDeviceRecord*>& records) const;
    // Presence of the first matching record (empty name: any product string); -1 when none.
    int FindOpenRecord(int vendorId, int productId, const CString& productName, int state) const;
    HidDeviceHandle* GetDevice();
    int GetEntryState() const;

    // Exchanges. True when the buffer afterwards begins with 0xAA; without an
    // acknowledgement the caller's buffer keeps the request. Only the acknowledgement
    // whose command, length and address equal the request's is its answer; other
    // reports read while waiting (late or repeated answers to earlier requests, the
    // keyboard's own input reports) do not end the wait, and the keyboard's own input
    // reports among them are held for TakeHeldInput. A request is sent once and its
    // answer waited for up to a second; only when none came is it sent once more, and
    // the answer to either send is waited for as long again.
    bool ExchangeReport(unsigned char* report);     // 65 bytes
    bool ExchangeReport64(unsigned char* report);   // 65-byte buffer, 64 bytes sent
    bool ExchangeReport(KeyboardReport& report) { return ExchangeReport(report.Bytes()); }
    bool ExchangeReport64(KeyboardReport& report) { return ExchangeReport64(report.Bytes()); }

    // Exchanges the program may give up on its way out: reads and frames that store
    // nothing and that the next one replaces (the live colours, music frames). While one
    // of these scopes is open on the thread that exchanges, `giveUp` becoming true (set
    // by another thread) ends each exchange at once, the one waiting for its answer
    // included (within the 30 ms of one read), without an answer and without counting the
    // connection lost: a keyboard that answers slowly no longer holds the program's end
    // for a whole read. Writes of stored changes never run in one.
    class DroppableExchanges {
    public:
        DroppableExchanges(HidDeviceManager& manager, const std::atomic<bool>& giveUp)
            : m_manager(manager), m_before(manager.m_giveUp) {
            m_manager.m_giveUp = &giveUp;
        }
        ~DroppableExchanges() { m_manager.m_giveUp = m_before; }
        DroppableExchanges(const DroppableExchanges&) = delete;
        DroppableExchanges& operator=(const DroppableExchanges&) = delete;

    private:
        HidDeviceManager& m_manager;
        const std::atomic<bool>* m_before;
    };

    // The oldest input report of the keyboard's own that an exchange read while waiting
    // for its answer (kKeyboardReportSize bytes, as a read returns them); false when
    // none is held.
    bool TakeHeldInput(unsigned char* report);
    // One read of an input report (kKeyboardReportSize bytes) from the current device,
    // waiting at most timeoutMs: the bytes read, 0 when nothing came or there is no
    // connection, -1 when the interface is gone (the connection is then lost).
    int ReadInput(unsigned char* report, int timeoutMs);
    // Waits up to `milliseconds` for the keyboard's next input report or for `wake` (an
    // event of another thread; it wins when both come in the wait), without polling: the
    // interface's input arrival signal is waited on. kInput at once when a report is
    // there (it is then held for TakeHeldInput) or the interface failed, and when a report
    // or the interface's going ends the wait; a report read before the call does not.
    // kNoInputWait at once when there is no connection or no signal of its input (the
    // caller polls).
    enum class InputWait { kInput, kWoken, kTimedOut, kNoInputWait };
    InputWait WaitForInput(HANDLE wake, DWORD milliseconds);

    // The keyboard's information text (command 0x03); empty when it does not answer.
    // Answers to other commands and the keyboard's own input reports read meanwhile are
    // not taken for it.
    CString QueryText(HidDeviceHandle* device);
    // "V<major>.<minor>(yyyy-mm-dd)" from the release number and the information text of
    // the current device, or "0.0".
    CString GetFirmwareVersion();
    int GetReleaseNumber() const;
    // 1 to 12 for the first month name found in the text ("Jan" first), 1 when none.
    static int MonthFromText(const CString& text);

    // Boot-loader block device: stored by the flasher, used by ExchangeBlock.
    void SetBlockDevice(HidDeviceHandle* device) { m_blockDevice = device; }
    HidDeviceHandle* GetBlockDevice() const { return m_blockDevice; }
    // With a block device stored: closes the given device (when not null) and clears the
    // slot. Does nothing while the slot is empty.
    void CloseDevice(HidDeviceHandle* device);
    // Writes 1024 bytes to the block device (one retry after 2 ms) and reads 1024 bytes
    // back into the buffer with a 100 ms time-out; true when data came back.
    bool ExchangeBlock(unsigned char* block);

private:
    HidDeviceManager();
    ~HidDeviceManager();

    const RegisteredDevice* FindRegistered(int vendorId, int productId, const CString& productString) const;
    // Sends the first `length` bytes of the checksummed request and waits for its answer,
    // which replaces the request in `report` (true).
    bool Exchange(unsigned char* report, int length);
    const HidDeviceRecord* FindRecordByDevice(const HidDeviceHandle* device) const;
    // Reads `length` bytes at a time into `work` (kKeyboardReportSize bytes) until a
    // report that `isAnswer` takes arrives (true) or `budgetMs` has passed, each read
    // waiting at most `readMs`. The keyboard's own input reports read meanwhile are held.
    bool ReadAnswer(HidDeviceHandle* device, const std::function<bool(const unsigned char*)>& isAnswer, unsigned char* work,
                    int length, int budgetMs, int readMs);
    void HoldInput(const unsigned char* report);
    // One look at hidapi without waiting: true when it gave a report (the keyboard's own
    // is held) or failed.
    bool ReportTakenForNextPoll(HidDeviceHandle* device);
    // Reads until an information reply with text arrives (true, the reply in `buffer`) or
    // `budgetMs` has passed.
    bool ReadInfoReply(HidDeviceHandle* device, unsigned char* buffer, int budgetMs);
    // hidapi's answer to a write or read of the open connection: -1 marks it lost.
    int Checked(int result);
    // The open connection can carry an exchange.
    bool Usable() const { return m_open && !m_deviceLost; }
    // An exchange of an open DroppableExchanges scope whose end was asked for.
    bool GivenUp() const { return m_giveUp && m_giveUp->load(); }

    HidDeviceHandle* m_blockDevice = nullptr;
    int m_open = 0;
    bool m_deviceLost = false;
    std::vector<std::unique_ptr<HidDeviceRecord>> m_records;
    std::vector<RegisteredDevice> m_registered;
    int m_selectedEntryId = 0;
    HidDeviceHandle* m_currentDevice = nullptr;   // borrowed from a record
    // The flag of the open DroppableExchanges scope (null outside one); the scope's
    // thread alone sets it, the flag itself is set by any thread.
    const std::atomic<bool>* m_giveUp = nullptr;
    // Input reports read by exchanges, oldest first, at most kHeldInputLimit.
    std::deque<std::array<unsigned char, kKeyboardReportSize>> m_heldInput;
    static constexpr size_t kHeldInputLimit = 64;
};

// Opens the first interface with these four values that opens; null when none. The
// caller owns the device.
HidDeviceHandle* OpenDeviceByIds(int vendorId, int productId, int usagePage, int usage);
// Opens the keyboard's boot-loader interface; on success the out values are set to its
// vendor and product id. The caller owns the device.
HidDeviceHandle* OpenBootLoaderDevice(int& vendorId, int& productId);
