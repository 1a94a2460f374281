// The keyboard's own reports read by the idle poll: key travel, layer changes, reload
// requests, and the calibration keep-alive.
#include "DeviceLinkFixture.h"

using namespace device_link_test;

namespace {

class InputReportTest : public DeviceLinkTest {
protected:
    void Poll(const std::vector<uint8_t>& report) {
        keyboard.QueueInput(report);
        dlg.Session().PollInputReport();
    }
};
}  // namespace

TEST_F(InputReportTest, TravelFromATableOfRawReadings) {
    struct TravelCase {
        int raw;
        int reference;
        int travel;   // -1: the report is ignored
    };
    const std::vector<TravelCase> cases = {
        {0x0100, 105, 40},    // 40 * 256 / 100 = 102, capped
        {50, 105, 20},
        {0, 105, 0},
        {99, 105, 39},        // truncated
        {1, 45, 1},
        {10, 6, 40},          // reference 1
        {0xFFFF, 0xFFFF, 40},
        {0x0100, 0, -1},      // no reference at all
        {10, 5, -1},          // reference of 5 or less: nothing to scale against
        {10, 3, -1},
    };
    dlg.Shared().ShownPage() = kPerformancePage;
    dlg.Shared().DebugMode() = 1;
    for (const TravelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "raw " << c.raw << " reference " << c.reference);
        seen.travels.clear();
        Poll(simkbd::KeyTravelInput(0x10, 0x00, 0x04, c.raw, c.reference));
        EXPECT_EQ(DeviceSession::TravelOfReport(simkbd::KeyTravelInput(0x10, 0, 4, c.raw, c.reference).data()), c.travel);
        if (c.travel < 0) {
            EXPECT_TRUE(seen.travels.empty());
        } else {
            EXPECT_EQ(seen.travels, (std::vector<std::pair<int, int>>{{4, c.travel}}));
        }
    }
}

TEST_F(InputReportTest, TravelGoesWhereThePerformancePageShowsIt) {
    dlg.Shared().ShownPage() = kPerformancePage;
    // A modifier key by its bit; a key without a usage shows nothing.
    dlg.Shared().DebugMode() = 1;
    Poll(simkbd::KeyTravelInput(0x10, 0x02, 0x00, 50, 105));
    Poll(simkbd::KeyTravelInput(0x20, 0x01, 0x00, 50, 105));
    EXPECT_EQ(seen.travels, (std::vector<std::pair<int, int>>{{0xE1, 20}}));

    // Without debug mode and calibration, travel is not shown.
    dlg.Shared().DebugMode() = 0;
    Poll(simkbd::KeyTravelInput(0x10, 0x00, 0x04, 50, 105));
    EXPECT_EQ(seen.travels.size(), 1u);

    // While calibration runs: the calibration values instead.
    dlg.Shared().CalibrationRunning() = 1;
    auto report = simkbd::KeyTravelInput(0x10, 0x00, 0x04, 50, 105);
    report[10] = 7;
    report[11] = 1, report[12] = 23, report[13] = 4;
    report[16] = 0x01, report[17] = 0x00;
    report[18] = 0x01, report[19] = 0x80;
    Poll(report);
    ASSERT_EQ(seen.calibrations.size(), 1u);
    const auto& c = seen.calibrations[0];
    EXPECT_EQ(std::vector<int>({c.key, c.travel, c.calibration, c.combined, c.difference}), (std::vector<int>{4, 20, 7, 1234, 0x80}));

    // On another page nothing is shown and no keep-alive goes out.
    dlg.Shared().ShownPage() = kMacroPage;
    seen.clock = 100000;
    Poll(report);
    EXPECT_EQ(seen.calibrations.size(), 1u);
    EXPECT_TRUE(keyboard.ReceivedCommands(0xA8).empty());
}

TEST_F(InputReportTest, LayerChangeSelectsTheLayerAndReadsThePerformanceTable) {
    Poll(simkbd::LayerChangeInput(1, 2));
    EXPECT_EQ(dlg.Shared().CurrentLayer(), 1);
    EXPECT_EQ(seen.selectedLayers, (std::vector<int>{1}));
    EXPECT_EQ(dlg.Session().KeyboardProfileSlot(), 2);
    EXPECT_EQ(Pieces(0xA0), ExpectedPieces(19, 16));
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"RefreshPerformancePage"}));
    EXPECT_EQ(seen.reportsAtCall[0], keyboard.Received().size());
}

// The layer byte is taken only for a layer the key maps have: another one leaves the
// current layer (the key page would store assignments for a layer no write sends); the
// profile slot and the performance table are taken either way.
TEST_F(InputReportTest, ALayerTheKeyMapsDoNotHaveIsNotTaken) {
    struct LayerCase {
        uint8_t layer;
        int current;   // the current layer afterwards (it is 1 before)
    };
    const LayerCase cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {0x80, 1}, {0xFF, 1}};
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer byte " << int(c.layer));
        Poll(simkbd::LayerChangeInput(1, 0));
        seen.selectedLayers.clear();
        keyboard.ClearReceived();
        Poll(simkbd::LayerChangeInput(c.layer, 3));
        EXPECT_EQ(dlg.Shared().CurrentLayer(), c.current);
        EXPECT_EQ(seen.selectedLayers, c.layer == c.current ? std::vector<int>{c.current} : std::vector<int>{});
        EXPECT_EQ(dlg.Session().KeyboardProfileSlot(), 3);
        EXPECT_EQ(Pieces(0xA0), ExpectedPieces(19, 16));
    }
}

TEST_F(InputReportTest, ReloadRequestRunsTheFullReload) {
    Poll(simkbd::ReloadInput());
    ExpectReloadSequence();
}

TEST_F(InputReportTest, NothingReadChangesNothing) {
    dlg.Shared().ShownPage() = kPerformancePage;
    dlg.Shared().DebugMode() = 1;
    dlg.Session().PollInputReport();
    Poll({0xAA, 0x05});
    Poll({0x7F, 1, 2});
    EXPECT_TRUE(seen.calls.empty());
    EXPECT_TRUE(seen.travels.empty());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(InputReportTest, CalibrationKeepAliveGoesOutNoMoreOftenThanEvery1900Ms) {
    dlg.Shared().ShownPage() = kPerformancePage;
    dlg.Shared().CalibrationRunning() = 1;
    struct Tick {
        ULONGLONG clock;
        size_t keepAlives;
    };
    // The clock starts at the first poll; a keep-alive needs more than 1900 ms since the
    // last one.
    const std::vector<Tick> ticks = {{1000, 0}, {2000, 0}, {2900, 0}, {2901, 1}, {2950, 1}, {4801, 1}, {4802, 2}, {4803, 2}};
    for (const Tick& t : ticks) {
        seen.clock = t.clock;
        dlg.Session().PollInputReport();
        EXPECT_EQ(keyboard.ReceivedCommands(0xA8).size(), t.keepAlives) << "at " << t.clock;
    }
    EXPECT_EQ(Commands(), (std::vector<int>{0xA8, 0xA8}));
}
