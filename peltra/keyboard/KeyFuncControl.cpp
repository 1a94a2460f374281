/*
 * Shows a scrollable palette of keyboard keys from which one can be hovered, pressed, checked or
 * dragged. Two public classes share one implementation and differ only in the KeyGridVariant they
 * pass to it. InitItemInfo builds the keys from the variant's table, the pointer handlers keep
 * indices into m_items, and DrawControl paints cells, pictures and names into a memory surface. A
 * change of highlight takes a shorter way: ShowHighlightChange requests only the affected area,
 * and DrawControl restores the saved background there and draws those keys again. m_itemsLock
 * guards the keys and their indices and is released before messages are sent.
 */
#include "KeyFuncControl.h"

#include <algorithm>
#include <memory>

#include "AdvKeyListDrawing.h"
#include "CellDrawing.h"
#include "ControlFactory.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"
#include "PaintManager.h"
#include "SharedImages.h"

// Holds what differs between the two palettes, so the shared code asks these values instead of
// testing for a class.
struct KeyGridVariant {
    KeyGridTable (*table)();
    bool notifiesPress;  // notification 1 on a press inside the palette
    bool framedLook;     // light framed cells with a corner mark instead of dark outlined cells
    float markSize;      // side of the corner mark of DrawRectange
};

namespace {

constexpr KeyGridVariant kCompactVariant{&GetKeyGridTableA, true, false, 10.0f};
constexpr KeyGridVariant kLargeVariant{&GetKeyGridTableB, false, true, 15.0f};

constexpr Gdiplus::ARGB kFramedFill = 0xFFE8E8E8;
constexpr Gdiplus::ARGB kFramedPen = 0xFF646464;
constexpr Gdiplus::ARGB kFramedMarkPen = 0xFFDC4F2E;
// The smallest size a key's name shrinks to before it is cut short with "…".
constexpr int kSmallestName = 9;
// How far a key's outline (its pen centred on the cell's edge) reaches outside its cell.
constexpr int kOutlineReach = 2;

MControl* CreateCompact(const ControlCreateArgs& a) { return new KeyFuncControl2(a.parent, a.id, a.rect, a.visible); }
MControl* CreateLarge(const ControlCreateArgs& a) { return new KeyFuncControl(a.parent, a.id, a.rect, a.visible); }

// The compact palette can be created in a panel or directly in a window, the large one only
// through the panel factory.
const ControlRegistration kPanelCompact(MPanel::Factory(), L"KeyFuncControl2", &CreateCompact);
const ControlRegistration kWindowCompact(ControlFactory::Window(), L"KeyFuncControl2", &CreateCompact);
const ControlRegistration kPanelLarge(MPanel::Factory(), L"KeyFuncControl", &CreateLarge);

void DeleteKey(KeyGridItem* key) { delete key; }

// The key's picture, the first time the key is drawn; a file that does not load (or is
// not two cells wide) leaves the key showing its name.
void LoadPictureOnce(KeyGridItem& key) {
    if (key.imageLooked) return;
    // Set before loading, so a missing or unusable file is tried once and not again at every
    // repaint.
    key.imageLooked = true;
    if (key.imageFile.IsEmpty()) return;
    SharedImages::Image loaded = SharedImages::FromSkinFolder(key.imageFile);
    if (!loaded || loaded->GetWidth() < 2) return;
    key.image = std::move(loaded);
    // The file holds the normal and the highlighted picture side by side: 84 pixels of width give
    // two cells of 42. The width check above keeps a cell from becoming 0 wide.
    key.cellWidth = static_cast<int>(key.image->GetWidth()) / 2;
    key.cellHeight = static_cast<int>(key.image->GetHeight());
}

}  // namespace

KeyFuncControl2::KeyFuncControl2(MObject* parent, unsigned int id, CRect rect, int visible)
    : KeyGridPalette(parent, id, rect, visible, kCompactVariant) {}

KeyFuncControl::KeyFuncControl(MObject* parent, unsigned int id, CRect rect, int visible)
    : KeyGridPalette(parent, id, rect, visible, kLargeVariant) {}

KeyGridPalette::KeyGridPalette(MObject* parent, unsigned int id, CRect rect, int visible,
                               const KeyGridVariant& variant)
    : MPanel(parent, id, rect, visible), m_variant(variant) {
    SetDragDrop(1);
}

KeyGridPalette::~KeyGridPalette() {
    ClearItems();
    // Both pointers may name the same image, so m_pImage is cleared first and the base destructor
    // does not find a dangling pointer.
    if (m_pImage == m_pOwnedImage) m_pImage = nullptr;
    delete m_pOwnedImage;
}

// Turns a stored index into a usable one, or -1 if the keys no longer reach that far. The answer
// holds only as long as m_items is unchanged, so callers that go on to use the key hold the lock.
int KeyGridPalette::KeyOrNone(int index) const {
    return index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
}

int KeyGridPalette::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

// ---- Keys ----

void KeyGridPalette::AddKeyItem(CString name, int code, CRect rect, CString image, int modifier) {
    auto* key = new KeyGridItem;
    key->name = name;
    key->keyCode = code;
    key->modifier = modifier;
    key->rect = rect;
    // Without a modifier the picture is named after the code and the image argument is ignored:
    // code 0x1E gives character\key_0x1e.png, in lower case and without padding. With a modifier
    // the argument is kept.
    if (modifier == 0) image.Format(L"character\\key_0x%x.png", code);
    key->imageFile = image;
    m_items.push_back(key);
}

void KeyGridPalette::InitItemInfo() {
    ClearItems();
    const KeyGridTable table = m_variant.table();
    for (int i = 0; i < table.count; ++i) {
        const KeyGridRow& row = table.rows[i];
        AddKeyItem(row.label, row.usage, CRect(row.rect), CString(), row.modifier);
    }
    // The height comes from the table's last row plus a margin of 10, so a bottom of 290 gives
    // 300. The last row must therefore reach the lowest, or keys below it could not be scrolled
    // into view.
    m_nContentHeight = table.count > 0 ? table.rows[table.count - 1].rect.bottom + 10 : 0;
    FitScrollBar();
}

void KeyGridPalette::ClearItems() {
    ScopedLock lock(m_itemsLock);
    for (KeyGridItem* key : m_items) DeleteKey(key);
    m_items.clear();
    // The indices refer to the keys just deleted, so they are dropped under the same lock.
    m_nHover = m_nPressed = m_nChecked = -1;
}

// Describes the key of the last press or release; m_nPressed survives the release, so a handler of
// BMC_CLICK can still ask. When no key was hit it returns false and leaves the outputs alone, and
// the first argument is not written in either case.
bool KeyGridPalette::GetCurItemData(int&, int& code, int& modifier, int& extra, CString& name) {
    ScopedLock lock(m_itemsLock);
    const int pressed = KeyOrNone(m_nPressed);
    if (pressed < 0) return false;
    const KeyGridItem& key = *m_items[pressed];
    code = key.keyCode;
    modifier = key.modifier;
    extra = key.extra;
    name = key.name;
    return true;
}

// Checks the first key that matches in code, modifier and extra together. Code 0, or a combination
// no key has, leaves nothing checked.
void KeyGridPalette::SetItemCheckByItemData(int code, int modifier, int extra) {
    {
        ScopedLock lock(m_itemsLock);
        m_nChecked = -1;
        if (code != 0) {
            for (size_t i = 0; i < m_items.size(); ++i) {
                const KeyGridItem& key = *m_items[i];
                if (key.keyCode == code && key.modifier == modifier && key.extra == extra) {
                    m_nChecked = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    ShowHighlightChange();
}

BOOL KeyGridPalette::SetImage(const wchar_t* file, int cells) {
    // Guards the division by the cell count below.
    if (cells < 1) cells = 1;
    // The former image is released before the new file is read, so a failed load leaves the
    // palette without an image. An m_pImage that is not the owned one is replaced but not deleted.
    if (m_pImage == m_pOwnedImage) m_pImage = nullptr;
    delete m_pOwnedImage;
    m_pOwnedImage = nullptr;
    Gdiplus::Image* loaded = MRender::LoadImageFromFile(GetSkinFolder() + file);
    // GDI+ can return an object for a file it could not read, so the status has to be checked as
    // well as the pointer.
    if (loaded && loaded->GetLastStatus() != Gdiplus::Ok) {
        delete loaded;
        loaded = nullptr;
    }
    m_pImage = m_pOwnedImage = loaded;
    if (!loaded) return 0;
    m_nImageWidth = static_cast<int>(loaded->GetWidth()) / cells;
    m_nImageHeight = static_cast<int>(loaded->GetHeight());
    m_nImageCount = cells;
    return 1;
}

// ---- Layout and scrolling ----

void KeyGridPalette::FitScrollBar() { FitBar(m_pScrollV, m_nContentHeight, m_rect.Height()); }

void KeyGridPalette::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    SetControlRect(m_rect);
}

void KeyGridPalette::SetControlRect(CRect rect) {
    m_rect = rect;
    {
        ScopedLock lock(m_controlsLock);
        PlaceScrollBars(rect);
    }
    // Comes after m_rect is set, because the bar is fitted to the new height.
    FitScrollBar();
}

// Converts the bar position to pixels hidden above the view. Content of 700 in a view of 300 hides
// 400, so position 25 of 100 gives 25 * 400 / 100 = 100. It returns 0 when everything fits or the
// bar has no range, which also avoids dividing by zero.
long long KeyGridPalette::ComputeScrollOffset() const {
    const int range = m_pScrollV->GetScrollMaxRange();
    const int hidden = m_nContentHeight - m_rect.Height();
    if (range <= 0 || hidden <= 0) return 0;
    return static_cast<long long>(m_pScrollV->GetScrollCurrentPos()) * hidden / range;
}

BOOL KeyGridPalette::OnControlScroll(int, UINT direction, CPoint) {
    if (m_nContentHeight < m_rect.Height()) return 0;
    if (adv_key_list::WheelScroll(m_pScrollV, direction)) RequestRepaint();
    return 1;
}

LRESULT KeyGridPalette::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    // Goes straight to the parent and not through MPanel::OnMessage, as KeyDKSList does; without a
    // parent the result is 0.
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

// ---- Pointer ----

CRect KeyGridPalette::KeyOnScreen(int index) const {
    // Uses the stored m_nScrollOffset, which must be current, and does not check the index; the
    // caller does that under the lock.
    CRect key(m_items[index]->rect);
    key.OffsetRect(m_rect.left, m_rect.top - static_cast<int>(m_nScrollOffset));
    return key;
}

BOOL KeyGridPalette::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_cutTips.FollowPointer(*this, pt);
    // A move may come before the repaint that follows a wheel notch: the keys are where
    // the bar's position puts them now.
    m_nScrollOffset = ComputeScrollOffset();
    bool changed = false;
    {
        ScopedLock lock(m_itemsLock);
        const int before = m_nHover;
        if (!m_rect.PtInRect(pt)) {
            m_nHover = -1;
        } else {
            if (KeyOrNone(m_nHover) >= 0 && KeyOnScreen(m_nHover).PtInRect(pt)) return 1;
            // Cleared before the search, so a pointer in the gap between keys hovers nothing.
            m_nHover = -1;
            for (size_t i = 0; i < m_items.size(); ++i) {
                if (KeyOnScreen(static_cast<int>(i)).PtInRect(pt)) {
                    m_nHover = static_cast<int>(i);
                    break;
                }
            }
        }
        changed = m_nHover != before;
    }
    if (changed) ShowHighlightChange();
    return 0;
}

BOOL KeyGridPalette::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 1;
    if (m_rect.PtInRect(pt)) {
        int pressed = -1;
        {
            ScopedLock lock(m_itemsLock);
            // The pressed key is the one hovered at the last move, not one looked up from the
            // click point.
            pressed = m_nPressed = KeyOrNone(m_nHover);
        }
        // When no key was hit, -1 is sent as a WPARAM, so the receiver must convert it back to int
        // before comparing.
        if (m_variant.notifiesPress) SendMessageW(BMC_LBUTTON_DOWN, static_cast<WPARAM>(pressed), 0);
    }
    ShowHighlightChange();
    return 1;
}

BOOL KeyGridPalette::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_rect.PtInRect(pt)) {
        int pressed = -1;
        {
            ScopedLock lock(m_itemsLock);
            // Taken afresh on release: pressing one key and letting go over another reports the
            // second. The click is sent even when the index is -1.
            pressed = m_nPressed = KeyOrNone(m_nHover);
        }
        SendMessageW(BMC_CLICK, static_cast<WPARAM>(pressed), 0);
    }
    ShowHighlightChange();
    return 0;
}

BOOL KeyGridPalette::IsDragDrop() { return m_bDragDrop; }

HBITMAP KeyGridPalette::GetControlDropBitmap() {
    if (!m_bEnabled || !m_pManager) return nullptr;
    CRect part;
    {
        ScopedLock lock(m_itemsLock);
        const int hover = KeyOrNone(m_nHover);
        if (hover < 0) return nullptr;
        part = CRect(m_items[hover]->rect);
    }
    // The offset is computed here because the stored one may date from before the last scroll. The
    // part stays relative to the control, so m_rect's origin is not added.
    part.OffsetRect(0, -static_cast<int>(ComputeScrollOffset()));
    part.left -= 1;
    part.top -= 1;
    part.right += 2;
    part.bottom += 2;
    return m_pManager->GetDropBitmap(this, part, 0);
}

// ---- Drawing ----

void KeyGridPalette::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float radius,
                                       Gdiplus::Color fill, float penWidth, Gdiplus::Color pen) {
    cell_drawing::RoundCell(g, x, y, w, h, radius, fill, penWidth, pen);
}

void KeyGridPalette::DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color pen,
                                  Gdiplus::Color fill, bool mark) {
    cell_drawing::FramedCell(g, x, y, w, h, pen, fill, 1.0f, mark ? m_variant.markSize : 0.0f);
}

void KeyGridPalette::DrawCell(Gdiplus::Graphics& g, const CRect& r, bool highlighted) {
    const auto x = static_cast<float>(r.left), y = static_cast<float>(r.top);
    const auto w = static_cast<float>(r.Width()), h = static_cast<float>(r.Height());
    if (!m_variant.framedLook) {
        // Highlighting swaps the two shared colours between fill and outline, so the palette
        // follows any change of them at its next drawing.
        const Gdiplus::Color& fill = highlighted ? Manager::m_left_bkcolor : Manager::m_right_bkcolor;
        const Gdiplus::Color& pen = highlighted ? Manager::m_right_bkcolor : Manager::m_left_bkcolor;
        DrawRoundRectange(g, x, y, w, h, 0.0f, fill, 2.0f, pen);
    } else if (highlighted) {
        DrawRectange(g, x, y, w, h, Gdiplus::Color(kFramedMarkPen), Gdiplus::Color(kFramedFill), true);
    } else {
        cell_drawing::FramedCell(g, x, y, w, h, Gdiplus::Color(kFramedPen), Gdiplus::Color(kFramedFill), 1.0f, 0.0f);
    }
}

void KeyGridPalette::DrawControl(HDC& dc, CRect) {
    m_nScrollOffset = ComputeScrollOffset();
    const int w = m_rect.Width(), h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!GetUpdate()) {
        // Drawn whole over the window's pixels beneath, which are kept for the redraws of
        // single keys.
        UpdateMemDC(dc, w, h);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::BitBlt(memory, 0, 0, w, h, dc, m_rect.left, m_rect.top, SRCCOPY);
        if (m_beneath.KeepCompatible(memory, w, h)) ::BitBlt(m_beneath.Dc(), 0, 0, w, h, memory, 0, 0, SRCCOPY);
        DrawKeysInto(memory, nullptr);
    } else if (m_memSurface.Dc() && m_beneath.Holds(w, h)) {
        // The keys whose look changed since the drawing was made, drawn again in it.
        std::vector<CRect> places;
        {
            ScopedLock lock(m_itemsLock);
            // The places are collected before the loop because DrawKeys records the current
            // highlight as drawn; asked again after the first place, ChangedPlaces would find
            // nothing left to do.
            places = ChangedPlaces();
        }
        for (CRect place : places) {
            place &= CRect(0, 0, w, h);
            if (place.IsRectEmpty()) continue;
            ::BitBlt(m_memSurface.Dc(), place.left, place.top, place.Width(), place.Height(), m_beneath.Dc(),
                     place.left, place.top, SRCCOPY);
            // The background was put back just before, since smoothed edges and text drawn over
            // their old pixels would grow heavier each time.
            DrawKeysInto(m_memSurface.Dc(), &place);
        }
    }
    if (m_memSurface.Dc()) ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_memSurface.Dc(), 0, 0, SRCCOPY);
}

void KeyGridPalette::DrawKeysInto(HDC memory, const CRect* clip) {
    ::SetBkMode(memory, TRANSPARENT);
    Gdiplus::Graphics g(memory);
    // The clip keeps neighbouring keys that reach into the place from being painted outside it,
    // where the background was not restored.
    if (clip) g.SetClip(Gdiplus::Rect(clip->left, clip->top, clip->Width(), clip->Height()));
    DrawKeys(g, clip);
}

// Compares the highlight last drawn with the present one and returns the cells that must change.
// If key 3 was hovered and key 5 checked, and the pointer then moves to key 5, key 3 is returned
// but key 5 is not, as it is highlighted before and after. The caller holds m_itemsLock.
std::vector<CRect> KeyGridPalette::ChangedPlaces() const {
    const auto highlighted = [](int index, int hover, int checked) { return index == hover || index == checked; };
    std::vector<CRect> places;
    // Only these four keys can differ, so the others need no look. Old indices may outlive a
    // rebuilt key list, hence the KeyOrNone test.
    for (const int index : {m_drawnHover, m_drawnChecked, m_nHover, m_nChecked}) {
        if (KeyOrNone(index) < 0 ||
            highlighted(index, m_drawnHover, m_drawnChecked) == highlighted(index, m_nHover, m_nChecked))
            continue;
        CRect place(m_items[index]->rect);
        place.OffsetRect(0, -static_cast<int>(m_nScrollOffset));
        place.InflateRect(kOutlineReach, kOutlineReach);
        // One key can be both hovered and checked, and its place is needed only once.
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
    }
    return places;
}

void KeyGridPalette::ShowHighlightChange() {
    // A hidden palette brings its drawing up to date when it is drawn again.
    if (!IsVisible()) return;
    // If a full drawing is due or no background of this size is kept, single keys cannot be
    // restored, so everything is repainted.
    if (!GetUpdate() || !m_beneath.Holds(m_rect.Width(), m_rect.Height())) {
        RequestRepaint();
        return;
    }
    // One request for the places together; the drawing redraws each place alone.
    CRect together;
    {
        ScopedLock lock(m_itemsLock);
        for (const CRect& place : ChangedPlaces()) together |= place;
    }
    // The places are relative to the palette; the request needs the coordinates m_rect is given
    // in.
    together.OffsetRect(m_rect.left, m_rect.top);
    together &= m_rect;
    if (!together.IsRectEmpty()) UpdateControl(together, FALSE, FALSE);
}

void KeyGridPalette::DrawKeys(Gdiplus::Graphics& g, const CRect* clip) {
    if (m_variant.framedLook)
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    else
        g.SetCompositingQuality(Gdiplus::CompositingQualityGammaCorrected);
    // Without a font family the cells and pictures are still drawn and only the names are left
    // out.
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
    g.SetTextRenderingHint(m_textHint);
    Gdiplus::SolidBrush ink(m_textColor);

    ScopedLock lock(m_itemsLock);
    // A partial drawing keeps the tips of the keys it leaves alone; each key drawn replaces its own.
    if (!clip) m_cutTips.Clear();
    // Remembered as the state now on the surface, which ChangedPlaces compares against at the next
    // change.
    m_drawnHover = m_nHover;
    m_drawnChecked = m_nChecked;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const KeyGridItem& key = *m_items[i];
        CRect r(key.rect);
        r.OffsetRect(0, -static_cast<int>(m_nScrollOffset));
        // Tested with the outline included, because a neighbour's pen can cross into the clip
        // although its cell does not.
        CRect reach = r, common;
        reach.InflateRect(kOutlineReach, kOutlineReach);
        if (clip && !common.IntersectRect(&reach, clip)) continue;
        const int index = static_cast<int>(i);
        const bool highlighted = index == m_nChecked || index == m_nHover;
        DrawCell(g, r, highlighted);
        // Keys out of view stop here, so their pictures are not loaded until they are first
        // scrolled into sight.
        if (r.bottom <= 0 || r.top >= m_rect.Height()) continue;   // scrolled out of sight
        LoadPictureOnce(*m_items[i]);
        if (key.image) {
            adv_key_list::DrawCell(g, key.image.get(), highlighted ? 1 : 0, key.cellWidth, key.cellHeight,
                                   r.left + (r.Width() - key.cellWidth) / 2, r.top + (r.Height() - key.cellHeight) / 2);
        } else if (family) {
            // The name inside its cell, whole: smaller, or on two lines, when it is too wide.
            // Never smaller than readable on a window shown scaled down.
            const int smallest = ReadableTextSize(std::min(m_nFontWidth, kSmallestName));
            // The starting size is raised to the limit if need be, so the fitter is not given a
            // start below its smallest size.
            const CaptionFitter::Box box{r.Width() - 2, r.Height() - 2, std::max(m_nFontWidth, smallest), smallest,
                                         false};
            const Gdiplus::RectF area(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.Width()),
                                      static_cast<float>(r.Height()));
            DrawFittedCaption(g, m_captions, m_cutTips, family, m_fontStyle, key.name, box, area, ink);
        }
    }
}
