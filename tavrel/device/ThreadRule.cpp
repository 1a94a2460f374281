#include "ThreadRule.h"

#include <cstdio>
#include <cstdlib>

namespace thread_rule {

namespace {
// A run that checks the rule (the test runs) aborts at the first wrong write, so the case
// under way fails; a run that does not (the program in use) goes on.
void DefaultHandler(const char* value) {
    char checks[8] = {};
    if (::GetEnvironmentVariableA("TAVREL_THREAD_CHECKS", checks, sizeof(checks)) == 0) return;
    std::fprintf(stderr, "thread rule: \"%s\" written from thread %lu, which does not own it\n", value,
                 static_cast<unsigned long>(::GetCurrentThreadId()));
    std::fflush(stderr);
    std::abort();
}

std::atomic<ViolationHandler> g_handler{&DefaultHandler};
}  // namespace

bool Threads::MayWrite(Writer writer) const {
    const DWORD self = ::GetCurrentThreadId();
    const DWORD worker = m_worker.load();
    // The worker's values: its own thread while it runs, the UI thread while none does.
    if (writer == Writer::kWorker) return worker != 0 ? self == worker : self == m_ui;
    return self == m_ui;
}

ViolationHandler SetViolationHandler(ViolationHandler handler) { return g_handler.exchange(handler ? handler : &DefaultHandler); }

void Violated(const char* value) { g_handler.load()(value); }

}  // namespace thread_rule
