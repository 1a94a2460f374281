/*
 * Accepts an address by its http or https prefix, ignoring case.
 */
#include "WebAddress.h"

#include <cwchar>

bool IsWebAddress(const CString& address) {
    return _wcsnicmp(address.GetString(), L"http://", 7) == 0 || _wcsnicmp(address.GetString(), L"https://", 8) == 0;
}
