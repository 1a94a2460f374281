#include "ShownPicture.h"

#include <algorithm>
#include <cmath>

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
}

void ShownPicture::Scale(const DWORD* source, DWORD* shown, CRect part) const {
    part &= CRect(0, 0, ShownCx(), ShownCy());
    if (part.IsRectEmpty() || !source || !shown) return;
    const int width = part.Width();
    m_rowSums.assign(static_cast<size_t>(width) * 4, 0);
    for (int y = part.top; y < part.bottom; ++y) {
        std::fill(m_rowSums.begin(), m_rowSums.end(), 0u);
        const Tap& rowTap = m_rows[static_cast<size_t>(y)];
        for (int k = 0; k < rowTap.count; ++k) {
            const uint32_t wy = rowTap.weights[static_cast<size_t>(k)];
            if (wy == 0) continue;
            const DWORD* from = source + static_cast<size_t>(m_sourceCy - 1 - (rowTap.first + k)) * m_sourceCx;
            uint32_t* sums = m_rowSums.data();
            for (int x = part.left; x < part.right; ++x, sums += 4) {
                const Tap& column = m_columns[static_cast<size_t>(x)];
                uint32_t b = 0, g = 0, r = 0, a = 0;
                const DWORD* pixel = from + column.first;
                for (int c = 0; c < column.count; ++c) {
                    const uint32_t wx = column.weights[static_cast<size_t>(c)];
                    const DWORD p = pixel[c];
                    b += wx * (p & 0xFF);
                    g += wx * ((p >> 8) & 0xFF);
                    r += wx * ((p >> 16) & 0xFF);
                    a += wx * (p >> 24);
                }
                sums[0] += wy * b;
                sums[1] += wy * g;
                sums[2] += wy * r;
                sums[3] += wy * a;
            }
        }
        DWORD* to = shown + static_cast<size_t>(ShownCy() - 1 - y) * ShownCx() + part.left;
        const uint32_t* sums = m_rowSums.data();
        for (int x = 0; x < width; ++x, sums += 4) {
            to[x] = ((sums[0] + 32768) >> 16) | (((sums[1] + 32768) >> 16) << 8) | (((sums[2] + 32768) >> 16) << 16) |
                    (((sums[3] + 32768) >> 16) << 24);
        }
    }
}
