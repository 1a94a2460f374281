// What both combo boxes share: the items with the selection and the shown text under
// one lock, the four-state look, the drop-down window that shows the items below the
// box, and the drop-down's settings. MComboBox adds the in-place edit and the 200 ms
// rule; MComboBox2 its own look and the open flag.
//
// The worker thread fills boxes while the UI thread draws them: every operation on the
// items, the selection or the shown text holds the item lock (a critical section, so
// re-entrant), and repaints are asked for after it is released. The selection keeps
// naming the same item when items are inserted or deleted before it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "ComboItem.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class CComboBoxWnd;
class MPopupWnd;

class PELTRA_API MComboBoxBase : public MControlFont {
public:
    // Control id with which a box asks itself to open its drop-down (code 2).
    static constexpr UINT kOpenRequest = 9;
    static constexpr int kRowHeight = 30;
    static constexpr int kMaxShownRows = 5;

    ~MComboBoxBase() override;

    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    // A press inside shows the pressed look and forgets the open drop-down.
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    // A release inside asks the box to open its drop-down (control kOpenRequest, code 2).
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // The shown text, under the item lock.
    void SetControlTitle(const wchar_t* title) override;
    CString GetControlTitle() override;

    // ---- Items (indexes from 0; a bad index names no item) ----
    int AddItem(const wchar_t* text, LONG data = 0, const wchar_t* text2 = nullptr,
                Gdiplus::Color colour = Gdiplus::Color(0xFF000000));
    // Appends for -1 (or an empty list), else inserts before index; -1 for an index below
    // -1 or past the last item. Returns count - 1.
    int InsertItem(int index, const wchar_t* text, LONG data = 0, const wchar_t* text2 = nullptr,
                   Gdiplus::Color colour = Gdiplus::Color(0xFF000000));
    BOOL SetItemData(int index, LONG data);
    LONG GetItemData(int index);
    BOOL SetItemText(int index, CString text);
    CString GetItemText(int index);
    // -1 clears the selection and the shown text. No notification.
    BOOL SetCurSel(int index);
    int GetCurSel();
    LONG GetCurData();
    // 1 for -1 (nothing removed) and for a good index.
    BOOL DeleteItem(int index);
    BOOL DelAllItems();
    int FindData(LONG data);
    // Selects the first item with that data; no notification.
    BOOL SelectData(LONG data);
    int GetItemCount();

    // ---- Drop-down settings ----
    // The drop-down's background: a skin file, which wins over a resource of the program.
    BOOL SetBackImage(const wchar_t* file);
    BOOL SetBackImage(UINT resId, CString resType);
    void SetScrollResID(UINT vertical, UINT horizontal);
    BOOL SetShowModeMID(int left, int top, int right, int bottom);
    void SetTextRect(CRect rect) { m_rcText = rect; }
    void ResetTextRect();
    int GetState() const { return m_nState; }
    // The drop-down window while one exists (its window may already be gone).
    MPopupWnd* GetDropDown() const;

protected:
    MComboBoxBase(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, int textRightInset);

    // The text area of SetControlRect, relative to the control.
    CRect DefaultTextRect() const;
    CString ShownText();
    // A repaint of the box; rebuild redraws its picture.
    void Repaint(BOOL rebuild);
    // Replaces any drop-down with a new one below the box, rows x 30 + extraHeight high.
    void OpenDropDown(int extraHeight);
    // Destroys the drop-down's window when it still exists and deletes the object.
    void ReleaseDropDown();
    // A row chosen in the drop-down: selected, and the parent notified (code 2).
    void OnRowChosen(WPARAM row);
    // The drop-down's reports to OnMessage: a chosen row (code 2, lParam 19) and its
    // close (code 22), which clears the open flag and repaints.
    void OnDropDownReport(UINT code, WPARAM wParam, LPARAM lParam);
    // The image's four cells (normal, hover, pressed, disabled) stretched as frames over
    // the four state cells (cellWidth x height): corners kept, the right 32 pixels (the
    // arrow) unstretched.
    void DrawFrameCells(Gdiplus::Graphics& graphics, int cellWidth, int height);
    // The shown text in each of the four state cells (cell 3 grey), in the layout
    // (cell left + left, 0, width, height).
    void DrawShownText(Gdiplus::Graphics& graphics, int cellWidth, int left, int width, int height,
                       Gdiplus::StringAlignment alignment);
    void SetStateAndRepaint(int state);

    std::vector<ComboItem*> m_items;
    CriticalSection m_itemsLock;
    int m_nCurSel = -1;
    CComboBoxWnd* m_pDropDown = nullptr;
    int m_nState = 0;  // 0 normal, 1 hover, 2 pressed, 3 disabled: the cell shown
    CRect m_rcText;
    int m_nMID[4] = {4, 4, 35, 4};
    CString m_strBkFile;
    UINT m_nBkResID = 0;
    CString m_strBkResType = L"PNG";
    UINT m_nScrollVID = 0;
    UINT m_nScrollHID = 0;
    bool m_bOpen = false;

private:
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    void FreeItems();
    int m_nTextRightInset;
};
