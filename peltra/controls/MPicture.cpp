#include "MPicture.h"

#include "ControlCache.h"
#include "ControlFactory.h"
#include "ImagePlacement.h"
#include "MPanel.h"

namespace {

MControl* CreatePicture(const ControlCreateArgs& a) { return new MPicture(a.parent, a.id, a.rect, a.visible, a.enabled); }

const ControlRegistration kWindowPicture(ControlFactory::Window(), L"MPicture", &CreatePicture);
const ControlRegistration kPanelPicture(MPanel::Factory(), L"MPicture", &CreatePicture);

}  // namespace

MPicture::MPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {
    m_nImageCount = 1;
}

MPicture::~MPicture() { m_pImage = nullptr; }

StripSlot MPicture::ImageSlot() { return {m_ownedImage, m_pImage, m_nImageWidth, m_nImageHeight, &m_nImageCount}; }

// The image held goes first, whether or not the new one loads.
BOOL MPicture::SetImage(const wchar_t* file, int cells) {
    const bool loaded = AdoptStrip(LoadSkinStrip(file, cells), ImageSlot());
    RequestRepaint();
    return loaded ? TRUE : FALSE;
}

BOOL MPicture::SetImage(UINT resId, CString type, int cells) {
    if (!TakeStrip(LoadResourceStrip(resId, type, cells), ImageSlot())) return FALSE;
    RequestRepaint();
    return TRUE;
}

int MPicture::SetShowMode(enumShowMode mode, int corner) {
    if (!ChangeShowMode(m_placement, mode, corner)) return 0;
    RequestRepaint();
    return 1;
}

int MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
    SetFrameMargins(m_placement, left, top, right, bottom);
    RequestRepaint();
    return 1;
}

void MPicture::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        if (!m_pImage) return;
        Gdiplus::Graphics graphics(memory);
        DrawPlacedImage(graphics, {m_pImage, 0, m_nImageWidth, m_nImageHeight}, w, h, m_placement, m_uAlignment,
                        m_uVAlignment, &m_rcCustom);
    });
}
