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

#include "AdvancedKeyFunction.h"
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

// The key-action record of what a key slot names: a keyboard key as a keyboard-key record
// (a modifier usage becomes its bit with usage 0), a layer key as its special-function
// record, a media function above one byte as its consumer record (low byte first). False,
// with nothing written, for a value no record can carry: it is never cut to one byte, which
// would name another key.
bool WriteKeyRecord(uint8_t* at, int value) {
    using advanced_key_function::Kind;
    switch (advanced_key_function::KindOf(value)) {
    case Kind::kKey:
        at[0] = kActionKey;
        if (value >= 0xE0 && value <= 0xE7) {
            at[1] = static_cast<uint8_t>(ModifierUsageToBit(value));
            at[2] = 0;
        } else {
            at[1] = 0;
            at[2] = static_cast<uint8_t>(value);
        }
        return true;
    case Kind::kLayer:
        at[0] = kActionSpecial;
        at[1] = static_cast<uint8_t>(value & 0xFF);
        at[2] = static_cast<uint8_t>(value >> 8);
        return true;
    case Kind::kMedia:
        at[0] = kActionConsumer;
        at[1] = static_cast<uint8_t>(value & 0xFF);
        at[2] = static_cast<uint8_t>(value >> 8);
        return true;
    default:
        return false;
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

// The entry builders answer false when an MT or TGL key names nothing a record can carry;
// the entry is then left empty and the key gets no slot.
bool BuildDksEntry(uint8_t* entry, int advancedKeyId) {
    auto& db = SettingsDatabase::GetInstance();
    MagneticKeyRecord key;
    if (!db.KeyAssignments().GetMagneticKey(advancedKeyId, key)) return true;
    WriteLow16(entry, key.key1_value);
    WriteLow16(entry + 2, key.key2_value);
    RecordList<KeyItemRecord> steps;
    // Steps that could not be read leave the entry without steps (its slot stays the key's).
    (void)db.KeyAssignments().GetKeyItems(advancedKeyId, steps);
    // An entry holds four steps; further steps would run into the next slot.
    size_t count = std::min<size_t>(steps.size(), DeviceSession::kDksSteps);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* step = entry + 4 + 5 * i;
        // A value no record can carry leaves the step's key empty rather than name
        // another key.
        (void)WriteKeyRecord(step, steps[i]->key_value);
        WriteLow16(step + 3, steps[i]->trigger_state1);
    }
    return true;
}

bool BuildSixByteEntry(uint8_t* entry, const KeyMacroRecord& row) {
    MagneticKeyRecord key;
    if (!SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(row.macro_value, key)) return true;
    if (key.macro_type != row.macro_type) return true;
    switch (row.macro_type) {
    case 15:
        return WriteKeyRecord(entry, key.key1_value) && WriteKeyRecord(entry + 3, key.key2_value);
    case 17:
    case 18:
        return WriteKeyRecord(entry, row.key_code) && WriteKeyRecord(entry + 3, row.macro_value3);
    case 19:
        if (row.key_code < 0 || row.key_code > 0xFF || row.macro_value3 < 0 || row.macro_value3 > 0xFF) return false;
        entry[0] = kActionKey;
        entry[1] = 0;
        entry[2] = static_cast<uint8_t>(row.key_code);
        entry[3] = static_cast<uint8_t>(key.key2_value & 0xFF);
        entry[4] = 0;
        entry[5] = static_cast<uint8_t>(row.macro_value3);
        return true;
    default:
        return true;
    }
}

bool BuildTglEntry(uint8_t* entry, int advancedKeyId) {
    MagneticKeyRecord key;
    if (!SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(advancedKeyId, key) || key.macro_type != 16) return true;
    return WriteKeyRecord(entry, key.key1_value);
}

// Gives a key the next free slot of a map and builds its entry there; false when the key
// already has one, the keyboard's table is full or the entry could not be built (the key
// is then left without a slot, its entry empty).
template <typename Build>
bool TakeSlot(std::map<int, int>& slots, int key, int capacity, uint8_t* table, int entryBytes, int* overflow, Build build) {
    if (slots.count(key)) return false;
    if (static_cast<int>(slots.size()) >= capacity) {
        ++*overflow;
        return false;
    }
    const int slot = static_cast<int>(slots.size());
    uint8_t* entry = table + slot * entryBytes;
    if (!build(entry)) {
        std::fill(entry, entry + entryBytes, 0);
        ++*overflow;
        return false;
    }
    slots[key] = slot;
    return true;
}
}  // namespace

DeviceSession::AdvancedKeysSent DeviceSession::BuildAndSendAdvancedKeys(const std::vector<KeyMacroRecord>& rows, int mask,
                                                                       int profileSlot) {
    m_dksSlots.clear();
    m_sixByteSlots.clear();
    m_tglSlots.clear();
    AdvancedTables tables;
    AdvancedKeysSent sent;
    for (const auto& row : rows) {
        int key = row.fn_layer * 256 + row.key_code;
        switch (row.macro_type) {
        case 14:
            TakeSlot(m_dksSlots, key, kDksSlots, tables.dks.data(), kDksEntryBytes, &sent.overflow,
                     [&](uint8_t* entry) { return BuildDksEntry(entry, row.macro_value); });
            break;
        case 15: case 17: case 18: case 19:
            TakeSlot(m_sixByteSlots, key, kSixByteSlots, tables.sixByte.data(), 6, &sent.overflow,
                     [&](uint8_t* entry) { return BuildSixByteEntry(entry, row); });
            break;
        case 16:
            TakeSlot(m_tglSlots, key, kTglSlots, tables.tgl.data(), 3, &sent.overflow,
                     [&](uint8_t* entry) { return BuildTglEntry(entry, row.macro_value); });
            break;
        default:
            break;
        }
    }
    if (m_dksSlots.empty() && m_sixByteSlots.empty() && m_tglSlots.empty()) {
        // Nothing was written: the tables taken as due stay due.
        m_shared.MarkAdvancedTablesDue(mask);
        return sent;
    }

    // A table whose pieces were not all acknowledged stays due, and so does every table
    // after it: a keyboard that refuses one piece is not sent the rest.
    int stillDue = mask;
    bool allTablesSent = false;
    const bool written = FramedSequence([&] {
        struct Table {
            int bit;
            bool used;
            uint8_t command;
            int bytes;
            const std::vector<uint8_t>& image;
            int pieces;
            int lastPiece;
        };
        const Table order[] = {
            {kSendSixByteTable, !m_sixByteSlots.empty(), kWriteSixByteTable, kSixByteTableBytes, tables.sixByte, 5, 32},
            {kSendTglTable, !m_tglSlots.empty(), kWriteTglTable, kTglTableBytes, tables.tgl, 3, 16},
            {kSendDksTable, !m_dksSlots.empty(), kWriteDksTable, kDksTableBytes, tables.dks, 14, 40},
        };
        for (const Table& table : order) {
            if (!(mask & table.bit)) continue;
            // A table without a key is not sent.
            if (table.used && !WriteKeyboardPieces(table.command, profileSlot * table.bytes, table.image.data(), table.pieces, table.lastPiece)) {
                return false;
            }
            stillDue &= ~table.bit;
        }
        allTablesSent = true;
        return true;
    });
    // Without the end report's answer the keyboard may not keep what it was sent.
    m_shared.MarkAdvancedTablesDue(allTablesSent && !written ? mask : stillDue);
    sent.taken = written;
    return sent;
}

DeviceSession::AdvancedKeysSent DeviceSession::SendAdvancedTables(int profile) {
    // The due tables are taken before the rows are read: a table the UI thread marks due
    // from here on (its rows may have changed after the read) stays due for the next write.
    const int due = m_shared.TakeDueAdvancedTables();
    const auto rows = KeyProfileRows(profile, 0, kFunctionLayers - 1);
    if (!rows) {
        // Tables built from rows that could not be read would clear the keyboard's.
        m_shared.MarkAdvancedTablesDue(due);
        return {0, false};
    }
    return BuildAndSendAdvancedKeys(*rows, due, m_keyboardProfileSlot);
}

DeviceSession::AdvancedKeysSent DeviceSession::SendAdvancedKeys() {
    // Without a selected key profile the tables stay due for a write built from one.
    const std::optional<int> profile = m_shared.Selected().Key();
    if (!profile) return {0, false};
    return SendAdvancedTables(*profile);
}

DeviceSession::AdvancedKeysSent DeviceSession::SendCurrentLayerAdvancedTables(int layer) {
    int profile = m_shared.Selected().advanced;
    if (profile <= 0) return {};
    const int due = m_shared.TakeDueAdvancedTables();
    RecordList<KeyMacroRecord> layerRows;
    if (SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacrosOfLayer(profile, layer, layerRows).Failed()) {
        m_shared.MarkAdvancedTablesDue(due);
        return {0, false};
    }
    std::vector<KeyMacroRecord> rows;
    int mask = 0;
    for (const auto& row : layerRows) {
        rows.push_back(*row);
        mask |= MaskBitOf(row->macro_type);
    }
    // Same slot keys as the full variant, so the key map encoder finds them; every kind
    // read is sent. The kinds of this layer's rows are handled here; the others taken as
    // due stay due.
    m_shared.MarkAdvancedTablesDue(due & ~mask);
    return BuildAndSendAdvancedKeys(rows, mask, 0);
}
