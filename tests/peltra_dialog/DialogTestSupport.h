// Shared pieces of the dialog, panel, scroll bar and area tests: GDI+ for a test, a
// 32-bit drawing surface with pixel reads, a recording parent, a clickable test control,
// a scrolling test panel that draws its own content, scoped factory entries and the
// example dialog of the configuration program's kind.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFactory.h"
#include "GdiplusTest.h"
#include "MControl.h"
#include "MDialog.h"
#include "MPanel.h"
#include "Pump.h"

// A top-down 32-bit DIB selected into a memory DC, filled with one colour.
class Surface {
public:
    // A 32-bit DIB section; its rows run top down in memory unless bottomUp.
    Surface(int w, int h, COLORREF fill, bool bottomUp = false);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC& Dc() { return m_dc; }
    // The pixel as COLORREF (alpha dropped).
    COLORREF At(int x, int y) const;
    // The pixel as stored: 0xAARRGGBB.
    DWORD Argb(int x, int y) const;
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    int m_w, m_h;
    bool m_bottomUp;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    DWORD* m_bits = nullptr;
};

// A parent that records notifications and repaint requests.
class RecordingParent : public MObject {
public:
    struct Notification {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
        BOOL changing;  // the sender's IsChangeing() during the call, when it is a scroll bar
    };
    struct Update {
        CRect rect;
        BOOL rebuild;
        MControl* control;
    };
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override {
        updates.push_back({rect, rebuild, control});
        return 0;
    }
    MControl* sender = nullptr;  // read IsChangeing() of this scroll bar during calls
    std::vector<Notification> notifications;
    std::vector<Update> updates;
};

// A control that notifies its parent: code 1 on a press, code 2 on the release; it
// fills its rect with its colour when drawn.
class ClickControl : public MControl {
public:
    ClickControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlTimer() override;
    static MControl* Create(const ControlCreateArgs& args);

    COLORREF colour = RGB(0, 0, 255);
    int presses = 0;
    CPoint lastPress{-1, -1};
    volatile LONG ticks = 0;  // counted on the timer thread
};

// A panel that draws its content itself while it scrolls: its children shifted by the
// content offset, clipped to the panel, then the bars. Created by the factories under
// the name "MTabLayout" while a ScopedExamplePanel lives.
class ExamplePanel : public MPanel {
public:
    ExamplePanel(MObject* parent, UINT id, CRect rect, BOOL visible) : MPanel(parent, id, rect, visible) {}
    BOOL DrawSubControls(HDC& dc, CRect clip) override;
    static MControl* Create(const ControlCreateArgs& args);
    int ContentOffsetY();
};

// Plugs a creator into a factory for one test and restores the one it replaced.
class ScopedEntry {
public:
    ScopedEntry(ControlFactory& factory, const wchar_t* name, ControlCreator creator)
        : m_factory(factory), m_name(name) {
        m_listed = factory.Register(name, creator, &m_previous);
    }
    ~ScopedEntry() {
        if (m_listed) m_factory.Register(m_name, m_previous);
    }
    bool Listed() const { return m_listed; }

private:
    ControlFactory& m_factory;
    const wchar_t* m_name;
    ControlCreator m_previous = nullptr;
    bool m_listed = false;
};

// The example panel and click control in both factories: "MTabLayout" is the
// scrolling panel, "CTextButton" (panel factory) and "MButton" (window factory) the
// clickable control.
struct ScopedExampleClasses {
    ScopedEntry windowPanel{ControlFactory::Window(), L"MTabLayout", &ExamplePanel::Create};
    ScopedEntry panelPanel{MPanel::Factory(), L"MTabLayout", &ExamplePanel::Create};
    ScopedEntry panelButton{MPanel::Factory(), L"CTextButton", &ClickControl::Create};
    ScopedEntry windowButton{ControlFactory::Window(), L"MButton", &ClickControl::Create};
};

// A dialog of the configuration program's kind: everything made by class name in
// InitUI and laid out in UISize; it records what reaches it.
class ExampleDialog : public MDialog {
public:
    struct Message {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
    };
    enum : UINT {
        kBackArea = 10,
        kTitle = 11,
        kList = 20,        // scrolling panel, 200 x 100, content 300 high
        kInner1 = 21,      // three panels deep inside kList
        kInner2 = 22,
        kInner3 = 23,
        kDeepButton = 24,  // in kInner3
        kRowFirst = 30,    // rows of kList: 30..35, 50 high each
        kOk = 40,
    };

    HWND CreateExample(int w = 400, int h = 300, DWORD style = WS_POPUP);
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnClose() override;

    PaintManager& Manager() { return m_PaintManager; }
    CRect Client() const { return m_rcClient; }
    void SetAlpha(int alpha) { m_nAlpha = alpha; }
    void SetColorKey(COLORREF key) { m_clrKey = key; }
    HWND Hwnd() const { return m_hWnd; }

    int initCalls = 0;
    std::vector<CRect> sizes;  // client rects given to UISize
    std::vector<Message> messages;
    BOOL closeAnswer = 1;
    int closeCalls = 0;
    // 0: nothing; else the dialog ends itself with this result on the OK button's click.
    int okResult = 1;
    LRESULT answer = 0;
};

