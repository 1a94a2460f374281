// What the hook, raw-input and key test cases share: a message pump, real keys injected
// from a helper thread (the hook runs on this thread, which must pump meanwhile), windows
// that record what a hook sends them, a top-level edit that shows where keys land, and
// the picture of a dialog saved for a person to look at.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MDialog;

// Dispatches this thread's messages until the condition holds; false after the timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
// Dispatches this thread's messages for a while.
void PumpFor(DWORD milliseconds);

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

// Paints the dialog's whole client area and saves the paint manager's picture as a PNG
// in test-output/; the pixels, top-down, 0x00RRGGBB.
struct DialogPicture {
    std::vector<DWORD> pixels;
    int cx = 0;
    int cy = 0;
    DWORD Rgb(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x] & 0x00FFFFFF; }
};
DialogPicture SaveDialogPicture(HWND window, const wchar_t* fileName);
