// The main window's start, from its first paint until every page has been drawn once
// (UI thread). Its steps, in order:
// - the first paint: the frame, made with the window, is drawn as soon as it is shown;
// - the pages: built right after it, one a message in the message loop (WM_FINISH_START)
//   so that the window answers between them, or all at once when the window's creator
//   asks for it;
// - the devices: started once, after the last page, so that nothing the worker does
//   reaches a page not built yet;
// - the draw-ahead: once the tabs show the pages, one page not shown a tick
//   (kDrawAheadTimerId), drawn unseen at the size it is shown, then the key page's
//   "Functions" tab, its key-function popup and the tooltip window; the settings dialog,
//   built hidden and drawn unseen for its first open, ends it. A page and the
//   "Functions" tab are drawn in pieces of a few controls, one after the other while the
//   window is idle. A change of the window's scale takes every step again.
// What input does to it: the user's input may reach any page, so the pages not built yet
// are built before it is handled; a draw-ahead tick waits while input (or a message
// posted to the window) does, and a piece ends as soon as one comes, a keyboard picture
// within its keys, so a click (a page tab as soon as the tabs appear) waits for one
// control's drawing at most; a click or key gives up the drawing in progress (drawn again
// from its start later: its picture of the client area is the window's surface, which the
// answer paints into), and nothing is drawn ahead for a while after it, so
// that the page it opened answers first; the ticks wait too while a
// modal box or dialog over the window runs its own loop. The boxes that
// come while the window still says the keyboard is being loaded wait (StartBoxes).
#pragma once

#include <windows.h>

#include <functional>

#include "CRect.h"
#include "StartBoxes.h"
#include "UnseenPageDrawing.h"

class DeviceWorker;
class KeyboardSettings;
class MControl;
class MDialog;
class PaintManager;
class SharedDeviceState;
class WindowDeviceLink;
class WindowFrame;
struct PageSet;

class StartSequence {
public:
    // The window that starts, its paint manager (the unseen drawings), its frame and
    // pages, the settings dialog built ahead, and what the devices' start needs: the
    // device link (tray, device table), the worker and the boot loader's ids.
    struct Parts {
        MDialog& window;
        PaintManager& paint;
        WindowFrame& frame;
        PageSet& views;
        KeyboardSettings& settings;
        WindowDeviceLink& deviceLink;
        DeviceWorker& worker;
        SharedDeviceState& shared;
    };
    explicit StartSequence(const Parts& parts);
    StartSequence(const StartSequence&) = delete;
    StartSequence& operator=(const StartSequence&) = delete;

    static constexpr UINT kDrawAheadTimerId = 303;
    static constexpr UINT kDrawAheadMs = 100;
    // A page drawn ahead is drawn in pieces of about this length, the next piece this
    // soon after the last (once the window is idle: timer ticks come after input and
    // paints).
    static constexpr ULONGLONG kPieceMs = 16;
    static constexpr UINT kPieceGapMs = USER_TIMER_MINIMUM;
    // Nothing is drawn ahead for this long after the user's input (a click, a key).
    static constexpr ULONGLONG kAnswerBeforeDrawingAheadMs = 500;

    // The window shown: its first paint, then the pages and the devices, either before
    // this returns or left to the message loop (WM_FINISH_START).
    void Begin(HWND window, bool inMessageLoop);
    // WM_FINISH_START: the next page built, or once all are, the devices started.
    void OnFinishStart();
    // A message of the window before it is handled (or translated): for the user's input
    // the pages not built yet are built first.
    void BeforeMessage(UINT msg);
    // True when the message raises a box that waits for the start to be shown: kept, and
    // handed back to the window at WM_START_BOXES.
    bool HoldBox(UINT msg, WPARAM wParam, LPARAM lParam) { return m_boxes.Hold(msg, wParam, lParam); }
    // WM_START_BOXES: the boxes kept, each handed to `handle` in the order it came.
    void ShowHeldBoxes(const std::function<void(UINT, WPARAM, LPARAM)>& handle);
    // The worker changed the window: once it shows what the start found, the boxes kept
    // may show.
    void OnWorkerChange();
    // The pages built so far placed for the client area.
    void LayoutBuiltPages(CRect client);
    // A page shown through the tabs: the draw-ahead ticks run until every page is drawn.
    void OnPageShown();
    // A tick of kDrawAheadTimerId.
    void OnDrawAheadTick();
    // The window's scale changed: the drawings made ahead were sized for the old factor,
    // so every step is taken again (the ticks start again where the tabs are shown).
    void DrawAheadAgain();
    // The window goes: the boxes kept are freed unshown.
    void Drop() { m_boxes.Drop(); }

    bool PagesBuilt() const { return m_pagesBuilt; }
    // Every page not shown has been drawn ahead of its first visit.
    bool PagesDrawnAhead() const;

private:
    void BuildPages();
    bool BuildNextPage();
    // Once, after the last page: the tray icon, the window's icons and the device table
    // (InitTrayAndDevices), the paint timer, the worker with its first connect, and the
    // boot-loader probe.
    void StartDevices();
    // The page (hidden) drawn unseen, in pieces (m_unseen), the first of them now.
    void DrawPageAhead(MControl* page, bool overLowerArea);
    // True while `page` is hidden, placed and the window not minimised.
    bool MayDrawUnseen(const MControl* page) const;
    // The next pieces of the drawing in progress, for about kPieceMs or until the user's
    // input waits; the ticks come sooner while pieces remain.
    void DrawNextPieces();
    void StopPieces();
    // The next step of the draw-ahead after the pages: the key page's "Functions" tab
    // (in pieces, as a page), its key-function popup, then the tooltip window.
    void DrawAheadAfterPages(int step);
    HWND Window() const;

    const Parts m_parts;
    static constexpr int kBuiltPageCount = 6;
    int m_pagesBuiltCount = 0;   // the pages BuildNextPage has built, in its order
    int m_pagesDrawnAhead = 0;   // the draw-ahead steps taken, in their order
    bool m_pagesBuilt = false;   // all of them
    bool m_devicesStarted = false;
    // The drawing in progress of a page not shown, or of the key page's "Functions" tab.
    UnseenPageDrawing m_unseen;
    bool m_functionsTabInPieces = false;
    ULONGLONG m_lastUserInput = 0;   // GetTickCount64 at the user's last input
    // The boxes that come while the start view still says the keyboard is being loaded
    // (by a worker that runs, or is still to start).
    StartBoxes m_boxes;
};
