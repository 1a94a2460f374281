// Benchmark, not a test (disabled; tools/bench.sh runs it): the process's CPU time
// while the worker idles for 10 s on each page with the keyboard connected.
#include "../support/BenchmarkFigure.h"
#include "WorkerFixture.h"

#include <string>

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
    dlg.DeviceLink().InitDeviceTable();
    dlg.Worker().Start();
    dlg.QueueTask(kTaskFirstConnect);
    ASSERT_TRUE(PumpUntil([&] { return dlg.Shared().Ready() == 1 && dlg.Worker().Tasks().Count() == 0 && seen.Called("SelectControlTab"); }));
    // Key assignment, advanced keys, macros, lighting and performance.
    for (int page : {kKeyPage, kAdvancedKeyPage, kMacroPage, kLightPage, kPerformancePage}) {
        dlg.Shared().ShownPage() = page;
        // The worker steps on its own before the window stops taking messages: a change
        // of the window it still waits for (the connect's last ones) would hold it for
        // the whole measurement.
        const int before = seen.steps;
        ASSERT_TRUE(PumpUntil([&] { return seen.steps >= before + 3; })) << "the worker does not step";
        int steps = seen.steps;
        ULONGLONG cpu = ProcessCpuMs();
        ULONGLONG start = GetTickCount64();
        Sleep(10000);   // the window gets no messages while the worker idles
        ULONGLONG elapsed = GetTickCount64() - start;
        ULONGLONG used = ProcessCpuMs() - cpu;
        ReportFigure("worker_idle_cpu_page_" + std::to_string(page),
                     100.0 * static_cast<double>(used) / static_cast<double>(elapsed), "%");
        ReportFigure("worker_idle_steps_page_" + std::to_string(page),
                     1000.0 * (seen.steps - steps) / static_cast<double>(elapsed), "steps/s");
    }
    dlg.Worker().Stop();
}
