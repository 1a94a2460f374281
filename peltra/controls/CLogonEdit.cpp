/*
 * Lays out and paints a text field whose prompt stands in the text line while the field is empty
 * and moves, smaller, to the top edge once there is text. SetControlRect turns the control's
 * rectangle into the text area and hands it to the text host. DrawControl then paints icon,
 * underline and prompt first and lets the services draw the text over them.
 */
#include "ButtonStrip.h"
#include "CTxtWinHost.h"
#include "MRichEdit.h"
#include "MScroll.h"

namespace {

constexpr Gdiplus::ARGB kLineColour = 0xFE898989;
constexpr int kLabelHeight = 16;

}  // namespace

CLogonEdit::CLogonEdit(MObject* parent, UINT id, CRect rect, const wchar_t* tip, BOOL visible, BOOL enabled)
    : MRichEdit(parent, id, rect, tip, visible, enabled) {
    // With a horizontal scroll style set, the host leaves word wrap off, so long input scrolls
    // sideways.
    m_dwStyle = WS_HSCROLL | ES_AUTOHSCROLL;
    m_nFontWidth = 16;
    m_rcPadding = RECT{50, 16, 5, 5};
}

CLogonEdit::~CLogonEdit() = default;

void CLogonEdit::SetControlRect(CRect rect) {
    m_rect = rect;
    // Without a host there is no text area to set; the rectangle is still kept for painting.
    if (!m_pHost) return;
    m_rcPadding.top = 14;
    m_rcPadding.bottom = 5;
    CRect text = PaddedRect(rect);
    PlaceBars(text, IsMultiLine(), true, 0);
    m_pHost->SetClientRect(&text);
}

// The hover look does not exist here.
BOOL CLogonEdit::OnControlMouseMove(UINT, CPoint) { return 0; }

// Icon, underline and the label: in the text line while the field is empty, small at the
// top once it has text. Then the services draw the text.
void CLogonEdit::DrawControl(HDC& dc, CRect clip) {
    {
        // The inner scope ends this Graphics before the services draw on the same HDC, so no GDI+
        // output is still pending then.
        Gdiplus::Graphics graphics(dc);
        if (m_pIconImage)
            button_strip::DrawImageCell(graphics, m_pIconImage, m_nIconWidth, m_nIconHeight, 0, m_rect.left + 5,
                                        m_rect.top + 16);
        Gdiplus::SolidBrush line{Gdiplus::Color(kLineColour)};
        graphics.FillRectangle(&line, m_rect.left, m_rect.bottom - 1, m_rect.Width(), 1);
        if (!m_strTip.IsEmpty()) {
            const bool empty = m_strTitle.IsEmpty();
            const int padded = m_rect.Height() - m_rcPadding.top - m_rcPadding.bottom;
            const int x = empty ? m_rcPadding.left : 2;
            // With a height of 50 and paddings of 14 and 5, padded is 31 and the empty prompt
            // starts at (31 - 16) / 2 + 14 + 1 = 22.
            const int y = empty ? (padded - kLabelHeight) / 2 + m_rcPadding.top + 1 : 0;
            Gdiplus::FontFamily* family = GetFontFamily(m_strFontName.GetString());
            Gdiplus::Font font(family ? family : Gdiplus::FontFamily::GenericSansSerif(), empty ? 14.0f : 9.0f,
                               m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            const Gdiplus::RectF area(static_cast<Gdiplus::REAL>(m_rect.left + x),
                                      static_cast<Gdiplus::REAL>(m_rect.top + y),
                                      static_cast<Gdiplus::REAL>(m_rect.Width() - 60),
                                      static_cast<Gdiplus::REAL>(kLabelHeight));
            Gdiplus::SolidBrush brush{Gdiplus::Color(kLineColour)};
            graphics.DrawString(m_strTip.GetString(), m_strTip.GetLength(), &font, area, &format, &brush);
        }
    }
    DrawServices(dc, clip);
}
