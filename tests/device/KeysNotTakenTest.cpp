// A keyboard met on a computer whose settings do not know what it holds: its key map
// plays macros this computer has not written to it, or has no macro for, and has advanced
// keys the database does not hold. The read takes none of them, and one notice per
// connection names them and the changes that will replace them.
#include "DeviceLinkFixture.h"
#include "ShellServices.h"

using namespace device_link_test;

namespace {
struct Box {
    CString title, message;
    int style;
};
std::vector<Box> g_boxes;

int RecordBox(HWND, const CString& message, const CString& title, int style) {
    g_boxes.push_back({title, message, style});
    return 1;
}

// Each text as its id; the messages keep their places for the keys, the pair of kinds
// its places for each.
CString TextId(const wchar_t*, int id) {
    CString text;
    text.Format(id == 1853 || id == 1870 ? L"#%d[%%s]" : id == 1871 ? L"#%d{%%1|%%2}" : L"#%d", id);
    return text;
}

class KeysNotTakenTest : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StoreProfile(true));
        g_boxes.clear();
        shell_services::SetShowMessageBox(&RecordBox);
        shell_services::SetGetLanguageText(&TextId);
    }
    void TearDown() override {
        shell_services::SetShowMessageBox(nullptr);
        shell_services::SetGetLanguageText(nullptr);
        DeviceLinkTest::TearDown();
    }
    // A record of the keyboard's current map for a key on a layer.
    void PutRecord(int layer, int keyCode, uint8_t type, uint8_t b1, uint8_t b2) {
        auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const size_t at = static_cast<size_t>(layer) * DeviceSession::kLayerBytes + static_cast<size_t>(PositionOf(keyCode)) * 3;
        map[at] = type;
        map[at + 1] = b1;
        map[at + 2] = b2;
    }
    KeyMacroRecord Row(int layer, int keyCode) {
        KeyMacroRecord row;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(kProfile, layer, keyCode, row)) << keyCode;
        return row;
    }
};

constexpr int kA = 0x04, kJ = 0x0D, kK = 0x0E, kL = 0x0F, kW = 0x1A;
}  // namespace

TEST_F(KeysNotTakenTest, TheReadNamesOnceWhatTheKeyboardHoldsThatThisComputerCannotTake) {
    // One macro this computer has (the keyboard's first place), played by L.
    const int macro = db.Macros().AddMacro(L"M 1");
    ASSERT_GT(macro, 0);
    MacroStepRecord press;
    press.macro_id = macro, press.type = 2, press.value = 'A', press.delay_time = 5;
    MacroStepRecord release = press;
    release.type = 3, release.record_index = 1;
    ASSERT_TRUE(db.Macros().InsertMacroSteps({press, release}));
    PutRecord(0, kL, 0x70, 0, 1);
    // Macros at places this computer has none for, and advanced keys (DKS on W, OKS on A).
    PutRecord(0, kJ, 0x70, 4, 1);
    PutRecord(1, kK, 0x70, 7, 2);
    PutRecord(0, kW, 0x90, 0, 0);
    PutRecord(0, kA, 0x95, 1, 7);
    const KeyMacroRecord before[] = {Row(0, kJ), Row(1, kK), Row(0, kW), Row(0, kA)};
    // This computer wrote its macro to the keyboard: its place is this computer's.
    ASSERT_TRUE(dlg.Session().Macros().SendMacros());

    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].title, L"#1852");
    EXPECT_EQ(g_boxes[0].message, L"#1870[#1871{#1854 (J, K (FN1))|#1855 (W, A)}]");
    EXPECT_EQ(g_boxes[0].style, shell_services::kNoticeStyle);
    // None of them was taken; the macro this computer has was.
    const KeyMacroRecord after[] = {Row(0, kJ), Row(1, kK), Row(0, kW), Row(0, kA)};
    for (size_t i = 0; i < std::size(before); ++i) {
        EXPECT_EQ(after[i].macro_type, before[i].macro_type) << i;
        EXPECT_EQ(after[i].macro_value, before[i].macro_value) << i;
        EXPECT_EQ(after[i].macro_desc, before[i].macro_desc) << i;
    }
    EXPECT_EQ(Row(0, kL).macro_type, 3);
    EXPECT_EQ(Row(0, kL).macro_value, macro);

    // The next read of the same connection (a reload the keyboard asks for) tells nothing.
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    EXPECT_EQ(g_boxes.size(), 1u);
}

// A keyboard that holds only what this computer has: no notice.
TEST_F(KeysNotTakenTest, AKeyboardHoldingWhatThisComputerHasIsReadWithoutANotice) {
    PutRecord(0, kJ, 0x10, 0, kK);
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(Row(0, kJ).macro_value, kK);
}

// Until this computer has written its macros to the keyboard, a key playing a macro plays
// another computer's, whatever the place: a database holding macros of its own (the
// default ones) does not take it, and the notice names it with the changes that replace
// it. Once written, the places are this computer's only while its stored macros are the
// ones written.
TEST_F(KeysNotTakenTest, MacroKeysAreThisComputersOnlyWhileItsWrittenMacrosAreTheStoredOnes) {
    std::vector<int> macros;
    for (const wchar_t* name : {L"M 1", L"M 2", L"M 3"}) macros.push_back(db.Macros().AddMacro(name));
    ASSERT_GT(macros.back(), 0);
    const KeyMacroRecord before = Row(0, kJ);
    PutRecord(0, kJ, 0x70, 0, 1);

    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].message, L"#1870[#1854 (J)]");
    EXPECT_EQ(Row(0, kJ).macro_type, before.macro_type);
    EXPECT_EQ(Row(0, kJ).macro_value, before.macro_value);

    // Written from here: the key plays this computer's "M 1".
    ASSERT_TRUE(dlg.Session().Macros().SendMacros());
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    EXPECT_EQ(Row(0, kJ).macro_type, 3);
    EXPECT_EQ(Row(0, kJ).macro_value, macros[0]);

    // A macro stored since and not written: the keyboard's table is not known to be this
    // computer's, and a key at the second place is not taken as "M 2".
    ASSERT_GT(db.Macros().AddMacro(L"M 4"), 0);
    PutRecord(0, kJ, 0x70, 1, 1);
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    EXPECT_EQ(Row(0, kJ).macro_value, macros[0]);
    ASSERT_TRUE(dlg.Session().Macros().SendMacros());
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    EXPECT_EQ(Row(0, kJ).macro_value, macros[1]);
}
