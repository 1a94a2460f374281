// The program's popups among the calling thread's own windows.
#pragma once

#include <windows.h>

#include <vector>

// The calling thread's top-level windows of the library's window class with this window
// name, in the order the system lists them. Windows of other threads and of other
// programs (another program made with the library names its popups alike) are never
// among them.
std::vector<HWND> ThreadPopupsNamed(const wchar_t* name);
