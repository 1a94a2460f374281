// Shared pieces of the key picker and item list tests: a window that records every
// notification of its controls, real mouse and wheel messages sent to it, and a view of
// the cells a list drew last.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "KeyboardTestSupport.h"
#include "PaintManager.h"

class PickDialog : public KeyboardDialog {
public:
    struct Message {
        UINT id, code;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message& o) const {
            return id == o.id && code == o.code && wParam == o.wParam && lParam == o.lParam;
        }
    };
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        // The scroll bars report their moves too; only the controls' own codes matter here.
        if (ctrlId != 1 && ctrlId != 2) messages.push_back({ctrlId, code, wParam, lParam});
        return 0;
    }
    // Every repaint a control asks for: the place (client pixels), and whether the
    // control draws itself anew there.
    struct Repaint {
        CRect place;
        bool rebuild;
    };
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override {
        repaintsAsked.push_back({rect, rebuild != 0});
        return KeyboardDialog::OnControlUpdate(rect, rebuild, control);
    }
    PaintManager& Manager() { return m_PaintManager; }
    std::vector<Message> messages;
    std::vector<Repaint> repaintsAsked;
};

// A control of class T whose item cells (as last drawn) the test can read.
template <class T>
class Opened : public T {
public:
    using T::T;
    CRect Cell(int index) { return CRect(this->m_list.items[index]->cell); }
};

class PickTest : public KeyboardTest {
protected:
    void OpenDialog(int w, int h) { ASSERT_NE(nullptr, dialog.Open(w, h)); }

    // Puts a directly made control into the window, which owns it from then on.
    template <typename T>
    T* Adopt(T* control) {
        {
            ScopedLock held(dialog.Manager().GetControlsLock());
            dialog.GetControls()->push_back(control);
        }
        control->SetManager(&dialog.Manager());
        return control;
    }
    // Every move, press and release comes after a paint: cells are those of the last drawing.
    void Mouse(UINT msg, int x, int y) {
        PixelAt(dialog.Hwnd(), 0, 0);
        ::SendMessageW(dialog.Hwnd(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    void Click(int x, int y) {
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    void Wheel(int x, int y, int notchesTowardUser) {
        POINT pt{x, y};
        ::ClientToScreen(dialog.Hwnd(), &pt);
        ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -notchesTowardUser * WHEEL_DELTA),
                       MAKELPARAM(pt.x, pt.y));
    }

    PickDialog dialog;
};
