/*
 * Paints three kinds of plain background area: a translucent rounded one, one with a configurable
 * fill, corners and frame, and one with a centred title. Setters store the new look and call
 * UpdateControl; painting goes through DrawThroughCache, whose painter works from 0,0 in a picture
 * of the control's size. CRoundArea first tries DrawOpaqueFill, which writes directly to the
 * window's surface in window coordinates, and uses the cached picture only when that answers
 * false. Both ways must therefore give the same shape.
 */
#include "CArea.h"

#include <algorithm>
#include <cmath>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"
#include "OpaqueFill.h"

namespace {

// A COLORREF holds no alpha, so full opacity is set here.
Gdiplus::Color OpaqueColor(COLORREF colour) {
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

MControl* CreateArea(const ControlCreateArgs& a) { return new CArea(a.parent, a.id, a.rect, a.visible, a.enabled); }

MControl* CreateRoundArea(const ControlCreateArgs& a) {
    return new CRoundArea(a.parent, a.id, a.rect, a.visible, a.enabled);
}

MControl* CreateTextArea(const ControlCreateArgs& a) {
    return new CTextArea(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

// These objects register their creators during static initialisation. Of the three kinds, the text
// area is registered here for windows only, the other two for panels as well.
const ControlRegistration kWindowArea(ControlFactory::Window(), L"CArea", &CreateArea);
const ControlRegistration kWindowRoundArea(ControlFactory::Window(), L"CRoundArea", &CreateRoundArea);
const ControlRegistration kWindowTextArea(ControlFactory::Window(), L"CTextArea", &CreateTextArea);
const ControlRegistration kPanelArea(MPanel::Factory(), L"CArea", &CreateArea);
const ControlRegistration kPanelRoundArea(MPanel::Factory(), L"CRoundArea", &CreateRoundArea);

}  // namespace

// ---- CArea ----

CArea::CArea(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

void CArea::SetTransparent(int, int, COLORREF colour) {
    m_clrFill = colour;
    UpdateControl(TRUE, FALSE);
}

void CArea::SetFrame(BOOL show, Gdiplus::Color colour, int) {
    m_bFrame = show;
    m_frameColor = colour;
    UpdateControl(TRUE, FALSE);
}

void CArea::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        // Alpha 230 of 255 is about 90 percent, so a little of what lies underneath shows through.
        const Gdiplus::Color fill(230, GetRValue(m_clrFill), GetGValue(m_clrFill), GetBValue(m_clrFill));
        MRender::DrawRoundRectange(graphics, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 10.0f, fill);
    });
}

// ---- CRoundArea ----

CRoundArea::CRoundArea(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

void CRoundArea::SetColor(Gdiplus::Color colour) {
    m_fillColor = colour;
    UpdateControl(TRUE, FALSE);
}

void CRoundArea::SetRound(BOOL round) {
    m_bRound = round;
    UpdateControl(TRUE, FALSE);
}

void CRoundArea::SetFrame(BOOL show, Gdiplus::Color colour, int width) {
    m_bFrame = show;
    m_frameColor = colour;
    m_nFrameWidth = width;
    UpdateControl(TRUE, FALSE);
}

void CRoundArea::DrawControl(HDC& dc, CRect clip) {
    // When this answers false, the painter below draws the whole area, so a direct attempt that
    // stopped halfway is painted over.
    if (DrawOpaqueFill(dc, clip)) return;
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const float fw = static_cast<float>(m_nFrameWidth);
        const float radius = static_cast<float>(m_nRadius);
        Gdiplus::SolidBrush fill(m_fillColor);
        // Below 10 pixels either way the corners are dropped, and the frame with them.
        // DrawOpaqueFill uses the same limit for its corners.
        if (m_bRound && (w < 10 || h < 10)) {
            graphics.FillRectangle(&fill, 0, 0, w, h);
        } else if (m_bRound && m_bFrame) {
            // The shape is inset by one frame width on each side: with a frame of 2, a 100 x 40
            // area gets a 96 x 36 shape at 2,2. The pen is centred on that edge, so it stays
            // inside the picture.
            MRender::DrawRoundRectange(graphics, fw, fw, w - 2 * fw, h - 2 * fw, radius, m_frameColor, fw, m_fillColor);
        } else if (m_bRound) {
            MRender::DrawRoundRectange(graphics, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), radius,
                                       m_fillColor);
        } else {
            graphics.FillRectangle(&fill, 0, 0, w, h);
            if (m_bFrame) {
                Gdiplus::Pen pen(m_frameColor, fw);
                graphics.DrawRectangle(&pen, fw, fw, w - 2 * fw, h - 2 * fw);
            }
        }
    });
}

// An opaque area is written straight into the window's 32-bit surface: that costs no
// more than copying a kept picture of it, and the picture of a panel takes megabytes
// (and, the first time, the time to touch them). A frame is the outer shape in the
// frame's colour with the inner shape in the fill's colour over it: the band the frame's
// pen covers (centred on the shape drawn one frame width inside the area).
bool CRoundArea::DrawOpaqueFill(HDC dc, const CRect& clip) {
    const bool round = m_bRound && m_rect.Width() >= 10 && m_rect.Height() >= 10;
    // The radius counts only for round shapes; a rectangle ignores it, so 0 can be passed for one.
    const auto fill = [&](const CRect& rect, float radius, Gdiplus::Color colour) {
        return round ? FillOpaqueRoundRect(dc, rect, clip, radius, colour) : FillOpaqueRect(dc, rect, clip, colour);
    };
    bool drawn = false;
    if (!m_bFrame) {
        // Both colours must be opaque because the inner shape is laid over the frame's colour: a
        // translucent fill would mix with the frame instead of with the window.
        drawn = fill(m_rect, static_cast<float>(m_nRadius), m_fillColor);
    } else if (m_frameColor.GetA() == 255 && m_fillColor.GetA() == 255 && m_nFrameWidth > 0) {
        const int width = m_nFrameWidth;
        const int outerInset = width / 2;
        // For a frame of 2 the insets are 1 and 3, the band a 2 pixel pen covers when centred 2
        // pixels inside. For 3 they are 1 and 4: the half pixel is rounded outwards and the band
        // stays 3 wide.
        const int innerInset = outerInset + width;
        CRect outer = m_rect, inner = m_rect;
        outer.DeflateRect(outerInset, outerInset);
        inner.DeflateRect(innerInset, innerInset);
        // The radii follow the band's two edges so that the corners stay concentric: radius 8 with
        // a frame of 2 gives 9 outside and 7 inside.
        const float outerRadius = static_cast<float>(m_nRadius + width - outerInset);
        // A wide frame can use up the whole radius: radius 3 with a frame of 8 gives 3 + 8 - 12 =
        // -1, which is raised to 1.
        const float innerRadius = static_cast<float>(std::max(1, m_nRadius + width - innerInset));
        // Both shapes or neither: the inner one's corners must fit inside it (the outer
        // one is larger), and the surface is the same for both. A plain rectangle is
        // filled whole first, as far as its edge outside the frame.
        const int innerCorner = static_cast<int>(std::ceil(innerRadius)) + 1;
        // An inner radius of 7 needs corners of 8, so the inner shape must be at least 16 x 16.
        const bool innerFits = round ? inner.Width() >= 2 * innerCorner && inner.Height() >= 2 * innerCorner : !inner.IsRectEmpty();
        // The order matters, as each fill covers part of the one before, and the first failure
        // stops the rest. Round areas skip the whole fill because the strip outside their frame
        // has to keep the window's pixels.
        drawn = innerFits && (round || fill(m_rect, 0.0f, m_fillColor)) && fill(outer, outerRadius, m_frameColor) &&
                fill(inner, innerRadius, m_fillColor);
    }
    if (!drawn) return false;
    // The kept picture no longer matches what is on the window, and dropping it gives back its
    // memory.
    m_memSurface.Reset();
    m_bUpdate = 1;   // drawn as it is now: not a stale picture to be drawn whole
    return true;
}

// ---- CTextArea ----

CTextArea::CTextArea(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

void CTextArea::SetTransparent(int, int, COLORREF back) {
    m_clrBack = back;
    UpdateControl(TRUE, FALSE);
}

void CTextArea::SetFrame(BOOL show, Gdiplus::Color colour, int) {
    m_bFrame = show;
    m_frameColor = colour;
    UpdateControl(TRUE, FALSE);
}

void CTextArea::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        Gdiplus::SolidBrush back(OpaqueColor(m_clrBack));
        if (m_bFrame) {
            Gdiplus::SolidBrush frame(m_frameColor);
            // The frame is a full rectangle in its own colour; the background then covers all but
            // a one pixel border.
            graphics.FillRectangle(&frame, 0, 0, w, h);
            graphics.FillRectangle(&back, 1, 1, w - 2, h - 2);
        } else {
            graphics.FillRectangle(&back, 0, 0, w, h);
        }
        if (m_strTitle.IsEmpty()) return;
        Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
        // Without a font family the background and frame drawn so far remain and only the title is
        // left out.
        if (!family) return;
        // With UnitPixel, m_nFontWidth is the font's em size in pixels, independent of the
        // screen's DPI.
        Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
        graphics.SetTextRenderingHint(m_textHint);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        const Gdiplus::RectF layout(0.0f, 0.0f, static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(h));
        graphics.DrawString(m_strTitle, m_strTitle.GetLength(), &font, layout, &format, m_pTextBrush);
    });
}
