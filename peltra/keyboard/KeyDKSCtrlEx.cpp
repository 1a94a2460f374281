/*
 * Shows a scrolling grid of key-binding cards and handles hovering, selecting and asking for
 * deletion. The cards are heap objects owned by m_items, and m_itemsLock guards the list together
 * with the hover and selection indices. Adding or deleting a card recomputes the content height
 * and scroll bar, then requests a repaint. Drawing lays the cards out and stores each card's
 * rectangle and the delete icon's place, so hit tests answer from the last layout drawn. Mouse
 * moves set the hovered card, the buttons turn it into the selection, and releasing the button
 * sends BMC_ITEM_DELETE or BMC_CLICK.
 */
#include "KeyDKSCtrlEx.h"

#include <algorithm>
#include <memory>

#include "AdvKeyListDrawing.h"
#include "ControlFactory.h"
#include "MScroll.h"

using namespace adv_key_list;

namespace {

MControl* CreateAdvancedKeyList(const ControlCreateArgs& a) {
    return new KeyDKSCtrlEx(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// Only panels build this list.
const ControlRegistration kPanelAdvancedKeyList(MPanel::Factory(), L"KeyDKSCtrlEx", &CreateAdvancedKeyList);

constexpr int kCardWidth = 390;
// Distance between the left edges of neighbouring cards: the 390-pixel card plus a 10-pixel gap.
constexpr int kCardPitch = 400;
constexpr int kLineGap = 10;
constexpr int kTypeIconCells = 6;   // DKS, MT, TGL, RS, SOCD, OKS
// Kinds 14 to 19 follow the order of the icon strip, so kind minus 14 is the cell: kind 17 draws
// cell 3.
constexpr int kFirstKind = 14;
constexpr Gdiplus::ARGB kCardFill = 0xFFE8E8E8;
constexpr Gdiplus::ARGB kCardBorder = 0xFFA0A0A0;
constexpr Gdiplus::ARGB kCardBorderLit = 0xFF3F4440;

// Where the parts of a card lie, relative to its top-left corner. A list at least one
// full card wide draws 390-pixel cards; a narrower list draws its cards as wide as it is,
// with smaller key boxes, the delete icon at the right edge and the mode text wrapping,
// so that every part stays inside the list.
struct CardGeometry {
    int width = kCardWidth;
    float keyBox = 45.0f, keyTop = 3.0f;           // the bound key boxes (square)
    float firstKeyX = 10.0f, secondKeyX = 70.0f;
    int iconSingleX = 65, iconPairX = 125;         // the kind's icon, centred in a band
    int iconBandTop = 5, iconBandHeight = 48;
    float sentX = 120.0f, sentPitch = 50.0f, sentBox = 40.0f;   // the four sent keys of a DKS card (square)
    Gdiplus::RectF socdText{150.0f, 10.0f, 180.0f, 35.0f};
    Gdiplus::RectF oksText{150.0f, 10.0f, 150.0f, 35.0f};
    int deleteLeft = 340, deleteWidth = 50;        // the delete icon is centred in this column
    Gdiplus::RectF deleteOutline{345.0f, 5.0f, 40.0f, 40.0f};
    bool wrapText = false;
};

// Lays a narrow card out from both ends: keys and icon from the left, the delete column from the
// right, and the sent keys or mode text in what remains. With width 300, height 50 and a 30-pixel
// icon, the second key starts at 49, the delete column at 266 and the sent keys at 83. The pitch
// is then (262 - 83) / 4 = 44.75 and the box 40.
CardGeometry GeometryFor(int visibleWidth, int cardHeight, int iconWidth) {
    CardGeometry g;
    if (visibleWidth >= kCardWidth) return g;
    constexpr float kGap = 4.0f;
    constexpr int kDeleteColumn = 34;
    const float h = static_cast<float>(cardHeight);
    // The card never gets narrower than 68 pixels, so the delete column always starts at 34 or
    // further right.
    g.width = std::max(visibleWidth, 2 * kDeleteColumn);
    g.keyBox = 40.0f;
    g.keyTop = (h - g.keyBox) / 2.0f;
    g.firstKeyX = 5.0f;
    g.secondKeyX = g.firstKeyX + g.keyBox + kGap;
    g.iconSingleX = static_cast<int>(g.secondKeyX);
    g.iconPairX = static_cast<int>(g.secondKeyX + g.keyBox + kGap);
    g.iconBandTop = 0;
    g.iconBandHeight = cardHeight;
    g.deleteLeft = g.width - kDeleteColumn;
    g.deleteWidth = kDeleteColumn;
    g.deleteOutline = Gdiplus::RectF(static_cast<float>(g.deleteLeft + 1), g.keyTop, kDeleteColumn - 4.0f, g.keyBox);
    const float contentRight = static_cast<float>(g.deleteLeft) - kGap;
    g.sentX = static_cast<float>(g.iconSingleX + iconWidth) + kGap;
    // The floors of 1 here and below keep sizes positive when keys and icon leave no room for the
    // content.
    g.sentPitch = std::max(1.0f, (contentRight - g.sentX) / 4.0f);
    g.sentBox = std::min(40.0f, std::max(1.0f, g.sentPitch - 3.0f));
    // Mode text is drawn only on cards with two key boxes, so it starts after the icon's pair
    // position, not its single one.
    const float textX = static_cast<float>(g.iconPairX + iconWidth) + kGap;
    g.socdText = Gdiplus::RectF(textX, g.keyTop, std::max(1.0f, contentRight - textX), g.keyBox);
    g.oksText = g.socdText;
    g.wrapText = true;
    return g;
}

// The sent keys' boxes of a card with fewer than four (MT two, TGL one) share the room
// of four between them, up to this width each, so that longer key names ("Ctrl_L") show
// whole; they stay as tall as the four.
constexpr float kWidestSentBox = 80.0f;
// The smallest size a key name is written in to fit its box.
constexpr int kSmallestName = 9;

struct SentBoxes {
    float pitch;
    float width;
};
// Spreads the width of four boxes over fewer, keeping the usual gap. On a full card the pitch is
// 50 and the gap 10, so two keys would get 4 * 50 / 2 - 10 = 90, capped to 80, with a pitch of 90.
SentBoxes SentBoxesFor(const CardGeometry& g, int count) {
    // A count of 0, passed for kinds without sent keys, must leave here because the count is a
    // divisor below.
    if (count >= 4 || count <= 0) return {g.sentPitch, g.sentBox};
    const float gap = g.sentPitch - g.sentBox;
    const float width = std::min(kWidestSentBox, 4.0f * g.sentPitch / static_cast<float>(count) - gap);
    return {width + gap, width};
}

// Frees the image along with the card that owns it. The pointer stays in m_items, so the caller
// must erase it before releasing the lock.
void DeleteCard(AdvKeyRowInfo* card) {
    delete card->image;
    delete card;
}

}  // namespace

KeyDKSCtrlEx::KeyDKSCtrlEx(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible) {
    m_bEnabled = enabled;
}

KeyDKSCtrlEx::~KeyDKSCtrlEx() {
    delete m_pIconImage;
    delete m_pEditDelImage;
    ScopedLock lock(m_itemsLock);
    for (AdvKeyRowInfo* card : m_items) DeleteCard(card);
    m_items.clear();
}

void KeyDKSCtrlEx::SetIconFile(CString file) { LoadStrip(file, kTypeIconCells, m_pIconImage, m_nIconWidth, m_nIconHeight); }

// This strip has two cells; drawing uses cell 1 for the delete icon.
void KeyDKSCtrlEx::SetEditDelIconFile(CString file) {
    LoadStrip(file, 2, m_pEditDelImage, m_nEditDelWidth, m_nEditDelHeight);
}

// Adds a card with up to four sent keys and no check for duplicates. The one name fills both key
// boxes if the kind shows a pair.
void KeyDKSCtrlEx::AddItem(CString name, int kind, CString key1, CString key2, CString key3, CString key4, int id) {
    auto* card = new AdvKeyRowInfo;
    card->name = name;
    card->secondName = name;
    card->kind = kind;
    card->keyNames[0] = key1;
    card->keyNames[1] = key2;
    card->keyNames[2] = key3;
    card->keyNames[3] = key4;
    card->id = id;
    {
        ScopedLock lock(m_itemsLock);
        m_items.push_back(card);
        // Runs while the lock is held because it counts m_items.
        UpdateScrollBar();
    }
    RequestRepaint();
}

// Adds a card with two key names and a mode text. If a card with the same entry key exists, the
// call changes nothing and requests no repaint; an entry key of -1 turns this check off.
void KeyDKSCtrlEx::AddItem1(CString name1, CString name2, int kind, int entryKey, CString text, int id) {
    {
        ScopedLock lock(m_itemsLock);
        // Cards made by AddItem carry the entry key -1 and never match.
        for (const AdvKeyRowInfo* card : m_items)
            if (card->entryKey == entryKey && entryKey != -1) return;
        auto* card = new AdvKeyRowInfo;
        card->name = name1;
        card->secondName = name2;
        card->kind = kind;
        card->id = id;
        card->text = text;
        card->entryKey = entryKey;
        m_items.push_back(card);
        UpdateScrollBar();
    }
    RequestRepaint();
}

// Returns 0 when nothing is selected, so a card whose id is 0 can't be told apart from no
// selection.
int KeyDKSCtrlEx::GetMacroValue() {
    ScopedLock lock(m_itemsLock);
    if (m_nSelect < 0 || m_nSelect >= static_cast<int>(m_items.size())) return 0;
    return m_items[m_nSelect]->id;
}

// Leaves both arguments untouched when nothing is selected, so the caller should set them
// beforehand.
void KeyDKSCtrlEx::GetMacroValue(int& id, CString& text) {
    ScopedLock lock(m_itemsLock);
    if (m_nSelect < 0 || m_nSelect >= static_cast<int>(m_items.size())) return;
    const AdvKeyRowInfo& card = *m_items[m_nSelect];
    id = card.id;
    JoinKeyNames(card.kind, card.keyNames, text);
}

// Selects the first card with this id. An unknown id keeps the current selection, and the list
// does not scroll to the card.
void KeyDKSCtrlEx::SetSelectValue(int id) {
    {
        ScopedLock lock(m_itemsLock);
        const auto found = std::find_if(m_items.begin(), m_items.end(), [id](const AdvKeyRowInfo* c) { return c->id == id; });
        if (found != m_items.end()) m_nSelect = static_cast<int>(found - m_items.begin());
    }
    RequestRepaint();
}

int KeyDKSCtrlEx::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

// Returns the mode text given to AddItem1, not the key names; a bad index gives an empty string.
CString KeyDKSCtrlEx::GetItemText(int index) {
    ScopedLock lock(m_itemsLock);
    if (index < 0 || index >= static_cast<int>(m_items.size())) return CString();
    return m_items[index]->text;
}

// Stored card rectangles are relative to the list's corner with scrolling already subtracted, so
// adding the corner of m_rect is enough. The result is empty for a bad index or a card whose
// rectangle is still empty.
CRect KeyDKSCtrlEx::GetItemRect(int index) {
    ScopedLock lock(m_itemsLock);
    if (index < 0 || index >= static_cast<int>(m_items.size())) return CRect();
    CRect card(m_items[index]->rect);
    if (card.IsRectEmpty()) return CRect();
    card.OffsetRect(m_rect.left, m_rect.top);
    return card;
}

CRect KeyDKSCtrlEx::GetDeleteIconRect(int index) {
    ScopedLock lock(m_itemsLock);
    if (index < 0 || index >= static_cast<int>(m_items.size()) || CRect(m_items[index]->rect).IsRectEmpty())
        return CRect();
    // One rectangle serves all cards: m_rcDelete is relative to a card's corner and is shifted by
    // the card's own position.
    CRect icon(m_rcDelete);
    icon.OffsetRect(m_rect.left + m_items[index]->rect.left, m_rect.top + m_items[index]->rect.top);
    return icon;
}

void KeyDKSCtrlEx::ResetPointerState() {
    m_nHover = -1;
    m_nIconHover = -1;
}

void KeyDKSCtrlEx::DeleteItem(int index) {
    {
        ScopedLock lock(m_itemsLock);
        if (index < 0 || index >= static_cast<int>(m_items.size())) return;
        // Erasing shifts the indices of later cards, so hover and selection are dropped, even if
        // they pointed at another card.
        ResetPointerState();
        m_nSelect = -1;
        DeleteCard(m_items[index]);
        m_items.erase(m_items.begin() + index);
        UpdateScrollBar();
    }
    RequestRepaint();
}

void KeyDKSCtrlEx::DeleteAllItems() {
    {
        ScopedLock lock(m_itemsLock);
        for (AdvKeyRowInfo* card : m_items) DeleteCard(card);
        m_items.clear();
        ResetPointerState();
        // Like -1, this fails the range checks on m_nSelect, so it also means no selection.
        m_nSelect = -2;
        UpdateScrollBar();
    }
    RequestRepaint();
}

// Must agree with the wrap test in DrawControl, or the content height won't match the lines drawn.
// At width 700 the room is 400, giving 1 + 400 / 400 = 2 cards; at 699 it gives 1. The result is
// at least 1, so UpdateScrollBar can divide by it.
int KeyDKSCtrlEx::CardsPerLine() const {
    // A card goes on the line while the next left edge stays within the width less 300.
    const int room = VisibleWidth() - 300;
    return room < 0 ? 1 : 1 + room / kCardPitch;
}

void KeyDKSCtrlEx::FitListBar(int contentHeight) {
    const BOOL wasShown = m_pScrollV->IsVisible();
    FitBar(m_pScrollV, contentHeight, m_rect.Height());
    // A bar that has just appeared starts at the top instead of keeping a position from when it
    // was last shown.
    if (!wasShown && m_pScrollV->IsVisible()) m_pScrollV->SetScrollCurrentPos(0);
}

// The caller must hold m_itemsLock. Lines are rounded up: 5 cards at 2 per line give (5 + 1) / 2 =
// 3. Each line counts its gap, including the last.
void KeyDKSCtrlEx::UpdateScrollBar() {
    const int count = static_cast<int>(m_items.size());
    const int perLine = CardsPerLine();
    const int lines = (count + perLine - 1) / perLine;
    m_nContentHeight = lines * (m_nItemHeight + kLineGap);
    FitListBar(m_nContentHeight);
}

void KeyDKSCtrlEx::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    ScopedLock lock(m_itemsLock);
    // The number of cards per line depends on the width, so a resize can change the content
    // height.
    UpdateScrollBar();
}

// Maps the bar's position to pixels. With content 1000, height 400, range 100 and position 50 the
// offset is 50 * 600 / 100 = 300. Content that fits gives 0.
int KeyDKSCtrlEx::ScrollOffset() const {
    const int content = std::max(m_nContentHeight, static_cast<int>(m_rect.Height()));
    const int range = m_pScrollV->GetScrollMaxRange();
    if (range < 1) return 0;
    // The product is taken in 64 bits because it could overflow an int before the division.
    return static_cast<int>(static_cast<long long>(m_pScrollV->GetScrollCurrentPos()) * (content - m_rect.Height()) / range);
}

void KeyDKSCtrlEx::DrawControl(HDC& dc, CRect) {
    const int width = VisibleWidth();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0) return;
    // The cards are redrawn only when GetUpdate() is false; otherwise the cached surface is shown
    // as it is. The lock is held for the whole redraw because the loop writes each card's
    // rectangle.
    if (!GetUpdate()) {
        ScopedLock lock(m_itemsLock);
        // Emptied first because the fitted captions below are handed this same collection again on
        // each redraw.
        m_cutTips.Clear();
        const int content = std::max(m_nContentHeight, height);
        UpdateMemDC(dc, width, content);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::PatBlt(memory, 0, 0, width, content, WHITENESS);
        MRender::DrawVerticalTransition(memory, dc, CRect(0, 0, width, height),
                                        CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom), 0, 0);
        Gdiplus::Graphics graphics(memory);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        std::unique_ptr<Gdiplus::Font> font;
        Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
        // Without a font family the cards, boxes and icons are still drawn; label and modeText
        // then skip their text.
        if (family)
            font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth),
                                                   Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        CentreFormat(format);
        Gdiplus::SolidBrush ink(m_textColor);
        // A key name keeps its box: smaller, or on two lines, when it is too wide.
        const auto label = [&](const CString& text, float x, float y, float w, float h) {
            if (!family || text.IsEmpty()) return;
            // Never smaller than readable on a window shown scaled down.
            const int smallest = ReadableTextSize(std::min(m_nFontWidth, kSmallestName));
            // The text area is 2 pixels smaller than the box each way, so a 40-pixel box offers
            // 38. The starting size is raised to the smallest one when that exceeds the list's
            // font size.
            const CaptionFitter::Box box{static_cast<int>(w) - 2, static_cast<int>(h) - 2,
                                         std::max(m_nFontWidth, smallest), smallest, false};
            DrawFittedCaption(graphics, m_captions, m_cutTips, family, Gdiplus::FontStyleRegular, text, box,
                              Gdiplus::RectF(x, y, w, h), ink);
        };
        const auto keyBox = [&](const CString& name, float x, float y, float w, float h, float radius) {
            MRender::DrawRoundRectange(graphics, x, y, w, h, radius, Gdiplus::Color(kCardBorder), 1.0f,
                                       Gdiplus::Color(kCardFill));
            label(name, x, y, w, h);
        };

        const CardGeometry g = GeometryFor(width, m_nItemHeight, m_nIconWidth);
        // A narrow card writes its mode a little smaller, on two lines when it must.
        std::unique_ptr<Gdiplus::Font> smallFont;
        if (family && g.wrapText)
            smallFont = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(std::max(9, m_nFontWidth - 2)),
                                                        Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat wrapping;
        wrapping.SetAlignment(Gdiplus::StringAlignmentCenter);
        wrapping.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        wrapping.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        const auto modeText = [&](const CString& text, const Gdiplus::RectF& box, float x, float y) {
            Gdiplus::Font* face = smallFont ? smallFont.get() : font.get();
            if (!face || text.IsEmpty()) return;
            const Gdiplus::RectF at(x + box.X, y + box.Y, box.Width, box.Height);
            graphics.DrawString(text, text.GetLength(), face, at, g.wrapText ? &wrapping : &format, &ink);
        };

        // Centres the icon in its column and over the card's height. On a full card a 20-pixel
        // icon starts at (50 - 20) / 2 + 340 = 355. Hit tests and GetDeleteIconRect use this
        // stored result.
        m_rcDelete.left = (g.deleteWidth - m_nEditDelWidth) / 2 + g.deleteLeft;
        m_rcDelete.top = (m_nItemHeight - m_nEditDelHeight) / 2;
        m_rcDelete.right = m_rcDelete.left + m_nEditDelWidth;
        m_rcDelete.bottom = m_rcDelete.top + m_nEditDelHeight;

        int x = 0;
        // Scrolling only moves the starting line up, so cards above the view get negative tops.
        int y = -ScrollOffset();
        const float h = static_cast<float>(m_nItemHeight);
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            AdvKeyRowInfo& card = *m_items[i];
            // Recorded for cards outside the view too, since CardAt and GetItemRect read it.
            card.rect = RECT{x, y, x + g.width, y + m_nItemHeight};
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const bool lit = i == m_nSelect || i == m_nHover;
            MRender::DrawRoundRectange(graphics, fx, fy, static_cast<float>(g.width), h, 6.0f,
                                       Gdiplus::Color(lit ? kCardBorderLit : kCardBorder), 1.0f, Gdiplus::Color(kCardFill));
            // Kinds 17 to 19 bind two keys and 14 to 16 bind one. Any other kind shows just its
            // frame and delete icon.
            const bool pair = card.kind >= 17 && card.kind <= 19;
            if ((card.kind >= 14 && card.kind <= 16) || pair) {
                keyBox(card.name, fx + g.firstKeyX, fy + g.keyTop, g.keyBox, g.keyBox, 6.0f);
                if (pair) keyBox(card.secondName, fx + g.secondKeyX, fy + g.keyTop, g.keyBox, g.keyBox, 6.0f);
                const int cell = card.kind - kFirstKind;
                DrawCell(graphics, m_pIconImage, cell, m_nIconWidth, m_nIconHeight, x + (pair ? g.iconPairX : g.iconSingleX),
                         y + g.iconBandTop + (g.iconBandHeight - m_nIconHeight) / 2);
            }
            const int sentKeys = card.kind == 14 ? 4 : card.kind == 15 ? 2 : card.kind == 16 ? 1 : 0;
            const SentBoxes sent = SentBoxesFor(g, sentKeys);
            const float sentTop = (h - g.sentBox) / 2.0f;
            for (int k = 0; k < sentKeys; ++k)
                keyBox(card.keyNames[k], fx + g.sentX + sent.pitch * k, fy + sentTop, sent.width, g.sentBox, 5.0f);
            if (card.kind == 18) modeText(card.text, g.socdText, fx, fy);
            if (card.kind == 19) modeText(card.text, g.oksText, fx, fy);
            if (i == m_nHover && m_nIconHover == 0)
                OutlineRoundRect(graphics, fx + g.deleteOutline.X, fy + g.deleteOutline.Y, g.deleteOutline.Width,
                                 g.deleteOutline.Height, 6.0f, Manager::m_down_color, 1.0f);
            DrawCell(graphics, m_pEditDelImage, 1, m_nEditDelWidth, m_nEditDelHeight, m_rcDelete.left + x,
                     m_rcDelete.top + y);
            x += kCardPitch;
            // Same rule as CardsPerLine: at width 700 the second card's x of 400 is not above 400
            // and stays on the line, while 800 wraps.
            if (x > width - 300) {
                x = 0;
                y += m_nItemHeight + kLineGap;
            }
        }
    }
    ShowCache(dc, m_rect.left, m_rect.top, width, height, m_memSurface, 0, 0);
}

LRESULT KeyDKSCtrlEx::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // The scroll offset is applied only while drawing, so a drag needs a repaint. The message
    // still goes on to the base class.
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

// Returns the index of the card under the point, or -1 in a gap or on empty space. The caller must
// hold m_itemsLock.
int KeyDKSCtrlEx::CardAt(CPoint pt) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CRect card(m_items[i]->rect);
        card.OffsetRect(m_rect.left, m_rect.top);
        if (card.PtInRect(pt)) return i;
    }
    return -1;
}

// Does not check the index, so callers must do so under the same lock. A grow of 5 widens the
// target by 5 pixels on each side.
bool KeyDKSCtrlEx::PointOnDeleteIcon(int card, CPoint pt, int grow) const {
    CRect icon(m_rcDelete);
    icon.OffsetRect(m_rect.left + m_items[card]->rect.left, m_rect.top + m_items[card]->rect.top);
    icon.InflateRect(grow, grow);
    return icon.PtInRect(pt);
}

// Tests the hovered card first and searches the others only once the pointer has left it. The move
// that lands on a new card just records it; the hand cursor and the delete icon's highlight follow
// with the next move.
BOOL KeyDKSCtrlEx::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_cutTips.FollowPointer(*this, pt);
    bool repaint = false;
    BOOL handled = 0;
    {
        ScopedLock lock(m_itemsLock);
        const int before = m_nHover;
        const bool inside = m_rect.PtInRect(pt) != 0;
        bool onHovered = false;
        if (inside && m_nHover >= 0 && m_nHover < static_cast<int>(m_items.size())) {
            CRect hovered(m_items[m_nHover]->rect);
            hovered.OffsetRect(m_rect.left, m_rect.top);
            onHovered = hovered.PtInRect(pt) != 0;
        }
        if (onHovered) {
            SetPointerCursor(true);
            const int iconHover = PointOnDeleteIcon(m_nHover, pt, 0) ? 0 : -1;
            // Moving within a card repaints only when the pointer enters or leaves the delete
            // icon.
            repaint = iconHover != m_nIconHover;
            m_nIconHover = iconHover;
            handled = 1;
        } else {
            ResetPointerState();
            // The arrow comes back only where this list set the hand.
            if (before >= 0) SetPointerCursor(false);
            if (inside) m_nHover = CardAt(pt);
            repaint = m_nHover != before;
        }
    }
    if (repaint) RequestRepaint();
    return handled;
}

// Selects the card found by the last mouse move; the click's own point is not used.
BOOL KeyDKSCtrlEx::OnControlLButtonDown(UINT, CPoint) {
    {
        ScopedLock lock(m_itemsLock);
        if (!m_bEnabled || m_nHover < 0 || m_nHover >= static_cast<int>(m_items.size())) return 0;
        m_nSelect = m_nHover;
    }
    RequestRepaint();
    return 0;
}

BOOL KeyDKSCtrlEx::OnControlLButtonUp(UINT, CPoint pt) {
    UINT code = 0;
    {
        ScopedLock lock(m_itemsLock);
        if (!m_bEnabled || !m_rect.PtInRect(pt) || m_nHover < 0 || m_nHover >= static_cast<int>(m_items.size())) return 0;
        // Set before the message goes out, so its receiver can ask GetMacroValue which card is
        // meant. The card itself is not removed here.
        m_nSelect = m_nHover;
        // The delete icon answers a little beyond its drawn edge.
        code = PointOnDeleteIcon(m_nHover, pt, 5) ? BMC_ITEM_DELETE : BMC_CLICK;
    }
    RequestRepaint();
    // Sent after the lock is released, because a receiver may call back into methods that take it,
    // such as DeleteItem.
    SendMessageW(code, 0, 0);
    return 0;
}

// Returns 0 when all the content fits. Otherwise it returns 1, whether or not the wheel step led
// to a repaint.
BOOL KeyDKSCtrlEx::OnControlScroll(int, UINT direction, CPoint) {
    if (m_nContentHeight <= m_rect.Height()) return 0;
    if (WheelScroll(m_pScrollV, direction)) RequestRepaint();
    return 1;
}
