// Key performance records, the device-wide fields of the settings block, the calibration
// switch and the factory reset against the simulated keyboard.
#include "DeviceLinkFixture.h"

using namespace device_link_test;

namespace {
// Edits rows in the database or bytes in the simulated keyboard's memory, runs one session call,
// and compares the memory, the reports received and the rows afterwards. Performance rows travel
// both ways: Perf builds them, SendKeyPerformance turns them into 8-byte records addressed by key
// position, and ReadKeyPerformance brings them back into rows addressed by key code. Settings go
// one way, into four bytes of a block whose other bytes must survive. The received reports and
// recorded pauses accumulate within a test, so a check that counts traffic depends on what was
// cleared before it.
class PerformanceSettingsTest : public DeviceLinkTest {
protected:
    // The values come in the order Fields returns them, so a row can be compared with the list it
    // was built from. The list is indexed without a size check and must hold at least eight
    // values.
    KeyPerfRecord Perf(int keyCode, std::vector<int> v) {
        KeyPerfRecord r;
        r.profile = kProfile;
        r.key_code = keyCode;
        r.switch_type = v[0], r.key_mode = v[1], r.key_actuation = v[2], r.rt_press = v[3], r.rt_release = v[4];
        r.deadzone_state = v[5], r.press_deadzone = v[6], r.release_deadzone = v[7];
        return r;
    }
    // Profile and key code are left out; a test that cares about them compares them separately.
    static std::vector<int> Fields(const KeyPerfRecord& r) {
        return {r.switch_type, r.key_mode, r.key_actuation, r.rt_press, r.rt_release, r.deadzone_state, r.press_deadzone, r.release_deadzone};
    }
    // Rows are copied out by key code, so the map stays valid after the record list is gone. If
    // two rows shared a key code, the later one would win.
    std::map<int, KeyPerfRecord> StoredPerfs() {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(kProfile, rows).Failed());
        std::map<int, KeyPerfRecord> out;
        for (const auto& r : rows) out[r->key_code] = *r;
        return out;
    }
    // Records lie back to back, eight bytes per position: position 2 covers bytes 16 to 23. The
    // last position inside the 1024-byte table is 127, at bytes 1016 to 1023.
    std::vector<int> PerfBytes(int position) {
        const auto& m = Memory(simkbd::kPerformanceMemory);
        return std::vector<int>(m.begin() + position * 8, m.begin() + position * 8 + 8);
    }
    std::vector<int> Settings13To16() {
        const auto& block = Memory(simkbd::kSettingsBlockMemory);
        std::vector<int> out;
        for (int k = 13; k <= 16; ++k) out.push_back(block[simkbd::SettingsBlockIndex(k)]);
        return out;
    }
};

// One row on its way out and back. The written and readBack lists differ where a value is limited
// or dropped on sending, so readBack describes what the bytes hold rather than what the row asked
// for.
struct PerfCase {
    const char* name;
    int keyCode;
    std::vector<int> written;   // switch, mode, actuation, press, release, dz state, press dz, release dz
    std::vector<int> bytes;
    std::vector<int> readBack;
};
}  // namespace

TEST_F(PerformanceSettingsTest, PerformanceRecordsEncodeAndReadBackToExactBytes) {
    // Byte 0 is 0xA0 plus the switch type, byte 1 the mode. Each travel is stored less one, with
    // its low eight bits in bytes 2, 4 and 6 and its ninth bit in bit 0 of the byte after.
    // Actuation 300 becomes 299, or 0x12B, giving 0x2B and 0x01. The dead zones share bytes 5 and
    // 7 from bit 1 up: a press of 257 with dead zone 3 gives 0x00, then 1 + (3 << 1) = 0x07.
    const std::vector<PerfCase> cases = {
        {"actuation above 255 uses bit 0 of byte 3", 0x04, {5, 0, 300, 30, 30, 0, 0, 0},
         {0xA5, 0x00, 0x2B, 0x01, 0x1D, 0x00, 0x1D, 0x00}, {5, 0, 300, 30, 30, 0, 0, 0}},
        {"rapid trigger below 1 is raised to 1", 0x05, {1, 1, 200, 0, -3, 0, 0, 0},
         {0xA1, 0x01, 0xC7, 0x00, 0x00, 0x00, 0x00, 0x00}, {1, 1, 200, 1, 1, 0, 0, 0}},
        {"press dead zone beside bit 0 of the press value", 0x06, {2, 0, 100, 257, 40, 1, 3, 0},
         {0xA2, 0x00, 0x63, 0x00, 0x00, 0x07, 0x27, 0x00}, {2, 0, 100, 257, 40, 1, 3, 0}},
        {"largest values", 0x07, {0x1F, 2, 512, 1, 512, 1, 0, 31},
         {0xBF, 0x02, 0xFF, 0x01, 0x00, 0x00, 0xFF, 0x3F}, {31, 2, 512, 1, 512, 1, 0, 31}},
        {"dead zones are not written while their state is off", 0x08, {3, 0, 50, 10, 10, 0, 5, 5},
         {0xA3, 0x00, 0x31, 0x00, 0x09, 0x00, 0x09, 0x00}, {3, 0, 50, 10, 10, 0, 0, 0}},
        {"dead zones beyond the 5-bit field are sent as its most", 0x09, {1, 0, 100, 257, 257, 1, 40, 38},
         {0xA1, 0x00, 0x63, 0x00, 0x00, 0x3F, 0x00, 0x3F}, {1, 0, 100, 257, 257, 1, 31, 31}},
    };
    std::vector<KeyPerfRecord> rows;
    for (const PerfCase& c : cases) rows.push_back(Perf(c.keyCode, c.written));
    // A record at position 130 would start at byte 1040, past the table's end. The row is stored
    // like the others, so the send has to skip it itself.
    AddHighPositionKey(0x68, 130);
    rows.push_back(Perf(0x68, {4, 0, 99, 9, 9, 0, 0, 0}));
    ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs(rows));

    EXPECT_TRUE(dlg.Session().SendKeyPerformance());

    // 18 pieces of 56 bytes and one of 16 make 1024 bytes, the records of 128 positions.
    EXPECT_EQ(Pieces(0xA1), ExpectedPieces(19, 16));
    auto commands = Commands();
    // The pieces are framed by a begin report (0x01) and an end report (0x02).
    EXPECT_EQ(commands.front(), 0x01);
    EXPECT_EQ(commands.back(), 0x02);
    for (const PerfCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PerfBytes(PositionOf(c.keyCode)), c.bytes);
        EXPECT_EQ(dlg.Session().SwitchTypes().at(c.keyCode), c.written[0]);
    }
    // Position 130 has no place in the 1024-byte table: the last piece carries zeros after
    // its 16 bytes, and the switch-type map leaves the key out.
    auto last = keyboard.ReceivedCommands(0xA1).back().bytes;
    EXPECT_TRUE(std::all_of(last.begin() + 9 + 16, last.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(dlg.Session().SwitchTypes().count(0x68), 0u);

    // Read back into rows that hold something else.
    std::vector<KeyPerfRecord> blank;
    // Key 0x68 is not among the blanked rows, so its actuation of 99 is still there for the check
    // after the read.
    for (const PerfCase& c : cases) blank.push_back(Perf(c.keyCode, {0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(db.KeyPerfs().UpdateKeyPerfs(blank));
    keyboard.ClearReceived();

    EXPECT_TRUE(dlg.Session().ReadKeyPerformance(kProfile));

    EXPECT_EQ(Pieces(0xA0), ExpectedPieces(19, 16));
    auto stored = StoredPerfs();
    for (const PerfCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fields(stored.at(c.keyCode)), c.readBack);
        // The session's held records are indexed by key position, unlike the stored rows, which
        // are found by key code.
        const KeyPerfRecord& held = dlg.Session().KeyPerfs()[PositionOf(c.keyCode)];
        EXPECT_EQ(Fields(held), c.readBack);
        EXPECT_EQ(held.profile, kProfile);
        EXPECT_EQ(held.key_code, c.keyCode);
    }
    EXPECT_EQ(stored.at(0x68).key_actuation, 99);   // no record of its own: untouched

    // A record without dead zones keeps the state held from the previous read: a read
    // with a press dead zone, then one without.
    auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 0);
    // Byte 5 of the record holds the ninth bit of the press travel and, above it, the press dead
    // zone.
    const size_t at = static_cast<size_t>(PositionOf(0x08)) * 8 + 5;
    const uint8_t withoutDeadZone = table[at];
    // Sets a press dead zone of 3 and leaves bit 0, which belongs to the travel, as it was.
    table[at] = static_cast<uint8_t>(withoutDeadZone | (3 << 1));
    // The order matters: this read turns the held state on, and the next one, with the dead zone
    // gone, must not turn it off. Key 0x04 never had a dead zone and stays at 0.
    EXPECT_TRUE(dlg.Session().ReadKeyPerformance(kProfile));
    table[at] = withoutDeadZone;
    EXPECT_TRUE(dlg.Session().ReadKeyPerformance(kProfile));
    EXPECT_EQ(StoredPerfs().at(0x08).deadzone_state, 1);
    EXPECT_EQ(StoredPerfs().at(0x04).deadzone_state, 0);
}

// Travels at and beyond the ends of what the record holds: each is sent as the nearest
// travel the keyboard keeps, never as other values or stray bits, and reads back as sent.
TEST_F(PerformanceSettingsTest, TravelsAtTheEdgesAreSentAsTheNearestTheRecordHolds) {
    // Limiting has to come before one is subtracted: 0 would otherwise become -1 and fill bits
    // that belong to other fields. 513, 700 and 1000 are all sent as 511, so bytes 5 and 7 are 1 +
    // (3 << 1) = 0x07 and 1 + (4 << 1) = 0x09, with the dead zones intact.
    const std::vector<PerfCase> cases = {
        {"actuation 0 is the least actuation", 0x04, {0, 0, 0, 5, 5, 0, 0, 0},
         {0xA0, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00}, {0, 0, 1, 5, 5, 0, 0, 0}},
        {"actuation 1, the least", 0x05, {0, 0, 1, 5, 5, 0, 0, 0},
         {0xA0, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00}, {0, 0, 1, 5, 5, 0, 0, 0}},
        {"the largest stored travel", 0x06, {0, 0, stored_ranges::kMaxTravelSteps, 5, 5, 0, 0, 0},
         {0xA0, 0x00, 0xC7, 0x00, 0x04, 0x00, 0x04, 0x00}, {0, 0, 200, 5, 5, 0, 0, 0}},
        {"the most the record holds", 0x07, {0, 0, 512, 512, 512, 0, 0, 0},
         {0xA0, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01}, {0, 0, 512, 512, 512, 0, 0, 0}},
        {"above it, dead zones kept apart", 0x08, {0, 0, 513, 700, 1000, 1, 3, 4},
         {0xA0, 0x00, 0xFF, 0x01, 0xFF, 0x07, 0xFF, 0x09}, {0, 0, 512, 512, 512, 1, 3, 4}},
        {"negative travels", 0x09, {0, 0, -5, -1, -300, 0, 0, 0},
         {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0, 0, 1, 1, 1, 0, 0, 0}},
    };
    std::vector<KeyPerfRecord> rows;
    for (const PerfCase& c : cases) rows.push_back(Perf(c.keyCode, c.written));
    ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs(rows));

    EXPECT_TRUE(dlg.Session().SendKeyPerformance());
    // The rows still hold the written values until this read, so a 1 where 0 was written can only
    // have come from the keyboard's bytes.
    EXPECT_TRUE(dlg.Session().ReadKeyPerformance(kProfile));

    auto stored = StoredPerfs();
    for (const PerfCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PerfBytes(PositionOf(c.keyCode)), c.bytes);
        EXPECT_EQ(Fields(stored.at(c.keyCode)), c.readBack);
    }
}

TEST_F(PerformanceSettingsTest, PerformanceWriteNeedsAProfileWithRows) {
    // A profile without rows counts as success, not failure. The command check at the end covers
    // this call too: it sends nothing.
    EXPECT_TRUE(dlg.Session().SendKeyPerformance());   // profile 2 has no rows
    // Without a selected profile nothing is built or taken: the table stays due.
    dlg.Shared().CurrentProfile() = 0;
    // Changing the shared value is followed by publishing it, as in the other tests that change
    // the selected profile.
    dlg.ProfileHost().PublishSelectedProfiles();
    EXPECT_FALSE(dlg.Session().SendKeyPerformance());
    EXPECT_TRUE(dlg.Session().Due().IsDue(DueWrites::kKeyPerformance));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PerformanceSettingsTest, EachDeviceSettingLandsInItsBitOrByteAndTheRestSurvives) {
    // Page and calibration flag default to 0 and are set for each case, so neither leaks from one
    // case into the next.
    struct SettingCase {
        int profile;
        const wchar_t* key;
        const wchar_t* value;
        std::vector<int> bytes13To16;
        int page = 0;
        int calibrating = 0;
    };
    // Defaults: report rate 4, bottom rapid trigger 1 and the fixed bit 0x04.
    const std::vector<SettingCase> cases = {
        {0, L"reporte_rate", L"4", {0x04, 0, 0, 0x06}},
        {0, L"reporte_rate", L"1", {0x01, 0, 0, 0x06}},
        {0, L"tick_rate", L"2", {0x24, 0, 0, 0x06}},
        {0, L"dead_zone", L"3", {0x04, 3, 0, 0x06}},
        {0, L"disable_win", L"1", {0x04, 0, 0x01, 0x06}},
        {0, L"disable_alttab", L"1", {0x04, 0, 0x02, 0x06}},
        {0, L"disable_altf4", L"1", {0x04, 0, 0x04, 0x06}},
        {0, L"disable_win", L"2", {0x04, 0, 0, 0x06}},
        {0, L"perf_tachyon_mode", L"1", {0x04, 0, 0, 0x07}},
        {kProfile, L"perf_bottomrapidtrigger_mode", L"0", {0x04, 0, 0, 0x04}},
        {0, L"perf_bottomrapidtrigger_mode", L"0", {0x04, 0, 0, 0x06}},
        {0, L"debounce_level", L"3", {0x04, 0, 0, 0x66}},
        {kProfile, L"debug_mode", L"1", {0x04, 0, 0, 0x06}, kLightPage},
        {kProfile, L"debug_mode", L"1", {0x04, 0, 0, 0x0E}, kPerformancePage},
        {kProfile, L"debug_mode", L"0", {0x04, 0, 0, 0x0E}, kMacroPage, 1},
        {0, L"actuation_check", L"1", {0x04, 0, 0, 0x0E}, kPerformancePage, 1},
        {0, L"actuation_check", L"1", {0x04, 0, 0, 0x06}, kPerformancePage, 0},
    };
    // A copy, because the loop writes to the memory it is taken from.
    const std::vector<uint8_t> factory = Memory(simkbd::kSettingsBlockMemory);
    for (size_t i = 0; i < cases.size(); ++i) {
        const SettingCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        Memory(simkbd::kSettingsBlockMemory) = factory;
        CString previous;
        ASSERT_TRUE(db.Profiles().GetConfigValue(c.profile, c.key, previous));
        EXPECT_TRUE(db.Profiles().SetConfigValue(c.profile, c.key, c.value));
        dlg.Shared().ShownPage() = c.page;
        dlg.Shared().CalibrationRunning() = c.calibrating;
        keyboard.ClearReceived();

        EXPECT_TRUE(dlg.Session().SendDeviceSettings());

        // Begin, read, write, read back, end. The first read supplies the bytes that the settings
        // do not own.
        EXPECT_EQ(Commands(), (std::vector<int>{0x01, 0x05, 0x06, 0x05, 0x02}));
        EXPECT_EQ(Settings13To16(), c.bytes13To16);
        const auto& block = Memory(simkbd::kSettingsBlockMemory);
        // Bytes 9 to 64 are the 56 data bytes of a report; 13 to 16 were compared above.
        for (int k = 9; k <= 64; ++k) {
            if (k >= 13 && k <= 16) continue;
            EXPECT_EQ(block[simkbd::SettingsBlockIndex(k)], factory[simkbd::SettingsBlockIndex(k)]) << "byte " << k;
        }
        // Puts the old value back so that the next case differs from the defaults in one setting
        // only.
        EXPECT_TRUE(db.Profiles().SetConfigValue(c.profile, c.key, previous));
    }
    // One pause of 400 per send; the list is not cleared between cases, so it ends with one entry
    // for each.
    EXPECT_EQ(seen.pauses, std::vector<DWORD>(cases.size(), 400));
}

// The device settings are built from the selected profile: with none selected (no
// profile, or none yet) nothing is sent, and with one they are.
TEST_F(PerformanceSettingsTest, DeviceSettingsWaitForASelectedProfile) {
    for (int none : {-1, 0}) {
        dlg.Shared().CurrentProfile() = none;
        dlg.ProfileHost().PublishSelectedProfiles();
        EXPECT_FALSE(dlg.Session().SendDeviceSettings()) << none;
        EXPECT_TRUE(Commands().empty()) << none;
    }
    dlg.Shared().CurrentProfile() = kProfile;
    dlg.ProfileHost().PublishSelectedProfiles();
    EXPECT_TRUE(dlg.Session().SendDeviceSettings());
    EXPECT_EQ(Commands().size(), 5u);   // begin, read, write, read back, end
}

TEST_F(PerformanceSettingsTest, DeviceSettingsAreNotBuiltFromValuesThatCannotBeRead) {
    const std::vector<uint8_t> before = Memory(simkbd::kSettingsBlockMemory);
    // With the database closed the settings cannot be read, and the send must fail before its
    // begin report rather than fall back on defaults.
    ASSERT_TRUE(db.Close());
    EXPECT_FALSE(dlg.Session().SendDeviceSettings());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Memory(simkbd::kSettingsBlockMemory), before);
}

TEST_F(PerformanceSettingsTest, CalibrationModeIsOneReportWithoutFrame) {
    dlg.Shared().CalibrationRunning() = 1;
    EXPECT_TRUE(dlg.Session().SendCalibrationMode());
    EXPECT_EQ(Memory(simkbd::kCalibrationMemory)[0], 1);
    dlg.Shared().CalibrationRunning() = 0;
    EXPECT_TRUE(dlg.Session().SendCalibrationMode());
    EXPECT_EQ(Memory(simkbd::kCalibrationMemory)[0], 0);
    auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The report starts zeroed and is compared whole, so a stray byte after the command would
        // fail the test. Command 0xA8 switches calibration on and 0xA9 switches it off.
        simkbd::Report expected{};
        expected[1] = 0x55;
        expected[2] = i == 0 ? 0xA8 : 0xA9;
        EXPECT_EQ(received[i].bytes, expected);
    }
}

TEST_F(PerformanceSettingsTest, FactoryResetRestoresTheKeyboardAndReloadsEverything) {
    const std::vector<uint8_t> defaultMap = Memory(simkbd::kDefaultKeyMapMemory);
    // The key map, a settings byte and a performance record are moved away from the factory state,
    // and the rows below disagree with it too, so that both the reset and the reload have
    // something to undo.
    Memory(simkbd::kKeyMapMemory)[PositionOf(0x04) * 3 + 2] = 0x05;
    Memory(simkbd::kSettingsBlockMemory)[simkbd::SettingsBlockIndex(17)] = 9;
    Memory(simkbd::kPerformanceMemory)[PositionOf(0x04) * 8 + 2] = 0x10;
    ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs({Perf(0x04, {0, 0, 77, 5, 5, 0, 0, 0})}));
    EXPECT_GT(InsertLight(3, 1, 1, 1, 1, 1, 1), 0);

    dlg.Session().FactoryReset();

    auto received = keyboard.Received();
    ASSERT_FALSE(received.empty());
    simkbd::Report reset{};
    reset[1] = 0x55;
    reset[2] = 0xEE;
    EXPECT_EQ(received[0].bytes, reset);
    // The reset report stands alone; the next report is already the begin report of the reload.
    EXPECT_EQ(received[1].bytes[2], 0x01);
    EXPECT_EQ(seen.pauses, (std::vector<DWORD>{3000, 3000}));
    EXPECT_EQ(Memory(simkbd::kKeyMapMemory), defaultMap);
    ExpectReloadSequence();
    // The reload took the keyboard's factory state into the database.
    EXPECT_EQ(StoredPerfs().at(0x04).key_actuation, 200);
    LightRecord light;
    ASSERT_TRUE(db.Lighting().GetLight(kProfile, 3, light));
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(kProfile), 3);
}
