// The main window's building and placing: the frame (WindowFrame) first, the pages after
// the first paint (BuildPages), and window dragging.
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
#include "Manager.h"
#include "RegistrySettings.h"

// --- building ---

void KeyboardDlg::InitUI(CRect client) {
    m_frame->BuildControls();
    // The pages follow the first paint (BuildPages).
    UISize(client);
}

void KeyboardDlg::UISize(CRect client) {
    // Nothing to place before InitUI has made the frame (the library sizes the window
    // while it is being created).
    if (!m_frame->IsBuilt()) return;
    m_frame->PlaceControls(client);
    if (!m_pagesBuilt) return;
    LayoutKeyPage(client);
    if (m_pAdvancedKeyPage) m_advancedPage->Layout(client);
    m_macroPage->Layout(client);
    m_lightingPage->Layout(client);
    if (m_pPerformancePage) m_perfPage->Layout(client);
    m_settingsPage->Layout(client);
}

// --- dragging, popups ---

BOOL KeyboardDlg::OnLButtonDown(UINT flags, CPoint pt) {
    // A press on the window's background drags the window: where no control takes the
    // mouse (the frame's decorations take none). A press on a control, or on a page, is
    // theirs: the system's move loop would take the button's release from them.
    if (m_PaintManager.ControlAt(flags, pt)) return 0;
    ::ReleaseCapture();
    ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return 0;
}

