/*
 * Checks that macros and their steps come back as stored, and that deleting a macro also removes
 * its steps and resets the keys that played it. Expected records are built by hand or by the two
 * helpers and compared field by field with what the readers return. The tests rely on a database
 * without macros, where the first insert gets id 1. The second test goes through the key
 * assignments as well, because DeleteMacro changes rows there.
 */
#include "OpenDatabaseTest.h"

namespace {

// Every field follows from the index, so a step read back in the wrong place is noticed: index 3
// gives type 1, value 7 and delay 30.
MacroStepRecord Step(int macroId, int index, const CString& desc) {
    MacroStepRecord r;
    r.macro_id = macroId;
    r.type = index % 2 ? 1 : 2;
    r.record_index = index;
    r.value = 0x04 + index;
    r.delay_time = 10 * index;
    r.desc = desc;
    return r;
}

// A key plays a macro when macro_type is 3 and macro_value holds the macro's id; DeleteMacro has
// to match on both.
KeyMacroRecord PlaysMacro(int profile, int layer, int keyCode, int macroId) {
    KeyMacroRecord r;
    r.profile = profile;
    r.fn_layer = layer;
    r.key_code = keyCode;
    r.macro_type = 3;
    r.macro_value = macroId;
    r.macro_value2 = 1;
    r.macro_desc = L"M1";
    return r;
}

}  // namespace

TEST_F(OpenDatabaseTest, MacrosAndStepsRoundTrip) {
    std::vector<CString> names = AwkwardTexts();
    std::vector<MacroRecord> macros;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        MacroRecord r;
        r.name = names[i];
        r.link_count = i;
        r.play_times = i + 2;
        r.delay_type = 1 + i % 3;
        r.delay_time = -i;
        r.macro_id = 1000;  // not used by the insert
        int id = db.Macros().InsertMacro(r);
        // Ids count up from 1, so the macro at index i has id i + 1. The update below relies on
        // this when it pairs macros[2] with id 3.
        ASSERT_EQ(id, i + 1);
        macros.push_back(r);
    }
    int added = db.Macros().AddMacro(L"M 1");
    ASSERT_EQ(added, static_cast<int>(names.size()) + 1);
    // Spells out what AddMacro stores besides the name: one play and delay type 1, with the other
    // fields at the record's defaults.
    MacroRecord fresh;
    fresh.name = L"M 1";
    fresh.play_times = 1;
    fresh.delay_type = 1;
    macros.push_back(fresh);

    RecordList<MacroRecord> all;
    ASSERT_EQ(db.Macros().GetAllMacros(all).Rows(), static_cast<int>(macros.size()));
    EXPECT_EQ(FieldsOf(all), FieldsOf(macros));

    // The update writes everything but the name.
    MacroRecord change = macros[2];
    change.macro_id = 3;
    change.name = L"renamed?";
    change.play_times = 9;
    change.delay_type = 3;
    change.delay_time = 250;
    change.link_count = 4;
    ASSERT_TRUE(db.Macros().UpdateMacro(change));
    // Puts the stored name back into the expected record, since "renamed?" must not have reached
    // the table.
    change.name = macros[2].name;
    MacroRecord read;
    ASSERT_TRUE(db.Macros().GetMacro(3, read));
    EXPECT_EQ(read.macro_id, 3);
    EXPECT_EQ(Fields(read), Fields(change));

    // Steps come back sorted by record_index whatever the insertion order.
    std::vector<MacroStepRecord> steps = {Step(3, 2, names[2]), Step(3, 0, names[0]), Step(3, 1, names[4])};
    ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
    EXPECT_GT(db.Macros().InsertMacroStep(Step(3, 3, names[1])), 0);
    // A step of another macro, which the per-macro count leaves out and the deletion must spare: 5
    // steps in all before it, 1 after.
    EXPECT_GT(db.Macros().InsertMacroStep(Step(4, 0, L"other")), 0);
    RecordList<MacroStepRecord> read_steps;
    ASSERT_EQ(db.Macros().GetMacroSteps(3, read_steps).Rows(), 4);
    // The steps went in with indexes 2, 0 and 1, so sorting gives steps[1], steps[2], steps[0],
    // then the one inserted singly.
    std::vector<MacroStepRecord> sorted = {steps[1], steps[2], steps[0], Step(3, 3, names[1])};
    EXPECT_EQ(FieldsOf(read_steps), FieldsOf(sorted));
    EXPECT_EQ(db.Macros().CountMacroSteps(3), 4);
    EXPECT_EQ(db.Macros().CountAllMacroSteps(), 5);
    ASSERT_TRUE(db.Macros().DeleteMacroSteps(3));
    EXPECT_EQ(db.Macros().GetMacroSteps(3, read_steps).Rows(), 0);
    EXPECT_EQ(db.Macros().CountAllMacroSteps(), 1);
}

TEST_F(OpenDatabaseTest, DeletedMacroLeavesItsKeysReassignable) {
    int macro = db.Macros().AddMacro(L"M 1");
    int other = db.Macros().AddMacro(L"M 2");
    ASSERT_TRUE(db.Macros().InsertMacroSteps({Step(macro, 0, L"a"), Step(macro, 1, L"b")}));
    ASSERT_TRUE(db.Macros().InsertMacroSteps({Step(other, 0, L"c")}));
    KeyMacroRecord plain;
    plain.profile = 1;
    plain.key_code = 6;
    // With type 2 the value is not a macro id, so this key must survive the deletion even though
    // the numbers match.
    plain.macro_type = 2;
    plain.macro_value = macro;  // a key code that happens to equal the macro id
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(
        {PlaysMacro(1, 0, 4, macro), PlaysMacro(2, 1, 4, macro), PlaysMacro(1, 0, 5, other), plain}));

    ASSERT_TRUE(db.Macros().DeleteMacro(macro));
    MacroRecord gone;
    EXPECT_FALSE(db.Macros().GetMacro(macro, gone));
    EXPECT_EQ(db.Macros().CountMacroSteps(macro), 0);
    EXPECT_EQ(db.Macros().CountMacroSteps(other), 1);

    // Both keys that played it keep their rows, now at the keyboard's default.
    for (auto [profile, layer] : {std::pair{1, 0}, std::pair{2, 1}}) {
        KeyMacroRecord row;
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(profile, layer, 4, row));
        // Only profile, layer and key code are set: type, values and description must all be back
        // at the record's defaults.
        KeyMacroRecord expected;
        expected.profile = profile;
        expected.fn_layer = layer;
        expected.key_code = 4;
        EXPECT_EQ(Fields(row), Fields(expected));

        // ... and can be assigned again.
        KeyMacroRecord assign = expected;
        assign.macro_type = 2;
        assign.macro_value = 0x2C;
        assign.macro_desc = L"Space";
        ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(assign));
        // UpdateKeyMacro returns true even without a matching row, so only reading the key again
        // proves that its row was still there to update.
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(profile, layer, 4, row));
        EXPECT_EQ(Fields(row), Fields(assign));
    }
    KeyMacroRecord untouched;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(1, 0, 5, untouched));
    EXPECT_EQ(Fields(untouched), Fields(PlaysMacro(1, 0, 5, other)));
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(1, 0, 6, untouched));
    EXPECT_EQ(Fields(untouched), Fields(plain));

    // An id that does not exist: true, nothing removed.
    EXPECT_TRUE(db.Macros().DeleteMacro(999));
    // Profile 1 still has its keys 4, 5 and 6: resetting a key keeps its row, and the unknown id
    // removed none.
    EXPECT_EQ(db.KeyAssignments().CountKeyMacros(1), 3);
    RecordList<MacroRecord> all;
    EXPECT_EQ(db.Macros().GetAllMacros(all).Rows(), 1);
}
