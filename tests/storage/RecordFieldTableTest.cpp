// The field table of each record names every column of its database table once: the
// reader and the writer driven by the table reach every stored value, and no misspelt
// column is silently left unread.
#include "OpenDatabaseTest.h"

#include <algorithm>

namespace {

template <class Record>
std::vector<std::string> StoredColumns() {
    std::vector<std::string> columns;
    for (const RecordField<Record>& field : RecordFields<Record>())
        if (field.column) columns.push_back(field.column);
    std::sort(columns.begin(), columns.end());
    return columns;
}

TEST_F(OpenDatabaseTest, EachRecordsFieldTableNamesEveryColumnOfItsTable) {
    struct Case {
        const char* table;
        std::vector<std::string> columns;
        const char* notHeld;   // a column the record does not hold
    };
    const Case cases[] = {
        {"t_profile_data", StoredColumns<ProfileRecord>(), ""},
        {"t_key_macro_data", StoredColumns<KeyMacroRecord>(), ""},
        {"t_magnetic_key_data", StoredColumns<MagneticKeyRecord>(), ""},
        {"t_key_item_data", StoredColumns<KeyItemRecord>(), ""},
        {"t_key_perf_data", StoredColumns<KeyPerfRecord>(), ""},
        {"t_macro_data", StoredColumns<MacroRecord>(), ""},
        {"t_macrorecord", StoredColumns<MacroStepRecord>(), ""},
        {"t_light_data", StoredColumns<LightRecord>(), ""},
        {"t_userlightrgb_data", StoredColumns<UserLightRgbRecord>(), ""},
        {"t_musiclayer_data", StoredColumns<MusicLayerRecord>(), "sel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::vector<std::string> schema =
            QueryRows(File(), (std::string("SELECT name FROM pragma_table_info('") + c.table + "')").c_str());
        schema.erase(std::remove(schema.begin(), schema.end(), c.notHeld), schema.end());
        std::sort(schema.begin(), schema.end());
        ASSERT_FALSE(schema.empty());
        EXPECT_EQ(c.columns, schema);
    }
}

}  // namespace
