// One row of a popup menu: a text control with four looks (normal, hover, pressed,
// disabled) rendered side by side once and copied as needed. A click (press and release
// inside the same enabled row) reports code 2 to the menu; a checkable row reports code
// 7 when pressed and keeps its check state.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class MenuWnd;

class PELTRA_API MenuItem : public MControlFont {
public:
    MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    // Closes the window of the row's sub-menu when it still exists.
    ~MenuItem() override;

    const wchar_t* GetClassNameW() const override { return L"MenuItem"; }
    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    int GetCheck() const { return m_nCheck; }
    // Not checkable: 0. Disabled: the check state unchanged. Else stores it.
    int SetCheck(int check);
    // Stores the check state and its look without conditions.
    void SetControlCheck(int check);
    int ResetGroupCheck() { return 1; }
    CString GetGroupValue() { return CString(); }
    CString GetGroupName() { return m_strGroupName; }
    void SetGroupName(CString name) { m_strGroupName = name; }
    CString GetValue() { return m_strValue; }
    void SetSeparator(BOOL separator) { m_bSeparator = separator; }
    BOOL IsSeparator() { return m_bSeparator; }
    BOOL IsPopup() { return m_bPopup; }
    BOOL IsHover() { return m_nLook == LOOK_HOVER ? 1 : 0; }
    MenuWnd* GetPopupMenu() { return m_pPopupMenu; }
    void SetPopupMenu(MenuWnd* menu) { m_pPopupMenu = menu; }
    MenuWnd* GetParentMenu() { return nullptr; }
    void ShowPopupMenu() {}
    void SetFrameWidth(int width) { m_nFrameWidth = width; }

    enum Look : int {
        LOOK_NORMAL = 0,
        LOOK_HOVER = 1,
        LOOK_PRESSED = 2,  // also: checked
        LOOK_DISABLED = 3,
        LOOK_CHECKED_HOVER = 6,
        LOOK_CHECKED_DISABLED = 7,
    };

protected:
    friend class MenuWnd;  // the menu hands its text indent to its rows

    // Stores a new look; true when it changed.
    bool ChangeLook(int look);
    // The look of a row that is not under the pointer.
    int RestingLook() const;
    void RepaintRow(BOOL rebuild);

    int m_nLook = LOOK_NORMAL;
    int m_nCheck = 0;
    int m_bItemPressed = 0;
    int m_bCheckable = 0;
    int m_bSeparator = 0;
    int m_bPopup = 0;
    MenuWnd* m_pPopupMenu = nullptr;
    int m_nTextIndent = 30;
    int m_nFrameWidth = 0;
    CString m_strGroupName = L"Menu Group";
    CString m_strValue;
};
