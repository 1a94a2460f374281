// Key-action records: stored assignments encode into the exact 3 bytes the keyboard
// takes, and records read from the keyboard decode back into assignments.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "KeyActionRecord.h"
#include "LanguageText.h"

namespace {
KeyMacroRecord Assignment(int type, int value, int value2 = 0, int value3 = 0, int layer = 0, int keyCode = 4) {
    KeyMacroRecord r;
    r.fn_layer = layer;
    r.key_code = keyCode;
    r.macro_type = type;
    r.macro_value = value;
    r.macro_value2 = value2;
    r.macro_value3 = value3;
    return r;
}

// Macros 7 and 9 exist (indexes 0 and 1); key 4 on layer 0 has slot 3 in every table;
// key code 22 sits at position 40; advanced key 5 is an MT key with reserved 200.
KeyActionContext TestContext() {
    KeyActionContext c;
    c.findMacro = [](int id, int* index, int* links) {
        static const std::map<int, std::pair<int, int>> macros{{7, {0, 2}}, {9, {1, 5}}};
        auto it = macros.find(id);
        if (it == macros.end()) return false;
        *index = it->second.first;
        *links = it->second.second;
        return true;
    };
    c.findSlot = [](uint8_t, int layer, int keyCode) { return layer == 0 && keyCode == 4 ? 3 : -1; };
    c.findPosition = [](int keyCode) { return keyCode == 22 ? 40 : -1; };
    c.findAdvancedKey = [](int id, int* type, int* reserved) {
        if (id != 5) return false;
        *type = 15;
        *reserved = 200;
        return true;
    };
    return c;
}

std::array<uint8_t, 3> Encode(const KeyMacroRecord& a, std::array<uint8_t, 3> before = {0xEE, 0xEE, 0xEE}) {
    std::array<uint8_t, 3> image = before;
    EncodeKeyAction(image.data(), 0, a, TestContext());
    return image;
}
}  // namespace

TEST(KeyActionRecordTest, EncodesAssignmentsToExactRecords) {
    using Bytes = std::array<uint8_t, 3>;
    struct Case { KeyMacroRecord assignment; Bytes want; };
    const Case cases[] = {
        {Assignment(1, 0), {0x10, 0, 0}},
        {Assignment(2, 4), {0x10, 0, 4}},
        {Assignment(2, 4, 0xE1), {0x10, 0x02, 4}},          // Shift+A
        {Assignment(2, 0xE5, 0), {0x10, 0x20, 0}},          // right shift alone
        {Assignment(3, 9), {0x70, 1, 5}},
        {Assignment(5, 1), {0x20, 1, 0}}, {Assignment(5, 2), {0x20, 4, 0}},
        {Assignment(5, 3), {0x20, 2, 0}}, {Assignment(5, 4), {0x20, 1, 1}},
        {Assignment(5, 5), {0x21, 0, 1}}, {Assignment(5, 6), {0x21, 0, 0xFF}},
        {Assignment(5, 7), {0x20, 0x10, 0}}, {Assignment(5, 8), {0x20, 8, 0}},
        {Assignment(5, 99), {0x20, 0, 0}},
        {Assignment(6, 0x0183), {0x30, 0x83, 0x01}},
        {Assignment(12, 0x01FF), {0xF0, 0xFF, 0x01}},
        {Assignment(14, 1), {0x90, 3, 0xEE}},               // b2 left as it was
        {Assignment(15, 5), {0x92, 3, 20}},                 // reserved / 10
        {Assignment(16, 1), {0x91, 3, 0xEE}},
        {Assignment(17, 1, 0, 22), {0x93, 3, 40}},          // partner's position
        {Assignment(18, 1, 0, 22), {0x94, 3, 40}},
        {Assignment(19, 1, 0, 22), {0x95, 3, 40}},
        {Assignment(14, 1, 0, 0, 1), {0x90, 0xEE, 0xEE}},   // no slot: the type byte only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.assignment), c.want) << "type " << c.assignment.macro_type << " value " << c.assignment.macro_value;
    }
}

TEST(KeyActionRecordTest, NothingIsWrittenForAMissingMacroOrAnUnknownType) {
    std::array<uint8_t, 3> untouched{0xEE, 0xEE, 0xEE};
    std::array<uint8_t, 3> image = untouched;
    EXPECT_FALSE(EncodeKeyAction(image.data(), 0, Assignment(3, 8), TestContext()));
    EXPECT_FALSE(EncodeKeyAction(image.data(), 0, Assignment(0, 8), TestContext()));
    EXPECT_FALSE(EncodeKeyAction(image.data(), 0, Assignment(13, 8), TestContext()));
    EXPECT_EQ(image, untouched);
}

TEST(KeyActionRecordTest, DecodesRecordsIntoAssignments) {
    g_nLanguageId = 1033;
    struct Case { KeyActionRecord record; int type; int value; int value2; const wchar_t* label; };
    const Case cases[] = {
        {{0x10, 0, 4}, 2, 4, 0, L"A"},
        {{0x10, 2, 4}, 2, 4, 2, L"A"},
        {{0x10, 2, 0}, 2, 0xE1, 0, L"Shift"},
        {{0x10, 3, 0}, 2, 0, 0, L""},                 // two modifier bits, no key
        {{0x20, 1, 1}, 5, 4, 0, L"Left Double Click"},
        {{0x20, 1, 0}, 5, 1, 0, L"Left Click"},
        {{0x20, 8, 0}, 5, 8, 0, L"Back"},
        {{0x21, 0, 0xFF}, 5, 6, 0, L"Wheel Down"},
        {{0x20, 0x40, 0}, 5, 0, 0, L""},
        {{0x30, 0x83, 0x01}, 6, 0x0183, 0, L"Player"},
        {{0x30, 0x11, 0x00}, 6, 0x0011, 0, L""},
        {{0x70, 1, 5}, 3, 2, 5, L"M2"},
        {{0x90, 3, 7}, 0, 4, 7, L"DKS"},              // advanced keys are not imported
        {{0x92, 0, 0}, 0, 1, 0, L"MT"},
        {{0xF0, 0xFF, 3}, 12, 0x03FF, 0, L"FN3"},
        {{0xF0, 64, 4}, 12, 64 + 4 * 256, 0, L"RF 2.4G"},
        {{0x55, 1, 2}, 0, 0, 0, L""},
    };
    for (const auto& c : cases) {
        KeyMacroRecord out;
        out.macro_value3 = 77;
        out.macro_desc = L"stale";
        DecodeKeyAction(c.record, out);
        SCOPED_TRACE(testing::Message() << "record type " << int(c.record.type) << " b1 " << int(c.record.b1));
        EXPECT_EQ(out.macro_type, c.type);
        EXPECT_EQ(out.macro_value, c.value);
        EXPECT_EQ(out.macro_value2, c.value2);
        EXPECT_EQ(out.macro_value3, 0);
        EXPECT_EQ(out.macro_desc, c.label);
    }
}

TEST(KeyActionRecordTest, RoundTripOfEncodableAssignments) {
    const KeyMacroRecord assignments[] = {
        Assignment(2, 30, 0xE0), Assignment(5, 4), Assignment(5, 8), Assignment(6, 0x0183), Assignment(12, 0x0040),
    };
    for (const auto& a : assignments) {
        auto bytes = Encode(a);
        KeyMacroRecord back;
        DecodeKeyAction({bytes[0], bytes[1], bytes[2]}, back);
        EXPECT_EQ(back.macro_type, a.macro_type);
        EXPECT_EQ(back.macro_value, a.macro_value);
        EXPECT_EQ(back.macro_value2, a.macro_type == 2 ? 1 : 0);
    }
}

// A key bound to a macro is stored with the macro's id; the keyboard's record names the
// macro's place in its table. Read back, the record names the stored macro again (the
// places of macros 7 and 9 are 0 and 1: macro 8 was deleted), and the key's row holds 0
// beside it as the key page stores it.
TEST(KeyActionRecordTest, AMacroKeyReadBackNamesTheStoredMacro) {
    const auto macroAtIndex = [](int index) { return index == 0 ? 7 : index == 1 ? 9 : 0; };
    struct Case {
        const char* name;
        int macroId;
        int type;    // read back
        int value;
    };
    const Case cases[] = {
        {"first macro", 7, 3, 7},
        {"a later macro", 9, 3, 9},
        // Not written: the key keeps what it held (here A), and never plays another macro.
        {"deleted macro", 8, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Encode(Assignment(3, c.macroId), {0x10, 0, 4});
        KeyMacroRecord back;
        DecodeStoredKeyAction({bytes[0], bytes[1], bytes[2]}, back, macroAtIndex);
        EXPECT_EQ(back.macro_type, c.type);
        EXPECT_EQ(back.macro_value, c.value);
        EXPECT_EQ(back.macro_value2, 0);
    }
    // A record naming a place that holds no stored macro is not taken as an assignment.
    KeyMacroRecord back;
    DecodeStoredKeyAction({0x70, 2, 1}, back, macroAtIndex);
    EXPECT_EQ(back.macro_type, 0);
    // Records of any other kind decode as they always do.
    DecodeStoredKeyAction({0x10, 2, 4}, back, macroAtIndex);
    EXPECT_EQ(back.macro_type, 2);
    EXPECT_EQ(back.macro_value, 4);
    EXPECT_EQ(back.macro_value2, 2);
}

TEST(KeyActionRecordTest, RecordToUsage) {
    EXPECT_EQ(KeyRecordToUsage(0x10, 0x02, 0x00), 0xE1);
    EXPECT_EQ(KeyRecordToUsage(0x10, 0x03, 0x04), 4);
    EXPECT_EQ(KeyRecordToUsage(0x10, 0x00, 0x2C), 0x2C);
    EXPECT_EQ(KeyRecordToUsage(0xF0, 0xFF, 0x01), 0xFF);
    EXPECT_EQ(KeyRecordToUsage(0xF0, 0x53, 0x00), 0);
    EXPECT_EQ(KeyRecordToUsage(0x70, 0x01, 0x01), 0);
}
