// Dialog: the drop shadow settings, acting on the paint manager's shadow.
#include "MDialog.h"

void MDialog::CreateShadow(BOOL show, bool reregister) { m_PaintManager.CreateShadow(show, reregister); }
// The BOOL results of this and the four setters below are the paint manager's own answers, passed
// on unchanged.
BOOL MDialog::SetSize(int size) { return m_PaintManager.SetSize(size); }
BOOL MDialog::SetSharpness(UINT sharpness) { return m_PaintManager.SetSharpness(sharpness); }
BOOL MDialog::SetDarkness(UINT darkness) { return m_PaintManager.SetDarkness(darkness); }
BOOL MDialog::SetPosition(int x, int y) { return m_PaintManager.SetPosition(x, y); }
BOOL MDialog::SetShadowColor(DWORD color) { return m_PaintManager.SetShadowColor(color); }
// A plain 0 as the first argument fits this overload and the resource one equally well and does
// not compile, so give a typed value such as 0u.
void MDialog::SetShadowImage(const wchar_t* fileName, CRect corners) { m_PaintManager.SetShadowImage(fileName, corners); }
void MDialog::SetShadowImage(UINT resId, CRect corners) { m_PaintManager.SetShadowImage(resId, corners); }
void MDialog::SetShadowShow(BOOL show) { m_PaintManager.SetShadowShow(show); }
