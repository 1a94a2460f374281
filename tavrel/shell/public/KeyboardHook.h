// The program's low-level keyboard hook and the raw-input helpers.
//
// Several windows must see every key the user presses, also keys Windows would act on
// itself (Alt+Tab, the Windows keys), and may keep a key from going further: the capture
// edits, macro recording, key calibration, the advanced-key editor and the key test. Each
// such user owns a KeyboardHook, subscribes windows with a message number and installs
// it; every key event is then sent (SendMessageW, synchronous) to the subscribers of the
// hook installed last, and a non-zero answer swallows the key.
//
// Two users may hold installed hooks at once (a capture of the main window and the key
// test, for example). The process keeps one system hook while any KeyboardHook is
// installed, and a stack of the installed objects: the top one receives the events.
// Uninstalling or deleting an object takes it off the stack wherever it is; the system
// hook goes when the stack is empty. So one user's uninstall never removes the hook
// another relies on, and no event reaches a deleted object.
//
// Everything here runs on the UI thread: the hook procedure is called on the thread that
// set the hook, and the subscribers are windows of that thread.
#pragma once

#include <windows.h>

#include <vector>

#include "AppMessage.h"
#include "CString.h"

// One window subscribed to a hook, with the message it receives.
struct KeyboardHookSubscriber {
    HWND window = nullptr;
    int enabled = 1;   // only enabled (1) entries receive events
    int message = 0;
};

// A decoded key or mouse event.
struct InputEventInfo {
    // 1 mouse button, 2 key, 3 input of another raw-input device; in the main window's
    // hook handling also 0: a repeated press of a key already held.
    int kind = 0;
    int released = 0;   // 1 for a release, 0 for a press
    int code = 0;       // virtual-key code (or HID usage) of a key, button code of a mouse button
    CString name;       // key or button name
    // 1 when code is a HID usage: the main window's decoder gives the modifier and
    // Windows keys theirs (224-231), codes that virtual keys such as VK_OEM_102 share.
    int codeIsUsage = 0;
};

class KeyboardHook {
public:
    KeyboardHook() = default;
    // Uninstalls when installed and frees the subscribers.
    ~KeyboardHook();
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // Installs the hook anew (this object on top, a fresh system hook first in Windows'
    // chain), then adds the subscriber unless the same enabled (window, message) entry
    // is there. Answers 1.
    int Subscribe(HWND window, int message);
    // Puts this object on top of the installed stack unless it is installed; sets a
    // fresh system hook.
    void Install();
    // Takes this object off the installed stack; the system hook goes with the last
    // installed object. Answers 1.
    int Uninstall();
    void ClearSubscribers();

    bool IsInstalled() const { return m_installed != 0; }
    const std::vector<KeyboardHookSubscriber>& Subscribers() const { return m_subscribers; }

    // Sends the event to the active object's subscribers in order, skipping entries
    // whose window is gone or that are not enabled; 1 at the first non-zero answer, 0
    // when none answered so (or no object is installed).
    static int DispatchToSubscribers(WPARAM wParam, LPARAM lParam);
    // The hook procedure.
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    // The object that receives the events (installed last); null when none.
    static KeyboardHook* ActiveHook();

private:
    std::vector<KeyboardHookSubscriber> m_subscribers;
    int m_installed = 0;
};

// The key messages a hook event carries.
constexpr bool IsHookKeyMessage(WPARAM message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}
constexpr bool IsKeyReleaseMessage(WPARAM message) { return message == WM_KEYUP || message == WM_SYSKEYUP; }

// Who decodes a key event: each form names the keys and changes the codes its own way.
enum class KeyEventForm {
    kMainWindow,          // modifiers and Windows keys become HID usages 224-231
    kAdvancedKeyEditor,   // generic Shift, Ctrl, Alt become the left-hand keys
    kKeyTest,             // codes unchanged
    kRawInput,            // no numpad corrections; generic modifiers become left-hand keys
};

// The virtual key of a hook event with the numpad corrections: with NumLock off Windows
// reports numpad 0-9 and the decimal point as navigation keys and numpad Enter as Enter;
// a press with flags exactly 0 (release: exactly 0x80) of those scan codes gives the
// numpad key, a press with flags exactly 1 (release: 0x81) of scan code 28 numpad Enter.
// Injected or extended events keep their code.
int NumpadCorrectedKey(const KBDLLHOOKSTRUCT& event, bool released);
// Name and code of a virtual key in the form's way (code 0: empty name, code 0).
void NameKeyCode(KeyEventForm form, int virtualKey, InputEventInfo& event);
// A hook event decoded in the form's way: kind 2, released from the message, code and
// name. The raw-input form takes no numpad corrections.
InputEventInfo DecodeHookKeyEvent(KeyEventForm form, WPARAM message, const KBDLLHOOKSTRUCT& event);

// Raw keyboard and mouse input to the window also while it is not in the foreground;
// one retry on failure, a second failure is not reported.
void RegisterRawInputTarget(HWND window);
void UnregisterRawInputTarget();
// Fills the record from a raw-input handle (WM_INPUT's lParam); a handle without data,
// or data that cannot be read whole, leaves it unchanged.
void DecodeRawInput(HRAWINPUT handle, InputEventInfo& record);
// The same from raw-input data already read.
void DecodeRawInputData(const RAWINPUT& input, InputEventInfo& record);

// The raw-input registration of a window for as long as the object lives: registers
// when made (undoing an older registration first) and unregisters when deleted.
class RawInputRegistration {
public:
    explicit RawInputRegistration(HWND window);
    ~RawInputRegistration();
    RawInputRegistration(const RawInputRegistration&) = delete;
    RawInputRegistration& operator=(const RawInputRegistration&) = delete;
};
