#include "LibraryModule.h"

namespace {
HINSTANCE g_libraryModule = nullptr;
}

HINSTANCE GetLibraryModule() { return g_libraryModule; }

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_libraryModule = module;
    return TRUE;
}
