// The main window's key input: the events of its low-level keyboard hook, handed to the
// capture that runs, and the raw input with which the advanced-key page lists the keys
// held down.
#include "CKeyTestCtrl.h"
#include "KeyCodeTable.h"
#include "KeyboardDlg.h"

namespace {
constexpr UINT kIdPressedKeyList = 123;   // the advanced-key page's CKeyTestCtrl

enum CaptureMode : int { kNoCapture = 0, kMacroRecording = 1, kMacroKeyEdit = 2, kKeyPageCapture = 3 };

CKeyTestCtrl* PressedKeyList(KeyboardDlg& window) { return dynamic_cast<CKeyTestCtrl*>(window.GetControl(kIdPressedKeyList)); }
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

void KeyboardDlg::OnKeyTestRawInput(WPARAM, LPARAM lParam) {
    if (!m_pRawInput) return;
    InputEventInfo event;
    DecodeRawInput(reinterpret_cast<HRAWINPUT>(lParam), event);
    if (event.kind != 2) return;
    const int usage = KeyCodeTable::Instance().VirtualKeyToUsage(event.code);
    CKeyTestCtrl* list = PressedKeyList(*this);
    if (event.released) {
        m_rawInputHeldKeys.erase(usage);
        if (list) list->RemoveKey(usage);
    } else if (m_rawInputHeldKeys.insert(usage).second && list) {
        list->AddKey(KeyCodeTable::Instance().UsageToKeyName(usage), usage);
    }
}

void KeyboardDlg::EnterAdvancedKeyPage() {
    m_pRawInput.reset();   // an older registration is undone first
    m_pRawInput = std::make_unique<RawInputRegistration>(GetSafeHwnd());
}

void KeyboardDlg::LeaveAdvancedKeyPage() {
    if (m_pRawInput) {
        m_pRawInput.reset();
        // Keys held while the page is left are listed afresh when it is shown again.
        m_rawInputHeldKeys.clear();
        if (CKeyTestCtrl* list = PressedKeyList(*this)) list->ClearList();
    }
    CloseAdvancedKeyEditor();
}
