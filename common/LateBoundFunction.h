// A function of a system library looked up when it is first needed, instead of imported:
// a program that imports a library loads it, and every library it needs in turn, at
// each start, even when the function is called only on a user's request (WinINet with
// the system's certificate and TLS libraries is about 3 MB and several milliseconds of
// every start). The library is loaded from the system folder only and stays loaded for
// the rest of the process.
//
//   using OpenFunction = decltype(&::InternetOpenW);   // the declaration, not an import
//   const auto open = LateBoundFunction<OpenFunction>(L"wininet.dll", "InternetOpenW");
//   if (!open) ...                                     // library or function missing
#pragma once

#include <windows.h>

template <class Function>
Function LateBoundFunction(const wchar_t* library, const char* name) {
    HMODULE module = ::GetModuleHandleW(library);
    if (!module) module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}
