// Export and import of the UI library's classes, functions and data.
#pragma once

#ifdef PELTRA_BUILD
#define PELTRA_API __declspec(dllexport)
#else
#define PELTRA_API __declspec(dllimport)
#endif
