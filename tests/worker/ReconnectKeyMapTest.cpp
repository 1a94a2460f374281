// A keyboard unplugged in the middle of a key-map write and plugged in again: the key-map
// write after the connect sends every advanced-key table the profile needs.
#include "WorkerFixture.h"
#include "AdvancedKeyRows.h"
#include "DueAdvancedTables.h"

#include <dbt.h>

#include <algorithm>
#include <map>

using worker_test::WorkerTest;

namespace {
constexpr int kProfile = 2;

class ReconnectKeyMapTest : public WorkerTest {
protected:
    void Connect() {
        CreateProgramKey(L"101");
        CreateMainWindow();
        dlg.DeviceLink().InitDeviceTable();
        dlg.Shared().CurrentProfile() = kProfile;
        dlg.ProfileHost().PublishSelectedProfiles();
        dlg.QueueTask(kTaskFirstConnect);
        Step();
        Step();   // task 5: the pages and the key table
        Pump();
        ASSERT_EQ(dlg.Shared().Ready(), 1);
    }
    int AdvancedKey(int type, int key1, int key2, const std::vector<int>& stepKeys = {}) {
        return InsertAdvancedKey(db, kProfile, type, key1, key2, stepKeys);
    }
    void Assign(int keyCode, int type, int value, int partner = 0) {
        KeyMacroRecord r;
        r.profile = kProfile;
        r.fn_layer = 0;
        r.key_code = keyCode;
        r.macro_type = type;
        r.macro_value = value;
        r.macro_value3 = partner;
        ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({r}));
    }
    // The key rows of the profile's layer 0, as text.
    std::vector<std::string> Rows() {
        RecordList<KeyMacroRecord> rows;
        EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfLayer(kProfile, 0, rows).Failed());
        std::vector<std::string> out;
        for (const auto& r : rows) {
            out.push_back(std::to_string(r->key_code) + ' ' + std::to_string(r->macro_type) + ' ' + std::to_string(r->macro_value) + ' ' +
                          std::to_string(r->macro_value3));
        }
        return out;
    }
    std::vector<int> Table(const char* memory, size_t size, size_t from, size_t to) {
        const auto& table = keyboard.Memory(memory, size);
        return std::vector<int>(table.begin() + from, table.begin() + to);
    }
};
}  // namespace

TEST_F(ReconnectKeyMapTest, KeyMapWriteAfterAReconnectSendsEveryAdvancedKeyTable) {
    Connect();
    // Keys in the bottom rows, whose part of the key map the interrupted write never
    // reaches: the keyboard keeps their old records.
    auto at = [&](int row, int column) { return dlg.Session().PositionKeyCodes().at(simkbd::DefaultLayoutPosition(row, column)); };
    const int dksKey = at(5, 3), mtKey = at(5, 15), tglKey = at(5, 16), rsKey = at(5, 17), partner = at(4, 16);
    Assign(dksKey, 14, AdvancedKey(14, 0x1E, 0x1F, {0x04, 0x05}));
    Assign(mtKey, 15, AdvancedKey(15, 0xE0, 0x06));
    Assign(tglKey, 16, AdvancedKey(16, 0x0B, 0));
    int rs = AdvancedKey(17, 0, 0);
    Assign(rsKey, 17, rs, partner);
    Assign(partner, 17, rs, rsKey);
    const std::vector<std::string> rows = Rows();

    // The advanced-key page marks every kind due; the tables go out (24 reports), and the
    // keyboard is pulled out six reports into the key maps.
    MakeTablesDue(dlg.Shared(), kSendAllAdvancedTables);
    keyboard.UnplugAfterReports(30);
    dlg.QueueTask(kTaskSendKeyMaps);
    Step();
    ASSERT_FALSE(keyboard.IsPlugged());
    SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, CommandPath());
    Step();
    Pump();
    ASSERT_EQ(dlg.Shared().Connected(), 0);

    // Whatever the tables hold afterwards comes from the write after the connect.
    for (const char* memory : {simkbd::kDksTableMemory, simkbd::kSixByteTableMemory, simkbd::kTglTableMemory}) {
        auto& table = keyboard.Memory(memory, 768);
        std::fill(table.begin(), table.end(), 0);
    }
    // The cut-off key-map write goes out again after the next connect, before the reload
    // reads the keyboard's key maps.
    keyboard.Plug();
    SendDeviceChange(DBT_DEVICEARRIVAL, CommandPath());
    Step();
    Step();   // task 5: the key maps, then the reload
    Pump();
    ASSERT_EQ(dlg.Shared().Ready(), 1);
    EXPECT_EQ(Rows(), rows);   // the keyboard's old records did not replace the advanced keys
    EXPECT_EQ(Table(simkbd::kDksTableMemory, 768, 0, 24),
              (std::vector<int>{0x1E, 0, 0x1F, 0, 0x10, 0, 0x04, 1, 0, 0x10, 0, 0x05, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::map<int, std::vector<int>> entries = {
        {mtKey, {0x10, 0x01, 0x00, 0x10, 0x00, 0x06}},
        {rsKey, {0x10, 0, rsKey, 0x10, 0, partner}},
        {partner, {0x10, 0, partner, 0x10, 0, rsKey}},
    };
    for (const auto& [code, entry] : entries) {
        int slot = dlg.Session().SixByteSlots().at(code);
        EXPECT_EQ(Table(simkbd::kSixByteTableMemory, 256, slot * 6, slot * 6 + 6), entry) << "key " << code;
    }
    EXPECT_EQ(Table(simkbd::kTglTableMemory, 128, 0, 3), (std::vector<int>{0x10, 0, 0x0B}));
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), 0);
    // And the key map points at them.
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    EXPECT_EQ(map[dlg.Session().KeyCodePositions().at(dksKey) * 3], 0x90);
    EXPECT_EQ(map[dlg.Session().KeyCodePositions().at(tglKey) * 3], 0x91);
}

// Advanced keys saved one after the other before the worker writes the key maps: every
// saved kind's table reaches the keyboard with the next key-map write.
TEST_F(ReconnectKeyMapTest, DksThenMtSavedBeforeTheKeyMapWriteBothReachTheKeyboard) {
    Connect();
    auto at = [&](int row, int column) { return dlg.Session().PositionKeyCodes().at(simkbd::DefaultLayoutPosition(row, column)); };
    const int dksKey = at(5, 3), mtKey = at(5, 15);
    const int dks = AdvancedKey(14, 0x1E, 0x1F, {0x04});
    const int mt = AdvancedKey(15, 0xE0, 0x06);
    Assign(dksKey, 14, dks);
    Assign(mtKey, 15, mt);
    for (const char* memory : {simkbd::kDksTableMemory, simkbd::kSixByteTableMemory, simkbd::kTglTableMemory}) {
        auto& table = keyboard.Memory(memory, 768);
        std::fill(table.begin(), table.end(), 0);
    }
    MakeTablesDue(dlg.Shared(), 0);
    dlg.Views().advancedKeys->OnAdvancedKeyEditorSaved(dks);
    dlg.Views().advancedKeys->OnAdvancedKeyEditorSaved(mt);
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), kSendDksTable | kSendSixByteTable);
    Step();
    EXPECT_EQ(Table(simkbd::kDksTableMemory, 768, 0, 12), (std::vector<int>{0x1E, 0, 0x1F, 0, 0x10, 0, 0x04, 1, 0, 0, 0, 0}));
    const int slot = dlg.Session().SixByteSlots().at(mtKey);
    EXPECT_EQ(Table(simkbd::kSixByteTableMemory, 256, slot * 6, slot * 6 + 6),
              (std::vector<int>{0x10, 0x01, 0x00, 0x10, 0x00, 0x06}));
    EXPECT_EQ(Table(simkbd::kTglTableMemory, 128, 0, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), 0);
}
