// Benchmark, not a test (disabled; tools/bench.sh runs it): one profile switch in the
// main window against the simulated keyboard, from the frame box's choice until the
// keyboard has received the profile's last table (key performance, written last) and
// the end of that exchange; the pages are refreshed from the database on the way.
// Its floor is the same switch with the pages left alone: the keyboard traffic (with the
// pauses the protocol asks for) and the task's own steps. The ratio says what the pages
// add to the traffic.
#include <windows.h>

#include <algorithm>

#include "../support/BenchmarkFigure.h"
#include "KeyPageFixture.h"

using keypage_test::KeyPageTest;

namespace {

constexpr UINT kFrameProfileBox = 49;

double NowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct SwitchTimes {
    double mean = 0;
    double worst = 0;
};

}  // namespace

class ProfileSwitchBenchmark : public KeyPageTest {
protected:
    // `switches` switches between the first two profiles, timed one by one.
    SwitchTimes TimeSwitches(int switches) {
        MComboBox* frameBox = Box(kFrameProfileBox);
        SwitchTimes times;
        for (int i = 0; i < switches; ++i) {
            frameBox->SetCurSel(i % 2 == 0 ? 1 : 0);
            keyboard.ClearReceived();
            const double start = NowMs();
            EXPECT_EQ(dlg->OnMessage(kFrameProfileBox, 2, 2, 0), 1);   // the box's notification of a chosen item
            EXPECT_TRUE(PumpUntil([&] { return ProfileSent(); }, 30000));
            const double took = NowMs() - start;
            times.mean += took / switches;
            times.worst = std::max(times.worst, took);
            EXPECT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }, 30000));
            PumpFor(50);   // the pages' refreshes end before the next switch
        }
        return times;
    }
};

TEST_F(ProfileSwitchBenchmark, DISABLED_SwitchingTheProfileInTheFrameBox) {
    MComboBox* frameBox = Box(kFrameProfileBox);
    ASSERT_NE(frameBox, nullptr);
    ASSERT_GE(frameBox->GetItemCount(), 2);
    constexpr int kSwitches = 10;
    const SwitchTimes switched = TimeSwitches(kSwitches);
    LeavePagesAloneOnProfileApply(true);
    const SwitchTimes floor = TimeSwitches(kSwitches);
    LeavePagesAloneOnProfileApply(false);
    ASSERT_FALSE(HasFailure());
    ReportFigure("profile_switch_mean", switched.mean, "ms");
    ReportFigure("profile_switch_worst", switched.worst, "ms");
    ReportFigure("profile_switch_floor_mean", floor.mean, "ms");
    ReportFigure("profile_switch_ratio_to_floor", switched.mean / floor.mean, "times");
}
