#include "HidDeviceManager.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "InputArrivalSignal.h"
#include "InterfaceReportLengths.h"

namespace {

constexpr int kMinReportLength = 65;
// One read of the answer wait: other reports read meanwhile do not shorten the wait.
constexpr int kAnswerReadMs = 30;
constexpr int kWriteRetryMs = 2;
// How long one send waits for its answer: a keyboard that answers within a second is
// slow, not silent, so a request is sent again only when a whole wait brought nothing;
// the second send waits as long, and an answer to either send counts.
constexpr int kAnswerWaitMs = 1000;
constexpr int kInfoTries = 5;
constexpr int kInfoMaxLength = 60;
constexpr int kInfoTextByte = 8;
constexpr int kInfoReadMs = 100;
// The pause between two sends of the information query.
constexpr int kInfoPauseMs = 1000;
constexpr uint8_t kInfoCommand = 0x03;
constexpr int kBlockReadMs = 100;

// Sum of bytes 5 to last, modulo 256.
uint8_t Checksum(const unsigned char* report, int last) {
    unsigned sum = 0;
    for (int i = 5; i <= last; ++i) sum += report[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

bool Wrote(int result) { return result >= 1; }

using Clock = std::chrono::steady_clock;

// An acknowledgement answers a request when it names the request's command, length and
// address; its fields sit one position lower than the request's.
bool AnswersRequest(const unsigned char* reply, const unsigned char* request) {
    return reply[0] == kReportAck && reply[1] == request[2] && reply[4] == request[5] && reply[5] == request[6] &&
           reply[6] == request[7];
}

bool IsKeyboardInput(const unsigned char* report) {
    return report[0] == kInputKeyTravel || report[0] == kInputLayerChange || report[0] == kInputReloadRequest;
}

// ANSI text of at most maxLength bytes, ending early at a zero byte.
CString AnsiToString(const char* text, int maxLength) {
    int length = static_cast<int>(strnlen(text, static_cast<size_t>(maxLength)));
    if (length == 0) return CString();
    int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (wide <= 0) return CString();
    std::wstring out(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, out.data(), wide);
    return CString(std::move(out));
}

// The text of an information reply; empty when its length is above 60 bytes.
CString InfoTextOf(const unsigned char* reply) {
    const int length = reply[4] | (reply[5] << 8);
    if (length > kInfoMaxLength) return CString();
    char text[kInfoMaxLength + 1] = {};
    const int available = kKeyboardReportSize - kInfoTextByte;
    memcpy(text, reply + kInfoTextByte, static_cast<size_t>(std::min(length, available)));
    return AnsiToString(text, kInfoMaxLength);
}

CString ProductOf(const hid_device_info* info) {
    return CString(info->product_string ? info->product_string : L"");
}

}  // namespace

HidDeviceRecord::HidDeviceRecord() = default;
HidDeviceRecord::~HidDeviceRecord() = default;

HidDeviceManager& HidDeviceManager::GetInstance() {
    static HidDeviceManager instance;
    return instance;
}

// hidapi loads hid.dll on its first initialisation; when that fails it unloads it again
// and tries once more on the next enumeration or open.
HidDeviceManager::HidDeviceManager() { hid_init(); }

HidDeviceManager::~HidDeviceManager() { Shutdown(); }

void HidDeviceManager::Shutdown() {
    CloseAll();
    m_records.clear();
    m_currentDevice = nullptr;
    m_heldInput.clear();
    // A boot-loader device the flasher left in the slot is closed with the manager.
    CloseDevice(m_blockDevice);
    hid_exit();
}

void HidDeviceManager::AddDevice(const RegisteredDevice& device) { m_registered.push_back(device); }

const RegisteredDevice* HidDeviceManager::FindRegistered(int vendorId, int productId, const CString& productString) const {
    for (const auto& d : m_registered) {
        if (d.vendorId == vendorId && d.productId == productId && (d.productName.IsEmpty() || d.productName == productString)) {
            return &d;
        }
    }
    return nullptr;
}

bool HidDeviceManager::IsRegistered(int vendorId, int productId, const CString& productString) const {
    return FindRegistered(vendorId, productId, productString) != nullptr;
}

int HidDeviceManager::GetRegisteredId(int vendorId, int productId, const CString& productString) const {
    const RegisteredDevice* device = FindRegistered(vendorId, productId, productString);
    return device ? device->entryId : 0;
}

void HidDeviceManager::OpenAllDevices() {
    HidEnumeration list(hid_enumerate(0, 0));
    for (const hid_device_info* info = list.Get(); info; info = info->next) {
        CString product = ProductOf(info);
        if (!info->path || !IsRegistered(info->vendor_id, info->product_id, product)) continue;
        const std::optional<InterfaceReportLengths> lengths = ReadInterfaceReportLengths(info->path);
        if (!lengths || lengths->output < kMinReportLength || lengths->input < kMinReportLength) continue;
        HidDevicePtr device(hid_open_path(info->path));
        if (!device) continue;

        QueryText(device.Get());  // the keyboard expects the query; the text is not kept

        auto record = std::make_unique<HidDeviceRecord>();
        record->index = static_cast<int>(m_records.size());
        record->vendorId = info->vendor_id;
        record->productId = info->product_id;
        record->productString = product;
        record->device = std::move(device);
        record->releaseNumber = info->release_number;
        record->entryId = GetRegisteredId(info->vendor_id, info->product_id, product);
        record->state = 0;
        record->presence = 1;
        record->path = info->path;
        record->inputArrival = OpenInputArrivalSignal(record->path, lengths->input);
        m_records.push_back(std::move(record));
    }
}

void HidDeviceManager::CloseAll() {
    if (!m_open) return;
    m_open = 0;
    m_deviceLost = false;
    m_records.clear();  // each record closes its device
    m_currentDevice = nullptr;
    m_heldInput.clear();
}

bool HidDeviceManager::CollectSelectedRecords(std::vector<HidDeviceRecord*>& records) const {
    if (m_records.empty()) return false;
    if (m_selectedEntryId == 0) records.clear();
    for (const auto& r : m_records) {
        if (m_selectedEntryId == 0 || r->entryId == m_selectedEntryId) records.push_back(r.get());
    }
    return true;
}

int HidDeviceManager::FindOpenRecord(int vendorId, int productId, const CString& productName, int state) const {
    for (const auto& r : m_records) {
        if (r->vendorId != vendorId || r->productId != productId || r->state != state) continue;
        if (!productName.IsEmpty() && r->productString != productName) continue;
        return r->presence;
    }
    return -1;
}

HidDeviceHandle* HidDeviceManager::GetDevice() {
    if (m_currentDevice) return m_currentDevice;
    for (const auto& r : m_records) {
        if (r->entryId == m_selectedEntryId) {
            m_currentDevice = r->device.Get();
            return m_currentDevice;
        }
    }
    return nullptr;
}

int HidDeviceManager::GetEntryState() const {
    for (const auto& r : m_records) {
        if (r->entryId == m_selectedEntryId) return 0;
    }
    return -1;
}

bool HidDeviceManager::ReadAnswer(HidDeviceHandle* device, const std::function<bool(const unsigned char*)>& isAnswer,
                                  unsigned char* work, int length, int budgetMs, int readMs) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (GivenUp()) return false;
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        int left = budgetMs - static_cast<int>(spent);
        if (left <= 0) return false;
        memset(work, 0, kKeyboardReportSize);
        int n = Checked(hid_read_timeout(device, work, static_cast<size_t>(length), std::min(readMs, left)));
        if (n < 0) return false;  // the interface is gone
        if (n == 0) continue;
        // A report of the keyboard's own waits for the next poll; a late or repeated
        // answer to an earlier request is dropped.
        if (IsKeyboardInput(work)) {
            HoldInput(work);
        } else if (isAnswer(work)) {
            return true;
        }
    }
}

void HidDeviceManager::HoldInput(const unsigned char* report) {
    if (m_heldInput.size() >= kHeldInputLimit) m_heldInput.pop_front();
    std::array<unsigned char, kKeyboardReportSize> held{};
    memcpy(held.data(), report, held.size());
    m_heldInput.push_back(held);
}

int HidDeviceManager::Checked(int result) {
    // Only the connection's own traffic counts: the information query of a connect in
    // progress runs before the open flag is set.
    if (result < 0 && m_open) m_deviceLost = true;
    return result;
}

int HidDeviceManager::ReadInput(unsigned char* report, int timeoutMs) {
    if (!Usable() || !report) return 0;
    HidDeviceHandle* device = GetDevice();
    if (!device) return 0;
    return Checked(hid_read_timeout(device, report, kKeyboardReportSize, timeoutMs));
}

HidDeviceManager::InputWait HidDeviceManager::WaitForInput(HANDLE wake, DWORD milliseconds) {
    HidDeviceHandle* device = Usable() && wake ? GetDevice() : nullptr;
    const HidDeviceRecord* record = FindRecordByDevice(device);
    InputArrivalSignal* signal = record ? record->inputArrival.get() : nullptr;
    // The signal forgets the reports before this point first, and hidapi is looked at
    // only then: a report that comes after the look signals, so none is slept over.
    if (!signal || !signal->Rearm()) return InputWait::kNoInputWait;
    if (!m_heldInput.empty() || ReportTakenForNextPoll(device)) return InputWait::kInput;
    const HANDLE handles[] = {wake, signal->Event()};
    switch (WaitForMultipleObjects(2, handles, FALSE, milliseconds)) {
    case WAIT_OBJECT_0:
        return InputWait::kWoken;
    case WAIT_OBJECT_0 + 1:
        return InputWait::kInput;
    default:
        return InputWait::kTimedOut;
    }
}

bool HidDeviceManager::ReportTakenForNextPoll(HidDeviceHandle* device) {
    unsigned char report[kKeyboardReportSize] = {};
    const int read = Checked(hid_read_timeout(device, report, kKeyboardReportSize, 0));
    // A late answer to an earlier request is dropped, as an exchange drops it.
    if (read > 0 && IsKeyboardInput(report)) HoldInput(report);
    return read != 0;   // a report, or the interface's failure
}

bool HidDeviceManager::TakeHeldInput(unsigned char* report) {
    if (m_heldInput.empty()) return false;
    memcpy(report, m_heldInput.front().data(), kKeyboardReportSize);
    m_heldInput.pop_front();
    return true;
}

bool HidDeviceManager::ExchangeReport(unsigned char* report) {
    if (!Usable() || !report) return false;
    Sleep(2);
    report[4] = Checksum(report, kKeyboardReportSize - 1);
    return Exchange(report, kKeyboardReportSize);
}

bool HidDeviceManager::ExchangeReport64(unsigned char* report) {
    if (!Usable() || !report) return false;
    constexpr int kSent = kKeyboardReportSize - 1;
    report[4] = Checksum(report, kSent - 1);
    return Exchange(report, kSent);
}

bool HidDeviceManager::Exchange(unsigned char* report, int length) {
    HidDeviceHandle* device = GetDevice();
    if (!device || GivenUp()) return false;
    unsigned char work[kKeyboardReportSize];
    auto send = [&] {
        memcpy(work, report, sizeof(work));
        return hid_write(device, work, static_cast<size_t>(length));
    };
    // A write the system refuses once is tried again at once; refused twice, the
    // interface is gone.
    if (!Wrote(send())) {
        Sleep(kWriteRetryMs);
        if (!Wrote(Checked(send()))) return false;
    }
    auto answersRequest = [report](const unsigned char* reply) { return AnswersRequest(reply, report); };
    bool acknowledged = ReadAnswer(device, answersRequest, work, length, kAnswerWaitMs, kAnswerReadMs);
    if (!acknowledged) {
        if (GivenUp()) return false;
        // No answer in a whole wait: this send was lost or its answer was. Sent once more.
        if (Checked(send()) < 0) return false;
        acknowledged = ReadAnswer(device, answersRequest, work, length, kAnswerWaitMs, kAnswerReadMs);
    }
    if (!acknowledged) return false;
    memcpy(report, work, sizeof(work));
    return true;
}

CString HidDeviceManager::QueryText(HidDeviceHandle* device) {
    if (!device) return CString();
    unsigned char buffer[kKeyboardReportSize];
    for (int attempt = 0; attempt < kInfoTries; ++attempt) {
        memset(buffer, 0, sizeof(buffer));
        buffer[1] = kReportMarker;
        buffer[2] = kInfoCommand;  // the covered bytes are zero, so the checksum is 0
        if (Wrote(hid_write(device, buffer, sizeof(buffer)))) {
            Sleep(10);
            if (ReadInfoReply(device, buffer, kInfoReadMs)) return InfoTextOf(buffer);
        }
        if (attempt + 1 == kInfoTries) break;
        // The pause before the next send: a keyboard slower than the first read answers
        // in it, and the answer to any earlier send of the query is taken there instead
        // of sending the query again.
        if (ReadInfoReply(device, buffer, kInfoPauseMs)) return InfoTextOf(buffer);
    }
    return CString();
}

bool HidDeviceManager::ReadInfoReply(HidDeviceHandle* device, unsigned char* buffer, int budgetMs) {
    // The reply carries no acknowledgement to test, and a reply without text is no answer;
    // an acknowledgement of another command is a late answer to an earlier request.
    auto isInfoReply = [](const unsigned char* reply) {
        return (reply[0] != kReportAck || reply[1] == kInfoCommand) && reply[kInfoTextByte] != 0;
    };
    const Clock::time_point start = Clock::now();
    if (ReadAnswer(device, isInfoReply, buffer, kKeyboardReportSize, budgetMs, kInfoReadMs)) return true;
    // A read the interface refused ends the reading early: the rest of the time still
    // passes before the next send.
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (spent < budgetMs) Sleep(static_cast<DWORD>(budgetMs - spent));
    return false;
}

int HidDeviceManager::MonthFromText(const CString& text) {
    static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    for (int i = 0; i < 12; ++i) {
        if (text.Find(kMonths[i]) >= 0) return i + 1;
    }
    return 1;
}

const HidDeviceRecord* HidDeviceManager::FindRecordByDevice(const HidDeviceHandle* device) const {
    if (!device) return nullptr;
    for (const auto& r : m_records) {
        if (r->device.Get() == device) return r.get();
    }
    return nullptr;
}

int HidDeviceManager::GetReleaseNumber() const {
    const HidDeviceRecord* record = FindRecordByDevice(m_currentDevice);
    return record ? record->releaseNumber : 0;
}

CString HidDeviceManager::GetFirmwareVersion() {
    CString result(L"0.0");
    // The slot is read directly: right after a selection change there is no version yet.
    if (!Usable() || !m_currentDevice) return result;
    int release = GetReleaseNumber();
    CString text = QueryText(m_currentDevice);
    if (text.IsEmpty()) return result;

    // The date part lies between the first two commas, as in "Model,Mar 07 2024,...".
    int comma = text.Find(L',');
    CString rest = comma >= 0 ? text.Mid(comma + 1) : text;
    int next = rest.Find(L',');
    CString date = next >= 0 ? rest.Left(next) : CString();
    int year = _wtoi(date.Right(4));
    // Only the date part names the month: a model name may contain "Mar" or "Dec".
    int month = MonthFromText(date);
    int space = date.Find(L' ');
    int day = _wtoi(space >= 0 ? date.Mid(space + 1, 2) : date.Left(2));

    CString hex;
    hex.Format(L"%x", static_cast<unsigned>(release));
    CString major = hex.Left(1);
    CString minor = hex.Right(2);
    result.Format(L"V%s.%s(%04d-%02d-%02d)", major.GetString(), minor.GetString(), year, month, day);
    return result;
}

void HidDeviceManager::CloseDevice(HidDeviceHandle* device) {
    if (!m_blockDevice) return;
    HidDevicePtr closing(device);
    m_blockDevice = nullptr;
}

bool HidDeviceManager::ExchangeBlock(unsigned char* block) {
    if (!m_blockDevice || !block) return false;
    if (!Wrote(hid_write(m_blockDevice, block, kBlockReportSize))) {
        Sleep(2);
        if (!Wrote(hid_write(m_blockDevice, block, kBlockReportSize))) return false;
    }
    return hid_read_timeout(m_blockDevice, block, kBlockReportSize, kBlockReadMs) > 0;
}

HidDeviceHandle* OpenDeviceByIds(int vendorId, int productId, int usagePage, int usage) {
    HidEnumeration list(hid_enumerate(0, 0));
    for (const hid_device_info* info = list.Get(); info; info = info->next) {
        if (info->vendor_id != vendorId || info->product_id != productId || info->usage_page != usagePage ||
            info->usage != usage || !info->path) {
            continue;
        }
        if (HidDeviceHandle* device = hid_open_path(info->path)) return device;
    }
    return nullptr;
}

HidDeviceHandle* OpenBootLoaderDevice(int& vendorId, int& productId) {
    HidDeviceHandle* device = OpenDeviceByIds(kBootLoaderVendorId, kBootLoaderProductId, kBootLoaderUsagePage, kBootLoaderUsage);
    if (device) {
        vendorId = kBootLoaderVendorId;
        productId = kBootLoaderProductId;
    }
    return device;
}
