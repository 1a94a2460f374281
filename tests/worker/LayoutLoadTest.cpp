// The keyboard layout: the built-in layout into a main window without pictures, the
// attribute rules, and files that cannot be used.
#include "WorkerFixture.h"
#include "ActsAsWorker.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "KeyboardLayout.h"
#include "../support/JoinWhilePumping.h"

using worker_test::WorkerTest;

namespace {

// The helpers build a layout as XML text, write it to a file and point the first device entry at
// it. A test then calls LoadLayout and checks two sides: what reached the window, recorded in
// seen, and what the session kept in Layout().
class LayoutTest : public WorkerTest {
protected:
    // File name without folder or extension. The process id keeps test processes that run at the
    // same time from overwriting each other's layout.
    CString layoutName;

    void SetUp() override {
        WorkerTest::SetUp();
        layoutName.Format(L"worker-test-%lu", GetCurrentProcessId());
        // UseLayout and the tests index DeviceList()[0] without a check, so the table has to be
        // set up before the test body runs.
        dlg.DeviceLink().InitDeviceTable();
    }
    void TearDown() override {
        // The result is ignored because a test that loads the built-in layout writes no file, and
        // the delete then simply fails.
        DeleteFileW(LayoutPath());
        WorkerTest::TearDown();
    }
    CString LayoutPath() const { return GetAppFolder() + L"layouts\\" + layoutName + L".xml"; }
    // Writes a layout file of the test's own and points the entry at it.
    void UseLayout(const std::string& text) {
        // Binary mode writes the "\r\n" of the texts unchanged; text mode would turn each into
        // "\r\r\n". If the open fails, the assertion returns from this helper alone, and the entry
        // keeps its old folderName.
        FILE* file = _wfopen(LayoutPath(), L"wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        dlg.Session().Connection().DeviceList()[0].folderName = layoutName;
    }
    // The light text goes in front of Keyboard as its sibling; an empty string leaves the element
    // out altogether.
    static std::string Layout(const std::string& light, const std::string& keyboardAttributes, const std::string& keys) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<device.info>\r\n" + light + "<Keyboard " + keyboardAttributes +
               ">\r\n<KeyItems>\r\n" + keys + "</KeyItems>\r\n</Keyboard>\r\n</device.info>\r\n";
    }
    // The code also makes the name and description, so "29" gives N29 and D29. A rect argument
    // replaces all four default attributes: passing just rect_left leaves top, width and height
    // missing from the element.
    static std::string Key(const std::string& code, const std::string& rowCol, const std::string& rect = "rect_left=\"10\" rect_top=\"20\" rect_width=\"40\" rect_height=\"30\"") {
        return "<key code=\"" + code + "\" name=\"N" + code + "\" desc=\"D" + code + "\" " + rect + " row_col=\"" + rowCol + "\"/>\r\n";
    }
};

}  // namespace

TEST_F(LayoutTest, TheBuiltInLayoutLoadsEveryKeyOfTheKeyboard) {
    ASSERT_TRUE(dlg.Session().LoadLayout(101)) << dlg.Session().Layout().error.GetString();
    EXPECT_EQ(dlg.Session().Layout().error, L"");
    EXPECT_EQ(seen.pictureClears, 1);
    EXPECT_GT(seen.pictureWidth, 0);
    EXPECT_GT(seen.pictureHeight, 0);
    EXPECT_EQ(seen.pictureColor, 0x202020);
    EXPECT_EQ(dlg.Shared().RgbKeyboard(), 1);
    EXPECT_EQ(dlg.Session().Layout().defaultLightMode, 1);
    EXPECT_EQ(dlg.Session().Layout().defaultBrightness, 3);
    EXPECT_EQ(dlg.Session().Layout().defaultSpeed, 2);
    EXPECT_EQ(seen.brightnessMax, 4);
    EXPECT_EQ(seen.speedMin, 0);
    EXPECT_EQ(seen.speedMax, 4);
    EXPECT_EQ(dlg.Session().Layout().matrixRowCount, 6);

    // Every key of the keyboard's default map is on the pictures, at the matrix position
    // the keyboard gives it.
    manager.OpenAllDevices();
    manager.SetOpen(true);
    manager.SetSelectedEntryId(101);
    // A second dialog reads the key table, so the expected positions don't come from the dialog
    // whose layout is being checked.
    TestKeyboardDlg reader{ProgramPages()};
    reader.Session().ReadKeyTable(reader.Session().Layout().entryId);
    ASSERT_GT(reader.Session().PositionKeyCodes().size(), 60u);
    std::set<int> pictureCodes;
    for (const auto& key : seen.pictureKeys) {
        pictureCodes.insert(key.code);
        EXPECT_FALSE(key.name.IsEmpty());
        EXPECT_LT(key.rect.left, key.rect.right);
        EXPECT_LE(key.rect.right, seen.pictureWidth);
    }
    std::set<int> keyboardCodes;
    for (auto [position, code] : reader.Session().PositionKeyCodes()) {
        keyboardCodes.insert(code);
        // The two tables have different row lengths: a position counts 21 columns to a row,
        // keyMatrix 32. Position 45 is row 2, column 3, which is cell 2 * 32 + 3 = 67. A matrix
        // cell is compared with the low byte of the code.
        int row = position / 21, column = position % 21;
        EXPECT_EQ(dlg.Session().Layout().keyMatrix[row * 32 + column], code & 0xFF) << "position " << position;
    }
    EXPECT_EQ(pictureCodes, keyboardCodes);
    // The sets above hide duplicates; equal sizes also show that no code was put on the pictures
    // twice.
    EXPECT_EQ(seen.pictureKeys.size(), keyboardCodes.size());
    EXPECT_EQ(seen.switchTypes, (std::vector<std::pair<CString, int>>{{L"#502", 0}, {L"#503", 1}}));
}

TEST_F(LayoutTest, KeysAndAttributesAreReadAsTheFileGivesThem) {
    // The matrix has 256 cells, 8 rows of 32. Row 9 would start past its end, and column 40 of row
    // 2 would be cell 104, which belongs to row 3, column 8, so neither key may be stored. E1 in
    // row 3 is stored although row_count is 2: the count does not limit the keys.
    UseLayout(Layout("", "bk_color=\"FFFFFFFF\" width=\"900\" height=\"300\" row_count=\"2\" col_count=\"14\"",
                     Key("29", "1_3") + Key("E1", "3_12", "rect_left=\"5\"") + Key("04", "9_1") + Key("105", "2_40")));
    ASSERT_TRUE(dlg.Session().LoadLayout(101)) << dlg.Session().Layout().error.GetString();
    EXPECT_EQ(seen.pictureColor, 0x7FFFFFFF);   // saturates
    EXPECT_EQ(seen.pictureWidth, 900);
    EXPECT_EQ(dlg.Session().Layout().matrixColumnCount, 14);
    EXPECT_EQ(seen.brightnessMax, -1);          // no "light" element: the light settings stay
    ASSERT_EQ(seen.pictureKeys.size(), 4u);     // keys outside the matrix still go on the pictures
    const auto& esc = seen.pictureKeys[0];
    EXPECT_EQ(esc.code, 0x29);
    EXPECT_EQ(esc.name, L"N29");
    EXPECT_EQ(esc.desc, L"D29");
    EXPECT_EQ(esc.rect.left, 10);
    EXPECT_EQ(esc.rect.top, 20);
    // Right and bottom are sums: left 10 + width 40, and top 20 + height 30.
    EXPECT_EQ(esc.rect.right, 50);
    EXPECT_EQ(esc.rect.bottom, 50);
    const auto& shift = seen.pictureKeys[1];   // missing numbers read as 0
    EXPECT_EQ(shift.rect.left, 5);
    EXPECT_EQ(shift.rect.right, 5);
    // Collecting the non-zero cells and comparing the whole map also proves that the remaining
    // cells are 0. Cell 35 is row 1, column 3.
    std::map<int, int> stored;
    for (int i = 0; i < 256; ++i) {
        if (dlg.Session().Layout().keyMatrix[i]) stored[i] = dlg.Session().Layout().keyMatrix[i];
    }
    EXPECT_EQ(stored, (std::map<int, int>{{35, 0x29}, {3 * 32 + 12, 0xE1}}));

    UseLayout(Layout("<light rgb_keyboard=\"0\" default_mode=\"7\" brightness_max=\"9\"/>\r\n", "bk_color=\"ABCDEF\"", ""));
    ASSERT_TRUE(dlg.Session().LoadLayout(101));
    EXPECT_EQ(seen.pictureColor, 0xABCDEF);
    EXPECT_EQ(dlg.Shared().RgbKeyboard(), 0);
    EXPECT_EQ(dlg.Session().Layout().defaultLightMode, 7);
    EXPECT_EQ(seen.brightnessMax, 9);
    EXPECT_TRUE(seen.pictureKeys.empty());
    // The previous file filled this cell with 0x29, so a load must empty the matrix before it
    // stores its own keys.
    EXPECT_EQ(dlg.Session().Layout().keyMatrix[35], 0);
}

TEST_F(LayoutTest, ALayoutThatCannotBeUsedChangesNothingButTheDatabase) {
    ASSERT_TRUE(dlg.Session().LoadLayout(101));
    const auto keys = seen.pictureKeys.size();
    const auto matrix = dlg.Session().Layout().keyMatrix;
    const int clears = seen.pictureClears;
    // One unusable layout. errorMentions is a piece of text that has to occur somewhere in the
    // error, usually the name of the attribute at fault.
    struct Case {
        const char* what;
        std::string text;   // empty: no file
        const wchar_t* errorMentions;
    };
    // In the bad rectangle, "1O" ends in the letter O. In the overflowing case left and width are
    // both out of range and their sum would not fit a 32-bit int; the error names rect_left, the
    // first of the two.
    const Case cases[] = {
        {"missing file", "", L"missing"},
        {"not XML", "<device.info><Keyboard></device.info", L"XML"},
        {"no device.info", "<?xml version=\"1.0\"?><layout/>", L"device.info"},
        {"bad code", Layout("", "", Key("zz", "1_1")), L"code"},
        {"bad rectangle", Layout("", "", Key("29", "1_1", "rect_left=\"1O\"")), L"rect_left"},
        {"bad row_col", Layout("", "", Key("29", "a_1")), L"row_col"},
        {"bad colour", Layout("", "bk_color=\"red\"", ""), L"bk_color"},
        {"bad light", Layout("<light default_speed=\"fast\"/>", "", ""), L"default_speed"},
        // Positions and sizes outside 0..20000 and matrix sizes outside 0..255; a good
        // key before the bad one must not reach the pictures either.
        {"overflowing right edge", Layout("", "", Key("E7", "7_30") + Key("29", "1_1", "rect_left=\"2147483647\" rect_width=\"2147483647\"")), L"rect_left"},
        {"saturating width", Layout("", "", Key("E7", "7_30") + Key("29", "1_1", "rect_width=\"99999999999\"")), L"rect_width"},
        {"negative width", Layout("", "", Key("E7", "7_30") + Key("29", "1_1", "rect_width=\"-40\"")), L"rect_width"},
        {"negative top", Layout("", "", Key("E7", "7_30") + Key("29", "1_1", "rect_top=\"-1\"")), L"rect_top"},
        {"height beyond bound", Layout("", "", Key("E7", "7_30") + Key("29", "1_1", "rect_height=\"20001\"")), L"rect_height"},
        {"picture too wide", Layout("", "width=\"20001\"", Key("E7", "7_30")), L"attribute width of element Keyboard"},
        {"negative picture height", Layout("", "height=\"-300\"", Key("E7", "7_30")), L"attribute height of element Keyboard"},
        {"too many rows", Layout("", "row_count=\"256\"", Key("E7", "7_30")), L"row_count"},
        {"negative columns", Layout("", "col_count=\"-1\"", Key("E7", "7_30")), L"col_count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(LayoutPath());
        if (c.text.empty()) {
            // UseLayout would create the file, so the entry is pointed at the missing one by hand.
            dlg.Session().Connection().DeviceList()[0].folderName = layoutName;
        } else {
            UseLayout(c.text);
        }
        // The first load left the switch types filled and the database open. Both are undone here,
        // so that the checks at the end of the loop show the work of this failed load.
        seen.switchTypes.clear();
        db.Close();
        EXPECT_FALSE(dlg.Session().LoadLayout(101));
        EXPECT_NE(dlg.Session().Layout().error.Find(c.errorMentions), -1) << dlg.Session().Layout().error.GetString();
        EXPECT_EQ(seen.pictureKeys.size(), keys);
        EXPECT_EQ(seen.pictureClears, clears);
        EXPECT_EQ(dlg.Session().Layout().keyMatrix, matrix);
        EXPECT_EQ(dlg.Session().Layout().defaultBrightness, 3);
        EXPECT_TRUE(db.IsOpened());               // the database is switched all the same
        EXPECT_EQ(seen.switchTypes.size(), 2u);    // and the switch types are filled
    }
    EXPECT_FALSE(dlg.Session().LoadLayout(55));   // no such entry
}

TEST_F(LayoutTest, NumbersAtTheirBoundsAreAccepted) {
    UseLayout(Layout("", "width=\"20000\" height=\"0\" row_count=\"255\" col_count=\"0\"",
                     Key("29", "1_3", "rect_left=\"20000\" rect_top=\"20000\" rect_width=\"20000\" rect_height=\"0\"")));
    ASSERT_TRUE(dlg.Session().LoadLayout(101)) << dlg.Session().Layout().error.GetString();
    EXPECT_EQ(seen.pictureWidth, 20000);
    EXPECT_EQ(dlg.Session().Layout().matrixRowCount, 255);
    ASSERT_EQ(seen.pictureKeys.size(), 1u);
    // The bound of 20000 holds for each attribute and not for the sum: left 20000 + width 20000
    // gives a right edge of 40000. Sizes of 0 are accepted too.
    EXPECT_EQ(seen.pictureKeys[0].rect.right, 40000);
    EXPECT_EQ(seen.pictureKeys[0].rect.bottom, 20000);
}

TEST_F(LayoutTest, LoadingAnotherEntryClosesTheOpenDatabaseFirst) {
    DeviceEntry other = dlg.Session().Connection().DeviceList()[0];
    other.name = L"Other";
    other.id = 102;
    dlg.Session().Connection().DeviceList().push_back(other);
    ASSERT_TRUE(dlg.Session().LoadLayout(101));
    // The delete serves as a probe: it fails while the database is open and succeeds once it is
    // closed. The name of the entry is also the name of its database.
    EXPECT_FALSE(SettingsDatabase::DeleteDatabaseFile(dataFolder, L"Koru"));   // open
    ASSERT_TRUE(dlg.Session().LoadLayout(102));
    EXPECT_EQ(dlg.Session().Layout().entryId, 102);
    EXPECT_EQ(dlg.DeviceLink().EntryName(), L"Other");
    EXPECT_TRUE(SettingsDatabase::DeleteDatabaseFile(dataFolder, L"Koru"));    // closed
    EXPECT_FALSE(SettingsDatabase::DeleteDatabaseFile(dataFolder, L"Other"));
    // Entry 101 fills two switch types, and after entry 102 one is left, so a load replaces the
    // list and does not add to it.
    EXPECT_EQ(seen.switchTypes, (std::vector<std::pair<CString, int>>{{L"#502", 1}}));
}

// The worker loads one entry's layout after the other while the UI thread reads the
// entry's name (as the settings dialog copies it), slowly, a character at a time: every
// name it reads is a whole name of an entry.
TEST_F(LayoutTest, TheEntryNameTheUiReadsWhileLayoutsLoadIsAlwaysWhole) {
    const CString longName = L"Another keyboard with a long name";
    DeviceEntry other = dlg.Session().Connection().DeviceList()[0];
    other.name = longName;
    other.id = 102;
    dlg.Session().Connection().DeviceList().push_back(other);
    CreateMainWindow();
    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    // Even rounds load entry 101 and odd ones 102, so the name changes with each load after the
    // first.
    std::thread worker([&] {
        ActsAsWorker actsAsWorker(dlg.Shared());
        for (int i = 0; !stop; ++i) {
            dlg.Session().LoadLayout(i % 2 ? 102 : 101);
            ++loads;
        }
    });
    int torn = 0, reads = 0;
    const DWORD start = ::GetTickCount();
    // Runs for at least 2 seconds, 40 reads and 6 loads, but gives up after 60 seconds, so a stuck
    // worker fails the checks below instead of hanging here. The unsigned subtraction stays right
    // when the tick count wraps.
    while ((::GetTickCount() - start < 2000 || reads < 40 || loads.load() < 6) && ::GetTickCount() - start < 60000) {
        // Held by reference, with the length asked again at each step, so a name replaced during
        // the slow copy would show up as a mixed text.
        const CString& name = dlg.DeviceLink().EntryName();
        CString read;
        for (int i = 0; i < name.GetLength(); ++i) {
            read += name.GetAt(i);
            ::Sleep(0);
        }
        // An empty name is let through, as a read can come before the first load has set one.
        if (read != L"Koru" && read != longName && !read.IsEmpty()) ++torn;
        ++reads;
        PumpPending();
    }
    stop = true;
    // stop has to be set first or the worker's loop never ends. A plain join would handle no
    // messages meanwhile, and a worker waiting for this thread to answer one would never finish.
    ASSERT_TRUE(JoinWhilePumping(worker));
    EXPECT_GE(loads.load(), 6);
    EXPECT_GE(reads, 40);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // Closed first because the last load may have left this very database open, and an open one
    // cannot be deleted.
    db.Close();
    SettingsDatabase::DeleteDatabaseFile(dataFolder, longName);
}

TEST(ParseRowColTest, RowIsTheFirstCharacterAndColumnTheLastOneOrTwo) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int row, column;
    };
    // The separator can be any character, as "7-31" shows, but a non-digit in the row or column is
    // refused. Empty text is accepted and gives 0, 0.
    const Case cases[] = {{L"2_5", true, 2, 5}, {L"3_12", true, 3, 12}, {L"0_0", true, 0, 0}, {L"7-31", true, 7, 31},
                          {L"", true, 0, 0},    {L"x_1", false, 0, 0},  {L"1_x", false, 0, 0}, {L"1__", false, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that a result of 0 was really written, as for the empty text. After
        // a refusal the two values are not checked.
        int row = -1, column = -1;
        EXPECT_EQ(ParseRowCol(c.text, row, column), c.ok) << CString(c.text).GetString();
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}
