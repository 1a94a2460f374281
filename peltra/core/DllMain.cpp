/*
 * Keeps the library's module handle from load time and finds font data in the module's resources.
 */
#include "LibraryModule.h"

namespace {
HINSTANCE g_libraryModule = nullptr;
}

HINSTANCE GetLibraryModule() { return g_libraryModule; }

bool LibraryFontResource(UINT resourceId, const void*& data, DWORD& size) {
    HMODULE module = GetLibraryModule();
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"ttf");
    if (!info) return false;
    size = ::SizeofResource(module, info);
    HGLOBAL resource = ::LoadResource(module, info);
    // Points into the loaded module: the caller must not free it or use it after unloading.
    data = resource ? ::LockResource(resource) : nullptr;
    return data && size > 0;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_libraryModule = module;
    return TRUE;
}
