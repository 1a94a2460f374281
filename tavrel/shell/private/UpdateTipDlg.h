// The update dialog: the flashing progress of a firmware update, as a stage text with a
// percentage over a bar. Nothing closes it from inside; the worker ends it (through the
// main window) when the flashing task is over.
#pragma once

#include <windows.h>

#include "CString.h"
#include "MDialog.h"

class MProgress;
class MText;

class UpdateTipDlg : public MDialog {
public:
    static constexpr UINT kStageText = 30;
    static constexpr UINT kProgressBar = 31;

    UpdateTipDlg() = default;
    ~UpdateTipDlg() override = default;

    // Runs the dialog modally, centred over its owner.
    void ShowDialog(HWND owner);
    // Ends the dialog: at once when its window is up, otherwise as soon as it is.
    void End();
    // Shows "<text>: <percent>%" and moves the bar to percent.
    void SetProgress(int percent, const CString& text);
    CString GetShownText() const { return m_shownText; }

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect) override {}
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;

private:
    MText* m_pText = nullptr;
    MProgress* m_pProgress = nullptr;
    CString m_shownText;
    bool m_endRequested = false;
};
