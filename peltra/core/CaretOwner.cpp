// The rich edit control is not part of the library yet. Until it is, an owner counts as
// focused and its text as black; the rich edit's own flag and colour replace these.
#include "CaretOwner.h"

BOOL CaretOwnerFocused(MRichEdit* owner) { return owner ? 1 : 0; }

DWORD CaretOwnerTextColor(MRichEdit*) { return 0xFF000000; }
