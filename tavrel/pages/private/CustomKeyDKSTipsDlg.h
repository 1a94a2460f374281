// The advanced-key editor's help window: a heading and three paragraphs on the editor's
// kind (DKS, MT or TGL) and a close button; modal over the main window.
#pragma once

#include <windows.h>

#include "MDialog.h"

class CustomKeyDKSTipsDlg : public MDialog {
public:
    enum ControlId : UINT { kIdHeading = 30, kIdTopLine = 31, kIdBottomLine = 32, kIdBody = 33, kIdClose = 34 };

    explicit CustomKeyDKSTipsDlg(int kind) : m_kind(kind) {}

    // The window "CustomKeyDKSTipsDlg" (500 x 400, owner given), centred.
    HWND CreateTipsWindow(HWND owner);
    // Creates the window and runs it modally; answers the modal result.
    UINT Show(HWND owner);
    // The body: the kind's three texts as paragraphs, "%s\n\n%s\n\n%s" (no line starts
    // with a space).
    static CString BodyText(int kind);
    static CString HeadingText(int kind);

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int m_kind;
};
