// The functions the simulated keyboard offers besides hidapi's, for what the system
// cannot tell about its interfaces (their report lengths, the arrival of their input).
#pragma once

#include <windows.h>

// The simulated keyboard's function of this name, looked up in the program itself (a
// test program that links the simulated keyboard) and in the hidapi.dll beside it (the
// simulated keyboard in place of the real one); null where there is none, as in a real
// hidapi.dll.
template <class Function>
Function FindSimulatedKeyboardExport(const char* name) {
    for (HMODULE module : {::GetModuleHandleW(nullptr), ::GetModuleHandleW(L"hidapi.dll")}) {
        if (!module) continue;
        if (FARPROC found = ::GetProcAddress(module, name)) return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    }
    return nullptr;
}
