#include "TextLines.h"

#include <algorithm>
#include <memory>

namespace text_lines {

namespace {

// Punctuation that closes what comes before it: Chinese and Japanese full-width marks
// (、。，．：；！？）］｝％ and the closing brackets and quotes), the ellipsis and the middle
// dot, the iteration and length marks, and the ASCII marks that follow a word.
constexpr wchar_t kClosing[] =
    L"!),.:;?]}%"
    L"\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301C\u30FB\u30FC"
    L"\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E\uFF65"
    L"\u2019\u201D\u2025\u2026";
// Punctuation that opens what follows it: the opening brackets and quotes.
constexpr wchar_t kOpening[] =
    L"([{"
    L"\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A"
    L"\uFF08\uFF3B\uFF5B"
    L"\u2018\u201C";

bool IsIn(const wchar_t* set, wchar_t c) {
    for (; *set; ++set) {
        if (*set == c) return true;
    }
    return false;
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Chinese, Japanese and Korean text (and the full-width forms) parts between any two
// characters.
bool IsWide(wchar_t c) { return c >= 0x2E80; }

// A line may end before text[at] (0 < at < size): after spaces, or between two
// characters of which one is wide, but not inside a surrogate pair, before closing or
// after opening punctuation.
bool BreaksBefore(const std::wstring& text, size_t at) {
    const wchar_t before = text[at - 1], after = text[at];
    if (IsLowSurrogate(after) || IsSpace(after)) return false;
    if (IsSpace(before)) return true;
    if (IsClosingPunctuation(after) || IsOpeningPunctuation(before)) return false;
    return IsWide(before) || IsWide(after);
}

std::wstring WithoutTrailingSpaces(const std::wstring& text, size_t from, size_t to) {
    while (to > from && IsSpace(text[to - 1])) --to;
    return text.substr(from, to - from);
}

// The last of the ends (ascending, their lines growing with them) whose line from `from`
// fits; -1 when none does.
template <typename Fits>
int LastFitting(const std::vector<size_t>& ends, Fits fits) {
    int low = 0, high = static_cast<int>(ends.size()) - 1, found = -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (fits(ends[middle])) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

// Where a run that may not be parted, from `from` to `end` and wider than the line, is
// broken: after as many characters as fit (at least one), moved back so that neither
// closing punctuation starts the next line nor opening punctuation ends this one, as
// long as something stays on this line; where nothing would, the closing punctuation
// stays on this line beyond the width.
size_t BreakInsideRun(const std::wstring& text, size_t from, size_t end, float width, const Measure& measure) {
    std::vector<size_t> ends;
    for (size_t at = from + 1; at < end; ++at) {
        if (!IsLowSurrogate(text[at])) ends.push_back(at);
    }
    if (ends.empty()) return end;
    const int fitting = LastFitting(ends, [&](size_t at) { return measure(text.substr(from, at - from)) <= width; });
    const size_t fits = ends[fitting < 0 ? 0 : fitting];
    for (size_t at = fits; at > from; --at) {
        if (!IsLowSurrogate(text[at]) && !IsClosingPunctuation(text[at]) && !IsOpeningPunctuation(text[at - 1]))
            return at;
    }
    size_t at = fits;
    while (at < end && (IsLowSurrogate(text[at]) || IsClosingPunctuation(text[at]))) ++at;
    return at;
}

constexpr wchar_t kEllipsis[] = L"\u2026";

// The width GDI+ gives a text drawn on one line with the font and format (its padding
// included).
class OneLineMeasure {
public:
    OneLineMeasure(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const Gdiplus::StringFormat& format)
        : m_graphics(graphics), m_font(font), m_format(format.Clone()) {
        if (!m_format) return;
        m_format->SetFormatFlags(format.GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
        m_format->SetAlignment(Gdiplus::StringAlignmentNear);
    }
    bool Ready() const { return m_format != nullptr; }
    Measure AsMeasure() const {
        return [this](const std::wstring& piece) {
            if (piece.empty()) return 0.0f;
            Gdiplus::RectF bounds;
            m_graphics.MeasureString(piece.c_str(), static_cast<INT>(piece.size()), &m_font, Gdiplus::PointF(0.0f, 0.0f),
                                     m_format.get(), &bounds);
            return bounds.Width;
        };
    }

private:
    Gdiplus::Graphics& m_graphics;
    const Gdiplus::Font& m_font;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
};

// One paragraph (no line breaks) in lines.
void WrapParagraph(const std::wstring& text, float width, const Measure& measure, std::vector<std::wstring>& lines) {
    if (text.empty()) {
        lines.emplace_back();
        return;
    }
    size_t from = 0;
    while (from < text.size()) {
        std::vector<size_t> ends;
        for (size_t at = from + 1; at < text.size(); ++at) {
            if (BreaksBefore(text, at)) ends.push_back(at);
        }
        ends.push_back(text.size());
        const int fitting =
            LastFitting(ends, [&](size_t at) { return measure(WithoutTrailingSpaces(text, from, at)) <= width; });
        const size_t end = fitting >= 0 ? ends[fitting] : BreakInsideRun(text, from, ends.front(), width, measure);
        lines.push_back(WithoutTrailingSpaces(text, from, end));
        from = end;
        while (from < text.size() && IsSpace(text[from])) ++from;
    }
}

}  // namespace

bool IsClosingPunctuation(wchar_t c) { return c != 0 && IsIn(kClosing, c); }

bool IsOpeningPunctuation(wchar_t c) { return c != 0 && IsIn(kOpening, c); }

std::vector<std::wstring> Wrap(const std::wstring& text, float width, const Measure& measure) {
    std::vector<std::wstring> lines;
    if (text.empty()) return lines;
    size_t from = 0;
    while (true) {
        const size_t end = text.find(L'\n', from);
        size_t last = end == std::wstring::npos ? text.size() : end;
        if (last > from && text[last - 1] == L'\r') --last;
        WrapParagraph(text.substr(from, last - from), width, measure, lines);
        if (end == std::wstring::npos) break;
        from = end + 1;
    }
    return lines;
}

size_t LayWhole(const std::wstring& text, float width, float firstWidth, size_t maxLines, const Measure& measure,
                std::vector<std::wstring>& lines) {
    lines.clear();
    size_t from = 0;
    while (from < text.size()) {
        if (lines.size() >= maxLines) return from;
        const size_t paragraphEnd = std::min(text.find(L'\n', from), text.size());
        const float lineWidth = lines.empty() ? firstWidth : width;
        std::vector<size_t> ends;
        for (size_t at = from + 1; at < paragraphEnd; ++at) {
            if (BreaksBefore(text, at)) ends.push_back(at);
        }
        ends.push_back(paragraphEnd);
        const int fitting =
            LastFitting(ends, [&](size_t at) { return measure(WithoutTrailingSpaces(text, from, at)) <= lineWidth; });
        if (fitting < 0) {
            if (!lines.empty() || lineWidth >= width) return from;
            lines.emplace_back();   // the narrow first line left empty
            continue;
        }
        const size_t end = ends[fitting];
        lines.push_back(WithoutTrailingSpaces(text, from, end));
        from = end == paragraphEnd && end < text.size() ? end + 1 : end;
        while (from < text.size() && IsSpace(text[from])) ++from;
    }
    return text.size();
}

std::vector<std::wstring> Wrap(const std::wstring& text, float width, Gdiplus::Graphics& graphics,
                               const Gdiplus::Font& font, const Gdiplus::StringFormat& format) {
    const OneLineMeasure measure(graphics, font, format);
    if (!measure.Ready()) return {text};
    return Wrap(text, width, measure.AsMeasure());
}

std::wstring FitWithEllipsis(const std::wstring& text, float width, const Measure& measure) {
    if (text.empty() || measure(text) <= width) return text;
    std::vector<size_t> ends;
    for (size_t at = 1; at < text.size(); ++at) {
        if (!IsLowSurrogate(text[at])) ends.push_back(at);
    }
    const auto shortened = [&text](size_t at) { return WithoutTrailingSpaces(text, 0, at) + kEllipsis; };
    const int fitting = LastFitting(ends, [&](size_t at) { return measure(shortened(at)) <= width; });
    return fitting < 0 ? std::wstring(kEllipsis) : shortened(ends[fitting]);
}

std::wstring FitWithEllipsis(const std::wstring& text, float width, Gdiplus::Graphics& graphics,
                             const Gdiplus::Font& font, const Gdiplus::StringFormat& format) {
    const OneLineMeasure measure(graphics, font, format);
    if (!measure.Ready()) return text;
    return FitWithEllipsis(text, width, measure.AsMeasure());
}

}  // namespace text_lines
