/*
 * Keeps at most one keyboard hook, which a page's capture and the calibration take from each
 * other, and turns hook messages into events that know which keys are held.
 */
#include "KeyCapture.h"

#include "AppMessage.h"
#include "MDialog.h"

void KeyCapture::Install(UINT message) {
    m_hook = std::make_unique<KeyboardHook>();
    m_hook->Subscribe(m_window.GetSafeHwnd(), message);
    m_hook->Install();
}

void KeyCapture::Start(int mode) {
    m_mode = mode;
    m_hook.reset();
    Install(WM_HOOKKEY);
}

void KeyCapture::End() {
    m_hook.reset();
    m_mode = kNoCapture;
}

void KeyCapture::HoldForCalibration(bool on) {
    // The hook of a running capture gives way to the calibration's.
    m_hook.reset();
    if (on) Install(WM_HOOKKEY_CALIBRATE);
}

bool KeyCapture::Take(WPARAM message, const KBDLLHOOKSTRUCT& raw, InputEventInfo& event) {
    if (!IsHookKeyMessage(message)) return false;
    event = DecodeHookKeyEvent(KeyEventForm::kMainWindow, message, raw);
    if (event.released) {
        m_heldKeys.erase(event.code);
    } else {
        // A second press without a release fails the insert and gets kind 0; the first gets 2.
        event.kind = m_heldKeys.insert(event.code).second ? 2 : 0;
    }
    return true;
}
