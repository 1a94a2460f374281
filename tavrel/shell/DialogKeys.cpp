/*
 * Sorts key messages addressed to the dialog window itself, not to its child controls, into
 * escape, enter or none.
 */
#include "DialogKeys.h"

DialogKey DialogKeyOf(const MSG& msg, HWND dialog) {
    if (!dialog || msg.hwnd != dialog) return DialogKey::kNone;
    // Bit 30 is set when the key was already down, so holding it acts once.
    const bool repeated = (msg.lParam & (1 << 30)) != 0;
    if (repeated) return DialogKey::kNone;
    if (msg.message == WM_SYSKEYDOWN) return msg.wParam == VK_F4 ? DialogKey::kEscape : DialogKey::kNone;
    if (msg.message != WM_KEYDOWN) return DialogKey::kNone;
    if (msg.wParam == VK_ESCAPE) return DialogKey::kEscape;
    if (msg.wParam == VK_RETURN) return DialogKey::kEnter;
    return DialogKey::kNone;
}
