// Advanced-key tables: the DKS (0xA3), six-byte (0xA5) and TGL (0xA7) tables of the
// keyboard's onboard profile, built from the stored advanced keys, and the slot maps the
// key-map encoder refers to.
//
//   DKS entry (24 bytes): key1 (2, low first), key2 (2), four steps of
//     0x10, modifier bits, usage, trigger_state1 (2, low first)
//   six-byte entry: two keyboard-key records (MT, RS, SOCD) or the OKS pair
//   TGL entry (3 bytes): one keyboard-key record
#include <algorithm>
#include <atomic>
#include <vector>

#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "KeyboardCommands.h"
#include "KeyCodeTable.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"

namespace {
constexpr uint8_t kWriteDksTable = 0xA3;
constexpr uint8_t kWriteSixByteTable = 0xA5;
constexpr uint8_t kWriteTglTable = 0xA7;
constexpr int kDksEntryBytes = 24;
constexpr int kDksTableBytes = 768;
constexpr int kSixByteTableBytes = 256;
constexpr int kTglTableBytes = 128;

// A keyboard-key record: a modifier usage becomes its bit with usage 0.
void WriteKeyRecord(uint8_t* at, int usage) {
    at[0] = kActionKey;
    if (usage >= 0xE0 && usage <= 0xE7) {
        at[1] = static_cast<uint8_t>(ModifierUsageToBit(usage));
        at[2] = 0;
    } else {
        at[1] = 0;
        at[2] = static_cast<uint8_t>(usage);
    }
}

void WriteLow16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int MaskBitOf(int macroType) {
    switch (macroType) {
    case 14: return kSendDksTable;
    case 16: return kSendTglTable;
    case 15: case 17: case 18: case 19: return kSendSixByteTable;
    default: return 0;
    }
}

struct AdvancedTables {
    std::vector<uint8_t> dks = std::vector<uint8_t>(kDksTableBytes, 0);
    std::vector<uint8_t> sixByte = std::vector<uint8_t>(kSixByteTableBytes, 0);
    std::vector<uint8_t> tgl = std::vector<uint8_t>(kTglTableBytes, 0);
};

void BuildDksEntry(uint8_t* entry, int advancedKeyId) {
    auto& db = SettingsDatabase::GetInstance();
    MagneticKeyRecord key;
    if (!db.KeyAssignments().GetMagneticKey(advancedKeyId, key)) return;
    WriteLow16(entry, key.key1_value);
    WriteLow16(entry + 2, key.key2_value);
    RecordList<KeyItemRecord> steps;
    db.KeyAssignments().GetKeyItems(advancedKeyId, steps);
    // An entry holds four steps; further steps would run into the next slot.
    size_t count = std::min<size_t>(steps.size(), DeviceSession::kDksSteps);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* step = entry + 4 + 5 * i;
        WriteKeyRecord(step, steps[i]->key_value);
        WriteLow16(step + 3, steps[i]->trigger_state1);
    }
}

void BuildSixByteEntry(uint8_t* entry, const KeyMacroRecord& row) {
    MagneticKeyRecord key;
    if (!SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(row.macro_value, key)) return;
    if (key.macro_type != row.macro_type) return;
    switch (row.macro_type) {
    case 15:
        WriteKeyRecord(entry, key.key1_value);
        WriteKeyRecord(entry + 3, key.key2_value);
        break;
    case 17:
    case 18:
        WriteKeyRecord(entry, row.key_code);
        WriteKeyRecord(entry + 3, row.macro_value3);
        break;
    case 19:
        entry[0] = kActionKey;
        entry[1] = 0;
        entry[2] = static_cast<uint8_t>(row.key_code);
        entry[3] = static_cast<uint8_t>(key.key2_value & 0xFF);
        entry[4] = 0;
        entry[5] = static_cast<uint8_t>(row.macro_value3);
        break;
    default:
        break;
    }
}

void BuildTglEntry(uint8_t* entry, int advancedKeyId) {
    MagneticKeyRecord key;
    if (!SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(advancedKeyId, key) || key.macro_type != 16) return;
    WriteKeyRecord(entry, key.key1_value);
}

// Gives a key the next free slot of a map; false when the key already has one or the
// keyboard's table is full.
bool TakeSlot(std::map<int, int>& slots, int key, int capacity, int* slot, int* overflow) {
    if (slots.count(key)) return false;
    if (static_cast<int>(slots.size()) >= capacity) {
        ++*overflow;
        return false;
    }
    *slot = static_cast<int>(slots.size());
    slots[key] = *slot;
    return true;
}
}  // namespace

int DeviceSession::BuildAndSendAdvancedKeys(const std::vector<KeyMacroRecord>& rows, int mask, int profileSlot) {
    m_dksSlots.clear();
    m_sixByteSlots.clear();
    m_tglSlots.clear();
    AdvancedTables tables;
    int overflow = 0;
    for (const auto& row : rows) {
        int key = row.fn_layer * 256 + row.key_code;
        int slot = 0;
        switch (row.macro_type) {
        case 14:
            if (TakeSlot(m_dksSlots, key, kDksSlots, &slot, &overflow)) BuildDksEntry(&tables.dks[slot * kDksEntryBytes], row.macro_value);
            break;
        case 15: case 17: case 18: case 19:
            if (TakeSlot(m_sixByteSlots, key, kSixByteSlots, &slot, &overflow)) BuildSixByteEntry(&tables.sixByte[slot * 6], row);
            break;
        case 16:
            if (TakeSlot(m_tglSlots, key, kTglSlots, &slot, &overflow)) BuildTglEntry(&tables.tgl[slot * 3], row.macro_value);
            break;
        default:
            break;
        }
    }
    if (m_dksSlots.empty() && m_sixByteSlots.empty() && m_tglSlots.empty()) {
        // Nothing was written: the tables taken as due stay due.
        m_shared.AdvancedKeyMask().fetch_or(mask);
        return overflow;
    }

    SendBeginReport();
    // A table whose pieces were not all acknowledged stays due.
    int stillDue = 0;
    if (!m_sixByteSlots.empty() && (mask & kSendSixByteTable) &&
        !WriteKeyboardPieces(kWriteSixByteTable, profileSlot * kSixByteTableBytes, tables.sixByte.data(), 5, 32)) {
        stillDue |= kSendSixByteTable;
    }
    if (!m_tglSlots.empty() && (mask & kSendTglTable) &&
        !WriteKeyboardPieces(kWriteTglTable, profileSlot * kTglTableBytes, tables.tgl.data(), 3, 16)) {
        stillDue |= kSendTglTable;
    }
    if (!m_dksSlots.empty() && (mask & kSendDksTable) &&
        !WriteKeyboardPieces(kWriteDksTable, profileSlot * kDksTableBytes, tables.dks.data(), 14, 40)) {
        stillDue |= kSendDksTable;
    }
    m_shared.AdvancedKeyMask().fetch_or(stillDue);
    SendEndReport();
    return overflow;
}

int DeviceSession::SendAdvancedKeys() {
    // The due tables are taken before the rows are read: a table the UI thread marks due
    // from here on (its rows may have changed after the read) stays due for the next write.
    const int due = m_shared.AdvancedKeyMask().exchange(0);
    int profile = m_shared.Selected().key;
    std::vector<KeyMacroRecord> rows;
    for (int layer = 0; layer < 2; ++layer) {
        RecordList<KeyMacroRecord> layerRows;
        SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacrosOfLayer(profile, layer, layerRows);
        for (const auto& row : layerRows) rows.push_back(*row);
    }
    return BuildAndSendAdvancedKeys(rows, due, m_keyboardProfileSlot);
}

int DeviceSession::SendCurrentLayerAdvancedKeys(int layer) {
    int profile = m_shared.Selected().advanced;
    if (profile <= 0) return 0;
    const int due = m_shared.AdvancedKeyMask().exchange(0);
    RecordList<KeyMacroRecord> layerRows;
    SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacrosOfLayer(profile, layer, layerRows);
    std::vector<KeyMacroRecord> rows;
    int mask = 0;
    for (const auto& row : layerRows) {
        rows.push_back(*row);
        mask |= MaskBitOf(row->macro_type);
    }
    // Same slot keys as the full variant, so the key map encoder finds them; every kind
    // read is sent. The kinds of this layer's rows are handled here; the others taken as
    // due stay due.
    m_shared.AdvancedKeyMask().fetch_or(due & ~mask);
    return BuildAndSendAdvancedKeys(rows, mask, 0);
}
