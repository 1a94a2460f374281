// Shared pieces of the button tests: a real dialog window that records what its controls
// report (with the reporting thread), skin strips the tests draw themselves, pixels of
// the window's painted surface, screenshots into test-output, a recorder of balloon
// calls and scoped factory entries.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "ButtonBalloon.h"
#include "ControlFactory.h"
#include "GdiplusSession.h"
#include "MControl.h"
#include "MDialog.h"
#include "MPanel.h"
#include "TestOutput.h"
#include "WindowPicture.h"

// A dialog that builds nothing itself and records every notification.
class ButtonDialog : public MDialog {
public:
    struct Message {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
        DWORD thread;
    };
    HWND Open(int w = 480, int h = 260);
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    PaintManager& Manager() { return m_PaintManager; }
    HWND Hwnd() const { return m_hWnd; }
    // The codes reported by one control, in order.
    std::vector<UINT> CodesOf(UINT id) const;
    // Counts the repaint requests that come from another thread than the window's.
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;

    std::vector<Message> messages;
    std::atomic<int> foreignRepaints{0};
};

// Plugs a creator into a factory for one test and restores the one it replaced.
class ScopedFactoryEntry {
public:
    ScopedFactoryEntry(ControlFactory& factory, const wchar_t* name, ControlCreator creator);
    ~ScopedFactoryEntry();
    ScopedFactoryEntry(const ScopedFactoryEntry&) = delete;
    ScopedFactoryEntry& operator=(const ScopedFactoryEntry&) = delete;

private:
    ControlFactory& m_factory;
    const wchar_t* m_name;
    ControlCreator m_previous = nullptr;
    bool m_listed = false;
};

// Records the balloon calls of the buttons while it lives.
class BalloonRecorder {
public:
    struct Call {
        bool show;
        std::wstring text;
        POINT pt;
        int type, mode, key;
    };
    BalloonRecorder();
    ~BalloonRecorder();
    BalloonRecorder(const BalloonRecorder&) = delete;
    BalloonRecorder& operator=(const BalloonRecorder&) = delete;
    static std::vector<Call>& Calls();
};

// GDI+, an open dialog and a capture of its paints for one test; the strips drawn are
// deleted at the end.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A strip of solid cells of cellW x h, one colour per cell, written as a PNG into the
    // skin folder; the file name relative to it.
    std::wstring WriteStrip(const std::vector<COLORREF>& cells, int cellW, int h);
    // Repaints the whole window now and reads a client pixel.
    COLORREF PixelAt(int x, int y);
    // Repaints the whole window now, saves it as test-output/<name>.png and gives it.
    WindowPicture SaveScreenshot(const char* name);
    // Sends a mouse message with a client point.
    void Mouse(UINT msg, int x, int y, WPARAM flags = 0);
    // Dispatches the thread's messages until done() or the time is up; whether done().
    // Unlike the shared pump it drops the leave and hover notices the real cursor, which
    // is elsewhere, would send.
    bool PumpUntil(DWORD timeoutMs, const std::function<bool()>& done);

    ButtonDialog dialog;

private:
    GdiplusSession m_gdiplus;
    std::vector<std::wstring> m_files;
};

// A plain container panel under a test name of the window factory.
MControl* CreatePlainPanel(const ControlCreateArgs& args);

// Eight clearly distinct cell colours.
extern const std::vector<COLORREF> kCellColours;
