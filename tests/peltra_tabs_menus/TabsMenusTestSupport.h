// Shared pieces of the tab strip and popup menu tests: a real dialog window that records
// what its controls report (GDI+, the pump and the window pictures are the shared test
// support's).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GdiplusTest.h"
#include "MDialog.h"
#include "Pump.h"
#include "TestOutput.h"
#include "WindowPicture.h"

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
