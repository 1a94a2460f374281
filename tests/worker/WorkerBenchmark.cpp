// Benchmark, not a test (disabled; run with --gtest_also_run_disabled_tests): the
// process's CPU time while the worker idles for 10 s with the keyboard connected.
#include "WorkerFixture.h"

#include <cstdio>

using worker_test::WorkerTest;

namespace {
ULONGLONG ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}
}  // namespace

TEST_F(WorkerTest, DISABLED_IdleCpuWithTheKeyboardConnected) {
    CreateProgramKey(L"101");
    CreateMainWindow(true);
    dlg.InitDeviceTable();
    dlg.StartWorker();
    dlg.QueueTask(1);
    ASSERT_TRUE(PumpUntil([&] { return dlg.m_ready == 1 && dlg.QueuedTaskCount() == 0 && dlg.Called("SelectControlTab"); }));
    for (int page : {1, 4}) {
        dlg.m_shownPage = page;
        int steps = dlg.steps;
        ULONGLONG cpu = ProcessCpuMs();
        ULONGLONG start = GetTickCount64();
        Sleep(10000);   // the window gets no messages while the worker idles
        ULONGLONG elapsed = GetTickCount64() - start;
        ULONGLONG used = ProcessCpuMs() - cpu;
        std::printf("page %d: %d steps in %llu ms, CPU %llu ms (%.2f %%)\n", page, dlg.steps - steps, elapsed, used,
                    100.0 * static_cast<double>(used) / static_cast<double>(elapsed));
    }
    dlg.StopWorker();
}
