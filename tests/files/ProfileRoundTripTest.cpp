// Profile files round trip: a profile as the program itself writes it (advanced keys of
// every kind from the editor's own column values and bindings, remapped keys on both
// layers, the keyboard's layer defaults of profile 1, every light mode, a colour on every
// key) is exported, imported into a fresh database, and every row comes back (ids aside).
// Also: after an import exactly one light mode is active.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "AdvancedKeyBindings.h"
#include "AdvancedKeyValues.h"
#include "FileCommandsFixture.h"
#include "ProfileFile.h"
#include "SafeDocumentSave.h"

namespace {

// One advanced key as the editor saves it: its kind, the settings its controls hold, and
// the key or key pair it is bound to on a layer.
struct AdvancedKeyCase {
    const char* what;
    int kind;
    // Goes into the binding alone; the stored key record keeps fn_layer 0 whatever this says.
    int layer;
    int firstKey;
    int secondKey;   // pairs only
    std::function<void(AdvancedKeySettings&)> edit;
    std::vector<DksStepRow> steps{};   // DKS only
};

const std::vector<AdvancedKeyCase>& AdvancedKeyCases() {
    // A function-local static is built on the first call and lives on, so the reference stays
    // valid. The cases bind keys 4 to 22 with no key used twice, and MakeEverythingProfile remaps
    // 30 to 34 and tunes 35; a new case needs keys outside these, or it can overwrite the rows of
    // another.
    static const std::vector<AdvancedKeyCase> cases = {
        {"DKS as the editor opens", kEditDks, 0, 4, 0, [](AdvancedKeySettings&) {},
         {{L"A", 4, 0x3FF}, {L"Player", 0x183, 0x0F8}, {L"Vol+", 0xE9, 0x0C0}, {L"", 3, 0x200}}},
        {"DKS with other stage travels", kEditDks, 1, 5, 0,
         [](AdvancedKeySettings& s) {
             s.dksTravel[0] = 1;
             s.dksTravel[1] = 40;
             s.dksTravel[2] = 35;
             s.dksTravel[3] = 2;
         },
         {{L"B", 5, 0x001}, {L"", 1, 0x018}, {L"", 2, 0x040}, {L"", 3, 0x000}}},
        {"MT of a key and a media key", kEditMt, 0, 6, 0,
         [](AdvancedKeySettings& s) {
             s.slots[0] = {L"C", 6};
             s.slots[1] = {L"Player", 0x183};
         }},
        {"MT with the longest hold on a layer key", kEditMt, 1, 7, 0,
         [](AdvancedKeySettings& s) {
             s.slots[0] = {L"LCtrl", 0xE0};
             s.slots[1] = {L"FN7", 0x7FF};
             s.holdSlider = 100;
         }},
        {"TGL of a layer key", kEditTgl, 0, 8, 0, [](AdvancedKeySettings& s) { s.slots[0] = {L"FN2", 0x2FF}; }},
        {"RS as the editor opens", kEditRs, 0, 9, 10, [](AdvancedKeySettings&) {}},
        {"RS switched on, deepest actuation", kEditRs, 1, 11, 12,
         [](AdvancedKeySettings& s) {
             s.rsSwitch = 1;
             s.rsActuation = 170;
         }},
        {"SOCD first key wins, switch on", kEditSocd, 0, 13, 14,
         [](AdvancedKeySettings& s) {
             s.socdMode = 16;
             s.socdSwitch = 1;
             s.socdActuation = 5;
         }},
        {"SOCD neutral", kEditSocd, 0, 15, 16, [](AdvancedKeySettings& s) { s.socdMode = 48; }},
        {"OKS both keys", kEditOks, 0, 17, 18, [](AdvancedKeySettings&) {}},
        {"OKS first key only", kEditOks, 0, 19, 20, [](AdvancedKeySettings& s) { s.oksMode = 32; }},
        {"OKS second key only, longest travels", kEditOks, 1, 21, 22,
         [](AdvancedKeySettings& s) {
             s.oksMode = 48;
             s.oksRapid = 110;
             s.oksActuation = 200;
         }},
    };
    return cases;
}

// Every row a profile owns, as text without ids: advanced keys and their steps (an
// advanced key named by its place among the profile's keys), assignments of the edited
// layers, performance, light modes, key colours, and the shared macros with their steps.
std::string ProfileRows(const CString& file, int profile) {
    const std::string p = std::to_string(profile);
    // Ids differ between the two databases, so an advanced key is named by how many of the
    // profile's keys have an id up to its own. Ids 12, 15 and 19 become 1, 2 and 3, and so do 1, 2
    // and 3 elsewhere.
    const std::string ordinal = "(SELECT COUNT(*) FROM t_magnetic_key_data o WHERE o.profile = " + p +
                                " AND o.macro_id <= %s)";
    // Replaces the one %s by the column that holds the id, qualified by the table alias of the
    // outer query, since the inner query has a macro_id of its own.
    auto keyOrdinal = [&](const std::string& column) {
        std::string text = ordinal;
        text.replace(text.find("%s"), 2, column);
        return text;
    };
    // Each query sorts its rows, as SQL promises no order without it and the results are compared
    // as plain text. The assignments swap macro_value for the ordinal only for types 14 to 19;
    // with other types it is not an advanced key's id and is kept. Macro ids are kept too, so the
    // two databases must number their macros alike.
    const std::string queries[] = {
        "SELECT name, key_value, fn_layer, macro_type, key1_value, key2_value, key1_name, key2_name, reserved "
        "FROM t_magnetic_key_data WHERE profile = " + p + " ORDER BY macro_id",
        "SELECT " + keyOrdinal("i.macro_id") + ", trigger_state1, trigger_state2, trigger_state3, trigger_state4, "
        "i.key_value, key_name FROM t_key_item_data i JOIN t_magnetic_key_data k ON k.macro_id = i.macro_id "
        "WHERE k.profile = " + p + " ORDER BY i.macro_id, keyitem_id",
        "SELECT fn_layer, key_code, macro_type, CASE WHEN macro_type BETWEEN 14 AND 19 THEN " +
            keyOrdinal("m.macro_value") + " ELSE macro_value END, macro_value2, macro_value3, macro_desc "
            "FROM t_key_macro_data m WHERE profile = " + p + " AND fn_layer < 100 ORDER BY fn_layer, key_code",
        "SELECT key_code, switch_type, key_mode, key_actuation, rt_press, rt_release, deadzone_state, "
        "press_deadzone, release_deadzone FROM t_key_perf_data WHERE profile = " + p + " ORDER BY key_code",
        "SELECT name, mode, brightness, speed, direction, colorful, colorindex, color_value, config_func, reserved, "
        "status FROM t_light_data WHERE profile = " + p + " ORDER BY mode",
        "SELECT key_code, key_rgb FROM t_userlightrgb_data WHERE profile = " + p + " ORDER BY key_code",
        "SELECT macro_id, play_times, delay_type, delay_time, link_count, name FROM t_macro_data ORDER BY macro_id",
        "SELECT macro_id, type, record_index, desc, value, delay_time FROM t_macrorecord ORDER BY macro_id, record_index",
    };
    std::string all;
    for (const std::string& sql : queries) {
        // The dashes mark where a query's rows begin, so an empty section still leaves a trace and
        // rows cannot pass for those of the next section.
        all += "--\n";
        for (const std::string& row : QueryRows(file, sql.c_str())) all += row + "\n";
    }
    return all;
}

class ProfileRoundTripTest : public FileCommandsTest {
protected:
    // Saves the advanced key as the editor does and binds it as the advanced-key page
    // does: assignment rows, and the pair's actuation and rapid-trigger word on its keys.
    void SaveAdvancedKey(int profile, const AdvancedKeyCase& c) {
        // Works in the order the rows depend on: columns from the settings, then the stored key
        // for its id, then the assignments that point at that id, then the performance rows. An
        // ASSERT here returns from this helper alone, so the caller has to look at HasFailure.
        AdvancedKeySettings settings;
        c.edit(settings);
        const int keyValue = IsKeyPairKind(c.kind) ? MakeKeyPair(c.firstKey, c.secondKey) : c.firstKey;
        MagneticKeyRecord key;
        key.profile = profile;
        key.key_value = keyValue;
        key.fn_layer = 0;
        ASSERT_TRUE(FillAdvancedKeyColumns(c.kind, settings, key));
        const int macroId = StoreAdvancedKey(Db(), 0, key, c.steps);
        ASSERT_GT(macroId, 0);
        const AdvancedKeyBinding binding =
            BindAdvancedKey(Db(), profile, c.layer, keyValue, macroId, key, [&](int code) { return PerfOf(profile, code).key_mode; });
        ASSERT_TRUE(Db().KeyAssignments().UpdateKeyMacros(binding.rows));
        std::vector<KeyPerfRecord> perf;
        for (const KeyPerfChange& change : binding.perf) {
            // Starts from the stored row, so the switch type and the dead zones survive while the
            // mode word and the actuation are replaced.
            KeyPerfRecord row = PerfOf(profile, change.keyCode);
            row.key_mode = change.rapidWord;
            row.key_actuation = change.actuation;
            perf.push_back(row);
        }
        if (!perf.empty()) {
            ASSERT_TRUE(Db().KeyPerfs().UpdateKeyPerfs(perf));
        }
    }
    KeyPerfRecord PerfOf(int profile, int code) {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(Db().KeyPerfs().GetKeyPerfs(profile, rows).Failed());
        for (const auto& row : rows)
            if (row->key_code == code) return *row;
        // ADD_FAILURE is used because ASSERT macros return without a value and cannot stand in a
        // function that returns one. The default record lets the caller go on while the test is
        // already marked as failed.
        ADD_FAILURE() << "no performance row for key " << code;
        return KeyPerfRecord{};
    }
    void Remap(int profile, int layer, int code, int type, int value, int value2, const wchar_t* desc) {
        KeyMacroRecord row;
        // The profile's default row must already exist, since it is changed in place. Columns not
        // named here, such as macro_value3, keep their values.
        ASSERT_TRUE(Db().KeyAssignments().GetKeyMacro(profile, layer, code, row)) << code;
        row.macro_type = type;
        row.macro_value = value;
        row.macro_value2 = value2;
        row.macro_desc = desc;
        ASSERT_TRUE(Db().KeyAssignments().UpdateKeyMacro(row));
    }
    int AddMacro(const wchar_t* name, int steps) {
        MacroRecord macro;
        macro.name = name;
        macro.play_times = 1;
        macro.delay_type = 1;
        const int id = Db().Macros().InsertMacro(macro);
        for (int i = 0; i < steps; ++i) {
            MacroStepRecord step;
            step.macro_id = id;
            step.type = 2 + i % 2;   // key down, key up
            step.record_index = i;
            step.value = 4 + i;
            step.delay_time = 10 * i;
            step.desc = L"step";
            EXPECT_GT(Db().Macros().InsertMacroStep(step), 0);
        }
        return id;
    }

    // Profile 1 of this database with everything the pages write.
    int MakeEverythingProfile(TestKeyboardDlg& dlg) {
        const int profile = dlg.Profiles().CreateWithDefaults(L"Everything");
        EXPECT_EQ(profile, 1) << "the keyboard's layer defaults belong to profile 1";
        // Combo is stored before Empty, and the import test makes them in the same order in its
        // fresh database, which gives both the same ids there. Remapped key 31 needs that, as its
        // macro_value is this id.
        const int macro = AddMacro(L"Combo", 3);
        EXPECT_GT(AddMacro(L"Empty", 0), 0);
        for (const AdvancedKeyCase& c : AdvancedKeyCases()) {
            SCOPED_TRACE(c.what);
            SaveAdvancedKey(profile, c);
        }
        // Remapped keys on both layers.
        Remap(profile, 0, 30, 6, 0xE9, 0, L"Vol+");
        Remap(profile, 0, 31, 3, macro, 0, L"M1");
        Remap(profile, 0, 32, 1, 1, 0, L"");
        Remap(profile, 0, 33, 12, 0x1FF, 0, L"FN1");
        Remap(profile, 0, 34, 2, 0x04, 0x02, L"A");
        Remap(profile, 1, 30, 5, 1, 0, L"Left");
        Remap(profile, 1, 31, 6, 0x183, 0, L"Player");
        Remap(profile, 1, 32, 0, 0, 0, L"");
        // The keyboard's own layer-1 defaults, as a read of its default map stores them.
        std::vector<KeyMacroRecord> keyboardDefaults;
        for (int code : {4, 30, 40}) {
            KeyMacroRecord row;
            row.profile = profile;
            row.fn_layer = 101;
            row.key_code = code;
            // Keys 4 and 30 stand for themselves with type 2; key 40 gets type 12 and 0x1FF. Layer
            // 101 is left out by ProfileRows, and the import test checks apart that no such row is
            // brought in.
            row.macro_type = code == 40 ? 12 : 2;
            row.macro_value = code == 40 ? 0x1FF : code;
            keyboardDefaults.push_back(row);
        }
        EXPECT_TRUE(Db().KeyAssignments().InsertKeyMacros(keyboardDefaults));
        // Continuous rapid trigger and dead zones on one key.
        KeyPerfRecord perf = PerfOf(profile, 35);
        perf.key_mode = 2;
        perf.deadzone_state = 1;
        perf.press_deadzone = 2;
        perf.release_deadzone = 38;
        EXPECT_TRUE(Db().KeyPerfs().UpdateKeyPerfs({perf}));
        // Every light mode with settings of its own; mode 7 active.
        RecordList<LightRecord> lights;
        EXPECT_FALSE(Db().Lighting().GetLightsOfProfile(profile, lights).Failed());
        for (const auto& light : lights) {
            // The file does not carry mode 255, so a change made here could not come back and the
            // comparison would fail.
            if (light->mode == 255) continue;
            LightRecord changed = *light;
            // Values follow from the mode so that no two rows look alike. Mode 3 gets brightness
            // 13, speed 3, direction 1, colorful 0, colorindex 3 and colour 0x0C0804.
            changed.brightness = 10 + light->mode;
            changed.speed = light->mode % 5;
            changed.direction = light->mode % 2;
            changed.colorful = (light->mode + 1) % 2;
            changed.colorindex = light->mode % 7;
            changed.color_value = (0x030201 * (light->mode + 1)) & 0xFFFFFF;
            EXPECT_TRUE(Db().Lighting().UpdateLight(light->mode, changed));
        }
        EXPECT_TRUE(Db().Lighting().SetActiveLightMode(profile, 7));
        // A colour on every key.
        std::vector<UserLightRgbRecord> colours;
        for (int key = FullProfileHost::kFirstKey; key <= FullProfileHost::kLastKey; ++key) {
            UserLightRgbRecord colour;
            colour.profile = colour.userlight_id = profile;
            colour.key_code = key;
            // The factor is odd, so different key codes give different 24-bit colours, and colours
            // moved to a wrong key are noticed. Key code 4 gives 0x040C14.
            colour.key_rgb = (key * 0x010305) & 0xFFFFFF;
            colours.push_back(colour);
        }
        EXPECT_EQ(Db().Lighting().InsertUserLightColors(colours), static_cast<int>(colours.size()));
        return profile;
    }
};

TEST_F(ProfileRoundTripTest, EveryRowTheProgramWritesComesBackFromItsOwnFile) {
    const CString path = FilePath(L"everything.xml");
    std::string exported;
    {
        // The inner block ends the first window before the database is closed and opened again in
        // another folder.
        TestKeyboardDlg dlg(ProgramPages(), FullProfileParts());
        const int profile = MakeEverythingProfile(dlg);
        // A failed ASSERT in MakeEverythingProfile's helpers ends just that helper; this stops the
        // test before it compares a profile that is half made.
        ASSERT_FALSE(HasFailure());
        XmlDocument document;
        EXPECT_TRUE(BuildProfileDocument(document, Db(), profile, L"Everything"));
        ASSERT_TRUE(SaveDocumentWhole(document, path));
        exported = ProfileRows(DatabaseFile(), profile);
    }
    const std::string text = ReadFileBytes(path);
    // Equal rows on both sides would not show that the unusual values were there to begin with.
    // These texts do: 1023, for one, is the 0x3FF of the first DKS step.
    for (const char* written : {"key1_value=\"7690\"", "key_mode=\"17\"", "macro_value=\"-1\"", "fn_layer=\"101\"",
                                "state=\"1023\"", "key_actuation=\"200\""}) {
        EXPECT_NE(text.find(written), std::string::npos) << written;
    }

    ProfileFileContent content;
    std::wstring failure;
    // Read directly first, because the failure text says where the reader stopped; the import
    // shows just a message. The conversion cuts wide characters to bytes, which is enough for
    // plain ASCII names.
    EXPECT_TRUE(ReadProfileFile(path, content, failure)) << "refused at " << std::string(failure.begin(), failure.end());

    // A fresh database that has the macros under the same ids, still without steps.
    Db().Close();
    TempDataFolder fresh(L"files");
    ASSERT_TRUE(Db().Open(fresh.Path(), L"files"));
    for (const wchar_t* name : {L"Combo", L"Empty"}) AddMacro(name, 0);
    TestKeyboardDlg dlg(ProgramPages(), FullProfileParts());
    AnswerDialogWith(path);
    dlg.ImportProfileFile();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{}) << "the import refused the program's own file";
    const int imported = Db().Profiles().GetActiveProfile();
    ASSERT_GT(imported, 0);
    const CString freshFile = SettingsDatabase::DatabasePath(fresh.Path(), L"files");
    // The macros here were made without steps, so equal rows also mean that the import filled in
    // Combo's three steps from the file.
    EXPECT_EQ(ProfileRows(freshFile, imported), exported);
    RecordList<KeyMacroRecord> keyboardDefaults;
    EXPECT_EQ(Db().KeyAssignments().GetKeyMacrosOfLayer(imported, 101, keyboardDefaults).Rows(), 0) << "layer-101 rows are skipped";
    Db().Close();
}

// A light_mode section with the given items, in an otherwise empty profile file.
std::string FileWithLightModes(const std::string& items) {
    // There is no adv_keys element at all, and the sections other than light_mode are empty; the
    // import still has to accept such a file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><info name=\"L\"><macro_info/><key_info/>"
           "<perf_info/><light_mode>" + items + "</light_mode><key_light/></info></profile>";
}

std::string LightItem(int mode, int status) {
    return "<item mode=\"" + std::to_string(mode) + "\" brightness=\"50\" speed=\"1\" direction=\"0\" colorful=\"0\" "
           "colorindex=\"0\" color_value=\"255\" status=\"" + std::to_string(status) + "\"/>";
}

TEST_F(FileCommandsTest, AfterAnImportExactlyOneLightModeIsActive) {
    struct Case {
        const char* what;
        std::string items;
        int active;
    };
    // Rows for modes the file does not mention must end up inactive when the file names an active
    // mode. With none named, mode 1 becomes the active one. The third case puts the active row
    // first, where a later inactive row could undo it.
    const Case cases[] = {
        {"only mode 5 active in the file", LightItem(5, 1), 5},
        {"no active mode in the file", LightItem(1, 0) + LightItem(2, 0), 1},
        {"the file's active mode before the default one", LightItem(9, 1) + LightItem(1, 0), 9},
    };
    TestKeyboardDlg dlg(ProgramPages(), FullProfileParts());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        AnswerDialogWith(WriteFile(L"lights.xml", FileWithLightModes(c.items)));
        dlg.ImportProfileFile();
        ASSERT_TRUE(Messages().empty());
        const int imported = Db().Profiles().GetActiveProfile();
        RecordList<LightRecord> lights;
        EXPECT_FALSE(Db().Lighting().GetLightsOfProfile(imported, lights).Failed());
        // Collecting the modes catches both faults at once: none active gives an empty list, two
        // active give a longer one.
        std::vector<int> active;
        for (const auto& light : lights)
            if (light->status == 1) active.push_back(light->mode);
        EXPECT_EQ(active, std::vector<int>{c.active});
    }
}

}  // namespace
