/*
 * Sends each log line to the sink last set, or to the debugger output when there is none.
 */
#include "ProgramLog.h"

#include <windows.h>

#include <atomic>

namespace program_log {

namespace {
std::atomic<LogSink> g_sink{nullptr};
}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink); }

void WriteLog(const CString& line) {
    // One load, so the sink tested is the sink called.
    if (LogSink sink = g_sink.load()) {
        sink(line);
        return;
    }
    const CString text = L"Tavrel: " + line + L"\n";
    OutputDebugStringW(text.GetString());
}

}  // namespace program_log
