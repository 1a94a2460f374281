/*
 * Lays an edit window over the text of an MComboBox and passes typed text back to it. Setup sets
 * m_bReady as its last step, and before that neither changes nor the end keys reach the box. On
 * destruction the box is repainted and given a null edit window, and the object deletes itself, so
 * it must come from new.
 */
#include "InPlaceEdit.h"
#include "MComboBox.h"
#include "PaintManager.h"

using namespace in_place_edit;

CEditWnd2::CEditWnd2(MComboBox* owner) : m_pOwner(owner) {}

CEditWnd2::~CEditWnd2() = default;

BOOL CEditWnd2::Setup() {
    MComboBox* owner = m_pOwner;
    if (!owner) return 0;
    PaintManager* manager = owner->GetManager();
    HWND parent = manager ? manager->GetPaintWnd() : nullptr;
    CRect place = owner->CalcTextRect(1);
    if (place.IsRectEmpty()) {
        const CRect box = owner->GetRect();
        const int size = owner->GetFontWidth();
        // With a box top of 0, a height of 24 and a size of 12, the line starts at 10 / 2 + 1 = 6
        // and ends at 20.
        const int top = box.top + (box.Height() - size - 2) / 2 + 1;
        place = CRect(box.left + 6, top, box.right - 6, top + size + 2);
    }
    DWORD style = ChildOrPopupStyle(manager, place);
    UINT h = 0, v = 0;
    owner->GetAlignment(h, v);
    style |= AlignmentStyle(h);
    if (!Create(parent, L"", style, 0, place)) return 0;
    Prepare(*this, owner->GetDefaultFont(), owner->m_nEditLimit, owner->GetTitleEx(), m_hShownFont);
    EnableWindow(owner->IsEnabled());
    ShowFocused(*this);
    m_bReady = 1;
    return 1;
}

LRESULT CEditWnd2::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_keys.Answer(*this, msg, wParam, lParam, [this] {
            if (m_pOwner && m_bReady) EndEdit(m_hWnd, *m_pOwner);
        }))
        return 0;
    LRESULT answer = 0;
    if (AnswerForOwner(m_hWnd, msg, wParam, m_pOwner, m_hBrush, &m_bCaretPhase, answer, [this] { OnTextChanged(); }))
        return answer;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void CEditWnd2::OnTextChanged() {
    if (m_bReady && m_pOwner) StoreTypedText(*this, *m_pOwner);
}

void CEditWnd2::OnDestroyMessage(HWND) {
    if (MComboBox* owner = m_pOwner) {
        owner->UpdateControl(TRUE, FALSE);
        // The box must let go of its pointer before the delete below leaves it dangling.
        owner->SetEditWindow(nullptr);
    }
    delete this;
}
