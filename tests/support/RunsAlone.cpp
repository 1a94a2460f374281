/*
 * Turns an environment variable set for the test run into a GoogleTest failure of the current
 * case, at most once in a row per case name.
 */
#include "RunsAlone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>

void RequireTheCaseRunsAlone(const char* what) {
    const char* alone = std::getenv("TEST_RUNS_ALONE");
    // Only exactly "0" means other cases run beside this one; unset or another value passes.
    if (!alone || std::string(alone) != "0") return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return;
    // Once per case (input may be sent from a helper thread of the case).
    static std::mutex lock;
    static std::string failedCase;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    {
        std::lock_guard guard(lock);
        // Only the last failed name is kept.
        if (failedCase == name) return;
        failedCase = name;
    }
    ADD_FAILURE() << name << " uses " << what
                  << " while other cases run beside it: list it in SERIAL_TEST_CASES (tests/CMakeLists.txt)";
}
