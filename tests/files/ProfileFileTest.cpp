// Profile files: export of a profile with every kind of row, import as a new current
// profile with its advanced keys renumbered, and hostile files refused whole.
#include <windows.h>

#include <algorithm>

#include "FileCommandsFixture.h"
#include "ProfileFile.h"
#include "SafeDocumentSave.h"

namespace {

class ProfileFileTest : public FileCommandsTest {
protected:
    // A profile with advanced keys of every kind, assignments pointing at them and at a
    // macro, performance rows, light modes (one of them 255) and a per-key colour.
    int MakeSourceProfile(TestKeyboardDlg& dlg) {
        const int profile = dlg.Profiles().CreateWithDefaults(L"Source");
        MacroRecord macro;
        macro.name = L"Shared macro";
        macro.play_times = 1;
        macro.delay_type = 1;
        m_macroId = Db().Macros().InsertMacro(macro);
        MacroStepRecord step;
        step.macro_id = m_macroId;
        step.type = 2;
        step.value = 4;
        EXPECT_GT(Db().Macros().InsertMacroStep(step), 0);
        for (int kind = 14; kind <= 19; ++kind) {
            MagneticKeyRecord key;
            key.profile = profile;
            key.macro_type = kind;
            // Key codes for MT and TGL, travels for DKS, a switch or mode and a travel pair
            // for the pairs.
            key.key1_value = kind <= 16 ? 20 + kind : kind == 17 ? 1 : 17;
            // Kinds 14 to 16 get 54, 55 and 56 here and 34, 35 and 36 above; kind 17 gets 1 above,
            // kinds 18 and 19 get 17. The pair kinds' 0x000A000A holds 10 in both 16-bit halves.
            key.key2_value = kind >= 17 ? 0x000A000A : 40 + kind;
            key.key1_name = L"K1";
            key.key2_name = L"K2";
            // Kept in the order of the kinds, so m_advIds[k] is the key of kind 14 + k; the
            // assignments below count on that. The key's own key_value is not set here, so a value
            // found after an import must come from the assignments.
            m_advIds.push_back(Db().KeyAssignments().InsertMagneticKey(key));
        }
        // Two steps under the kind 14 key, with states 0x11 and 0x12, so that the import test can
        // tell whether their order is kept.
        for (int i = 0; i < 2; ++i) {
            KeyItemRecord item;
            item.macro_id = m_advIds[0];
            item.trigger_state1 = 0x11 + i;
            item.key_value = 30 + i;
            item.key_name = L"S";
            EXPECT_GT(Db().KeyAssignments().InsertKeyItem(item), 0);
        }
        std::vector<KeyMacroRecord> assignments;
        // Key 4 + k is bound to the advanced key of kind 14 + k. The three pair kinds also carry a
        // second value, 63, 64 and 65 for k of 3 to 5, from which the import has to rebuild their
        // bound key.
        for (int k = 0; k < 6; ++k) {
            KeyMacroRecord a;
            a.profile = profile;
            a.key_code = 4 + k;
            a.macro_type = 14 + k;
            a.macro_value = m_advIds[k];
            a.macro_value2 = 14 + k >= 17 ? 60 + k : 0;
            assignments.push_back(a);
        }
        KeyMacroRecord playsMacro;
        playsMacro.profile = profile;
        playsMacro.key_code = 10;
        playsMacro.macro_type = 3;
        playsMacro.macro_value = m_macroId;
        playsMacro.macro_desc = L"M";
        assignments.push_back(playsMacro);
        EXPECT_TRUE(Db().KeyAssignments().UpdateKeyMacros(assignments));
        std::vector<KeyPerfRecord> perf(1);
        perf[0].profile = profile;
        perf[0].key_code = 7;
        perf[0].switch_type = 3;
        perf[0].key_mode = 1;
        perf[0].key_actuation = 60;
        perf[0].rt_press = 5;
        perf[0].rt_release = 7;
        EXPECT_TRUE(Db().KeyPerfs().UpdateKeyPerfs(perf));
        LightRecord hidden;
        hidden.profile = profile;
        hidden.mode = 255;
        EXPECT_GT(Db().Lighting().InsertLight(hidden), 0);
        LightRecord wave;
        // The row is read first so that the update changes three settings and writes the others
        // back as CreateWithDefaults left them.
        Db().Lighting().GetLight(profile, 2, wave);
        wave.brightness = 77;
        wave.speed = 3;
        wave.color_value = 0x00FF00;
        EXPECT_TRUE(Db().Lighting().UpdateLight(2, wave));
        UserLightRgbRecord colour;
        colour.profile = colour.userlight_id = profile;
        colour.key_code = 4;
        // The file writes the lowest byte first: 0x332211 becomes #112233. The three bytes differ
        // so that a swapped order is noticed.
        colour.key_rgb = 0x332211;
        EXPECT_GT(Db().Lighting().InsertUserLightColors({colour}), 0);
        return profile;
    }
    CString ExportProfile(int profile, const wchar_t* name) {
        XmlDocument document;
        EXPECT_TRUE(BuildProfileDocument(document, Db(), profile, L"Source"));
        const CString path = FilePath(name);
        EXPECT_TRUE(SaveDocumentWhole(document, path));
        return path;
    }

    int m_macroId = 0;
    std::vector<int> m_advIds;
};

TEST_F(ProfileFileTest, ExportedProfileImportsAsANewCurrentProfile) {
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    const int source = MakeSourceProfile(dlg);
    const CString path = ExportProfile(source, L"profile.xml");
    const std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("key_rgb=\"#112233\""), std::string::npos);
    EXPECT_EQ(text.find("mode=\"255\""), std::string::npos) << "mode 255 is never written";
    EXPECT_NE(text.find("key_code=\"10\" layout_desc=\"10\""), std::string::npos);

    AnswerDialogWith(path);
    dlg.ImportProfileFile();
    EXPECT_TRUE(Messages().empty());
    const int imported = Db().Profiles().GetActiveProfile();
    ASSERT_NE(imported, source);
    CString name;
    Db().Profiles().GetProfileName(imported, name);
    EXPECT_EQ(name, CString(L"Source"));

    RecordList<MagneticKeyRecord> keys;
    ASSERT_EQ(Db().KeyAssignments().GetMagneticKeysOfProfile(imported, keys).Rows(), 6);
    // Row k is taken to be kind 14 + k, so the keys must come back in the order in which they were
    // first stored. For k = 0 the bound key is 4, from the key code; for k = 3 it is 63, from the
    // assignment's second value.
    for (int k = 0; k < 6; ++k) {
        const MagneticKeyRecord& key = *keys[k];
        EXPECT_EQ(std::count(m_advIds.begin(), m_advIds.end(), key.macro_id), 0) << "renumbered";
        // The bound key rebuilt from the assignments: the key code, or the pair's second value.
        EXPECT_EQ(key.key_value, key.macro_type <= 16 ? 4 + k : 60 + k) << "kind " << key.macro_type;
        KeyMacroRecord assignment;
        ASSERT_TRUE(Db().KeyAssignments().GetKeyMacro(imported, 0, 4 + k, assignment));
        EXPECT_EQ(assignment.macro_type, 14 + k);
        EXPECT_EQ(assignment.macro_value, key.macro_id) << "points at the key made from the same file";
    }
    RecordList<KeyItemRecord> steps;
    ASSERT_EQ(Db().KeyAssignments().GetKeyItems(keys[0]->macro_id, steps).Rows(), 2);
    EXPECT_EQ(steps[1]->trigger_state1, 0x12);
    KeyMacroRecord playsMacro;
    ASSERT_TRUE(Db().KeyAssignments().GetKeyMacro(imported, 0, 10, playsMacro));
    // Macros are shared between profiles, so unlike the advanced keys the macro keeps its id and
    // the assignment still points at it.
    EXPECT_EQ(playsMacro.macro_value, m_macroId);
    RecordList<KeyPerfRecord> perf;
    EXPECT_FALSE(Db().KeyPerfs().GetKeyPerfs(imported, perf).Failed());
    const auto seven = std::find_if(perf.begin(), perf.end(), [](const auto& p) { return p->key_code == 7; });
    ASSERT_NE(seven, perf.end());
    EXPECT_EQ((*seven)->key_actuation, 60);
    EXPECT_EQ((*seven)->switch_type, 3);
    LightRecord wave;
    ASSERT_TRUE(Db().Lighting().GetLight(imported, 2, wave));
    EXPECT_EQ(wave.brightness, 77);
    EXPECT_EQ(wave.color_value, 0x00FF00);
    RecordList<UserLightRgbRecord> colours;
    ASSERT_EQ(Db().Lighting().GetUserLightColors(imported, colours).Rows(), 1);
    EXPECT_EQ(colours[0]->key_rgb, 0x332211);
    MacroRecord macro;
    Db().Macros().GetMacro(m_macroId, macro);
    EXPECT_EQ(macro.name, CString(L"Shared macro")) << "the local name stays";
    EXPECT_EQ(macro.link_count, 0);
}

// The advanced key's macro_id 5 and the assignment's macro_value 5 belong together, and changing
// one of them makes a file that is well-formed but inconsistent. The texts the cases replace are
// chosen to hit their target: key_code="4" followed by layout_desc occurs in the assignment and
// not in the colour row.
constexpr char kValidProfile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><info name=\"P\"><adv_keys>"
    "<adv_item macro_id=\"5\" profile=\"1\" fn_layer=\"0\" macro_type=\"15\" key1_value=\"4\" key2_value=\"5\" "
    "key1_name=\"A\" key2_name=\"B\" reserved=\"0\"/></adv_keys><macro_info/><key_info>"
    "<item fn_layer=\"0\" key_code=\"4\" layout_desc=\"4\" macro_type=\"15\" macro_value=\"5\" macro_value2=\"0\" "
    "macro_value3=\"0\" macro_desc=\"\"/></key_info><perf_info/><light_mode>"
    "<item mode=\"1\" brightness=\"100\" speed=\"2\" direction=\"0\" colorful=\"0\" colorindex=\"0\" "
    "color_value=\"255\" status=\"1\"/></light_mode><key_light><item key_name=\"A\" key_code=\"4\" "
    "key_rgb=\"#112233\"/></key_light></info></profile>";

// from must occur in kValidProfile, since replace throws std::out_of_range when find gives npos.
// The new text is a std::string so that it can be megabytes long.
std::string Replaced(const char* from, const std::string& to) {
    std::string text = kValidProfile;
    text.replace(text.find(from), std::string(from).size(), to);
    return text;
}

TEST_F(ProfileFileTest, HostileProfileFilesAreRefusedWhole) {
    std::string manyItems;
    // An item takes 51 characters, so this makes about 5.1 million, all well-formed and all for
    // key 4.
    for (int i = 0; i < 100000; ++i) manyItems += "<item key_name=\"A\" key_code=\"4\" key_rgb=\"#112233\"/>";
    // Some entries are wrong only as a whole: the two light rows cannot both be active, and
    // macro_value 6 is a possible id that no advanced key in the file has. Cutting at 200
    // characters ends the text inside the adv_item tag.
    const std::vector<HostileFile> files = {
        {"key code 0", Replaced("key_code=\"4\" layout_desc", "key_code=\"0\" layout_desc"), L"key_code"},
        {"key code 300", Replaced("key_code=\"4\" layout_desc", "key_code=\"300\" layout_desc"), L"key_code"},
        // An MT key the keyboard's table cannot name (it would be sent as 0x2C, Space).
        {"MT tap key 300", Replaced("key1_value=\"4\"", "key1_value=\"300\""), L"key1_value"},
        {"macro type 4", Replaced("macro_type=\"15\" macro_value", "macro_type=\"4\" macro_value")},
        {"two active light rows",
         Replaced("</light_mode>", "<item mode=\"2\" brightness=\"1\" speed=\"1\" direction=\"0\" colorful=\"0\" "
                                   "colorindex=\"0\" color_value=\"0\" status=\"1\"/></light_mode>")},
        {"key_rgb #ZZZZZZ", Replaced("#112233", "#ZZZZZZ")},
        {"100000 items", Replaced("<item key_name=\"A\" key_code=\"4\" key_rgb=\"#112233\"/>", manyItems)},
        {"name of 2 MB", Replaced("name=\"P\"", "name=\"" + std::string(2 * 1024 * 1024, 'x') + "\"")},
        {"speed 9", Replaced("speed=\"2\"", "speed=\"9\"")},
        {"assignment to a missing advanced key", Replaced("macro_value=\"5\"", "macro_value=\"6\"")},
        {"no root", "<?xml version=\"1.0\"?><other/>"},
        {"not XML", "<<<>>>"},
        {"cut off", std::string(kValidProfile).substr(0, 200)},
    };
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    ExpectEachRefusedThenValidImports(files, kValidProfile, [&] { dlg.ImportProfileFile(); }, L"text 1722");
}

TEST_F(ProfileFileTest, AWriteFailingPartWayLeavesTheDatabaseAsItWas) {
    // The last section's rows cannot be stored: everything before them is rolled back,
    // and the user is told what any refused change tells (the file itself is whole).
    ExecOn(DatabaseFile(),
           "CREATE TRIGGER refuse_colours BEFORE INSERT ON t_userlightrgb_data BEGIN SELECT RAISE(ABORT, 'full'); END;");
    // Taken before the window is made, so the comparison covers the window's own start as well as
    // the import.
    const std::string before = Snapshot();
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    // The file has one key_light row, which is enough to set off the trigger; without the trigger
    // the same file imports, as the test above shows.
    AnswerDialogWith(WriteFile(L"valid.xml", kValidProfile));
    dlg.ImportProfileFile();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], L"text 1745");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Db().Profiles().GetActiveProfile(), 0);
}

TEST_F(ProfileFileTest, AProfileWhoseRowsCannotBeReadIsNotExportedWithEmptySections) {
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    const int source = MakeSourceProfile(dlg);
    XmlDocument whole;
    // Shows that the profile can be exported before a table is hidden; otherwise the refusals
    // below would prove nothing.
    ASSERT_TRUE(BuildProfileDocument(whole, Db(), source, L"Source"));
    // Each table the document is made from, unreadable in turn: the document is refused
    // instead of carrying that section empty.
    for (const char* table : {"t_key_macro_data", "t_key_perf_data", "t_light_data", "t_userlightrgb_data",
                              "t_magnetic_key_data", "t_key_item_data"}) {
        SCOPED_TRACE(table);
        const std::string hidden = std::string(table) + "_hidden";
        // Renaming makes the queries on this table fail as on a missing table, which differs from
        // a table that merely has no rows.
        ExecOn(DatabaseFile(), ("ALTER TABLE " + std::string(table) + " RENAME TO " + hidden).c_str());
        XmlDocument document;
        // An EXPECT and not an ASSERT, because the rename below must run even after a failure, so
        // that the table gets its name back before the next one is tried.
        EXPECT_FALSE(BuildProfileDocument(document, Db(), source, L"Source"));
        ExecOn(DatabaseFile(), ("ALTER TABLE " + hidden + " RENAME TO " + std::string(table)).c_str());
    }
    XmlDocument again;
    // Succeeds again with the tables back in place, so the refusals came from the hiding and not
    // from damage done on the way.
    EXPECT_TRUE(BuildProfileDocument(again, Db(), source, L"Source"));
}

TEST_F(ProfileFileTest, ANewProfileWhoseDefaultRowsCannotBeWrittenIsNotKeptHalfMade) {
    // The default configuration rows come last: the profile row and the pages' default
    // rows written before them go too, so no half-made profile shows at the next load.
    ExecOn(DatabaseFile(),
           "CREATE TRIGGER refuse_config BEFORE INSERT ON t_config_data WHEN NEW.profile > 0 "
           "BEGIN SELECT RAISE(ABORT, 'full'); END;");
    const std::string before = Snapshot();
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    // 0 is the result for a profile that could not be made; the ids of stored profiles are above
    // 0.
    EXPECT_EQ(dlg.Profiles().CreateWithDefaults(L"Half made"), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Db().Profiles().GetActiveProfile(), 0);
}

}  // namespace
