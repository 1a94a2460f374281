// Texts shown to the user, read from the current language's file by section and id.
#pragma once

#include <atomic>

#include "CString.h"

// The current UI language id (a Windows LCID such as 1033 or 2052): the UI thread changes
// it (start-up, the settings), texts are read on any thread (the worker's notices), so it
// is read and written whole.
extern std::atomic<int> g_nLanguageId;

// Text `id` of `section` ("KB.DIALOG", "CAPTION") in the program folder's
// "language\<g_nLanguageId>.lan"; empty when the file, section or key is missing.
// Callable from any thread. A text read before comes from memory while the file's size
// and last write time are unchanged; an edited file is read in its new state.
CString GetLanguageText(const wchar_t* section, int id);

// One value of an INI file, at most 259 characters; empty when missing.
CString ReadIniString(const wchar_t* section, const wchar_t* key, const wchar_t* file);
