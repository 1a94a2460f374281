// Paint manager: the window as an OLE drop target.
#include "PaintManager.h"

BOOL PaintManager::InitDragDrop() { return 0; }

void PaintManager::OnDragOver(POINTL pt) {
    if (m_hTargetWnd && ::IsWindow(m_hTargetWnd))
        ::PostMessageW(m_hTargetWnd, WM_USER + 1001, 0, static_cast<LPARAM>((pt.x & 0xFFFF) | (pt.y << 16)));
}

bool PaintManager::OnDrop(FORMATETC*, STGMEDIUM&, DWORD*) { return true; }

// The drag of a control's picture, started by a move of the held mouse away from the
// press point. The cursor stays inside the window while it runs and the window gives up
// the capture, which the drag loop takes.
void PaintManager::RunDragSequence() {
    RECT window;
    const bool confined = m_hWnd && ::GetWindowRect(m_hWnd, &window) && ::ClipCursor(&window);
    ReleaseCapture();
    m_bCaptured = 0;
    // The OLE drag itself (data object with the drag image, drop source, DoDragDrop) is
    // run here once the library's drag-and-drop classes exist.
    m_bDragPending = 0;
    m_bLButtonDown = 0;
    if (confined) ::ClipCursor(nullptr);
}
