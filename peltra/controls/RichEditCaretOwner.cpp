// What the window's drawn caret reads of the rich edit control that placed it.
#include "CaretOwner.h"

#include "MRichEdit.h"

// A read-only, hidden or disabled control keeps no blinking caret, focused or not.
BOOL CaretOwnerFocused(MRichEdit* owner) {
    return owner && owner->IsFocused() && !owner->IsReadOnly() && owner->IsVisible() && owner->IsEnabled() ? 1 : 0;
}

DWORD CaretOwnerTextColor(MRichEdit* owner) { return owner ? 0xFF000000 | owner->GetTextColorRGB() : 0xFF000000; }

MControl* CaretOwnerControl(MRichEdit* owner) { return owner; }
