// Shared pieces of the painting, input and timer tests: a paint manager whose inner
// state the tests can read, a real window that owns it, a solid control that records
// what reaches it, a capture of the painted surface, and message pumps.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "GdiplusTest.h"
#include "MControl.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "TestOutput.h"

// GDI+ for the length of one test, and a capture cleared of the last test's paints.
class PaintTest : public GdiplusTest {
protected:
    void SetUp() override;
};

// A paint manager with its inner state open to the tests.
class TestPaintManager : public PaintManager {
public:
    void AddControl(MControl* control, bool area = false);
    int MsgAlpha() const { return m_nMsgAlpha; }
    int MsgProgress() const { return m_nMsgProgress; }
    CRect MsgRect() const { return m_rcMsg; }
    BOOL CaretDrawn() const { return m_bCaretDrawn; }
    HWND TooltipWindow() const { return m_hTooltipWnd; }
    UINT MTimerId() const { return m_uMTimerId; }
    using PaintManager::kSurfaceIdleMs;
    static constexpr UINT kSurfaceIdleTimerId = TIMER_SURFACE_IDLE;
    // Whether the window's off-screen surface is kept now.
    bool KeepsSurface() const { return m_surface && m_surface->Ok(); }
    void SetLastControlTimerId(UINT id) { m_uLastControlTimerId = id; }
    MAirBladder* Balloon() const { return m_pAirBladder; }
    // The Win32 id of the per-control timer of (control, key), 0 when none.
    UINT ControlTimerId(MControl* control, UINT key);
    std::vector<UINT> ControlTimerIds();
};

// A real top-level window whose paint manager is bound at creation, sees every message
// after the window, and is released when the window ends. Controls created with the
// window as parent send their repaint requests to the manager.
class PaintHost : public MWindow, public MObject {
public:
    ~PaintHost() override;
    HWND Open(CRect rect = CRect(0, 0, 400, 300));
    // Shown without being activated: such a window goes at once when destroyed (an
    // activated one takes Wine two seconds without a window manager).
    HWND OpenInactive(CRect rect);
    HWND Hwnd() const { return m_hWnd; }
    const wchar_t* GetWindowClassName() const override { return L"PeltraPaintHost"; }
    BOOL OnInitDialog() override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND hwnd) override;
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override;

    // Sends a mouse message with a client point.
    LRESULT Mouse(UINT msg, int x, int y, WPARAM flags = 0);
    bool Saw(UINT msg) const;

    TestPaintManager manager;
    std::vector<UINT> messages;
    std::vector<UINT_PTR> timerIds;          // wParam of every WM_TIMER
    std::vector<LPARAM> captionPresses;      // lParam of WM_NCLBUTTONDOWN with HTCAPTION
};

// A control that fills its rect with one colour (or draws only a 2-pixel frame of it)
// through its drawing cache and records what reaches it.
class SolidControl : public MControl {
public:
    SolidControl(MObject* parent, UINT id, CRect rect, COLORREF colour, BOOL visible = TRUE);
    ~SolidControl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetUpdate(BOOL valid, DWORD value) override;
    BOOL SetControlFocus(BOOL focus) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;
    BOOL OnControlTimer() override;
    HBITMAP GetControlDropBitmap() override;

    void SetColour(COLORREF colour) { m_colour = colour; }
    // Appends a child control (drawn after this one and ticked by it).
    void AddChild(MControl* child);
    using MControl::SetTabStop;

    bool frameOnly = false;
    // Shows its cache at every paint (otherwise draws nothing), and rebuilds it only
    // while it is stale (otherwise at every paint, valid or not).
    bool showsCache = true;
    bool rebuildsOnlyWhenStale = true;
    // What reached the control: "move", "down", "up", "dblclk", "rdown", "rup" with points.
    struct Event {
        std::string name;
        CPoint pt;
    };
    std::vector<Event> events;
    std::vector<UINT> scrollDirections;
    std::vector<UINT> keyModifiers;
    std::vector<BOOL> focusCalls;
    BOOL scrollResult = 1;
    BOOL keyResult = 1;
    int draws = 0;
    int rebuilds = 0;
    std::atomic<int> staleMarks{0};  // SetUpdate(0, ...) calls
    std::atomic<int> ticks{0};
    BOOL tickResult = 1;
    // Called on the timer thread at every tick, after the count.
    std::function<void()> onTick;
    // Drag source: the picture handed to the drag (a new bitmap each time).
    bool dragPicture = false;

    int Count(const char* name) const;
    CPoint Last(const char* name) const;

private:
    COLORREF m_colour;
};

// The last painted surface of any window, as the paint manager hands it out: partial
// paints too, with their update area and a count (the shared window picture keeps only a
// paint of the whole window it asked for).
struct PaintCapture {
    std::vector<DWORD> pixels;  // top-down copy
    int cx = 0;
    int cy = 0;
    CRect update;
    // Every paint's update rectangle since the capture began, in order.
    std::vector<CRect> updates;
    int paints = 0;
    PaintManager* manager = nullptr;
    // The pixel at client (x, y), alpha included.
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x]; }
    DWORD Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFF; }
};
PaintCapture& Captured();
// Starts capturing every paint; stops when the object goes.
class ScopedPaintCapture {
public:
    ScopedPaintCapture();
    ~ScopedPaintCapture();
    ScopedPaintCapture(const ScopedPaintCapture&) = delete;
    ScopedPaintCapture& operator=(const ScopedPaintCapture&) = delete;
};

// A COLORREF as the pixel a 32-bit DIB holds (0x00RRGGBB).
inline DWORD PixelOf(COLORREF colour) {
    return (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

// Dispatches the thread's messages (through the manager's PreTranslateMessage, as a
// library window's message loop does, which the shared pump does not) for `ms` milliseconds, or until `done` is true.
void Pump(PaintManager* manager, DWORD ms);
bool PumpUntil(PaintManager* manager, DWORD timeoutMs, const std::function<bool()>& done);
// Paints the window's pending update region now.
void PaintNow(HWND window);

// Writes a w x h PNG of one colour into the skin folder under a name unique to the test
// process; its file name.
std::wstring WriteSkinPng(const wchar_t* name, int w, int h, Gdiplus::ARGB colour);
// Saves top-down 32-bit ARGB pixels (w x h) as name in the "test-output" folder beside
// the test program, for a person to look at; false on failure.
bool SaveTestOutput(const wchar_t* name, const DWORD* pixels, int w, int h);

// Sets the thread's Shift, Ctrl and Alt key states for GetKeyState; restores them when
// the object goes.
class ScopedModifiers {
public:
    ScopedModifiers(bool shift, bool ctrl, bool alt);
    ~ScopedModifiers();
    ScopedModifiers(const ScopedModifiers&) = delete;
    ScopedModifiers& operator=(const ScopedModifiers&) = delete;

private:
    BYTE m_saved[256];
};
