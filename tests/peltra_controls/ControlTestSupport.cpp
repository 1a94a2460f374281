/*
 * Implements the recording control, the real host window and the file helpers used by the control
 * tests. A test control writes its events to one shared log under its id and passes notifications
 * of its children up to its parent, so a test can follow a call through the whole tree. The host
 * window binds its paint manager once its handle exists, offers it each message first and lets go
 * of it when the window is destroyed.
 */
#include "ControlTestSupport.h"

#include <shlobj.h>

#include "Manager.h"
#include "TestOutput.h"

ControlLog& Log() {
    static ControlLog log;
    return log;
}

TestControl::TestControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, const wchar_t* className)
    : MControl(parent, id, rect, visible, enabled, TRUE), m_className(className) {}

// Counted by id in the shared log, which outlives the control; controls with the same id add up.
TestControl::~TestControl() { ++Log().destroyed[m_nID]; }

void TestControl::Record(const wchar_t* event) { Log().events.push_back(std::to_wstring(m_nID) + L":" + event); }

void TestControl::InitControl(PaintManager* manager) { initManager = manager; }

void TestControl::DrawControl(HDC& dc, CRect) {
    Record(L"draw");
    // The surface is refreshed only while the cache is marked invalid, so a valid one is kept.
    if (!GetUpdate()) {
        UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    }
}

BOOL TestControl::SetControlFocus(BOOL focus) {
    Record(focus ? L"focus" : L"blur");
    MControl::SetControlFocus(focus);
    return focus ? 1 : 0;
}

BOOL TestControl::OnMousePointChange(CPoint& pt) {
    // The point is changed in place for the caller; the default offset of (0, 0) leaves it as it
    // was.
    pt.Offset(contentOffset.x, contentOffset.y);
    return 0;
}

BOOL TestControl::OnControlMouseMove(UINT, CPoint pt) {
    lastMove = pt;
    return 1;
}

BOOL TestControl::OnControlLButtonDown(UINT, CPoint pt) {
    lastPress = pt;
    ++presses;
    Record(L"press");
    // Sent after the press is recorded, so a container's "notified" entry follows the child's
    // "press".
    SendMessageW(BMC_LBUTTON_DOWN, 5, 6);
    return 1;
}

BOOL TestControl::OnControlLButtonUp(UINT, CPoint) {
    Record(L"release");
    return 1;
}

BOOL TestControl::OnControlLButtonDblClk(UINT, CPoint) {
    ++doubleClicks;
    Record(L"dblclk");
    return 1;
}

BOOL TestControl::OnControlKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (handlesKeys) {
        Record(L"key");
        return 1;
    }
    // Reached only when the test has not claimed the keys; the base then checks the shortcut.
    return MControl::OnControlKeyDown(vk, repeat, flags);
}

BOOL TestControl::OnControlTimer() {
    ++ticks;
    return tickResult;
}

// A container passes its children's notifications on to its own parent.
LRESULT TestControl::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    Record(L"notified");
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

TestControl* TestControl::AddChild(TestControl* child, bool area) {
    child->SetParent(this);
    // A child added before its parent has a manager gets none here.
    if (m_pManager) child->SetManager(m_pManager);
    if (area) {
        ScopedLock lock(m_areasLock);
        m_areas.push_back(child);
    } else {
        ScopedLock lock(m_controlsLock);
        m_controls.push_back(child);
    }
    return child;
}

HostWindow::~HostWindow() {
    // Destroyed here, while the manager member still exists and virtual calls still reach this
    // class. IsWindow covers a handle whose window has already ended.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

HWND HostWindow::CreateHost(CRect rect) {
    return Create(nullptr, L"Control test window", WS_POPUP | WS_VISIBLE, 0, rect);
}

BOOL HostWindow::OnInitDialog() {
    manager.Init(m_hWnd, this);
    return TRUE;
}

LRESULT HostWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    messages.push_back(msg);
    // A message the manager handles is answered with 0 and does not reach the base class, but it
    // has already been recorded.
    if (manager.OnWindowMessage(msg, wParam, lParam)) return 0;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void HostWindow::OnDestroyMessage(HWND hwnd) { manager.OnDestroyMessage(hwnd); }

std::wstring EnsureSkinFolder() {
    CString folder = GetSkinFolder();
    ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    return folder.str();
}

bool WritePng(const std::wstring& path, int w, int h, Gdiplus::ARGB colour) {
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        graphics.FillRectangle(&brush, 0, 0, w, h);
    }
    return SavePng(bitmap, path);
}
