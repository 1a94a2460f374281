// A class exported from a DLL whose member throws, for the cross-module exception test.
#pragma once

#include <stdexcept>
#include <string>

#ifdef EXCEPTION_PROBE_BUILD
#define EXCEPTION_PROBE_API __declspec(dllexport)
#else
#define EXCEPTION_PROBE_API __declspec(dllimport)
#endif

class EXCEPTION_PROBE_API ExceptionProbe {
public:
    // Throws std::out_of_range naming the index when index is negative; else doubles it.
    int Checked(int index) const;
    std::string Name() const;
};
