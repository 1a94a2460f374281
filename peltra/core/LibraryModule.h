// The library's own module handle, kept by its entry point. The library's own resources
// (PNG and TTF) are loaded from it; everything that belongs to the application uses
// Manager::m_hInstance.
#pragma once

#include <windows.h>

HINSTANCE GetLibraryModule();
