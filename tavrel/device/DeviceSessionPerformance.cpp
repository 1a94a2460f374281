// Key performance (0xA0 read, 0xA1 write), the device-wide fields of the settings block
// (0x05 / 0x06), the calibration switch (0xA8 on, 0xA9 off) and the factory reset (0xEE).
//
//   performance table  1024 bytes, key position p at 8p, 19 pieces (18 of 56, one of 16)
//   record             0 switch_type | 0xA0, 1 key_mode, 2-3 actuation - 1,
//                      4-5 rt_press - 1, 6-7 rt_release - 1 (low byte, then bit 0 of
//                      the high byte); bits 1-5 of bytes 5 and 7 the dead zones
//   settings fields    request bytes 13 report rate + tick rate * 16, 14 dead zone,
//                      15 key locks, 16 mode bits and debounce level
#include <array>
#include <optional>
#include <vector>

#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "HidDeviceManager.h"
#include "KeyboardCommands.h"
#include "PageId.h"
#include "SettingsBlock.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"

namespace {
constexpr uint8_t kReadPerformance = 0xA0;
constexpr uint8_t kWritePerformance = 0xA1;
constexpr uint8_t kCalibrationOn = 0xA8;
constexpr uint8_t kCalibrationOff = 0xA9;
constexpr uint8_t kFactoryReset = 0xEE;
constexpr int kPerfPieces = 19;
constexpr int kPerfLastPiece = 16;
// Nineteen pieces of 56 bytes: the buffers hold whole pieces.
constexpr int kPerfBufferBytes = kPerfPieces * kKeyboardReportData;
// Texts of "KB.DIALOG".
constexpr int kNotWrittenTitleText = 1760;
constexpr int kFactoryResetNotTakenText = 1768;

// A "t_config_data" value of the profile read, as an integer; 0 when the key has no row.
int ConfigInt(const ProfileSnapshot& stored, const wchar_t* key) {
    const CString* value = stored.ConfigValue(key);
    return value ? _wtoi(*value) : 0;
}

bool ConfigIsOne(const ProfileSnapshot& stored, const wchar_t* key) {
    const CString* value = stored.ConfigValue(key);
    return value && *value == L"1";
}

int NineBits(uint8_t low, uint8_t high) { return (high & 1) * 256 + low + 1; }
}  // namespace

void DeviceSession::EncodeKeyPerf(KeyPerfRecord record, uint8_t* bytes) {
    // Travels beyond what the record's nine bits hold would come out as other values and
    // stray bits (an actuation of 0 as all bits set): they are sent as the nearest it holds.
    record.key_actuation = ClampRecordTravel(record.key_actuation);
    record.rt_press = ClampRecordTravel(record.rt_press);
    record.rt_release = ClampRecordTravel(record.rt_release);
    bool deadZones = record.deadzone_state > 0;
    // Larger stored dead zones would spill into the neighbouring bits: the most the
    // field holds is sent instead.
    record.press_deadzone = ClampDeadZone(record.press_deadzone);
    record.release_deadzone = ClampDeadZone(record.release_deadzone);
    int actuation = record.key_actuation - 1;
    int press = record.rt_press - 1;
    int release = record.rt_release - 1;
    bytes[0] = static_cast<uint8_t>(record.switch_type | 0xA0);
    bytes[1] = static_cast<uint8_t>(record.key_mode);
    bytes[2] = static_cast<uint8_t>(actuation & 0xFF);
    bytes[3] = static_cast<uint8_t>(actuation >> 8);
    bytes[4] = static_cast<uint8_t>(press & 0xFF);
    bytes[5] = static_cast<uint8_t>(press >> 8);
    if (deadZones && record.press_deadzone > 0) bytes[5] |= static_cast<uint8_t>(record.press_deadzone * 2);
    bytes[6] = static_cast<uint8_t>(release & 0xFF);
    bytes[7] = static_cast<uint8_t>(release >> 8);
    if (deadZones && record.release_deadzone > 0) bytes[7] |= static_cast<uint8_t>(record.release_deadzone * 2);
}

void DeviceSession::DecodeKeyPerf(const uint8_t* bytes, KeyPerfRecord& record) {
    record.switch_type = bytes[0] & 0x1F;
    record.key_mode = bytes[1];
    record.key_actuation = NineBits(bytes[2], bytes[3]);
    record.rt_press = NineBits(bytes[4], bytes[5]);
    record.press_deadzone = (bytes[5] >> 1) & 0x1F;
    record.rt_release = NineBits(bytes[6], bytes[7]);
    record.release_deadzone = (bytes[7] >> 1) & 0x1F;
    // A record without dead zones keeps the state held from the previous read.
    if (record.press_deadzone > 0 || record.release_deadzone > 0) record.deadzone_state = 1;
}

bool DeviceSession::ReadKeyPerformance(int profile) {
    // A table still due holds a change the keyboard has not taken, a marked one a change
    // stored and not yet written: not read over.
    if (m_due.IsDue(DueWrites::kKeyPerformance) || m_shared.Unsent().Any(DueWrites::kKeyPerformance)) return false;
    // Records are placed by key position: without the position tables there is nothing
    // to place them by (see m_keyTableState).
    if (m_positionKeyCodes.empty()) return false;
    std::vector<uint8_t> table(kPerfBufferBytes, 0);
    // Pieces that were not acknowledged hold no records: keep what the array and the
    // database hold.
    const bool complete = FramedSequence([&] { return ReadKeyboardPieces(kReadPerformance, 0, kPerfPieces, kPerfLastPiece, table.data()); });
    if (!complete) return false;

    std::array<KeyPerfRecord, kMapPositions> read = m_keyPerfs;
    std::vector<KeyPerfRecord> rows;
    for (int p = 0; p < kMapPositions; ++p) {
        KeyPerfRecord& record = read[p];
        auto code = m_positionKeyCodes.find(p);
        record.profile = profile;
        record.key_code = code == m_positionKeyCodes.end() ? 0 : code->second;
        DecodeKeyPerf(&table[p * kPerfRecordBytes], record);
        if (record.key_code > 0) rows.push_back(record);
    }
    // A change a page marked while the table was read is kept: the read is taken over
    // only when no change is marked, in one step with its store.
    // Rows the database refuses are not taken either: the array keeps what it holds too.
    bool stored = false;
    const bool unchanged = m_shared.Unsent().StoreUnlessChanged(DueWrites::kKeyPerformance, [&] {
        stored = rows.empty() || SettingsDatabase::GetInstance().KeyPerfs().UpdateKeyPerfs(rows);
        if (stored) m_keyPerfs = read;
    });
    return unchanged && stored;
}

bool DeviceSession::SendKeyPerformance() {
    // Nothing is built without a selected profile: the table stays due for one.
    const std::optional<int> profile = m_shared.Selected().Performance();
    if (!profile) {
        MarkTables(DueWrites::kKeyPerformance, false);
        return false;
    }
    RecordList<KeyPerfRecord> rows;
    const RowsRead read = SettingsDatabase::GetInstance().KeyPerfs().GetKeyPerfs(*profile, rows);
    // A table built from rows that could not be read would reset every key: nothing is
    // sent and the table stays due.
    if (read.Failed()) {
        MarkTables(DueWrites::kKeyPerformance, false);
        return false;
    }
    if (read.Empty()) return true;
    // The table is placed by key position and sent whole: without the positions of this
    // keyboard it would be all zeros.
    if (!EnsureKeyPositions(m_layout.entryId)) {
        MarkTables(DueWrites::kKeyPerformance, false);
        return false;
    }

    m_switchTypes.clear();
    std::vector<uint8_t> table(kPerfBufferBytes, 0);
    for (const auto& row : rows) {
        // The table holds positions 0 to 127; the position table reaches 143.
        int position = KeyPosition(row->key_code);
        if (position < 0 || position >= kMapPositions) continue;
        EncodeKeyPerf(*row, &table[position * kPerfRecordBytes]);
        m_switchTypes[row->key_code] = row->switch_type;
    }
    // Read back: a keyboard that acknowledges the table and does not keep it has not taken it.
    const bool written = FramedSequence([&] {
        return WriteKeyboardPieces(kWritePerformance, 0, table.data(), kPerfPieces, kPerfLastPiece) &&
               ReadBackMatches(kReadPerformance, 0, table.data(), kPerfPieces, kPerfLastPiece);
    });
    MarkTables(DueWrites::kKeyPerformance, written);
    return written;
}

bool DeviceSession::SendDeviceSettings() {
    // The device-wide values (profile 0) and the selected profile's, each in one read. A
    // write built from values that could not be read would reset the keyboard's
    // settings: nothing is sent then, and the settings stay due, as they do while no
    // profile is selected (profile 0's rows are no profile's page values).
    const std::optional<int> profile = m_shared.Selected().Performance();
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    ProfileSnapshot device;
    ProfileSnapshot page;
    if (!profile || !database.ReadProfile(0, device) || !database.ReadProfile(*profile, page)) {
        MarkTables(DueWrites::kDeviceSettings, false);
        return false;
    }

    bool built = false;
    const bool written = FramedSequence([&] {
        KeyboardReport reply;
        // A read that was not acknowledged holds the request: a write built from it would
        // reset every other setting of the keyboard.
        if (!ReadSettingsBlock(reply)) return false;
        built = true;
        KeyboardReport write = SettingsWriteFromReply(reply);
        unsigned char* bytes = write.Bytes();
        bytes[13] = static_cast<uint8_t>(ConfigInt(device, L"reporte_rate") + ConfigInt(device, L"tick_rate") * 16);
        bytes[14] = static_cast<uint8_t>(ConfigInt(device, L"dead_zone"));
        bytes[15] = static_cast<uint8_t>((ConfigIsOne(device, L"disable_win") ? 0x01 : 0) |
                                         (ConfigIsOne(device, L"disable_alttab") ? 0x02 : 0) |
                                         (ConfigIsOne(device, L"disable_altf4") ? 0x04 : 0));
        int calibrationBit;
        int actuationCheck = 0;
        if (m_shared.CalibrationRunning()) {
            calibrationBit = 1;
            actuationCheck = ConfigInt(device, L"actuation_check");
        } else {
            calibrationBit = m_shared.ShownPage() == kPerformancePage ? ConfigInt(page, L"debug_mode") : 0;
        }
        bytes[16] = static_cast<uint8_t>(ConfigInt(device, L"perf_tachyon_mode") | ConfigInt(page, L"perf_bottomrapidtrigger_mode") * 2 |
                                         0x04 | calibrationBit * 8 | actuationCheck * 8 | ConfigInt(device, L"debounce_level") * 32);
        const bool taken = SendSettingsWrite(write);
        m_host->DevicePause(400);
        return taken && SettingsBlockHolds(write);
    });
    MarkTables(DueWrites::kDeviceSettings, written);
    return written && built;
}

bool DeviceSession::SendCalibrationMode() {
    return SendKeyboardCommand(m_shared.CalibrationRunning() ? kCalibrationOn : kCalibrationOff);
}

bool DeviceSession::SendFactoryReset() {
    if (!SendKeyboardCommand(kFactoryReset)) {
        // The keyboard did not take it: it keeps its settings, and the reload after this
        // reads them back. The user is told rather than shown a reset that did not happen.
        m_host->ShowDeviceNotice(shell_services::GetLanguageText(L"KB.DIALOG", kFactoryResetNotTakenText),
                                shell_services::GetLanguageText(L"KB.DIALOG", kNotWrittenTitleText));
        return false;
    }
    // The keyboard restores itself meanwhile.
    m_host->DevicePause(3000);
    m_host->DevicePause(3000);
    return true;
}
