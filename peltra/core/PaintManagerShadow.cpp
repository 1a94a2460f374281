// Paint manager: the window's drop shadow, forwarded to the embedded MShadow.
#include "Manager.h"
#include "PaintManager.h"

// Passes the window's shadow settings straight to m_shadow and keeps no copy here; CreateShadow
// does the class-wide MShadow setup first, then hands over the show flag before attaching the
// shadow to this window.
void PaintManager::CreateShadow(BOOL show, bool reregister) {
    MShadow::Initialize(Manager::m_hInstance, reregister);
    m_shadow.ShowShadow(show);
    m_shadow.Create(this);
}

// No range check here: the shadow's own answer goes back unchanged, as in the four setters below.
BOOL PaintManager::SetSize(int size) { return m_shadow.SetSize(size); }
BOOL PaintManager::SetSharpness(UINT sharpness) { return m_shadow.SetSharpness(sharpness); }
BOOL PaintManager::SetDarkness(UINT darkness) { return m_shadow.SetDarkness(darkness); }
BOOL PaintManager::SetPosition(int x, int y) { return m_shadow.SetPosition(x, y); }
BOOL PaintManager::SetShadowColor(COLORREF color) { return m_shadow.SetColor(color); }

// Corners are passed on whatever SetImage did, and neither outcome reaches the caller.
void PaintManager::SetShadowImage(const wchar_t* fileName, CRect corners) {
    m_shadow.SetImage(fileName);
    m_shadow.SetShadowCorner(corners);  // refused when a value is negative
}

void PaintManager::SetShadowImage(UINT resourceId, CRect corners) {
    m_shadow.SetImage(resourceId);
    m_shadow.SetShadowCorner(corners);
}

void PaintManager::SetShadowShow(BOOL show) { m_shadow.ShowShadow(show); }
// Opposite sense to SetShadowShow: a nonzero value asks for the shadow to be off.
void PaintManager::DisableShadow(BOOL disable) { m_shadow.DisableShadow(disable); }
