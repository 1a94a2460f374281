// The keyboard picture's texts, each drawn by GDI+ once per font, box size and format
// into a coverage mask (the text in opaque white over transparent pixels), then stamped
// into the picture's canvas in any colour. Laying out and rasterising a text is the
// dearest step of a key (under Wine a few hundred microseconds a string), and the
// picture shows the same few hundred labels and numbers at every redraw.
// Used on the UI thread only (drawing).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "CRect.h"
#include "PictureCanvas.h"

class KeyboardTextStamps {
public:
    // Stamps `text` laid out in `box` (whole pixels) with `font` and `format` into the
    // canvas in `colour`, only inside `clip` (rectangles that do not overlap; the whole
    // canvas when empty). False when the text could not be drawn (no memory).
    bool Draw(PictureCanvas& canvas, const std::wstring& text, Gdiplus::Font* font, const CRect& box,
              const Gdiplus::StringFormat* format, Gdiplus::Color colour, const std::vector<CRect>& clip) {
        if (text.empty() || !font || box.IsRectEmpty()) return true;
        const Stamp* stamp = StampOf(text, font, box.Width(), box.Height(), format);
        if (!stamp) return false;
        const CRect whole(0, 0, canvas.Width(), canvas.Height());
        if (clip.empty()) {
            Blend(canvas, *stamp, box, box & whole, colour);
        } else {
            for (const CRect& part : clip) Blend(canvas, *stamp, box, box & part & whole, colour);
        }
        return true;
    }

private:
    struct Stamp {
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;  // top-down rows
    };
    using Key = std::tuple<std::wstring, const Gdiplus::Font*, int, int, const Gdiplus::StringFormat*>;
    // Plenty for the labels and readings of a keyboard; past it the stamps are made anew.
    static constexpr size_t kMostStamps = 4096;

    const Stamp* StampOf(const std::wstring& text, Gdiplus::Font* font, int w, int h,
                         const Gdiplus::StringFormat* format) {
        Key key(text, font, w, h, format);
        auto found = m_stamps.find(key);
        if (found != m_stamps.end()) return &found->second;
        Gdiplus::Bitmap mask(w, h, PixelFormat32bppPARGB);
        if (mask.GetLastStatus() != Gdiplus::Ok) return nullptr;
        {
            Gdiplus::Graphics g(&mask);
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
            g.DrawString(text.c_str(), static_cast<INT>(text.size()), font,
                         Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), format, &white);
        }
        Gdiplus::Rect all(0, 0, w, h);
        Gdiplus::BitmapData data{};
        if (mask.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
            return nullptr;
        Stamp stamp;
        stamp.width = w;
        stamp.height = h;
        stamp.coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                                     static_cast<ptrdiff_t>(y) * data.Stride);
            for (int x = 0; x < w; ++x) stamp.coverage[static_cast<size_t>(y) * w + x] = row[x] >> 24;
        }
        mask.UnlockBits(&data);
        if (m_stamps.size() >= kMostStamps) m_stamps.clear();
        return &m_stamps.emplace(std::move(key), std::move(stamp)).first->second;
    }

    // Blends the colour into the canvas's opaque pixels of `part` by the stamp's
    // coverage, the stamp's top left at the box's.
    static void Blend(PictureCanvas& canvas, const Stamp& stamp, const CRect& box, const CRect& part,
                      Gdiplus::Color colour) {
        if (part.IsRectEmpty()) return;
        const std::uint32_t alpha = colour.GetA();
        const std::uint32_t red = colour.GetR(), green = colour.GetG(), blue = colour.GetB();
        for (int y = part.top; y < part.bottom; ++y) {
            const std::uint8_t* cover = &stamp.coverage[static_cast<size_t>(y - box.top) * stamp.width];
            std::uint32_t* row = canvas.Row(y);
            for (int x = part.left; x < part.right; ++x) {
                const std::uint32_t a = (cover[x - box.left] * alpha + 127) / 255;
                if (a == 0) continue;
                const std::uint32_t p = row[x], keep = 255 - a;
                const std::uint32_t r = (red * a + ((p >> 16) & 0xFF) * keep + 127) / 255;
                const std::uint32_t g = (green * a + ((p >> 8) & 0xFF) * keep + 127) / 255;
                const std::uint32_t b = (blue * a + (p & 0xFF) * keep + 127) / 255;
                row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        }
    }

    std::map<Key, Stamp> m_stamps;
};
