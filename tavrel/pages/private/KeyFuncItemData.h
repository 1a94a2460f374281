// The key the key-function popup hands to its owner with WM_KEYFUNC_PICKED: allocated by
// the popup, freed by the receiver.
#pragma once

#include "CString.h"

struct KeyFuncItemData {
    int index = 0;     // not written by the popup
    CString name;      // the palette entry's name
    int keyCode = 0;   // its HID usage
    int kind = 0;
    int flag = 0;
};
