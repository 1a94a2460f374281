/*
 * Ties a popup window to its paint manager: window messages, initialisation, control updates,
 * control creation and lookup, and background settings are all handed to the one m_PaintManager.
 * The object adds little itself beyond the link to its parent, through which it passes
 * notifications upwards.
 */
#include "MPopupWnd.h"

#include "MControl.h"
#include "WindowDispatch.h"

MPopupWnd::MPopupWnd() = default;

// The body runs before members are destroyed, so messages sent while the window is going down
// still find m_PaintManager alive. Overrides in derived classes are no longer reached by then.
MPopupWnd::~MPopupWnd() { DestroyWindow(); }

// ---- Window part ----

LRESULT MPopupWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(m_PaintManager, msg, wParam, lParam);
}

BOOL MPopupWnd::OnInitDialog() { return InitPopup(m_PaintManager); }

MObject* MPopupWnd::GetParent() { return m_pParent; }

// ---- MObject part ----

LRESULT MPopupWnd::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    return m_PaintManager.OnControlUpdate(rect, erase, control);
}

LRESULT MPopupWnd::SendMessageToParent(UINT code, UINT wParam, LPARAM lParam) {
    // The cast yields null both for a missing parent and for one that is not an MControl; either
    // way the sender gets 0, which a control's own answer may also be.
    auto* control = dynamic_cast<MControl*>(GetParent());
    return control ? control->OnMessage(0, code, wParam, lParam) : 0;
}

// ---- Controls ----

MControl* MPopupWnd::CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                                   BOOL enabled) {
    return m_PaintManager.CreateControl(1u, this, className, id, rc, title, visible, enabled);
}

MControl* MPopupWnd::CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                                BOOL enabled) {
    // Differs from CreateControl only in the leading 0u, where that passes 1u.
    return m_PaintManager.CreateControl(0u, this, className, id, rc, title, visible, enabled);
}

MControl* MPopupWnd::GetControl(UINT id) { return m_PaintManager.GetControl(id); }

// ---- Background and window look ----

BOOL MPopupWnd::LoadBKImage(CString fileName) { return m_PaintManager.LoadBKImage(fileName); }

BOOL MPopupWnd::LoadBKImage(UINT resId, CString resType) { return m_PaintManager.LoadBKImage(resId, resType); }

void MPopupWnd::SetBackMode(enumBackMode mode, int corner) { m_PaintManager.SetBackMode(mode, corner); }

void MPopupWnd::SetScrollResID(UINT vertical, UINT horizontal) { m_PaintManager.SetScrollResID(vertical, horizontal); }

void MPopupWnd::SetLayeredWindow(BOOL layered) { m_PaintManager.SetLayeredWindow(layered); }

void MPopupWnd::SetupBackTranslucent() { ApplyBackTranslucency(m_hWnd, m_clrKey, m_nAlpha); }
