// Saving and deleting advanced keys against a real settings database: the rows that bind
// the keys, the performance values of pair keys, the defaults given back on delete and
// the stored step rows of DKS keys.
#include "AdvancedKeyBindings.h"
#include "AdvancedKeyValues.h"
#include "KeyCodeTable.h"
#include "OpenDatabaseTest.h"

#include <algorithm>
#include <map>

namespace {

// Checks what binding, deleting and storing an advanced key hand back or leave in the tables. The
// fixture seeds the key rows of profile 3; BindAdvancedKey is judged by the binding it returns,
// while the delete and store tests read the database again afterwards. Key rows are compared as
// the tuples Fields makes of them, and expected rows come from the same Row builder as the seeded
// ones. Rapid words come from a map in the fixture, so each expected word can be worked out by
// hand.
constexpr int kProfile = 3;

class AdvancedKeyBindingsTest : public OpenDatabaseTest {
protected:
    void SetUp() override {
        OpenDatabaseTest::SetUp();
        // Layer 0 and 1 rows of the keys used below, plus profile 1's layer-101 default of Z.
        std::vector<KeyMacroRecord> rows;
        // Twelve rows, each of type 2 with the key's own code as its value. The description "x" is
        // no key name, so an untouched row can be told from one given back its default, which is
        // named by Name.
        for (int layer : {0, 1}) {
            for (int key : {4, 7, 22, 26, 29, 255}) rows.push_back(Row(kProfile, layer, key, 2, key, 0, 0, L"x"));
        }
        // The only layer-101 row seeded here: of the keys bound on layer 1, key 29 alone has a
        // default to return to.
        rows.push_back(Row(1, 101, 29, 5, 0x1234, 0, 0, L"Vol"));
        ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(rows));
    }
    static KeyMacroRecord Row(int profile, int layer, int key, int type, int value, int value2, int value3,
                              const wchar_t* desc) {
        KeyMacroRecord r;
        r.profile = profile;
        r.fn_layer = layer;
        r.key_code = key;
        r.macro_type = type;
        r.macro_value = value;
        r.macro_value2 = value2;
        r.macro_value3 = value3;
        r.macro_desc = desc;
        return r;
    }
    // Uses EXPECT because a fatal assertion needs a function returning void; when the row is not
    // found, the default record is compared and fails too.
    auto Stored(int layer, int key) {
        KeyMacroRecord r;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(kProfile, layer, key, r));
        return Fields(r);
    }
    static auto Expected(int layer, int key, int type, int value, int value2, int value3, const CString& desc) {
        return Fields(Row(kProfile, layer, key, type, value, value2, value3, desc.GetString()));
    }
    static MagneticKeyRecord Key(int type, int keyValue, int key1, int reserved) {
        MagneticKeyRecord m;
        m.profile = kProfile;
        m.macro_type = type;
        m.key_value = keyValue;
        m.key1_value = key1;
        m.reserved = reserved;
        return m;
    }
    // Key 22's word has bits 4 to 7 all set, so a binding that clears them shows: 0x1F7 becomes
    // 0x107. Key 26 has none of them set, so its 0x105 stays as it is.
    std::map<int, int> words{{26, 0x105}, {22, 0x1F7}};
    RapidWordReader Reader() {
        // Looks the key up before indexing, so an unknown key reads 0 without being added to the
        // map. The lambda holds this and must not outlive the fixture.
        return [this](int key) { return words.count(key) ? words[key] : 0; };
    }
};

CString Name(int key) { return KeyCodeTable::Instance().UsageToKeyName(key); }

auto Perf(const AdvancedKeyBinding& b) {
    std::vector<std::tuple<int, int, int>> out;
    for (const KeyPerfChange& p : b.perf) out.emplace_back(p.keyCode, p.actuation, p.rapidWord);
    return out;
}

}  // namespace

TEST_F(AdvancedKeyBindingsTest, SingleKeysKeepTheirRowAndNameTheirKind) {
    // Values other than 0 in both columns show that binding a single key carries them over from
    // the stored row.
    ExecOn(File(), "UPDATE t_key_macro_data SET macro_value2 = 9, macro_value3 = 8 WHERE profile = 3 AND key_code = 4");
    for (const auto& [type, label, bit] : {std::tuple{14, L"DKS", 1}, std::tuple{15, L"MT", 2}, std::tuple{16, L"TGL", 4}}) {
        const AdvancedKeyBinding b = BindAdvancedKey(db, kProfile, 1, 4, 40 + type, Key(type, 4, 0, 0), Reader());
        ASSERT_EQ(b.rows.size(), 1u) << type;
        EXPECT_EQ(Fields(b.rows[0]), Expected(1, 4, type, 40 + type, 9, 8, label));
        EXPECT_EQ(b.tableBit, bit);
        EXPECT_TRUE(b.perf.empty());
    }
}

TEST_F(AdvancedKeyBindingsTest, PairKindsBindTheirKeysAndSetTravels) {
    const int pair = MakeKeyPair(26, 22);
    struct PairCase {
        const char* what;
        int type, key1;
        std::vector<int> bound;     // keys bound to the advanced key
        int unbound;                // the OKS key left out, 0 none
        std::vector<std::tuple<int, int, int>> perf;
    };
    // SOCD mode 1 adds 0x10 to the first key's word and 0x20 to the second's, and mode 2 swaps
    // them: 0x105 becomes 0x115 and 0x107 becomes 0x127. For OKS the upper four bits of key1
    // choose the keys (0x11 both, 0x21 the first, 0x31 the second), and key1 itself becomes the
    // word. The actuation 90 is the record's reserved value.
    const PairCase cases[] = {
        {"RS keeps the words", 17, 1, {26, 22}, 0, {{26, 90, 0x105}, {22, 90, 0x1F7}}},
        {"SOCD mode 0 clears the marks", 18, 0x00, {26, 22}, 0, {{26, 90, 0x105}, {22, 90, 0x107}}},
        {"SOCD mode 1", 18, 0x10, {26, 22}, 0, {{26, 90, 0x115}, {22, 90, 0x127}}},
        {"SOCD mode 2", 18, 0x20, {26, 22}, 0, {{26, 90, 0x125}, {22, 90, 0x117}}},
        {"OKS both", 19, 17, {26, 22}, 0, {{26, 90, 17}, {22, 90, 17}}},
        {"OKS first only", 19, 33, {26}, 22, {{26, 90, 33}}},
        {"OKS second only", 19, 49, {22}, 26, {{22, 90, 49}}},
        {"OKS without mode", 19, 1, {}, 0, {}},
    };
    for (const PairCase& c : cases) {
        const AdvancedKeyBinding b = BindAdvancedKey(db, kProfile, 0, pair, 12, Key(c.type, pair, c.key1, 90), Reader());
        std::vector<std::tuple<int, int, int, int, int, int, int, std::wstring>> expected;
        const wchar_t* label = c.type == 17 ? L"RS" : c.type == 18 ? L"SOCD" : L"OKS";
        // Rows are compared by position, so the expected ones follow the pair's order: with only
        // the second key bound, the released row of 26 still comes first. Without a mode neither
        // branch applies and no row is expected.
        for (int key : {26, 22}) {
            const int partner = key == 26 ? 22 : 26;
            if (std::find(c.bound.begin(), c.bound.end(), key) != c.bound.end())
                expected.push_back(Expected(0, key, c.type, 12, pair, partner, label));
            else if (key == c.unbound)
                expected.push_back(Expected(0, key, 0, -1, 0, 0, Name(key)));  // was in no pair before
        }
        std::vector<std::tuple<int, int, int, int, int, int, int, std::wstring>> rows;
        for (const KeyMacroRecord& r : b.rows) rows.push_back(Fields(r));
        EXPECT_EQ(rows, expected) << c.what;
        EXPECT_EQ(Perf(b), c.perf) << c.what;
        EXPECT_EQ(b.tableBit, 2) << c.what;
    }
}

TEST_F(AdvancedKeyBindingsTest, OksKeyLeftOutKeepsThePartnerOfItsFormerPair) {
    // Key 22 was paired with 7, so its released row must carry 7 where the cases above expect -1.
    ExecOn(File(), "UPDATE t_key_macro_data SET macro_value2 = 22 | (7 << 16) WHERE profile = 3 AND key_code = 22");
    const AdvancedKeyBinding b =
        BindAdvancedKey(db, kProfile, 0, MakeKeyPair(26, 22), 12, Key(19, MakeKeyPair(26, 22), 33, 90), Reader());
    // Mode 33 binds only key 26, so the row of 22 is the second one.
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(Fields(b.rows[1]), Expected(0, 22, 0, 7, 0, 0, Name(22)));
}

TEST_F(AdvancedKeyBindingsTest, DeletingGivesTheKeysTheirDefaultsBack) {
    // RS pair 26+22 on layer 0; key 255 and 29 bound to one DKS key on layer 1, key 7 to MT.
    const int pair = MakeKeyPair(26, 255);
    ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacros({Row(kProfile, 0, 26, 17, 5, pair, 255, L"RS"),
                                    Row(kProfile, 0, 255, 17, 5, pair, 26, L"RS"),
                                    Row(kProfile, 1, 29, 14, 6, 0, 0, L"DKS"), Row(kProfile, 1, 4, 14, 6, 0, 0, L"DKS"),
                                    Row(kProfile, 1, 7, 15, 6, 0, 0, L"MT")}));
    // The answer is a mask of the same table bits that binding reports: an RS key alone gives 2.
    EXPECT_EQ(RestoreKeysOfDeletedAdvancedKey(db, kProfile, 0, 5), 2);
    EXPECT_EQ(Stored(0, 26), Expected(0, 26, 2, 26, 0, 0, Name(26)));
    // Key 255 does not return to its own code as 26 does, but to type 12 with value 511.
    EXPECT_EQ(Stored(0, 255), Expected(0, 255, 12, 511, 0, 0, Name(255)));

    // Layer 1: 29 from profile 1's layer 101; 4 has no such row and gets the no-action
    // record (type 2, value 0), as does 7; the MT binding of the same id on 7 counts too, so both tables go again.
    EXPECT_EQ(RestoreKeysOfDeletedAdvancedKey(db, kProfile, 1, 6), 1 | 2);
    EXPECT_EQ(Stored(1, 29), Expected(1, 29, 5, 0x1234, 0, 0, L"Vol"));
    EXPECT_EQ(Stored(1, 4), Expected(1, 4, 2, 0, 0, 0, L""));
    EXPECT_EQ(Stored(1, 7), Expected(1, 7, 2, 0, 0, 0, L""));
    EXPECT_EQ(Stored(0, 22), Expected(0, 22, 2, 22, 0, 0, L"x"));  // untouched
    // An id that no key is bound to restores nothing and gives an empty mask.
    EXPECT_EQ(RestoreKeysOfDeletedAdvancedKey(db, kProfile, 0, 99), 0);
}

TEST_F(AdvancedKeyBindingsTest, StoringInsertsOrRewritesAndReplacesDksSteps) {
    MagneticKeyRecord key = Key(14, 4, 0x1E0A, 0);
    key.key2_value = 0x0A1E;
    key.name = L"kept";
    const std::vector<DksStepRow> steps = {{L"A", 4, 0x1F}, {L"", 1, 0}, {L"B", 5, 0x200}, {L"", 3, 0x0C0}};
    // Id 0 asks for a new row; the id returned is the one the edit below passes in.
    const int id = StoreAdvancedKey(db, 0, key, steps);
    ASSERT_GT(id, 0);
    // Sorted by row id, the steps must come back in the order given, the unnamed ones included.
    // The query gives decimal text: 0x1F reads 31, 0x200 reads 512 and 0x0C0 reads 192.
    EXPECT_EQ(QueryRows(File(), ("SELECT trigger_state1, key_value, key_name FROM t_key_item_data WHERE macro_id = " +
                                 std::to_string(id) + " ORDER BY keyitem_id").c_str()),
              (std::vector<std::string>{"31|4|A", "0|1|", "512|5|B", "192|3|"}));

    key.key1_value = 0x0505;
    key.key1_name = L"C";
    key.key_value = 99;  // an edit never moves the key
    EXPECT_EQ(StoreAdvancedKey(db, id, key, {{L"C", 6, 1}}), id);
    MagneticKeyRecord stored;
    ASSERT_TRUE(db.KeyAssignments().GetMagneticKey(id, stored));
    EXPECT_EQ(std::make_tuple(stored.key_value, stored.key1_value, std::wstring(stored.key1_name.str()),
                              std::wstring(stored.name.str())),
              std::make_tuple(4, 0x0505, std::wstring(L"C"), std::wstring(L"kept")));
    // One step was passed the second time, so one row left means the earlier four were removed and
    // not added to.
    EXPECT_EQ(Scalar("SELECT count(*) FROM t_key_item_data WHERE macro_id = " + std::to_string(id)), "1");
}
