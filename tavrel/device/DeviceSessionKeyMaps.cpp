// Key maps: the keyboard's default and current maps read into the position tables and the
// database, and the stored assignments written back as one image per function layer.
//
//   0x07 read default map | 0x08 read current map | 0x09 write map
//   ten pieces per layer at layer * 512 + piece * 56, the tenth declaring 8 bytes
#include <algorithm>
#include <cstring>

#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "KeyCodeTable.h"
#include "KeyboardCommands.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"

namespace {
constexpr uint8_t kReadDefaultMap = 0x07;
constexpr uint8_t kReadCurrentMap = 0x08;
constexpr uint8_t kWriteMap = 0x09;
constexpr int kMapPieces = 10;
constexpr int kMapLastPiece = 8;
constexpr int kDefaultLayerOneFnLayer = 101;  // profile 1 rows: the keyboard's layer-1 defaults
constexpr int kRecognisedPositionsNeeded = 60;
constexpr int kMacroType = 3;   // an assignment that plays a macro
// Texts of "KB.DIALOG": the notice of keys the keyboard holds that this computer cannot take.
constexpr int kKeysNotTakenTitleText = 1852;
constexpr int kKeysNotTakenText = 1853;
constexpr int kMacroKeysText = 1854;
constexpr int kAdvancedKeysText = 1855;
constexpr int kMacroKeysNotTakenText = 1870;
constexpr int kBothKindsText = 1871;

// DKS, MT, TGL, RS, SOCD and OKS: keys whose settings live in the advanced-key tables.
bool IsAdvancedKeyType(int macroType) { return macroType >= 14 && macroType <= 19; }

// A single modifier bit (1, 2, 4 ... 128) gives its usage 0xE0 + index; anything else 0.
int ModifierUsageOfBits(int bits) {
    for (int i = 0; i < 8; ++i) {
        if (bits == (1 << i)) return 0xE0 + i;
    }
    return 0;
}

// The key code a default-map record names; 0 when the position has none.
int KeyCodeOfDefaultRecord(const uint8_t* r) {
    switch (r[0]) {
    case kActionKey: {
        int modifier = ModifierUsageOfBits(r[1]);
        if (modifier) return modifier;
        return r[2] == 0 || r[2] == 0xFF ? 0 : r[2];
    }
    case kActionSpecial:
        if (r[1] == 0xFF) return 255;
        if (r[1] == 0x53) return 70;
        return 0;
    case 0xE0:
        return r[1] + 241;
    default:
        return 0;
    }
}
}  // namespace

int DeviceSession::KeyPosition(int keyCode) const {
    auto it = m_keyCodePositions.find(keyCode);
    return it == m_keyCodePositions.end() ? -1 : it->second;
}

void DeviceSession::DecodeKeyRecord(const uint8_t* bytes, KeyMacroRecord& record, const std::map<int, int>& macroIds) const {
    DecodeStoredKeyAction(KeyActionRecord{bytes[0], bytes[1], bytes[2]}, record, [&macroIds](int index) {
        const auto it = macroIds.find(index);
        return it == macroIds.end() ? 0 : it->second;
    });
}

bool DeviceSession::MacrosDue() const { return m_due.IsDue(DueWrites::kMacros) || m_shared.Unsent().Any(DueWrites::kMacros); }

std::map<int, int> DeviceSession::KeyboardMacroIds() {
    std::map<int, int> ids;
    // A place of the keyboard's macro table holds this computer's macro only where this
    // computer wrote its macros, as stored now, to this keyboard: another computer's
    // macro 1 is not the "M 1" of this one.
    if (MacrosDue() || !m_macros.KeyboardHoldsMacrosWrittenHere()) return ids;
    for (const auto& [id, place] : MacroImageWriter::MacrosInImage()) ids[place.first] = id;
    return ids;
}

KeyActionContext DeviceSession::EncoderContext() const {
    KeyActionContext context;
    context.findMacro = [this](int macroId, int* index, int* playTimes) {
        // A key playing a macro that the macro image left out (beyond the keyboard's
        // table, or without room for its steps) keeps its default rather than point at
        // an empty table entry.
        auto it = m_macrosInImage.find(macroId);
        if (it == m_macrosInImage.end()) return false;
        *index = it->second.first;
        *playTimes = it->second.second;
        return true;
    };
    context.findSlot = [this](uint8_t type, int fnLayer, int keyCode) {
        const std::map<int, int>& slots = type == kActionDks ? m_dksSlots : type == kActionTgl ? m_tglSlots : m_sixByteSlots;
        auto it = slots.find(fnLayer * 256 + keyCode);
        return it == slots.end() ? -1 : it->second;
    };
    context.findPosition = [this](int keyCode) { return KeyPosition(keyCode); };
    context.findAdvancedKey = [](int id, int* type, int* reserved) {
        MagneticKeyRecord key;
        if (!SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(id, key)) return false;
        *type = key.macro_type;
        *reserved = key.reserved;
        return true;
    };
    return context;
}

bool DeviceSession::EncodeKeyAssignment(int position, uint8_t* image, const KeyMacroRecord& record) const {
    if (IsAdvancedKeyType(record.macro_type)) {
        // An advanced key without a slot found no room in the keyboard's tables: its
        // key keeps the record it has rather than pointing at another key's slot.
        KeyActionContext context = EncoderContext();
        uint8_t type = record.macro_type == 14 ? kActionDks : record.macro_type == 16 ? kActionTgl : kActionMt;
        if (context.findSlot(type, record.fn_layer, record.key_code) < 0) return false;
        return EncodeKeyAction(image, position, record, context);
    }
    return EncodeKeyAction(image, position, record, EncoderContext());
}

bool DeviceSession::DefaultMapCached() const {
    return m_defaultMapCache[0] != 0 || m_defaultMapCache[1] != 0 || m_defaultMapCache[2] != 0;
}

bool DeviceSession::ReadDefaultMapPieces(int pieces) {
    int lastLength = pieces == kMapPieces ? kMapLastPiece : kLayerImageBytes - (pieces - 1) * 56;
    // A partial map would write zeros over the keyboard's defaults: only a complete
    // read reaches the cache.
    std::array<uint8_t, kDefaultMapCacheBytes> map{};
    if (!ReadKeyboardPieces(kReadDefaultMap, 0, pieces, lastLength, map.data())) return false;
    m_defaultMapCache = map;
    return true;
}

void DeviceSession::RebuildKeyPositions() {
    m_positionKeyCodes.clear();
    m_keyCodePositions.clear();
    for (int p = 0; p < kKeyPositions; ++p) {
        int keyCode = KeyCodeOfDefaultRecord(&m_defaultMapCache[p * 3]);
        if (keyCode == 0) continue;
        m_positionKeyCodes[p] = keyCode;
        m_keyCodePositions[keyCode] = p;
    }
}

void DeviceSession::ReadKeyPositions(int entryId) {
    if (ReadDefaultMapPieces(kMapPieces)) {
        RebuildKeyPositions();
        m_keyTableState = KeyTableState::kRead;
        m_keyTableEntryId = entryId;
    } else if (m_keyTableState != KeyTableState::kNotRead && m_keyTableEntryId == entryId) {
        // The keyboard did not answer every piece: what the last complete read of this
        // keyboard gave stays, so that no import places keys by a half-read map.
        RebuildKeyPositions();
        m_keyTableState = KeyTableState::kKept;
    } else {
        // Nothing of this keyboard was read completely: no tables, and no cache of
        // another keyboard's defaults for the key map writes.
        m_positionKeyCodes.clear();
        m_keyCodePositions.clear();
        m_defaultMapCache.fill(0);
        m_keyTableState = KeyTableState::kNotRead;
    }
}

void DeviceSession::Pause(DWORD milliseconds) { m_host->DevicePause(milliseconds); }

void DeviceSession::ReadKeyTable(int entryId) {
    // The reads change nothing stored unless they are complete; what the end report
    // answers does not matter to them.
    (void)FramedSequence([&] {
        ReadKeyPositions(entryId);
        if (static_cast<int>(m_positionKeyCodes.size()) <= kRecognisedPositionsNeeded) return true;
        auto& db = SettingsDatabase::GetInstance();
        RecordList<KeyMacroRecord> defaults;
        std::vector<uint8_t> layer1(kLayerImageBytes, 0);
        // Only a complete read makes the keyboard's layer-1 defaults: a partial set
        // would be taken for the whole one by every later reload.
        // A read that failed says nothing of them: they are not made a second time.
        if (db.KeyAssignments().GetKeyMacrosOfLayer(1, kDefaultLayerOneFnLayer, defaults).Empty() &&
            ReadKeyboardPieces(kReadDefaultMap, kLayerBytes, kMapPieces, kMapLastPiece, layer1.data())) {
            std::vector<KeyMacroRecord> rows;
            const std::map<int, int> macroIds = KeyboardMacroIds();
            for (int p = 0; p < kMapPositions; ++p) {
                auto code = m_positionKeyCodes.find(p);
                if (code == m_positionKeyCodes.end() || layer1[p * 3] == 0) continue;
                KeyMacroRecord row;
                row.profile = 1;
                row.fn_layer = kDefaultLayerOneFnLayer;
                row.key_code = code->second;
                DecodeKeyRecord(&layer1[p * 3], row, macroIds);
                if (row.macro_type > 0) rows.push_back(row);
            }
            // Defaults the database refused are read again at the next connect, which finds
            // none stored.
            if (!rows.empty()) (void)db.KeyAssignments().InsertKeyMacros(rows);
        }
        ReadKeyMap();
        return true;
    });
}

bool DeviceSession::EnsureKeyPositions(int entryId) {
    if (m_keyTableState != KeyTableState::kNotRead && m_keyTableEntryId == entryId) return true;
    (void)FramedSequence([&] {
        ReadKeyPositions(entryId);
        return true;
    });
    return m_keyTableState != KeyTableState::kNotRead;
}

namespace {
// A row read back from the keyboard that says the same as the stored one: same type and
// values. Its label stays as it is (a key left to the keyboard's default keeps the
// caption the program gave it).
bool SameAssignment(const KeyMacroRecord& a, const KeyMacroRecord& b) {
    return a.macro_type == b.macro_type && a.macro_value == b.macro_value && a.macro_value2 == b.macro_value2 &&
           a.macro_value3 == b.macro_value3;
}
}  // namespace

void DeviceSession::ReadKeyMap() {
    int profile = m_shared.Selected().key;
    // Key maps still due hold changes the keyboard has not taken, marked ones changes
    // stored and not yet written: not read over.
    if (profile <= 0 || m_due.IsDue(DueWrites::kKeyMaps) || m_shared.Unsent().Any(DueWrites::kKeyMaps)) return;
    auto& db = SettingsDatabase::GetInstance();
    std::vector<KeyMacroRecord> changed;
    const std::map<int, int> macroIds = KeyboardMacroIds();
    // Macros of this computer not yet written go to the keyboard before its keys are used:
    // a macro record then says nothing of what either holds.
    const bool macrosDue = MacrosDue();
    KeysNotTaken notTaken;
    for (int layer = 0; layer < kFunctionLayers; ++layer) {
        std::vector<uint8_t> map(kLayerImageBytes, 0);
        // A piece that was not answered holds no records: the stored keys stay as they are.
        if (!ReadKeyboardPieces(kReadCurrentMap, layer * kLayerBytes, kMapPieces, kMapLastPiece, map.data())) return;
        for (int p = 0; p < kMapPositions; ++p) {
            auto code = m_positionKeyCodes.find(p);
            if (code == m_positionKeyCodes.end() || map[p * 3] == 0) continue;
            KeyMacroRecord row;
            const bool hasRow = db.KeyAssignments().GetKeyMacro(profile, layer, code->second, row);
            // An advanced key is kept in the database alone: the keyboard's record cannot
            // describe it, and a record left from before an interrupted key-map write
            // would replace the key's assignment and orphan its advanced key.
            if (hasRow && IsAdvancedKeyType(row.macro_type)) continue;
            // What the database cannot take: any advanced key, and a macro at a place
            // where this computer has none of its own (every place, until this computer
            // has written its macros to this keyboard).
            const uint8_t* record = &map[p * 3];
            if (record[0] >= kActionDks && record[0] <= kActionOks) {
                notTaken.advancedKeys.push_back(KeyNameOnLayer(code->second, layer));
            } else if (record[0] == kActionMacro && !macrosDue && macroIds.count(record[1]) == 0) {
                notTaken.macroKeys.push_back(KeyNameOnLayer(code->second, layer));
            }
            if (!hasRow) continue;
            const KeyMacroRecord stored = row;
            DecodeKeyRecord(record, row, macroIds);
            if (row.macro_type > 0 && !SameAssignment(row, stored)) changed.push_back(row);
        }
    }
    // Taken over only when no change was marked meanwhile, in one step with the store.
    // Rows the database refuses are not taken, all of them: it keeps the rows it holds,
    // which the pages show, and the next read tries again.
    if (!changed.empty()) {
        (void)m_shared.Unsent().StoreUnlessChanged(DueWrites::kKeyMaps, [&] { (void)db.KeyAssignments().UpdateKeyMacros(changed); });
    }
    TellKeysNotTaken(notTaken);
}

CString DeviceSession::KeyNameOnLayer(int keyCode, int layer) const {
    CString name;
    {
        ScopedLock names(m_layout.keyNamesLock);
        const auto found = m_layout.keyNames.find(keyCode);
        if (found != m_layout.keyNames.end()) name = found->second;
    }
    if (name.IsEmpty()) name = KeyCodeTable::Instance().UsageToKeyName(keyCode);
    if (name.IsEmpty()) name.Format(L"%d", keyCode);
    if (layer != 0) {
        CString onLayer;
        onLayer.Format(L" (FN%d)", layer);
        name += onLayer;
    }
    return name;
}

namespace {
// "macro keys (J, K)": the kind's text and the keys' names.
CString NamedKeys(const CString& kind, const std::vector<CString>& names) {
    CString text = kind + L" (";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) text += L", ";
        text += names[i];
    }
    return text + L")";
}
}  // namespace

void DeviceSession::TellKeysNotTaken(const KeysNotTaken& keys) {
    if (m_toldKeysNotTaken || (keys.macroKeys.empty() && keys.advancedKeys.empty())) return;
    m_toldKeysNotTaken = true;
    auto text = [](int id) { return shell_services::GetLanguageText(L"KB.DIALOG", id); };
    const CString macroKeys = keys.macroKeys.empty() ? CString() : NamedKeys(text(kMacroKeysText), keys.macroKeys);
    const CString advancedKeys = keys.advancedKeys.empty() ? CString() : NamedKeys(text(kAdvancedKeysText), keys.advancedKeys);
    // "macro keys (J, K) and advanced keys (W)"; the places are %1 and %2, and the
    // message's is %s (a language file's text is no format string).
    CString held = macroKeys.IsEmpty() ? advancedKeys : macroKeys;
    if (!macroKeys.IsEmpty() && !advancedKeys.IsEmpty()) {
        held = text(kBothKindsText);
        held.Replace(L"%1", macroKeys);
        held.Replace(L"%2", advancedKeys);
    }
    // Macro keys are also replaced by any change on the macro page, which writes this
    // computer's macros over the steps they play.
    CString message = text(keys.macroKeys.empty() ? kKeysNotTakenText : kMacroKeysNotTakenText);
    message.Replace(L"%s", held);
    m_host->ShowDeviceNotice(message, text(kKeysNotTakenTitleText));
}

bool DeviceSession::BuildLayerImage(int layer, int profile, uint8_t* image) const {
    auto& db = SettingsDatabase::GetInstance();
    auto encodeRows = [&](int rowProfile, int fnLayer) {
        RecordList<KeyMacroRecord> rows;
        if (db.KeyAssignments().GetKeyMacrosOfLayer(rowProfile, fnLayer, rows).Failed()) return false;
        for (const auto& row : rows) {
            if (row->macro_type == 0) continue;
            int position = KeyPosition(row->key_code);
            if (position < 0) continue;
            EncodeKeyAssignment(position, image, *row);
        }
        return true;
    };
    if (layer == 0) {
        std::memcpy(image, m_defaultMapCache.data(), kLayerImageBytes);
    } else if (layer == 1 && !encodeRows(1, kDefaultLayerOneFnLayer)) {
        return false;
    }
    return profile <= 0 || encodeRows(profile, layer);
}

bool DeviceSession::WriteLayerImage(int layer, const uint8_t* image) {
    // Read back: a keyboard that acknowledges the map and does not keep it has not taken it.
    return WriteKeyboardPieces(kWriteMap, layer * kLayerBytes, image, kMapPieces, kMapLastPiece) &&
           ReadBackMatches(kReadCurrentMap, layer * kLayerBytes, image, kMapPieces, kMapLastPiece);
}

std::optional<std::vector<KeyMacroRecord>> DeviceSession::KeyProfileRows(int profile, int layerFrom, int layerTo) const {
    std::vector<KeyMacroRecord> rows;
    for (int layer = layerFrom; layer <= layerTo; ++layer) {
        RecordList<KeyMacroRecord> layerRows;
        if (SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacrosOfLayer(profile, layer, layerRows).Failed()) return std::nullopt;
        for (const auto& row : layerRows) rows.push_back(*row);
    }
    return rows;
}

bool DeviceSession::SendMacrosForKeys(const std::optional<std::vector<KeyMacroRecord>>& rows) {
    // Rows that could not be read tell nothing of the keys: nothing is built from them.
    if (!rows) return false;
    const bool playsMacro = std::any_of(rows->begin(), rows->end(), [](const KeyMacroRecord& row) { return row.macro_type == kMacroType; });
    // A key map naming a macro the keyboard's macro memory does not hold as stored would
    // play an empty or another macro.
    if (!playsMacro || m_macros.KeyboardHoldsStoredMacros()) return true;
    return m_macros.SendMacros();
}

std::optional<int> DeviceSession::KeyProfileToBuild() {
    const std::optional<int> profile = m_shared.Selected().Key();
    // Without a selected key profile the maps would hold the keyboard's defaults only:
    // nothing is built, and they stay due until a profile is selected.
    if (!profile) MarkTables(DueWrites::kKeyMaps, false);
    return profile;
}

bool DeviceSession::SendKeyMaps() {
    const std::optional<int> profile = KeyProfileToBuild();
    if (!profile) return false;
    const AdvancedKeysSent advanced = SendAdvancedTables(*profile);
    // The key maps point at the advanced-key slots and the macros: they go only once
    // those are on the keyboard.
    const bool written = advanced.taken && SendMacrosForKeys(KeyProfileRows(*profile, 0, kFunctionLayers - 1)) && FramedSequence([&] {
        m_macrosInImage = MacroImageWriter::MacrosInImage();
        if (!DefaultMapCached() && !ReadDefaultMapPieces(kMapPieces)) return false;
        for (int layer = 0; layer < kFunctionLayers; ++layer) {
            std::vector<uint8_t> image(kLayerImageBytes, 0);
            // A layer whose rows could not be read would go as the keyboard's defaults.
            if (!BuildLayerImage(layer, *profile, image.data()) || !WriteLayerImage(layer, image.data())) return false;
        }
        return true;
    });
    MarkTables(DueWrites::kKeyMaps, written);
    return written;
}

bool DeviceSession::SendCurrentLayerKeyMap() {
    // One layer for the tables and the map, however the UI thread changes it meanwhile.
    const int layer = m_shared.CurrentLayer();
    const std::optional<int> profile = KeyProfileToBuild();
    if (!profile) return false;
    const AdvancedKeysSent advanced = SendCurrentLayerAdvancedTables(layer);
    const auto rows = KeyProfileRows(*profile, layer, layer);
    const bool written = advanced.taken && SendMacrosForKeys(rows) && FramedSequence([&] {
        m_macrosInImage = MacroImageWriter::MacrosInImage();
        // The whole 768-byte working image: fourteen pieces, the last declaring 40 bytes.
        if (!DefaultMapCached() && !ReadDefaultMapPieces(14)) return false;
        std::vector<uint8_t> image(kLayerImageBytes, 0);
        if (layer == 0) std::memcpy(image.data(), m_defaultMapCache.data(), kLayerImageBytes);
        for (const KeyMacroRecord& row : *rows) {
            if (row.macro_type == 0) continue;
            int position = KeyPosition(row.key_code);
            if (position >= 0) EncodeKeyAssignment(position, image.data(), row);
        }
        return WriteLayerImage(layer, image.data());
    });
    // The other layer may still be due from an earlier write: the whole key maps stay
    // due until a write of them is taken.
    if (!written) MarkTables(DueWrites::kKeyMaps, false);
    return written;
}
