#include "ShownPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int DisplayScale::ToComposed(int shown) const {
    if (!Scaled()) return shown;
    return static_cast<int>(std::floor((shown + 0.5) / factor));
}

int DisplayScale::ToShown(int composed) const {
    if (!Scaled()) return composed;
    return static_cast<int>(std::floor(composed * factor + 0.5));
}

int DisplayScale::ShownLength(int composed) const {
    if (!Scaled()) return composed;
    return std::max(1, static_cast<int>(std::floor(composed * factor + 0.5)));
}

CRect DisplayScale::ShownCover(const RECT& composed) const {
    if (!Scaled()) return CRect(composed);
    if (composed.right <= composed.left || composed.bottom <= composed.top) return CRect();
    return CRect(static_cast<int>(std::floor(composed.left * factor)), static_cast<int>(std::floor(composed.top * factor)),
                 static_cast<int>(std::ceil(composed.right * factor)),
                 static_cast<int>(std::ceil(composed.bottom * factor)));
}

CRect DisplayScale::ComposedCover(const RECT& shown) const {
    if (!Scaled()) return CRect(shown);
    if (shown.right <= shown.left || shown.bottom <= shown.top) return CRect();
    return CRect(static_cast<int>(std::floor(shown.left / factor)), static_cast<int>(std::floor(shown.top / factor)),
                 static_cast<int>(std::ceil(shown.right / factor)), static_cast<int>(std::ceil(shown.bottom / factor)));
}

std::vector<ShownPicture::Tap> ShownPicture::Taps(int sourceLength, int shownLength, double factor) {
    std::vector<Tap> taps(static_cast<size_t>(shownLength));
    for (int i = 0; i < shownLength; ++i) {
        const double start = std::min(i / factor, static_cast<double>(sourceLength - 1));
        const double end = std::max(std::min((i + 1) / factor, static_cast<double>(sourceLength)), start + 1e-9);
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.first = static_cast<int>(std::floor(start));
        const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(end)) - 1);
        tap.count = std::min(static_cast<int>(tap.weights.size()), std::max(1, last - tap.first + 1));
        int sum = 0;
        int largest = 0;
        for (int k = 0; k < tap.count; ++k) {
            const int j = tap.first + k;
            const double overlap = std::min<double>(j + 1, end) - std::max<double>(j, start);
            const int weight = static_cast<int>(std::floor(std::max(0.0, overlap) / (end - start) * 256.0 + 0.5));
            tap.weights[static_cast<size_t>(k)] = static_cast<uint16_t>(weight);
            sum += weight;
            if (weight > tap.weights[static_cast<size_t>(largest)]) largest = k;
        }
        // Rounding may leave the sum a step off: the largest weight takes the difference.
        tap.weights[static_cast<size_t>(largest)] = static_cast<uint16_t>(tap.weights[static_cast<size_t>(largest)] + 256 - sum);
    }
    return taps;
}

void ShownPicture::Prepare(int sourceCx, int sourceCy, const DisplayScale& scale) {
    if (sourceCx == m_sourceCx && sourceCy == m_sourceCy && scale.factor == m_factor) return;
    m_sourceCx = sourceCx;
    m_sourceCy = sourceCy;
    m_factor = scale.factor;
    m_columns = Taps(sourceCx, scale.ShownLength(sourceCx), scale.factor);
    m_rows = Taps(sourceCy, scale.ShownLength(sourceCy), scale.factor);
    m_madeFrom.assign(static_cast<size_t>(sourceCx) * sourceCy, 0);
    m_rowKnown.assign(static_cast<size_t>(sourceCy), 0);
    m_rowChanged.assign(static_cast<size_t>(sourceCy), 1);
}

void ShownPicture::Forget() const { std::fill(m_rowKnown.begin(), m_rowKnown.end(), 0); }

// The filter is separable: each source row a part needs is first filtered across into the
// shown columns (kept while the next shown rows still use it), then the rows are combined
// down. Two channels travel in one 32-bit word across (each product of an 8-bit channel
// and a weight of at most 256 fits 16 bits, and the weights add up to 256) and in one
// 64-bit word down, so a shown pixel costs a few multiplications per source pixel; the
// sums are the same as multiplying every weight pair out.
void ShownPicture::Scale(const DWORD* source, DWORD* shown, CRect part) const {
    part &= CRect(0, 0, ShownCx(), ShownCy());
    if (part.IsRectEmpty() || !source || !shown) return;
    const auto width = static_cast<size_t>(part.Width());
    m_across.resize(width * 2 * kAcrossRows);
    m_acrossRow.fill(-1);
    m_down.resize(width * 2);
    // Which source rows the part needs changed since the shown picture was made from them.
    const bool wholeWidth = part.left == 0 && part.right == ShownCx();
    const int firstRow = m_rows[static_cast<size_t>(part.top)].first;
    const Tap& lastTap = m_rows[static_cast<size_t>(part.bottom - 1)];
    const int endRow = lastTap.first + lastTap.count;
    const size_t rowBytes = static_cast<size_t>(m_sourceCx) * sizeof(DWORD);
    for (int row = firstRow; row < endRow; ++row) {
        const auto r = static_cast<size_t>(row);
        const DWORD* now = source + static_cast<size_t>(m_sourceCy - 1 - row) * m_sourceCx;
        DWORD* before = m_madeFrom.data() + static_cast<size_t>(m_sourceCy - 1 - row) * m_sourceCx;
        // The shown rows the source row goes into, a little wide.
        const bool inside = std::floor(row * m_factor - 1e-6) >= part.top &&
                            std::ceil((row + 1) * m_factor + 1e-6) <= part.bottom;
        if (!wholeWidth || !inside) {
            // Only some of the row's shown pixels are made again: the others may still show
            // what the row held before.
            m_rowKnown[r] = 0;
            m_rowChanged[r] = 1;
            continue;
        }
        m_rowChanged[r] = !m_rowKnown[r] || std::memcmp(now, before, rowBytes) != 0;
        if (!m_rowChanged[r]) continue;
        std::memcpy(before, now, rowBytes);
        m_rowKnown[r] = 1;
    }
    for (int y = part.top; y < part.bottom; ++y) {
        const Tap& rowTap = m_rows[static_cast<size_t>(y)];
        bool changed = false;
        for (int k = 0; k < rowTap.count && !changed; ++k) changed = m_rowChanged[static_cast<size_t>(rowTap.first + k)] != 0;
        if (!changed) continue;
        std::fill(m_down.begin(), m_down.end(), 0);
        for (int k = 0; k < rowTap.count; ++k) {
            const uint64_t wy = rowTap.weights[static_cast<size_t>(k)];
            if (wy == 0) continue;
            const uint32_t* across = Across(source, rowTap.first + k, part);
            uint64_t* down = m_down.data();
            for (size_t x = 0; x < width * 2; ++x) {
                // The two 16-bit sums of the word apart, 32 bits each, then weighted.
                const uint32_t pair = across[x];
                down[x] += ((pair & 0xFFFFu) | (static_cast<uint64_t>(pair >> 16) << 32)) * wy;
            }
        }
        DWORD* to = shown + static_cast<size_t>(ShownCy() - 1 - y) * ShownCx() + part.left;
        const uint64_t* down = m_down.data();
        for (size_t x = 0; x < width; ++x, down += 2) {
            // down[0]: blue and red; down[1]: green and alpha; each in 1/65536.
            const uint64_t blueRed = down[0] + ((uint64_t{32768} << 32) | 32768u);
            const uint64_t greenAlpha = down[1] + ((uint64_t{32768} << 32) | 32768u);
            to[x] = static_cast<DWORD>(((blueRed >> 16) & 0xFF) | (((greenAlpha >> 16) & 0xFF) << 8) |
                                       (((blueRed >> 48) & 0xFF) << 16) | (((greenAlpha >> 48) & 0xFF) << 24));
        }
    }
}

const uint32_t* ShownPicture::Across(const DWORD* source, int row, const CRect& part) const {
    const auto width = static_cast<size_t>(part.Width());
    // The rows one shown row is made of are consecutive and fewer than the slots: each
    // has its own slot.
    const size_t slot = static_cast<size_t>(row) % kAcrossRows;
    uint32_t* across = m_across.data() + slot * width * 2;
    if (m_acrossRow[slot] == row) return across;
    m_acrossRow[slot] = row;
    const DWORD* from = source + static_cast<size_t>(m_sourceCy - 1 - row) * m_sourceCx;
    for (int x = part.left; x < part.right; ++x, across += 2) {
        const Tap& column = m_columns[static_cast<size_t>(x)];
        const DWORD* pixel = from + column.first;
        uint32_t blueRed = 0, greenAlpha = 0;
        for (int c = 0; c < column.count; ++c) {
            const uint32_t wx = column.weights[static_cast<size_t>(c)];
            blueRed += (pixel[c] & 0x00FF00FFu) * wx;
            greenAlpha += ((pixel[c] >> 8) & 0x00FF00FFu) * wx;
        }
        across[0] = blueRed;
        across[1] = greenAlpha;
    }
    return m_across.data() + slot * width * 2;
}
