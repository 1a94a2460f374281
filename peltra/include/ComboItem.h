// One entry of a combo box: the record the combo boxes keep their items in and the
// drop-down list copies them into.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "PeltraExport.h"

struct PELTRA_API ComboItem {
    CString text;                        // shown in the box and in the list
    CString text2;                       // kept with the item; nothing draws it
    Gdiplus::ARGB colour = 0xFF000000;   // kept with the item; nothing draws it
    LONG data = 0;                       // the caller's value
    RECT rect{0, 0, 0, 0};               // the list's hit rectangle of the row, once drawn
};
