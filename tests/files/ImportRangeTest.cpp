// The range of every value an import reads: each attribute of each item kind of a profile
// file is accepted at the ends of its range and refused, with the file refused whole and
// the attribute named, just outside them; the macro and lighting preset files read the
// same ranges for what they share with a profile file.
#include <windows.h>

#include <string>
#include <vector>

#include "FileCommandsFixture.h"
#include "ImportChecks.h"
#include "LightPresetFile.h"
#include "MacroFile.h"
#include "ProfileFile.h"

namespace {

// One item of every kind, every number unique where an attribute is looked up by its
// value (a space before the name keeps "type" apart from "macro_type"). Advanced keys of
// every kind: DKS 1, MT 2, TGL 3, RS 4, SOCD 5, OKS 6.
constexpr char kEveryItem[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><info name=\"P\"><adv_keys>"
    "<adv_item macro_id=\"1\" profile=\"1\" fn_layer=\"1\" macro_type=\"14\" key1_value=\"1001\" key2_value=\"1002\" "
    "key1_name=\"A\" key2_name=\"B\" reserved=\"1003\"><dks_keys><dks_item keyitem_id=\"9\" macro_id=\"1\" "
    "state=\"1004\" key_value=\"15\" key_name=\"S\"/></dks_keys></adv_item>"
    "<adv_item macro_id=\"2\" profile=\"1\" fn_layer=\"0\" macro_type=\"15\" key1_value=\"21\" key2_value=\"22\" "
    "key1_name=\"\" key2_name=\"\" reserved=\"201\"/>"
    "<adv_item macro_id=\"3\" profile=\"1\" fn_layer=\"0\" macro_type=\"16\" key1_value=\"31\" key2_value=\"3002\" "
    "key1_name=\"\" key2_name=\"\" reserved=\"3003\"/>"
    "<adv_item macro_id=\"4\" profile=\"1\" fn_layer=\"0\" macro_type=\"17\" key1_value=\"1\" key2_value=\"655371\" "
    "key1_name=\"\" key2_name=\"\" reserved=\"41\"/>"
    "<adv_item macro_id=\"5\" profile=\"1\" fn_layer=\"0\" macro_type=\"18\" key1_value=\"17\" key2_value=\"786445\" "
    "key1_name=\"\" key2_name=\"\" reserved=\"51\"/>"
    "<adv_item macro_id=\"6\" profile=\"1\" fn_layer=\"0\" macro_type=\"19\" key1_value=\"33\" key2_value=\"917519\" "
    "key1_name=\"\" key2_name=\"\" reserved=\"61\"/></adv_keys>"
    "<macro_info><macro_item macro_id=\"7\" name=\"M\" times=\"5\" type=\"3\" delaytime=\"700\"><record_item>"
    "<item desc=\"d\" type=\"2\" value=\"71\" delay_time=\"72\"/><item desc=\"\" type=\"4\" value=\"2\" delay_time=\"0\"/>"
    "</record_item></macro_item></macro_info>"
    "<key_info><item fn_layer=\"101\" key_code=\"81\" layout_desc=\"81\" macro_type=\"6\" macro_value=\"82\" "
    "macro_value2=\"83\" macro_value3=\"84\" macro_desc=\"x\"/></key_info>"
    "<perf_info><item key_code=\"91\" switch_type=\"2\" key_mode=\"1\" key_actuation=\"92\" rt_press=\"93\" "
    "rt_release=\"94\" deadzone_state=\"0\" press_deadzone=\"95\" release_deadzone=\"96\"/></perf_info>"
    "<light_mode><item mode=\"3\" brightness=\"101\" speed=\"2\" direction=\"0\" colorful=\"1\" colorindex=\"102\" "
    "color_value=\"103\" status=\"1\"/></light_mode>"
    "<key_light><item key_name=\"A\" key_code=\"111\" key_rgb=\"#112233\"/></key_light></info></profile>";

// One attribute of one item (found by its value in kEveryItem), the values just outside
// its range and the ends of it.
struct RangeCase {
    // Serves twice: to find the value in kEveryItem, and as the exact text the reader has to
    // report when it refuses the file.
    const char* attribute;
    // Has to pick out one item together with the attribute name: key_code "81" is the assignment,
    // "91" the performance row and "111" the key colour. Changing a number in kEveryItem means
    // changing it here too.
    const char* current;
    // Each value is tried in a file of its own with all else left valid. Texts rather than
    // numbers, so that "x" or "#GG0000" can be tried as well.
    std::vector<std::string> refused;
    // Ranges can have gaps, so the values on both sides of a gap are listed: an assignment's
    // fn_layer takes 0, 1 and 100 but neither 2 nor 99. key_mode takes 2, 18 (0x12) and 242 (0xF2)
    // but not 3 or 19 (0x13), which fits a limit of 2 on the low four bits, and 256 no longer fits
    // a byte.
    std::vector<std::string> accepted;
};

// One character over the limit, to be refused; the text below has exactly the limit and has to be
// accepted.
const std::string kLongText(ImportChecks::kMaxTextLength + 1, 'x');
const std::string kLongestText(ImportChecks::kMaxTextLength, 'x');

// An accepted value must also suit the rest of its item. The advanced key's macro_type 14
// therefore has no accepted values: as 15, its key1_value of 1001 would exceed the limit of 255.
// Likewise step type 4 is missing from both lists of the key step, since a mouse step's value ends
// at 3 and this one holds 71; the mouse step further on covers it. The list is built on the first
// call, when the two long texts above already exist.
const std::vector<RangeCase>& ProfileCases() {
    // For RS, SOCD and OKS, key2_value packs two travels, one in the high and one in the low 16
    // bits, each at most 200. 655371 is 10 * 65536 + 11, and the largest accepted value, 13107400,
    // is 200 * 65536 + 200. Both halves are checked: 13172936 has 201 in the high half, 13107401
    // has 201 in the low half, and 14155976 has 216 in the high half although its low half is a
    // valid 200. The plain 201 in the RS case is a low half alone.
    static const std::vector<RangeCase> cases = {
        // adv_item, by kind
        {"macro_id", "1", {"-1", "x"}, {"0", "2147483"}},
        {"profile", "1", {"-1"}, {"0"}},
        {"fn_layer", "1", {"-1", "2", "101"}, {"0"}},
        {"macro_type", "14", {"13", "20"}, {}},
        {"key1_value", "1001", {"-1", "65536"}, {"0", "65535"}},        // DKS stage travels
        {"key2_value", "1002", {"-1", "65536"}, {"0", "65535"}},
        {"reserved", "1003", {"-1", "65536"}, {"0", "65535"}},          // DKS bound key
        {"key1_name", "A", {kLongText}, {kLongestText}},
        {"key1_value", "21", {"-1", "256"}, {"0", "255"}},               // MT keys: one byte each in the table
        {"key2_value", "22", {"256"}, {"255"}},
        {"reserved", "201", {"-1", "1001"}, {"1000"}},                   // MT hold time
        {"key1_value", "31", {"-1", "256"}, {"0", "255"}},               // TGL: the key it toggles, one byte
        {"key2_value", "3002", {"65536"}, {"65535"}},
        {"reserved", "3003", {"65536"}, {"65535"}},
        {"key1_value", "1", {"-1", "2"}, {"0"}},                         // RS switch
        {"key2_value", "655371", {"201", "13172936", "-1"}, {"0", "13107400"}},   // two travels of at most 200
        {"reserved", "41", {"201"}, {"200"}},
        {"key1_value", "17", {"64"}, {"63"}},                            // SOCD mode and switch
        {"key2_value", "786445", {"13107401"}, {"13107400"}},
        {"reserved", "51", {"-1", "201"}, {"200"}},
        {"key1_value", "33", {"-1", "64"}, {"0"}},                       // OKS
        {"key2_value", "917519", {"14155976"}, {"13107400"}},
        // dks_item
        {"keyitem_id", "9", {"-1"}, {"0"}},
        {"state", "1004", {"-1", "1024"}, {"0", "1023"}},
        {"key_value", "15", {"-1", "65536"}, {"0", "65535"}},
        {"key_name", "S", {kLongText}, {kLongestText}},
        // macro_item and its steps
        {"times", "5", {"0", "100"}, {"1", "99"}},
        {"type", "3", {"0", "4"}, {"1"}},
        {"delaytime", "700", {"-1", "65536"}, {"0", "65535"}},
        {"name", "M", {kLongText}, {kLongestText}},
        {"type", "2", {"1", "6", "-1"}, {"0", "3"}},
        {"value", "71", {"-1", "256"}, {"0", "255"}},                    // a key step
        {"value", "2", {"0", "4"}, {"1", "3"}},                          // a mouse step
        {"delay_time", "72", {"-1", "65536"}, {"0", "65535"}},
        {"desc", "d", {kLongText}, {kLongestText}},
        // key_info
        {"fn_layer", "101", {"-1", "2", "99"}, {"0", "1", "100"}},
        {"key_code", "81", {"0", "256"}, {"1", "255"}},
        {"macro_type", "6", {"-1", "4", "7", "13", "20"}, {"0", "1", "2", "3", "5", "12"}},
        {"macro_value", "82", {"-2"}, {"-1", "999999999"}},
        {"macro_value2", "83", {"-1", "1234567890"}, {"0"}},
        {"macro_value3", "84", {"-1"}, {"0"}},
        {"macro_desc", "x", {kLongText}, {kLongestText}},
        // perf_info
        {"key_code", "91", {"0", "256"}, {"1", "255"}},
        {"switch_type", "2", {"-1", "6"}, {"0", "5"}},
        {"key_mode", "1", {"-1", "3", "19", "256"}, {"0", "2", "18", "242"}},
        {"key_actuation", "92", {"-1", "0", "201"}, {"1", "200"}},
        {"rt_press", "93", {"-1", "111"}, {"0", "110"}},
        {"rt_release", "94", {"-1", "111"}, {"0", "110"}},
        {"deadzone_state", "0", {"-1", "2"}, {"1"}},
        {"press_deadzone", "95", {"-1", "176"}, {"0", "175"}},
        {"release_deadzone", "96", {"-1", "176"}, {"0", "175"}},
        // light_mode
        {"mode", "3", {"-1", "23", "127", "129"}, {"0", "22", "128"}},
        {"brightness", "101", {"-1", "256"}, {"0", "255"}},
        {"speed", "2", {"-1", "5"}, {"0", "4"}},
        {"direction", "0", {"-1", "2"}, {"1"}},
        {"colorful", "1", {"-1", "2"}, {"0"}},
        {"colorindex", "102", {"-1", "256"}, {"0", "255"}},
        {"color_value", "103", {"-1", "16777216"}, {"0", "16777215"}},
        {"status", "1", {"-1", "2"}, {"0"}},
        // key_light
        {"key_code", "111", {"0", "256"}, {"1", "255"}},
        {"key_rgb", "#112233", {"#12345", "112233", "#GG0000"}, {"#FFFFFF", "#000000"}},
        {"key_name", "A", {kLongText}, {kLongestText}},
    };
    return cases;
}

// kEveryItem with the attribute of the case set to `value`.
std::string WithValue(const RangeCase& c, const std::string& value) {
    std::string text = kEveryItem;
    // The leading space and both quotes make the match exact: " type=" cannot hit "macro_type=",
    // and "1" cannot hit "1001". Only the first match is replaced, so a value used twice for one
    // attribute would leave the later item untested.
    const std::string from = std::string(" ") + c.attribute + "=\"" + c.current + "\"";
    const size_t at = text.find(from);
    // Without this check a case that matches nothing would return the text unchanged, and its
    // accepted values would pass without testing anything. An ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), std::string(" ") + c.attribute + "=\"" + value + "\"");
    return text;
}

// Cuts each wide character to a char, which is enough for the plain ASCII attribute names compared
// here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

using ImportRangeTest = FileCommandsTest;

TEST_F(ImportRangeTest, EveryProfileValueIsReadWithinItsRangeAndRefusedOutsideIt) {
    const CString path = FilePath(L"ranges.xml");
    ProfileFileContent content;
    std::wstring failure;
    // The unchanged text has to read first; otherwise a refusal below could come from something
    // other than the one changed value.
    WriteFile(L"ranges.xml", kEveryItem);
    ASSERT_TRUE(ReadProfileFile(path, content, failure)) << Narrow(failure);
    for (const RangeCase& c : ProfileCases()) {
        for (const std::string& value : c.refused) {
            // Names the case in a failure and cuts the value to 20 characters, so the over-long
            // texts do not flood the output.
            SCOPED_TRACE(std::string(c.attribute) + " " + c.current + " -> " + value.substr(0, 20));
            WriteFile(L"ranges.xml", WithValue(c, value));
            EXPECT_FALSE(ReadProfileFile(path, content, failure));
            // Compares the whole text, so a file refused for a different attribute fails the test
            // even though it was refused.
            EXPECT_EQ(Narrow(failure), c.attribute);
        }
        for (const std::string& value : c.accepted) {
            SCOPED_TRACE(std::string(c.attribute) + " " + c.current + " -> " + value.substr(0, 20));
            WriteFile(L"ranges.xml", WithValue(c, value));
            EXPECT_TRUE(ReadProfileFile(path, content, failure)) << Narrow(failure);
        }
    }
}

TEST_F(ImportRangeTest, TheValuesAProfileFileHoldsAreReadIntoTheirRecords) {
    ProfileFileContent content;
    std::wstring failure;
    ASSERT_TRUE(ReadProfileFile(WriteFile(L"values.xml", kEveryItem), content, failure)) << Narrow(failure);
    ASSERT_EQ(content.advancedKeys.size(), 6u);
    // Advanced keys keep the order of the file, so index 3 is the item with macro_id 4, the RS
    // key.
    const MagneticKeyRecord& rs = content.advancedKeys[3].key;
    EXPECT_EQ(content.advancedKeys[3].fileId, 4);
    // The packed travels are stored as read: key2_value stays 655371 and is not split into 10 and
    // 11.
    EXPECT_EQ(std::vector<int>({rs.fn_layer, rs.macro_type, rs.key1_value, rs.key2_value, rs.reserved}),
              std::vector<int>({0, 17, 1, 655371, 41}));
    ASSERT_EQ(content.advancedKeys[0].steps.size(), 1u);
    const KeyItemRecord& step = content.advancedKeys[0].steps[0];
    // The file's "state" attribute ends up in trigger_state1.
    EXPECT_EQ(std::vector<int>({step.trigger_state1, step.key_value}), std::vector<int>({1004, 15}));
    EXPECT_EQ(step.key_name, CString(L"S"));
    ASSERT_EQ(content.macros.size(), 1u);
    const MacroRecord& macro = content.macros[0].macro;
    // The attributes times, type and delaytime become play_times, delay_type and delay_time.
    EXPECT_EQ(std::vector<int>({macro.macro_id, macro.play_times, macro.delay_type, macro.delay_time}),
              std::vector<int>({7, 5, 3, 700}));
    ASSERT_EQ(content.macros[0].steps.size(), 2u);
    const MacroStepRecord& mouse = content.macros[0].steps[1];
    // The step has no macro_id or index of its own in the file: 7 comes from the enclosing macro
    // and 1 is its position, counted from 0.
    EXPECT_EQ(std::vector<int>({mouse.macro_id, mouse.record_index, mouse.type, mouse.value}),
              std::vector<int>({7, 1, 4, 2}));
    // The only key_info item is on layer 101, so it is read and dropped. Its values are still
    // checked, as the refused key_info cases above show.
    EXPECT_TRUE(content.assignments.empty()) << "layer 101 is the keyboard's own";
    ASSERT_EQ(content.performance.size(), 1u);
    const KeyPerfRecord& perf = content.performance[0];
    EXPECT_EQ(std::vector<int>({perf.key_code, perf.switch_type, perf.key_mode, perf.key_actuation, perf.rt_press,
                                perf.rt_release, perf.deadzone_state, perf.press_deadzone, perf.release_deadzone}),
              std::vector<int>({91, 2, 1, 92, 93, 94, 0, 95, 96}));
    ASSERT_EQ(content.lightModes.size(), 1u);
    const LightRecord& light = content.lightModes[0];
    EXPECT_EQ(std::vector<int>({light.mode, light.brightness, light.speed, light.direction, light.colorful,
                                light.colorindex, light.color_value, light.status}),
              std::vector<int>({3, 101, 2, 0, 1, 102, 103, 1}));
    ASSERT_EQ(content.keyColors.size(), 1u);
    EXPECT_EQ(content.keyColors[0].key_code, 111);
    // "#112233" is stored with red in the low byte, hence the reversed 0x332211.
    EXPECT_EQ(content.keyColors[0].key_rgb, 0x332211);
}

TEST_F(ImportRangeTest, MacroAndPresetFilesReadTheSameRanges) {
    // Builds a macro file with a single step from the attributes of the macro and those of the
    // step, so each can be spoiled separately.
    const auto macroFile = [](const std::string& info, const std::string& item) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro><macroinfo name=\"M\" " + info +
               "/><macroitems><item desc=\"d\" " + item + "/></macroitems></macro>";
    };
    struct Case {
        std::string info;
        std::string item;
        // Names the attribute only, not its element: "type" is expected both for the macro's type
        // 4 and for the step's type 1.
        const char* failure;   // empty: read
    };
    // The first case puts the values at the upper ends of their ranges, with a mouse step of type
    // 5 and value 3. Each later one has a single value out of range, so the reported name can only
    // be that one. Value 4 is refused for step type 4 but fine for type 2, because the limit
    // follows the step's type.
    const Case cases[] = {
        {"times=\"99\" type=\"3\" delaytime=\"65535\"", "type=\"5\" value=\"3\" delay_time=\"65535\"", ""},
        {"times=\"100\" type=\"1\" delaytime=\"0\"", "type=\"2\" value=\"4\" delay_time=\"0\"", "times"},
        {"times=\"1\" type=\"4\" delaytime=\"0\"", "type=\"2\" value=\"4\" delay_time=\"0\"", "type"},
        {"times=\"1\" type=\"1\" delaytime=\"65536\"", "type=\"2\" value=\"4\" delay_time=\"0\"", "delaytime"},
        {"times=\"1\" type=\"1\" delaytime=\"0\"", "type=\"4\" value=\"4\" delay_time=\"0\"", "value"},
        {"times=\"1\" type=\"1\" delaytime=\"0\"", "type=\"2\" value=\"256\" delay_time=\"0\"", "value"},
        {"times=\"1\" type=\"1\" delaytime=\"0\"", "type=\"1\" value=\"4\" delay_time=\"0\"", "type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info + " " + c.item);
        MacroFileContent content;
        std::wstring failure;
        const MacroFileStatus status = ReadMacroFile(WriteFile(L"range.macro", macroFile(c.info, c.item)), content, failure);
        // An out-of-range value counts as a damaged file.
        EXPECT_EQ(status, *c.failure ? MacroFileStatus::kDamaged : MacroFileStatus::kRead);
        EXPECT_EQ(Narrow(failure), c.failure);
        if (!*c.failure) {
            // Only the first case gets here, so its numbers are written out. link_count has no
            // attribute in the file and has to come out as 0.
            EXPECT_EQ(std::vector<int>({content.macro.play_times, content.macro.delay_type, content.macro.delay_time,
                                        content.macro.link_count}),
                      std::vector<int>({99, 3, 65535, 0}));
            ASSERT_EQ(content.steps.size(), 1u);
            EXPECT_EQ(std::vector<int>({content.steps[0].type, content.steps[0].value, content.steps[0].delay_time}),
                      std::vector<int>({5, 3, 65535}));
            EXPECT_EQ(content.steps[0].desc, CString(L"d"));
        }
    }
    const auto presetFile = [](const std::string& item) {
        return "<?xml version=\"1.0\"?><preconfig_prpfile><key_light1>" + item + "</key_light1></preconfig_prpfile>";
    };
    std::vector<LightPresetKey> keys;
    std::wstring failure;
    // 255 is the highest key code allowed, as in a profile file, and "#010203" has three different
    // bytes, so a wrong byte order would show.
    EXPECT_TRUE(ReadLightPreset(WriteFile(L"p.xml", presetFile("<item key_code=\"255\" key_rgb=\"#010203\"/>")), 1,
                                keys, failure));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].keyCode, 255);
    EXPECT_EQ(keys[0].color, 0x030201);
    // 0 and 256 lie just outside the range of 1 to 255; the colour stays valid, so key_code is the
    // only possible reason for the refusal.
    for (const char* item : {"<item key_code=\"0\" key_rgb=\"#010203\"/>", "<item key_code=\"256\" key_rgb=\"#010203\"/>"}) {
        EXPECT_FALSE(ReadLightPreset(WriteFile(L"p.xml", presetFile(item)), 1, keys, failure)) << item;
        EXPECT_EQ(Narrow(failure), "key_code");
    }
}

}  // namespace
