// Profiles as the running program has them after its start against the simulated
// keyboard: a new profile's default key names come from the layout, and the start
// state's profile 1 (with the keyboard's own layer defaults) exports to a file that
// imports again.
#include <algorithm>
#include <tuple>
#include <vector>

#include "FileDialog.h"
#include "KeyPageFixture.h"
#include "KeyboardLayout.h"
#include "Manager.h"

using namespace keypage_test;

namespace {

using AssignmentRow = std::tuple<int, int, int, int, int, int, std::wstring>;
using PerfRow = std::tuple<int, int, int, int, int, int, int, int, int>;
using LightRow = std::tuple<int, int, int, int, int, int, int, int>;

// A profile's assignments of the layers the pages edit, without ids.
std::vector<AssignmentRow> Assignments(SettingsDatabase& db, int profile) {
    RecordList<KeyMacroRecord> rows;
    // Without this check two failed reads would give two empty lists, and the comparison of the
    // profiles would pass.
    EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfProfile(profile, rows).Failed());
    std::vector<AssignmentRow> out;
    for (const auto& r : rows) {
        // The start profile also has rows in layer 101, the keyboard's own defaults, which an
        // import leaves out; kept here, they would make equal profiles differ.
        if (r->fn_layer >= 100) continue;
        out.emplace_back(r->fn_layer, r->key_code, r->macro_type, r->macro_value, r->macro_value2, r->macro_value3,
                         r->macro_desc.str());
    }
    // Tuples compare field by field, here layer first, then key code, so the order in which the
    // database returns the rows does not matter.
    std::sort(out.begin(), out.end());
    return out;
}

// A profile's key performance rows in the same comparable form: no profile id, since that differs
// between the two profiles, and sorted by key code first.
std::vector<PerfRow> Performance(SettingsDatabase& db, int profile) {
    RecordList<KeyPerfRecord> rows;
    EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(profile, rows).Failed());
    std::vector<PerfRow> out;
    for (const auto& p : rows) {
        out.emplace_back(p->key_code, p->switch_type, p->key_mode, p->key_actuation, p->rt_press, p->rt_release,
                         p->deadzone_state, p->press_deadzone, p->release_deadzone);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A profile's light rows, sorted by mode. The status is compared too, so a copy with the same
// effects but another status on one of them does not count as equal.
std::vector<LightRow> Lights(SettingsDatabase& db, int profile) {
    RecordList<LightRecord> rows;
    EXPECT_FALSE(db.Lighting().GetLightsOfProfile(profile, rows).Failed());
    std::vector<LightRow> out;
    for (const auto& l : rows) {
        out.emplace_back(l->mode, l->brightness, l->speed, l->direction, l->colorful, l->colorindex, l->color_value,
                         l->status);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(KeyAssignmentTest, ANewProfileNamesItsKeysAsTheLayoutDoesWhateverThePictureShows) {
    KeyboardLayout layout;
    CString error;
    ASSERT_TRUE(ReadKeyboardLayout(GetAppFolder() + L"layouts\\vrk-128-keyboard.xml", layout, error)) << error.str();
    // The search result is checked before use, because the next check reads the name through it.
    const auto fnKey = std::find_if(layout.keys.begin(), layout.keys.end(), [](const LayoutKey& k) { return k.code == 255; });
    ASSERT_NE(fnKey, layout.keys.end());
    // The picture labels the Fn key with its assignment, not with the layout's name.
    ASSERT_NE(LabelOf(255), fnKey->name);

    const int fresh = dlg->Profiles().CreateWithDefaults(L"Fresh");
    ASSERT_GT(fresh, 0);
    // Each layout key, Fn included, must be assigned to itself on layer 0: key 4 gets type 2,
    // value 4 and the layout's name. A name taken from the picture's label would fail at key 255.
    for (const LayoutKey& key : layout.keys) {
        KeyMacroRecord row;
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(fresh, 0, key.code, row)) << key.code;
        EXPECT_EQ(row.macro_type, 2) << key.code;
        EXPECT_EQ(row.macro_value, key.code) << key.code;
        EXPECT_EQ(row.macro_desc, key.name) << key.code;
    }
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyPageTest, TheStartProfileExportsToAFileThatImportsAsAnEqualProfile) {
    const int start = db.Profiles().GetActiveProfile();
    ASSERT_EQ(start, 1);
    RecordList<KeyMacroRecord> keyboardDefaults;
    // A precondition for the last check: with no rows in layer 101 here, finding none in the
    // imported profile would prove nothing.
    ASSERT_GT(db.KeyAssignments().GetKeyMacrosOfLayer(1, 101, keyboardDefaults).Rows(), 0) << "the keyboard's own layer defaults";

    const CString path = dataFolder + L"start-profile.xml";
    // Export and import both get this path, so the import reads the file just written. The lambda
    // holds `path` by reference and is therefore taken out again before the test ends.
    file_dialog::SetAskFunction([&](const file_dialog::FileRequest&) { return path; });
    dlg->ExportProfileFile();
    dlg->ImportProfileFile();
    file_dialog::SetAskFunction(nullptr);
    EXPECT_EQ(g_boxes.size(), 0u) << "the import refused the file";

    // The import makes its new profile the active one. Had it failed, the active profile would
    // still be the start profile, and the comparisons below would compare it with itself; the next
    // check stops that.
    const int imported = db.Profiles().GetActiveProfile();
    ASSERT_NE(imported, start);
    EXPECT_EQ(Assignments(db, imported), Assignments(db, start));
    EXPECT_EQ(Performance(db, imported), Performance(db, start));
    EXPECT_EQ(Lights(db, imported), Lights(db, start));
    RecordList<KeyMacroRecord> skipped;
    EXPECT_EQ(db.KeyAssignments().GetKeyMacrosOfLayer(imported, 101, skipped).Rows(), 0) << "the keyboard's defaults are not imported";
    ASSERT_TRUE(WorkerIdle());
}
