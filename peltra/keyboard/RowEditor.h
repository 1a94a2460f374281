// The in-place editor that the profile list and the macro step list place over one of
// their rows, with the row it edits: a CEditWindow made on the first edit and then
// moved, shown and hidden; and what both lists share about the rows under it: where the
// view of a row list starts and how a wheel notch moves it.
#pragma once

#include <windows.h>

#include "CEditWindow.h"
#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "MScroll.h"

class RowEditSession {
public:
    // Passed for the deleted row when every row goes.
    static constexpr int kAllRows = -2;

    RowEditSession() = default;
    ~RowEditSession() { End(); }
    RowEditSession(const RowEditSession&) = delete;
    RowEditSession& operator=(const RowEditSession&) = delete;

    // The edited row, -1 while no edit is open.
    int Row() const { return m_row; }
    bool IsOpen() const { return m_row >= 0; }

    // Starts an edit of the row; Show then puts the editor over it.
    void Begin(int row) { m_row = row; }
    // Makes the editor of `owner` on first use (`setUp` gives it its colours and limits
    // before its window exists) over `place`, or moves the existing one there (onto the
    // screen over a layered window). Then it shows `text`, all of it selected so that
    // typing replaces it, and takes the input focus. Nothing is shown when no window can
    // be made.
    template <typename SetUp>
    void Show(MControlFont* owner, CRect place, const CString& text, SetUp setUp) {
        if (!m_editor) {
            auto* made = new CEditWindow;
            setUp(*made);
            if (!made->CreateEdit(owner, place)) {
                delete made;
                return;
            }
            m_editor = made;
            made->SetOwnerReference(&m_editor);
        } else {
            MoveOver(owner, place);
        }
        ShowText(text);
    }

    // Ends the edit. While the editor has a window, the typed text of an open edit goes
    // to store(row, text), which answers true when it changed the row; the owner then
    // reports the row with code 29. The editor is hidden, and the owner repainted when an
    // edit was open.
    template <typename Store>
    void Close(MControl& owner, Store store) {
        const int row = m_row;
        m_row = -1;
        if (!HasWindow()) return;
        const bool changed = row >= 0 && store(row, TypedText());
        Hide();
        if (changed) owner.SendMessageW(BMC_EDIT_HIDDEN, 0, row);
        if (row >= 0) owner.UpdateControl(TRUE, FALSE);
    }
    // True when the rows about to change take the edited row with them: the edit is then
    // dropped, not stored. deletedRow -1: no row goes.
    bool IsLostWith(int deletedRow) const {
        return m_row >= 0 && (deletedRow == kAllRows || deletedRow == m_row);
    }
    // Ends the edit without storing.
    void Drop() {
        m_row = -1;
        Hide();
    }
    // Ends the editor with its owner: a live window is destroyed and its object deletes
    // itself; an object without a window is deleted here. The window asks a visible
    // owner's parent for a repaint as it ends, so an owner that is going away hides
    // itself first.
    void End();

private:
    bool HasWindow() const;
    void MoveOver(MControlFont* owner, CRect place);
    void ShowText(const CString& text);
    CString TypedText();
    void Hide();

    CEditWindow* m_editor = nullptr;
    int m_row = -1;
};

namespace row_list {

// The offset of a row list's view into its rows: 0 when the bar has no range or the rows
// fit, else the bar's share of the rows' overflow (rows x pitch - height).
int ViewOffset(const MScroll& bar, int rows, int pitch, int height);
// One wheel notch over a row list: ten row steps of the bar, down for direction 1,
// clamped, the thumb laid out anew. True when the position changed.
bool WheelNotch(MScroll& bar, UINT direction);

}  // namespace row_list
