// The library's own module handle, kept by its entry point. The library's own resources
// (PNG and TTF) are loaded from it; everything that belongs to the application uses
// Manager::m_hInstance.
#pragma once

#include <windows.h>

HINSTANCE GetLibraryModule();
// The bytes of a "ttf" resource of the library's module (they live as long as the
// module); false when it is absent.
bool LibraryFontResource(UINT resourceId, const void*& data, DWORD& size);
