// The main window's key input: the events of its low-level keyboard hook, handed to the
// capture that runs.
#include "KeyboardDlg.h"

LRESULT KeyboardDlg::OnHookKeyEvent(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    InputEventInfo event;
    if (!m_capture.Take(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), event)) return 1;
    switch (m_capture.Mode()) {
    case MacroPageHost::kRecordingCapture: m_macroPage->AppendRecordedStep(event); break;
    case MacroPageHost::kKeyEditCapture: m_macroPage->OnMacroKeyCaptured(event); break;
    case KeyPageHost::kKeyPageCapture: OnKeyPageKeyCaptured(event); break;
    default: break;
    }
    return 1;
}
