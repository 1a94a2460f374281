// What a page of the main window asks of the window around it. The pages live on the UI
// thread; the window implements this, so a page reaches the worker, the frame and the
// window's dialogs without knowing the whole window.
#pragma once

#include <windows.h>

#include <functional>

class MDialog;

class PageHost {
public:
    // The main window: its handle, the owner of a page's menus and message boxes. A page
    // finds its controls on its own panel, never through the window.
    virtual MDialog& PageWindow() = 0;
    // Appends a task code to the worker's queue (any thread).
    virtual void QueueTask(int code) = 0;
    // Stores a change of the tables that write task `code` sends, and queues the task
    // when `store` answers true (the change was stored). From before the store until the
    // task has run, a read of the keyboard stores nothing over those tables.
    virtual void StoreChangeAndQueue(int code, const std::function<bool()>& store) = 0;
    // Runs `work` on the UI thread and waits for it (at once when called there); false
    // when it did not run.
    virtual bool RunOnUiThread(const std::function<void()>& work) = 0;
    // Hands `work` to the UI thread and returns at once (runs it at once when called
    // there), for work whose end the caller need not see; it runs before any work handed
    // over later, waited for or not. False when it cannot run (the window is gone); work
    // still waiting when the window goes is freed unrun. It holds copies, never
    // references to the caller's locals.
    virtual bool PostToUiThread(std::function<void()> work) = 0;
    // The window's fading message (text of section "KB.DIALOG").
    virtual void ShowFadingMessage(int textId) = 0;
    // Items 101-103 of a page's profile menu (new, delete, rename); false for others.
    virtual bool RunProfileMenuCommand(LPARAM item) = 0;
    // The profile file import and export of the pages' buttons (common file dialog).
    virtual LRESULT ImportProfileFile() = 0;
    virtual LRESULT ExportProfileFile() = 0;
    // Key calibration: on, the window's keyboard hook swallows every key press (the hook
    // of a running capture gives way); off, that hook is removed.
    virtual void HoldKeysForCalibration(bool on) = 0;
    // Locked, the frame holds still (its title, web and update buttons, model box and page
    // tabs, and the settings page's device boxes disabled) while a macro recording or a
    // key calibration runs; unlocked, it takes input again.
    virtual void LockFrame(bool locked) = 0;

protected:
    ~PageHost() = default;
};
