// Benchmark, not a test (disabled; tools/bench.sh runs it): a layout of 100, 1,000,
// 10,000 and 100,000 keys loaded into the main window's keyboard pictures as the worker
// loads one (its own thread fills the pictures, the performance page gives every key its
// values), then every page refreshed from the database and the performance page, which
// is shown, painted. Each size is loaded three times and the middle time reported, with
// the time per 1,000 keys: a refill linear in the number of keys keeps that flat.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "../support/BenchmarkFigure.h"
#include "../support/JoinWhilePumping.h"
#include "../support/PageAccess.h"
#include "KeyboardLayout.h"
#include "MainWindowFixture.h"

namespace {

// `count` keys of 40 x 40 pixels in rows of 100, each with a code of its own.
KeyboardLayout LayoutOfKeys(int count) {
    KeyboardLayout layout;
    layout.hasKeyboard = true;
    constexpr int kColumns = 100, kPitch = 42;
    layout.width = kColumns * kPitch;
    layout.height = ((count + kColumns - 1) / kColumns) * kPitch;
    layout.keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        LayoutKey key;
        key.code = i + 1;
        key.name = L"K";
        key.desc = L"K";
        const int x = (i % kColumns) * kPitch, y = (i / kColumns) * kPitch;
        key.rect = {x, y, x + 40, y + 40};
        key.row = i / kColumns;
        key.column = i % kColumns;
        layout.keys.push_back(key);
    }
    return layout;
}

class LayoutRefillBenchmark : public MainWindowFixture<> {
protected:
    // Milliseconds from the start of the refill until the performance page has painted it.
    double TimeRefill(const KeyboardLayout& layout) {
        const double start = BenchmarkNowMs();
        std::thread worker([&] {
            WindowPages& pages = dlg->Pages();
            pages.FillKeyboardPictures(layout);
            pages.RefreshKeyAssignmentList();
            pages.RefreshPerformancePage();
            pages.RefreshLightingPage();
        });
        EXPECT_TRUE(JoinWhilePumping(worker, 600000));
        ::UpdateWindow(window);
        return BenchmarkNowMs() - start;
    }
};

}  // namespace

TEST_F(LayoutRefillBenchmark, DISABLED_RefillOfLayoutsOfGrowingSize) {
    ASSERT_NE(OpenConnected(), nullptr);
    MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        if (tabs->GetItemID(i) == kPerformancePage) tabs->SetSelectItem(i);
    }
    ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == kPerformancePage; }));
    ASSERT_TRUE(WorkerIdle());
    PumpFor(200);
    for (int count : {100, 1000, 10000, 100000}) {
        const KeyboardLayout layout = LayoutOfKeys(count);
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) times.push_back(TimeRefill(layout));
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(static_cast<int>(PerfPageOf(*dlg).Controls().picture->GetKeyItems().size()), count);
        std::sort(times.begin(), times.end());
        ReportFigure("layout_refill_" + std::to_string(count) + "_keys", times[1], "ms");
        ReportFigure("layout_refill_" + std::to_string(count) + "_keys_per_1000", times[1] * 1000.0 / count, "ms");
    }
}
