/*
 * Loads images cut into a row of equal cells and draws one cell into a control's area. The loaders
 * build a LoadedStrip, which AdoptStrip or TakeStrip moves into the caller's own fields through
 * the references in a StripSlot. DrawPlacedImage then picks a drawing routine from the placement's
 * mode, and ChangeShowMode and SetFrameMargins write that placement. Nothing is kept here between
 * calls: the strip, the raw pointer and the placement all belong to the caller, who must hold the
 * image's owner for as long as it draws.
 */
#include "ImagePlacement.h"

#include <algorithm>

#include "MRender.h"
#include "Manager.h"

namespace {

LoadedStrip Cut(SharedImages::Image loaded, int cells) {
    LoadedStrip strip;
    // A count below 1 counts as 1: the width is divided by it.
    strip.cells = std::max(cells, 1);
    strip.image = std::move(loaded);
    // A failed load keeps both sizes at 0, which DrawPlacedImage treats as nothing to draw.
    if (!strip.image) return strip;
    const UINT count = static_cast<UINT>(strip.cells);
    // The division drops the remainder: a width of 100 with 3 cells gives cells of 33, and the
    // last column belongs to none.
    strip.cellWidth = static_cast<int>(strip.image->GetWidth() / count);
    strip.height = static_cast<int>(strip.image->GetHeight());
    return strip;
}

}  // namespace

CRect InkedPart(Gdiplus::Image* image, int cellX, int cw, int ch) {
    const CRect whole(0, 0, cw, ch);
    // Only a bitmap has pixels to lock, and a format without alpha is opaque throughout, so
    // scanning could not shrink the cell.
    if (image->GetType() != Gdiplus::ImageTypeBitmap || !Gdiplus::IsAlphaPixelFormat(image->GetPixelFormat()))
        return whole;
    auto* bitmap = static_cast<Gdiplus::Bitmap*>(image);
    // Only the cell is locked, so row[0] below is image column cellX and the result is in cell
    // coordinates.
    Gdiplus::Rect cell(cellX, 0, cw, ch);
    Gdiplus::BitmapData data{};
    if (bitmap->LockBits(&cell, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return whole;
    // Starts inside out, so the first row with ink sets every side; if no row has any, left stays
    // above right and the result is empty.
    CRect inked(cw, ch, 0, 0);
    for (int y = 0; y < ch; ++y) {
        // Stride counts bytes and can be negative, hence the signed arithmetic on a BYTE pointer.
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(data.Scan0) +
                                                         static_cast<ptrdiff_t>(y) * data.Stride);
        int first = 0;
        while (first < cw && (row[first] >> 24) == 0) ++first;
        // Skipping a blank row also guarantees that the backward scan stops, at column first at
        // the latest.
        if (first == cw) continue;
        int last = cw - 1;
        while ((row[last] >> 24) == 0) --last;
        inked.left = std::min<LONG>(inked.left, first);
        // Right and bottom are exclusive: ink in columns 3 to 7 gives left 3 and right 8, a width
        // of 5.
        inked.right = std::max<LONG>(inked.right, last + 1);
        inked.top = std::min<LONG>(inked.top, y);
        inked.bottom = y + 1;
    }
    bitmap->UnlockBits(&data);
    return inked.left < inked.right ? inked : CRect();
}

void DrawCellPart(Gdiplus::Graphics& graphics, const PlacedCell& cell, const CRect& part, int x, int y) {
    if (part.IsRectEmpty()) return;
    graphics.DrawImage(cell.image, Gdiplus::Rect(x + part.left, y + part.top, part.Width(), part.Height()),
                       cell.cellX + part.left, part.top, part.Width(), part.Height(), Gdiplus::UnitPixel);
}

// Codes other than those tested centre the cell. A 100 wide cell centred in a 60 wide control
// starts at -20, so it overhangs both sides equally.
CPoint AlignedOrigin(int cw, int ch, int w, int h, UINT halign, UINT valign) {
    return CPoint(halign == 0 ? 0 : halign == 2 ? w - cw : (w - cw) / 2,
                  valign == 0 ? 0 : valign == 8 ? h - ch : (h - ch) / 2);
}

namespace {

// The cell drawn unscaled with its top left at (x, y); a large cell only where it has ink.
void DrawCellUnscaled(Gdiplus::Graphics& graphics, const PlacedCell& cell, int x, int y) {
    const int cw = cell.cellWidth;
    const int ch = cell.cellHeight;
    const bool large = cw * ch >= kInkedPartMinPixels;
    DrawCellPart(graphics, cell, large ? InkedPart(cell.image, cell.cellX, cw, ch) : CRect(0, 0, cw, ch), x, y);
}

}  // namespace

LoadedStrip LoadSkinStrip(const wchar_t* file, int cells) {
    if (!file) return {};
    return Cut(SharedImages::FromFile(GetSkinFolder() + file), cells);
}

LoadedStrip LoadResourceStrip(UINT id, const CString& type, int cells) {
    return Cut(SharedImages::FromResource(Manager::m_hInstance, id, type), cells);
}

bool AdoptStrip(LoadedStrip&& strip, const StripSlot& slot) {
    // The raw pointer is cleared before the owner lets go of the old image, so the slot does not
    // point at a freed one in between. The slot is const, but its members are references, so these
    // writes reach the caller's fields.
    slot.image = nullptr;
    slot.owner = std::move(strip.image);
    slot.image = slot.owner.get();
    slot.cellWidth = slot.image ? strip.cellWidth : 0;
    slot.height = slot.image ? strip.height : 0;
    if (slot.image && slot.cells) *slot.cells = strip.cells;
    return slot.image != nullptr;
}

BOOL TakeStrip(LoadedStrip&& strip, const StripSlot& slot) {
    if (!strip.image) return FALSE;
    AdoptStrip(std::move(strip), slot);
    return TRUE;
}

void DrawStretched(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const Gdiplus::Rect& dest, int sx, int sy,
                   int sw, int sh) {
    // Mirrored edges keep the border pixels from blending with transparency outside
    // the source rectangle; pixel areas (not centres) make the destination's edges
    // whole pixels.
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    // The graphics object is the caller's, so its offset mode is put back after drawing.
    const Gdiplus::PixelOffsetMode offset = graphics.GetPixelOffsetMode();
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(image, dest, sx, sy, sw, sh, Gdiplus::UnitPixel, &attributes);
    graphics.SetPixelOffsetMode(offset);
}

void DrawPlacedImage(Gdiplus::Graphics& graphics, const PlacedCell& cell, int w, int h,
                     const ImagePlacement& placement, UINT halign, UINT valign, const CRect* custom) {
    const int cw = cell.cellWidth;
    const int ch = cell.cellHeight;
    // The tiling loops step by cw and ch and would not end with a zero step.
    if (!cell.image || cw <= 0 || ch <= 0 || w <= 0 || h <= 0) return;
    switch (placement.mode) {
    case SHOW_MODE_ALIGNED: {
        const CPoint origin = AlignedOrigin(cw, ch, w, h, halign, valign);
        DrawCellUnscaled(graphics, cell, origin.x, origin.y);
        break;
    }
    case SHOW_MODE_TILED:
        for (int y = 0; y < h; y += ch) {
            for (int x = 0; x < w; x += cw) {
                // The last column and row are cropped, not scaled: with w 100 and cw 30, tiles
                // start at 0, 30, 60 and 90, the last 10 wide.
                const int pw = std::min(cw, w - x);
                const int ph = std::min(ch, h - y);
                graphics.DrawImage(cell.image, Gdiplus::Rect(x, y, pw, ph), cell.cellX, 0, pw, ph, Gdiplus::UnitPixel);
            }
        }
        break;
    case SHOW_MODE_STRETCHED:
        DrawStretched(graphics, cell.image, Gdiplus::Rect(0, 0, w, h), cell.cellX, 0, cw, ch);
        break;
    case SHOW_MODE_FRAME:
        MRender::DrawImageFrame(graphics, cell.image, CRect(0, 0, w, h), cell.cellX, 0, cw, ch, placement.corner);
        break;
    case SHOW_MODE_FRAME_MID:
        MRender::DrawImageFrameMID(graphics, cell.image, CRect(0, 0, w, h), cell.cellX, 0, cw, ch, placement.left,
                                   placement.top, placement.right, placement.bottom);
        break;
    case SHOW_MODE_CUSTOM:
        // The custom rectangle is in image coordinates, so cellX plays no part.
        if (custom && !custom->IsRectEmpty())
            DrawStretched(graphics, cell.image, Gdiplus::Rect(0, 0, w, h), custom->left, custom->top,
                          custom->Width(), custom->Height());
        break;
    default:
        break;
    }
}

bool ChangeShowMode(ImagePlacement& placement, enumShowMode mode, int corner) {
    // A new corner alone counts only in SHOW_MODE_FRAME; with any other unchanged mode it is not
    // stored.
    const bool changed = mode != placement.mode || (mode == SHOW_MODE_FRAME && corner != placement.corner);
    if (!changed) return false;
    placement.mode = mode;
    placement.corner = corner;
    return true;
}

void SetFrameMargins(ImagePlacement& placement, int left, int top, int right, int bottom) {
    placement.left = left;
    placement.top = top;
    placement.right = right;
    placement.bottom = bottom;
    placement.mode = SHOW_MODE_FRAME_MID;
}
