// Writes built from the settings database when it cannot be read: a database that is
// closed, or a table that cannot be read (gone from the file). Nothing is sent to the
// keyboard from such a read, the table stays due, and nothing is shown as sent.
#include <functional>
#include <string>

#include <sqlite3.h>

#include "DeviceLinkFixture.h"
#include "WideToUtf8.h"

using namespace device_link_test;

namespace {
class DatabaseFaultSendTest : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StoreProfile(true));
        // A macro with steps that a key plays, so that the key maps need the macros.
        const int macro = db.Macros().AddMacro(L"M 1");
        ASSERT_GT(macro, 0);
        MacroStepRecord press;
        press.macro_id = macro, press.type = 2, press.value = 'A', press.delay_time = 5;
        MacroStepRecord release = press;
        release.type = 3, release.record_index = 1;
        ASSERT_TRUE(db.Macros().InsertMacroSteps({press, release}));
        KeyMacroRecord key;
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(kProfile, 0, 0x04, key));
        key.macro_type = 3, key.macro_value = macro;
        ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(key));
        keyboard.ClearReceived();
    }

    // Runs SQL on a connection of its own to the test's database file (the program's
    // connection sees the change at its next statement).
    void ChangeFile(const std::string& sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(WideToUtf8(SettingsDatabase::DatabasePath(folder, entry)).c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(other);
    }
};

struct FaultCase {
    const char* name;
    const char* table;   // the table that cannot be read; none: the database is closed
    int due;             // DueWrites table
    uint8_t command;     // the write that must not go out
    std::function<bool(DeviceSession&)> send;
};
}  // namespace

TEST_F(DatabaseFaultSendTest, NothingIsSentFromARowReadThatFailedAndTheTableStaysDue) {
    const auto performance = [](DeviceSession& s) { return s.SendKeyPerformance(); };
    const auto colors = [](DeviceSession& s) { return s.Lighting().SendKeyColors(); };
    const auto macros = [](DeviceSession& s) { return s.Macros().SendMacros(); };
    const auto keyMaps = [](DeviceSession& s) { return s.SendKeyMaps(); };
    const auto settings = [](DeviceSession& s) { return s.SendDeviceSettings(); };
    const FaultCase cases[] = {
        {"travel settings, table unreadable", "t_key_perf_data", DueWrites::kKeyPerformance, 0xA1, performance},
        {"travel settings, database closed", nullptr, DueWrites::kKeyPerformance, 0xA1, performance},
        {"key colours, table unreadable", "t_userlightrgb_data", DueWrites::kKeyColors, 0x0B, colors},
        {"key colours, database closed", nullptr, DueWrites::kKeyColors, 0x0B, colors},
        {"macro steps unreadable", "t_macrorecord", DueWrites::kMacros, 0x0D, macros},
        {"macros, database closed", nullptr, DueWrites::kMacros, 0x0D, macros},
        {"key maps, assignments unreadable", "t_key_macro_data", DueWrites::kKeyMaps, 0x09, keyMaps},
        {"key maps, database closed", nullptr, DueWrites::kKeyMaps, 0x09, keyMaps},
        {"device settings, values unreadable", "t_config_data", DueWrites::kDeviceSettings, 0x06, settings},
        {"device settings, database closed", nullptr, DueWrites::kDeviceSettings, 0x06, settings},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.Session().Due().Clear();
        seen.pictureColors.clear();
        if (c.table) {
            ASSERT_NO_FATAL_FAILURE(ChangeFile(std::string("ALTER TABLE ") + c.table + " RENAME TO unreadable"));
        } else {
            ASSERT_TRUE(db.Close());
        }
        keyboard.ClearReceived();

        EXPECT_FALSE(c.send(dlg.Session()));

        EXPECT_TRUE(keyboard.ReceivedCommands(c.command).empty());
        EXPECT_TRUE(dlg.Session().Due().IsDue(c.due));
        EXPECT_TRUE(seen.pictureColors.empty()) << "no colours shown as sent";
        if (c.table) {
            ASSERT_NO_FATAL_FAILURE(ChangeFile(std::string("ALTER TABLE unreadable RENAME TO ") + c.table));
        } else {
            ASSERT_TRUE(db.Open(folder, entry));
        }
        // Readable again: the same send goes out and is taken.
        keyboard.ClearReceived();
        EXPECT_TRUE(c.send(dlg.Session()));
        EXPECT_FALSE(keyboard.ReceivedCommands(c.command).empty());
        EXPECT_FALSE(dlg.Session().Due().IsDue(c.due));
    }
}

// While the pages have selected no profile, nothing is built of a profile's tables: each
// write answers that nothing was taken and its table stays due for a write built from a
// selected one.
TEST_F(DatabaseFaultSendTest, WithoutASelectedProfileNothingIsTakenAndTheTablesStayDue) {
    struct NoProfileCase {
        const char* name;
        std::function<bool(DeviceSession&)> send;
        std::function<bool()> due;
    };
    DeviceSession& session = dlg.Session();
    auto dueTable = [&](int table) { return [&session, table] { return session.Due().IsDue(table); }; };
    const NoProfileCase cases[] = {
        {"key colours", [](DeviceSession& s) { return s.Lighting().SendKeyColors(); }, dueTable(DueWrites::kKeyColors)},
        {"light mode", [](DeviceSession& s) { return s.Lighting().SendLightMode(); }, dueTable(DueWrites::kLightMode)},
        {"travel settings", [](DeviceSession& s) { return s.SendKeyPerformance(); }, dueTable(DueWrites::kKeyPerformance)},
        {"key maps", [](DeviceSession& s) { return s.SendKeyMaps(); }, dueTable(DueWrites::kKeyMaps)},
        {"device settings", [](DeviceSession& s) { return s.SendDeviceSettings(); }, dueTable(DueWrites::kDeviceSettings)},
        {"advanced-key tables", [](DeviceSession& s) { return s.SendAdvancedKeys().taken; },
         [&] { return dlg.Shared().DueAdvancedTables() == kSendAllAdvancedTables; }},
    };
    dlg.Shared().PublishSelected({});
    for (const NoProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        session.Due().Clear();
        dlg.Shared().MarkAdvancedTablesDue(kSendAllAdvancedTables);
        keyboard.ClearReceived();
        EXPECT_FALSE(c.send(session));
        EXPECT_TRUE(keyboard.Received().empty());
        EXPECT_TRUE(c.due());
    }
}
