// Advanced keys saved one after the other before the worker writes the key maps: every
// saved kind's table reaches the keyboard with the next key-map write.
#include "WorkerFixture.h"

#include <algorithm>

using worker_test::WorkerTest;

namespace {
constexpr int kProfile = 2;

class AdvancedKeySaveTest : public WorkerTest {
protected:
    // The device table and the profile have to be in place before the connect task runs, and that
    // task queues the page reload which the second step takes. A failed assertion only returns
    // from this helper, not from the test that called it.
    void Connect() {
        CreateProgramKey(L"101");
        CreateMainWindow();
        dlg.InitDeviceTable();
        dlg.m_currentProfile = kProfile;
        dlg.QueueTask(KeyboardDlg::kTaskFirstConnect);
        Step();
        Step();   // task 5: the pages and the key table
        Pump();
        ASSERT_EQ(dlg.m_ready, 1);
    }
    // An advanced key bound to the key on layer 0; its row id.
    int BoundKey(int keyCode, int type, int key1, int key2, int stepKey) {
        MagneticKeyRecord key;
        key.profile = kProfile;
        key.macro_type = type;
        key.key_value = keyCode;
        key.key1_value = key1;
        key.key2_value = key2;
        // The advanced key goes in first because its row id links the rest: the step refers to it
        // as macro_id and the key's assignment as macro_value. A stepKey of 0 stores no step.
        const int id = db.InsertMagneticKey(key);
        if (stepKey) {
            KeyItemRecord step;
            step.macro_id = id;
            step.key_value = stepKey;
            step.trigger_state1 = 1;
            db.InsertKeyItem(step);
        }
        KeyMacroRecord row;
        row.profile = kProfile;
        row.key_code = keyCode;
        row.macro_type = type;
        row.macro_value = id;
        EXPECT_TRUE(db.InsertKeyMacros({row}));
        return id;
    }
    // Tells a written table only by a non-zero byte, so the table must be zeroed beforehand.
    bool Written(const char* memory) {
        const auto& table = keyboard.Memory(memory, 768);
        return std::any_of(table.begin(), table.end(), [](auto byte) { return byte != 0; });
    }
};
}  // namespace

TEST_F(AdvancedKeySaveTest, DksThenMtSavedBeforeTheKeyMapWriteBothReachTheKeyboard) {
    Connect();
    // The key code comes from the table read during the connect; at() throws if the position is
    // not in it.
    const int dks = BoundKey(dlg.m_positionKeyCodes.at(simkbd::DefaultLayoutPosition(5, 3)), 14, 0x1E0A, 0x0A1E, 0x04);
    const int mt = BoundKey(dlg.m_positionKeyCodes.at(simkbd::DefaultLayoutPosition(5, 15)), 15, 0xE0, 0x06, 0);
    // Clears whatever the tables held after the connect, so that a non-zero byte found later comes
    // from the saves below.
    for (const char* memory : {simkbd::kDksTableMemory, simkbd::kSixByteTableMemory, simkbd::kTglTableMemory}) {
        auto& table = keyboard.Memory(memory, 768);
        std::fill(table.begin(), table.end(), 0);
    }
    dlg.m_advancedKeyMask = 0;
    dlg.OnAdvancedKeyEditorSaved(dks);
    dlg.OnAdvancedKeyEditorSaved(mt);
    // The second save must add its bit to the first one's: type 14 sets the DKS bit and type 15
    // the six-byte bit. If it replaced the mask, the DKS table would not be sent.
    EXPECT_EQ(dlg.m_advancedKeyMask, kSendDksTable | kSendSixByteTable);
    Step();
    EXPECT_TRUE(Written(simkbd::kDksTableMemory));
    EXPECT_TRUE(Written(simkbd::kSixByteTableMemory));
    // No key of this kind was saved, so its table stays zero: the write sends just the tables
    // marked in the mask, then clears the mask.
    EXPECT_FALSE(Written(simkbd::kTglTableMemory));
    EXPECT_EQ(dlg.m_advancedKeyMask, 0);
}
