// The number box: a panel showing a whole number, with two small image buttons (ids 30
// and 31) that step it up and down with wrap-around, and typed entry from the digit,
// arrow, pad and Backspace keys while it has the focus. Every change reports code 28.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "MPanel.h"
#include "PeltraExport.h"

class CImageButton;

class PELTRA_API MSpinButton : public MPanel {
public:
    MSpinButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MSpinButton() override;

    // Makes the two buttons with their 4-cell skins and lays them out.
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    // Clicks of the buttons step; nothing goes further.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;

    // Stores without a range check; sends nothing.
    void SetCurValue(int value);
    int GetCurValue() const { return m_nValue; }
    // The value is not adjusted.
    void SetRange(int minimum, int maximum) {
        m_nMin = minimum;
        m_nMax = maximum;
    }
    void SetLimitLength(int length) { m_nLimitLength = length; }

protected:
    // +1 wraps above the maximum to the minimum, -1 below the minimum to the maximum.
    void Step(int delta);
    // Stores a typed value, repaints and reports.
    void TakeTyped(int value);
    BOOL ChangeState(int state);

    int m_nState = 0;
    int m_nValue = 0;
    int m_nMin = 1;
    int m_nMax = 100;
    int m_nLimitLength = 3;
    CImageButton* m_pUp = nullptr;
    CImageButton* m_pDown = nullptr;
};
