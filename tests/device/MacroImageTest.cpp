// The macro image: offsets, steps, flags, the last-step marker, the pieces it travels in,
// and the cap at what the keyboard's image holds.
#include <algorithm>

#include "DeviceLinkFixture.h"

using namespace device_link_test;

namespace {
// One macro step as a test writes it down. In the cases below type 2 is a press and type 3 a
// release, value is then a virtual key such as 'A', and delay may be zero or negative to try the
// lower limit.
struct Step {
    int type;
    int value;
    int delay;
};
using Macro = std::vector<Step>;

class MacroImageTest : public DeviceLinkTest {
protected:
    // Stores the macros in the order given, which the tests rely on as the order of the offset
    // table. An empty macro gets its row but no step rows. A failed ASSERT here leaves only this
    // helper, so the calling test runs on.
    void AddMacros(const std::vector<Macro>& macros) {
        for (const Macro& macro : macros) {
            int id = db.Macros().AddMacro(L"m");
            ASSERT_GT(id, 0);
            std::vector<MacroStepRecord> steps;
            for (size_t i = 0; i < macro.size(); ++i) {
                MacroStepRecord r;
                r.macro_id = id;
                r.type = macro[i].type;
                // The index keeps the steps in playing order, counted from 0 within each macro.
                r.record_index = static_cast<int>(i);
                r.value = macro[i].value;
                r.delay_time = macro[i].delay;
                steps.push_back(r);
            }
            if (!steps.empty()) {
                ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
            }
        }
    }
    // Copies the half-open range from..to, widened to int so that it compares directly with the
    // lists of ints in the tests.
    std::vector<int> ImageBytes(size_t from, size_t to) {
        const auto& image = Memory(simkbd::kMacroImageMemory);
        return std::vector<int>(image.begin() + from, image.begin() + to);
    }
};

// One table of macros and the image it must give. Empty steps mean the bytes are not compared, and
// each of the pieces is an offset and a length.
struct MacroCase {
    const char* name;
    std::vector<Macro> macros;
    std::vector<int> offsets;      // table entries that must be set
    std::vector<int> steps;        // image bytes from 64 on
    std::vector<std::pair<int, int>> pieces;
};
}  // namespace

// The image starts with 64 bytes of two-byte offsets, low byte first, followed by four bytes per
// step: delay low, delay high, flags, code. A delay of 300 is 0x012C and so travels as 0x2C, 1,
// while 0 and -5 both become 1.
TEST_F(MacroImageTest, ImageBytesForATableOfMacros) {
    const Step pressA{2, 'A', 10}, releaseA{3, 'A', 0};
    // For key steps 0x40 marks a press, 0x02 an ordinary key and 0x01 a modifier, and 0x80 is
    // added to a release that ends its macro: 'A' pressed is 0x42 and its final release 0x82.
    // Pieces hold up to 56 bytes, so 64 + 2 * 4 = 72 bytes go as 56 and 16.
    const std::vector<MacroCase> cases = {
        {"press and release A, delay 0 sent as 1",
         {{pressA, releaseA}},
         {64},
         {10, 0, 0x42, 0x04, 1, 0, 0x82, 0x04},
         {{0, 56}, {56, 16}}},
        {"modifier keys carry their bit and flag 0x01; a release that is not last has no marker",
         {{{2, 0xE1, 300}, {3, 0xE1, -5}, {2, 'B', 2}, {3, 'B', 2}}},
         {64},
         {0x2C, 1, 0x41, 0x02, 1, 0, 0x01, 0x02, 2, 0, 0x42, 0x05, 2, 0, 0x82, 0x05},
         {{0, 56}, {56, 24}}},
        {"types 4 and 5 carry the low byte of their value, other types zeros; a last pause ends the macro",
         {{{4, 0x1234, 7}, {5, 3, 7}, {9, 0x55, 7}, {9, 0x55, 7}}},
         {64},
         {7, 0, 0xC2, 0x34, 7, 0, 0x82, 0x03, 7, 0, 0, 0, 7, 0, 0x80, 0},
         {{0, 56}, {56, 24}}},
        {"two macros of 3 and 2 steps: offsets 64 and 76, 84 bytes used",
         {{pressA, pressA, releaseA}, {pressA, releaseA}},
         {64, 76},
         {10, 0, 0x42, 4, 10, 0, 0x42, 4, 1, 0, 0x82, 4, 10, 0, 0x42, 4, 1, 0, 0x82, 4},
         {{0, 56}, {56, 28}}},
        {"an unmapped virtual key gives code 0",
         {{{2, 0x07, 1}}},
         {64},
         {1, 0, 0x42, 0},
         {{0, 56}, {56, 12}}},
        {"a macro without steps has one that only ends it, so it plays no other's",
         {{pressA, releaseA}, {}, {pressA, releaseA}},
         {64, 72, 76},
         {10, 0, 0x42, 4, 1, 0, 0x82, 4, 1, 0, 0x80, 0, 10, 0, 0x42, 4, 1, 0, 0x82, 4},
         {{0, 56}, {56, 28}}},
        {"112 bytes used: a third piece of length 0",
         {Macro(12, pressA)},
         {64},
         {},
         {{0, 56}, {56, 56}, {112, 0}}},
    };
    for (const MacroCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty keyboard and a new database, because macros left from the case
        // before would take the first table places and shift every offset.
        keyboard.Reset();
        db.Close();
        SettingsDatabase::DeleteDatabaseFile(folder, entry);
        ASSERT_TRUE(db.Open(folder, entry));
        AddMacros(c.macros);
        keyboard.ClearReceived();

        EXPECT_TRUE(dlg.Session().Macros().SendMacros());
        EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 0);

        std::vector<int> offsets;
        for (size_t i = 0; i < c.offsets.size(); ++i) offsets.push_back(Memory(simkbd::kMacroImageMemory)[i * 2] | (Memory(simkbd::kMacroImageMemory)[i * 2 + 1] << 8));
        EXPECT_EQ(offsets, c.offsets);
        // Table entries without a macro stay 0. With two macros, bytes 4 to 63 are checked, 60
        // zeros.
        EXPECT_EQ(ImageBytes(c.offsets.size() * 2, 64), std::vector<int>(64 - c.offsets.size() * 2, 0));
        if (!c.steps.empty()) {
            EXPECT_EQ(ImageBytes(64, 64 + c.steps.size()), c.steps);
        }
        EXPECT_EQ(Pieces(0x0D), c.pieces);
        auto commands = Commands();
        EXPECT_EQ(commands.front(), 0x01);
        EXPECT_EQ(commands.back(), 0x02);
    }
}

TEST_F(MacroImageTest, MoreThan32MacrosAreLeftOutAndTheStepsStayIntact) {
    std::vector<Macro> macros;
    // The remainder keeps the values within the letters: macro 26 starts again at 'A'.
    for (int i = 0; i < 34; ++i) macros.push_back({{2, 'A' + (i % 26), 1}, {3, 'A' + (i % 26), 1}});
    AddMacros(macros);

    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    // The table has 64 / 2 = 32 places, so 34 macros leave out 2, and the send still succeeds.
    EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 2);

    // 32 entries of 8 bytes each; the steps of macro 0 were not overwritten by a 33rd
    // table entry.
    const auto& image = Memory(simkbd::kMacroImageMemory);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(image[i * 2] | (image[i * 2 + 1] << 8), 64 + i * 8) << i;
    EXPECT_EQ(ImageBytes(64, 72), (std::vector<int>{1, 0, 0x42, 4, 1, 0, 0x82, 4}));
    // Bytes 320 to 327 are where the steps of a 33rd macro would have followed.
    EXPECT_EQ(ImageBytes(64 + 32 * 8, 64 + 33 * 8), std::vector<int>(8, 0));
}

TEST_F(MacroImageTest, StepsBeyondTheImageLeaveThatMacroOutAndNothingIsWrittenPastIt) {
    // 880 steps fill the image exactly; one more step does not fit.
    const Step press{2, 'A', 1};
    // The first macro ends at 64 + 879 * 4 = 3580, leaving 4 of the 3584 bytes. The second needs 8
    // and is left out, but the third needs only 4 and still goes in.
    AddMacros({Macro(879, press), Macro(2, press), Macro(1, {3, 'B', 1})});

    EXPECT_TRUE(dlg.Session().Macros().SendMacros());
    EXPECT_EQ(dlg.Session().Macros().LeftOutCount(), 1);

    const auto& image = Memory(simkbd::kMacroImageMemory);
    EXPECT_EQ(image[0] | (image[1] << 8), 64);
    // A macro left out keeps its table place with offset 0, so the macro after it is still found
    // at the third place.
    EXPECT_EQ(image[2] | (image[3] << 8), 0);                   // left out
    EXPECT_EQ(image[4] | (image[5] << 8), 64 + 879 * 4);        // the last macro fits
    EXPECT_EQ(ImageBytes(3580, 3584), (std::vector<int>{1, 0, 0x82, 0x05}));
    // Full image: 64 full pieces and an empty 65th at its end, carrying zeros.
    auto pieces = Pieces(0x0D);
    // 3584 is exactly 64 * 56, and an image that ends on a full piece is followed by an empty one,
    // as with the 112 bytes above.
    ASSERT_EQ(pieces.size(), 65u);
    EXPECT_EQ(pieces.back(), (std::make_pair(3584, 0)));
    auto last = keyboard.ReceivedCommands(0x0D).back().bytes;
    EXPECT_TRUE(std::all_of(last.begin() + 9, last.end(), [](uint8_t b) { return b == 0; }));
}

// What a key plays: a key bound to a macro plays that macro's steps as often as its play
// times say (a macro from a file has link_count 0 and keeps its play times), and a key
// bound to an empty macro plays nothing, not the macro after it.
TEST_F(MacroImageTest, KeysPlayTheirMacroAsOftenAsItsPlayTimesAndAnEmptyOneNothing) {
    const Step pressA{2, 'A', 10}, releaseA{3, 'A', 0}, pressB{2, 'B', 10}, releaseB{3, 'B', 0};
    AddMacros({{pressA, releaseA}, {}, {pressB, releaseB}});
    RecordList<MacroRecord> macros;
    ASSERT_EQ(db.Macros().GetAllMacros(macros).Rows(), 3);
    MacroRecord imported = *macros[0];
    imported.play_times = 3;
    imported.link_count = 0;
    ASSERT_TRUE(db.Macros().UpdateMacro(imported));
    using Played = std::vector<std::array<uint8_t, 4>>;
    const std::array<uint8_t, 4> a1{10, 0, 0x42, 4}, a2{1, 0, 0x82, 4}, b1{10, 0, 0x42, 5}, b2{1, 0, 0x82, 5};
    const struct {
        int keyCode;
        // An index into the list of macros read back, not a macro_id; the id is looked up when the
        // key is bound.
        size_t macro;
        // The key's three bytes in the map: 0x70 for a macro, the macro's place counted from 0,
        // and the play times. Three plays of a two-step macro give six steps.
        std::vector<int> record;
        Played played;
    } cases[] = {
        {0x04, 0, {0x70, 0, 3}, {a1, a2, a1, a2, a1, a2}},
        {0x05, 1, {0x70, 1, 1}, {}},
        {0x06, 2, {0x70, 2, 1}, {b1, b2}},
    };
    std::vector<KeyMacroRecord> keys;
    for (const auto& c : cases) {
        KeyMacroRecord key;
        key.profile = kProfile, key.fn_layer = 0, key.key_code = c.keyCode;
        key.macro_type = 3, key.macro_value = macros[c.macro]->macro_id;
        keys.push_back(key);
    }
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(keys));

    // SendMacros is not called in this test, so this one call must bring the macro image to the
    // keyboard along with the key map.
    ASSERT_TRUE(dlg.Session().SendKeyMaps());

    const auto& map = Memory(simkbd::kKeyMapMemory);
    std::vector<uint8_t> image(Memory(simkbd::kMacroImageMemory).begin(), Memory(simkbd::kMacroImageMemory).end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        // Three bytes per key; the keys are on layer 0, so no layer offset is added.
        const size_t at = static_cast<size_t>(PositionOf(c.keyCode)) * 3;
        const std::vector<int> record(map.begin() + at, map.begin() + at + 3);
        EXPECT_EQ(record, c.record);
        // Plays from the bytes the keyboard holds, using the place and play times of the key's own
        // record, so map and image are checked to agree with each other.
        EXPECT_EQ(simkbd::PlayedMacroSteps(image, record[1], record[2]), c.played);
    }
}
