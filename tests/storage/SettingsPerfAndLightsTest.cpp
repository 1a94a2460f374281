/*
 * Covers key performance settings, light modes, per-key user colours and music layers, each
 * written through the database and compared with the records that went in. Most tests also store
 * rows of a second profile or set, to show that reads, updates and deletions stay within the one
 * asked for. The colour replacement test looks at the table itself with SQL, since row ids and the
 * id sequence reveal which rows were really rewritten.
 */
#include "OpenDatabaseTest.h"

namespace {

// Derives the fields from one base by different formulas so that mixed-up columns are noticed:
// base 4 gives switch_type 4, key_mode 5, key_actuation -4, rt_press 28 and rt_release -28.
KeyPerfRecord Perf(int profile, int keyCode, int base) {
    KeyPerfRecord r;
    r.profile = profile;
    r.key_code = keyCode;
    r.switch_type = base;
    r.key_mode = base + 1;
    r.key_actuation = -base;
    r.rt_press = base * 7;
    r.rt_release = -base * 7;
    r.deadzone_state = base % 2;
    r.press_deadzone = 0x7FFFFFFF - base;
    r.release_deadzone = -0x7FFFFFFF + base;
    return r;
}

LightRecord Light(int profile, int mode, const CString& name) {
    LightRecord r;
    r.profile = profile;
    r.name = name;
    r.mode = mode;
    r.brightness = mode + 1;
    r.speed = mode + 2;
    r.direction = -mode;
    r.colorful = 1;
    r.colorindex = mode * 3;
    // The top bit is set, so as an int this is -16711936; the round trip shows that negative
    // colour values survive.
    r.color_value = static_cast<int>(0xFF00FF00u);
    r.config_func = 0x1F;
    r.reserved = 9;
    // Lights go in inactive; SetActiveLightMode is what later sets status to 1.
    r.status = 0;
    return r;
}

}  // namespace

TEST_F(OpenDatabaseTest, KeyPerformanceRoundTrip) {
    std::vector<KeyPerfRecord> rows;
    for (int key = 4; key < 40; ++key) rows.push_back(Perf(1, key, key));
    ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs(rows));
    // Uses key code 4 of profile 1 again, so the count and the read below must go by profile.
    ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs({Perf(2, 4, 1)}));
    EXPECT_EQ(db.KeyPerfs().CountKeyPerfs(1), static_cast<int>(rows.size()));

    RecordList<KeyPerfRecord> read;
    ASSERT_EQ(db.KeyPerfs().GetKeyPerfs(1, read).Rows(), static_cast<int>(rows.size()));
    EXPECT_EQ(FieldsOf(read), FieldsOf(rows));

    // One record of the update has no row: the others are written, nothing is added.
    std::vector<KeyPerfRecord> update = {Perf(1, 4, 500), Perf(1, 200, 1), Perf(1, 39, -3)};
    ASSERT_TRUE(db.KeyPerfs().UpdateKeyPerfs(update));
    // Keys 4 and 39 are the first and last rows stored, so these two change in the expected list.
    // Key 200 gets no entry, and the comparison fails if the update added one.
    rows.front() = update[0];
    rows.back() = update[2];
    EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(1, read).Failed());
    EXPECT_EQ(FieldsOf(read), FieldsOf(rows));
    EXPECT_EQ(db.KeyPerfs().GetKeyPerfs(3, read).Rows(), 0);
}

TEST_F(OpenDatabaseTest, LightModesRoundTripAndActiveMode) {
    std::vector<CString> names = AwkwardTexts();
    std::vector<LightRecord> lights;
    for (int mode = 0; mode < static_cast<int>(names.size()); ++mode) {
        lights.push_back(Light(1, mode, names[mode]));
        EXPECT_GT(db.Lighting().InsertLight(lights.back()), 0);
    }
    // Profile 2 gets a mode 3 too, so the mode alone does not identify a row.
    ASSERT_GT(db.Lighting().InsertLight(Light(2, 3, L"other")), 0);
    EXPECT_EQ(db.Lighting().CountLights(1), static_cast<int>(lights.size()));

    RecordList<LightRecord> read;
    ASSERT_EQ(db.Lighting().GetLightsOfProfile(1, read).Rows(), static_cast<int>(lights.size()));
    EXPECT_EQ(FieldsOf(read), FieldsOf(lights));

    // The update is chosen by the record's profile and the mode argument; the record's
    // own mode and name are not written.
    LightRecord change = Light(1, 77, L"not written");
    change.brightness = 4;
    change.speed = 0;
    ASSERT_TRUE(db.Lighting().UpdateLight(3, change));
    LightRecord expected = change;
    // The row keeps the mode it was chosen by and the name it was inserted with; everything else
    // comes from the update record.
    expected.mode = 3;
    expected.name = names[3];
    LightRecord one;
    ASSERT_TRUE(db.Lighting().GetLight(1, 3, one));
    EXPECT_EQ(Fields(one), Fields(expected));
    LightRecord kept = Light(5, 5, L"kept");
    // A mode without a row gives false and must leave the caller's record as it was.
    EXPECT_FALSE(db.Lighting().GetLight(1, 99, kept));
    EXPECT_EQ(Fields(kept), Fields(Light(5, 5, L"kept")));

    ASSERT_TRUE(db.Lighting().SetActiveLightMode(1, 2));
    ASSERT_TRUE(db.Lighting().SetActiveLightMode(1, 4));
    ASSERT_TRUE(db.Lighting().SetActiveLightMode(2, 3));
    EXPECT_EQ(db.Lighting().GetActiveLightMode(1), 4);
    // Setting mode 4 must clear mode 2. If both stayed active, the query would list two modes,
    // whereas GetActiveLightMode returns just one and could hide that.
    EXPECT_EQ(Scalar("SELECT group_concat(mode) FROM t_light_data WHERE profile = 1 AND status = 1"), "4");
    // A mode the profile has no row for: reported, and the active mode stays.
    EXPECT_FALSE(db.Lighting().SetActiveLightMode(1, 99));
    EXPECT_EQ(db.Lighting().GetActiveLightMode(1), 4);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(2), 3);
}

TEST_F(OpenDatabaseTest, UserColoursReplaceOneProfilesSet) {
    std::vector<UserLightRgbRecord> colours;
    // One hundred keys, 4 to 103, with a colour that differs for each: key 4 gets 0x040404. The
    // leading 0 is the row id, which the database assigns.
    for (int key = 4; key < 104; ++key) colours.push_back({0, 1, 1, key, key * 0x010101});
    // The return value is the number of rows inserted, not an id as with InsertLight, so an empty
    // list gives 0.
    ASSERT_EQ(db.Lighting().InsertUserLightColors(colours), static_cast<int>(colours.size()));
    ASSERT_EQ(db.Lighting().InsertUserLightColors({{0, 2, 2, 4, 0xFF}}), 1);
    EXPECT_EQ(db.Lighting().InsertUserLightColors({}), 0);

    RecordList<UserLightRgbRecord> read;
    ASSERT_EQ(db.Lighting().GetUserLightColors(1, read).Rows(), static_cast<int>(colours.size()));
    EXPECT_EQ(FieldsOf(read), FieldsOf(colours));
    ASSERT_TRUE(db.Lighting().DeleteUserLightColors(1));
    EXPECT_EQ(db.Lighting().GetUserLightColors(1, read).Rows(), 0);
    EXPECT_EQ(db.Lighting().GetUserLightColors(2, read).Rows(), 1);
}

TEST_F(OpenDatabaseTest, ReplacingAColourSetTouchesOnlyTheRowsThatDiffer) {
    // On the empty table these rows get ids 1 to 4, which the expected rows below build on.
    ASSERT_EQ(db.Lighting().InsertUserLightColors({{0, 1, 1, 4, 0x10}, {0, 1, 1, 5, 0x20}, {0, 1, 1, 6, 0x30}, {0, 2, 2, 4, 0xFF}}), 4);
    const char* kRows = "SELECT * FROM t_userlightrgb_data ORDER BY rowid";
    // Key 4 as it was, key 5 recoloured, key 6 gone, key 7 new; the set of userlight 2 stays.
    ASSERT_TRUE(db.Lighting().ReplaceUserLightColors(1, {{0, 1, 1, 4, 0x10}, {0, 1, 1, 5, 0x21}, {0, 1, 1, 7, 0x40}}));
    // Key 4 keeps id 1, and key 5 keeps id 2 with its colour now 0x21, which is 33. Id 3 went with
    // key 6 and is not used again, so key 7 gets 5.
    const std::vector<std::string> replaced = {"1|1|1|4|16", "2|1|1|5|33", "4|2|2|4|255", "5|1|1|7|64"};
    EXPECT_EQ(QueryRows(File(), kRows), replaced);
    // The same set again writes nothing.
    ASSERT_TRUE(db.Lighting().ReplaceUserLightColors(1, {{0, 1, 1, 4, 0x10}, {0, 1, 1, 5, 0x21}, {0, 1, 1, 7, 0x40}}));
    EXPECT_EQ(QueryRows(File(), kRows), replaced);
    // The sequence still stands at 5. Deleting and inserting the same rows again would have moved
    // it on, even if the colours looked unchanged.
    EXPECT_EQ(Scalar("SELECT seq FROM sqlite_sequence WHERE name = 't_userlightrgb_data'"), "5");

    // A set that cannot be stored whole leaves the stored one as it was, deletions and
    // recolourings included.
    ExecOn(File(), "CREATE TRIGGER refuse_key BEFORE INSERT ON t_userlightrgb_data WHEN NEW.key_code = 99 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // This set would also recolour key 5 and drop keys 4 and 7, so the failed insert has to undo
    // or prevent those changes as well.
    EXPECT_FALSE(db.Lighting().ReplaceUserLightColors(1, {{0, 1, 1, 5, 0x22}, {0, 1, 1, 99, 0x50}}));
    EXPECT_EQ(QueryRows(File(), kRows), replaced);
}

TEST_F(OpenDatabaseTest, MusicLayerRoundTrip) {
    int profile = 10;
    for (const CString& name : AwkwardTexts()) {
        // Each text gets a profile of its own, starting at 11, so every pass begins without a
        // music layer.
        ++profile;
        EXPECT_EQ(db.Lighting().CountMusicLayers(profile), 0);
        int id = db.Lighting().InsertMusicLayer(profile, name, 2);
        ASSERT_GT(id, 0);
        MusicLayerRecord layer;
        ASSERT_TRUE(db.Lighting().GetMusicLayer(profile, layer));
        EXPECT_EQ(layer.layer_id, id);
        // Name and foremode come from the call; the amplitude of 3 and the backb_right of 5 are
        // values the insert supplies itself.
        MusicLayerRecord expected;
        expected.profile = profile;
        expected.name = name;
        expected.foremode = 2;
        expected.fore_amplitude = 3;
        expected.backb_right = 5;
        EXPECT_EQ(Fields(layer), Fields(expected));
        EXPECT_EQ(Scalar("SELECT sel FROM t_musiclayer_data WHERE layer_id = " + std::to_string(id)), "0");

        MusicLayerRecord change = expected;
        change.name = L"not written";
        change.deviceindex = 2;
        change.foremode = 4;
        change.fore_amplitude = -1;
        change.backmode = 1;
        change.backb_right = 9;
        ASSERT_TRUE(db.Lighting().UpdateMusicLayer(profile, change));
        ASSERT_TRUE(db.Lighting().GetMusicLayer(profile, layer));
        // UpdateMusicLayer leaves the name alone, so the expected record gets the inserted one
        // back.
        change.name = name;
        EXPECT_EQ(Fields(layer), Fields(change));
    }
    MusicLayerRecord kept;
    kept.name = L"kept";
    EXPECT_FALSE(db.Lighting().GetMusicLayer(999, kept));
    EXPECT_EQ(kept.name, L"kept");
}
