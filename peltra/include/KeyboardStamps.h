// The keyboard picture's texts and shapes, each drawn by GDI+ once into a small picture
// of its own and from then on blended into the picture's canvas. Every GDI+ call costs
// (under Wine a hundred microseconds and more a shape or a string), and the picture
// draws the same few hundred labels, numbers and caps at every redraw.
// A text is kept as a coverage mask (drawn in opaque white over transparent pixels) per
// font, box size and format, and blended in any colour. A shape (a layer of a key: cap,
// band, mark, dot) is kept as premultiplied pixels per the values it is drawn from, and
// laid over the canvas. A shape of two inks whose colours change often (a lit key's cap
// and edge) is kept as two coverage masks per kind and size and blended in any two
// colours. Used on the UI thread only (drawing).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "CRect.h"
#include "PictureCanvas.h"

class KeyboardStamps {
public:
    // Forgets every stamp, layer and ink (they are made again when next drawn).
    void Clear() {
        m_stamps.clear();
        m_layers.clear();
        m_inks.clear();
    }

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

    // What a shape is drawn from: its kind, width, height and up to four more values
    // (colours, sizes).
    using ShapeKey = std::tuple<int, int, int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

    // Lays a shape over the canvas: its body at `body` (whole pixels) and what it draws
    // up to `margin` pixels around, only inside `clip` (as for Draw). draw(graphics, at)
    // draws it, the first time only, into a transparent picture with the body at `at`.
    // A shape that is `stretchable` (a rectangle drawn the same on every row between its
    // top and bottom edges) is drawn once per width, at a height of its own, and laid
    // at any height: the rows near its edges from those of the drawn one, the rows
    // between from one row of its middle. False when the shape could not be drawn.
    template <class DrawShape>
    bool Lay(PictureCanvas& canvas, int kind, std::uint32_t a, std::uint32_t b, const CRect& body, int margin,
             bool stretchable, const std::vector<CRect>& clip, DrawShape draw) {
        if (body.IsRectEmpty()) return true;
        const bool stretched = stretchable && body.Height() > 2 * kEdgeRows;
        const int drawnHeight = stretched ? 2 * kEdgeRows + 1 : body.Height();
        const ShapeKey key(kind, body.Width(), stretched ? -1 : body.Height(), a, b, 0, static_cast<std::uint32_t>(margin));
        const Layer* layer = LayerOf(key, body.Width() + 2 * margin, drawnHeight + 2 * margin, [&](Gdiplus::Graphics& g) {
            draw(g, CRect(margin, margin, margin + body.Width(), margin + drawnHeight));
        });
        if (!layer) return false;
        CRect area = body;
        area.InflateRect(margin, margin);
        const int rows = area.Height(), edge = margin + kEdgeRows, extra = rows - layer->height;
        // The layer's row for each row of the area.
        const auto rowOf = [&](int r) { return !stretched || r < edge ? r : r >= rows - edge ? r - extra : edge; };
        const CRect whole(0, 0, canvas.Width(), canvas.Height());
        if (clip.empty()) {
            Over(canvas, *layer, area, area & whole, rowOf);
        } else {
            for (const CRect& part : clip) Over(canvas, *layer, area, area & part & whole, rowOf);
        }
        return true;
    }

    // Lays a shape of two inks, a fill and an edge over it, in any two colours: its body
    // at `body` (whole pixels) and what it draws up to `margin` pixels around, only inside
    // `clip` (as for Draw). drawFill(graphics, at, white) and drawEdge(graphics, at,
    // white) draw each ink alone, the first time a kind and size is asked for, with the
    // body at `at`; the fill is blended first and the edge over it, as GDI+ draws a
    // filled and outlined shape. False when an ink could not be drawn.
    template <class DrawFill, class DrawEdge>
    bool LayTwoInks(PictureCanvas& canvas, int kind, const CRect& body, int margin, Gdiplus::Color fill,
                    Gdiplus::Color edge, const std::vector<CRect>& clip, DrawFill drawFill, DrawEdge drawEdge) {
        if (body.IsRectEmpty()) return true;
        const int w = body.Width() + 2 * margin, h = body.Height() + 2 * margin;
        const CRect at(margin, margin, margin + body.Width(), margin + body.Height());
        const Gdiplus::Color white(0xFFFFFFFF);
        const auto key = [&](int ink) {
            return ShapeKey(kind, body.Width(), body.Height(), static_cast<std::uint32_t>(ink), 0, 0,
                            static_cast<std::uint32_t>(margin));
        };
        const Stamp* fillMask = MaskOf(m_inks, key(0), w, h, [&](Gdiplus::Graphics& g) { drawFill(g, at, white); });
        const Stamp* edgeMask = MaskOf(m_inks, key(1), w, h, [&](Gdiplus::Graphics& g) { drawEdge(g, at, white); });
        if (!fillMask || !edgeMask) return false;
        CRect area = body;
        area.InflateRect(margin, margin);
        const CRect whole(0, 0, canvas.Width(), canvas.Height());
        const auto lay = [&](const CRect& part) {
            Blend(canvas, *fillMask, area, part, fill);
            Blend(canvas, *edgeMask, area, part, edge);
        };
        if (clip.empty()) {
            lay(area & whole);
        } else {
            for (const CRect& part : clip) lay(area & part & whole);
        }
        return true;
    }

    // Where the fill of a shape of two inks laid with LayTwoInks (the same kind, body
    // size and margin) covers every pixel whole, placed at `body`: pixels there take the
    // fill's colour when it is opaque, whatever lay beneath. Empty when the shape has not
    // been laid yet, or its fill covers no rectangle whole.
    CRect TwoInksFillInside(int kind, const CRect& body, int margin) const {
        const auto found = m_inks.find(ShapeKey(kind, body.Width(), body.Height(), 0u, 0u, 0u, static_cast<std::uint32_t>(margin)));
        if (found == m_inks.end() || found->second.wholeInside.IsRectEmpty()) return CRect();
        CRect inside = found->second.wholeInside;
        inside.OffsetRect(body.left - margin, body.top - margin);
        return inside;
    }

private:
    // Rows at each edge of a stretched shape taken from its drawn picture: more than the
    // smoothed pixels and the pens reach.
    static constexpr int kEdgeRows = 4;

    struct Layer {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;  // premultiplied ARGB, top-down rows
    };

    template <class DrawShape>
    const Layer* LayerOf(const ShapeKey& key, int w, int h, DrawShape draw) {
        auto found = m_layers.find(key);
        if (found != m_layers.end()) return &found->second;
        Gdiplus::Bitmap picture(w, h, PixelFormat32bppPARGB);
        if (picture.GetLastStatus() != Gdiplus::Ok) return nullptr;
        {
            Gdiplus::Graphics g(&picture);
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            draw(g);
        }
        Gdiplus::Rect all(0, 0, w, h);
        Gdiplus::BitmapData data{};
        if (picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
            return nullptr;
        Layer layer;
        layer.width = w;
        layer.height = h;
        layer.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                                     static_cast<ptrdiff_t>(y) * data.Stride);
            std::copy(row, row + w, layer.pixels.begin() + static_cast<ptrdiff_t>(y) * w);
        }
        picture.UnlockBits(&data);
        if (m_layers.size() >= kMostStamps) m_layers.clear();
        return &m_layers.emplace(key, std::move(layer)).first->second;
    }

    // Lays the layer's pixels of `part` over the canvas's opaque ones, the layer's top
    // left at the area's and its rows chosen by rowOf(row in the area).
    template <class RowOf>
    static void Over(PictureCanvas& canvas, const Layer& layer, const CRect& area, const CRect& part, RowOf rowOf) {
        if (part.IsRectEmpty()) return;
        for (int y = part.top; y < part.bottom; ++y) {
            const std::uint32_t* from = &layer.pixels[static_cast<size_t>(rowOf(y - area.top)) * layer.width];
            std::uint32_t* row = canvas.Row(y);
            for (int x = part.left; x < part.right; ++x) {
                const std::uint32_t s = from[x - area.left], a = s >> 24;
                if (a == 0) continue;
                if (a == 255) {
                    row[x] = s;
                    continue;
                }
                const std::uint32_t p = row[x], keep = 255 - a;
                const std::uint32_t r = ((s >> 16) & 0xFF) + (((p >> 16) & 0xFF) * keep + 127) / 255;
                const std::uint32_t g = ((s >> 8) & 0xFF) + (((p >> 8) & 0xFF) * keep + 127) / 255;
                const std::uint32_t b = (s & 0xFF) + ((p & 0xFF) * keep + 127) / 255;
                row[x] = 0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
            }
        }
    }

    // A coverage mask, with the runs of covered pixels of each row (most of a mask is
    // either not covered or covered whole: a blend visits only the runs).
    struct Run {
        int begin = 0, end = 0;   // columns of the row, end excluded
        bool whole = false;       // every pixel covered whole
    };
    struct Stamp {
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;  // top-down rows
        std::vector<Run> runs;               // row by row
        std::vector<size_t> rowRuns;         // row y's runs are runs[rowRuns[y]] to runs[rowRuns[y + 1]]
        CRect wholeInside;                   // a rectangle every pixel of which is covered whole

        void FindRuns() {
            runs.clear();
            rowRuns.assign(1, 0);
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* row = &coverage[static_cast<size_t>(y) * width];
                for (int x = 0; x < width;) {
                    if (row[x] == 0) {
                        ++x;
                        continue;
                    }
                    Run run;
                    run.begin = x;
                    run.whole = row[x] == 255;
                    // A run of whole pixels, or of partly covered ones.
                    while (x < width && row[x] != 0 && (row[x] == 255) == run.whole) ++x;
                    run.end = x;
                    runs.push_back(run);
                }
                rowRuns.push_back(runs.size());
            }
            FindWholeInside();
        }

        // The rows with a whole run, one after the other, and the columns all of those
        // runs cover (the widest run of each row): empty when a row between has none.
        void FindWholeInside() {
            wholeInside.SetRectEmpty();
            CRect inside;
            bool started = false;
            for (int y = 0; y < height; ++y) {
                const Run* widest = nullptr;
                for (size_t r = rowRuns[y]; r < rowRuns[y + 1]; ++r) {
                    if (runs[r].whole && (!widest || runs[r].end - runs[r].begin > widest->end - widest->begin)) widest = &runs[r];
                }
                if (!widest) {
                    if (started) break;
                    continue;
                }
                if (!started) {
                    inside = CRect(widest->begin, y, widest->end, y + 1);
                    started = true;
                } else {
                    inside.left = std::max<LONG>(inside.left, widest->begin);
                    inside.right = std::min<LONG>(inside.right, widest->end);
                    inside.bottom = y + 1;
                }
            }
            if (started && inside.left < inside.right) wholeInside = inside;
        }
    };
    using Key = std::tuple<std::wstring, const Gdiplus::Font*, int, int, const Gdiplus::StringFormat*>;
    // Plenty for the labels and readings of a keyboard; past it the stamps are made anew.
    static constexpr size_t kMostStamps = 4096;

    const Stamp* StampOf(const std::wstring& text, Gdiplus::Font* font, int w, int h,
                         const Gdiplus::StringFormat* format) {
        return MaskOf(m_stamps, Key(text, font, w, h, format), w, h, [&](Gdiplus::Graphics& g) {
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
            g.DrawString(text.c_str(), static_cast<INT>(text.size()), font,
                         Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), format, &white);
        });
    }

    // The coverage mask kept under `key` in `masks`, drawn by draw(graphics) in opaque
    // white over transparent pixels of w x h when it is not kept yet.
    template <class Masks, class MaskKey, class DrawMask>
    static const Stamp* MaskOf(Masks& masks, MaskKey key, int w, int h, DrawMask draw) {
        auto found = masks.find(key);
        if (found != masks.end()) return &found->second;
        Gdiplus::Bitmap mask(w, h, PixelFormat32bppPARGB);
        if (mask.GetLastStatus() != Gdiplus::Ok) return nullptr;
        {
            Gdiplus::Graphics g(&mask);
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            draw(g);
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
        stamp.FindRuns();
        if (masks.size() >= kMostStamps) masks.clear();
        return &masks.emplace(std::move(key), std::move(stamp)).first->second;
    }

    // Blends the colour into the canvas's opaque pixels of `part` by the stamp's
    // coverage, the stamp's top left at the box's.
    static void Blend(PictureCanvas& canvas, const Stamp& stamp, const CRect& box, const CRect& part,
                      Gdiplus::Color colour) {
        if (part.IsRectEmpty()) return;
        const std::uint32_t alpha = colour.GetA();
        const std::uint32_t red = colour.GetR(), green = colour.GetG(), blue = colour.GetB();
        const std::uint32_t opaque = 0xFF000000u | (red << 16) | (green << 8) | blue;
        for (int y = part.top; y < part.bottom; ++y) {
            const int stampRow = y - box.top;
            const std::uint8_t* cover = &stamp.coverage[static_cast<size_t>(stampRow) * stamp.width];
            std::uint32_t* row = canvas.Row(y);
            for (size_t r = stamp.rowRuns[stampRow]; r < stamp.rowRuns[stampRow + 1]; ++r) {
                const Run& run = stamp.runs[r];
                const int from = std::max(part.left, box.left + run.begin), to = std::min(part.right, box.left + run.end);
                if (from >= to) continue;
                // Pixels covered whole by an opaque colour take it as it is.
                if (run.whole && alpha == 255) {
                    std::fill(row + from, row + to, opaque);
                    continue;
                }
                for (int x = from; x < to; ++x) {
                    const std::uint32_t a = (cover[x - box.left] * alpha + 127) / 255;
                    if (a == 0) continue;
                    const std::uint32_t p = row[x], keep = 255 - a;
                    const std::uint32_t red2 = (red * a + ((p >> 16) & 0xFF) * keep + 127) / 255;
                    const std::uint32_t green2 = (green * a + ((p >> 8) & 0xFF) * keep + 127) / 255;
                    const std::uint32_t blue2 = (blue * a + (p & 0xFF) * keep + 127) / 255;
                    row[x] = 0xFF000000u | (red2 << 16) | (green2 << 8) | blue2;
                }
            }
        }
    }

    std::map<Key, Stamp> m_stamps;
    std::map<ShapeKey, Layer> m_layers;
    std::map<ShapeKey, Stamp> m_inks;
};
