/*
 * Hosts a paint manager in a real window and records what it paints, so that tests can compare
 * pixels, update rectangles and messages. Window messages pass through the host to its manager,
 * and the controls log the calls that reach them. An observer, installed for the life of a scope
 * object, copies each surface it is handed into one process-wide record. Message pumps let timers
 * and queued paints run for a bounded time.
 */
#include "PaintTestSupport.h"

#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>

#include "Manager.h"

// The record is a process-wide static, so without this reset the paint count and pixels of the
// previous test would carry over.
void PaintTest::SetUp() {
    GdiplusTest::SetUp();
    Captured() = PaintCapture();
}

// ---- TestPaintManager ----

void TestPaintManager::AddControl(MControl* control, bool area) {
    // The manager is set before the control enters a list, so code that walks the list under its
    // lock meets no control without one.
    control->SetManager(this);
    if (area) {
        ScopedLock lock(m_areasLock);
        m_areas.push_back(control);
    } else {
        ScopedLock lock(m_controlsLock);
        m_controls.push_back(control);
    }
}

UINT TestPaintManager::ControlTimerId(MControl* control, UINT key) {
    ScopedLock lock(m_timerLock);
    for (const ControlTimer& timer : m_controlTimers) {
        if (timer.control == control && timer.key == key) return timer.id;
    }
    return 0;
}

std::vector<UINT> TestPaintManager::ControlTimerIds() {
    ScopedLock lock(m_timerLock);
    std::vector<UINT> ids;
    for (const ControlTimer& timer : m_controlTimers) ids.push_back(timer.id);
    return ids;
}

// ---- PaintHost ----

PaintHost::~PaintHost() {
    // A test may have destroyed the window itself, hence the IsWindow check. The messages sent by
    // destroying it in the destructor body still reach the overrides here and a living manager.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

HWND PaintHost::Open(CRect rect) { return Create(nullptr, L"Paint test window", WS_POPUP | WS_VISIBLE, 0, rect); }

HWND PaintHost::OpenInactive(CRect rect) {
    if (!Create(nullptr, L"Paint test window", WS_POPUP, WS_EX_NOACTIVATE, rect)) return nullptr;
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return m_hWnd;
}

BOOL PaintHost::OnInitDialog() {
    manager.Init(m_hWnd, this);
    return TRUE;
}

LRESULT PaintHost::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    messages.push_back(msg);
    if (msg == WM_TIMER) timerIds.push_back(wParam);
    if (msg == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
        // The system's move loop would wait for a real button; the request is enough.
        captionPresses.push_back(lParam);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    const LRESULT result = manager.OnWindowMessage(msg, wParam, lParam);
    // For these messages the result itself is the answer, such as the brush handle of a
    // WM_CTLCOLOR message, so it goes back unchanged, zero included. For the others a nonzero
    // result only means handled and becomes 0.
    if (msg == WM_COMMAND || msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) return result;
    if (result) return 0;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void PaintHost::OnDestroyMessage(HWND hwnd) { manager.OnDestroyMessage(hwnd); }

LRESULT PaintHost::OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) {
    return manager.OnControlUpdate(rect, rebuild, control);
}

LRESULT PaintHost::Mouse(UINT msg, int x, int y, WPARAM flags) {
    return ::SendMessageW(m_hWnd, msg, flags, MAKELPARAM(x, y));
}

bool PaintHost::Saw(UINT msg) const { return std::find(messages.begin(), messages.end(), msg) != messages.end(); }

// ---- SolidControl ----

SolidControl::SolidControl(MObject* parent, UINT id, CRect rect, COLORREF colour, BOOL visible)
    : MControl(parent, id, rect, visible, TRUE, TRUE), m_colour(colour) {}

SolidControl::~SolidControl() = default;

void SolidControl::DrawControl(HDC& dc, CRect) {
    ++draws;
    const int cx = m_rect.Width();
    const int cy = m_rect.Height();
    // A cache still marked valid is reused only when rebuildsOnlyWhenStale is set; otherwise each
    // draw rebuilds it. Comparing draws with rebuilds tells a test which happened.
    if (!GetUpdate() || !rebuildsOnlyWhenStale) {
        ++rebuilds;
        UpdateMemDC(dc, cx, cy);
        // The pixels beneath the control are copied into the cache before the colour goes on. With
        // frameOnly two nested one-pixel frames are drawn, so in a 100 by 100 control (0,0) and
        // (1,1) take the colour while (2,2) keeps what lay below at the time of the rebuild.
        HDC memory = m_memSurface.Dc();
        ::BitBlt(memory, 0, 0, cx, cy, dc, m_rect.left, m_rect.top, SRCCOPY);
        HBRUSH brush = ::CreateSolidBrush(m_colour);
        RECT all = {0, 0, cx, cy};
        if (frameOnly)
            ::FrameRect(memory, &all, brush), ::InflateRect(&all, -1, -1), ::FrameRect(memory, &all, brush);
        else
            ::FillRect(memory, &all, brush);
        ::DeleteObject(brush);
    }
    if (showsCache) ShowCache(dc, m_rect.left, m_rect.top, cx, cy, m_memSurface, 0, 0);
}

void SolidControl::AddChild(MControl* child) {
    child->SetParent(this);
    // A child added before this control has a manager gets none here.
    if (m_pManager) child->SetManager(m_pManager);
    ScopedLock lock(m_controlsLock);
    m_controls.push_back(child);
}

void SolidControl::SetUpdate(BOOL valid, DWORD value) {
    if (!valid) ++staleMarks;
    MControl::SetUpdate(valid, value);
}

BOOL SolidControl::SetControlFocus(BOOL focus) {
    focusCalls.push_back(focus);
    m_bFocused = focus;
    return focus;
}

BOOL SolidControl::OnControlMouseMove(UINT, CPoint pt) {
    events.push_back({"move", pt});
    return 1;
}

BOOL SolidControl::OnControlLButtonDown(UINT, CPoint pt) {
    events.push_back({"down", pt});
    return 1;
}

BOOL SolidControl::OnControlLButtonUp(UINT, CPoint pt) {
    events.push_back({"up", pt});
    return 1;
}

BOOL SolidControl::OnControlLButtonDblClk(UINT, CPoint pt) {
    events.push_back({"dblclk", pt});
    return 1;
}

BOOL SolidControl::OnControlRButtonDown(UINT, CPoint pt) {
    events.push_back({"rdown", pt});
    return 1;
}

BOOL SolidControl::OnControlRButtonUp(UINT, CPoint pt) {
    events.push_back({"rup", pt});
    return 1;
}

BOOL SolidControl::OnControlScroll(int, UINT direction, CPoint) {
    scrollDirections.push_back(direction);
    return scrollResult;
}

BOOL SolidControl::OnControlKeyDown(UINT, UINT, UINT flags) {
    keyModifiers.push_back(flags);
    return keyResult;
}

BOOL SolidControl::OnControlTimer() {
    ++ticks;
    if (onTick) onTick();
    return tickResult;
}

HBITMAP SolidControl::GetControlDropBitmap() {
    if (!dragPicture) return nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

int SolidControl::Count(const char* name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& event) { return event.name == name; }));
}

CPoint SolidControl::Last(const char* name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name) return it->pt;
    }
    return CPoint(-1000, -1000);
}

// ---- Paint capture ----

PaintCapture& Captured() {
    static PaintCapture capture;
    return capture;
}

namespace {

void CapturePaint(PaintManager* manager, HDC, const BYTE* bits, int cx, int cy, const CRect& update) {
    PaintCapture& capture = Captured();
    capture.cx = cx;
    capture.cy = cy;
    capture.update = update;
    capture.updates.push_back(update);
    capture.manager = manager;
    ++capture.paints;
    capture.pixels.resize(static_cast<size_t>(cx) * cy);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    // The surface is stored bottom row first, the record top row first. With cy = 100, row 0 of
    // the record comes from row 99 of the bits.
    for (int y = 0; y < cy; ++y) {
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, capture.pixels.begin() + static_cast<size_t>(y) * cx);
    }
}

}  // namespace

ScopedPaintCapture::ScopedPaintCapture() {
    Captured().updates.clear();
    PaintManager::SetPaintObserver(&CapturePaint);
}

// Leaves no observer at all rather than the one before, so these scopes must not be nested.
ScopedPaintCapture::~ScopedPaintCapture() { PaintManager::SetPaintObserver(nullptr); }

// ---- Pumps and keys ----

bool PumpUntil(PaintManager* manager, DWORD timeoutMs, const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        // A timer thread that invalidates on every tick can keep WM_PAINT coming without
        // end, so draining the queue stops a moment after the time is up.
        while (::GetTickCount() - start <= timeoutMs + 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (manager && manager->PreTranslateMessage(&msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Asked after each drain and before the time limit, so it is tested at least once even
        // with a timeout of 0. With 200 ms, a queue that never empties is left after about 300 ms,
        // done is asked a last time, and false is returned if it is not met.
        if (done && done()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void Pump(PaintManager* manager, DWORD ms) { PumpUntil(manager, ms, nullptr); }

// UpdateWindow sends WM_PAINT straight to the window procedure and does nothing when the update
// region is empty, so something must have been invalidated first.
void PaintNow(HWND window) { ::UpdateWindow(window); }

std::wstring WriteSkinPng(const wchar_t* name, int w, int h, Gdiplus::ARGB colour) {
    CString folder = GetSkinFolder();
    ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        graphics.FillRectangle(&brush, 0, 0, w, h);
    }
    // The process id keeps test processes running at once from overwriting each other's file. The
    // name is returned without the folder, so a caller that deletes the file has to add it.
    const std::wstring file = std::wstring(name) + std::to_wstring(::GetCurrentProcessId()) + L".png";
    SavePng(bitmap, folder.str() + file);
    return file;
}

bool SaveTestOutput(const wchar_t* name, const DWORD* pixels, int w, int h) {
    // The bitmap uses the caller's pixels in place, top row first, so they must stay alive until
    // it is saved.
    Gdiplus::Bitmap bitmap(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(const_cast<DWORD*>(pixels)));
    return SavePng(bitmap, TestOutputFile(name));
}

ScopedModifiers::ScopedModifiers(bool shift, bool ctrl, bool alt) {
    ::GetKeyboardState(m_saved);
    BYTE state[256];
    std::copy(std::begin(m_saved), std::end(m_saved), state);
    // The high bit marks a key as down. Only this thread's key table changes, so GetKeyState sees
    // it and GetAsyncKeyState does not.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_MENU] = alt ? 0x80 : 0;
    ::SetKeyboardState(state);
}

ScopedModifiers::~ScopedModifiers() { ::SetKeyboardState(m_saved); }

