// Light mode, key colours, the lighting read-back, music frames and live colours against
// the simulated keyboard.
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "DeviceLinkFixture.h"

using namespace device_link_test;

namespace {
class LightingCommandTest : public DeviceLinkTest {
protected:
    uint8_t& Setting(int requestByte) { return Memory(simkbd::kSettingsBlockMemory)[simkbd::SettingsBlockIndex(requestByte)]; }
    std::vector<int> ColorBytes(const char* memory, int position) {
        const auto& m = Memory(memory);
        return {m[position * 3], m[position * 3 + 1], m[position * 3 + 2]};
    }
    void StoreColor(int keyCode, int color) {
        UserLightRgbRecord r;
        r.profile = kProfile;
        r.userlight_id = kProfile;
        r.key_code = keyCode;
        r.key_rgb = color;
        ASSERT_EQ(db.Lighting().InsertUserLightColors({r}), 1);
    }
};
}  // namespace

TEST_F(LightingCommandTest, SendLightModeWritesTheLightFieldsAndKeepsTheRestOfTheBlock) {
    EXPECT_GT(InsertLight(5, 3, 1, 1, 0, 2, 0x123456), 0);
    dlg.Shared().LightMode() = 5;
    const std::vector<uint8_t> before = Memory(simkbd::kSettingsBlockMemory);

    EXPECT_TRUE(dlg.Session().Lighting().SendLightMode());

    EXPECT_EQ(Commands(), (std::vector<int>{0x01, 0x05, 0x06, 0x05, 0x02}));
    EXPECT_EQ(seen.pauses, (std::vector<DWORD>{400}));
    const std::vector<std::pair<int, int>> fields = {{17, 5}, {18, 3}, {19, 3}, {20, 1}, {21, 0}, {22, 2}, {23, 0x56}, {24, 0x34}, {25, 0x12}};
    std::vector<uint8_t> expected = before;
    for (auto [requestByte, value] : fields) expected[simkbd::SettingsBlockIndex(requestByte)] = static_cast<uint8_t>(value);
    EXPECT_EQ(Memory(simkbd::kSettingsBlockMemory), expected);
    // The write copies the reply: its length and address as the keyboard sent them.
    const auto& write = keyboard.ReceivedCommands(0x06).front();
    EXPECT_EQ(write.bytes[5], 0x20);
    EXPECT_TRUE(write.valid);
}

// A row's brightness is the slider's position: beyond the layout's "brightness_max" it is
// sent as the maximum, never as a byte the keyboard does not take.
TEST_F(LightingCommandTest, BrightnessIsSentWithinTheLayoutsMaximum) {
    struct Case {
        int maximum;
        int stored;
        int sent;
    };
    const Case cases[] = {{4, 100, 4}, {4, 3, 3}, {4, 4, 4}, {4, -2, 0}, {100, 100, 100}, {100, 250, 100}};
    int mode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximum " << c.maximum << " stored " << c.stored);
        dlg.Shared().BrightnessMax() = c.maximum;
        EXPECT_GT(InsertLight(++mode, c.stored, 1, 0, 0, 0, 0xFF), 0);
        dlg.Shared().LightMode() = mode;
        ASSERT_TRUE(dlg.Session().Lighting().SendLightMode());
        EXPECT_EQ(Setting(18), c.sent);
    }
}

TEST_F(LightingCommandTest, LightWritesNeedAProfileAndARow) {
    dlg.Shared().LightMode() = 9;   // no row of this mode
    EXPECT_FALSE(dlg.Session().Lighting().SendLightMode());
    dlg.Shared().LightProfile() = 0;
    dlg.ProfileHost().PublishSelectedProfiles();
    EXPECT_GT(InsertLight(9, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_FALSE(dlg.Session().Lighting().SendLightMode());
    StoreColor(0x04, 0x111111);
    // Without a selected profile nothing is built or taken: the colours stay due.
    EXPECT_FALSE(dlg.Session().Lighting().SendKeyColors());
    EXPECT_TRUE(dlg.Session().Due().IsDue(DueWrites::kKeyColors));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(LightingCommandTest, KeyColorsLandAtTheirPositionsAndOnThePicture) {
    AddHighPositionKey(0x68, 128);
    AddHighPositionKey(0x69, 143);
    StoreColor(0x04, 0x00123456);
    StoreColor(0x29, 0x00ABCDEF);
    StoreColor(0x68, 0x00777777);   // beyond the image
    StoreColor(0x69, 0x00888888);
    StoreColor(0xF5, 0x00999999);   // no position at all

    EXPECT_TRUE(dlg.Session().Lighting().SendKeyColors());

    EXPECT_EQ(seen.pauses, (std::vector<DWORD>{100}));
    EXPECT_EQ(ColorBytes(simkbd::kUserColorsMemory, PositionOf(0x04)), (std::vector<int>{0x56, 0x34, 0x12}));
    EXPECT_EQ(ColorBytes(simkbd::kUserColorsMemory, PositionOf(0x29)), (std::vector<int>{0xEF, 0xCD, 0xAB}));
    // Keys without a stored colour are written as 0.
    EXPECT_EQ(ColorBytes(simkbd::kUserColorsMemory, Position(3, 2)), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Pieces(0x0B), ExpectedPieces(7, 48));
    // Nothing past the 384-byte image travels in the last piece.
    auto last = keyboard.ReceivedCommands(0x0B).back().bytes;
    EXPECT_TRUE(std::all_of(last.begin() + 9 + 48, last.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(seen.pictureColors.at(0x04), 0x123456);
    EXPECT_EQ(seen.pictureColors.at(0x68), 0x777777);
    EXPECT_EQ(seen.redraws, 1);
    auto commands = Commands();
    EXPECT_EQ(commands.front(), 0x01);
    EXPECT_EQ(commands.back(), 0x02);
}

// The page shows a chosen colour on its picture before it stores it; a write of the key
// colours shows what it read from the database. Both run against each other: the page's
// side marks each change, shows it and stores it, and hands the mark to the worker's side,
// which runs the colour writes as the worker does (each holding the marks handed to it
// before it began). A write that read the colours before a change was stored never shows
// them over it on the picture, and the last change is what the picture shows at the end.
TEST_F(LightingCommandTest, ColoursSentNeverShowOverAColourChosenWhileTheyWereRead) {
    constexpr int kKey = 0x04, kChanges = 300;
    UnsentChanges& unsent = dlg.Shared().Unsent();
    int chosen = 0;   // the page's last colour shown; under seen.pictureLock
    int staleShown = 0, writesShown = 0;
    seen.pictureColorWritten = [&](int keyCode, int color) {
        if (keyCode != kKey) return;
        ++writesShown;
        if (color < chosen) ++staleShown;
    };
    std::atomic<int> handedOver{0};
    std::atomic<bool> changesDone{false};
    std::thread worker([&] {
        while (!changesDone || handedOver > 0) {
            const int marks = handedOver.exchange(0);
            std::vector<std::unique_ptr<UnsentChangeMark>> held;
            for (int i = 0; i < marks; ++i)
                held.push_back(std::make_unique<UnsentChangeMark>(unsent, DueWrites::kKeyColors, UnsentChangeMark::kTakenOver));
            if (marks > 0) (void)dlg.Session().Lighting().SendKeyColors();
            else ::Sleep(0);
        }
    });
    for (int color = 1; color <= kChanges; ++color) {
        UnsentChangeMark mark(unsent, DueWrites::kKeyColors);
        {
            std::lock_guard lock(seen.pictureLock);
            chosen = color;
            seen.pictureColors[kKey] = color;
        }
        UserLightRgbRecord row;
        row.profile = row.userlight_id = kProfile;
        row.key_code = kKey;
        row.key_rgb = color;
        if (!db.Lighting().ReplaceUserLightColors(kProfile, {row})) {
            ADD_FAILURE() << "colour " << color << " was not stored";
            break;
        }
        mark.Keep();
        ++handedOver;
    }
    changesDone = true;
    worker.join();
    EXPECT_EQ(staleShown, 0) << "of " << writesShown << " colours shown by the writes";
    EXPECT_GT(writesShown, 0);
    EXPECT_EQ(seen.pictureColors.at(kKey), kChanges);
    EXPECT_EQ(ColorBytes(simkbd::kUserColorsMemory, PositionOf(kKey)), (std::vector<int>{kChanges & 0xFF, kChanges >> 8, 0}));
}

TEST_F(LightingCommandTest, ReadLightingTakesTheKeyboardsModeAndColours) {
    EXPECT_GT(InsertLight(3, 1, 1, 1, 0, 0, 0), 0);
    EXPECT_GT(InsertLight(5, 2, 2, 2, 2, 2, 2), 0);
    ASSERT_TRUE(db.Lighting().SetActiveLightMode(kProfile, 5));
    StoreColor(0x04, 0x010101);
    StoreColor(0xF5, 0x020202);     // a key the keyboard does not have
    Setting(19) = 1;                // reply byte 18 = 1 is speed 3

    EXPECT_TRUE(dlg.Session().Lighting().ReadLighting(kProfile));

    EXPECT_EQ(db.Lighting().GetActiveLightMode(kProfile), 3);
    LightRecord light;
    ASSERT_TRUE(db.Lighting().GetLight(kProfile, 3, light));
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(light.speed, 3);
    EXPECT_EQ(light.direction, 0);
    EXPECT_EQ(light.colorful, 1);
    EXPECT_EQ(light.colorindex, 0);
    EXPECT_EQ(light.color_value, 0xFFFFFF);
    ASSERT_TRUE(db.Lighting().GetLight(kProfile, 5, light));
    EXPECT_EQ(light.brightness, 2);

    RecordList<UserLightRgbRecord> colors;
    ASSERT_EQ(db.Lighting().GetUserLightColors(kProfile, colors).Rows(), static_cast<int>(std::count_if(dlg.Session().PositionKeyCodes().begin(), dlg.Session().PositionKeyCodes().end(), [](const auto& p) { return p.first < 128; })));
    std::map<int, int> byKey;
    for (const auto& c : colors) byKey[c->key_code] = c->key_rgb;
    int a = PositionOf(0x04);
    EXPECT_EQ(byKey.at(0x04), a | (0x80 << 8) | ((0xFF - a) << 16));
    EXPECT_EQ(byKey.count(0xF5), 0u);
    EXPECT_EQ(Commands().front(), 0x01);
    EXPECT_EQ(Commands().back(), 0x02);
    EXPECT_EQ(Pieces(0x0A), ExpectedPieces(7, 48));
}

// A mode byte the program has no row for (a newer firmware's effect, a damaged block)
// is not made the active mode: the stored choice and every row stay as they were, while
// the colours of the same read are taken.
TEST_F(LightingCommandTest, ReadLightingKeepsTheStoredModeWhenTheKeyboardsModeHasNoRow) {
    InsertLight(3, 1, 1, 1, 0, 0, 0x010203);
    InsertLight(5, 2, 2, 2, 2, 2, 0x040506);
    for (int keyboardMode : {99, 23, 127}) {
        SCOPED_TRACE(keyboardMode);
        ASSERT_TRUE(db.Lighting().SetActiveLightMode(kProfile, 5));
        StoreColor(0x04, 0x010101);
        Setting(17) = static_cast<uint8_t>(keyboardMode);

        EXPECT_TRUE(dlg.Session().Lighting().ReadLighting(kProfile));

        EXPECT_EQ(db.Lighting().GetActiveLightMode(kProfile), 5);
        LightRecord light;
        ASSERT_TRUE(db.Lighting().GetLight(kProfile, 5, light));
        EXPECT_EQ(light.status, 1);
        EXPECT_EQ(light.color_value, 0x040506);
        ASSERT_TRUE(db.Lighting().GetLight(kProfile, 3, light));
        EXPECT_EQ(light.status, 0);
        EXPECT_EQ(light.color_value, 0x010203);
        RecordList<UserLightRgbRecord> colors;
        EXPECT_FALSE(db.Lighting().GetUserLightColors(kProfile, colors).Failed());
        std::map<int, int> byKey;
        for (const auto& c : colors) byKey[c->key_code] = c->key_rgb;
        const int a = PositionOf(0x04);
        EXPECT_EQ(byKey.at(0x04), a | (0x80 << 8) | ((0xFF - a) << 16));
    }
}

// The keyboard's light mode byte 0xFF is lighting switched off: the read shows the switch
// off and keeps the active effect and every row's values as stored (mode 255 has a row
// too), so that switching on sends that effect again. A lit mode read shows it on.
TEST_F(LightingCommandTest, ReadLightingOfLightingSwitchedOffKeepsTheActiveEffect) {
    InsertLight(2, 3, 1, 1, 0, 0, 0x3366CC);
    InsertLight(255, 0, 0, 0, 0, 0, 0);
    struct Case {
        const char* name;
        const wchar_t* switchBefore;
        int keyboardMode;
        int active;
        const wchar_t* switchAfter;
    };
    const Case cases[] = {
        {"off on a computer that had it off", L"0", 0xFF, 2, L"0"},
        {"off on a computer that had it on", L"1", 0xFF, 2, L"0"},
        {"the effect lit on a computer that had it off", L"0", 2, 2, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.Lighting().SetActiveLightMode(kProfile, 2));
        ASSERT_TRUE(db.Profiles().SetConfigValue(kProfile, L"enable_light", c.switchBefore));
        Setting(17) = static_cast<uint8_t>(c.keyboardMode);
        Setting(18) = 3;
        Setting(23) = 0xCC, Setting(24) = 0x66, Setting(25) = 0x33;
        if (c.keyboardMode == 0xFF) Setting(18) = 0, Setting(23) = 0, Setting(24) = 0, Setting(25) = 0;

        EXPECT_TRUE(dlg.Session().Lighting().ReadLighting(kProfile));

        EXPECT_EQ(db.Lighting().GetActiveLightMode(kProfile), c.active);
        LightRecord light;
        ASSERT_TRUE(db.Lighting().GetLight(kProfile, 2, light));
        EXPECT_EQ(light.status, 1);
        EXPECT_EQ(light.brightness, 3);
        EXPECT_EQ(light.color_value, 0x3366CC);
        CString enabled;
        EXPECT_TRUE(db.Profiles().GetConfigValue(kProfile, L"enable_light", enabled));
        EXPECT_EQ(enabled, c.switchAfter);
    }
}

// The keyboard names positions the loaded layout does not have: a read makes colour rows
// only for the layout's keys.
TEST_F(LightingCommandTest, ReadLightingMakesColourRowsOnlyForTheLayoutsKeys) {
    EXPECT_TRUE(dlg.Session().Lighting().ReadLighting(kProfile, {0x04, 0x05, 0x29}));
    RecordList<UserLightRgbRecord> colors;
    EXPECT_FALSE(db.Lighting().GetUserLightColors(kProfile, colors).Failed());
    std::vector<int> codes;
    for (const auto& c : colors) codes.push_back(c->key_code);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0x04, 0x05, 0x29}));
}
