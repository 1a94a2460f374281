// What every state-strip button shares: drawing the strip into the control's drawing
// cache and copying one cell, title text in the control's font, the push-button input
// state machine (0 normal, 1 hover, 2 pressed, 3 disabled), the group walk of the
// grouped buttons, and loading an owned image from the skin folder.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "CString.h"
#include "ControlCache.h"
#include "MControl.h"
#include "MControlFont.h"
#include "SharedImages.h"

namespace button_strip {

// The cell a four-state button shows for `state`: the disabled cell while the control
// is disabled, whatever the state says (a button created disabled, or given a new check
// while disabled, has not been through SetControlEnabled).
inline int ShownCell(const MControl& control, int state) { return control.IsEnabled() ? state : 3; }

// A strip of `cells` cells drawn through DrawCellStripOnDemand, each cell when first
// shown by paint(graphics, cell, w, h) with a transparent text background.
template <typename PaintCell>
void DrawStrip(MControl& control, const BitmapDc& surface, HDC& dc, int cells, int shown, PaintCell paint) {
    DrawCellStripOnDemand(control, surface, dc, cells, shown, [&](HDC memory, int cell, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        ::SetBkMode(memory, TRANSPARENT);
        paint(graphics, cell, w, h);
    });
}

// The font a button draws its title with.
struct TextStyle {
    Gdiplus::FontFamily* family;  // NULL: the system's sans-serif family
    int size;                     // pixels
    Gdiplus::FontStyle style;
    Gdiplus::TextRenderingHint hint;
};
TextStyle TextStyleOf(MControlFont& control, Gdiplus::TextRenderingHint hint);

// Flags of every button title: no wrapping, trailing spaces measured.
constexpr int kTitleFormatFlags = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;

// Draws text in the rectangle with the alignments (Near, Center, Far).
void DrawTitle(Gdiplus::Graphics& graphics, const TextStyle& style, const wchar_t* text, const Gdiplus::RectF& rect,
               Gdiplus::Color color, Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical);
// The extent of the text with near alignment.
Gdiplus::Size MeasureTitle(const TextStyle& style, const wchar_t* text);

// The pressed offset: text moves one pixel right and down in the pressed cell.
inline int PressedOffset(int cell) { return cell == 2 ? 1 : 0; }
inline Gdiplus::RectF CellRect(int x, int y, int w, int h) {
    return Gdiplus::RectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

// Cell `cell` of a skin strip stretched over dst as a nine-part frame with the corner
// size; nothing without an image.
void DrawSkinCell(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int cellWidth, int height, int cell,
                  const CRect& dst, int corner);
// Cell `cell` of a strip at its natural size with its top-left corner at (x, y).
void DrawImageCell(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int cellWidth, int height, int cell, int x,
                   int y);
// A framed button's title in strip cell `cell` of w x h: centred both ways in the cell,
// or in textRect (relative to the cell) when it is not empty; grey in the disabled cell;
// moved by the pressed offset.
void DrawButtonTitle(Gdiplus::Graphics& graphics, const TextStyle& style, const wchar_t* title, int cell, int w,
                     int h, const CRect& textRect, Gdiplus::Color color);
constexpr Gdiplus::ARGB kDisabledText = 0xFF808080;

// The hand cursor inside the button, the arrow outside.
void SetHandCursor(bool inside);

// Shows `next` as the control's state: when it differs from `state`, stores it and sends
// a cell repaint (a rebuild request with `rebuild`, for the controls that draw only the
// look of their state). Answers whether the state changed. Every state step of the
// buttons, and of the controls with a button's face, ends here.
BOOL ShowState(MControl& control, int& state, int next, bool rebuild = false);

// The push-button state machine. Each answers whether the state changed; a change has
// been shown by a cell repaint, and the notifications have been sent.
BOOL PushMouseMove(MControl& control, int& state, CPoint pt, bool cursor);
BOOL PushLButtonDown(MControl& control, int& state, CPoint pt, bool cursor);
// notifyFirst: the click is reported before the cell repaint.
BOOL PushLButtonUp(MControl& control, int& state, CPoint pt, bool notifyFirst = false);
// Stores the enabled flag (state 0, or 3 when disabled) and repaints the cell; nothing
// when the flag is unchanged unless always is set.
void PushSetEnabled(MControl& control, int& state, BOOL enabled, bool always = false);

// A cell repaint (the strip is kept) or a rebuild request (the strip is drawn again),
// both only while the control is visible.
inline void RepaintCell(MControl& control) { control.UpdateControl(FALSE, FALSE); }
inline void Rebuild(MControl& control) { control.UpdateControl(TRUE, FALSE); }

// Visits, under the lock that guards it, the list of controls that holds `self`: the
// dialog's own list when the parent is a dialog, the parent control's children when it
// is a control. visit(control) is called for every non-empty entry. Answers 0 without a
// parent, or when the parent is neither a dialog nor a control, else 1.
template <typename Visit>
BOOL ForEachSibling(MControl& self, Visit visit);

// An image from the skin folder, held by the caller (and shared with every other holder
// of the same file); NULL when it cannot be loaded.
SharedImages::Image LoadSkinImage(const wchar_t* file);
// Loads a held icon strip: on success the icon is replaced (the old one released) and
// its cell width, height and count set; answers 0 and keeps everything otherwise.
BOOL LoadIconStrip(const wchar_t* file, int cells, SharedImages::Image& icon, int& cellWidth,
                   int& height, int& count);

}  // namespace button_strip

#include "ButtonStripWalk.h"
