// A checkable DPI stage: a title, the DPI number, a check box (child 30) and a colour
// swatch (child 31). Pressing the stage checks it and unchecks the other stages of its
// group among its siblings. The children's notifications reach the parent twice: as
// (own id, code, 0, 1 for the check box or 2 for the swatch) and as themselves.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"

class CCheckButton;
class CColorButton;

class PELTRA_API DPIControl : public MPanel {
public:
    DPIControl(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~DPIControl() override;

    const wchar_t* GetClassNameW() const override { return L"DPIControl"; }
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);
    int GetDPIValue() const { return m_nDPIValue; }
    void SetDPIValue(int value);
    int GetCheck() const { return m_nCheck; }
    int SetCheck(int check);
    CString GetGroupName() const { return m_strGroupName; }
    // NULL gives an empty name.
    void SetGroupName(const wchar_t* name) { m_strGroupName = name ? name : L""; }
    // Unchecks the other stages of the group; 0 without a parent.
    BOOL ResetGroupCheck();

    static constexpr UINT kCheckBoxId = 30;
    static constexpr UINT kColorId = 31;

protected:
    CCheckButton* m_pCheckBox = nullptr;
    CColorButton* m_pColor = nullptr;
    int m_nCheck = 0;
    int m_nDPIValue = 500;
    COLORREF m_color = 0x0000FF;
    CString m_strGroupName{L"DPIControl"};
};
