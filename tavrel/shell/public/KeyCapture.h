// The main window's low-level keyboard hook for the pages' captures: the capture that
// runs (a mode the page names: macro recording, the macro page's key edit, the key
// page's capture edit), its hook, the keys held down, and the hook of key calibration
// that swallows every press. The hook's events reach the window as messages
// (WM_HOOKKEY, WM_HOOKKEY_CALIBRATE), which the window hands back through Take. UI thread.
#pragma once

#include <windows.h>

#include <memory>
#include <set>

#include "KeyboardHook.h"

class MDialog;

class KeyCapture {
public:
    static constexpr int kNoCapture = 0;

    // `window` receives the hook's messages.
    explicit KeyCapture(MDialog& window) : m_window(window) {}
    KeyCapture(const KeyCapture&) = delete;
    KeyCapture& operator=(const KeyCapture&) = delete;

    // Replaces any hook with the capture hook; the capture of that mode runs.
    void Start(int mode);
    // The hook goes; the capture mode stays until End.
    void RemoveHook() { m_hook.reset(); }
    // The hook goes and no capture runs.
    void End();
    // Keys held down so far count as not held: their next event is a press.
    void ForgetHeldKeys() { m_heldKeys.clear(); }
    // On, a hook that swallows every key press replaces any capture hook; off, that hook
    // goes (a hook uninstalls when it goes).
    void HoldForCalibration(bool on);

    // The capture that runs (kNoCapture for none), and its hook while there is one.
    int Mode() const { return m_mode; }
    const KeyboardHook* Hook() const { return m_hook.get(); }
    // The capture's mode without a hook (its events come from elsewhere than the hook).
    void SetMode(int mode) { m_mode = mode; }

    // The key event of a hook message (modifiers as HID usages): a press of a key held
    // already is an auto-repeat (kind 0), a first press kind 2. False for a message that
    // is no key event.
    bool Take(WPARAM message, const KBDLLHOOKSTRUCT& raw, InputEventInfo& event);

private:
    void Install(UINT message);

    MDialog& m_window;
    int m_mode = kNoCapture;
    std::unique_ptr<KeyboardHook> m_hook;
    std::set<int> m_heldKeys;   // codes as the hook decodes them
};
