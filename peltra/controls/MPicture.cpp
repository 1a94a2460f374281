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
    m_imageFile = file ? file : L"";
    const bool loaded = AdoptStrip(LoadSkinStrip(file, cells), ImageSlot());
    RequestRepaint();
    return loaded ? TRUE : FALSE;
}

BOOL MPicture::SetImage(UINT resId, CString type, int cells) {
    if (!TakeStrip(LoadResourceStrip(resId, type, cells), ImageSlot())) return FALSE;
    m_imageFile.Empty();
    RequestRepaint();
    return TRUE;
}

int MPicture::SetShowMode(enumShowMode mode, int corner) {
    if (!ChangeShowMode(m_placement, mode, corner)) return 0;
    LoadWholeImageAgain();
    RequestRepaint();
    return 1;
}

int MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
    SetFrameMargins(m_placement, left, top, right, bottom);
    LoadWholeImageAgain();
    RequestRepaint();
    return 1;
}

void MPicture::DrawControl(HDC& dc, CRect clip) {
    if (DrawSparseImage(dc, clip)) return;
    LoadWholeImageAgain();
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        if (!m_pImage) return;
        Gdiplus::Graphics graphics(memory);
        DrawPlacedImage(graphics, {m_pImage, 0, m_nImageWidth, m_nImageHeight}, w, h, m_placement, m_uAlignment,
                        m_uVAlignment, &m_rcCustom);
    });
}

// A large image drawn unscaled that is transparent but for a small part of it (a window's
// background picture with a line on it) is drawn straight into the window's surface, only
// where it has ink: a kept picture of it would take megabytes to hold a few drawn pixels.
void MPicture::KeepOnlyTheInk() {
    if (InkOnly() || m_imageFile.IsEmpty() || m_inked.IsRectEmpty() || m_nImageCount != 1 ||
        m_pImage->GetType() != Gdiplus::ImageTypeBitmap)
        return;
    const Gdiplus::PixelFormat format = m_pImage->GetPixelFormat();
    Gdiplus::Bitmap* ink = static_cast<Gdiplus::Bitmap*>(m_pImage)->Clone(
        m_inked.left, m_inked.top, m_inked.Width(), m_inked.Height(),
        (format & PixelFormatIndexed) ? PixelFormat32bppARGB : format);
    if (!ink || ink->GetLastStatus() != Gdiplus::Ok) {
        delete ink;
        return;
    }
    m_ownedImage.reset(ink);
    m_pImage = ink;
    m_inkOnlyImage = ink;
    m_inkedOf = ink;
}

void MPicture::LoadWholeImageAgain() {
    if (!InkOnly()) return;
    m_inkOnlyImage = nullptr;
    const CString file = m_imageFile;
    AdoptStrip(LoadSkinStrip(file, m_nImageCount), ImageSlot());
    m_imageFile = file;
}

MControl* MPicture::TopControlAt(const CRect& area) {
    MControl* top = MControlFont::TopControlAt(area);
    // Only a picture drawn as a sparse image at its place and with its image now.
    if (top != this || m_inkedOf != m_pImage || !m_bUpdate || m_memSurface.Dc()) return top;
    CRect common;
    return common.IntersectRect(&m_inkedInWindow, &area) ? this : nullptr;
}

bool MPicture::DrawSparseImage(HDC dc, const CRect& clip) {
    const int cw = m_nImageWidth;
    const int ch = m_nImageHeight;
    if (!m_pImage || m_placement.mode != SHOW_MODE_ALIGNED || cw <= 0 || ch <= 0 || cw * ch < kInkedPartMinPixels)
        return false;
    if (!InkOnly() && (m_inkedOf != m_pImage || m_inkedSize.cx != cw || m_inkedSize.cy != ch)) {
        m_inked = InkedPart(m_pImage, 0, cw, ch);
        m_inkedOf = m_pImage;
        m_inkedSize = CSize(cw, ch);
    }
    // Little ink: at most a quarter of the image.
    if (4LL * m_inked.Width() * m_inked.Height() > static_cast<long long>(cw) * ch) return false;
    KeepOnlyTheInk();
    CRect drawn = m_rect;
    drawn &= clip;
    const CPoint origin = AlignedOrigin(cw, ch, m_rect.Width(), m_rect.Height(), m_uAlignment, m_uVAlignment);
    m_inkedInWindow = m_inked;
    m_inkedInWindow.OffsetRect(m_rect.left + origin.x, m_rect.top + origin.y);
    m_inkedInWindow &= m_rect;
    if (!drawn.IsRectEmpty() && !m_inked.IsRectEmpty()) {
        Gdiplus::Graphics graphics(dc);
        graphics.SetClip(Gdiplus::Rect(drawn.left, drawn.top, drawn.Width(), drawn.Height()));
        const int x = m_rect.left + origin.x, y = m_rect.top + origin.y;
        if (InkOnly())
            graphics.DrawImage(m_pImage, Gdiplus::Rect(x + m_inked.left, y + m_inked.top, m_inked.Width(), m_inked.Height()),
                               0, 0, m_inked.Width(), m_inked.Height(), Gdiplus::UnitPixel);
        else
            DrawCellPart(graphics, {m_pImage, 0, cw, ch}, m_inked, x, y);
    }
    m_memSurface.Reset();
    m_bUpdate = 1;   // drawn as it is now: not a stale picture to be drawn whole
    return true;
}
