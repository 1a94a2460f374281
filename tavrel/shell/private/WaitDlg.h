// The wait dialog: a spinning animation over the main window, with a line saying what it
// waits for, while the worker runs a task the user has to wait for (a slow keyboard can
// take seconds). The user cannot close it; the worker ends it (through the main window)
// when the task has run or was dropped.
#pragma once

#include <windows.h>

#include "CString.h"
#include "MDialog.h"

class WaitDlg : public MDialog {
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 150;
    static constexpr UINT kAnimation = 30;
    static constexpr UINT kCaption = 31;

    // `caption`: what the dialog waits for.
    explicit WaitDlg(const CString& caption = CString()) : m_caption(caption) {}
    ~WaitDlg() override = default;

    // Runs the dialog modally at the centre of the owner's window rectangle; returns when
    // it is closed.
    void ShowDialog(HWND owner);
    // Shows the dialog at the same place without a modal loop: the owner stays usable
    // (the dialog tells of work that goes on while the user may go on too). It ends when
    // the object goes.
    void ShowWithoutWaiting(HWND owner);
    // The line saying what it waits for, replaced. UI thread.
    void SetCaption(const CString& caption);
    // Ends the dialog: at once when its window is up, otherwise as soon as it is (a task
    // can end before its dialog's window exists). UI thread.
    void End();

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect) override {}
    // Nothing closes the dialog from inside.
    LRESULT OnMessage(UINT, UINT, WPARAM, LPARAM) override { return 0; }

    const CString& Caption() const { return m_caption; }
    // The caption of the wait for a worker task (WorkerTask).
    static CString CaptionOfTask(int code);
    // The caption of a program end that waits for a write under way.
    static CString ClosingCaption();

private:
    bool CreateOver(HWND owner);

    CString m_caption;
    bool m_endRequested = false;
};
