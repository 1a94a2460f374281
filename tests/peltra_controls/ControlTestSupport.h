// Shared pieces of the control-model tests: a recording control, a recording parent, a
// real window that owns a paint manager, and a scoped factory entry.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ControlFactory.h"
#include "GdiplusTest.h"
#include "MControl.h"
#include "MWindow.h"
#include "PaintManager.h"

// What happened to the test controls, by control id.
struct ControlLog {
    std::map<UINT, int> destroyed;
    std::vector<std::wstring> events;  // "id:event"
    void Clear() { destroyed.clear(); events.clear(); }
};
ControlLog& Log();

// A control that records what reaches it and lets the test reach its internals.
class TestControl : public MControl {
public:
    TestControl(MObject* parent, UINT id, CRect rect, BOOL visible = TRUE, BOOL enabled = TRUE,
                const wchar_t* className = L"TestControl");
    ~TestControl() override;

    const wchar_t* GetClassNameW() const override { return m_className.c_str(); }
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    BOOL OnMousePointChange(CPoint& pt) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;
    BOOL OnControlTimer() override;
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;

    // Test access.
    TestControl* AddChild(TestControl* child, bool area = false);
    using MControl::PositionItem2Value;
    HCURSOR Cursor() const { return m_hCursor; }
    void SetShortcut(UINT key, UINT modifier) {
        m_nShortcutKey = key;
        m_nShortcutModifier = modifier;
    }
    void SetDoubleClick(BOOL on) { m_bDblClk = on; }
    void SetFocusedFlag(BOOL on) { m_bFocused = on; }
    BOOL Pressed() const { return m_bPressed; }
    MControl* HotChild() const { return m_pHotControl; }
    HDC MemoryDc() const { return m_memSurface.Dc(); }

    std::wstring title;
    int tabType = 0;
    PaintManager* initManager = nullptr;
    CPoint lastMove{-1, -1};
    CPoint lastPress{-1, -1};
    int presses = 0;
    int doubleClicks = 0;
    int ticks = 0;
    BOOL tickResult = 0;
    CPoint contentOffset{0, 0};  // a container's translation of mouse points
    BOOL handlesKeys = 0;

private:
    void Record(const wchar_t* event);
    std::wstring m_className;
};

// A parent object that records notifications and repaint requests.
class RecordingParent : public MObject {
public:
    struct Notification {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct Update {
        CRect rect;
        BOOL rebuild;
        MControl* control;
    };
    const wchar_t* GetClassNameW() const override { return m_className; }
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        notifications.push_back({ctrlId, code, wParam, lParam});
        return 77;
    }
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override {
        updates.push_back({rect, rebuild, control});
        return 0;
    }
    const wchar_t* m_className = nullptr;
    std::vector<Notification> notifications;
    std::vector<Update> updates;
};

// A real top-level window whose paint manager is bound at creation and released when
// the window ends, as every library window does.
class HostWindow : public MWindow, public RecordingParent {
public:
    HostWindow() = default;
    ~HostWindow() override;
    HWND CreateHost(CRect rect = CRect(0, 0, 400, 300));
    BOOL OnInitDialog() override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND hwnd) override;
    HWND Hwnd() const { return m_hWnd; }

    PaintManager manager;
    std::vector<UINT> messages;
};

// Plugs a creator into the window factory for one test and restores the one it replaced.
class ScopedFactoryEntry {
public:
    ScopedFactoryEntry(const wchar_t* name, ControlCreator creator) : m_name(name) {
        m_listed = ControlFactory::Window().Register(name, creator, &m_previous);
    }
    ~ScopedFactoryEntry() {
        if (m_listed) ControlFactory::Window().Register(m_name, m_previous);
    }
    bool Listed() const { return m_listed; }

private:
    const wchar_t* m_name;
    ControlCreator m_previous = nullptr;
    bool m_listed = false;
};

// The skin folder of the test program, created when missing.
std::wstring EnsureSkinFolder();
// Writes a w x h PNG of one colour; false on failure.
bool WritePng(const std::wstring& path, int w, int h, Gdiplus::ARGB colour);
