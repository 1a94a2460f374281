// The report lengths of a HID interface, taken from the system's HID capabilities of its
// path: hidapi offers no call that returns them, and its device object is its own.
#pragma once

#include <optional>

struct InterfaceReportLengths {
    int input = 0;    // report id included
    int output = 0;
};

// The lengths of the interface at `path` (a path of hidapi's enumeration, UTF-8); nullopt
// when they cannot be read, so that the interface is refused. The simulated keyboard,
// whose interfaces the system does not know, answers for its own paths.
std::optional<InterfaceReportLengths> ReadInterfaceReportLengths(const char* path);

// The lengths from the system's HID capabilities alone.
std::optional<InterfaceReportLengths> ReadSystemReportLengths(const char* path);
