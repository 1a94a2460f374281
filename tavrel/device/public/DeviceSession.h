// The keyboard's side of the program as the worker thread sees it: the key position
// tables and the default map read from the keyboard, the key maps, the advanced-key
// tables with their slot maps, the key performance table, the settings block's
// device-wide fields, calibration and the factory reset, with the reports that carry
// them; the macro image (MacroImageWriter) and the lighting traffic (LightingTraffic),
// parts it owns; the device table and the connect (DeviceConnection) with what a connect
// leads to; the online update's tasks (OnlineUpdate); and the layout load: the selected
// device entry's settings database and layout file, with the values the program takes
// from them.
// It knows no window; what it needs of the program it asks of its DeviceSessionHost.
//
// Threads. The session belongs to the worker: every member is written there (and by the
// UI thread only before the worker starts). Values the UI thread also touches are not
// here but in SharedDeviceState, which the session reads (the selected profiles, the
// current layer) and whose advanced-key send mask it takes and gives back.
// The connection's interface table, which the UI thread's hot plug also changes, is
// guarded by its own lock (DeviceConnection), and so are the online update's latest
// versions, which the UI thread's update notice reads (OnlineUpdate).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "CString.h"
#include "DeviceConnection.h"
#include "DueWrites.h"
#include "KeyActionRecord.h"
#include "KeyMacroRecord.h"
#include "KeyPerfRecord.h"
#include "KeyboardLayout.h"
#include "LightingTraffic.h"
#include "MacroImageWriter.h"
#include "MacroRecord.h"
#include "OnlineUpdate.h"
#include "ScopedLock.h"
#include "DeviceCalls.h"

class DeviceSessionHost;
class SharedDeviceState;

class DeviceSession final : public DeviceTable, public ConnectionFacts {
public:
    static constexpr int kFunctionLayers = 2;      // layers 0 and 1: the key maps written
    static constexpr int kKeyPositions = 144;      // positions a default map can name
    static constexpr int kMapPositions = 128;      // positions imported from a key map
    static constexpr int kLayerBytes = 512;        // one layer of a key map
    static constexpr int kLayerImageBytes = 768;   // working image of one layer
    static constexpr int kDefaultMapCacheBytes = 800;
    // What the keyboard's advanced-key tables hold.
    static constexpr int kDksSlots = 32;
    static constexpr int kSixByteSlots = 42;
    static constexpr int kTglSlots = 42;
    static constexpr int kDksSteps = 4;
    // The keyboard's onboard profiles: slots 0 to 3, each with its own advanced-key tables.
    static constexpr int kKeyboardProfileSlots = 4;
    static constexpr int kPerfRecordBytes = 8;   // one key of the performance table

    // Where the key position tables come from. While no default map has been read
    // completely they are empty, and the imports that place keys by position (current
    // key map, performance table, key colours) are skipped.
    enum class KeyTableState {
        kNotRead,   // no complete read of the default map yet
        kRead,      // the last read was complete
        kKept,      // the last read was incomplete: the tables of an earlier read stay
    };

    static constexpr int kMatrixRows = 8;
    static constexpr int kMatrixColumns = 32;

    // What the last layout load took from the device entry and its layout file. Written
    // by the layout load on the worker (and by the UI thread before the worker starts);
    // the key names are read by either thread under `keyNamesLock`.
    struct LoadedLayout {
        int entryId = 0;   // the device entry whose layout is loaded
        CString folder;    // names the layout file "layouts\<folder>.xml"
        CString spare1;
        CString spare2;
        int defaultLightMode = 0;
        int defaultBrightness = 0;
        int defaultSpeed = 0;
        // Key codes (low byte) by matrix position row * kMatrixColumns + column.
        std::array<uint8_t, kMatrixRows * kMatrixColumns> keyMatrix{};
        int matrixRowCount = 0;
        int matrixColumnCount = 0;
        // Every key's name as the layout gives it, by key code.
        std::map<int, CString> keyNames;   // under keyNamesLock
        mutable CriticalSection keyNamesLock;
        // Why the last load failed; empty after a success.
        CString error;
    };

    // Its host is bound once it exists (BindHost), before the session runs.
    explicit DeviceSession(SharedDeviceState& shared);
    void BindHost(DeviceSessionHost& host) { m_host.Bind(host); }
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // --- the device table and the connect ---
    // UI thread, before the worker starts: the device table built (DeviceConnection), the
    // program configuration read from `configPath` (Software), the stored entry selected
    // and remembered as the device index.
    void InitDeviceTable(const CString& configPath) override;
    // A keyboard interface arrived or went (the connection's hot plug).
    void InterfaceChanged(bool arrived, const CString& path) override { m_connection.InterfaceChanged(arrived, path); }
    DeviceConnection& Connection() { return m_connection; }
    const DeviceConnection& Connection() const { return m_connection; }
    // Worker, after a connect: with the keyboard, the selected entry is stored and its
    // layout and database loaded, every advanced-key table marked due and the pages read
    // (through the host); without it, the host shows the start view. The tables due for
    // another entry's keyboard are stored under that entry and forgotten here; the ones
    // stored for this entry become due.
    void ApplyConnectResult();
    // The device-table entry the last connect remembered (the device index); none when
    // the index is outside the table.
    std::optional<DeviceEntry> ConnectedEntry() const override;
    // Worker, first step of the restore's task: the connected entry's settings database
    // deleted and made anew with its default rows and its layout loaded again. False,
    // with nothing changed, when there is no connected entry.
    bool RecreateSettingsDatabase();

    // --- the online update's tasks (worker) ---
    OnlineUpdate& Updates() { return m_updates; }

    // --- layout load ---
    // Switches the settings database to `entry` (whose id is `entryId`; none when the
    // device table has no such entry) and loads its layout: the light settings, the key
    // matrix and names, and the keyboard pictures through the host. False when there is
    // no entry or its layout file could not be used (missing, not XML, no "device.info",
    // a number that is not one): the layout values are then left as they were. The
    // switch types of the entry are offered either way.
    bool LoadLayout(int entryId, const DeviceEntry* entry);
    // The same for the device table's entry of that id.
    bool LoadLayout(int entryId);
    LoadedLayout& Layout() { return m_layout; }
    const LoadedLayout& Layout() const { return m_layout; }
    // The program configuration's version and addresses: read on the UI thread before
    // the worker starts, only read afterwards.
    SoftwareConfig& Software() { return m_software; }
    const SoftwareConfig& Software() const override { return m_software; }

    // --- key maps ---
    // Reads the default map, rebuilds the position tables, imports the keyboard's
    // defaults of layer 1 and its current key maps into the selected profile. An
    // incomplete read keeps the tables and the cache of the last complete one of the
    // same device entry (`entryId`, the loaded layout's).
    void ReadKeyTable(int entryId);
    // The host's fixed pause, between reads that are tried again.
    void Pause(DWORD milliseconds);
    // The default map read into the cache and the position tables (to be framed by a begin
    // and end report); an incomplete read keeps what the last complete one of this keyboard
    // gave, and without one the tables are empty.
    void ReadKeyPositions(int entryId);
    // Imports the keyboard's current key map of layers 0 and 1 into the selected
    // profile; nothing unless both layers were read completely. Keys whose records this
    // computer cannot take (a macro it did not write to this keyboard or has no macro
    // for, an advanced key it does not hold) are named in one notice per connection.
    void ReadKeyMap();
    // Keys of the keyboard's current map this computer cannot take, by name.
    struct KeysNotTaken {
        std::vector<CString> macroKeys;
        std::vector<CString> advancedKeys;
    };
    // The key's name on the layout, with its layer when that is not the base layer.
    CString KeyNameOnLayer(int keyCode, int layer) const;
    // One notice per connection naming the keys (nothing when there are none).
    void TellKeysNotTaken(const KeysNotTaken& keys);
    // Advanced-key tables, the macro image when a key plays a macro the keyboard does not
    // hold yet, then the key maps of both layers, from the selected key profile (without
    // one nothing is built and the key maps stay due). True when the keyboard took all of it;
    // otherwise the key maps stay due (nothing of them is written unless the default map
    // was read completely and the tables and macros they refer to were taken).
    [[nodiscard]] bool SendKeyMaps();
    // The same for the current function layer only.
    [[nodiscard]] bool SendCurrentLayerKeyMap();
    // Fills the assignment fields of `record` from a key-action record, in the stored
    // form: a macro by its id among `macroIds` (KeyboardMacroIds).
    void DecodeKeyRecord(const uint8_t* bytes, KeyMacroRecord& record, const std::map<int, int>& macroIds) const;
    // The ids of the stored macros by their place in the keyboard's macro table; empty
    // while a macro change is due or marked (the keyboard's table holds others then), and
    // while the keyboard's table is not known to hold the macros this computer wrote.
    std::map<int, int> KeyboardMacroIds();
    // A macro change is due or marked: the keyboard is to take this computer's macros.
    bool MacrosDue() const;
    // Writes the record of one assignment into a layer image; false when nothing was
    // written.
    bool EncodeKeyAssignment(int position, uint8_t* image, const KeyMacroRecord& record) const;
    // The key's position in the keyboard's maps; -1 when the tables do not hold it.
    int KeyPosition(int keyCode) const;

    // --- advanced-key tables ---
    // What a write of the advanced-key tables came to.
    struct [[nodiscard]] AdvancedKeysSent {
        // Advanced keys that found no room in the keyboard's tables, or hold a key the
        // keyboard cannot name (they are not sent, and their keys keep the default).
        int overflow = 0;
        bool taken = true;     // every table written was acknowledged
    };
    // Builds the DKS, six-byte and TGL tables and slot maps of the selected profile and
    // sends the tables that are due. Tables the keyboard did not take stay due, and so do
    // all of them while no key profile is selected (nothing is built: not taken).
    AdvancedKeysSent SendAdvancedKeys();

    // --- macros (MacroImageWriter) ---
    MacroImageWriter& Macros() { return m_macros; }

    // --- key performance, device settings, calibration, factory reset ---
    // The 8-byte record of one key; the actuation and rt values are written within what
    // the record holds (ClampRecordTravel: below 1 as 1, above 512 as 512).
    static void EncodeKeyPerf(KeyPerfRecord record, uint8_t* bytes);
    // Fills the travel fields; deadzone_state becomes 1 when a dead zone is set and is
    // kept otherwise.
    static void DecodeKeyPerf(const uint8_t* bytes, KeyPerfRecord& record);
    // The keyboard's performance table into KeyPerfs() and the profile's rows; false,
    // with both unchanged, while the table is due (a change the keyboard has not taken is
    // not read over), unless every piece was acknowledged, and when the database refused
    // the rows.
    bool ReadKeyPerformance(int profile);
    // The performance profile's rows. False when the keyboard did not take them, they
    // could not be read, no complete key position table of it is held, or no profile is
    // selected (nothing is built): they stay due. True when they were taken or the profile
    // has no rows to send.
    [[nodiscard]] bool SendKeyPerformance();
    // The device-wide settings into the settings block; false when nothing was written:
    // due when the keyboard did not answer the read or the write, when the stored values
    // could not be read and while no profile is selected.
    [[nodiscard]] bool SendDeviceSettings();
    // 0xA8 while key calibration runs, 0xA9 otherwise.
    [[nodiscard]] bool SendCalibrationMode();
    // The keyboard's factory reset, and the pause while it restores itself; false, with
    // the user told, when the keyboard did not take it.
    [[nodiscard]] bool SendFactoryReset();
    // The factory reset, then a full reload.
    void FactoryReset();

    // --- full reload ---
    // Every page again from the keyboard and the database, the host's part and the
    // keyboard's in turn (after a connect, a factory reset and the keyboard's request).
    void ReloadAll();

    // --- changes that did not reach the keyboard (DueWrites) ---
    // Every write of a stored table marks it due when the keyboard did not take it and
    // written when it did; the idle steps send due tables again (SendDueTables), a connect
    // sends every due table before the pages are read from the keyboard.
    DueWrites& Due() { return m_due; }
    const DueWrites& Due() const { return m_due; }
    // The stored tables a task (WorkerTask) writes; 0 for a task that writes none.
    static int TablesOfTask(int code);
    // Sends the due tables in the order of a profile apply, placed with the position
    // tables of the keyboard that answers now (`entryId`, the loaded layout's), which are
    // read first when no complete read of this keyboard is held.
    void SendPendingChanges(int entryId);
    // Stores the due tables for the next run when they changed since they were last
    // stored (the worker, after every step).
    void KeepDueTablesForNextRun();
    // One idle step's retry of the due tables that may be sent again; the tables that
    // used up their retries meanwhile are named to the user once. True when it sent
    // something (taken or not: each table sent is marked).
    [[nodiscard]] bool SendDueTables();

    // --- lighting (LightingTraffic, placing keys by the position tables here) ---
    LightingTraffic& Lighting() { return m_lighting; }
    const LightingTraffic& Lighting() const { return m_lighting; }

    // --- the keyboard's own reports ---
    // One poll of the reports the keyboard sends on its own (key travel, layer change,
    // reload request), with the keep-alive of the keyboard's calibration mode. True when
    // a report came.
    bool PollInputReport();
    // Travel 0 to 40 of a key-travel report; -1 when its reference is 5 or less.
    static int TravelOfReport(const uint8_t* report);

    // --- the worker's tables, read only: the worker alone writes them (the pages read
    // them through the worker's UI calls, tests between steps) ---
    KeyTableState KeyTables() const { return m_keyTableState; }
    const std::map<int, int>& PositionKeyCodes() const { return m_positionKeyCodes; }
    const std::map<int, int>& KeyCodePositions() const { return m_keyCodePositions; }
    const std::array<uint8_t, kDefaultMapCacheBytes>& DefaultMapCache() const { return m_defaultMapCache; }
    const std::map<int, int>& DksSlots() const { return m_dksSlots; }
    const std::map<int, int>& SixByteSlots() const { return m_sixByteSlots; }
    const std::map<int, int>& TglSlots() const { return m_tglSlots; }
    const std::array<KeyPerfRecord, kMapPositions>& KeyPerfs() const { return m_keyPerfs; }
    const std::map<int, int>& SwitchTypes() const { return m_switchTypes; }
    // The keyboard's onboard profile slot, as its layer report last gave it (0 to
    // kKeyboardProfileSlots - 1: a report naming another slot is not taken).
    int KeyboardProfileSlot() const { return m_keyboardProfileSlot; }

private:
    // The onboard profile slot of a layer report, taken when the keyboard has it.
    void TakeKeyboardProfileSlot(int slot);
    // The switch types the loaded entry's keyboard has, offered through the host.
    void OfferSwitchTypes();
    // Tells the user once that a settings file that was no database has been set aside
    // (the program goes on with a new database).
    void ReportSetAsideDatabase();
    KeyActionContext EncoderContext() const;
    // Reads `pieces` pieces of the default map into the cache; true when every piece
    // was acknowledged (otherwise the cache is left as it was).
    [[nodiscard]] bool ReadDefaultMapPieces(int pieces);
    // Both position tables from the default map cache.
    void RebuildKeyPositions();
    bool DefaultMapCached() const;
    // False when the rows could not be read (the image is then not to be sent).
    [[nodiscard]] bool BuildLayerImage(int layer, int profile, uint8_t* image) const;
    [[nodiscard]] bool WriteLayerImage(int layer, const uint8_t* image);
    // Builds the tables of the rows and writes those of `mask` (the due bits the caller
    // took from the shared send mask); the tables not written completely, or every table
    // of `mask` when no row has an advanced key, are marked due again.
    AdvancedKeysSent BuildAndSendAdvancedKeys(const std::vector<KeyMacroRecord>& rows, int mask, int profileSlot);
    // The full variant, from the rows of this key profile.
    AdvancedKeysSent SendAdvancedTables(int profile);
    // The same for the rows of one function layer, with the tables due taken from them.
    AdvancedKeysSent SendCurrentLayerAdvancedTables(int layer);
    // Due or written, as the write of these tables came to.
    void MarkTables(int tables, bool written);
    // Sends these tables in the order of a profile apply; each send marks its table.
    void SendTables(int tables);
    // The key codes of the loaded layout.
    std::set<int> LayoutKeyCodes() const;
    // Tells the user that the keyboard did not take these tables (they used up their
    // retries): the notice names every change of the user's still due, or says that the
    // keyboard does not answer when these carry no change of the user's.
    void TellTablesNotWritten(int tables);
    // Position tables of the keyboard that answers now, read when no complete read of
    // this keyboard (`entryId`) is held; false when there still are none.
    bool EnsureKeyPositions(int entryId);
    // The macro image goes first when a key of `rows` plays a macro the keyboard does not
    // hold as stored; false when it was needed and not taken, or the rows were not read.
    [[nodiscard]] bool SendMacrosForKeys(const std::optional<std::vector<KeyMacroRecord>>& rows);
    // The selected key profile the key maps are built from; none, with the key maps due,
    // while no profile is selected.
    std::optional<int> KeyProfileToBuild();
    // The rows of the key profile's function layers from `layerFrom` to `layerTo`; none
    // when they could not be read.
    std::optional<std::vector<KeyMacroRecord>> KeyProfileRows(int profile, int layerFrom, int layerTo) const;

    SharedDeviceState& m_shared;
    HostSlot<DeviceSessionHost> m_host;

    DeviceConnection m_connection{m_shared, m_host};
    LoadedLayout m_layout;
    SoftwareConfig m_software;
    OnlineUpdate m_updates{m_shared, m_host, m_connection, m_software, m_layout.folder};
    CString m_reportedSetAside;   // the set-aside settings file the user was told about

    KeyTableState m_keyTableState = KeyTableState::kNotRead;
    int m_keyTableEntryId = 0;   // the device entry whose default map the tables hold
    // Key position tables: position → key code and key code → position.
    std::map<int, int> m_positionKeyCodes;
    std::map<int, int> m_keyCodePositions;
    // Layer 0 of the keyboard's default map as read; all zero until a complete read.
    std::array<uint8_t, kDefaultMapCacheBytes> m_defaultMapCache{};
    // Slots of the advanced keys, keyed by fn_layer * 256 + key_code.
    std::map<int, int> m_dksSlots;
    std::map<int, int> m_sixByteSlots;
    std::map<int, int> m_tglSlots;
    // The macros of the macro image, as MacrosInImage gives them; rebuilt at the start of
    // every key-map write for the key-map encoder.
    std::map<int, std::pair<int, int>> m_macrosInImage;
    int m_keyboardProfileSlot = 0;   // the layer report's onboard profile slot
    // The calibration keep-alive: started with the first poll while calibration runs on
    // the performance page, and the clock of the last one sent.
    bool m_keepAliveStarted = false;
    ULONGLONG m_lastKeepAlive = 0;
    DueWrites m_due;   // made before the parts below, which mark their tables in it
    // What is stored for the connected entry, as KeepDueTablesForNextRun last wrote or the
    // connect read it; -1 before the first connect.
    int m_storedDueTables = -1;
    // The device entry whose keyboard the due tables are for: the one last connected.
    int m_dueEntryId = 0;
    // The user was told, since the last connect, of keys the keyboard holds that this
    // computer cannot take.
    bool m_toldKeysNotTaken = false;
    // Travel settings per key position as last read, and key code → switch type as last
    // written.
    std::array<KeyPerfRecord, kMapPositions> m_keyPerfs{};
    std::map<int, int> m_switchTypes;

    MacroImageWriter m_macros{m_host, m_due};
    LightingTraffic m_lighting{m_shared, m_host, m_due, m_positionKeyCodes, m_keyCodePositions};
};
