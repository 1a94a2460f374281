// The picture of a window shown smaller than it is composed: the library draws every
// window at its own size and, where the work area is too small for it, shows it at one
// scale factor (below 1). Each shown pixel is the average of the composed pixels it
// covers, weighted by how much of each it covers (premultiplied 32-bit pixels: the
// alpha is averaged the same way), so text stays readable.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "CRect.h"

// The mapping of one window between its composed pixels and the pixels it is shown in.
struct DisplayScale {
    double factor = 1.0;

    bool Scaled() const { return factor < 1.0; }
    // The composed pixel under the centre of a shown pixel.
    int ToComposed(int shown) const;
    // The shown pixel a composed position lands on (rounded to the nearest).
    int ToShown(int composed) const;
    // The shown pixels whose picture the composed rectangle touches.
    CRect ShownCover(const RECT& composed) const;
    // The composed pixels the shown rectangle's picture is made of.
    CRect ComposedCover(const RECT& shown) const;
    // A composed length shown (the window's shown width from its composed width).
    int ShownLength(int composed) const;
};

// The window's mapping (a factor of 1 for a window that is not scaled).
DisplayScale ScaleOf(HWND window);
// A size or place the window is about to take: a composed size becomes the shown size,
// and a scaled popup (a window with an owner) is kept inside the work area.
void FitShownPlacement(HWND window, WINDOWPOS& pos);
// A window opened from a window shown scaled (its owner, else its parent) is shown at the
// same factor (and at its composed size again when that window no longer is scaled).
void TakeOpenerScale(HWND window);
// Moves the window to `composed`, a rectangle on the screen as the window would take it
// at its composed size, placed around `anchor` (a point on the screen it belongs to,
// such as the middle of the key a tip names): a window shown scaled takes its shown size,
// and its offset from the anchor is scaled alike, so it stays next to what it names. The
// window takes its opener's factor first.
void PlaceAroundAnchor(HWND window, const RECT& composed, POINT anchor);
// Scales `part` (shown pixels) of the composed surface (bottom-up, cx x cy) into the
// window's shown surface, which it gives (NULL when none can be had).
HDC ScaleIntoShown(HWND window, HDC reference, const BYTE* bits, int cx, int cy, const CRect& part);
// What a scaled window keeps goes (at its end).
void ForgetDisplayScale(HWND window);

class ShownPicture {
public:
    // The taps for a source of sourceCx x sourceCy shown at `scale`; shown size is
    // ShownLength of each. Kept while the sizes and the factor stay.
    void Prepare(int sourceCx, int sourceCy, const DisplayScale& scale);
    int ShownCx() const { return static_cast<int>(m_columns.size()); }
    int ShownCy() const { return static_cast<int>(m_rows.size()); }
    // Writes `part` (shown pixels, clipped to the shown size) of the shown picture from
    // the source; both are bottom-up 32-bit pixels of the prepared sizes. The shown
    // picture is taken to hold what earlier calls wrote into it (see Forget): where a part
    // as wide as the picture needs only source rows equal to those it was last made from,
    // its rows are left as they are (a repaint that draws the same pixels again, such as
    // controls drawn from their valid caches, costs a comparison instead of the filter).
    void Scale(const DWORD* source, DWORD* shown, CRect part) const;
    // The shown picture no longer holds what was written into it (a new surface).
    void Forget() const;

private:
    // The source pixels one shown pixel is made of along one axis: `count` from `first`,
    // weights in 1/256 adding up to 256.
    struct Tap {
        int first = 0;
        int count = 0;
        std::array<uint16_t, 6> weights{};
    };
    static std::vector<Tap> Taps(int sourceLength, int shownLength, double factor);
    // The source row filtered across into the part's shown columns: per column, blue and
    // red, then green and alpha, each pair as two 16-bit sums in 1/256.
    const uint32_t* Across(const DWORD* source, int row, const CRect& part) const;

    int m_sourceCx = 0;
    int m_sourceCy = 0;
    double m_factor = 0;
    std::vector<Tap> m_columns;
    std::vector<Tap> m_rows;
    // Source rows filtered across, in slots by row number (more slots than the taps a
    // shown row has), and the row of each slot (-1: none yet); reused.
    static constexpr size_t kAcrossRows = 8;
    mutable std::vector<uint32_t> m_across;
    mutable std::array<int, kAcrossRows> m_acrossRow{};
    // The shown row being summed down, two channels a word (see m_across).
    mutable std::vector<uint64_t> m_down;
    // The source rows the shown picture was last made from, and which of them are known
    // to be what every shown pixel of theirs was made from (a row a part narrower than
    // the picture was scaled from is not); the source rows a call finds changed.
    mutable std::vector<DWORD> m_madeFrom;
    mutable std::vector<uint8_t> m_rowKnown;
    mutable std::vector<uint8_t> m_rowChanged;
};
