// The hue and lightness field with a saturation strip beside it. A 400 x 360 bitmap holds
// the field (hue 0..359 across, lightness 0..199 down) and the strip (saturation down),
// computed from the HSL model and stretched onto the control. A press on the field picks
// hue and lightness, the strip picks saturation; a press that changes the colour reports
// code 27 with it, and every move while the strip is dragged reports 27 with 0.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class BitmapDc;

class PELTRA_API MPalette : public MControlFont {
public:
    MPalette(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~MPalette() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Lays out the field and the strip, recomputes the bitmap and places the ring.
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // The wheel is swallowed.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    COLORREF GetSelectColor() const;
    // Moves the ring and the strip to the colour; reports nothing.
    void SetSelectColor(COLORREF colour);
    // The strip's thumb from the skin folder, 4 cells of which the first is drawn. A file
    // that cannot be loaded leaves the strip without a thumb. Always 0.
    int SetThumbImage(const wchar_t* file);
    // The drawn height of the field and the strip; the layout follows at the next
    // SetControlRect.
    void SetPalletHeight(int height);
    int GetPalletHeight() const { return m_nPalletHeight; }

private:
    // The bitmap: a 32-bit DIB section of its own, whatever the display's depth.
    bool CreatePaletteBitmap();
    void StorePixel(int x, int y, COLORREF colour);
    void UpdatePaletteData();
    void UpdateBarData();
    void LayOut();
    void PlaceRing();
    int PaletteWidth() const { return m_rcPalette.right - m_rcPalette.left; }
    // Hue and lightness from a point of the field; the ring follows, kept on the field.
    void PickOnField(CPoint pt);
    void PickOnStrip(CPoint pt);
    void DrawPalette(HDC dc, int w, int h);
    void DrawThumb(HDC dc);

    std::unique_ptr<BitmapDc> m_pPalette;
    BYTE* m_pBits = nullptr;  // the DIB section's pixels, top-down rows
    std::unique_ptr<Gdiplus::Image> m_pThumb;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    COLORREF m_lastColor;
    int m_nHue = 180;
    int m_nSaturation = 200;
    int m_nLightness = 120;
    int m_nPalletHeight = 150;
    int m_nStripWidth = 16;
    POINT m_ptRing{};
    RECT m_rcPalette{};
    RECT m_rcStrip{};
    RECT m_rcThumb{};
    int m_nStripDrag = 0;
    int m_nPaletteDrag = 0;
};
