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
    // nothing is kept. The distinct rows are found on the picture's own rows first, and
    // their packed copies are then made in one block of exactly their size, taken from
    // the system's pages: freed, it goes back to the system (a block grown step by step
    // in the heap would leave the heap grown by several times its size).
    void Keep(const PictureCanvas& picture) {
        Release();
        const int w = picture.Width(), h = picture.Height();
        if (w <= 0 || h <= 0) return;
        const size_t rowBytes = static_cast<size_t>(w) * 3;
        const size_t pixelBytes = static_cast<size_t>(w) * 4;
        ::GdiFlush();  // GDI's and GDI+'s writes are in the pixels before they are read
        std::vector<int> firstRows;   // for each distinct row, the first row that holds it
        try {
            m_rowOf.resize(static_cast<size_t>(h));
            std::unordered_multimap<std::uint64_t, std::uint32_t> distinct;
            for (int row = 0; row < h; ++row) {
                const std::uint32_t* pixels = picture.Row(row);
                // Most repeated rows repeat the row above.
                if (row > 0 && std::memcmp(picture.Row(row - 1), pixels, pixelBytes) == 0) {
                    m_rowOf[static_cast<size_t>(row)] = m_rowOf[static_cast<size_t>(row) - 1];
                    continue;
                }
                const std::uint64_t hash = HashOf(reinterpret_cast<const std::uint8_t*>(pixels), pixelBytes);
                std::uint32_t index = static_cast<std::uint32_t>(firstRows.size());
                bool found = false;
                const auto [from, to] = distinct.equal_range(hash);
                for (auto it = from; it != to && !found; ++it) {
                    found = std::memcmp(picture.Row(firstRows[it->second]), pixels, pixelBytes) == 0;
                    if (found) index = it->second;
                }
                if (!found) {
                    firstRows.push_back(row);
                    distinct.emplace(hash, index);
                }
                m_rowOf[static_cast<size_t>(row)] = index;
            }
        } catch (const std::bad_alloc&) {
            Release();
            return;
        }
        // One byte more: each pixel is written and read as four bytes (see Pack and Put).
        if (!m_rows.Allocate(firstRows.size() * rowBytes + 1)) {
            Release();
            return;
        }
        for (size_t i = 0; i < firstRows.size(); ++i) Pack(picture.Row(firstRows[i]), w, m_rows.Data() + i * rowBytes);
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
            const std::uint8_t* in = m_rows.Data() + m_rowOf[static_cast<size_t>(row)] * rowBytes + static_cast<size_t>(part.left) * 3;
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
            if (std::memcmp(m_rows.Data() + m_rowOf[static_cast<size_t>(row)] * rowBytes, packed.data(), rowBytes) != 0) return false;
        }
        return true;
    }

    void Release() {
        m_rows.Free();
        std::vector<std::uint32_t>().swap(m_rowOf);
        m_width = m_height = 0;
    }

    bool Empty() const { return m_rows.Size() == 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The bytes of the distinct rows.
    size_t Bytes() const { return m_rows.Size(); }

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

    // Bytes in pages of their own (VirtualAlloc), given back to the system when freed.
    class PageBytes {
    public:
        PageBytes() = default;
        PageBytes(const PageBytes&) = delete;
        PageBytes& operator=(const PageBytes&) = delete;
        ~PageBytes() { Free(); }
        bool Allocate(size_t size) {
            Free();
            m_data = static_cast<std::uint8_t*>(::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
            m_size = m_data ? size : 0;
            return m_data != nullptr;
        }
        void Free() {
            if (m_data) ::VirtualFree(m_data, 0, MEM_RELEASE);
            m_data = nullptr;
            m_size = 0;
        }
        std::uint8_t* Data() const { return m_data; }
        size_t Size() const { return m_size; }

    private:
        std::uint8_t* m_data = nullptr;
        size_t m_size = 0;
    };

    PageBytes m_rows;                      // the distinct rows, blue, green, red; one spare byte
    std::vector<std::uint32_t> m_rowOf;    // for each row top down, which of them it is
    int m_width = 0;
    int m_height = 0;
};
