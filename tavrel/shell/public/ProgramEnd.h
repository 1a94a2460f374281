// The end of the program (UI thread): stops the worker, closes the settings database,
// removes the tray icon, closes the keyboard's interfaces, then calls the exit function
// (ExitProcess unless a test replaced it). A worker step that does not end within
// kEndWaitMs (a write to a slow keyboard) is not cut off: the window says it waits, stays
// responsive, and the end comes with the step's (kEndProgramTimerId).
#pragma once

#include <windows.h>

class DeviceWorker;
class MDialog;
class TrayIcon;
class UpdateDialogs;

class ProgramEnd {
public:
    // The window that ends, the worker stopped, the dialogs that say the end waits for a
    // write, and the tray icon removed.
    struct Parts {
        MDialog& window;
        DeviceWorker& worker;
        UpdateDialogs& dialogs;
        TrayIcon& tray;
    };
    explicit ProgramEnd(const Parts& parts) : m_parts(parts) {}
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    static constexpr DWORD kEndWaitMs = 500;
    static constexpr UINT kEndProgramTimerId = 302;
    static constexpr UINT kEndPollMs = 100;
    using ExitFunction = void (*)(UINT code);
    // The function the end calls last; null puts ExitProcess back.
    static void SetExitFunction(ExitFunction function);

    // Ends the program, or, while a keyboard write runs, waits for it (the window's
    // kEndProgramTimerId calls it again).
    void Run();

private:
    const Parts m_parts;
    bool m_waiting = false;   // the end waits for the worker's step
};
