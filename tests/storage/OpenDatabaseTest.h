// Fixture of the table tests: a new settings database in a folder of its own, open for
// the whole test, and the field lists of the records for comparisons.
#pragma once

#include "SettingsDatabase.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

class OpenDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.Open(folder.Path(), L"Vexa")); }
    CString File() const { return SettingsDatabase::DatabasePath(folder.Path(), L"Vexa"); }
    // One number read from the file through a separate connection.
    std::string Scalar(const std::string& sql) {
        auto rows = QueryRows(File(), sql.c_str());
        return rows.empty() ? std::string("<none>") : rows.front();
    }

    TempDataFolder folder;
    SettingsDatabase db;
};

// Texts that must come back unchanged from every text column: empty, quotes and SQL
// words, Chinese, a character outside the BMP, and a very long name.
inline std::vector<CString> AwkwardTexts() {
    CString longText;
    for (int i = 0; i < 1500; ++i) longText += L"\x957F\x540D\x5B57 long'name\"; ";
    return {L"", L"O'Brien \"quoted\" ; DROP TABLE t_profile_data; --", L"\x914D\x7F6E\x6587\x4EF6 \x4E00",
            L"emoji \xD83D\xDE00 and \x00E9", longText};
}

// Stored fields of each record (the row id left out), texts as std::wstring.
inline auto Fields(const KeyMacroRecord& r) {
    return std::make_tuple(r.profile, r.fn_layer, r.key_code, r.macro_type, r.macro_value, r.macro_value2,
                           r.macro_value3, r.macro_desc.str());
}
inline auto Fields(const MagneticKeyRecord& r) {
    return std::make_tuple(r.profile, r.name.str(), r.key_value, r.fn_layer, r.macro_type, r.key1_value, r.key2_value,
                           r.key1_value2, r.key2_value2, r.key1_name.str(), r.key2_name.str(), r.reserved);
}
inline auto Fields(const KeyItemRecord& r) {
    return std::make_tuple(r.macro_id, r.trigger_state1, r.trigger_state2, r.trigger_state3, r.trigger_state4,
                           r.key_value, r.key_name.str(), r.key_value2);
}
inline auto Fields(const ProfileRecord& r) { return std::make_tuple(r.type, r.name.str(), r.status); }
inline auto Fields(const KeyPerfRecord& r) {
    return std::make_tuple(r.profile, r.key_code, r.switch_type, r.key_mode, r.key_actuation, r.rt_press, r.rt_release,
                           r.deadzone_state, r.press_deadzone, r.release_deadzone);
}
inline auto Fields(const MacroRecord& r) {
    return std::make_tuple(r.name.str(), r.link_count, r.play_times, r.delay_type, r.delay_time);
}
inline auto Fields(const MacroStepRecord& r) {
    return std::make_tuple(r.macro_id, r.type, r.record_index, r.value, r.delay_time, r.desc.str());
}
inline auto Fields(const LightRecord& r) {
    return std::make_tuple(r.profile, r.name.str(), r.mode, r.brightness, r.speed, r.direction, r.colorful,
                           r.colorindex, r.color_value, r.config_func, r.reserved, r.status);
}
inline auto Fields(const UserLightRgbRecord& r) {
    return std::make_tuple(r.profile, r.userlight_id, r.key_code, r.key_rgb);
}
inline auto Fields(const MusicLayerRecord& r) {
    return std::make_tuple(r.profile, r.name.str(), r.deviceindex, r.foremode, r.fore_amplitude, r.backmode,
                           r.backb_right);
}

// Field lists of a list reader's records, in order.
template <class Record>
auto FieldsOf(const RecordList<Record>& records) {
    std::vector<decltype(Fields(std::declval<Record>()))> all;
    for (const auto& record : records) all.push_back(Fields(*record));
    return all;
}
template <class Record>
auto FieldsOf(const std::vector<Record>& records) {
    std::vector<decltype(Fields(std::declval<Record>()))> all;
    for (const auto& record : records) all.push_back(Fields(record));
    return all;
}
