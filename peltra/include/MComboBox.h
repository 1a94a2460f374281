// The library's drop-down selection box: a four-state skin, the items, a click that opens
// the drop-down below the box, and, where the caller allows it, an in-place Win32 Edit
// over the text area opened by a double click, so that the shown text can be typed.
#pragma once

#include <windows.h>

#include "InPlaceEditKeys.h"
#include "MComboBoxBase.h"
#include "MWindow.h"
#include "PeltraExport.h"
#include "UniqueHandle.h"

class MComboBox;

// The in-place edit of MComboBox: a superclassed "Edit" that reports every text change
// to its box. It deletes itself when its window is destroyed, clearing the box's pointer.
class PELTRA_API CEditWnd2 : public MWindow {
public:
    explicit CEditWnd2(MComboBox* owner);
    ~CEditWnd2() override;

    const wchar_t* GetWindowClassName() const override { return L"CEditWnd2"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND hwnd) override;

    // Builds the window over the box's text area (once).
    BOOL Setup();
    void SetOwner(MComboBox* owner) { m_pOwner = owner; }
    BOOL GetCaretPhase() const { return m_bCaretPhase; }

protected:
    void OnTextChanged();

    MComboBox* m_pOwner;
    GdiObject<HBRUSH> m_hBrush;
    BOOL m_bReady = 0;
    BOOL m_bCaretPhase = 0;

private:
    // The box's font at the shown size, over a window shown scaled.
    GdiObject<HFONT> m_hShownFont;
    EditKeys m_keys;
};

class PELTRA_API MComboBox : public MComboBoxBase {
public:
    // Drop-down height beyond the rows.
    static constexpr int kExtraHeight = 12;
    // A click this soon after the drop-down closed only closes.
    static constexpr DWORD kReopenDelay = 200;

    MComboBox(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MComboBox() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Losing the focus hides the edit.
    BOOL SetControlFocus(BOOL focus) override;
    // The drop-down protocol: (9, 2) opens, (any, 2, row, 19) chooses, (any, 22) closed.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint pt) override;

    // ---- In-place edit ----
    void SetShowEdit(BOOL allowed) { m_bShowEdit = allowed; }
    void ShowEdit();
    // The edit's text while it is shown, else the shown text.
    CString GetEditText();
    // Replaces the shown text (no repaint, no notification); NULL raises LibraryFailure.
    void SetEditText(const wchar_t* text);
    CString GetTitleEx();
    void SetEditBKColor(COLORREF colour) { m_clrEditBk = colour; }
    COLORREF GetEditBKColor() const { return m_clrEditBk; }
    COLORREF GetEditTextColor() const;
    // Made once from the control's font and kept.
    HFONT GetDefaultFont();
    void SetEditWindow(CEditWnd2* edit) { m_pEdit = edit; }
    CEditWnd2* GetEditWindow() const { return m_pEdit; }
    CRect GetTextRect();
    BOOL IsEditAllowed() const { return m_bShowEdit; }

protected:
    friend class CEditWnd2;
    void HideEdit();
    // The text area in window pixels: the control less 1 pixel left and 36 right, as high
    // as the font asks, centred.
    CRect CalcTextRect(BOOL force);

    DWORD m_dwCloseTime = 0;
    BOOL m_bShowEdit = 0;
    int m_nEditLimit = 60;
    CEditWnd2* m_pEdit = nullptr;
    GdiObject<HFONT> m_hEditFont;
    COLORREF m_clrEditBk = 0xFBFBFB;  // 0xFFFFFFFF: the Edit keeps the system's colours
};
