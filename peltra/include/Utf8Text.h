// UTF-16 text of the library to UTF-8 bytes. The program's settings storage has its own
// conversion under the same name and never includes this header.
#pragma once

#include <string>

#include "CString.h"
#include "PeltraExport.h"

// The UTF-8 form of the text up to its first zero; empty for an empty text.
PELTRA_API std::string WideToUtf8(const CString& text);
