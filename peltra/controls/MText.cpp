/*
 * Draws a text label with an optional image on its left, an optional shadow and one marked piece
 * in a colour of its own. DrawControl goes through a cached surface to DrawLabel, which paints
 * back, image and then text. The text is offered to DrawMarked first; when that finds no mark, it
 * is drawn as one line, or wrapped by LayOutLines and placed by DrawLines. TextHeight wraps
 * through the same LayOutLines, so that a height asked for beforehand agrees with the wrapped
 * lines drawn at that width.
 */
#include "MText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "GdiScope.h"
#include "MPanel.h"
#include "MRender.h"
#include "TextLines.h"

namespace {

MControl* CreateText(const ControlCreateArgs& a) { return new MText(a.parent, a.id, a.rect, a.title, a.visible); }

// One creator goes under the same name into both factories, so that a window and a panel can each
// make the label by its class name.
const ControlRegistration kWindowText(ControlFactory::Window(), L"MText", &CreateText);
const ControlRegistration kPanelText(MPanel::Factory(), L"MText", &CreateText);

// Format flags: one line (no wrapping, trailing spaces measured), or lines that may reach
// beyond the layout rectangle. The label breaks its lines itself (TextLines.h) and hands
// GDI+ lines that fit: left to GDI+, a Chinese line could start with "，".
constexpr INT kSingleLineFlags = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
constexpr INT kMultiLineFlags = Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
// Gap between the image and the text, and around the marked piece.
constexpr int kImageGap = 5;
constexpr int kMarkGap = 2;
// Layout width of a marked piece: it never wraps.
constexpr Gdiplus::REAL kUnlimitedWidth = 100000.0f;

// The value is compared as a whole, not bit by bit: 1 is centre, 2 is far, and a combination such
// as 5 ends at near.
Gdiplus::StringAlignment HorizontalAlignment(UINT h) {
    if (h == 1) return Gdiplus::StringAlignmentCenter;
    if (h == 2) return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

// Compared as a whole like the horizontal value: 4 is centre, 8 is far, and 6 would give near.
Gdiplus::StringAlignment VerticalAlignment(UINT v) {
    if (v == 4) return Gdiplus::StringAlignmentCenter;
    if (v == 8) return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

// The text drawn in the layout, after its shadow one pixel right and down when on.
void DrawWithShadow(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font& font,
                    const Gdiplus::RectF& layout, const Gdiplus::StringFormat& format, const Gdiplus::Brush& brush,
                    const Gdiplus::Color* shadow) {
    // DrawMarked hands over empty pieces when the mark opens or ends the title; they stop here.
    if (text.IsEmpty()) return;
    if (shadow) {
        const Gdiplus::SolidBrush shadowBrush(*shadow);
        const Gdiplus::RectF moved(layout.X + 1, layout.Y + 1, layout.Width, layout.Height);
        graphics.DrawString(text, text.GetLength(), &font, moved, &format, &shadowBrush);
    }
    graphics.DrawString(text, text.GetLength(), &font, layout, &format, &brush);
}

}  // namespace

// The base gets a fixed 0 in the place where MenuItem passes its enabled flag, so a label starts
// disabled.
MText::MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible)
    : MControlFont(parent, id, rect, title, visible, 0, 1) {}

MText::~MText() = default;

// What OnMessage answers is dropped: the sender gets 0 in each case.
LRESULT MText::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    OnMessage(ctrlId, code, wParam, lParam);
    return 0;
}

// A position drag reported by control 1 is the one message that matters here, and it leads to
// nothing more than a repaint.
LRESULT MText::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (ctrlId == 1 && code == BMC_POSITION_DRAG) RequestRepaint();
    return 0;
}

// Asks for no repaint, unlike the mark setters below: whoever moves the label has to see to that.
void MText::SetControlRect(CRect rect) { m_rect = rect; }

BOOL MText::OnControlScroll(int, UINT, CPoint) { return 1; }

// ---- Setters ----

void MText::SetMarkText(const wchar_t* mark) {
    // Colour and start stay as they were. The comparison comes first so that setting the same mark
    // again costs no repaint.
    const CString text(mark);
    if (text == m_strMarkText) return;
    m_strMarkText = text;
    RequestRepaint();
}

void MText::SetMarkText(const wchar_t* mark, Gdiplus::Color colour, int start) {
    const CString text(mark);
    // Gdiplus::Color has no comparison of its own, so the packed ARGB values are compared.
    if (text == m_strMarkText && colour.GetValue() == m_markColor.GetValue() && start == m_nMarkStart) return;
    m_strMarkText = text;
    m_markColor = colour;
    m_nMarkStart = start;
    RequestRepaint();
}

void MText::SetMarkText(const wchar_t* title, const wchar_t* mark, Gdiplus::Color colour, int start) {
    const CString newTitle(title);
    const CString text(mark);
    // All four values must be equal to skip the work: a new start alone can move the mark to
    // another occurrence of the same text.
    if (newTitle == GetControlTitle() && text == m_strMarkText && colour.GetValue() == m_markColor.GetValue() &&
        start == m_nMarkStart) {
        return;
    }
    ClearGDIFont();
    SetControlTitle(newTitle);
    m_strMarkText = text;
    m_markColor = colour;
    m_nMarkStart = start;
    RequestRepaint();
}

// The last argument is ignored, and the mark keeps its earlier start and colour. If that start
// lies beyond the end of the new title, DrawMarked finds nothing and the title is drawn plain.
void MText::SetTitleMarkText(const wchar_t* title, const wchar_t* mark, int) {
    const CString newTitle(title);
    const CString text(mark);
    if (newTitle == GetControlTitle() && text == m_strMarkText) return;
    ClearGDIFont();
    SetControlTitle(newTitle);
    m_strMarkText = text;
    RequestRepaint();
}

void MText::EnableTextBack(BOOL enable, Gdiplus::Color colour) {
    // Both sides are negated to compare them as truth values: 1 and 2 count as the same state.
    if (!enable != !m_bTextBack) {
        m_bTextBack = enable;
        m_backColor = colour;
    }
    RequestRepaint();
}

// ---- Drawing ----

void MText::DrawControl(HDC& dc, CRect) {
    // DrawLabel works in the surface's own coordinates, from 0,0 to w,h, and not in those of
    // m_rect.
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawLabel(memory, w, h); });
}

void MText::DrawLabel(HDC dc, int w, int h) {
    // Without a back colour the picture already holds what lies under the label.
    ::SetBkMode(dc, TRANSPARENT);
    Gdiplus::Graphics graphics(dc);
    if (m_bTextBack) {
        const Gdiplus::SolidBrush back(m_backColor);
        graphics.FillRectangle(&back, 0, 0, w, h);
    }
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);

    // Left edge of the text: 0 without an image; with one 16 wide it becomes 16 + 5 = 21.
    int x = 0;
    if (m_pImage) {
        // Centred over the height and drawn unscaled: in a label 30 high, an image 16 high starts
        // at 7, and one 40 high at -5, losing the same amount at both ends.
        const Gdiplus::Rect cell(0, (h - m_nImageHeight) / 2, m_nImageWidth, m_nImageHeight);
        graphics.DrawImage(m_pImage, cell, 0, 0, m_nImageWidth, m_nImageHeight, Gdiplus::UnitPixel);
        x = m_nImageWidth + kImageGap;
    }

    const CString title = GetControlTitle();
    // From here on a missing title or font family just ends the drawing; back and image are
    // already painted and stay.
    if (title.IsEmpty()) return;
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
    if (!family) return;
    // Despite its name m_nFontWidth is the em size of the font, in pixels because of UnitPixel.
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(m_bMultiLine ? kMultiLineFlags : kSingleLineFlags);
    format.SetAlignment(HorizontalAlignment(m_uAlignment));
    // For several lines m_bVCenter overrules m_uVAlignment; a single line takes no notice of it.
    format.SetLineAlignment(m_bMultiLine && m_bVCenter ? Gdiplus::StringAlignmentCenter
                                                       : VerticalAlignment(m_uVAlignment));
    // Tried before the multi-line case, so a title with a marked piece is not wrapped even when
    // m_bMultiLine is on.
    if (DrawMarked(graphics, font, format, x, h)) return;

    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(x), 0.0f, static_cast<Gdiplus::REAL>(w - x),
                                static_cast<Gdiplus::REAL>(h));
    if (!m_bMultiLine) {
        DrawWithShadow(graphics, title, font, layout, format, *m_pTextBrush, m_bShadow ? &m_shadowColor : nullptr);
        return;
    }
    DrawLines(graphics, LayOutLines(graphics, font, format, layout.Width), font, format, layout);
}

// The width is the room for the text alone. Both callers take the image and its gap off first; if
// only one did, the measured and the drawn lines would break at different words.
MText::Lines MText::LayOutLines(Gdiplus::Graphics& graphics, const Gdiplus::Font& font,
                                const Gdiplus::StringFormat& format, float width) {
    Lines laid;
    laid.lines = text_lines::Wrap(GetControlTitle().str(), width, graphics, font, format);
    laid.lineHeight = font.GetHeight(&graphics);
    return laid;
}

void MText::DrawLines(Gdiplus::Graphics& graphics, const Lines& laid, const Gdiplus::Font& font,
                      const Gdiplus::StringFormat& format, const Gdiplus::RectF& layout) {
    // Each line on its own, one line height below the one before: GDI+ given the lines
    // joined would break a line again wherever its own measure of the width falls short
    // of the one the lines were made with, leaving a word alone on a line.
    Gdiplus::StringFormat lineFormat(kSingleLineFlags | Gdiplus::StringFormatFlagsNoClip);
    lineFormat.SetAlignment(format.GetAlignment());
    // The vertical alignment is used once, for the whole block, through top below. Inside its own
    // rectangle each line stays at the upper edge.
    lineFormat.SetLineAlignment(Gdiplus::StringAlignmentNear);
    const float height = laid.lineHeight * static_cast<float>(laid.lines.size());
    // Lines taller than the label start at its top, so that the first ones show whole.
    float top = layout.Y;
    // In a label 100 high, three lines of 20 take 60: centred they start at 20, at the far end at
    // 40. Six lines take 120, the difference falls below zero and max keeps the start at layout.Y.
    if (format.GetLineAlignment() == Gdiplus::StringAlignmentCenter)
        top += std::max(0.0f, (layout.Height - height) / 2.0f);
    else if (format.GetLineAlignment() == Gdiplus::StringAlignmentFar)
        top += std::max(0.0f, layout.Height - height);
    const Gdiplus::Color* shadow = m_bShadow ? &m_shadowColor : nullptr;
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        const Gdiplus::RectF line(layout.X, top + laid.lineHeight * static_cast<float>(i), layout.Width, laid.lineHeight);
        DrawWithShadow(graphics, CString(laid.lines[i].c_str()), font, line, lineFormat, *m_pTextBrush, shadow);
    }
}

// Answers the height the text needs at this width, rounded up so that a fraction of a pixel does
// not cut the last line. It is 0 for an empty title, an unknown font family or a surface that
// cannot be made. A single-line label gives one line height whatever the width.
int MText::TextHeight(int width) {
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
    const CString title = GetControlTitle();
    if (!family || title.IsEmpty()) return 0;
    // Measured in the kind of surface the label draws into.
    BitmapDc scratch;
    if (!scratch.MakeDib(nullptr, 1, 1, BitmapDc::Rows::BottomUp)) return 0;
    Gdiplus::Graphics graphics(scratch.Dc());
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
    if (!m_bMultiLine) return static_cast<int>(std::ceil(font.GetHeight(&graphics)));
    // The same room as in DrawLabel: at width 200 with an image 16 wide, 200 - 21 = 179 is left
    // for the text.
    const int textWidth = width - (m_pImage ? m_nImageWidth + kImageGap : 0);
    const Gdiplus::StringFormat format(kMultiLineFlags);
    return static_cast<int>(std::ceil(LayOutLines(graphics, font, format, static_cast<float>(textWidth)).Height()));
}

// Splits the title at the mark and draws the three parts side by side. When it answers false
// nothing has been drawn yet, so DrawLabel can go on and draw the whole title itself.
bool MText::DrawMarked(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                       int x, int h) {
    const CString titleText = GetControlTitle();
    const std::wstring& title = titleText.str();
    const std::wstring& mark = m_strMarkText.str();
    // An empty mark has to be refused, as find would report it at once. The sign is tested before
    // the cast, which would turn a negative start into a huge one.
    if (mark.empty() || m_nMarkStart < 0 || static_cast<size_t>(m_nMarkStart) > title.size()) return false;
    // Takes the first occurrence at or after the start: in "aba" with mark "a" and start 1 it is
    // the one at 2, which leaves "ab" before and nothing after.
    const size_t found = title.find(mark, static_cast<size_t>(m_nMarkStart));
    if (found == std::wstring::npos) return false;

    const CString before(title.substr(0, found));
    const CString after(title.substr(found + mark.size()));
    const int beforeWidth = before.IsEmpty() ? 0 : MRender::GetTextBounds(font, format, before).Width;
    const int markWidth = MRender::GetTextBounds(font, format, m_strMarkText).Width;

    // The pieces follow each other from the text offset: each starts where it is placed
    // and keeps the label's vertical alignment.
    Gdiplus::StringFormat pieceFormat(format.GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
    // Near, whatever the label's own alignment: centred in a layout 100000 wide, a piece would
    // land around 50000, far outside the label.
    pieceFormat.SetAlignment(Gdiplus::StringAlignmentNear);
    pieceFormat.SetLineAlignment(format.GetLineAlignment());
    const Gdiplus::Color* shadow = m_bShadow ? &m_shadowColor : nullptr;
    auto piece = [&](const CString& text, int left, const Gdiplus::Brush& brush) {
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(left), 0.0f, kUnlimitedWidth,
                                    static_cast<Gdiplus::REAL>(h));
        DrawWithShadow(graphics, text, font, layout, pieceFormat, brush, shadow);
    };
    const Gdiplus::SolidBrush markBrush(m_markColor);
    // With x at 21, 40 pixels before the mark and a mark 30 wide, the pieces start at 21, at 21 +
    // 40 + 2 = 63 and at 21 + 40 + 30 + 4 = 95.
    piece(before, x, *m_pTextBrush);
    piece(m_strMarkText, x + beforeWidth + kMarkGap, markBrush);
    piece(after, x + beforeWidth + markWidth + 2 * kMarkGap, *m_pTextBrush);
    return true;
}
