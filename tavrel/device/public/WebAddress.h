// Addresses the program opens or downloads from (the links and update servers of
// config.xml): only http and https ones; anything else counts as no address.
#pragma once

#include "CString.h"

// True when the address starts with "http://" or "https://" (any letter case).
bool IsWebAddress(const CString& address);
