// The main window's key input: the events of its low-level keyboard hook, handed to the
// capture that runs.
#include "KeyboardDlg.h"

namespace {
enum CaptureMode : int { kNoCapture = 0, kMacroRecording = 1, kMacroKeyEdit = 2, kKeyPageCapture = 3 };
}  // namespace

LRESULT KeyboardDlg::OnHookKeyEvent(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    if (!IsHookKeyMessage(wParam)) return 1;
    InputEventInfo event =
        DecodeHookKeyEvent(KeyEventForm::kMainWindow, wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
    if (event.released) {
        m_heldKeys.erase(event.code);
    } else {
        event.kind = m_heldKeys.insert(event.code).second ? 2 : 0;
    }
    switch (m_nCaptureMode) {
    case kMacroRecording: AppendRecordedStep(event); break;
    case kMacroKeyEdit: OnMacroKeyCaptured(event); break;
    case kKeyPageCapture: OnKeyPageKeyCaptured(event); break;
    default: break;
    }
    return 1;
}
