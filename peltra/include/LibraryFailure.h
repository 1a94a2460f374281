// The exception the library raises when a caller breaks a call's contract (the HRESULT
// says why, E_FAIL by default).
#pragma once

#include <windows.h>

#include "PeltraExport.h"

struct PELTRA_API LibraryFailure {
    HRESULT hr = E_FAIL;
};
