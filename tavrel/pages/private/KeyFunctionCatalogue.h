// The catalogue of functions a key can be given besides an ordinary key, as the key
// assignment page lists it: media and browser keys, extra keyboard keys and mouse
// functions, system and layer functions, lighting functions, and the macros. Each entry
// carries the assignment type stored when it is chosen, the value stored with it, its
// label and its cell in the list.
#pragma once

#include <functional>
#include <vector>

#include "CRect.h"
#include "CString.h"

struct CatalogueEntry {
    int group = 0;   // the macro_type stored
    int value = 0;   // the macro_value stored
    CString text;    // the label (also the stored description)
    CRect cell;      // in the list's own coordinates; also the hit area
};

// The four sections of the function tab in fill order (80 entries); the labels with
// language texts are read now.
std::vector<CatalogueEntry> FunctionCatalogue();
// Macros 1 to 15 with their labels ("M%d", or "M%d\n(%d)" with the stored step count).
std::vector<CatalogueEntry> MacroCatalogue(const std::function<int(int)>& stepCount);
