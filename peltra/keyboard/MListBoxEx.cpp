/*
 * Draws a scrolling grid of named tiles and keeps the finished picture between repaints. A second
 * bitmap, m_beneath, holds the background without tiles, so that a change of hover or selection
 * can restore and redraw just the affected tiles. ShowPickChange asks for those places to be
 * updated, and DrawControl then repairs the picture before it is copied to the window.
 * m_drawnHover and m_drawnSelected record what the picture shows, and m_list.lock guards the items
 * and the current pick.
 */
#include "MListBoxEx.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ControlFactory.h"
#include "PickListSupport.h"

namespace {

MControl* CreateListBoxEx(const ControlCreateArgs& a) {
    return new MListBoxEx(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kPanelListBoxEx(MPanel::Factory(), L"MListBoxEx", &CreateListBoxEx);

constexpr float kCornerDivisor = 3.0f;
constexpr float kOutline = 2.0f;
constexpr float kTextPadding = 3.0f;   // between a name and its cell's sides
// Example: in a cell 120 wide the padding leaves 114, so a name measuring more than 102.6 is
// broken.
constexpr float kFitMargin = 0.9f;
constexpr int kTileMargin = 4;         // around a tile, what its outline's smoothing reaches

// A name wider than its cell (with a margin: text is drawn a little wider than it
// measures) breaks at the space nearest its middle onto a second line, rather than losing
// its end at the cell's edge.
CString FittedName(Gdiplus::Graphics& g, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                   const CString& name, float width) {
    Gdiplus::RectF oneLine;
    g.MeasureString(name.GetString(), -1, &font, Gdiplus::PointF(0.0f, 0.0f), &format, &oneLine);
    if (oneLine.Width <= width * kFitMargin) return name;
    const std::wstring text(name.GetString());
    size_t best = std::wstring::npos;
    for (size_t at = text.find(L' '); at != std::wstring::npos; at = text.find(L' ', at + 1)) {
        // The positions are unsigned, so the smaller is taken from the larger to avoid wrapping
        // round. "Play next track" has 15 characters and its middle at 7; its spaces at 4 and 9
        // lie 3 and 2 away, so it breaks after "next". On a tie the earlier space stays.
        const auto distance = [&](size_t i) { return i > text.size() / 2 ? i - text.size() / 2 : text.size() / 2 - i; };
        if (best == std::wstring::npos || distance(at) < distance(best)) best = at;
    }
    // A single long word has nowhere to break and is returned as it is.
    if (best == std::wstring::npos) return name;
    return CString((text.substr(0, best) + L"\n" + text.substr(best + 1)).c_str());
}

}  // namespace

MListBoxEx::MListBoxEx(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL)
    : ScrollingPickGrid(parent, id, rect, visible, 120, 30, 10, 5) {
    HideBarsUntilLaidOut(*m_pScrollV, *m_pScrollH);
}

// The items go with the list, without asking the parent for a repaint.
MListBoxEx::~MListBoxEx() = default;

void MListBoxEx::AddItem(CString text, int data, CString iconName, int type) {
    // The record is complete, with its icon read from disk, before the lock is taken to append it.
    auto* item = NewPickItem<ListExItemInfo>(text, data, iconName);
    item->type = type;
    {
        ScopedLock held(m_list.lock);
        m_list.items.push_back(item);
    }
    // The new tile and those after it show at the next drawing, made anew.
    SetUpdate(0, 0);
}

// Returns 0 when nothing is selected, which a caller can't tell from an item whose type is 0.
int MListBoxEx::GetCurType() {
    ScopedLock held(m_list.lock);
    return m_list.Names(m_list.selected) ? m_list.items[m_list.selected]->type : 0;
}

// Drawing uses the new height at once for the picture and the view offset, but the bar's range and
// visibility are fitted to it in SetControlRect.
void MListBoxEx::SetAllItemHeight(int height) {
    m_nContentHeight = height;
    RequestRepaint();
}

void MListBoxEx::SetControlRect(CRect rect) {
    // Stored first, because the placing of the bar reads the list's rectangle.
    m_rect = rect;
    PlaceScrollingList(*this, *m_pScrollV, m_nScrollSize, m_controlsLock, m_nContentHeight);
}

void MListBoxEx::DrawControl(HDC& dc, CRect) {
    // The tiles whose look changed since the drawing was made are drawn again in it, over
    // the pixels beneath them that it started from.
    if (GetUpdate() && m_memSurface.Dc() && m_beneath.Holds(m_memSurface.Width(), m_memSurface.Height())) {
        ScopedLock held(m_list.lock);
        const CRect picture(0, 0, m_memSurface.Width(), m_memSurface.Height());
        for (CRect place : ChangedPlaces()) {
            // A tile's margin can reach past the picture's edge, and a tile scrolled off above
            // lies outside it altogether.
            place &= picture;
            if (place.IsRectEmpty()) continue;
            ::BitBlt(m_memSurface.Dc(), place.left, place.top, place.Width(), place.Height(), m_beneath.Dc(),
                     place.left, place.top, SRCCOPY);
            DrawTiles(m_memSurface.Dc(), m_memSurface.Width(), &place);
        }
        // From here the picture matches the current pick, so the next comparison starts from these
        // values.
        m_drawnHover = m_list.hover;
        m_drawnSelected = m_list.selected;
    }
    DrawScrollingList(*this, *m_pScrollV, m_nScrollSize, m_memSurface, dc, m_nContentHeight, m_nViewOffset,
                      [&](HDC memory, int w) {
        const int h = m_memSurface.Height();
        // The background must be saved before DrawTiles paints over it. The copy is as tall as the
        // whole picture, not just the view, because tiles are repaired in picture coordinates.
        if (m_beneath.KeepCompatible(memory, w, h)) ::BitBlt(m_beneath.Dc(), 0, 0, w, h, memory, 0, 0, SRCCOPY);
        ScopedLock held(m_list.lock);
        DrawTiles(memory, w, nullptr);
        m_drawnHover = m_list.hover;
        m_drawnSelected = m_list.selected;
    });
}

// A tile with an icon looks the same whether picked or not, so a pick on it needs no redraw. Hover
// and selection are parameters so that the drawn and the current look can be compared.
bool MListBoxEx::Highlighted(int index, int hover, int selected) const {
    return !m_list.items[index]->icon && (index == hover || index == selected);
}

// The caller holds m_list.lock. Example: with tile 5 selected, moving the hover from 2 to 3 gives
// the places of 2 and 3; tile 5 is highlighted before and after and is skipped.
std::vector<CRect> MListBoxEx::ChangedPlaces() const {
    std::vector<CRect> places;
    const int hover = m_list.hover;
    const int selected = m_list.selected;
    for (const int index : {m_drawnHover, m_drawnSelected, hover, selected}) {
        if (!m_list.Names(index) ||
            Highlighted(index, m_drawnHover, m_drawnSelected) == Highlighted(index, hover, selected))
            continue;
        CRect place(m_list.items[index]->cell);
        place.InflateRect(kTileMargin, kTileMargin);
        // One tile can come up twice, as when it becomes both hovered and selected between two
        // drawings.
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
    }
    return places;
}

void MListBoxEx::DrawTiles(HDC memory, int width, const CRect* clip) {
    Gdiplus::Graphics g(memory);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (clip) g.SetClip(Gdiplus::Rect(clip->left, clip->top, clip->Width(), clip->Height()));
    std::unique_ptr<Gdiplus::Font> font;
    if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
        font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle,
                                               Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    CentreNoWrap(format);
    const Gdiplus::SolidBrush ink(Manager::m_normal_color);
    GridWalk walk;
    // Cells are laid out already scrolled: an offset of 50 puts the first row at -50. With a width
    // of 390, cells 120 wide and gaps of 10, tiles start at 0, 130 and 260, and then a new row
    // begins.
    walk.y = -m_nViewOffset;
    for (int i = 0; i < m_list.Count(); ++i) {
        ListExItemInfo& item = *m_list.items[i];
        // Set even for tiles the clip leaves out, because ChangedPlaces relies on the cells from
        // the latest walk.
        item.cell = RECT{walk.x, walk.y, walk.x + m_nCellWidth, walk.y + m_nCellHeight};
        walk.Next(m_nCellWidth, m_nCellHeight, m_nGapX, m_nGapY, width);
        CRect reach(item.cell);
        // A neighbour whose margin reaches into the clip is drawn too, since restoring the
        // background wiped that part of its edge.
        reach.InflateRect(kTileMargin, kTileMargin);
        CRect common;
        if (clip && !common.IntersectRect(&reach, clip)) continue;
        const float x = static_cast<float>(item.cell.left);
        const float y = static_cast<float>(item.cell.top);
        const float tw = static_cast<float>(m_nCellWidth);
        const float th = static_cast<float>(m_nCellHeight);
        if (item.icon) {
            // Only the left quarter of the icon is used, stretched over the cell: an icon 480 wide
            // gives its first 120 columns.
            g.DrawImage(item.icon, Gdiplus::RectF(x, y, tw, th), 0.0f, 0.0f, static_cast<float>(item.iconWidth / 4),
                        static_cast<float>(item.iconHeight), Gdiplus::UnitPixel);
        } else if (Highlighted(i, m_list.hover, m_list.selected)) {
            MRender::DrawRoundRectange(g, x, y, tw, th, kCornerDivisor, Manager::m_right_bkcolor, kOutline, true,
                                       Manager::m_left_bkcolor);
        } else {
            MRender::DrawRoundRectange(g, x, y, tw, th, kCornerDivisor, Manager::m_left_bkcolor, kOutline, true,
                                       Manager::m_right_bkcolor);
        }
        if (font) {
            const CString text = FittedName(g, *font, format, item.text, tw - 2 * kTextPadding);
            g.DrawString(text.GetString(), -1, font.get(), Gdiplus::RectF(x, y, tw, th), &format, &ink);
        }
    }
}

void MListBoxEx::ShowPickChange() {
    // A hidden list brings its drawing up to date when it is drawn again.
    if (!IsVisible()) return;
    // Without a valid picture or a background copy there is nothing to repair, so the whole list
    // is drawn again.
    if (!GetUpdate() || !m_beneath.Dc()) {
        RequestRepaint();
        return;
    }
    std::vector<CRect> places;
    {
        // The lock covers the comparison alone and is released before the updates are requested.
        // The drawn values stay as they are, so several changes before the next drawing add up
        // correctly.
        ScopedLock held(m_list.lock);
        places = ChangedPlaces();
    }
    CRect view = m_rect;
    if (m_pScrollV->IsVisible()) view.right -= m_nScrollSize;
    for (CRect place : places) {
        // The places are relative to the picture; they are moved to the control's position and cut
        // to the view beside the bar.
        place.OffsetRect(m_rect.left, m_rect.top);
        place &= view;
        if (!place.IsRectEmpty()) UpdateControl(place, FALSE, FALSE);
    }
}

void MListBoxEx::ReleaseOwnDrawingCaches() { m_beneath.Reset(); }

// The wheel counts as handled even when the bar is already at its end; a repaint follows only if
// the position moved.
BOOL MListBoxEx::OnControlScroll(int, UINT down, CPoint) {
    if (WheelNotch(*m_pScrollV, down)) RequestRepaint();
    return 1;
}
