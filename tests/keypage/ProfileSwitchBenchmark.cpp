// Benchmark, not a test (disabled; tools/bench.sh runs it): one profile switch in the
// main window against the simulated keyboard, from the frame box's choice until the
// keyboard has received the profile's last table (key performance, written last) and
// the end of that exchange; the pages are refreshed from the database on the way.
#include <windows.h>

#include <algorithm>

#include "../support/BenchmarkFigure.h"
#include "KeyPageFixture.h"

using keypage_test::KeyPageTest;

namespace {

constexpr UINT kFrameProfileBox = 49;
constexpr uint8_t kWritePerformance = 0xA1;
constexpr uint8_t kEndReport = 0x02;

double NowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

TEST_F(KeyPageTest, DISABLED_SwitchingTheProfileInTheFrameBox) {
    MComboBox* frameBox = Box(kFrameProfileBox);
    ASSERT_NE(frameBox, nullptr);
    ASSERT_GE(frameBox->GetItemCount(), 2);
    // The key performance written and the exchange ended after it.
    auto applied = [&] {
        bool performanceWritten = false;
        for (const auto& report : keyboard.Received()) {
            if (report.bytes[2] == kWritePerformance) performanceWritten = true;
            else if (performanceWritten && report.bytes[2] == kEndReport) return true;
        }
        return false;
    };
    constexpr int kSwitches = 10;
    double total = 0, worst = 0;
    for (int i = 0; i < kSwitches; ++i) {
        frameBox->SetCurSel(i % 2 == 0 ? 1 : 0);
        keyboard.ClearReceived();
        const double start = NowMs();
        ASSERT_EQ(dlg->OnMessage(kFrameProfileBox, 2, 2, 0), 1);   // the box's notification of a chosen item
        ASSERT_TRUE(PumpUntil(applied, 30000));
        const double took = NowMs() - start;
        total += took;
        worst = std::max(worst, took);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }, 30000));
    }
    ReportFigure("profile_switch_mean", total / kSwitches, "ms");
    ReportFigure("profile_switch_worst", worst, "ms");
}
