// Macros the keyboard's macro image has no room for: keys that play them keep their
// default record, the user is told once which macros they are, and the database keeps
// every macro and assignment.
#include <sstream>

#include "DeviceLinkFixture.h"
#include "ShellServices.h"

using namespace device_link_test;

namespace {
std::vector<std::wstring> g_boxes;

int RecordBox(HWND, const CString& message, const CString& title, int style) {
    g_boxes.push_back(title.str() + L" | " + message.str() + L" | " + std::to_wstring(style));
    return 1;
}

CString TextId(const wchar_t*, int id) {
    CString text;
    text.Format(L"#%d", id);
    return text;
}

class MacroLeftOutTest : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        g_boxes.clear();
        shell_services::SetShowMessageBox(&RecordBox);
        shell_services::SetGetLanguageText(&TextId);
    }
    void TearDown() override {
        shell_services::SetShowMessageBox(nullptr);
        shell_services::SetGetLanguageText(nullptr);
        DeviceLinkTest::TearDown();
    }
    int AddMacro(const wchar_t* name, int stepCount) {
        int id = db.Macros().AddMacro(name);
        std::vector<MacroStepRecord> steps;
        for (int i = 0; i < stepCount; ++i) {
            MacroStepRecord s;
            s.macro_id = id;
            s.type = i + 1 == stepCount ? 3 : 2;
            s.record_index = i;
            s.value = 'A';
            s.delay_time = 5;
            steps.push_back(s);
        }
        EXPECT_TRUE(db.Macros().InsertMacroSteps(steps));
        return id;
    }
    void Assign(int layer, int keyCode, int macroId) {
        KeyMacroRecord r;
        r.profile = kProfile;
        r.fn_layer = layer;
        r.key_code = keyCode;
        r.macro_type = 3;
        r.macro_value = macroId;
        ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({r}));
    }
    // Macros, their steps and the profile's assignments, as text.
    std::string Snapshot() {
        std::ostringstream out;
        RecordList<MacroRecord> macros;
        EXPECT_FALSE(db.Macros().GetAllMacros(macros).Failed());
        for (const auto& m : macros) {
            RecordList<MacroStepRecord> steps;
            EXPECT_FALSE(db.Macros().GetMacroSteps(m->macro_id, steps).Failed());
            out << "macro " << m->macro_id << ' ' << m->link_count << ' ' << steps.size() << '\n';
        }
        for (int layer : {0, 1}) {
            RecordList<KeyMacroRecord> rows;
            EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfLayer(kProfile, layer, rows).Failed());
            for (const auto& r : rows) out << "key " << layer << ' ' << r->key_code << ' ' << r->macro_type << ' ' << r->macro_value << '\n';
        }
        return out.str();
    }
    std::vector<int> Record(int layer, int keyCode) {
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        int at = layer * 512 + PositionOf(keyCode) * 3;
        return {map[at], map[at + 1], map[at + 2]};
    }
};
}  // namespace

TEST_F(MacroLeftOutTest, KeysOfLeftOutMacrosKeepTheirDefaultAndTheUserIsToldOnce) {
    // 33 macros: the second has 881 steps (one more than the whole image holds), the
    // 33rd has no table entry.
    std::vector<int> ids;
    for (int i = 0; i < 33; ++i) {
        std::wstring name = L"M" + std::to_wstring(i + 1);
        ids.push_back(AddMacro(name.c_str(), i == 1 ? 881 : 2));
    }
    Assign(0, 0x04, ids[1]);    // A: the macro with too many steps
    Assign(0, 0x05, ids[32]);   // B: the 33rd macro
    Assign(0, 0x06, ids[2]);    // C: a macro that fits
    Assign(1, 0x3A, ids[1]);    // layer 1 F1 (a keyboard default there): too many steps
    const std::string before = Snapshot();

    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 2);
    ASSERT_TRUE(dlg.Session().SendKeyMaps());

    EXPECT_EQ(Record(0, 0x04), (std::vector<int>{0x10, 0, 0x04}));
    EXPECT_EQ(Record(0, 0x05), (std::vector<int>{0x10, 0, 0x05}));
    EXPECT_EQ(Record(0, 0x06), (std::vector<int>{0x70, 2, 1}));   // played once, as the page shows
    EXPECT_EQ(Record(1, 0x3A), (std::vector<int>{0x30, 0xE2, 0x00}));
    // The macro after the long one still starts right after the table's first macro.
    const auto& image = Memory(simkbd::kMacroImageMemory);
    EXPECT_EQ(std::vector<int>(image.begin(), image.begin() + 6), (std::vector<int>{64, 0, 0, 0, 72, 0}));
    // Style 8 is the device notice: it shows without a modal loop and answers at once.
    EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"#1740 | #1741 M2, M33 | 8"}));

    // The same macros left out again: nothing new to tell. Once the long macro is gone
    // all fit; a macro added then is left out, which the user hears of.
    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(db.Macros().DeleteMacro(ids[1]));
    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 0);
    EXPECT_GT(AddMacro(L"M34", 2), 0);
    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 1);
    EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"#1740 | #1741 M2, M33 | 8", L"#1740 | #1741 M34 | 8"}));
}

TEST_F(MacroLeftOutTest, TheMessageListsTenNamesAtMost) {
    for (int i = 0; i < 45; ++i) {
        std::wstring name = L"N" + std::to_wstring(i + 1);
        EXPECT_GT(AddMacro(name.c_str(), 1), 0);
    }
    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 13);
    EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"#1740 | #1741 N33, N34, N35, N36, N37, N38, N39, N40, N41, N42, \u2026 | 8"}));
}
