// Benchmark (disabled; tools/bench.sh runs it): the profile list loaded from the settings
// database into every profile box of the main window, and the window painted, with 1 to
// 1,000 profiles stored. The curve over the counts says whether the cost stays flat as a
// user's profiles grow.
#include <windows.h>

#include <string>

#include "../support/BenchmarkFigure.h"
#include "KeyPageFixture.h"

using keypage_test::KeyPageTest;

namespace {

double NowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

TEST_F(KeyPageTest, DISABLED_LoadingTheProfileListOfGrowingLength) {
    RecordList<ProfileRecord> stored;
    EXPECT_FALSE(db.Profiles().GetProfiles(stored).Failed());
    int count = static_cast<int>(stored.size());
    for (const int wanted : {1, 10, 100, 1000}) {
        // Profile rows only: the list shows names, whatever the profiles hold.
        for (; count < wanted; ++count) {
            ProfileRecord record;
            record.type = 1;
            record.name = CString(L"Profile ") + std::to_wstring(count + 1).c_str();
            ASSERT_GT(db.Profiles().InsertProfile(record), 0);
        }
        if (count > wanted) continue;   // the connect made more already
        constexpr int kRounds = 5;
        double total = 0;
        for (int round = 0; round < kRounds; ++round) {
            const double start = NowMs();
            dlg->Profiles().Load();
            ::UpdateWindow(window);
            total += NowMs() - start;
        }
        ASSERT_EQ(Box(75)->GetItemCount(), count);
        ReportFigure("profile_list_load_" + std::to_string(count) + "_profiles", total / kRounds, "ms");
    }
}
