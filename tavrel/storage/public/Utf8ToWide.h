// UTF-8 text read from the settings database (may be null) to the program's UTF-16.
#pragma once

#include "CString.h"

CString Utf8ToWide(const char* text);
