/*
 * Creates an edit window over its owner and then copies changed text straight into the owner's
 * title. A message goes to the key handler first, then to the shared in-place handling, and last
 * to the base class. m_bCreated is set at the end of CreateEdit, so text changes and end keys
 * during set-up do not touch the owner. The object must come from new, because OnDestroyMessage
 * deletes it.
 */
#include "CEditWindow.h"

#include "InPlaceEdit.h"
#include "PaintManager.h"

using namespace in_place_edit;

CEditWindow::~CEditWindow() = default;

BOOL CEditWindow::CreateEdit(MControlFont* owner, CRect rect) {
    m_pOwner = owner;
    if (!owner) return 0;
    if (rect.IsRectEmpty()) {
        const CRect box = owner->GetRect();
        // The sides come in by 6 pixels: a box from 10 to 110 gives an edit from 16 to 104.
        rect = CRect(box.left + 6, box.top, box.right - 6, box.bottom);
        PlaceOnRowLine(rect, *owner, box.top, box.Height());
    }
    PaintManager* manager = owner->GetManager();
    DWORD style = ChildOrPopupStyle(manager, rect);
    UINT h = 0, v = 0;
    owner->GetAlignment(h, v);
    style |= AlignmentStyle(h);
    if (!Create(manager ? manager->GetPaintWnd() : nullptr, L"", style, 0, rect)) return 0;
    Prepare(*this, GetEditFont(), m_nLimitText, owner->GetTitle(), m_hShownFont);
    EnableWindow(owner->IsEnabled());
    if (m_bNumberOnly) ModifyStyle(0, ES_NUMBER);
    ShowFocused(*this);
    m_bCreated = 1;
    return 1;
}

HFONT CEditWindow::GetEditFont() {
    // A font once made is returned as it is, so a later change of the owner's font has no effect
    // here.
    if (m_hFont || !m_pOwner) return m_hFont.Get();
    const int style = m_pOwner->GetFontStyle();
    // The bits are those of GDI+ FontStyle: 1 bold, 4 underline, 2 italic. A style of 3 passes
    // true, false, true.
    m_hFont.Reset(MakeEditFont(m_pOwner->GetTextFont(), EditFontHeight(m_pOwner->GetFontWidth()), (style & 1) != 0,
                               (style & 4) != 0, (style & 2) != 0));
    return m_hFont.Get();
}

LRESULT CEditWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto tab = [this](bool backward) {
        if (m_onTab && m_bCreated) {
            m_onTab(backward);
        } else {
            EndEdit();
        }
    };
    if (m_keys.Answer(*this, msg, wParam, lParam, [this] { EndEdit(); }, tab)) return 0;
    LRESULT answer = 0;
    if (AnswerShared(m_hWnd, msg, wParam, m_pOwner ? m_pOwner->GetManager() : nullptr, m_hBrush, m_clrBack, m_clrText,
                     nullptr, answer, [this] { OnTextChanged(); }))
        return answer;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void CEditWindow::OnTextChanged() {
    MControlFont* owner = m_pOwner;
    if (!m_bCreated || !owner) return;
    CString text;
    GetWindowTextW(text);
    // A change that leaves the same text stops here, so the parent is not notified twice for one
    // title.
    if (text == owner->GetTitle()) return;
    // The title is stored first, so a parent that reads it while handling BMC_EDIT_CHANGED gets
    // the new text.
    owner->SetTitle(text);
    if (MObject* parent = owner->GetParantObject()) {
        parent->OnBaseMessage(owner->GetControlID(), BMC_EDIT_CHANGED, 0, 0);
        parent->OnControlUpdate(owner->GetRect(), 1, owner);
    }
}

void CEditWindow::EndEdit() {
    // The qualified name is needed: inside the class, plain EndEdit finds this member, which takes
    // no arguments.
    if (m_bCreated && m_pOwner) in_place_edit::EndEdit(m_hWnd, *m_pOwner);
}

void CEditWindow::OnDestroyMessage(HWND) {
    if (m_pOwner && m_pOwner->IsVisible()) {
        if (MObject* parent = m_pOwner->GetParantObject()) parent->OnControlUpdate(m_pOwner->GetRect(), 1, m_pOwner);
    }
    // This has to precede the delete, since the reference is itself held in a member.
    if (m_ppOwnerRef) *m_ppOwnerRef = nullptr;
    delete this;
}
