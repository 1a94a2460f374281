// The wait dialog: a small spinning animation over the main window while the worker runs
// a task the user has to wait for. The user cannot close it; the worker ends it (through
// the main window) when the task has run or was dropped.
#pragma once

#include <windows.h>

#include "MDialog.h"

class WaitDlg : public MDialog {
public:
    static constexpr int kSize = 102;
    static constexpr UINT kAnimation = 30;

    WaitDlg() = default;
    ~WaitDlg() override = default;

    // Runs the dialog modally at the centre of the owner's window rectangle; returns when
    // it is closed.
    void ShowDialog(HWND owner);
    // Ends the dialog: at once when its window is up, otherwise as soon as it is (a task
    // can end before its dialog's window exists). UI thread.
    void End();

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect) override {}
    // Nothing closes the dialog from inside.
    LRESULT OnMessage(UINT, UINT, WPARAM, LPARAM) override { return 0; }

private:
    bool m_endRequested = false;
};
