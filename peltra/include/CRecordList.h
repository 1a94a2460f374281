// The list of the steps of one macro: each row is a key or mouse-button event with its
// delay, shown in three columns of equal width (the name, the kind of event, the delay in
// milliseconds). A click selects a row (code 1), a click on the delay column opens an
// in-place editor for the delay (digits only, at most 5; an emptied editor stores 10),
// and a changed delay is reported with code 29. The wheel and the vertical bar scroll.
//
// Threads: the list is driven on the UI thread; its lock guards the rows against the
// drawing and is released before the parent is notified or asked for a repaint.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "RecordLayout.h"
#include "ScopedLock.h"

class RowEditSession;
class MImageList;

// One step, owned by the list. The program reads the rows in place through
// GetRecordItems, so the field order is part of the library's interface.
struct RecordItem {
    CString text;  // key or button name, the first column
    int kind;      // 2 key down, 3 key up, 4 mouse button down, 5 mouse button up; others have no label
    int value;     // the key or button code (stored only)
    int delay;     // milliseconds, the third column
    RECT rect;     // the row's rectangle in the list's picture, written by drawing
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(RecordItem, text) == 0);
PELTRA_FIELD_FOLLOWS(RecordItem, text, kind);
PELTRA_FIELD_FOLLOWS(RecordItem, kind, value);
PELTRA_FIELD_FOLLOWS(RecordItem, value, delay);
PELTRA_FIELD_FOLLOWS(RecordItem, delay, rect);
#pragma GCC diagnostic pop

class PELTRA_API CRecordList : public MPanel {
public:
    static constexpr int kColumnWidth = 40;
    static constexpr int kRowHeight = 41;
    // The delay an emptied editor stores.
    static constexpr int kEmptyDelay = 10;
    static constexpr int kDelayDigits = 5;

    CRecordList(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~CRecordList() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // The list's picture is as large as the list, most of its page: a page that goes
    // frees it, and the visible rows are drawn again when the page comes back.
    void ReleaseSpareDrawingCaches() override;
    // Gained: 1. Lost: the editor closes as HideEdit(1) does.
    BOOL SetControlFocus(BOOL focus) override;
    // The bar's moves repaint the list; every child notification goes on to the parent.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    // The selected and the hovered row are drawn in the list's text colour too: they
    // stand on the same dark fill as the page.
    void SetTextColor(Gdiplus::Color color) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint pt) override;
    // One call per wheel notch: ten row steps of the bar, down for direction 1; a move
    // closes the editor as HideEdit(1) does.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    // Selects the row under the mouse; over a row, code 5 with the row in wParam.
    BOOL OnControlRButtonUp(UINT flags, CPoint pt) override;

    // Appends a row and scrolls to the end; its index.
    int AddString(CString text, int kind, int value, int delay);
    // Appends the rows (their rectangles are not read) and scrolls to the end once: a long
    // macro fills the list in one step, not one repaint request per row. The index of the
    // last row, -1 when none was given.
    int AddStrings(const std::vector<RecordItem>& rows);
    // Inserts before the row at index (-1, the row count or an empty list: appends); an
    // appended row scrolls the list to its end, a row put between others leaves the view
    // where it stands. The index of the last row, or -1 for any other index.
    int InsertString(int index, CString text, int kind, int value, int delay);
    // The last row's delay; false on an empty list.
    bool UpdateDelayTime(int delay);
    int GetItemCount();
    // Selects a row (-1: none) without notifying; 0 for an index outside -1 .. count - 1.
    int SetCurSel(int row);
    int GetCurSel();
    // Column width and row height, used from the next layout or row change on.
    void SetItemWidth(int width);
    void SetItemHeight(int height);
    // 0 for an index outside the rows, else 1.
    int DeleteItem(int row);
    int DeleteAllItems();
    // Exchanges two different rows; nothing for an index outside the rows. No repaint.
    void SwapItem(int first, int second);
    // Stored only.
    int SetImageList(MImageList* images);
    // The label drawn for a row kind 2 to 5 (key down, key up, mouse down, mouse up; by
    // default "Key Dn", "Key Up", "Mouse Dn", "Mouse Up"), so that the list speaks the
    // program's language; another kind is ignored. Repaints.
    void SetKindLabel(int kind, CString label);
    // The rows in order; they stay owned by the list and live until they are deleted.
    std::vector<RecordItem*> GetRecordItems();

    // Opens the delay editor over the selected row's delay (enabled list, a hovered row,
    // selection naming a row). An edit open on another row is closed first as
    // HideEdit(1) does. Tab in the editor keeps what was typed and opens the next row's
    // delay (Shift+Tab the one before), going round from the last row to the first; the
    // row so selected is reported as a press on it is (code 1).
    void ShowEdit();
    // Closes the editor (nothing while the selection is the edited row and force is 0):
    // a changed delay is stored and reported with code 29 (lParam the row).
    void HideEdit(int force);
    // The editor's place in window coordinates; empty while no edit is open.
    void GetTextRect(CRect& rect);
    // Moves the view the least that shows rows first to last whole (from first on when
    // they do not all fit), with the bar's thumb and a repaint; an open edit closes as
    // HideEdit(1) closes it. Nothing for rows outside the list.
    void ShowRows(int first, int last);
    // The row's place in window coordinates, as the view stood when the list was last
    // drawn (above or below the list for a row out of view); empty for no row.
    CRect GetItemRect(int row);

protected:
    // Shows the bar exactly when the rows are taller than the list; range = their height.
    void UpdateScrollBar();
    // After rows were added: the bar at its end, the thumb with it, and a repaint.
    void ScrollToEnd();
    // The bar (and its thumb) where the view stands `offset` pixels below the first row's
    // top, within the rows; no repaint.
    void ScrollToOffset(long long offset);
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_items.size()); }
    // The row as last drawn, in window coordinates.
    CRect RowInWindow(int row) const;
    // The visible rows and the first one's offset for the bar's position (items locked).
    void PlaceViewLocked();
    // The delay editor over the selected row (ShowEdit without the hover check).
    void OpenSelectedDelay();
    // Tab in the delay editor: on to the next row's delay, or back to the one before.
    void EditNextDelay(bool backward);
    // Closes an open edit before the rows change: stored as HideEdit(1) stores it when
    // its row stays, dropped when its row goes (RowEditSession::kAllRows: every row goes).
    void CloseEditForRowChange(int deletedRow);
    void DrawRowTexts(Gdiplus::Graphics& graphics, const RecordItem& row, int y, const Gdiplus::Font& font,
                      const Gdiplus::Brush* brush);

    std::vector<RecordItem*> m_items;
    CriticalSection m_itemsLock;
    int m_nItemWidth = kColumnWidth;
    int m_nItemHeight = kRowHeight;
    int m_nHover = -1;
    int m_nSelected = -1;
    // The selected and hovered rows keep the text colour of construction.
    Gdiplus::SolidBrush* m_pSelectedBrush = nullptr;
    Gdiplus::StringFormat* m_pFormat = nullptr;
    int m_nFirstVisible = -1;
    int m_nLastVisible = -1;
    MImageList* m_pImageList = nullptr;
    // The labels of kinds 2 to 5.
    CString m_kindLabels[4] = {L"Key Dn", L"Key Up", L"Mouse Dn", L"Mouse Up"};
    // The scroll offset (the first visible row's top above the list's top) is the
    // panel's m_nScrollOffset.
    // The delay editor (made on the first edit) and the row it edits.
    std::unique_ptr<RowEditSession> m_pEdit;
};
