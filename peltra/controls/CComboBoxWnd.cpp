/*
 * Builds the list in InitUI and forwards items, colours, fonts and keys to it through m_pList,
 * which is null until then. Clicks from the list and Return from the keyboard meet in OnMessage,
 * which reports the row to the parent and then closes the window. Before InitUI the list setters
 * do nothing and AddItem returns -1.
 */
#include "CComboBoxWnd.h"

CComboBoxWnd::CComboBoxWnd() { m_PaintManager.SetBackColor(0xE6E6E6, 0x969696); }

CComboBoxWnd::~CComboBoxWnd() = default;

void CComboBoxWnd::InitUI(CRect client) {
    m_PaintManager.SetLayeredWindow(TRUE);
    // A client of 100 by 80 at the origin gives the list (2, 2, 98, 78), so a rim two pixels wide
    // stays uncovered.
    const CRect inside(client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
    m_pList = static_cast<CComboBoxList*>(CreateControl(L"CComboBoxList", kListId, inside, nullptr, TRUE, TRUE));
}

// Leaves the list at the rectangle InitUI gave it.
void CComboBoxWnd::UISize(CRect) {}

LRESULT CComboBoxWnd::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if (ctrlId != kListId || code != BMC_CLICK) return 0;
    // The choice goes out before CloseWindow, so the box hears of the row ahead of the closed
    // message that OnDestroy sends.
    SendMessageToParent(BMC_CLICK, static_cast<UINT>(wParam), lParam);
    CloseWindow();
    return 1;
}

LRESULT CComboBoxWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && m_pList) {
        if (wParam == VK_RETURN) {
            // The marked row is chosen as a click chooses it; with none marked the list
            // closes as Esc closes it.
            const int row = m_pList->GetHoverRow();
            // With three items, rows 0 to 2 are chosen; -1 or 3 only closes the window.
            if (row >= 0 && row < m_pList->GetItemCount())
                OnMessage(kListId, BMC_CLICK, static_cast<WPARAM>(row), CComboBoxList::kRowChoice);
            else
                CloseWindow();
            return 0;
        }
        // A key that MoveMark does not take goes on to the base class.
        if (m_pList->MoveMark(static_cast<UINT>(wParam))) return 0;
    }
    return MPopupWnd::OnWindowMessage(msg, wParam, lParam);
}

void CComboBoxWnd::MarkRow(int row) {
    if (m_pList) m_pList->MarkRow(row);
}

BOOL CComboBoxWnd::OnDestroy() {
    SendMessageToParent(BMC_DROPDOWN_CLOSED, 0, 0);
    return 0;
}

BOOL CComboBoxWnd::LoadBKImage(CString fileName) {
    SetBackMode(BACK_MODE_FRAME, 6);
    return m_PaintManager.LoadBKImage(fileName);
}

BOOL CComboBoxWnd::LoadBKImage(UINT resId, CString resType) {
    SetBackMode(BACK_MODE_FRAME, 6);
    return m_PaintManager.LoadBKImage(resId, resType);
}

int CComboBoxWnd::AddItem(const wchar_t* text, LONG data, const wchar_t* text2, Gdiplus::Color colour) {
    return m_pList ? m_pList->AddItem(text, data, text2, colour) : -1;
}

void CComboBoxWnd::UpdateList() {
    if (m_pList && m_pList->IsVisible()) m_pList->UpdateControl(TRUE, FALSE);
}

void CComboBoxWnd::SetListTextColor(Gdiplus::Color colour) {
    if (m_pList) m_pList->SetTextColor(colour);
}

void CComboBoxWnd::SetListFont(const wchar_t* face, int size, int style) {
    if (m_pList) m_pList->SetFont(face, size, static_cast<Gdiplus::FontStyle>(style));
}

void CComboBoxWnd::SetListAlignment(int align) {
    if (!m_pList) return;
    UINT h = 0, v = 0;
    m_pList->GetAlignment(h, v);
    // Only the horizontal value counts; an unchanged one returns here and spares the repaint.
    if (h == static_cast<UINT>(align)) return;
    // SetAlignment repaints a visible list with rebuild.
    m_pList->SetAlignment(static_cast<UINT>(align));
}
