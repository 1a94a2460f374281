// UTF-16 text of the program to the UTF-8 text the settings database stores.
#pragma once

#include "CString.h"

#include <string>

std::string WideToUtf8(const CString& text);
