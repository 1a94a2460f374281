// What the picture controls share: loading an image strip they own, the six ways of
// placing its first cell, and the show-mode change rule.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CString.h"
#include "MPicture.h"
#include "SharedImages.h"

// A loaded strip: the image (shared with every other holder of the same file or
// resource) and the size of one of its cells.
struct LoadedStrip {
    SharedImages::Image image;
    int cellWidth = 0;
    int height = 0;
    int cells = 1;  // the count asked for, at least 1
};

// The skin folder's file, or a resource of the program module, cut into cells (a count
// below 1 counts as 1). No image when it cannot be loaded.
LoadedStrip LoadSkinStrip(const wchar_t* file, int cells);
LoadedStrip LoadResourceStrip(UINT id, const CString& type, int cells);

// Where a control keeps a strip it holds: the holder, the pointer it draws with, the
// cell size. A strip without an image empties them.
struct StripSlot {
    SharedImages::Image& owner;
    Gdiplus::Image*& image;
    int& cellWidth;
    int& height;
    int* cells = nullptr;  // receives the strip's count, when given
};
// Moves the strip into the slot, freeing the image held before; true when it had one.
bool AdoptStrip(LoadedStrip&& strip, const StripSlot& slot);
// The same only for a strip with an image: a failed load keeps the image held. TRUE
// when the strip was taken.
BOOL TakeStrip(LoadedStrip&& strip, const StripSlot& slot);

// The cell (cellX, 0, cellWidth, cellHeight) of the image placed over (0, 0, w, h) as
// the placement says; halign and valign are the control's alignments (mode 0), custom
// the source rectangle of mode 5. A NULL image or an empty cell draws nothing.
struct PlacedCell {
    Gdiplus::Image* image;
    int cellX;
    int cellWidth;
    int cellHeight;
};
void DrawPlacedImage(Gdiplus::Graphics& graphics, const PlacedCell& cell, int w, int h,
                     const ImagePlacement& placement, UINT halign, UINT valign, const CRect* custom);

// Cells at least this large are drawn unscaled only where they have ink.
constexpr int kInkedPartMinPixels = 256 * 256;
// The part of the cell (cellX, 0, cw, ch) holding every pixel that is not fully
// transparent, in cell coordinates; the whole cell when its pixels cannot be read, empty
// when it has none. A cell drawn unscaled over what is there changes nothing where it is
// fully transparent, while GDI+ under Wine blends every pixel it is given in software: a
// window's background picture, transparent but for a thin line, is 1.4 million of them.
CRect InkedPart(Gdiplus::Image* image, int cellX, int cw, int ch);
// The part (cell coordinates) of the cell drawn unscaled, the cell's top left at (x, y).
void DrawCellPart(Gdiplus::Graphics& graphics, const PlacedCell& cell, const CRect& part, int x, int y);
// Where mode 0 puts the top left of a cw x ch cell in a w x h control.
CPoint AlignedOrigin(int cw, int ch, int w, int h, UINT halign, UINT valign);

// The cell drawn stretched over dest.
void DrawStretched(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const Gdiplus::Rect& dest, int sx, int sy,
                   int sw, int sh);

// Stores the mode and corner when the mode differs, or in mode 3 the corner differs;
// true when it did.
bool ChangeShowMode(ImagePlacement& placement, enumShowMode mode, int corner);
// Mode 4 with the four margins.
void SetFrameMargins(ImagePlacement& placement, int left, int top, int right, int bottom);
