#include "MAirBladder.h"

#include <algorithm>

#include "LayeredSurface.h"
#include "MRender.h"

namespace {

constexpr Gdiplus::REAL kFontSize = 14.0f;
constexpr UINT kHideDelayMs = 5000;
constexpr int kBackgroundCorner = 6;
constexpr int kTextInset = 8;

// The window rectangle (screen pixels) for a text of `lines` lines, W wide and H high per
// line, at the anchor, and the number of lines the painting lays out in it.
struct Placement {
    CRect rect;
    int paintedLines;
};

Placement PlaceBalloon(AIRBLADDER_MODE mode, POINT anchor, int w, int h, int lines) {
    const int x = anchor.x;
    const int y = anchor.y;
    const int t = lines * h;
    switch (mode) {
    case AIRBLADDER_MODE_BELOW_RIGHT: return {CRect(x, y, x + w + 40, y + t + 20), lines};
    case AIRBLADDER_MODE_LEFT: return {CRect(x - w - 40, y - 27, x, y - 7 + t), lines};
    case AIRBLADDER_MODE_BELOW: return {CRect(x - 25, y, x + w + 15, y + t + 30), lines};
    case AIRBLADDER_MODE_ABOVE: {
        const int left = x - (w + 30) / 2;
        return {CRect(left, y - t - 20, left + w + 30, y), lines};
    }
    case AIRBLADDER_MODE_RIGHT:
        // Two lines less are laid out than measured. Below three lines that leaves a
        // window too low for any line, or none: it then keeps the room of one line.
        if (lines < 3) return {CRect(x, y - 10, x + w + 40, y - 10 + h + 20), 1};
        return {CRect(x, y - 10, x + w + 40, y + t - 45), lines - 2};
    default: return {CRect(0, 0, 0, 0), lines};
    }
}

void ResetFormat(Gdiplus::StringFormat& format) {
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
}

}  // namespace

MAirBladder::MAirBladder() : m_format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces) {
    ResetFormat(m_format);
}

MAirBladder::~MAirBladder() = default;

BOOL MAirBladder::OnInitDialog() {
    LoadTempFont();
    return 1;
}

BOOL MAirBladder::LoadTempFont() { return m_fontFamily.Load() ? 1 : 0; }

BOOL MAirBladder::OnKillFocus(HWND) { return HideOnFocusLoss(m_mode == AIRBLADDER_MODE_RIGHT); }

int MAirBladder::SetAirBladderMsg(const wchar_t* text, POINT anchor, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode) {
    // Called from mouse handlers: a bad text is refused rather than thrown.
    if (!text) return 0;
    if (m_strText == text && m_ptAnchor.x == anchor.x && m_ptAnchor.y == anchor.y && m_type == type &&
        m_mode == mode) {
        return 1;
    }
    ResetFormat(m_format);
    m_strText = text;
    m_ptAnchor = anchor;
    m_type = type;
    m_mode = mode;
    AutoFit();
    if (type != AIRBLADDER_TYPE_STAY)
        SetTimer(kHideTimer, kHideDelayMs);
    else
        KillTimer(kHideTimer);  // a balloon that stays is not hidden by an earlier message's timer
    return 1;
}

Gdiplus::Size MAirBladder::MeasureText() {
    if (!m_fontFamily.Get()) return Gdiplus::Size(0, 0);
    const Gdiplus::Font font(m_fontFamily.Get(), kFontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // Each line is measured on its own: the widest one sets the width (a text measured whole
    // with line breaks and no wrapping can come back as wide as its first line only).
    Gdiplus::Size widest(0, 0);
    const std::wstring& text = m_strText.str();
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        const Gdiplus::Size line =
            MRender::GetTextBounds(font, m_format, CString(text.substr(start, end - start).c_str()));
        widest.Width = std::max(widest.Width, line.Width);
        widest.Height = std::max(widest.Height, line.Height);
        start = end + 1;
    }
    return widest;
}

void MAirBladder::AutoFit() {
    if (m_strText.IsEmpty()) return;
    const Gdiplus::Size bounds = MeasureText();
    const int lines = 1 + static_cast<int>(std::count(m_strText.str().begin(), m_strText.str().end(), L'\n'));
    if (lines == 1 || m_mode == AIRBLADDER_MODE_ABOVE) {
        m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
        m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }
    const Placement placement = PlaceBalloon(m_mode, m_ptAnchor, bounds.Width, bounds.Height, lines);
    m_nLineCount = placement.paintedLines;
    PlaceAround(placement.rect, m_ptAnchor);
    OnPaint();
}

BOOL MAirBladder::OnPaint() {
    return PaintPicture(true, [this](HDC dc, BYTE* bits, int cx, int cy) {
        ::SetBkMode(dc, TRANSPARENT);
        SurfaceGraphics drawing(bits, cx, cy);
        Gdiplus::Graphics& graphics = drawing.Get();
        if (m_background.Usable()) {
            MRender::DrawImageFrame(graphics, m_background.image, CRect(0, 0, cx - 1, cy - 1), 0, 0,
                                    m_background.width, m_background.height, kBackgroundCorner);
        }
        if (m_strText.IsEmpty() || !m_fontFamily.Get()) return;
        const Gdiplus::Font font(m_fontFamily.Get(), kFontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        const int h = MRender::GetTextBounds(font, m_format, m_strText).Height;
        const int n = m_nLineCount;
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(kTextInset), (cy - n * h) * 0.5f + n - 1,
                                    static_cast<Gdiplus::REAL>(cx - 2 * kTextInset), static_cast<Gdiplus::REAL>(n * h + 2));
        const Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
        graphics.DrawString(m_strText, m_strText.GetLength(), &font, layout, &m_format, &white);
    });
}

BOOL MAirBladder::LoadBKImage(CString file) { return m_background.LoadSkinFile(file); }
BOOL MAirBladder::LoadBKImage(UINT id, CString type) { return m_background.LoadResource(id, type); }
BOOL MAirBladder::LoadArrowLImage(CString file) { return m_arrowLeft.LoadSkinFile(file); }
BOOL MAirBladder::LoadArrowLImage(UINT id, CString type) { return m_arrowLeft.LoadResource(id, type); }
BOOL MAirBladder::LoadArrowRImage(CString file) { return m_arrowRight.LoadSkinFile(file); }
BOOL MAirBladder::LoadArrowRImage(UINT id, CString type) { return m_arrowRight.LoadResource(id, type); }
BOOL MAirBladder::LoadArrowTImage(CString file) { return m_arrowTop.LoadSkinFile(file); }
BOOL MAirBladder::LoadArrowTImage(UINT id, CString type) { return m_arrowTop.LoadResource(id, type); }

void MAirBladder::SetBackMode(enumBackMode mode, int corner) {
    m_nBackMode = mode;
    m_nCorner = corner;
}
