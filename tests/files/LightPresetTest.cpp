// The lighting presets: a preset replaces the lighting profile's per-key colours, paints
// the picture and sends the light mode; a bad presets file changes nothing.
#include <memory>

#include "FileCommandsFixture.h"
#include "LightPresetFile.h"
#include "../support/PageAccess.h"

namespace {

// The lighting page with what a preset paints and applies recorded.
class RecordingLightingPage : public LightingPage {
public:
    using LightingPage::LightingPage;
    // The three overrides do not call the base class, so painting and mode sending end in these
    // lists and the tests read back exactly what a preset asked for.
    void SetLightingKeyColor(int keyCode, int color) override { painted.push_back({keyCode, color}); }
    void ResetLightingKeyColors() override { ++resets; }
    void ApplyLightMode(int event) override { lightModeEvents.push_back(event); }

    std::vector<std::pair<int, int>> painted;
    int resets = 0;
    std::vector<int> lightModeEvents;
};

// The program's pages with the recording lighting page.
class RecordingLightingPages : public PageFactory {
public:
    PageSet MakePages(const PageContext& context) const override {
        PageSet pages = ProgramPages().MakePages(context);
        // Takes the place of the lighting page ProgramPages has just made, built from the same
        // host, window, shared state and visualizer; the rest of the set stays as the program
        // makes it.
        pages.lighting = std::make_unique<RecordingLightingPage>(context.lightingHost, context.window, context.shared,
                                                                 context.visualizer);
        return pages;
    }
};

class LightPresetTest : public FileCommandsTest {
protected:
    void SetUp() override {
        FileCommandsTest::SetUp();
        m_profile = m_dlg.Profiles().CreateWithDefaults(L"Lights");
        m_dlg.Shared().LightProfile() = m_profile;
        m_dlg.ProfileHost().PublishSelectedProfiles();
        UserLightRgbRecord old;
        old.profile = old.userlight_id = m_profile;
        // An old colour on key 200 gives the preset something to replace: if Apply added rows
        // without deleting, Colours would return one row more than the preset holds.
        old.key_code = 200;
        old.key_rgb = 0x123456;
        EXPECT_GT(Db().Lighting().InsertUserLightColors({old}), 0);
    }
    RecordList<UserLightRgbRecord> Colours() {
        RecordList<UserLightRgbRecord> rows;
        EXPECT_FALSE(Db().Lighting().GetUserLightColors(m_profile, rows).Failed());
        return rows;
    }

    RecordingLightingPages m_pages;
    TestKeyboardDlg m_dlg{m_pages, FilesParts()};
    // Members are built in the order they are declared, so the factory must stand before the
    // window and the window before this reference. The cast throws std::bad_cast if the window did
    // not take its lighting page from m_pages.
    RecordingLightingPage& m_page = dynamic_cast<RecordingLightingPage&>(LightingPageOf(m_dlg));
    LightPresets& m_presets = m_page.Presets();
    int m_profile = 0;
};

TEST_F(LightPresetTest, ThePresetsShippedBesideTheProgramAreReadable) {
    for (int preset = 1; preset <= 6; ++preset) {
        std::vector<LightPresetKey> keys;
        std::wstring failure;
        EXPECT_TRUE(ReadLightPreset(m_presets.Path(), preset, keys, failure)) << preset;
        EXPECT_GT(keys.size(), 60u) << preset;
    }
}

TEST_F(LightPresetTest, PresetReplacesTheColoursPaintsTheKeysAndSendsTheMode) {
    // Item 202 stands for preset 1, so the preset number is the item minus 201; the rows are
    // compared below with preset 1 read straight from the same file.
    m_presets.Apply(202);
    std::vector<LightPresetKey> keys;
    std::wstring failure;
    ASSERT_TRUE(ReadLightPreset(m_presets.Path(), 1, keys, failure));
    const auto rows = Colours();
    ASSERT_EQ(rows.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(rows[i]->key_code, keys[i].keyCode);
        EXPECT_EQ(rows[i]->key_rgb, keys[i].color);
    }
    EXPECT_EQ(m_page.resets, 1);
    EXPECT_EQ(m_page.painted.size(), keys.size());
    EXPECT_EQ(m_page.lightModeEvents, std::vector<int>{2});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LightPresetTest, PresetWithoutItemsLeavesEveryKeyBlack) {
    m_presets.UsePresetsFile(WriteFile(L"presets.xml",
                                       "<?xml version=\"1.0\"?><preconfig_prpfile><key_light1/><key_light2></key_light2>"
                                       "</preconfig_prpfile>"));
    // Item 203 picks key_light2, which is present but empty. That counts as a preset with no
    // colours and not as a failure, so the old row goes, the page is reset once and mode 2 is
    // still sent.
    m_presets.Apply(203);
    EXPECT_TRUE(Colours().empty());
    EXPECT_EQ(m_page.resets, 1);
    EXPECT_TRUE(m_page.painted.empty());
    EXPECT_EQ(m_page.lightModeEvents, std::vector<int>{2});
}

TEST_F(LightPresetTest, BadPresetsFilesChangeNothing) {
    const struct {
        const char* what;
        std::string text;
        int item;
    } cases[] = {
        {"missing file", "", 202},
        {"not XML", "no xml here", 202},
        {"other root", "<?xml version=\"1.0\"?><other><key_light1/></other>", 202},
        {"no such preset", "<?xml version=\"1.0\"?><preconfig_prpfile><key_light1/></preconfig_prpfile>", 207},
        {"bad colour",
         "<?xml version=\"1.0\"?><preconfig_prpfile><key_light1><item key_code=\"4\" key_rgb=\"#12\"/>"
         "</key_light1></preconfig_prpfile>",
         202},
        {"key code 0",
         "<?xml version=\"1.0\"?><preconfig_prpfile><key_light1><item key_code=\"0\" key_rgb=\"#112233\"/>"
         "</key_light1></preconfig_prpfile>",
         202},
    };
    // One snapshot serves the whole table, since a case that passes leaves the database as it
    // found it. The page's counters are likewise not cleared between cases and must stay at zero
    // throughout.
    const std::string before = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        m_presets.UsePresetsFile(c.text.empty() ? FilePath(L"absent.xml") : WriteFile(L"presets.xml", c.text));
        m_presets.Apply(c.item);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], L"text 1723");
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(m_page.resets, 0);
        EXPECT_TRUE(m_page.painted.empty());
        EXPECT_TRUE(m_page.lightModeEvents.empty());
    }
    // Items outside 202-207 do nothing at all.
    Messages().clear();
    // 201 and 208 lie just outside the range. The last bad file is still in use, so an attempt to
    // read it would put up a message; silence shows the item was turned away first.
    m_presets.Apply(201);
    m_presets.Apply(208);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
