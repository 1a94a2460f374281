// A panel filling a test window that hosts controls made by the panel factory and
// counts (and keeps the last of) the repaint requests its children send it, and real mouse messages sent to
// the window.
#pragma once

#include "MDialog.h"
#include "MPanel.h"
#include "PaintManager.h"

class HostPanel : public MPanel {
public:
    using MPanel::MPanel;
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override {
        ++repaints;
        lastRepaint = rect;
        lastRebuild = rebuild;
        return MPanel::OnControlUpdate(rect, rebuild, control);
    }
    // A panel over the whole client area of the dialog, appended to its controls.
    static HostPanel* Fill(MDialog& dialog, PaintManager& manager, CRect client) {
        auto* panel = new HostPanel(&dialog, 50, client, TRUE);
        {
            ScopedLock held(manager.GetControlsLock());
            dialog.GetControls()->push_back(panel);
        }
        panel->SetManager(&manager);
        return panel;
    }
    int repaints = 0;
    // The place and the kind (drawn anew or only shown again) of the last request.
    CRect lastRepaint;
    BOOL lastRebuild = FALSE;
};

inline void SendMouse(HWND hwnd, UINT msg, POINT pt, WPARAM keys = 0) {
    ::SendMessageW(hwnd, msg, keys, MAKELPARAM(pt.x, pt.y));
}

// Two moves: the first makes the control under the point the window's hover control,
// the second reaches the control.
inline void HoverAt(HWND hwnd, POINT pt) {
    SendMouse(hwnd, WM_MOUSEMOVE, pt);
    SendMouse(hwnd, WM_MOUSEMOVE, pt);
}

inline void ClickAt(HWND hwnd, POINT pt) {
    HoverAt(hwnd, pt);
    SendMouse(hwnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
    SendMouse(hwnd, WM_LBUTTONUP, pt);
}
