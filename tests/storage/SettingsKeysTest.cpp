/*
 * Writes key assignments, advanced keys and advanced-key steps through the fixture's open database
 * and compares what the readers return with the records that went in. The first two tests insert,
 * read, update and read again, editing their expected records in memory alongside each update. Row
 * ids come from the database, so they are checked apart from the field comparison. The last test
 * runs a table of operations in order on one database and looks at whether KeyAssignmentGeneration
 * changed across each.
 */
#include "OpenDatabaseTest.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// The three values are derived from one number but differ, so a mixed-up column shows in the
// comparison: value 7 gives 7, -7 and 7000.
KeyMacroRecord KeyMacro(int profile, int layer, int keyCode, int type, int value, const CString& desc) {
    KeyMacroRecord r;
    r.profile = profile;
    r.fn_layer = layer;
    r.key_code = keyCode;
    r.macro_type = type;
    r.macro_value = value;
    r.macro_value2 = -value;
    r.macro_value3 = value * 1000;
    r.macro_desc = desc;
    return r;
}

}  // namespace

TEST_F(OpenDatabaseTest, KeyAssignmentsRoundTrip) {
    std::vector<CString> texts = AwkwardTexts();
    std::vector<KeyMacroRecord> layer0, layer1;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        layer0.push_back(KeyMacro(1, 0, 4 + i, 2, 4 + i, texts[i]));
        // Layer 1 takes the texts in reverse, so key 4 holds the first text on layer 0 and the
        // last on layer 1. A reader that mixed up the layers would return the wrong texts.
        layer1.push_back(KeyMacro(1, 1, 4 + i, 12, 1, texts[texts.size() - 1 - i]));
    }
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(layer0));
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(layer1));
    // This one row of another profile must stay out of the counts for profile 1 and is the "+ 1"
    // when all rows are read.
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({KeyMacro(2, 0, 4, 2, 4, L"A")}));
    // An empty list counts as success and adds nothing, as the count that follows shows.
    EXPECT_TRUE(db.KeyAssignments().InsertKeyMacros({}));
    EXPECT_EQ(db.KeyAssignments().CountKeyMacros(1), 2 * static_cast<int>(texts.size()));

    RecordList<KeyMacroRecord> rows;
    rows.push_back(std::make_unique<KeyMacroRecord>());  // an earlier call's record: replaced
    ASSERT_EQ(db.KeyAssignments().GetKeyMacrosOfLayer(1, 0, rows).Rows(), static_cast<int>(layer0.size()));
    EXPECT_EQ(FieldsOf(rows), FieldsOf(layer0));
    // The comparison above ignores key_id, so the ascending order of the ids is checked here.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a->key_id < b->key_id; }));
    EXPECT_EQ(db.KeyAssignments().GetKeyMacrosOfProfile(1, rows).Rows(), 2 * static_cast<int>(texts.size()));
    EXPECT_EQ(db.KeyAssignments().GetAllKeyMacros(rows).Rows(), 2 * static_cast<int>(texts.size()) + 1);
    // A layer without rows is an empty result, and the records left in the list by the previous
    // read must be gone.
    EXPECT_EQ(db.KeyAssignments().GetKeyMacrosOfLayer(1, 5, rows).Rows(), 0);
    EXPECT_TRUE(rows.empty());

    // Update: bulk for layer 1, one row for layer 0.
    for (auto& r : layer1) {
        // Profile, layer and key code stay as inserted, since they pick the row. macro_value2 and
        // macro_value3 also keep their first values, -1 and 1000.
        r.macro_type = 6;
        r.macro_value = 0x0183;
        r.macro_desc = L"Player";
    }
    ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacros(layer1));
    // Key code 5 is 4 + 1, the row built from index 1, so the same record replaces layer0[1] in
    // the expected list.
    KeyMacroRecord changed = KeyMacro(1, 0, 5, 3, 7, texts[1]);
    ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(changed));
    layer0[1] = changed;
    EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfLayer(1, 0, rows).Failed());
    EXPECT_EQ(FieldsOf(rows), FieldsOf(layer0));
    // Both layers are read after both updates, because they share their key codes: an update that
    // ignored the layer would show up in the other one.
    EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfLayer(1, 1, rows).Failed());
    EXPECT_EQ(FieldsOf(rows), FieldsOf(layer1));

    KeyMacroRecord one;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(1, 0, 5, one));
    EXPECT_EQ(Fields(one), Fields(changed));
    // A key without a row: not found, record kept; an update of it inserts nothing.
    KeyMacroRecord kept = KeyMacro(9, 9, 9, 9, 9, L"kept");
    EXPECT_FALSE(db.KeyAssignments().GetKeyMacro(1, 0, 99, kept));
    EXPECT_EQ(Fields(kept), Fields(KeyMacro(9, 9, 9, 9, 9, L"kept")));
    // An update that matches no row still returns true, so callers cannot take true as proof that
    // the key has a row; the unchanged count shows nothing was inserted.
    EXPECT_TRUE(db.KeyAssignments().UpdateKeyMacro(KeyMacro(1, 0, 99, 2, 1, L"x")));
    EXPECT_EQ(db.KeyAssignments().CountKeyMacros(1), 2 * static_cast<int>(texts.size()));
}

TEST_F(OpenDatabaseTest, AdvancedKeysAndStepsRoundTrip) {
    std::vector<CString> texts = AwkwardTexts();
    MagneticKeyRecord key;
    key.profile = 3;
    key.name = texts[1];
    // Packs the two key codes into one number, 0x1A in the upper 16 bits and 0x04 in the lower,
    // which gives 0x1A0004.
    key.key_value = (0x1A << 16) | 0x04;
    key.fn_layer = 1;
    key.macro_type = 17;
    key.key1_value = 0x04;
    key.key2_value = 0x1A;
    key.key1_value2 = 55;  // editor-only: not stored
    key.key2_value2 = 66;
    key.key1_name = texts[2];
    key.key2_name = texts[4];
    key.reserved = 120;
    int id = db.KeyAssignments().InsertMagneticKey(key);
    ASSERT_GT(id, 0);
    // A second row with default fields, there to show that the update and the deletion below, both
    // aimed at the first id, leave other rows alone.
    int other = db.KeyAssignments().InsertMagneticKey(MagneticKeyRecord{});
    ASSERT_GT(other, id);

    std::vector<KeyItemRecord> steps;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        KeyItemRecord step;
        step.macro_id = id;
        // Each state follows its own formula so that swapped columns are noticed: step 2 stores 2,
        // -2, 6 and 4.
        step.trigger_state1 = i;
        step.trigger_state2 = -i;
        step.trigger_state3 = i * 3;
        step.trigger_state4 = 1 << i;
        step.key_value = 0xE0 + i;
        step.key_name = texts[i];
        EXPECT_GT(db.KeyAssignments().InsertKeyItem(step), 0);
        steps.push_back(step);
    }

    MagneticKeyRecord read;
    ASSERT_TRUE(db.KeyAssignments().GetMagneticKey(id, read));
    EXPECT_EQ(read.macro_id, id);
    MagneticKeyRecord expected = key;
    // The 55 and 66 set above are not stored, so a read gives 0 for both.
    expected.key1_value2 = expected.key2_value2 = 0;
    EXPECT_EQ(Fields(read), Fields(expected));
    RecordList<KeyItemRecord> items;
    ASSERT_EQ(db.KeyAssignments().GetKeyItems(id, items).Rows(), static_cast<int>(steps.size()));
    EXPECT_EQ(FieldsOf(items), FieldsOf(steps));  // insertion order, key_value2 read as 0

    // The update writes the two keys, their names and reserved only, chosen by the id
    // argument.
    MagneticKeyRecord update;
    // The record names the other row while the argument names the first. Had the update gone by
    // the record, the first row would still show its old keys below.
    update.macro_id = other;
    update.profile = 99;
    update.name = L"ignored";
    update.macro_type = 14;
    update.key1_value = 0x2C;
    update.key2_value = 0x28;
    update.key1_name = L"Space";
    update.key2_name = texts[1];
    update.reserved = -5;
    ASSERT_TRUE(db.KeyAssignments().UpdateMagneticKey(id, update));
    expected.key1_value = 0x2C;
    expected.key2_value = 0x28;
    expected.key1_name = L"Space";
    expected.key2_name = texts[1];
    expected.reserved = -5;
    RecordList<MagneticKeyRecord> keys;
    // Finding the row under profile 3 also proves that the 99 in the update record was not
    // written.
    ASSERT_EQ(db.KeyAssignments().GetMagneticKeysOfProfile(3, keys).Rows(), 1);
    EXPECT_EQ(Fields(*keys[0]), Fields(expected));

    EXPECT_TRUE(db.KeyAssignments().DeleteMagneticKey(id));
    EXPECT_FALSE(db.KeyAssignments().GetMagneticKey(id, read));
    // Deleting the advanced key takes its steps with it; no separate DeleteKeyItems call is
    // needed.
    EXPECT_EQ(db.KeyAssignments().GetKeyItems(id, items).Rows(), 0);
    EXPECT_TRUE(db.KeyAssignments().GetMagneticKey(other, read));
}

// Every writer of key assignments, advanced keys and their steps advances the generation
// a reader compares against, also inside a transaction that is rolled back afterwards;
// the other tables' writers and every reader leave it; an open and a close advance it.
TEST_F(OpenDatabaseTest, EveryStoreOfKeyAssignmentsAdvancesTheirGeneration) {
    KeyMacroRecord key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 2;
    key.macro_value = 4;
    // The rows the cases work on are stored before the first generation is taken, so these inserts
    // do not count towards any case.
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({key}));
    MagneticKeyRecord advanced;
    advanced.profile = 1;
    advanced.macro_type = 14;
    const int advancedId = db.KeyAssignments().InsertMagneticKey(advanced);
    ASSERT_GT(advancedId, 0);
    const int macroId = db.Macros().AddMacro(L"Greeting");
    ASSERT_GT(macroId, 0);
    // The cases share one database and capture by reference, so their order matters: the step
    // deletion finds the step inserted just before it, and later cases see the macro_value of 5
    // set by the first.
    const struct {
        const char* name;
        std::function<bool()> run;
        bool advances;
    } cases[] = {
        {"key assignment updated", [&] { key.macro_value = 5; return db.KeyAssignments().UpdateKeyMacro(key); }, true},
        {"key assignments updated together", [&] { return db.KeyAssignments().UpdateKeyMacros({key}); }, true},
        {"advanced key updated", [&] { return db.KeyAssignments().UpdateMagneticKey(advancedId, advanced); }, true},
        {"advanced-key step inserted",
         [&] {
             KeyItemRecord step;
             step.macro_id = advancedId;
             return db.KeyAssignments().InsertKeyItem(step) > 0;
         },
         true},
        {"advanced-key steps deleted", [&] { return db.KeyAssignments().DeleteKeyItems(advancedId); }, true},
        {"macro deleted, its key given back",
         [&] {
             // The macro is created only to be deleted again. The key record passed to DeleteMacro
             // is what makes this a write to the key assignments.
             const int played = db.Macros().AddMacro(L"Played");
             return played > 0 && db.Macros().DeleteMacro(played, {key});
         },
         true},
        {"key assignment written and rolled back",
         [&] {
             return !db.RunInOneTransaction([&] {
                 (void)db.KeyAssignments().UpdateKeyMacro(key);
                 // Returning false rolls the update back and makes RunInOneTransaction return
                 // false, hence the negation in front of the call.
                 return false;
             });
         },
         true},
        {"macro renamed", [&] { return db.Macros().RenameMacro(macroId, L"Hello"); }, false},
        {"configuration value set", [&] { return db.Profiles().SetConfigValue(0, L"tick_rate", L"1"); }, false},
        {"key assignments read",
         [&] {
             RecordList<KeyMacroRecord> rows;
             return db.KeyAssignments().GetKeyMacrosOfLayer(1, 0, rows).AnyRows();
         },
         false},
        {"database closed and opened", [&] { return db.Close() && db.Open(folder.Path(), L"Vexa"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so an advance made by an earlier one cannot hide a missing one
        // here.
        const std::uint64_t before = db.KeyAssignmentGeneration();
        // The operation itself must succeed; otherwise a failed writer could pass as one that
        // leaves the generation alone.
        EXPECT_TRUE(c.run());
        // Only a difference is asked for, not a step of one, so an operation may advance the
        // generation several times.
        EXPECT_EQ(db.KeyAssignmentGeneration() != before, c.advances);
    }
}
