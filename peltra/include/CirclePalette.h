// The colour wheel: the control's image drawn scaled over it, with a small ring the user
// drags within 80 pixels of the centre. The colour is taken from the wheel image at the
// ring's point, so it does not depend on what the window shows there (a layered window
// or a control drawn on top). Moves of the ring report code 27 with the colour, the
// release reports code 2 with it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API CirclePalette : public MControlFont {
public:
    CirclePalette(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CirclePalette() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // A new rect puts the ring at its starting point, or on the colour chosen when one was
    // (SetSelectColor, or a point picked).
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // The wheel image from the window's image cache; 0 without a manager or an image.
    BOOL SetImage(UINT resId, CString type, int count) override;
    BOOL SetImage(const wchar_t* file, int count) override;

    // Moves the ring to the point and picks the wheel's colour there, unless the point is
    // more than 80 pixels from the centre. Always 0.
    int MoveThumbPos(CPoint pt);
    // Distance of the point from the control's centre, truncated.
    int GetDistanse(CPoint pt) const;
    DWORD GetSelectColor() const { return m_color; }
    // The colour chosen elsewhere (a swatch, typed values): it becomes the selected colour
    // and the ring moves to the wheel's point of the nearest hue and saturation, without
    // a report. A ring already standing on the colour (picked there) stays; one that
    // cannot be placed yet (no image or size) is placed as soon as the wheel has them.
    void SetSelectColor(COLORREF colour);
    // The point the ring stands on, in window coordinates.
    CPoint GetRingCentre() const { return CPoint(m_rcRing.left + kRingHalf, m_rcRing.top + kRingHalf); }

private:
    static constexpr int kRingHalf = 5;
    // The wheel drawn at the control's size into m_pWheel (made again after a resize);
    // false without an image or a size.
    bool MakeWheel();
    // The wheel's colour at a client point, as the image is drawn over the control.
    bool WheelColourAt(CPoint pt, COLORREF& colour);
    BOOL TakeWheel(BOOL taken);
    // The ring on the wheel's point nearest to m_color; false when the wheel cannot be
    // made or holds no opaque point.
    bool PlaceRingOnColor();
    // Where a chosen colour's ring goes after the wheel changed (its rect, its image).
    void PlaceChosenRing();

    int m_nState = 0;  // 0 normal, 1 over the ring, 2 dragging
    RECT m_rcRing{};
    COLORREF m_color = 0x0000FF;
    // A colour was chosen (set or picked), and the ring stands on it now.
    bool m_colorChosen = false;
    bool m_ringOnColor = false;
    POINT m_ptLast{};
    // The wheel scaled to the control, kept to read colours from.
    std::unique_ptr<Gdiplus::Bitmap> m_pWheel;
};
