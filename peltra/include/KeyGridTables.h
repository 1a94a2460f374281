// The two built-in keyboards of the key grid palettes: a full-size keyboard (function
// row, main block, navigation block, arrows, numeric keypad) as rows of label, HID
// keyboard usage, cell rectangle and modifier. Table A draws it with 33-pixel cells,
// table B with 50-pixel cells and a seventh row: an error-report key and 20 shifted
// symbols that carry left Shift (225) as their modifier. A row's position is the key's
// index in the palette.
#pragma once

#include <windows.h>

#include "PeltraExport.h"

struct KeyGridRow {
    const wchar_t* label;
    int usage;
    RECT rect;  // in the palette's own coordinates
    int modifier;
};

struct KeyGridTable {
    const KeyGridRow* rows;
    int count;
};

// 110 keys, rows 1 to 6, content height 225.
PELTRA_API KeyGridTable GetKeyGridTableA();
// The same 110 keys at 50 pixels, then the 21 keys of row 7; content height 392.
PELTRA_API KeyGridTable GetKeyGridTableB();
