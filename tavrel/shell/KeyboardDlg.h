// The main window object of the configuration program. It lives for the whole run and
// owns the device state that the worker thread and the pages share: connection flags,
// the current profile and layer, the key position tables, the default key-map cache,
// the advanced-key slot maps and the send mask.
//
// This file holds the device-link side of the window; its pages and controls join it as
// they are built, and calls on controls that do not exist yet are skipped.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "CString.h"
#include "KeyActionRecord.h"
#include "KeyMacroRecord.h"

// Bits of the advanced-key send mask: which tables are due.
enum AdvancedKeyMask : int {
    kSendDksTable = 1,
    kSendSixByteTable = 2,
    kSendTglTable = 4,
    kSendAllAdvancedTables = 7,
};

class KeyboardDlg {
public:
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

    KeyboardDlg() = default;
    virtual ~KeyboardDlg() = default;
    KeyboardDlg(const KeyboardDlg&) = delete;
    KeyboardDlg& operator=(const KeyboardDlg&) = delete;

    // --- key maps (worker thread) ---
    // Reads the default map, rebuilds the position tables, imports the keyboard's
    // defaults of layer 1 and its current key maps into the selected profile.
    void ReadKeyTable();
    // Imports the keyboard's current key map of layers 0 and 1 into the selected profile.
    void ReadKeyMap();
    // Task 7: advanced-key tables, then the key maps of both layers. False when the
    // default map could not be read completely (nothing of the key maps is written).
    bool SendKeyMaps();
    // Task 23: the same for the current function layer only.
    bool SendCurrentLayerKeyMap();
    // Fills the assignment fields of `record` from a key-action record.
    void DecodeKeyRecord(const uint8_t* bytes, KeyMacroRecord& record) const;
    // Writes the record of one assignment into a layer image; false when nothing was
    // written.
    bool EncodeKeyAssignment(int position, uint8_t* image, const KeyMacroRecord& record) const;

    // --- advanced-key tables (worker thread) ---
    // Builds the DKS, six-byte and TGL tables and slot maps of the selected profile and
    // sends the tables that are due. Answers the number of advanced keys that found no
    // room in the keyboard's tables (they are not sent, and their keys keep the default).
    int SendAdvancedKeys();
    int SendCurrentLayerAdvancedKeys();

    // --- state the pages and the worker share ---
    BYTE m_connected = 0;
    BYTE m_ready = 0;
    BYTE m_firstConnect = 0;
    int m_shownPage = 0;
    int m_restoreTab = 0;
    int m_currentProfile = 0;
    int m_lightProfile = 0;
    int m_currentLayer = 0;
    int m_keyboardProfileSlot = 0;
    int m_advancedKeyMask = 0;

    // Key position tables: position → key code and key code → position.
    std::map<int, int> m_positionKeyCodes;
    std::map<int, int> m_keyCodePositions;
    // Layer 0 of the keyboard's default map as read; all zero until a complete read.
    std::array<uint8_t, kDefaultMapCacheBytes> m_defaultMapCache{};
    // Slots of the advanced keys, keyed by fn_layer * 256 + key_code.
    std::map<int, int> m_dksSlots;
    std::map<int, int> m_sixByteSlots;
    std::map<int, int> m_tglSlots;

protected:
    // The profile chosen in the key assignment page's and the advanced-key page's
    // profile boxes (the current profile while those pages are not built).
    virtual int SelectedKeyProfile() const { return m_currentProfile; }
    virtual int SelectedAdvancedProfile() const { return m_currentProfile; }

private:
    int KeyPosition(int keyCode) const;
    KeyActionContext EncoderContext() const;
    // Reads `pieces` pieces of the default map into the cache; true when every piece
    // was acknowledged.
    bool ReadDefaultMapPieces(int pieces);
    bool DefaultMapCached() const;
    void BuildLayerImage(int layer, int profile, uint8_t* image) const;
    void WriteLayerImage(int layer, const uint8_t* image);
    int BuildAndSendAdvancedKeys(const std::vector<KeyMacroRecord>& rows, int mask, int profileSlot);
};
