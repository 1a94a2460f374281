// The columns each advanced-key kind stores, what a stored row loads back into the
// editor's controls, and the key-pair rules.
#include "AdvancedKeyValues.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Gathers the six columns that a fill writes into one tuple, so a single comparison covers them.
// The names are copied into std::wstring so that their text is compared, not their pointers. The
// row's id, profile and key value are left out; the rewriting test checks those.
auto Columns(const MagneticKeyRecord& r) {
    return std::make_tuple(r.macro_type, r.key1_value, r.key2_value, std::wstring(r.key1_name.str()),
                           std::wstring(r.key2_name.str()), r.reserved);
}

// Settings in, expected result out: `stored` is the return value of the fill, and the fields from
// `type` on follow the order of Columns(). A refused case expects zeros and empty names, the state
// of a record nothing was written to.
struct StoreCase {
    const char* what;
    int kind;
    AdvancedKeySettings settings;
    bool stored;
    int type, key1, key2;
    const wchar_t* name1;
    const wchar_t* name2;
    int reserved;
};

// Starts from default settings, so a case states only what differs from untouched controls. The
// parameter is a plain function pointer, so only lambdas without captures can be passed.
AdvancedKeySettings With(void (*change)(AdvancedKeySettings&)) {
    AdvancedKeySettings s;
    change(s);
    return s;
}

}  // namespace

TEST(AdvancedKeyValues, EachKindStoresItsColumnsAndRefusesMissingKeys) {
    constexpr int kKey = 0x2C;   // the key being edited
    // Values are packed. For the DKS travels, 0x105 is cut to 0x05 and 40 is 0x28, giving key1
    // 0x2805; the untouched third travel 0x1E and the fourth, 2, give 0x021E. MT stores its hold
    // slider times ten. SOCD mode 32 with switch 0x11 gives 0x21. OKS stores its mode plus 1, so
    // no mode still gives 1, and repeats its rapid value in both halves: 110 becomes 0x006E006E.
    const StoreCase cases[] = {
        {"new DKS, stages untouched, its key in reserved", kEditDks, {}, true, 14, 0x1E0A, 0x0A1E, L"", L"", kKey},
        {"DKS names of slots 0 and 2 joined", kEditDks,
         With([](AdvancedKeySettings& s) { s.slots[0] = {L"A", 4}; s.slots[2] = {L"B", 5}; }), true, 14, 0x1E0A,
         0x0A1E, L"A+B", L"", kKey},
        {"DKS travels take the low byte", kEditDks,
         With([](AdvancedKeySettings& s) { s.dksTravel[0] = 0x105; s.dksTravel[1] = 40; s.dksTravel[3] = 2; }), true,
         14, 0x2805, 0x021E, L"", L"", kKey},
        {"MT hold slider 1", kEditMt,
         With([](AdvancedKeySettings& s) { s.slots[0] = {L"A", 4}; s.slots[1] = {L"Esc", 41}; s.holdSlider = 1; }),
         true, 15, 4, 41, L"A", L"Esc", 10},
        {"MT hold slider 100", kEditMt,
         With([](AdvancedKeySettings& s) { s.slots[0] = {L"A", 4}; s.slots[1] = {L"B", 5}; s.holdSlider = 100; }),
         true, 15, 4, 5, L"A", L"B", 1000},
        {"MT with one key", kEditMt, With([](AdvancedKeySettings& s) { s.slots[0] = {L"A", 4}; }), false, 0, 0, 0,
         L"", L"", 0},
        {"TGL", kEditTgl, With([](AdvancedKeySettings& s) { s.slots[0] = {L"Caps", 57}; }), true, 16, 57, 0, L"Caps",
         L"", 0},
        {"TGL without its key", kEditTgl, {}, false, 0, 0, 0, L"", L"", 0},
        {"RS untouched", kEditRs, {}, true, 17, 0, 0x000A000A, L"", L"", 75},
        {"SOCD untouched", kEditSocd, {}, true, 18, 0, 0x000A000A, L"", L"", 75},
        {"SOCD mode 32 with the switch", kEditSocd,
         With([](AdvancedKeySettings& s) { s.socdMode = 32; s.socdSwitch = 0x11; s.socdActuation = 170; }), true, 18,
         0x21, 0x000A000A, L"", L"", 170},
        {"OKS untouched", kEditOks, {}, true, 19, 17, 0x00140014, L"", L"", 75},
        {"OKS no mode checked", kEditOks, With([](AdvancedKeySettings& s) { s.oksMode = 0; s.oksRapid = 110; }), true,
         19, 1, 0x006E006E, L"", L"", 75},
        {"kind 7", 7, {}, false, 0, 0, 0, L"", L"", 0},
    };
    for (const StoreCase& c : cases) {
        MagneticKeyRecord record;
        // Must be set before the fill, because a DKS row copies it into `reserved`.
        record.key_value = kKey;
        EXPECT_EQ(FillAdvancedKeyColumns(c.kind, c.settings, record), c.stored) << c.what;
        EXPECT_EQ(Columns(record), std::make_tuple(c.type, c.key1, c.key2, std::wstring(c.name1),
                                                   std::wstring(c.name2), c.reserved))
            << c.what;
    }
}

TEST(AdvancedKeyValues, RewritingKeepsTheRowsOtherFields) {
    MagneticKeyRecord record;
    record.macro_id = 31;
    record.profile = 2;
    record.key_value = MakeKeyPair(7, 22);
    record.macro_type = ADVKEY_SOCD;
    // A leftover mode that the default settings must overwrite: the row is expected to end with 0
    // here, not a mix of old and new bits.
    record.key1_value = 0x30;
    AdvancedKeySettings settings;
    settings.socdActuation = 90;
    ASSERT_TRUE(FillAdvancedKeyColumns(kEditSocd, settings, record));
    EXPECT_EQ(std::make_tuple(record.macro_id, record.profile, record.key_value, record.key1_value, record.reserved),
              std::make_tuple(31, 2, MakeKeyPair(7, 22), 0, 90));
}

TEST(AdvancedKeyValues, StoredRowsLoadIntoTheControls) {
    struct LoadCase {
        const char* what;
        int type, key1, key2, reserved;
        int socdMode, oksMode, oksRapid, actuation;
    };
    // The mode is the stored value without its low four bits: 0x25 gives 32, 0x0F gives 0 and 49
    // gives 48. The OKS slider moves only when both halves agree: 0x00330033 gives 51, while
    // 0x00140033 leaves the default 20. Fields of the other kind keep their defaults.
    const LoadCase cases[] = {
        {"SOCD 0x25 checks the third radio", 18, 0x25, 0x000A000A, 80, 32, 16, 20, 80},
        {"SOCD 15 or less checks the first", 18, 0x0F, 0, 75, 0, 16, 20, 75},
        {"SOCD 0x30", 18, 0x30, 0, 75, 48, 16, 20, 75},
        {"OKS equal halves move the slider", 19, 49, 0x00330033, 120, 0, 48, 51, 120},
        {"OKS unequal halves leave it at 20", 19, 33, 0x00140033, 75, 0, 32, 20, 75},
    };
    for (const LoadCase& c : cases) {
        MagneticKeyRecord record;
        record.macro_type = c.type;
        record.key1_value = c.key1;
        record.key2_value = c.key2;
        record.reserved = c.reserved;
        AdvancedKeySettings s;
        ReadAdvancedKeyColumns(record, s);
        // Each kind loads `reserved` into its own actuation field.
        const int actuation = c.type == ADVKEY_SOCD ? s.socdActuation : s.oksActuation;
        EXPECT_EQ(std::make_tuple(s.socdMode, s.oksMode, s.oksRapid, actuation),
                  std::make_tuple(c.socdMode, c.oksMode, c.oksRapid, c.actuation))
            << c.what;
    }
    MagneticKeyRecord mt;
    mt.macro_type = ADVKEY_MT;
    mt.key1_value = 4;
    mt.key1_name = L"A";
    mt.key2_value = 41;
    mt.key2_name = L"Esc";
    // The inverse of storing: 350 divided by ten puts the slider at 35.
    mt.reserved = 350;
    AdvancedKeySettings s;
    ReadAdvancedKeyColumns(mt, s);
    EXPECT_EQ(std::make_tuple(std::wstring(s.slots[1].name.str()), s.slots[1].code, s.holdSlider),
              std::make_tuple(std::wstring(L"Esc"), 41, 35));
}

TEST(AdvancedKeyValues, PairsPartnersTablesAndSocdMarks) {
    const int pair = MakeKeyPair(26, 22);
    // Each key yields the other; a key outside the pair, or an empty pair, yields -1.
    EXPECT_EQ(std::make_tuple(PairPartner(26, pair), PairPartner(22, pair), PairPartner(4, pair), PairPartner(4, 0)),
              std::make_tuple(22, 26, -1, -1));
    // Types 15, 17 and 19 share one table bit, and the plain type 2 has none.
    EXPECT_EQ(std::make_tuple(AdvancedKeyTableBit(14), AdvancedKeyTableBit(15), AdvancedKeyTableBit(16),
                              AdvancedKeyTableBit(17), AdvancedKeyTableBit(19), AdvancedKeyTableBit(2)),
              std::make_tuple(1, 2, 4, 2, 2, 0));
    struct MarkCase { int mode, first, second; };
    // Modes 0 to 3 replace only bits 4 to 7: in mode 1, 0x1F5 becomes 0x115 and 0x0A7 becomes
    // 0x027. Mode 2 swaps the two marks, and mode 4 changes nothing.
    const MarkCase marks[] = {{0, 0x105, 0x007}, {1, 0x115, 0x027}, {2, 0x125, 0x017}, {3, 0x135, 0x037},
                              {4, 0x1F5, 0x0A7}};
    for (const MarkCase& m : marks) {
        // Set again for each mode, since the call changes both words in place.
        int first = 0x1F5;
        int second = 0x0A7;
        ApplySocdMarks(m.mode, first, second);
        EXPECT_EQ(std::make_tuple(first, second), std::make_tuple(m.first, m.second)) << "mode " << m.mode;
    }
}
