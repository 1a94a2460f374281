// The performance page's key values on their own: loading rows, the page's edits with
// the keyboard's limits, and storing into rows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KeyPerfModel.h"
#include "PerformancePage.h"

namespace {

std::unique_ptr<KeyPerfRecord> Row(int code, int mode, int actuation, int press, int release, int top = 0,
                                   int bottom = 0, int state = 0) {
    auto row = std::make_unique<KeyPerfRecord>();
    row->key_code = code;
    row->switch_type = 3;
    row->key_mode = mode;
    row->key_actuation = actuation;
    row->rt_press = press;
    row->rt_release = release;
    row->press_deadzone = top;
    row->release_deadzone = bottom;
    row->deadzone_state = state;
    return row;
}

// switchType, rapidTrigger, actuation, press, release, top, bottom, state.
KeyPerfValues Values(int type, int rt, int actuation, int press, int release, int top, int bottom, int state) {
    return {type, rt, actuation, press, release, top, bottom, state};
}

}  // namespace

TEST(KeyPerfModelTest, LoadReplacesEveryKeyAndStoresOnlyTheKeysItHolds) {
    KeyPerfModel model(perf_page::kPrecision);
    RecordList<KeyPerfRecord> first;
    first.push_back(Row(4, 1, 40, 3, 3));
    first.push_back(Row(9, 1, 40, 3, 3));
    model.Load(first);

    RecordList<KeyPerfRecord> second;
    second.push_back(Row(4, 0x31, 60, 4, 6, 2, 38, 1));   // a bottom dead zone beyond the field's most
    second.push_back(Row(5, 1, 2, 0, 0));                  // below the keyboard's least actuation and sensitivity
    second.push_back(Row(6, 0, 2, 0, 0));                  // rapid trigger off: sensitivities stay
    model.Load(second);
    EXPECT_EQ(model.ValuesOf(4), Values(3, 0x31, 60, 4, 6, 2, 31, 1));
    EXPECT_EQ(model.ValuesOf(5), Values(3, 1, 5, 1, 1, 0, 0, 0));
    EXPECT_EQ(model.ValuesOf(6), Values(3, 0, 5, 0, 0, 0, 0, 0));
    // A key of the profile loaded before is not carried over: it has a new key's values.
    EXPECT_EQ(model.ValuesOf(9), KeyPerfValues{});

    // Rows of keys the model holds take its values; another row keeps its own.
    RecordList<KeyPerfRecord> rows;
    rows.push_back(Row(4, 1, 15, 3, 3));
    rows.push_back(Row(9, 1, 77, 8, 9, 3, 4, 1));
    model.StoreInto(rows);
    EXPECT_EQ(std::vector<int>({rows[0]->key_mode, rows[0]->key_actuation, rows[0]->rt_press, rows[0]->rt_release,
                                rows[0]->press_deadzone, rows[0]->release_deadzone, rows[0]->deadzone_state}),
              std::vector<int>({0x31, 60, 4, 6, 2, 31, 1}));
    EXPECT_EQ(std::vector<int>({rows[1]->key_mode, rows[1]->key_actuation, rows[1]->rt_press, rows[1]->rt_release,
                                rows[1]->press_deadzone, rows[1]->release_deadzone, rows[1]->deadzone_state}),
              std::vector<int>({1, 77, 8, 9, 3, 4, 1}));
}

TEST(KeyPerfModelTest, EditsChangeOnlyTheKeysGivenWithTheKeyboardsRules) {
    // Key 4 starts as stored, key 5 too; key 7 has no row (a new key's values).
    const struct {
        const char* what;
        void (*edit)(KeyPerfModel&, const std::vector<int>&);
        KeyPerfValues key4, key7;
    } cases[] = {
        {"actuation", [](KeyPerfModel& m, const std::vector<int>& k) { m.SetActuation(k, 70); },
         Values(3, 0x132, 70, 4, 6, 0, 0, 0), Values(0, 0, 70, 2, 5, 2, 5, 0)},
        // The actuation is pulled within the travel the dead zones leave (175 steps).
        {"dead zones", [](KeyPerfModel& m, const std::vector<int>& k) { m.SetDeadZones(k, 50, 31, 1); },
         Values(3, 0x132, 50, 4, 6, 50, 31, 1), Values(0, 0, 50, 2, 5, 50, 31, 1)},
        {"dead zones below", [](KeyPerfModel& m, const std::vector<int>& k) { m.SetDeadZones(k, 2, 150, 1); },
         Values(3, 0x132, 25, 4, 6, 2, 150, 1), Values(0, 0, 25, 2, 5, 2, 150, 1)},
        {"dead-zone state", [](KeyPerfModel& m, const std::vector<int>& k) { m.SetDeadZoneState(k, 1); },
         Values(3, 0x132, 40, 4, 6, 0, 0, 1), Values(0, 0, 36, 2, 5, 2, 5, 1)},
        // The mode only: flag bits 4-7 stay, higher bits go; sensitivities raised to the least.
        {"rapid trigger", [](KeyPerfModel& m, const std::vector<int>& k) { m.SetRapidTrigger(k, 2, 0, 9); },
         Values(3, 0x32, 40, 1, 9, 0, 0, 0), Values(0, 2, 36, 1, 9, 2, 5, 0)},
        {"switch type", [](KeyPerfModel& m, const std::vector<int>& k) { m.SetSwitchType(k, 1); },
         Values(1, 0x132, 40, 4, 6, 0, 0, 0), Values(1, 0, 36, 2, 5, 2, 5, 0)},
        {"preset", [](KeyPerfModel& m, const std::vector<int>& k) { m.ApplyPreset(k, 0, 90, 0, 0); },
         Values(3, 0x30, 90, 0, 0, 0, 0, 0), Values(0, 0, 90, 0, 0, 0, 0, 0)},
        {"pair", [](KeyPerfModel& m, const std::vector<int>& k) { for (int key : k) m.SetActuationAndRapidTrigger(key, 75, 0x21); },
         Values(3, 0x21, 75, 4, 6, 0, 0, 0), Values(0, 0x21, 75, 2, 5, 2, 5, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyPerfModel model(perf_page::kPrecision);
        RecordList<KeyPerfRecord> rows;
        rows.push_back(Row(4, 0x132, 40, 4, 6));
        rows.push_back(Row(5, 0x132, 40, 4, 6));
        model.Load(rows);
        c.edit(model, {4, 7});
        EXPECT_EQ(model.ValuesOf(4), c.key4);
        EXPECT_EQ(model.ValuesOf(7), c.key7);
        EXPECT_EQ(model.ValuesOf(5), Values(3, 0x132, 40, 4, 6, 0, 0, 0));
    }
}

// The page loads no actuation the keyboard cannot take, whatever least actuation the
// picture's precision record names: an actuation of 0 is the keyboard's least step.
TEST(KeyPerfModelTest, LoadRaisesTheActuationToTheKeyboardsLeastStep) {
    const struct {
        int pictureLeast, stored, loaded;
    } cases[] = {
        {0, 0, 1},
        {0, -3, 1},
        {0, 1, 1},
        {0, 200, 200},
        {5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureLeast << " " << c.stored);
        PRECISION precision = perf_page::kPrecision;
        precision[3] = c.pictureLeast;
        KeyPerfModel model(precision);
        RecordList<KeyPerfRecord> rows;
        rows.push_back(Row(4, 0, c.stored, 3, 3));
        model.Load(rows);
        EXPECT_EQ(model.ValuesOf(4).actuation, c.loaded);
    }
}
