/*
 * Edits four keys against four travel stages: key slots on the left, and beside each a row of four
 * action cells whose actions are single or stretched over later stages by dragging. InitItem
 * builds the 32 records in a fixed order and the other methods address them by index. An action
 * lives in its record's spanEnd; SetItemState and GetItemState translate a row between those ends
 * and a bit mask. The pointer handlers change the hover, the current slot and the drag, then ask
 * for a repaint, and DrawEditor paints the records while holding m_itemsLock.
 */
#include "KeyDKSCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "ButtonStrip.h"
#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"
#include "Manager.h"

namespace {

MControl* CreateDKSEditor(const ControlCreateArgs& a) {
    return new KeyDKSCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// These two objects exist for their constructors, which run at static initialization and tie the
// class name to CreateDKSEditor, once for the window's factory and once for the panel's.
const ControlRegistration kWindowDKSEditor(ControlFactory::Window(), L"KeyDKSCtrl", &CreateDKSEditor);
const ControlRegistration kPanelDKSEditor(MPanel::Factory(), L"KeyDKSCtrl", &CreateDKSEditor);

// Layout of InitItem, relative to the control.
constexpr int kColumnStep = 90;
constexpr int kRowStep = 50;
constexpr int kRightLimit = 470;  // the fourth column's right edge plus one column step
// The index of the first action cell: 4 key slots, 4 headers, 4 icons and 4 dividers come before
// it. It and kFirstActionRows must follow any change to the order in InitItem.
constexpr int kFirstAction = 16;
// The first cell of each row of action cells.
constexpr int kFirstActionRows[4] = {16, 20, 24, 28};
// A drag position counts only this far right of the pressed cell's left edge, and only
// once the pointer has moved more than kMoveFilter pixels.
constexpr int kDeadBand = 10;
constexpr int kMoveFilter = 2;
// The smallest size a key's name shrinks to before it is cut short.
constexpr int kSmallestName = 9;

// Bits of an action from start column c to end column e of a row: bit 3c alone for a
// single stage, bits 3c to 3e - 2 for a span.
int ActionBits(int c, int e) {
    if (e == c) return 1 << (3 * c);
    // Columns 0 to 2 give bits 0 to 4, which is 0x01F; columns 1 to 3 give bits 3 to 7, which is
    // 0x0F8.
    int bits = 0;
    for (int bit = 3 * c; bit <= 3 * e - 2; ++bit) bits |= 1 << bit;
    return bits;
}

// The end column of the cell at column c for a mask, -1 when the cell is inactive;
// the first rule that holds wins.
int EndColumn(int c, int mask) {
    struct Rule {
        int column;
        int test;
        int expect;
        int end;
    };
    // Each rule expects the bits ActionBits sets for its column and end and, where the span could
    // go on, tests that the next bit is clear. With mask 0x01F column 0 fails the first two rules
    // and matches the third, so it ends at column 2; column 1 matches 0x018 under 0x038 and ends
    // there too; columns 2 and 3 match nothing and are inactive.
    static constexpr Rule kRules[] = {
        {0, 0x003, 0x001, 0}, {0, 0x007, 0x003, 1}, {0, 0x03F, 0x01F, 2}, {0, 0x0FF, 0x0FF, 3},
        {1, 0x018, 0x008, 1}, {1, 0x038, 0x018, 2}, {1, 0x0F8, 0x0F8, 3},
        {2, 0x0C0, 0x040, 2}, {2, 0x1C0, 0x0C0, 3},
        {3, 0x200, 0x200, 3},
    };
    for (const Rule& rule : kRules)
        if (rule.column == c && (mask & rule.test) == rule.expect) return rule.end;
    return -1;
}

// The rows end at 19, 23, 27 and 31, so cell 21 gives 23; an index past the last row is returned
// as it came.
int LastCellOfRow(int index) {
    for (int last = kFirstAction + 3; last <= kFirstAction + 15; last += 4)
        if (index <= last) return last;
    return index;
}

void PutValues(DKSItemInfo& item, const CString& text, int value, int second) {
    item.text = text;
    item.value = value;
    item.second = second;
}

void FillBar(Gdiplus::Graphics& graphics, float x, float y, float w, float h, Gdiplus::ARGB colour) {
    MRender::DrawRoundRectange(graphics, x, y, w, h, 15.0f, Gdiplus::Color(colour));
}

}  // namespace

KeyDKSCtrl::KeyDKSCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

KeyDKSCtrl::~KeyDKSCtrl() { DeleteAllItems(); }

void KeyDKSCtrl::AddItem(CString text, int kind, int value, CRect rect, CString iconFile) {
    auto item = std::make_unique<DKSItemInfo>();
    item->text = text;
    item->kind = kind;
    item->value = value;
    item->rect = rect;
    if (!iconFile.IsEmpty()) {
        // The file is read before the lock is taken. An image that fails to load leaves the record
        // without an icon, and drawing then skips it.
        std::unique_ptr<Gdiplus::Image> icon(MRender::LoadImageFromFile(GetSkinFolder() + iconFile));
        if (icon && icon->GetLastStatus() == Gdiplus::Ok) {
            item->iconWidth = static_cast<int>(icon->GetWidth());
            item->iconHeight = static_cast<int>(icon->GetHeight());
            item->icon = std::move(icon);
        }
    }
    ScopedLock lock(m_itemsLock);
    m_items.push_back(std::move(item));
}

// The order of these loops fixes the indices: 0 to 3 key slots, 4 to 7 headers, 8 to 11 stage
// icons, 12 to 15 dividers, 16 to 31 action cells row by row. Callers that pass an index and the
// row constants above depend on it. The travel values are tenths of a millimetre, so 30 is shown
// as 3.0mm.
void KeyDKSCtrl::InitItem() {
    DeleteAllItems();
    const int slotCodes[4] = {4, 1, 2, 3};
    for (int r = 0; r < 4; ++r)
        AddItem(L"", DKS_ITEM_KEY, slotCodes[r], CRect(5, 70 + kRowStep * r, 45, 110 + kRowStep * r), L"");
    const int travels[4] = {10, 30, 30, 10};
    for (int c = 0; c < 4; ++c) {
        CString text;
        text.Format(L"%0.1fmm", travels[c] / 10.0);
        AddItem(text, DKS_ITEM_HEADER, travels[c], CRect(65 + kColumnStep * c, 5, 125 + kColumnStep * c, 25), L"");
    }
    const wchar_t* stageIcons[4] = {L"icon\\dks_key_down.png", L"icon\\dks_key_bottom.png", L"icon\\dks_key_up.png",
                                    L"icon\\dks_key_top.png"};
    for (int c = 0; c < 4; ++c)
        AddItem(L"", DKS_ITEM_ICON, 8 + c, CRect(80 + kColumnStep * c, 30, 110 + kColumnStep * c, 60), stageIcons[c]);
    // The dividers come before the action cells because records are painted in index order: each
    // line runs down the middle of its column and the action icons must cover it.
    for (int c = 0; c < 4; ++c)
        AddItem(L"", DKS_ITEM_DIVIDER, 0, CRect(94 + kColumnStep * c, 70, 95 + kColumnStep * c, 235), L"");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            AddItem(L"", DKS_ITEM_ACTION, 20 + 4 * r + c,
                    CRect(80 + kColumnStep * c, 75 + kRowStep * r, 110 + kColumnStep * c, 105 + kRowStep * r),
                    L"icon\\dks_key_add.png");
    m_nRightLimit = kRightLimit;
}

void KeyDKSCtrl::DeleteAllItems() {
    ScopedLock lock(m_itemsLock);
    // m_pDragItem points into m_items without owning the record, so it is dropped before the
    // records go. m_bDragging stays as it is, which is why the release tests the pointer for null.
    m_pDragItem = nullptr;
    m_items.clear();
    m_nHover = -1;
    m_nCurrent = 0;
}

// True when the records index to index + last exist: a row check of (28, 3) needs 32 records. The
// caller holds m_itemsLock, here and for WindowRect, so that the answer still holds when the
// record is used.
bool KeyDKSCtrl::HasRecords(int index, int last) const {
    return index >= 0 && index + last < static_cast<int>(m_items.size());
}

CRect KeyDKSCtrl::WindowRect(int index) const {
    CRect rect(m_items[index]->rect);
    rect.OffsetRect(m_rect.left, m_rect.top);
    return rect;
}

// ---- Values ----

void KeyDKSCtrl::SetCurValue(CString name, int code, int second) {
    {
        ScopedLock lock(m_itemsLock);
        if (!HasRecords(m_nCurrent, 0) || m_items[m_nCurrent]->kind != DKS_ITEM_KEY) return;
        PutValues(*m_items[m_nCurrent], name, code, second);
        // Moving on lets successive calls fill the slots 0 to 3 in turn. After slot 3 the current
        // record is 4, a header, and further names are ignored until the pointer chooses a slot
        // again.
        ++m_nCurrent;
    }
    RequestRepaint();
}

void KeyDKSCtrl::SetItemValue(int index, CString text, int value, int second) {
    {
        ScopedLock lock(m_itemsLock);
        if (!HasRecords(index, 0)) return;
        PutValues(*m_items[index], text, value, second);
    }
    RequestRepaint();
}

// For an index without a record the three outputs keep what the caller put in them, so they should
// be set beforehand.
void KeyDKSCtrl::GetItemValue(int index, CString& text, int& value, int& second) {
    ScopedLock lock(m_itemsLock);
    if (!HasRecords(index, 0)) return;
    const DKSItemInfo& item = *m_items[index];
    text = item.text;
    value = item.value;
    second = item.second;
}

void KeyDKSCtrl::SetItemState(int index, int mask) {
    ScopedLock lock(m_itemsLock);
    if (!HasRecords(index, 3)) return;
    for (int c = 0; c < 4; ++c) {
        const int end = mask == 0 ? -1 : EndColumn(c, mask);
        // spanEnd is an absolute record index, and 0 can mean no action because record 0 is a key
        // slot. For row 20 and mask 0x01F, cells 20 and 21 get 22, while cells 22 and 23 get 0. No
        // repaint is requested here.
        m_items[index + c]->spanEnd = end < 0 ? 0 : index + end;
    }
}

void KeyDKSCtrl::GetItemState(int index, int& mask) {
    ScopedLock lock(m_itemsLock);
    if (!HasRecords(index, 3)) return;
    // Cleared only once the row is known to exist; otherwise the caller's mask is left unchanged.
    mask = 0;
    for (int c = 0; c < 4; ++c) {
        const int end = m_items[index + c]->spanEnd;
        if (end == 0) continue;
        const int e = end - index;
        // An end before the cell itself or beyond its row adds no bits. Cells 20 and 21 both
        // ending at 22 give 0x01F and 0x018, which together are 0x01F again.
        if (e >= c && e <= 3) mask |= ActionBits(c, e);
    }
}

// In window coordinates, unlike GetItemRect, which gives the area relative to the control.
CPoint KeyDKSCtrl::GetItemPoint(int index) {
    ScopedLock lock(m_itemsLock);
    if (!HasRecords(index, 0)) return CPoint(0, 0);
    const CRect rect = WindowRect(index);
    return CPoint(rect.left, rect.top);
}

void KeyDKSCtrl::CalDKSItemSelect(CPoint) { RequestRepaint(); }

// Removes the whole span a cell belongs to, since each cell inside it carries the same end. With
// cells 20 and 21 ending at 22, a reset of 21 clears it and then 20, and the backward walk stops
// at 19, whose end cannot reach 21.
void KeyDKSCtrl::ResetDKSItemState(int index) {
    ScopedLock lock(m_itemsLock);
    if (!HasRecords(index, 0)) return;
    // Kept before it is cleared, because the forward walk compares the later cells with it.
    const int end = m_items[index]->spanEnd;
    m_items[index]->spanEnd = 0;
    // Cells before it whose action reaches it belong to the same span.
    for (int i = index - 1; i > 0; --i) {
        DKSItemInfo* item = m_items[i].get();
        if (!item) continue;
        if (item->kind != DKS_ITEM_ACTION || item->spanEnd < index) break;
        item->spanEnd = 0;
    }
    // Cells after it that end where it ended do too.
    const int last = std::min(index + 3, static_cast<int>(m_items.size()) - 1);
    for (int i = index + 1; i <= last; ++i) {
        DKSItemInfo& item = *m_items[i];
        if (item.kind != DKS_ITEM_ACTION) break;
        if (item.spanEnd == end) item.spanEnd = 0;
    }
}

int KeyDKSCtrl::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

int KeyDKSCtrl::GetItemKind(int index) {
    ScopedLock lock(m_itemsLock);
    return HasRecords(index, 0) ? m_items[index]->kind : 0;
}

CRect KeyDKSCtrl::GetItemRect(int index) {
    ScopedLock lock(m_itemsLock);
    return HasRecords(index, 0) ? CRect(m_items[index]->rect) : CRect();
}

int KeyDKSCtrl::GetItemSpanEnd(int index) {
    ScopedLock lock(m_itemsLock);
    return HasRecords(index, 0) ? m_items[index]->spanEnd : 0;
}

BOOL KeyDKSCtrl::HasItemIcon(int index) {
    ScopedLock lock(m_itemsLock);
    return HasRecords(index, 0) && m_items[index]->icon ? TRUE : FALSE;
}

// ---- Pointer ----

int KeyDKSCtrl::FindRecord(CPoint pt, bool keySlotsOnly) {
    ScopedLock lock(m_itemsLock);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const int kind = m_items[i]->kind;
        // Without keySlotsOnly this relies on the numeric order of the kinds: those from
        // DKS_ITEM_LABEL upwards do not react to the pointer. The first match in index order wins.
        const bool candidate = keySlotsOnly ? kind == DKS_ITEM_KEY : kind < DKS_ITEM_LABEL;
        if (candidate && WindowRect(i).PtInRect(pt)) return i;
    }
    return -1;
}

// Returns true only when the pointer is still on the record hovered before. Entering a record
// returns false with `changed` set, so callers repaint once on entry and not for further moves
// within it. With keySlotsOnly a hovered record of another kind does not count and is searched
// anew.
bool KeyDKSCtrl::TrackHover(CPoint pt, bool keySlotsOnly, bool& changed) {
    const int before = m_nHover;
    changed = false;
    if (m_rect.PtInRect(pt)) {
        {
            ScopedLock lock(m_itemsLock);
            const bool hoverQualifies =
                HasRecords(m_nHover, 0) && (!keySlotsOnly || m_items[m_nHover]->kind == DKS_ITEM_KEY);
            if (hoverQualifies && WindowRect(m_nHover).PtInRect(pt)) {
                button_strip::SetHandCursor(true);
                return true;
            }
        }
        m_nHover = -1;
        button_strip::SetHandCursor(false);
        m_nHover = FindRecord(pt, keySlotsOnly);
    } else {
        m_nHover = -1;
        button_strip::SetHandCursor(false);
    }
    changed = m_nHover != before;
    return false;
}

BOOL KeyDKSCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_cutTips.FollowPointer(*this, pt);
    if (m_bDragging) {
        const bool insideDeadBand = pt.x - m_ptAnchor.x <= kDeadBand;
        const bool pastLimit = pt.x >= m_rect.left + m_nRightLimit;
        const bool tooSmall = std::abs(pt.x - m_ptLast.x) <= kMoveFilter && std::abs(pt.y - m_ptLast.y) <= kMoveFilter;
        // With the pressed cell's left edge at 80, positions up to 90 are ignored, and so is
        // everything to its left. Skipped moves affect just the preview, because the release works
        // from its own point. They still return 1 while the drag runs.
        if (insideDeadBand || pastLimit || tooSmall) return 1;
        m_ptLast = pt;
        m_ptDrag = pt;
        RequestRepaint();
        return 1;
    }
    bool changed = false;
    if (TrackHover(pt, false, changed)) return 1;
    if (changed) RequestRepaint();
    return 0;
}

void KeyDKSCtrl::DragMove(CPoint point) {
    if (!m_bEnabled || m_bDragging) return;
    bool changed = false;
    if (TrackHover(point, true, changed)) {
        // Reached from the second move within a slot, as the first one only hovers it. No repaint
        // is needed: a hovered slot is already drawn with the same mark as the current one.
        m_nCurrent = m_nHover;
        return;
    }
    if (changed) RequestRepaint();
}

BOOL KeyDKSCtrl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || m_nHover == -1) return 0;
    bool clearSpan = false;
    {
        ScopedLock lock(m_itemsLock);
        if (!HasRecords(m_nHover, 0)) return 0;
        m_nCurrent = m_nHover;
        button_strip::SetHandCursor(true);
        DKSItemInfo* item = m_items[m_nHover].get();
        if (item->kind == DKS_ITEM_ACTION) {
            // A press on an active cell removes its span, while one on an inactive cell starts a
            // drag. The last cell of a longer span has no end of its own unless it holds an action
            // too, so a press there starts a new one.
            if (item->spanEnd != 0) {
                clearSpan = true;
            } else {
                const CRect cell = WindowRect(m_nHover);
                // m_ptDrag is not set here. It is still zero from the last release, so no preview
                // appears until a move passes the filters.
                m_ptLast = pt;
                m_ptAnchor = CPoint(cell.left, cell.top);
                m_pDragItem = item;
                m_nDragFirst = m_nHover;
                m_nDragLast = LastCellOfRow(m_nHover);
                m_bDragging = 1;
            }
        }
    }
    if (clearSpan) ResetDKSItemState(m_nHover);
    RequestRepaint();
    return 0;
}

BOOL KeyDKSCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_bDragging) {
        {
            ScopedLock lock(m_itemsLock);
            // The rightmost cell of the row whose left edge lies left of the release.
            for (int i = m_nDragLast; i >= m_nDragFirst; --i) {
                if (!HasRecords(i, 0) || !m_pDragItem) break;
                // With the control at 0, the cells of a row begin at 80, 170, 260 and 350. A drag
                // from the first cell released at 200 ends at the second, and a plain click ends
                // at the pressed cell itself, giving a single stage. The height of the release
                // does not matter. A release left of the pressed cell sets nothing.
                if (WindowRect(i).left < pt.x) {
                    m_pDragItem->spanEnd = i;
                    break;
                }
            }
        }
        // Every row is rewritten from its mask, so each cell inside a span ends with it.
        for (int row : kFirstActionRows) {
            // A drag from cell 20 to 22 has set only cell 20. Its row's mask is 0x01F, and writing
            // that back makes cell 21 end at 22 as well, which ResetDKSItemState needs to find the
            // whole span.
            int mask = 0;
            GetItemState(row, mask);
            SetItemState(row, mask);
        }
        // The zeroed points also keep DrawEditor from showing an old preview when the next drag
        // begins.
        m_ptAnchor = m_ptLast = m_ptDrag = CPoint(0, 0);
        m_nDragFirst = -1;
        m_pDragItem = nullptr;
        m_bDragging = 0;
        RequestRepaint();
        return 1;
    }
    if (m_nHover == -1) return 0;
    {
        // A click on a key slot empties it and makes it the slot for the next key.
        ScopedLock lock(m_itemsLock);
        m_nCurrent = m_nHover;
        if (HasRecords(m_nHover, 0) && m_items[m_nHover]->kind == DKS_ITEM_KEY)
            PutValues(*m_items[m_nHover], L"", 0, 0);
    }
    RequestRepaint();
    return 0;
}

// ---- Drawing ----

void KeyDKSCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawEditor(memory, w, h); });
}

// Paints in the control's own coordinates, as the records' rects are relative to it; only the drag
// points are in window coordinates and are moved back.
void KeyDKSCtrl::DrawEditor(HDC dc, int, int) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName.GetString());
    std::unique_ptr<Gdiplus::Font> regular, underlined;
    if (family) {
        const auto size = static_cast<Gdiplus::REAL>(m_nFontWidth);
        regular = std::make_unique<Gdiplus::Font>(family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        underlined = std::make_unique<Gdiplus::Font>(family, size, Gdiplus::FontStyleUnderline, Gdiplus::UnitPixel);
    }
    Gdiplus::SolidBrush textBrush(m_textColor);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::Pen dividerPen(Gdiplus::Color(0xFA3D5161), 1.0f);
    auto drawText = [&](const DKSItemInfo& item, const std::unique_ptr<Gdiplus::Font>& font) {
        if (!font || item.text.IsEmpty()) return;
        const CRect r(item.rect);
        const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                                 static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
        graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(), box, &format, &textBrush);
    };
    // A key's name stays in its slot: smaller, or on two lines, and never smaller than
    // readable on a window shown scaled down.
    const int smallest = ReadableTextSize(std::min(m_nFontWidth, kSmallestName));
    auto drawName = [&](const DKSItemInfo& item) {
        if (!family || item.text.IsEmpty()) return;
        const CRect r(item.rect);
        // The text is fitted one pixel inside each edge, so a 40 by 40 slot offers 38 by 38, but
        // centred in the full slot. The largest size is raised to the smallest when the readable
        // minimum exceeds the control's font size.
        const CaptionFitter::Box box{r.Width() - 2, r.Height() - 2, std::max(m_nFontWidth, smallest), smallest, false};
        DrawFittedCaption(graphics, m_captions, m_cutTips, family, Gdiplus::FontStyleRegular, item.text, box,
                          Gdiplus::RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                                         static_cast<float>(r.Width()), static_cast<float>(r.Height())),
                          textBrush);
    };
    auto drawIcon = [&](const DKSItemInfo& item, int grow) {
        if (!item.icon) return;
        const CRect r(item.rect);
        const Gdiplus::Rect dest(r.left - grow, r.top - grow, r.Width() + 2 * grow, r.Height() + 2 * grow);
        graphics.DrawImage(item.icon.get(), dest, 0, 0, item.iconWidth, item.iconHeight, Gdiplus::UnitPixel);
    };

    bool anyRecords = false;
    {
        ScopedLock lock(m_itemsLock);
        // The names are all drawn again below and report their cuts anew; without this, texts of
        // slots since emptied would still give tips, as an empty name reports nothing.
        m_cutTips.Clear();
        anyRecords = !m_items.empty();
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            const DKSItemInfo& item = *m_items[i];
            const CRect r(item.rect);
            switch (item.kind) {
            case DKS_ITEM_KEY: {
                const bool marked = i == m_nHover || i == m_nCurrent;
                MRender::DrawRoundRectange(graphics, static_cast<float>(r.left), static_cast<float>(r.top),
                                           static_cast<float>(r.Width()), static_cast<float>(r.Height()), 6.0f,
                                           Gdiplus::Color(marked ? 0xFF3F4440 : 0xFF646464), marked ? 2.0f : 1.0f,
                                           Manager::m_right_bkcolor);
                drawName(item);
                break;
            }
            case DKS_ITEM_HEADER:
                drawText(item, underlined);
                break;
            case DKS_ITEM_LABEL:
                drawText(item, regular);
                break;
            case DKS_ITEM_ACTION:
                // The hovered icon grows by 3 pixels on every side, from 30 by 30 to 36 by 36,
                // without changing the area that reacts to the pointer.
                drawIcon(item, i == m_nHover ? 3 : 0);
                break;
            case DKS_ITEM_ICON:
                drawIcon(item, 0);
                break;
            case DKS_ITEM_DIVIDER:
                graphics.DrawLine(&dividerPen, static_cast<int>(r.left), static_cast<int>(r.top),
                                  static_cast<int>(r.right), static_cast<int>(r.bottom));
                break;
            default:
                break;
            }
        }
        // The bars are drawn after all records so that they cover the action icons and dividers.
        if (anyRecords)
            for (int row : kFirstActionRows) DrawDKSPoint(graphics, row);
    }
    // The preview of a running drag, from the pressed cell's left edge to the pointer.
    if (m_bDragging && m_ptAnchor.x > kDeadBand && m_ptDrag.x > kDeadBand) {
        // The anchor is the pressed cell's top left corner and 30 is the height of an action cell,
        // so the preview lies where the finished bar will. It follows the pointer freely, while
        // the release settles on a cell.
        FillBar(graphics, static_cast<float>(m_ptAnchor.x - m_rect.left), static_cast<float>(m_ptAnchor.y - m_rect.top),
                static_cast<float>(m_ptDrag.x - m_ptAnchor.x), 30.0f, 0xFF19F0EA);
    }
}

void KeyDKSCtrl::DrawDKSPoint(Gdiplus::Graphics& graphics, int index) {
    // DrawEditor already holds this lock when it calls here, so the lock has to allow its own
    // thread to enter again.
    ScopedLock lock(m_itemsLock);
    if (!HasRecords(index, 3)) return;
    for (int k = index; k <= index + 3; ++k) {
        const CRect cell(m_items[k]->rect);
        // A single stage fills its own cell. A longer span stops at the left edge of its end cell:
        // cell 16 ending at 18 is drawn from 80 to 260, and the bar of cell 17, from 170 to 260,
        // falls inside it in the same colour. An end of 0 matches neither case and draws nothing.
        const int end = m_items[k]->spanEnd;
        int right = 0;
        if (end == k)
            right = cell.right;
        else if (end > k && end < static_cast<int>(m_items.size()))
            right = m_items[end]->rect.left;
        else
            continue;
        FillBar(graphics, static_cast<float>(cell.left), static_cast<float>(cell.top),
                static_cast<float>(right - cell.left), static_cast<float>(cell.Height()), 0xFF3769FA);
    }
}
