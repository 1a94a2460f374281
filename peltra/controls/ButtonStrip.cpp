/*
 * Draws the cells and titles of strip buttons with GDI+ and runs their push-button input. The
 * caller owns the state, passed by reference: the input functions work out the next state, store
 * it, then ask the control for a repaint. Titles go through one font builder and one set of format
 * flags, so measured and drawn text agree. Images come from the skin folder as shared holders and
 * are cut into cells of equal width.
 */
#include "ButtonStrip.h"

#include "Manager.h"
#include "MRender.h"

namespace button_strip {

TextStyle TextStyleOf(MControlFont& control, Gdiplus::TextRenderingHint hint) {
    return {control.GetFontFamily(control.GetTextFont()), control.GetFontWidth(), control.GetFontStyle(), hint};
}

namespace {

// The style's font; the regular face when the family has no face of the style, and the
// system's sans-serif family when the window has none.
std::unique_ptr<Gdiplus::Font> FontOf(const TextStyle& style) {
    const Gdiplus::FontFamily* family = style.family ? style.family : Gdiplus::FontFamily::GenericSansSerif();
    const float size = static_cast<float>(style.size > 0 ? style.size : 12);
    auto font = std::make_unique<Gdiplus::Font>(family, size, style.style, Gdiplus::UnitPixel);
    // GDI+ reports a failed constructor through the status, not an exception, so it has to be
    // asked before the font is used.
    if (font->GetLastStatus() != Gdiplus::Ok)
        font = std::make_unique<Gdiplus::Font>(family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    return font;
}

}  // namespace

void DrawTitle(Gdiplus::Graphics& graphics, const TextStyle& style, const wchar_t* text, const Gdiplus::RectF& rect,
               Gdiplus::Color color, Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical) {
    if (!text || !*text) return;
    const std::unique_ptr<Gdiplus::Font> font = FontOf(style);
    Gdiplus::StringFormat format;
    format.SetFormatFlags(kTitleFormatFlags);
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    Gdiplus::SolidBrush brush(color);
    graphics.SetTextRenderingHint(style.hint);
    graphics.DrawString(text, -1, font.get(), rect, &format, &brush);
}

Gdiplus::Size MeasureTitle(const TextStyle& style, const wchar_t* text) {
    const std::unique_ptr<Gdiplus::Font> font = FontOf(style);
    Gdiplus::StringFormat format;
    // The flags must match those of DrawTitle; otherwise a width measured here, such as one with
    // trailing spaces, would not fit what is drawn.
    format.SetFormatFlags(kTitleFormatFlags);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    return MRender::GetTextBounds(*font, format, CString(text));
}

void DrawSkinCell(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int cellWidth, int height, int cell,
                  const CRect& dst, int corner) {
    if (!image) return;
    MRender::DrawImageFrame(graphics, image, dst, cell * cellWidth, 0, cellWidth, height, corner);
}

void DrawImageCell(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int cellWidth, int height, int cell, int x,
                   int y) {
    if (!image) return;
    graphics.DrawImage(image, Gdiplus::Rect(x, y, cellWidth, height), cell * cellWidth, 0, cellWidth, height,
                       Gdiplus::UnitPixel);
}

void DrawButtonTitle(Gdiplus::Graphics& graphics, const TextStyle& style, const wchar_t* title, int cell, int w,
                     int h, const CRect& textRect, Gdiplus::Color color) {
    // Example: in pressed cell 2 of a strip with w = 80 and an empty textRect, d is 1 and the
    // title's rectangle starts at (161, 1), still 80 wide.
    const int d = PressedOffset(cell);
    const Gdiplus::RectF rect = textRect.IsRectEmpty()
                                    ? CellRect(cell * w + d, d, w, h)
                                    : CellRect(cell * w + textRect.left + d, textRect.top + d, textRect.Width(),
                                               textRect.Height());
    DrawTitle(graphics, style, title, rect, cell == 3 ? Gdiplus::Color(kDisabledText) : color,
              Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
}

void SetHandCursor(bool inside) { ::SetCursor(::LoadCursorW(nullptr, inside ? IDC_HAND : IDC_ARROW)); }

BOOL ShowState(MControl& control, int& state, int next, bool rebuild) {
    // An unchanged state costs no repaint, which matters because mouse moves arrive here
    // continually.
    if (next == state) return 0;
    state = next;
    if (rebuild)
        Rebuild(control);
    else
        RepaintCell(control);
    return 1;
}

BOOL PushMouseMove(MControl& control, int& state, CPoint pt, bool cursor) {
    // A pressed button keeps its pressed look while the pointer moves, even outside it;
    // PushLButtonUp settles the state.
    if (!control.IsEnabled() || state == 2) return 0;
    const bool inside = control.GetRect().PtInRect(pt);
    if (cursor) SetHandCursor(inside);
    return ShowState(control, state, inside ? 1 : 0);
}

BOOL PushLButtonDown(MControl& control, int& state, CPoint pt, bool cursor) {
    if (!control.IsEnabled() || !control.GetRect().PtInRect(pt)) return 0;
    if (cursor) SetHandCursor(true);
    const int old = state;
    state = 2;
    control.SendMessageW(BMC_LBUTTON_DOWN, 0, 0);
    // A second press while already in state 2 still sends the notification above, but needs no
    // repaint and answers 0.
    if (state == old) return 0;
    RepaintCell(control);
    return 1;
}

BOOL PushLButtonUp(MControl& control, int& state, CPoint pt, bool notifyFirst) {
    if (!control.IsEnabled()) return 0;
    const bool inside = control.GetRect().PtInRect(pt);
    // A click needs both ends: state 2 from a press here and a release inside. Pressing, dragging
    // out and releasing gives next = 0 and no click; releasing inside after a press elsewhere
    // gives at most hover.
    const bool clicked = inside && state == 2;
    const int next = inside ? 1 : 0;
    if (next == state) return 0;
    state = next;
    if (clicked && notifyFirst) control.SendMessageW(BMC_CLICK, 0, 0);
    RepaintCell(control);
    if (clicked && !notifyFirst) control.SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}

void PushSetEnabled(MControl& control, int& state, BOOL enabled, bool always) {
    // The negations reduce both flags to true or false, so any two non-zero values count as equal.
    if (!always && !control.IsEnabled() == !enabled) return;
    // The qualified name calls the base version directly, so a control whose SetControlEnabled
    // override calls this function does not recurse.
    control.MControl::SetControlEnabled(enabled);
    state = enabled ? 0 : 3;
    RepaintCell(control);
}

SharedImages::Image LoadSkinImage(const wchar_t* file) { return SharedImages::FromSkinFolder(file); }

BOOL LoadIconStrip(const wchar_t* file, int cells, SharedImages::Image& icon, int& cellWidth,
                   int& height, int& count) {
    SharedImages::Image loaded = LoadSkinImage(file);
    // The outputs are written only after this test, which also keeps a zero cell count out of the
    // division. A width of 130 with 4 cells gives cells of 32; the 2 columns left over are not
    // used.
    if (!loaded || cells <= 0) return 0;
    cellWidth = static_cast<int>(loaded->GetWidth()) / cells;
    height = static_cast<int>(loaded->GetHeight());
    count = cells;
    icon = std::move(loaded);
    return 1;
}

}  // namespace button_strip
