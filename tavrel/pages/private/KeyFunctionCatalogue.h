// The catalogue of functions a key can be given besides an ordinary key, as the key
// assignment page lists it: media and browser keys, extra keyboard keys and mouse
// functions, system and layer functions, lighting functions, and the macros. Each entry
// carries the assignment type stored when it is chosen, the value stored with it, its
// label and its cell in the list.
#pragma once

#include <vector>

#include "CRect.h"
#include "CString.h"

struct CatalogueEntry {
    int group = 0;   // the macro_type stored
    int value = 0;   // the macro_value stored
    CString text;    // the label (also the stored description)
    CRect cell;      // in the list's own coordinates; also the hit area
    bool operator==(const CatalogueEntry&) const = default;
};

// The four sections of the function tab in fill order (80 entries); the labels with
// language texts are read now.
std::vector<CatalogueEntry> FunctionCatalogue();
// A macro as the keyboard numbers it: by its place in the macro table, from 1.
struct NumberedMacro {
    int number = 0;
    int macroId = 0;
    CString name;
    int steps = 0;
};
// The stored macros in the keyboard's order and numbering; none when they cannot be read.
std::vector<NumberedMacro> KeyboardMacros();
// The macros that exist, at most 15 cells (five a row): each cell shows what a key that
// plays the macro shows (MacroKeyLabel: its name, and its step count below when there
// are steps); the entry's value is the macro id.
std::vector<CatalogueEntry> MacroCatalogue(const std::vector<NumberedMacro>& macros);
// Every key that plays a stored macro is labelled with its name and steps as they are
// now; keys playing a macro that is gone keep their label.
void RelabelMacroKeys();
