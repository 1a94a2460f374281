// Shared pieces of the tab strip and popup menu tests: GDI+ for a test, a real dialog
// window that records what its controls report, a message pump, and a capture of the
// painted window saved as a PNG for a person to look at.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MDialog.h"

class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    ULONG_PTR m_token = 0;
};

// A borderless dialog of the configuration program's kind; every notification of its
// controls is recorded with the thread it arrived on.
class HostDialog : public MDialog {
public:
    struct Note {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
        DWORD thread;
    };
    HWND Open(int w, int h);
    HWND Hwnd() const { return m_hWnd; }
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Sends a mouse message with a client point.
    void Mouse(UINT msg, int x, int y, WPARAM flags = 0);
    // Appends a control made by the test (not by the factory) to the window's controls.
    template <class Control>
    Control* Adopt(Control* control) {
        control->SetManager(&m_PaintManager);
        m_PaintManager.GetControls()->push_back(control);
        return control;
    }

    std::vector<Note> notes;
    // Runs inside OnMessage, after the note is recorded.
    std::function<void(const Note&)> onNote;
};

// Dispatches the thread's messages until `done` answers true or `limitMs` has passed (a
// bound against a hang, not a measured time); answers done().
bool PumpUntil(DWORD limitMs, const std::function<bool()>& done);
void Pump(DWORD ms);

// The class id of GDI+'s PNG encoder; false when there is none.
bool PngEncoder(CLSID& clsid);

// Keeps the last painted surface of any library window while it lives.
class PaintCapture {
public:
    PaintCapture();
    ~PaintCapture();
    PaintCapture(const PaintCapture&) = delete;
    PaintCapture& operator=(const PaintCapture&) = delete;
    // Paints the whole client area of the window now.
    void PaintAll(HWND window);
    // The pixel at client (x, y) as 0xRRGGBB.
    DWORD Rgb(int x, int y) const;
    int Width() const;
    int Height() const;
    // Saves the surface as test-output\<name> beside the test program.
    bool SavePng(const wchar_t* name) const;
};
