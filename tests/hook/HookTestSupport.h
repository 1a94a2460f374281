// What the hook, raw-input and key test cases share: real keys injected from a helper
// thread (the hook runs on this thread, which must pump meanwhile), windows that record
// what a hook sends them and a top-level edit that shows where keys land.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Pump.h"
#include "WindowPicture.h"


// One real key event (SendInput, so it carries the injected flag).
struct KeyStroke {
    WORD virtualKey;
    WORD scanCode;
    bool release;
};
// Injects the strokes from a helper thread while this thread pumps; then pumps a little
// longer so that what they cause has arrived.
void InjectKeys(const std::vector<KeyStroke>& strokes);
// A press and release of a letter key ('A'..'Z').
std::vector<KeyStroke> TypeLetter(wchar_t letter);

// A hand-built hook event.
KBDLLHOOKSTRUCT HookEvent(DWORD virtualKey, DWORD scanCode, DWORD flags);

// A top-level window that records the hook messages it receives and answers them.
class RecordingWindow {
public:
    struct Received {
        UINT message;
        WPARAM keyMessage;
        DWORD virtualKey;
    };
    explicit RecordingWindow(LRESULT answer);
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Hwnd() const { return m_window; }
    void Close();
    // The events of one virtual key received so far.
    std::vector<Received> EventsOf(DWORD virtualKey) const;

    LRESULT answer;
    std::vector<Received> received;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window = nullptr;
};

// A visible top-level edit brought to the front with the focus: where keys go when no
// hook keeps them.
class FrontEdit {
public:
    FrontEdit();
    ~FrontEdit();
    FrontEdit(const FrontEdit&) = delete;
    FrontEdit& operator=(const FrontEdit&) = delete;
    HWND Hwnd() const { return m_window; }
    // Makes it the foreground window with the focus; true when it is.
    bool BringToFront();
    std::wstring Text() const;

private:
    HWND m_window = nullptr;
};
