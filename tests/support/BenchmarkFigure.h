// One figure of a benchmark (a disabled case run by tools/bench.sh): printed as
// "name: value unit" and kept as a property of the case in GoogleTest's XML report,
// which is where the benchmark command reads it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline void ReportFigure(const std::string& name, double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f %s", value, unit);
    ::testing::Test::RecordProperty(name, text);
    std::printf("%s: %s\n", name.c_str(), text);
}

// The performance counter in milliseconds: the clock benchmarks time their steps by.
inline double BenchmarkNowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}
