/*
 * Places, fills, reads and destroys the editor window over a list row, and turns a scroll bar's
 * position into a view offset for the rows. Show reaches MoveOver only with an existing editor and
 * then ShowText, which tests HasWindow as the other text and visibility steps do. End forgets the
 * row first, then the editor.
 */
#include "RowEditor.h"

#include "InPlaceEdit.h"

bool RowEditSession::HasWindow() const {
    return m_editor && m_editor->GetSafeHwnd() && ::IsWindow(m_editor->GetSafeHwnd());
}

void RowEditSession::MoveOver(MControlFont* owner, CRect place) {
    in_place_edit::PlaceOverLayered(owner ? owner->GetManager() : nullptr, place);
    m_editor->MoveWindow(&place, TRUE);
}

void RowEditSession::ShowText(const CString& text) {
    if (!HasWindow()) return;
    m_editor->SetWindowTextW(text);
    m_editor->ShowWindow(SW_SHOW);
    m_editor->SendMessageW(EM_SETSEL, 0, -1);
    m_editor->SetFocus();
}

CString RowEditSession::TypedText() {
    CString text;
    if (HasWindow()) m_editor->GetWindowTextW(text);
    return text;
}

void RowEditSession::Hide() {
    if (HasWindow()) m_editor->ShowWindow(SW_HIDE);
}

void RowEditSession::End() {
    m_row = -1;
    CEditWindow* ending = m_editor;
    if (!ending) return;
    if (HasWindow())
        ::DestroyWindow(ending->GetSafeHwnd());
    else
        delete ending;
    m_editor = nullptr;
}

namespace row_list {

int ViewOffset(const MScroll& bar, int rows, int pitch, int height) {
    const int range = bar.GetScrollMaxRange();
    const long long overflow = static_cast<long long>(rows) * pitch - height;
    // Rows that fit start at the top, wherever the bar was left.
    if (range <= 0 || overflow <= 0) return 0;
    // With 20 rows of pitch 30 in a height of 400, 200 overflow, so position 50 of range 100 gives
    // 100. The 64-bit product cannot overflow int on long lists.
    return static_cast<int>(static_cast<long long>(bar.GetScrollCurrentPos()) * overflow / range);
}

bool WheelNotch(MScroll& bar, UINT direction) {
    constexpr int kStepsPerNotch = 10;
    return bar.ScrollRow(direction == 1 ? kStepsPerNotch : -kStepsPerNotch) != 0;
}

}  // namespace row_list
