/*
 * Two list controls that draw key entries as captioned cells: KeyValueList2 puts them at
 * rectangles its caller supplies, KeyValueList wraps them into a grid while painting. Each list
 * owns its entries as heap records behind raw pointers, so reading, adding or deleting them goes
 * through the list's lock. Pointer moves work on the hovered index, and a release or a drag on the
 * selected one; either index marks a cell as lit. Painting goes through a memory surface that is
 * redrawn only after the control was marked out of date. KeyValueList hit-tests the cells its last
 * drawing stored, so entries have to be painted before the pointer can find them.
 */
#include "KeyValueList.h"

#include <algorithm>
#include <memory>

#include "CellDrawing.h"
#include "CellPointer.h"
#include "ControlFactory.h"
#include "MRender.h"
#include "MPanel.h"
#include "Manager.h"
#include "PaintManager.h"
#include "SkinImage.h"

namespace {

MControl* CreateList2(const ControlCreateArgs& a) {
    return new KeyValueList2(a.parent, a.id, a.rect, a.visible, a.enabled);
}
MControl* CreateList(const ControlCreateArgs& a) {
    return new KeyValueList(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// Each list is registered under the same name for panels and for windows. These are
// namespace-scope objects, so their constructors do the registering during static initialisation.
const ControlRegistration kPanelList2(MPanel::Factory(), L"KeyValueList2", &CreateList2);
const ControlRegistration kWindowList2(ControlFactory::Window(), L"KeyValueList2", &CreateList2);
const ControlRegistration kPanelList(MPanel::Factory(), L"KeyValueList", &CreateList);
const ControlRegistration kWindowList(ControlFactory::Window(), L"KeyValueList", &CreateList);

constexpr Gdiplus::ARGB kMarkedBorder = 0xFFDC4F2E;
constexpr Gdiplus::ARGB kPlainFrame = 0xFF646464;
constexpr int kCell = 60;      // KeyValueList's cell side
// With a side of 60, a step of 65 leaves a gap of 5 pixels between neighbours.
constexpr int kCellStep = 65;  // and the distance between cells
constexpr int kFontSize = 12;
constexpr int kFrameCorner = 10;

// The pieces both lists share, over their own entry type.
template <class Entry>
Entry* NewEntry(int keyValue, const CString& text, const CString& iconName) {
    // The caller owns the record until Append puts it into a list. No lock is held here, so
    // loading an icon does not hold up a drawing in progress.
    auto* entry = new Entry;
    entry->keyValue = keyValue;
    entry->text = text;
    if (!iconName.IsEmpty()) LoadSkinImage(iconName, entry->icon, entry->iconWidth, entry->iconHeight);
    return entry;
}

// Takes over ownership of the entry. The index is computed under the same lock as the push, so two
// threads adding at once get different indexes; the first entry gets 0.
template <class Entry>
int Append(std::vector<Entry*>& entries, CriticalSection& lock, Entry* entry) {
    ScopedLock held(lock);
    entries.push_back(entry);
    return static_cast<int>(entries.size()) - 1;
}

// Deleting and clearing happen under one hold of the lock, so nobody who takes the lock can meet a
// pointer to a deleted entry.
template <class Entry>
void DeleteAll(std::vector<Entry*>& entries, CriticalSection& lock) {
    ScopedLock held(lock);
    for (Entry* entry : entries) delete entry;
    entries.clear();
}

// The value -1 means "select nothing", so an entry whose own value is -1 cannot be selected this
// way. The first match wins: among values 4, 7, 7, asking for 7 selects index 1. A value not in
// the list leaves the selection as it was.
template <class Entry>
void SelectByValue(const std::vector<Entry*>& entries, CriticalSection& lock, int keyValue, int& selection) {
    if (keyValue == -1) {
        selection = -1;
        return;
    }
    ScopedLock held(lock);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->keyValue == keyValue) {
            selection = static_cast<int>(i);
            return;
        }
    }
}

// The selected entry, or null (lock held).
template <class Entry>
const Entry* Selected(const std::vector<Entry*>& entries, int selection) {
    // The pointer is good only while the caller keeps the lock, because ClearAllItems may delete
    // the entry afterwards; copy out what is needed before releasing.
    return cell_pointer::Names(entries, selection) ? entries[selection] : nullptr;
}

// The hovered entry's cell grown by 2 on every side, which also becomes the selection;
// false while there is none.
template <class Entry>
bool HoveredCellForDrag(const std::vector<Entry*>& entries, CriticalSection& lock, int hover, int& selection,
                        CRect& cell) {
    ScopedLock held(lock);
    if (!cell_pointer::Names(entries, hover)) return false;
    // Changed only once the hover is known to name an entry, so a false return leaves both the
    // selection and the cell untouched.
    selection = hover;
    cell = CRect(entries[hover]->cell);
    cell.InflateRect(2, 2);
    return true;
}

// Captions are a pixel smaller than the control's font, and shrink for a long word no
// further than a size that still reads (on a window shown scaled down, as shown); what
// does not fit even so ends in "…", its whole text the tip.
constexpr int kSmallestCaption = 9;

// The text resources of one drawing: the control's face, style and colour.
struct CaptionInk {
    // These refer to members of the control, so the ink must not outlive it; both lists build one
    // per drawing.
    CaptionFitter& captions;
    CutCaptionTips& cutTips;
    Gdiplus::FontFamily* family;
    int smallest;
    // Starting size, never under the smallest: a font size of 12 gives 11, unless the smallest
    // readable size is larger.
    int size;
    Gdiplus::FontStyle style;
    Gdiplus::SolidBrush brush;
    CaptionInk(CaptionFitter& fitter, CutCaptionTips& tips, const MControlFont& control, Gdiplus::FontFamily* face,
               int fontSize, Gdiplus::FontStyle fontStyle, Gdiplus::Color colour)
        : captions(fitter),
          cutTips(tips),
          family(face),
          smallest(control.ReadableTextSize(kSmallestCaption)),
          size(std::max(fontSize - 1, smallest)),
          style(fontStyle),
          brush(colour) {}
    // The fitter measures in whole pixels, so fractions of the width and height are dropped for
    // the box, while the text is still drawn into the exact rectangle.
    void Draw(Gdiplus::Graphics& g, const CString& text, float x, float y, float w, float h) {
        const CaptionFitter::Box box{static_cast<int>(w), static_cast<int>(h), size, smallest, true};
        DrawFittedCaption(g, captions, cutTips, family, style, text, box, Gdiplus::RectF(x, y, w, h), brush);
    }
};

}  // namespace

// ---- KeyValueList2 ----

KeyValueList2::KeyValueList2(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {
    m_nFontWidth = kFontSize;
    SetDragDrop(1);
}

KeyValueList2::~KeyValueList2() {
    DeleteAll(m_items, m_itemsLock);
}

// Group and cell are filled in before Append makes the entry visible to a drawing on another
// thread. The cell counts from the control's own top left corner, not the window's.
int KeyValueList2::AddKeyInfo(int group, int keyValue, CString text, CString iconName, CRect cell) {
    KeyValueInfo* entry = NewEntry<KeyValueInfo>(keyValue, text, iconName);
    entry->group = group;
    entry->cell = cell;
    return Append(m_items, m_itemsLock, entry);
}

// A null name is passed on as an empty one. The selected picture decides in DrawEntries whether
// pictures are used at all, so a normal picture alone is not shown.
void KeyValueList2::SetKeyBkg(const wchar_t* normalName, const wchar_t* selectedName) {
    LoadSkinImage(normalName ? normalName : L"", m_pNormalImage, m_nNormalWidth, m_nNormalHeight);
    LoadSkinImage(selectedName ? selectedName : L"", m_pSelectImage, m_nSelectWidth, m_nSelectHeight);
}

void KeyValueList2::SetSelectKeyValue(int keyValue) {
    SelectByValue(m_items, m_itemsLock, keyValue, m_nSelect);
    RequestRepaint();
}

// With nothing selected the result is 0xFFFFFFFF, and text and group keep what the caller had in
// them.
DWORD KeyValueList2::GetSelectKeyValue(CString& text, int& group) {
    ScopedLock lock(m_itemsLock);
    const KeyValueInfo* entry = Selected(m_items, m_nSelect);
    if (!entry) return static_cast<DWORD>(-1);
    text = entry->text;
    group = entry->group;
    return static_cast<DWORD>(entry->keyValue);
}

// Nothing tells the caller that no entry is selected; both outputs then stay unchanged, so preset
// them.
void KeyValueList2::GetCurValue(int& keyValue, CString& text) {
    ScopedLock lock(m_itemsLock);
    if (const KeyValueInfo* entry = Selected(m_items, m_nSelect)) {
        keyValue = entry->keyValue;
        text = entry->text;
    }
}

void KeyValueList2::ClearAllItems() {
    DeleteAll(m_items, m_itemsLock);
    m_nHover = -1;
    // Index 0, not -1: the first entry added after a clear is selected at once.
    m_nSelect = 0;
    RequestRepaint();
}

void KeyValueList2::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float radius,
                                      Gdiplus::Color fill, float penWidth, Gdiplus::Color pen) {
    cell_drawing::RoundCell(g, x, y, w, h, radius, fill, penWidth, pen);
}

void KeyValueList2::DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color border,
                                 Gdiplus::Color fill, bool corner) {
    // FramedCell takes the border before the fill, RoundCell the fill before the pen colour. Both
    // are colours, so the compiler would not notice a swap.
    cell_drawing::FramedCell(g, x, y, w, h, border, fill, 2.0f, corner ? 15.0f : 0.0f);
}

// Leaves out the lit flag on purpose: a moved hover or selection still counts as the same entries.
bool KeyValueList2::DrawnEntry::SameEntry(const DrawnEntry& other) const {
    return group == other.group && keyValue == other.keyValue && text == other.text && ::EqualRect(&cell, &other.cell);
}

// The caller must hold the entry lock. The result is a copy, so it can be compared after the lock
// is released.
std::vector<KeyValueList2::DrawnEntry> KeyValueList2::EntriesNow() const {
    std::vector<DrawnEntry> entries;
    entries.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const KeyValueInfo& item = *m_items[i];
        const bool lit = static_cast<int>(i) == m_nHover || static_cast<int>(i) == m_nSelect;
        entries.push_back({item.group, item.keyValue, item.text, item.cell, lit});
    }
    return entries;
}

void KeyValueList2::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width(), h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    // A drawing that is still valid is just copied to the screen below.
    if (!GetUpdate()) MakeDrawing(dc, w, h);
    if (m_memSurface.Dc()) ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_memSurface.Dc(), 0, 0, SRCCOPY);
}

// Keeps two drawings, the current one and that of the previous set of entries. When a list showing
// set A is refilled with set B, A's picture is put aside; a later refill that matches it exactly
// swaps the pictures instead of drawing.
void KeyValueList2::MakeDrawing(HDC dc, int w, int h) {
    std::vector<DrawnEntry> now;
    {
        ScopedLock lock(m_itemsLock);
        now = EntriesNow();
    }
    if (!now.empty() && now == m_otherEntries && m_otherDrawing.Holds(w, h)) {
        // Surface and entry list swap as a pair, since each list describes what its surface shows.
        m_memSurface.Swap(m_otherDrawing);
        m_drawnEntries.swap(m_otherEntries);
        UpdateMemDC(dc, w, h);   // valid again; the surface is kept
        return;
    }
    const auto sameEntries = [](const std::vector<DrawnEntry>& a, const std::vector<DrawnEntry>& b) {
        // The form of std::equal with both ends also compares lengths, so a list that merely
        // begins like the other is not equal.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const DrawnEntry& x, const DrawnEntry& y) { return x.SameEntry(y); });
    };
    // Other entries than the drawing shows (a refill, not a change of the lit entry): the
    // drawing is kept for the list's return to them.
    if (!m_drawnEntries.empty() && !sameEntries(now, m_drawnEntries) && m_memSurface.Holds(w, h)) {
        // The surface received in exchange holds an older picture, which is why UpdateMemDC and a
        // full drawing must follow.
        m_otherDrawing.Swap(m_memSurface);
        m_otherEntries = std::move(m_drawnEntries);
    }
    UpdateMemDC(dc, w, h);
    cell_drawing::PaintOver(dc, m_rect, m_memSurface.Dc(), true, [this](Gdiplus::Graphics& g) { DrawEntries(g); });
    m_drawnEntries = std::move(now);
}

void KeyValueList2::DrawEntries(Gdiplus::Graphics& g) {
    g.SetTextRenderingHint(m_textHint);
    CaptionInk ink(m_captions, m_cutTips, *this, GetFontFamily(m_strFontName), m_nFontWidth, m_fontStyle, m_textColor);
    // Held for the whole loop, because the entries are used through raw pointers that
    // ClearAllItems could delete.
    ScopedLock lock(m_itemsLock);
    // Cut captions are collected afresh by each drawing; without this, tips of earlier entries
    // would remain.
    m_cutTips.Clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const KeyValueInfo& entry = *m_items[i];
        const CRect cell(entry.cell);
        const bool lit = static_cast<int>(i) == m_nHover || static_cast<int>(i) == m_nSelect;
        const auto x = static_cast<float>(cell.left), y = static_cast<float>(cell.top);
        const auto w = static_cast<float>(cell.Width()), h = static_cast<float>(cell.Height());
        if (m_pSelectImage) {
            Gdiplus::Image* back = lit ? m_pSelectImage.get() : m_pNormalImage.get();
            if (back)
                MRender::DrawImageFrame(g, back, cell, 0, 0, static_cast<int>(back->GetWidth()),
                                        static_cast<int>(back->GetHeight()), kFrameCorner);
        } else if (lit) {
            // Lit and unlit cells use the same two theme colours with fill and pen exchanged.
            DrawRoundRectange(g, x, y, w, h, 0.0f, Manager::m_left_bkcolor, 2.0f, Manager::m_right_bkcolor);
        } else {
            DrawRoundRectange(g, x, y, w, h, 0.0f, Manager::m_right_bkcolor, 2.0f, Manager::m_left_bkcolor);
        }
        // The caption keeps 2 pixels clear on the left and right: a cell 60 wide leaves 56 for
        // text.
        ink.Draw(g, entry.text, x + 2.0f, y, w - 4.0f, h);
    }
}

HBITMAP KeyValueList2::GetControlDropBitmap() {
    CRect cell;
    // HoveredCellForDrag stands last because it moves the selection; a disabled control or one
    // without a manager must not get that far.
    if (!m_bEnabled || !m_pManager || !HoveredCellForDrag(m_items, m_itemsLock, m_nHover, m_nSelect, cell))
        return nullptr;
    return m_pManager->GetDropBitmap(this, cell, 0);
}

BOOL KeyValueList2::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_cutTips.FollowPointer(*this, pt);
    return cell_pointer::MoveOver(m_items, m_itemsLock, &KeyValueInfo::cell, m_nHover, m_rect, pt,
                                  [this] { RequestRepaint(); });
}

// A press selects nothing; that waits for the release.
BOOL KeyValueList2::OnControlLButtonDown(UINT, CPoint) { return 1; }

BOOL KeyValueList2::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    return cell_pointer::ReleaseOver(
        m_items, m_itemsLock, &KeyValueInfo::cell, m_nHover, m_nSelect, m_rect, pt, false,
        [this](int index) { SendMessageW(BMC_CLICK, static_cast<WPARAM>(index), 0); }, [this] { RequestRepaint(); });
}

// ---- KeyValueList ----

KeyValueList::KeyValueList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {
    m_nFontWidth = kFontSize;
    SetDragDrop(1);
}

KeyValueList::~KeyValueList() { DeleteAll(m_items, m_itemsLock); }

// No cell is given here; PlaceAndDrawEntries assigns it at the next drawing.
int KeyValueList::AddKeyInfo(int keyValue, CString text, CString iconName) {
    return Append(m_items, m_itemsLock, NewEntry<KeyValueItem>(keyValue, text, iconName));
}

void KeyValueList::SetSelectKeyValue(int keyValue) {
    SelectByValue(m_items, m_itemsLock, keyValue, m_nSelect);
    RequestRepaint();
}

DWORD KeyValueList::GetSelectKeyValue(CString& text) {
    ScopedLock lock(m_itemsLock);
    const KeyValueItem* entry = Selected(m_items, m_nSelect);
    if (!entry) return static_cast<DWORD>(-1);
    text = entry->text;
    return static_cast<DWORD>(entry->keyValue);
}

void KeyValueList::GetCurValue(int& keyValue, CString& text) {
    ScopedLock lock(m_itemsLock);
    if (const KeyValueItem* entry = Selected(m_items, m_nSelect)) {
        keyValue = entry->keyValue;
        text = entry->text;
    }
}

void KeyValueList::ClearAllItems() {
    DeleteAll(m_items, m_itemsLock);
    m_nHover = -1;
    m_nSelect = 0;
    RequestRepaint();
}

// Gives the place from the last drawing, relative to the control, or an empty rectangle for an
// index that names no entry.
CRect KeyValueList::GetItemCell(int index) {
    ScopedLock lock(m_itemsLock);
    return cell_pointer::Names(m_items, index) ? CRect(m_items[index]->cell) : CRect();
}

void KeyValueList::DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color border,
                                Gdiplus::Color fill, bool corner) {
    cell_drawing::FramedCell(g, x, y, w, h, border, fill, 2.0f, corner ? 15.0f : 0.0f);
}

void KeyValueList::DrawControl(HDC& dc, CRect) {
    if (m_rect.Width() <= 0 || m_rect.Height() <= 0) return;
    // Read before UpdateMemDC, which marks the drawing valid again; asking afterwards would skip
    // the drawing.
    const bool redraw = !GetUpdate();
    if (redraw) UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    cell_drawing::PaintOver(dc, m_rect, m_memSurface.Dc(), redraw,
                            [this](Gdiplus::Graphics& g) { PlaceAndDrawEntries(g); });
}

void KeyValueList::PlaceAndDrawEntries(Gdiplus::Graphics& g) {
    const int width = m_rect.Width();
    g.SetTextRenderingHint(m_textHint);
    CaptionInk ink(m_captions, m_cutTips, *this, GetFontFamily(m_strFontName), m_nFontWidth, m_fontStyle, m_textColor);
    const float side = static_cast<float>(kCell);
    ScopedLock lock(m_itemsLock);
    m_cutTips.Clear();
    int x = 0, y = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        KeyValueItem& entry = *m_items[i];
        // Stored for the pointer handlers, the drag picture and GetItemCell, so what is hit always
        // agrees with what was last drawn.
        entry.cell = RECT{x, y, x + kCell, y + kCell};
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (static_cast<int>(i) == m_nHover || static_cast<int>(i) == m_nSelect) {
            DrawRectange(g, fx, fy, side, side, Gdiplus::Color(kMarkedBorder), Manager::m_right_bkcolor, true);
        } else {
            cell_drawing::FramedCell(g, fx, fy, side, side, Gdiplus::Color(kPlainFrame), Manager::m_left_bkcolor,
                                     2.0f, 0.0f);
        }
        ink.Draw(g, entry.text, fx + 2.0f, fy, side - 4.0f, side);
        x += kCellStep;
        // A further cell needs a full step of 65, gap included. At width 200 the limit is 135:
        // cells stand at 0, 65 and 130, then 195 wraps. At width 190 the limit is 125, so 130
        // wraps after two cells.
        if (x > width - kCellStep) {
            x = 0;
            y += kCellStep;
        }
        // The caption itself ends the row, by exact, case-sensitive comparison; renaming or
        // translating it changes the layout.
        if (entry.text == L"Reset") {
            x = 0;
            y += kCellStep;
        }
    }
}

HBITMAP KeyValueList::GetControlDropBitmap() {
    CRect cell;
    if (!m_bEnabled || !m_pManager || !HoveredCellForDrag(m_items, m_itemsLock, m_nHover, m_nSelect, cell))
        return nullptr;
    return m_pManager->GetDropBitmap(this, cell, 0);
}

BOOL KeyValueList::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_cutTips.FollowPointer(*this, pt);
    // Tests the cells as last painted, so entries added since are found only after the next
    // drawing.
    return cell_pointer::MoveOver(m_items, m_itemsLock, &KeyValueItem::cell, m_nHover, m_rect, pt,
                                  [this] { RequestRepaint(); });
}

BOOL KeyValueList::OnControlLButtonDown(UINT, CPoint) { return 1; }

BOOL KeyValueList::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    return cell_pointer::ReleaseOver(
        m_items, m_itemsLock, &KeyValueItem::cell, m_nHover, m_nSelect, m_rect, pt, false,
        [this](int index) { SendMessageW(BMC_CLICK, static_cast<WPARAM>(index), 0); }, [this] { RequestRepaint(); });
}
