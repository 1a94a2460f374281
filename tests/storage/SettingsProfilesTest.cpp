/*
 * Checks that configuration values and profiles written through db.Profiles() come back unchanged,
 * and what unknown ids, activation and deletion do to them. The tests read back through the same
 * open database and use SQL on its tables where the row count or the raw status matters. Within a
 * test the steps build on each other: profile ids are expected to run from 1, so an added insert
 * shifts the numbers after it.
 */
#include "OpenDatabaseTest.h"

namespace {

// Type 1 is what GetProfiles lists; the round-trip test passes 2 to get a profile that the list
// leaves out.
ProfileRecord Profile(const CString& name, int type = 1) {
    ProfileRecord r;
    r.type = type;
    r.name = name;
    r.status = 1;  // not stored: a new profile is inactive
    return r;
}

}  // namespace

TEST_F(OpenDatabaseTest, ConfigValuesReportWhatWasStored) {
    CString value = L"stale";
    ASSERT_TRUE(db.Profiles().GetConfigValue(0, L"version", value));
    EXPECT_EQ(value, L"1.0.1");

    // The same row is overwritten for each text, so the row count checked below stays at that of
    // the defaults.
    for (const CString& text : AwkwardTexts()) {
        ASSERT_TRUE(db.Profiles().SetConfigValue(0, L"reporte_rate", text));
        ASSERT_TRUE(db.Profiles().GetConfigValue(0, L"reporte_rate", value));
        EXPECT_EQ(value, text);
    }
    // A key without a row for the profile: nothing is stored, and the call says so.
    EXPECT_FALSE(db.Profiles().SetConfigValue(0, L"no_such_key", L"1"));
    // Profile 7 has no rows until its defaults are inserted further down, so the write is refused.
    EXPECT_FALSE(db.Profiles().SetConfigValue(7, L"tick_rate", L"1"));
    // Refilled so that the empty string expected after the failed read can only come from the call
    // clearing it.
    value = L"stale";
    EXPECT_FALSE(db.Profiles().GetConfigValue(0, L"no_such_key", value));
    EXPECT_EQ(value, L"");
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_config_data"), "43");

    // Defaults inserted twice: the readers use the first row.
    EXPECT_TRUE(db.InsertDefaultConfig(7));
    EXPECT_TRUE(db.InsertDefaultConfig(7));
    // The highest config_id belongs to the second set of defaults. The read must still give the
    // first set's 0, which tells the sets apart only while switch_type is the key of that last
    // row.
    ExecOn(File(), "UPDATE t_config_data SET value = 'second' WHERE config_id = (SELECT max(config_id) FROM t_config_data)");
    ASSERT_TRUE(db.Profiles().GetConfigValue(7, L"switch_type", value));
    EXPECT_EQ(value, L"0");
}

TEST_F(OpenDatabaseTest, ProfilesRoundTripAndActiveProfile) {
    std::vector<CString> names = AwkwardTexts();
    names.push_back(names[1]);  // names need not be unique
    std::vector<ProfileRecord> expected;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        EXPECT_EQ(db.Profiles().InsertProfile(Profile(names[i])), i + 1);
        expected.push_back(Profile(names[i]));
        expected.back().status = 0;
    }
    int hidden = db.Profiles().InsertProfile(Profile(L"hidden", 2));
    ASSERT_GT(hidden, 0);

    RecordList<ProfileRecord> profiles;
    ASSERT_EQ(db.Profiles().GetProfiles(profiles).Rows(), static_cast<int>(names.size()));
    EXPECT_EQ(FieldsOf(profiles), FieldsOf(expected));
    // The expected records carry no id, so the ids and their order are checked here.
    for (int i = 0; i < static_cast<int>(profiles.size()); ++i) EXPECT_EQ(profiles[i]->profile, i + 1);

    ASSERT_TRUE(db.Profiles().RenameProfile(2, names[4]));
    CString name = L"stale";
    ASSERT_TRUE(db.Profiles().GetProfileName(2, name));
    EXPECT_EQ(name, names[4]);
    EXPECT_FALSE(db.Profiles().GetProfileName(99, name));
    EXPECT_EQ(name, L"");

    EXPECT_EQ(db.Profiles().GetActiveProfile(), 0);
    ASSERT_TRUE(db.Profiles().SetActiveProfile(3));
    // Activating 2 has to clear 3 as well: the group_concat below would list both ids if two rows
    // kept status 1.
    ASSERT_TRUE(db.Profiles().SetActiveProfile(2));
    EXPECT_EQ(db.Profiles().GetActiveProfile(), 2);
    EXPECT_EQ(Scalar("SELECT group_concat(profile) FROM t_profile_data WHERE status = 1"), "2");
    // An unknown id changes nothing and is reported.
    EXPECT_FALSE(db.Profiles().SetActiveProfile(99));
    EXPECT_EQ(db.Profiles().GetActiveProfile(), 2);
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_profile_data WHERE status = 1"), "1");

    // Profile 2 is the active one; no other takes its place, so the active id falls back to 0.
    ASSERT_TRUE(db.Profiles().DeleteProfile(2));
    EXPECT_EQ(db.Profiles().GetActiveProfile(), 0);
    EXPECT_EQ(db.Profiles().GetProfiles(profiles).Rows(), static_cast<int>(names.size()) - 1);
}

TEST_F(OpenDatabaseTest, DeletedProfileLeavesItsRowsToNoLaterProfile) {
    // The caller's sequence for three profiles: profile row, defaults, a row in each table.
    for (int i = 1; i <= 3; ++i) {
        int id = db.Profiles().InsertProfile(Profile(L"P"));
        ASSERT_EQ(id, i);
        EXPECT_TRUE(db.InsertDefaultConfig(id));
        KeyMacroRecord key;
        key.profile = id;
        key.key_code = 4;
        ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({key}));
        KeyPerfRecord perf;
        perf.profile = id;
        ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs({perf}));
        LightRecord light;
        light.profile = id;
        ASSERT_GT(db.Lighting().InsertLight(light), 0);
        ASSERT_GT(db.Lighting().InsertMusicLayer(id, L"Music", 1), 0);
    }
    ASSERT_TRUE(db.Profiles().SetActiveProfile(3));
    // Profile 3 has the highest id, the one that a rule of highest remaining id plus 1 would hand
    // out again: 2 + 1 = 3, where the test expects 4.
    ASSERT_TRUE(db.Profiles().DeleteProfile(3));
    ASSERT_TRUE(db.Profiles().SetActiveProfile(1));

    RecordList<ProfileRecord> profiles;
    EXPECT_EQ(db.Profiles().GetProfiles(profiles).Rows(), 2);
    EXPECT_EQ(db.Profiles().GetActiveProfile(), 1);
    // The deleted profile's rows stay in the file ...
    EXPECT_EQ(db.KeyAssignments().CountKeyMacros(3), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_config_data WHERE profile = 3"), "43");
    // ... and the next profile never sees them: ids are not reused.
    int next = db.Profiles().InsertProfile(Profile(L"P"));
    EXPECT_EQ(next, 4);
    CString value;
    EXPECT_FALSE(db.Profiles().GetConfigValue(next, L"version", value));
    EXPECT_EQ(db.KeyAssignments().CountKeyMacros(next), 0);
    EXPECT_EQ(db.KeyPerfs().CountKeyPerfs(next), 0);
    EXPECT_EQ(db.Lighting().CountLights(next), 0);
    EXPECT_EQ(db.Lighting().CountMusicLayers(next), 0);
    EXPECT_TRUE(db.InsertDefaultConfig(next));
    EXPECT_TRUE(db.Profiles().GetConfigValue(next, L"version", value));
}
