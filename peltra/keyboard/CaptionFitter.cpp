#include "CaptionFitter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "TextLines.h"

namespace {

// The width of a piece of text in one font: the ink's advance (a tight format).
text_lines::Measure MeasureIn(Gdiplus::Graphics& g, const Gdiplus::Font& font, const Gdiplus::StringFormat& format) {
    return [&g, &font, &format](const std::wstring& piece) {
        if (piece.empty()) return 0.0f;
        Gdiplus::RectF bounds;
        g.MeasureString(piece.c_str(), static_cast<INT>(piece.size()), &font, Gdiplus::PointF(0.0f, 0.0f), &format,
                        &bounds);
        return bounds.Width;
    };
}

// Results kept at most, by a fitter and by the process's store (then forgotten at once).
constexpr size_t kKept = 2048;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The text as it is laid: blanks between words as one space, nothing before the first
// word or after the last; a kept line break stays one (empty lines go).
std::wstring Laid(const CString& text, bool keepBreaks) {
    const std::wstring all(text.GetString(), static_cast<size_t>(text.GetLength()));
    std::wstring laid;
    bool blank = false, lineBreak = false;
    for (const wchar_t c : all) {
        if (IsBlank(c)) {
            blank = true;
            lineBreak = lineBreak || (keepBreaks && c == L'\n');
            continue;
        }
        if (blank && !laid.empty()) laid += lineBreak ? L'\n' : L' ';
        blank = lineBreak = false;
        laid += c;
    }
    return laid;
}

// The lines of a laid text as the caption keeps them.
void TakeLines(const std::vector<std::wstring>& lines, CaptionFitter::Caption& caption) {
    caption.lines.clear();
    for (const std::wstring& line : lines) caption.lines.emplace_back(line.c_str());
}

// The lines a box of `height` holds at a line height, none when not even one.
size_t LinesIn(float height, float lineHeight) {
    return lineHeight > 0.0f ? static_cast<size_t>(std::max(0.0f, std::floor((height + 0.5f) / lineHeight))) : 0;
}

}  // namespace

CaptionFitter::CaptionFitter()
    : m_format(std::make_unique<Gdiplus::StringFormat>()),
      m_measure(Gdiplus::StringFormat::GenericTypographic()->Clone()) {
    m_format->SetAlignment(Gdiplus::StringAlignmentCenter);
    m_format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_format->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
    m_format->SetTrimming(Gdiplus::StringTrimmingNone);
    if (m_measure) m_measure->SetFormatFlags(m_measure->GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
}

CaptionFitter::~CaptionFitter() = default;

const CaptionFitter::Caption& CaptionFitter::Fit(Gdiplus::Graphics& g, Gdiplus::FontFamily* family,
                                                 Gdiplus::FontStyle style, const CString& text, const Box& box) {
    static const Caption nothing;
    if (!family || !m_measure || text.IsEmpty() || box.largest <= 0) return nothing;
    WCHAR face[LF_FACESIZE] = {};
    if (family->GetFamilyName(face) != Gdiplus::Ok || face[0] == L'\0') return nothing;
    const Key key(face, static_cast<int>(style), static_cast<int>(g.GetTextRenderingHint()),
                  std::wstring(text.GetString(), static_cast<size_t>(text.GetLength())), box.width, box.height,
                  box.largest, std::min(box.smallest, box.largest), box.keepBreaks, box.firstLineWidth);
    if (auto found = m_fitted.find(key); found != m_fitted.end()) return found->second;

    // The fitter's own results are only read by its thread; the process's store is
    // copied from and into under its lock.
    static std::mutex storeLock;
    static std::map<Key, Caption> store;
    std::optional<Caption> fitted;
    {
        std::lock_guard<std::mutex> lock(storeLock);
        if (auto found = store.find(key); found != store.end()) fitted = found->second;
    }
    if (!fitted) {
        fitted = Measure(g, family, style, text, box);
        std::lock_guard<std::mutex> lock(storeLock);
        if (store.size() >= kKept) store.clear();
        store.emplace(key, *fitted);
    }
    if (m_fitted.size() >= kKept) m_fitted.clear();
    return m_fitted.emplace(key, std::move(*fitted)).first->second;
}

CaptionFitter::Caption CaptionFitter::Measure(Gdiplus::Graphics& g, Gdiplus::FontFamily* family, Gdiplus::FontStyle style,
                                              const CString& text, const Box& box) const {
    const std::wstring laid = Laid(text, box.keepBreaks);
    const int smallest = std::max(1, std::min(box.smallest, box.largest));
    const float spacing = static_cast<float>(family->GetLineSpacing(style)) /
                          static_cast<float>(std::max<UINT16>(1, family->GetEmHeight(style)));
    const auto width = static_cast<float>(box.width), height = static_cast<float>(box.height);
    const float first = box.firstLineWidth > 0 ? std::min(width, static_cast<float>(box.firstLineWidth)) : width;
    Caption fitted;
    std::vector<std::wstring> lines;
    // Whole lines at each size from the largest down; the first size that holds the text.
    for (int size = box.largest; size >= smallest && fitted.size == 0 && !laid.empty(); --size) {
        const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(size), style, Gdiplus::UnitPixel);
        if (font.GetLastStatus() != Gdiplus::Ok) continue;
        const float lineHeight = spacing * static_cast<float>(size);
        const size_t holds = LinesIn(height, lineHeight);
        if (text_lines::LayWhole(laid, width, first, holds, MeasureIn(g, font, *m_measure), lines) < laid.size()) continue;
        fitted.size = size;
        fitted.lineHeight = lineHeight;
        TakeLines(lines, fitted);
    }
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(smallest), style, Gdiplus::UnitPixel);
    if (fitted.size == 0 && !laid.empty() && font.GetLastStatus() == Gdiplus::Ok) {
        // Too long for the box even at the smallest size: the whole lines that fit but one,
        // then as much of the rest as fits on one line, ending in "…" (at least one line).
        const text_lines::Measure measure = MeasureIn(g, font, *m_measure);
        fitted.size = smallest;
        fitted.lineHeight = spacing * static_cast<float>(smallest);
        const size_t holds = std::max<size_t>(1, LinesIn(height, fitted.lineHeight));
        const size_t kept = text_lines::LayWhole(laid, width, first, holds - 1, measure, lines);
        std::wstring rest = laid.substr(kept);
        std::replace(rest.begin(), rest.end(), L'\n', L' ');
        const std::wstring last = text_lines::FitWithEllipsis(rest, lines.empty() ? first : width, measure);
        fitted.cut = last != rest;
        lines.push_back(last);
        TakeLines(lines, fitted);
    }
    return fitted;
}

Gdiplus::RectF CaptionFitter::Caption::LineBox(const Gdiplus::RectF& area, size_t line) const {
    // Wider than the area by a line's height on either side: a line fitted to the area's
    // width by its ink is drawn with the padding GDI+ adds at its ends, and a line wider
    // than its box loses its last letters.
    const float top = area.Y + (area.Height - lineHeight * static_cast<float>(lines.size())) / 2.0f;
    return Gdiplus::RectF(area.X - lineHeight, top + lineHeight * static_cast<float>(line), area.Width + 2.0f * lineHeight,
                          lineHeight);
}

void CaptionFitter::Draw(Gdiplus::Graphics& g, Gdiplus::FontFamily* family, Gdiplus::FontStyle style,
                         const Caption& caption, const Gdiplus::RectF& area, const Gdiplus::Brush& brush) {
    if (!family || caption.size <= 0 || caption.lines.empty()) return;
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(caption.size), style, Gdiplus::UnitPixel);
    if (font.GetLastStatus() != Gdiplus::Ok) return;
    for (size_t i = 0; i < caption.lines.size(); ++i)
        g.DrawString(caption.lines[i], caption.lines[i].GetLength(), &font, caption.LineBox(area, i), m_format.get(), &brush);
}
