// Paint manager: the window as an OLE drop target.
#include "PaintManager.h"

BOOL PaintManager::InitDragDrop() { return 0; }

void PaintManager::OnDragOver(POINTL pt) {
    if (m_hTargetWnd && ::IsWindow(m_hTargetWnd))
        ::PostMessageW(m_hTargetWnd, WM_USER + 1001, 0, static_cast<LPARAM>((pt.x & 0xFFFF) | (pt.y << 16)));
}

bool PaintManager::OnDrop(FORMATETC*, STGMEDIUM&, DWORD*) { return true; }
