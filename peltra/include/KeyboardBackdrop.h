// What the keyboard picture draws its keys over, kept between redraws: the window's
// pixels under the control with the keyboard image stretched over them. Stretching the
// image is the dearest step of a redraw, so it is done again only for another size,
// another image, or when the pixels beneath may have changed (Stale). The backdrop is
// made in the picture itself and kept as three bytes a pixel (every pixel of it is
// opaque), a quarter less than a canvas of its own, and each row that repeats one above
// it is kept once: the image's middle, stretched over a plain panel, gives hundreds of
// equal rows (the four pictures' backdrops took 6 MB, most of it copies of a few rows).
// Fonts of the picture are made once per face, size and style.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "CString.h"
#include "MControl.h"
#include "PictureCanvas.h"

class KeyboardBackdrop {
public:
    // The next redraw takes the pixels beneath and stretches the image again.
    void Stale() { m_stale = true; }

    // Whether the kept backdrop is the one a redraw of a w x h picture of `image` uses.
    bool Current(int w, int h, Gdiplus::Image* image) const {
        return !m_stale && !m_rows.empty() && w == m_width && h == m_height && image == m_image;
    }

    // Puts the backdrop into `picture`: the kept one when it is current, else one made
    // from `beneath` (the window's pixels under the control, the picture's size at
    // (x, y)) with the image stretched over them, which is kept.
    void DrawInto(PictureCanvas& picture, HDC beneath, int x, int y, Gdiplus::Image* image) {
        const int w = picture.Width(), h = picture.Height();
        if (!m_stale.exchange(false) && Current(w, h, image)) {
            Put(picture, CRect(0, 0, w, h));
            return;
        }
        picture.CopyFrom(beneath, x, y);
        if (image) Gdiplus::Graphics(picture.Bitmap()).DrawImage(image, 0, 0, w, h);
        Keep(picture, image);
    }

    // Puts the kept backdrop's pixels of `part` back into the picture.
    void Restore(PictureCanvas& picture, const CRect& part) const { Put(picture, part); }

    // Frees the kept backdrop; the next redraw makes it again.
    void Release() {
        std::vector<std::uint8_t>().swap(m_rows);
        std::vector<std::uint32_t>().swap(m_rowOf);
        m_width = m_height = 0;
        m_stale = true;
    }

    // The bytes the kept backdrop holds (its distinct rows).
    size_t KeptBytes() const { return m_rows.size(); }

private:
    // Keeps the picture's pixels as the backdrop (none when there is no memory for it:
    // the next redraw then makes it again).
    void Keep(const PictureCanvas& picture, Gdiplus::Image* image) {
        m_image = image;
        std::vector<std::uint8_t>().swap(m_rows);   // the old one's freed first
        std::vector<std::uint32_t>().swap(m_rowOf);
        m_width = m_height = 0;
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
                const std::uint32_t* in = picture.Row(row);
                // The fourth byte written is the next pixel's first, written again next.
                for (int column = 0; column < w; ++column) std::memcpy(&packed[static_cast<size_t>(column) * 3], in + column, 4);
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
            std::vector<std::uint8_t>().swap(m_rows);
            std::vector<std::uint32_t>().swap(m_rowOf);
            return;
        }
        m_width = w;
        m_height = h;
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

    // Copies the kept pixels of `part` (clipped to the picture) into a picture of the
    // backdrop's size, opaque: each read as four bytes (the fourth, the next pixel's, is
    // covered by the opaque alpha), which is as fast as a copy.
    void Put(PictureCanvas& picture, CRect part) const {
        if (m_rows.empty() || picture.Width() != m_width || picture.Height() != m_height) return;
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

    std::vector<std::uint8_t> m_rows;      // the distinct rows, blue, green, red; one spare byte
    std::vector<std::uint32_t> m_rowOf;    // for each row top down, which of them it is
    int m_width = 0;
    int m_height = 0;
    Gdiplus::Image* m_image = nullptr;
    // Set by other threads too (the worker's repaint requests reach the control there).
    std::atomic<bool> m_stale{true};
};

// The picture's fonts, each made once for its face, size and style; null when the face
// cannot be had. Used on the UI thread only (drawing).
class KeyboardFonts {
public:
    template <class FamilyOf>
    Gdiplus::Font* Get(const CString& face, float size, Gdiplus::FontStyle style, FamilyOf familyOf) {
        auto key = std::make_tuple(std::wstring(face.GetString()), size, static_cast<int>(style));
        auto found = m_fonts.find(key);
        if (found != m_fonts.end()) return found->second.get();
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = familyOf(face.GetString())) {
            font = std::make_unique<Gdiplus::Font>(family, size, style, Gdiplus::UnitPixel);
            if (font->GetLastStatus() != Gdiplus::Ok) font.reset();
        }
        // A face that cannot be had now is asked for again at the next redraw.
        if (!font) return nullptr;
        return m_fonts.emplace(std::move(key), std::move(font)).first->second.get();
    }

private:
    std::map<std::tuple<std::wstring, float, int>, std::unique_ptr<Gdiplus::Font>> m_fonts;
};
