// The windowless single-column list of text rows: one selection, a hover highlight, an
// optional row icon strip, wheel and scroll-bar scrolling, a drag image of a row, and an
// optional rename of a row in a real edit window placed over it. Each row carries a
// caller's value (item data) and a tag.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class CEditWindow;
class MImageList;

class PELTRA_API MListBox : public MPanel {
public:
    // One row; its rect is where drawing last put it in the list's memory picture.
    struct Row {
        CString text;
        int tag = 0;
        LONG data = 0;
        RECT rect{0, 0, 0, 0};
    };

    MListBox(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~MListBox() override;

    BOOL IsDragDrop() override;
    BOOL PtInRect(CPoint pt) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    // The hovered row's picture; the row becomes the selection without a notification.
    HBITMAP GetControlDropBitmap() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint pt) override;
    // The row icon strip from the skin folder: the first cell for rows, the second for
    // the selected row. A count below 1 counts as 1.
    BOOL SetImage(const wchar_t* file, int cells) override;
    using MControlFont::SetImage;

    int AddString(const wchar_t* text, int tag);
    int AddString(const wchar_t* text, LONG data, int tag);
    // Appends (index -1 or an empty list) or inserts before the row at index; -1 for an
    // index outside -1 .. count - 1. Returns the last row's index.
    int InsertString(int index, const wchar_t* text, int tag, LONG data);
    int GetItemCount();
    int SetItemData(int row, LONG data);
    LONG GetItemData(int row);
    int ModifyItemString(int row, const wchar_t* text);
    CString GetItemText(int row);
    int FindString(const wchar_t* text);
    int FindItemData(LONG data);
    int SetCurData(LONG data);
    int GetCurData();
    int SetCurSel(int row);
    int GetCurSel() const { return m_nSelect; }
    void SetItemHeight(int height) { m_nItemHeight = height; }
    int DeleteItem(int row);
    int DeleteAllItems();
    void SwapItem(int a, int b);
    CRect GetItemRect(int row);
    int SetImageList(MImageList* images);
    // The frame drawn around the row being renamed, always cut in four cells.
    BOOL SetEditImage(const wchar_t* file, int cells);
    // The rename editor's background (0xD2D2D2 unless set), taken when the editor is made
    // at the first rename; its text has the list's text colour.
    void SetEditBKColor(COLORREF colour) { m_clrEditBk = colour; }
    COLORREF GetEditBKColor() const { return m_clrEditBk; }
    void EnableShowEdit(int allowed) { m_bShowEdit = allowed; }
    // Opens the rename editor over the selected row.
    void ShowEdit();
    // Closes it, storing a changed name (code 29); without force only when another row
    // is selected now.
    void HideEdit(int force);
    // Where the editor goes, in window client pixels; empty while no row is edited.
    void GetTextRect(CRect& rect);

protected:
    // Shows the bar exactly when the rows are taller than the list; its range is their height.
    void UpdateScrollBar();
    // The row's rect in window client pixels.
    CRect RowOnWindow(const Row& row) const;
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    void SetSelectionRepaint(int row);
    void DrawRow(Gdiplus::Graphics& graphics, Gdiplus::Font* font, int row, int slot, int width);
    void DrawIconCell(Gdiplus::Graphics& graphics, int row, int top);

    std::vector<Row*> m_rows;
    CriticalSection m_rowsLock;
    int m_nItemHeight = 32;
    int m_nHover = -1;
    int m_nSelect = -1;
    Gdiplus::StringFormat* m_pFormat = nullptr;
    int m_nFirstVisible = -1;
    int m_nLastVisible = -1;
    int m_nIndent = 10;
    MImageList* m_pImageList = nullptr;
    BOOL m_bShowEdit = 0;
    int m_nEditRow = -1;
    Gdiplus::Image* m_pIconImage = nullptr;  // the row icon strip, owned
    Gdiplus::Image* m_pEditImage = nullptr;
    int m_nEditImageWidth = 0;
    int m_nEditImageHeight = 0;
    CEditWindow* m_pEdit = nullptr;
    COLORREF m_clrEditBk = 0xD2D2D2;
};
