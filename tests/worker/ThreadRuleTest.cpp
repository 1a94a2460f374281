// The thread rule of the values the UI thread and the worker share: a write from a thread
// that does not own the value is reported, and in a test run it ends the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SharedDeviceState.h"

namespace {
std::vector<std::string> g_violations;
void RecordViolation(const char* value) { g_violations.emplace_back(value); }

class ThreadRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_violations.clear();
        m_previous = thread_rule::SetViolationHandler(&RecordViolation);
    }
    void TearDown() override { thread_rule::SetViolationHandler(m_previous); }

    // Runs `write` on a thread of its own and waits for it.
    static void OnOtherThread(const std::function<void()>& write) { std::thread(write).join(); }

private:
    thread_rule::ViolationHandler m_previous = nullptr;
};
}  // namespace

TEST_F(ThreadRuleTest, EachValueIsWrittenOnlyByTheThreadThatOwnsIt) {
    SharedDeviceState shared;   // made here: this is its UI thread
    // The UI thread's values and the worker's, while no worker runs: both fine here.
    shared.ShownPage() = kLightPage;
    shared.CurrentLayer() = 1;
    shared.LightMode() = 3;
    shared.Connected() = 1;
    shared.MarkAdvancedTablesDue(kSendDksTable);
    EXPECT_EQ(shared.TakeDueAdvancedTables(), kSendDksTable);
    EXPECT_TRUE(g_violations.empty());

    // Another thread writes a value of the UI thread's: reported, and the value is written
    // all the same (the check names the fault, it does not hide it).
    OnOtherThread([&] { shared.ShownPage() = kPerformancePage; });
    EXPECT_EQ(g_violations, std::vector<std::string>{"shown page"});
    EXPECT_EQ(shared.ShownPage(), kPerformancePage);

    // Before the worker starts, its values are the UI thread's to set up: another thread
    // writing one is a fault.
    g_violations.clear();
    OnOtherThread([&] { shared.Ready() = 1; });
    OnOtherThread([&] { (void)shared.TakeDueAdvancedTables(); });
    EXPECT_EQ(g_violations, (std::vector<std::string>{"ready", "advanced-key tables taken"}));

    // While the worker runs, its values are its own: the UI thread writing one, or taking
    // the due tables, is a fault; the worker writing it is not. The light mode and its
    // function bits are the UI thread's: the worker asks for them, it never writes them.
    g_violations.clear();
    DWORD worker = 0;
    std::thread workerThread([&] {
        worker = ::GetCurrentThreadId();
        shared.Threads().WorkerStarted(worker);
        shared.Ready() = 1;
        shared.LightMode() = 4;
        shared.LightFunc() = 1;
    });
    workerThread.join();
    EXPECT_EQ(g_violations, (std::vector<std::string>{"light mode", "light functions"}));
    g_violations.clear();
    shared.Ready() = 0;
    (void)shared.TakeDueAdvancedTables();
    OnOtherThread([&] { shared.LightMode() = 5; });
    EXPECT_EQ(g_violations, (std::vector<std::string>{"ready", "advanced-key tables taken", "light mode"}));
    shared.Threads().WorkerStopped();
}

// The test runs check the rule: a wrong write ends the process with a message, so the
// case under way fails.
TEST_F(ThreadRuleTest, ATestRunEndsAtAWrongWrite) {
    char checks[8] = {};
    ASSERT_GT(::GetEnvironmentVariableA("TAVREL_THREAD_CHECKS", checks, sizeof(checks)), 0u)
        << "the test runner (tools/wine-run.sh) sets TAVREL_THREAD_CHECKS";
    thread_rule::SetViolationHandler(nullptr);   // the default handler, as in every case
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedDeviceState shared;
    EXPECT_DEATH(OnOtherThread([&] { shared.CurrentProfile() = 2; }), "current profile");
}
