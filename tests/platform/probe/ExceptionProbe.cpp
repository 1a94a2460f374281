/*
 * Both members are defined out of line, so the throw runs inside the DLL.
 */
#include "ExceptionProbe.h"

int ExceptionProbe::Checked(int index) const {
    if (index < 0) throw std::out_of_range("index " + std::to_string(index));
    return index * 2;
}

std::string ExceptionProbe::Name() const { return "probe"; }
