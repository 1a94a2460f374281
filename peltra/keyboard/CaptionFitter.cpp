#include "CaptionFitter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TextLines.h"

namespace {

// What lines are made of: words, and the pieces of a word broken across lines (a piece
// after the first starts a line of its own).
struct Token {
    std::wstring text;
    bool startsLine = false;
};

// Chinese, Japanese and Korean characters break between any two, without a hyphen.
bool BreaksWithoutHyphen(wchar_t c) { return c >= 0x2E80; }

class Measure {
public:
    Measure(Gdiplus::Graphics& g, const Gdiplus::Font& font, const Gdiplus::StringFormat& format)
        : m_g(g), m_font(font), m_format(format) {}
    float Width(const std::wstring& text) const {
        Gdiplus::RectF bounds;
        m_g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &m_font, Gdiplus::PointF(0.0f, 0.0f), &m_format,
                          &bounds);
        return bounds.Width;
    }

private:
    Gdiplus::Graphics& m_g;
    const Gdiplus::Font& m_font;
    const Gdiplus::StringFormat& m_format;
};

std::wstring Piece(const std::wstring& word, size_t from, size_t to) {
    std::wstring piece = word.substr(from, to - from);
    if (to < word.size() && !BreaksWithoutHyphen(word[to - 1]) && !BreaksWithoutHyphen(word[to])) piece += L'-';
    return piece;
}

// A place a word may break: not inside a surrogate pair, nor before closing or after
// opening punctuation (a Chinese piece never starts with "，").
bool CanBreakAt(const std::wstring& word, size_t at) {
    return !(word[at] >= 0xDC00 && word[at] <= 0xDFFF) && !text_lines::IsClosingPunctuation(word[at]) &&
           !text_lines::IsOpeningPunctuation(word[at - 1]);
}

// A word too wide for the width in pieces that fit: two as even as can be, else as many
// as it takes, each as long as fits (at least one character).
std::vector<std::wstring> BreakWord(const std::wstring& word, float width, const Measure& measure) {
    float best = 0.0f;
    size_t bestAt = 0;
    for (size_t at = 2; at + 2 <= word.size(); ++at) {
        if (!CanBreakAt(word, at)) continue;
        const float first = measure.Width(Piece(word, 0, at)), second = measure.Width(word.substr(at));
        if (first > width || second > width) continue;
        const float widest = std::max(first, second);
        if (bestAt == 0 || widest < best) {
            best = widest;
            bestAt = at;
        }
    }
    if (bestAt != 0) return {Piece(word, 0, bestAt), word.substr(bestAt)};
    std::vector<std::wstring> pieces;
    size_t from = 0;
    while (from < word.size()) {
        size_t to = from + 1;
        while (to < word.size() && !CanBreakAt(word, to)) ++to;
        for (size_t next = to + 1; next <= word.size(); ++next) {
            if (next < word.size() && !CanBreakAt(word, next)) continue;
            if (measure.Width(Piece(word, from, next)) > width) break;
            to = next;
        }
        pieces.push_back(Piece(word, from, to));
        from = to;
    }
    return pieces;
}

// The words of the text; a kept line break makes the next word start a line.
std::vector<Token> Words(const CString& text, bool keepBreaks) {
    std::vector<Token> words;
    std::wstring word;
    bool startsLine = false;
    const std::wstring all(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (size_t i = 0; i <= all.size(); ++i) {
        const wchar_t c = i < all.size() ? all[i] : L' ';
        if (c == L' ' || c == L'\n' || c == L'\r' || c == L'\t') {
            if (!word.empty()) words.push_back({word, startsLine});
            if (!word.empty()) startsLine = false;
            word.clear();
            if (c == L'\n' && keepBreaks && !words.empty()) startsLine = true;
        } else {
            word += c;
        }
    }
    return words;
}

// The text in lines of at most `width` (the first of at most `first`); false when a word
// is wider and may not break.
bool Lay(const std::vector<Token>& words, float width, float first, bool breakWords, const Measure& measure,
         std::vector<std::wstring>& lines) {
    lines.clear();
    std::vector<Token> tokens;
    for (const Token& word : words) {
        if (measure.Width(word.text) <= width) {
            tokens.push_back(word);
            continue;
        }
        if (!breakWords) return false;
        const std::vector<std::wstring> pieces = BreakWord(word.text, width, measure);
        for (size_t i = 0; i < pieces.size(); ++i) tokens.push_back({pieces[i], i > 0 || word.startsLine});
    }
    for (const Token& token : tokens) {
        if (!lines.empty() && !token.startsLine) {
            const std::wstring joined = lines.back() + L" " + token.text;
            if (measure.Width(joined) <= (lines.size() == 1 ? first : width)) {
                lines.back() = joined;
                continue;
            }
        }
        if (lines.empty() && measure.Width(token.text) > first) lines.emplace_back();
        lines.push_back(token.text);
    }
    return true;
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
    const Key key(family, static_cast<int>(style), std::wstring(text.GetString(), static_cast<size_t>(text.GetLength())),
                  box.width, box.height, box.largest, std::min(box.smallest, box.largest), box.keepBreaks,
                  box.firstLineWidth);
    if (auto found = m_fitted.find(key); found != m_fitted.end()) return found->second;

    const std::vector<Token> words = Words(text, box.keepBreaks);
    const int smallest = std::max(1, std::min(box.smallest, box.largest));
    const float spacing = static_cast<float>(family->GetLineSpacing(style)) /
                          static_cast<float>(std::max<UINT16>(1, family->GetEmHeight(style)));
    const auto width = static_cast<float>(box.width), height = static_cast<float>(box.height);
    const float first = box.firstLineWidth > 0 ? std::min(width, static_cast<float>(box.firstLineWidth)) : width;
    Caption fitted;
    std::vector<std::wstring> lines;
    auto tryAt = [&](int size, bool breakWords, bool mustFit) {
        const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(size), style, Gdiplus::UnitPixel);
        if (font.GetLastStatus() != Gdiplus::Ok) return false;
        if (!Lay(words, width, first, breakWords, Measure(g, font, *m_measure), lines)) return false;
        const float lineHeight = spacing * static_cast<float>(size);
        if (mustFit && static_cast<float>(lines.size()) * lineHeight > height + 0.5f) return false;
        fitted.size = size;
        fitted.lineHeight = lineHeight;
        fitted.lines.clear();
        for (const std::wstring& line : lines) fitted.lines.emplace_back(line.c_str());
        return true;
    };
    bool done = false;
    for (bool breakWords : {false, true}) {
        for (int size = box.largest; size >= smallest && !done; --size) done = tryAt(size, breakWords, true);
        if (done) break;
    }
    if (!done && tryAt(smallest, true, false)) {
        // Too long for the box even at the smallest size: the lines that fit, the last
        // ending in an ellipsis after as much of the rest as fits (at least one line).
        const auto fitting = static_cast<size_t>(std::max(1.0f, std::floor((height + 0.5f) / fitted.lineHeight)));
        if (fitted.lines.size() > fitting) {
            std::wstring rest;
            for (size_t i = fitting - 1; i < fitted.lines.size(); ++i) {
                const CString& line = fitted.lines[i];
                if (!rest.empty() && !line.IsEmpty()) rest += L' ';
                rest.append(line.GetString(), static_cast<size_t>(line.GetLength()));
            }
            const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(smallest), style, Gdiplus::UnitPixel);
            const Measure measure(g, font, *m_measure);
            const float lastWidth = fitting == 1 ? first : width;
            fitted.lines.resize(fitting);
            fitted.lines.back() = CString(
                text_lines::FitWithEllipsis(rest, lastWidth, [&measure](const std::wstring& piece) { return measure.Width(piece); })
                    .c_str());
        }
    }
    if (m_fitted.size() >= 2048) m_fitted.clear();
    return m_fitted.emplace(key, fitted).first->second;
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
