// A picture's pixels kept compactly: three bytes a pixel (every pixel kept is opaque),
// and each row that repeats another kept once. A keyboard's backdrop, the image's middle
// stretched over a plain panel, has hundreds of equal rows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "CRect.h"
#include "PictureCanvas.h"

class PackedRows {
public:
    // Keeps the picture's pixels, the old ones freed first; on failure (no memory)
    // nothing is kept.
    void Keep(const PictureCanvas& picture) {
        Release();
        const int w = picture.Width(), h = picture.Height();
        if (w <= 0 || h <= 0) return;
        const size_t rowBytes = static_cast<size_t>(w) * 3;
        ::GdiFlush();  // GDI's and GDI+'s writes are in the pixels before they are read
        try {
            m_rowOf.resize(static_cast<size_t>(h));
            // Each row packed to three bytes a pixel; one kept per distinct row, found by
            // its hash and then compared whole.
            std::vector<std::uint8_t> packed(rowBytes + 1);
            std::unordered_multimap<std::uint64_t, std::uint32_t> distinct;
            for (int row = 0; row < h; ++row) {
                Pack(picture.Row(row), w, packed.data());
                // Most repeated rows repeat the row above.
                if (row > 0 && std::memcmp(&m_rows[m_rowOf[static_cast<size_t>(row) - 1] * rowBytes], packed.data(), rowBytes) == 0) {
                    m_rowOf[static_cast<size_t>(row)] = m_rowOf[static_cast<size_t>(row) - 1];
                    continue;
                }
                const std::uint64_t hash = HashOf(packed.data(), rowBytes);
                std::uint32_t index = static_cast<std::uint32_t>(m_rows.size() / rowBytes);
                bool found = false;
                const auto [from, to] = distinct.equal_range(hash);
                for (auto it = from; it != to && !found; ++it) {
                    found = std::memcmp(&m_rows[it->second * rowBytes], packed.data(), rowBytes) == 0;
                    if (found) index = it->second;
                }
                if (!found) {
                    m_rows.insert(m_rows.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(rowBytes));
                    distinct.emplace(hash, index);
                }
                m_rowOf[static_cast<size_t>(row)] = index;
            }
            // One byte more: each pixel is read as four bytes (see Put).
            m_rows.push_back(0);
            m_rows.shrink_to_fit();
        } catch (const std::bad_alloc&) {
            Release();
            return;
        }
        m_width = w;
        m_height = h;
    }

    // Copies the kept pixels of `part` (clipped to the picture) into a picture of the
    // kept size, opaque: each read as four bytes (the fourth, the next pixel's, is
    // covered by the opaque alpha), which is as fast as a copy.
    void Put(PictureCanvas& picture, CRect part) const {
        if (Empty() || picture.Width() != m_width || picture.Height() != m_height) return;
        part &= CRect(0, 0, m_width, m_height);
        if (part.IsRectEmpty()) return;
        ::GdiFlush();
        const size_t rowBytes = static_cast<size_t>(m_width) * 3;
        for (int row = part.top; row < part.bottom; ++row) {
            const std::uint8_t* in = m_rows.data() + m_rowOf[static_cast<size_t>(row)] * rowBytes + static_cast<size_t>(part.left) * 3;
            std::uint32_t* out = picture.Row(row) + part.left;
            for (int column = 0; column < part.Width(); ++column, in += 3) {
                std::uint32_t pixel;
                std::memcpy(&pixel, in, 4);
                out[column] = pixel | 0xFF000000u;
            }
        }
    }

    // Whether the picture (of the kept size) holds the kept pixels; alpha is not compared.
    bool Matches(const PictureCanvas& picture) const {
        if (Empty() || picture.Width() != m_width || picture.Height() != m_height) return false;
        ::GdiFlush();
        const size_t rowBytes = static_cast<size_t>(m_width) * 3;
        std::vector<std::uint8_t> packed(rowBytes + 1);
        for (int row = 0; row < m_height; ++row) {
            Pack(picture.Row(row), m_width, packed.data());
            if (std::memcmp(&m_rows[m_rowOf[static_cast<size_t>(row)] * rowBytes], packed.data(), rowBytes) != 0) return false;
        }
        return true;
    }

    void Release() {
        std::vector<std::uint8_t>().swap(m_rows);
        std::vector<std::uint32_t>().swap(m_rowOf);
        m_width = m_height = 0;
    }

    bool Empty() const { return m_rows.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The bytes of the distinct rows.
    size_t Bytes() const { return m_rows.size(); }

private:
    // A row's pixels as blue, green, red; `out` holds one byte more than the row (the
    // fourth byte written is the next pixel's first, written again next).
    static void Pack(const std::uint32_t* in, int width, std::uint8_t* out) {
        for (int column = 0; column < width; ++column) std::memcpy(&out[static_cast<size_t>(column) * 3], in + column, 4);
    }

    // A hash of a row, eight bytes at a time (the tail byte by byte).
    static std::uint64_t HashOf(const std::uint8_t* bytes, size_t count) {
        std::uint64_t hash = 1469598103934665603ull;
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
        for (; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        return hash;
    }

    std::vector<std::uint8_t> m_rows;      // the distinct rows, blue, green, red; one spare byte
    std::vector<std::uint32_t> m_rowOf;    // for each row top down, which of them it is
    int m_width = 0;
    int m_height = 0;
};
