/*
 * Puts an edit window over an MEdit field and hands the typed text back to it. Setup places,
 * creates and fills the window and sets m_bReady last; until then text changes, end keys and focus
 * loss are not passed to the field. When the window is destroyed, the field is given a null edit
 * window and the object deletes itself, so it must come from new.
 */
#include "InPlaceEdit.h"
#include "MEdit.h"
#include "PaintManager.h"

using namespace in_place_edit;

CEditWnd::CEditWnd(MEdit* owner) : m_pOwner(owner) {}

CEditWnd::~CEditWnd() = default;

void CEditWnd::KeepRetiredFont(HFONT font) {
    // The font already held is left alone, so Reset never runs on its own handle.
    if (font != m_hRetiredFont.Get()) m_hRetiredFont.Reset(font);
}

BOOL CEditWnd::Setup() {
    MEdit* owner = m_pOwner;
    if (!owner) return 0;
    PaintManager* manager = owner->GetManager();
    HWND parent = manager ? manager->GetPaintWnd() : nullptr;
    CRect place = owner->m_bOwnTextRect ? owner->m_rcText : owner->CalcTextRect(1);
    // Reached with an empty rectangle from either source, the field's own or the calculated one;
    // the place is then worked out from the whole box.
    if (place.IsRectEmpty()) {
        const CRect box = owner->GetRect();
        const int size = owner->GetFontWidth();
        place = CRect(box.left + 6, box.top, box.right - 6, box.bottom);
        if (owner->m_bMultLine) {
            place.DeflateRect(0, 6);
        } else {
            // Centres one line of text height plus 2. With a box top of 100, a height of 30 and a
            // size of 14, the top is 100 + 14 / 2 + 1 = 108 and the bottom 124.
            place.top = box.top + (box.Height() - size - 2) / 2 + 1;
            place.bottom = place.top + size + 2;
        }
    }
    DWORD style = PlaceOverLayered(manager, place) ? WS_POPUP | WS_VISIBLE : WS_CHILD;
    // These styles must be settled before Create, as an existing edit cannot be switched between
    // single and multiple lines. ES_NUMBER can still be added afterwards.
    style |= owner->m_bMultLine ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    UINT h = 0, v = 0;
    owner->GetAlignment(h, v);
    style |= AlignmentStyle(h);
    if (owner->m_bPassWord) style |= ES_PASSWORD;
    if (!Create(parent, L"", style, 0, place)) return 0;
    Prepare(*this, owner->GetDefaultFont(), owner->m_nLimitText, owner->m_strTitle, m_hShownFont);
    // ES_PASSWORD alone shows the system's mask character; this sets the field's own.
    if (owner->m_bPassWord) SendMessageW(EM_SETPASSWORDCHAR, owner->m_chPassWord, 0);
    EnableWindow(owner->IsEnabled());
    SendMessageW(EM_SETREADONLY, owner->m_bReadOnly ? TRUE : FALSE, 0);
    if (owner->m_bNumberOnly) ModifyStyle(0, ES_NUMBER);
    ShowFocused(*this);
    m_bReady = 1;
    return 1;
}

LRESULT CEditWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KILLFOCUS) {
        // The focus went to another window: the field closes its edit (code 29).
        const LRESULT answer = MWindow::OnWindowMessage(msg, wParam, lParam);
        // The base class has answered by now, and only the local answer is used after this call:
        // if closing the edit destroys the window, OnDestroyMessage has already deleted this
        // object.
        if (m_pOwner && m_bReady && ::IsWindowVisible(m_hWnd)) m_pOwner->OnEditFocusLost();
        return answer;
    }
    if (m_keys.Answer(
            *this, msg, wParam, lParam, [this] {
                if (m_pOwner && m_bReady) EndEdit(m_hWnd, *m_pOwner);
            },
            [this](bool backward) {
                if (m_pOwner && m_bReady) EndEditAndMoveOn(m_hWnd, *m_pOwner, backward);
            }))
        return 0;
    // Swallows the character when the field refuses it. The key handler has run before this, so a
    // key that ends the edit still works.
    if (msg == WM_CHAR && m_pOwner && !m_pOwner->GetCharMessage()) return 1;
    LRESULT answer = 0;
    if (AnswerForOwner(m_hWnd, msg, wParam, m_pOwner, m_hBrush, &m_bCaretPhase, answer, [this] { OnTextChanged(); }))
        return answer;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void CEditWnd::OnTextChanged() {
    if (m_bReady && m_pOwner) StoreTypedText(*this, *m_pOwner);
}

void CEditWnd::OnDestroyMessage(HWND) {
    if (MEdit* owner = m_pOwner) {
        owner->UpdateControl(TRUE, FALSE);
        owner->SetEditWindow(nullptr);
    }
    delete this;
}
