// The list of profiles: a vertically scrolling column of rounded boxes, each with an
// optional icon and the profile's name. The row under the mouse is highlighted and shows
// the hand cursor; a small press area at each row's right end (drawn with the control's
// image: cell 1, cell 2 while the pointer is on it) reports code 9 where a click
// elsewhere on the row reports code 2, both with the row in lParam. The caller renames
// the selected row in place with ShowEdit; a changed name is reported with code 29.
//
// Threads: the list is driven on the UI thread; its lock guards the rows against the
// drawing and is released before the parent is notified or asked for a repaint.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class RowEditSession;

// One row, owned by the list.
struct PELTRA_API ProfileItemInfo {
    CString text;                   // the name shown
    int data = 0;                   // the caller's value, typically the profile number
    Gdiplus::Image* icon = nullptr;  // owned; null without an icon
    int iconWidth = 0;
    int iconHeight = 0;
    RECT rect{0, 0, 0, 0};          // the row's box in content coordinates, written by drawing
};

class PELTRA_API ProfileList : public MPanel {
public:
    static constexpr int kRowHeight = 36;
    // The drawing leaves the bar's width free on the right; a row's box is 5 pixels
    // narrower still and 3 pixels lower than the row pitch.
    static constexpr int kBarWidth = 5;
    static constexpr int kBoxInset = 10;
    static constexpr int kBoxGap = 3;
    static constexpr int kPressSize = 20;

    // The enabled argument is not used: the list starts enabled, as every panel.
    ProfileList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~ProfileList() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Gained: 1. Lost: the editor closes as HideEdit(1) does.
    BOOL SetControlFocus(BOOL focus) override;
    // The bar's moves repaint the list; every child notification goes on to the parent.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // One call per wheel notch: ten row steps of the bar, down for direction 1.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // Appends a row (its icon loaded from the skin folder when the file exists) and
    // scrolls to the end; the new row's index.
    int AddItem(CString text, int data, CString iconName);
    void ClearList();
    void DeleteItem(int row);
    // Stores the selection as given (no range check); a selection that names no row
    // selects nothing visibly.
    void SetSelectItem(int row);
    int GetSelectItem();
    // Selects the first row carrying the data; unchanged when none does.
    void SetCurData(int data);
    // The selected row's data; 0 when the selection names no row.
    int GetCurData();
    // The selected row's data and text; both unchanged when the selection names no row.
    void GetCurValue(int& data, CString& text);
    int GetItemData(int row);
    // Renames a row without repainting; FALSE for an index outside the rows.
    BOOL SetItemText(int row, CString text);
    CString GetItemText(int row);
    int GetItemCount();
    // Scrolls to the first row (the argument is not used).
    void SetScrollPos(int pos);

    // Opens the rename editor over the selected row's name (enabled list, selection
    // naming a row). An edit open on another row is closed first as HideEdit(1) does.
    void ShowEdit();
    // Closes the editor (nothing while the selection is the edited row and force is 0):
    // a changed name is stored and reported with code 29 (lParam the row).
    void HideEdit(int force);
    // The editor's place in window coordinates; empty while no edit is open.
    void GetTextRect(CRect& rect);

protected:
    // Shows the bar exactly when the rows are taller than the list; range = their height.
    void UpdateScrollBar();
    int BoxWidth() const { return m_rect.Width() - kBoxInset; }
    int BoxHeight() const { return m_nRowHeight - kBoxGap; }
    // The row's box as shown, in window coordinates (lock held for the row count).
    CRect RowBox(int row) const;
    CRect PressArea(int row) const;
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_items.size()); }
    // Closes an open edit before the rows change: stored as HideEdit(1) stores it when
    // its row stays, dropped when its row goes (RowEditSession::kAllRows: every row goes).
    void CloseEditForRowChange(int deletedRow);
    void DrawRow(Gdiplus::Graphics& graphics, int row, int y, const Gdiplus::Font* font,
                 const Gdiplus::StringFormat& format);
    void DrawPressHighlight(Gdiplus::Graphics& graphics, int y);
    void DrawPressImage(Gdiplus::Graphics& graphics, int y, bool pressed);

    std::vector<ProfileItemInfo*> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nSelected = -1;
    int m_nPressHover = -1;  // 0 while the pointer is over the hovered row's press area
    int m_nRowHeight = kRowHeight;
    int m_nFirstVisible = -1;
    int m_nLastVisible = -1;
    RECT m_rcPress{0, 0, 0, 0};  // relative to a row box's top-left corner
    // The rename editor (made on the first edit) and the row it edits.
    std::unique_ptr<RowEditSession> m_pEdit;
};
