// The main window's building and placing: the frame (WindowFrame) first, the pages after
// the first paint (StartSequence), and window dragging.
#include <windows.h>

#include "AppMessage.h"
#include "CArea.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "MTabCtrl.h"
#include "MTabLayout.h"
#include "Manager.h"
#include "RegistrySettings.h"

// --- building ---

void KeyboardDlg::InitUI(CRect client) {
    m_frame->BuildControls();
    // The pages follow the first paint (StartSequence).
    UISize(client);
}

void KeyboardDlg::UISize(CRect client) {
    // Nothing to place before InitUI has made the frame (the library sizes the window
    // while it is being created).
    if (!m_frame->IsBuilt()) return;
    m_frame->PlaceControls(client);
    m_start.LayoutBuiltPages(client);
}

// --- dragging, popups ---

namespace {
// Plain filled areas are decorations: the frame's and the pages' backgrounds.
bool IsPlainArea(MControl& control) {
    return dynamic_cast<CArea*>(&control) || dynamic_cast<CRoundArea*>(&control);
}

// Whether a press at the point that reaches `control` lands on background: a plain area,
// or a page's panel where none of its visible controls but plain areas lies.
bool IsBackgroundAt(MControl& control, CPoint pt) {
    if (IsPlainArea(control)) return true;
    if (!dynamic_cast<MTabLayout*>(&control)) return false;
    ScopedLock lock(control.GetControlsLock());
    for (MControl* child : *control.GetControls()) {
        if (child->IsVisible() && child->GetRresponse() && child->PtInRect(pt) && !IsBackgroundAt(*child, pt)) return false;
    }
    return true;
}
}  // namespace

BOOL KeyboardDlg::OnLButtonDown(UINT flags, CPoint pt) {
    // A press on the window's background drags the window: where no control takes the
    // mouse (the frame's decorations take none), or on a page where only its plain areas
    // lie. A press on a control is the control's: the system's move loop would take the
    // button's release from it.
    if (MControl* target = m_PaintManager.ControlAt(flags, pt); target && !IsBackgroundAt(*target, pt)) return 0;
    ::ReleaseCapture();
    ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return 0;
}

