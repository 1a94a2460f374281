/*
 * Shows a scrolling picker of key cells, gathered under headers that fold a group open or shut.
 * DrawControl does the layout while it paints: it stores each header rectangle and, for open
 * groups, the body height and the key cells, already shifted by the scroll offset. The mouse
 * methods hit-test against those stored rectangles, so they follow what was last drawn. Groups own
 * their keys and m_lock guards both; it is released before a click message is sent or a repaint
 * requested. After a header click or a resize, MeasureContent and FitBarToContent bring the scroll
 * bar back in step.
 */
#include "KeyFuncCtrl.h"

#include <algorithm>
#include <memory>

#include "ControlFactory.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"
#include "PaintManager.h"
#include "PickListSupport.h"

namespace {

MControl* CreateKeyFuncCtrl(const ControlCreateArgs& a) { return new KeyFuncCtrl(a.parent, a.id, a.rect, a.visible); }

// Both registrations run during static initialisation, so the name resolves for windows and for
// panels without an explicit setup call.
const ControlRegistration kWindowKeyFuncCtrl(ControlFactory::Window(), L"KeyFuncCtrl", &CreateKeyFuncCtrl);
const ControlRegistration kPanelKeyFuncCtrl(MPanel::Factory(), L"KeyFuncCtrl", &CreateKeyFuncCtrl);

constexpr int kHeaderHeight = 40;
// The bar fills 30 of the header's 40 pixels, which leaves a 10-pixel gap before the first row of
// keys.
constexpr int kBarHeight = 30;
constexpr int kCell = 50;
// Cell plus gap: 50 + 10. Change it together with kCell, or neighbouring cells overlap.
constexpr int kPitch = 60;
constexpr int kMargin = 10;
constexpr int kIcon = 20;
constexpr float kTextSize = 12.0f;
constexpr float kCorner = 6.0f;
constexpr Gdiplus::ARGB kHeaderBar = 0xFF575757;
// Content height of the three headers alone, every group closed.
constexpr int kClosedHeight = 120;

// Stored rectangles are relative to the control's top left corner, while pointer positions share
// the coordinates of m_rect. A cell at left 10 in a control at left 200 is therefore tested at
// 210.
CRect Moved(const RECT& r, const CRect& control) {
    CRect moved(r);
    moved.OffsetRect(control.left, control.top);
    return moved;
}

void SetArrowCursor() { ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); }

}  // namespace

// A group owns its keys, so a KeyPickerItem pointer dies with the group that holds it.
KeyFuncCtrl::ITEM_INFO::~ITEM_INFO() {
    for (KeyPickerItem* key : items) delete key;
}

KeyFuncCtrl::KeyFuncCtrl(MObject* parent, unsigned int id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
    HideBarsUntilLaidOut(*m_pScrollV, *m_pScrollH);
}

// The groups go with the picker, without asking the parent for a repaint.
KeyFuncCtrl::~KeyFuncCtrl() {
    {
        ScopedLock held(m_lock);
        DeleteGroups();
    }
    if (m_pImage == m_pArrows) m_pImage = nullptr;
    delete m_pArrows;
}

// The group takes ownership of the new key. The rectangle passed in only lasts until the group is
// next drawn open, when DrawControl overwrites it.
void KeyFuncCtrl::AddKeyItem(ITEM_INFO* group, CString name, int code, CRect rect, CString icon) {
    auto* key = new KeyPickerItem;
    key->name = name;
    key->code = code;
    key->cell = rect;
    int width = 0;
    int height = 0;
    key->icon = LoadPickIcon(icon, width, height);
    group->items.push_back(key);
}

void KeyFuncCtrl::DeleteGroups() {
    // The caller holds m_lock, since the group pointers stay in the vector, already freed, until
    // clear() runs.
    for (ITEM_INFO* group : m_groups) delete group;
    m_groups.clear();
}

// The hover indexes are left as they are; HoveredKey checks them against the vectors, so old
// values simply find no key.
void KeyFuncCtrl::ClearItems() {
    {
        ScopedLock held(m_lock);
        DeleteGroups();
        m_nContentHeight = 0;
    }
    FitVerticalBar(*m_pScrollV, 0, m_rect.Height());
    RequestRepaint();
}

// Closes every group without deleting keys. The new height is the fixed 120, which matches three
// headers of 40, rather than a measured one.
void KeyFuncCtrl::ResetKeyState() {
    {
        ScopedLock held(m_lock);
        for (ITEM_INFO* group : m_groups) group->expanded = 0;
        m_nContentHeight = kClosedHeight;
    }
    FitVerticalBar(*m_pScrollV, kClosedHeight, m_rect.Height());
    RequestRepaint();
}

// Returns 1 for any valid index, even when the title is unchanged and no repaint is needed, and 0
// for an index outside the list.
int KeyFuncCtrl::SetItemText(int group, CString title) {
    bool changed = false;
    {
        ScopedLock held(m_lock);
        if (group < 0 || group >= static_cast<int>(m_groups.size())) return 0;
        if (m_groups[group]->title != title) {
            m_groups[group]->title = title;
            changed = true;
        }
    }
    if (changed) RequestRepaint();
    return 1;
}

// Renames the first key with this code in the third group only. With fewer than three groups it
// returns without a repaint.
void KeyFuncCtrl::SetItemDesc(int code, CString name) {
    {
        ScopedLock held(m_lock);
        if (m_groups.size() < 3) return;
        for (KeyPickerItem* key : m_groups[2]->items) {
            if (key->code == code) {
                key->name = name;
                break;
            }
        }
    }
    RequestRepaint();
}

// Turns the two hover indexes into a key, or null when either is -1 or out of range. Call it with
// m_lock held and keep the lock while using the result, because the group still owns the key.
KeyPickerItem* KeyFuncCtrl::HoveredKey() const {
    if (m_nHoverGroup < 0 || m_nHoverGroup >= static_cast<int>(m_groups.size())) return nullptr;
    const std::vector<KeyPickerItem*>& keys = m_groups[m_nHoverGroup]->items;
    if (m_nHoverKey < 0 || m_nHoverKey >= static_cast<int>(keys.size())) return nullptr;
    return keys[m_nHoverKey];
}

// Reports the key under the pointer, not the last one clicked (m_nCurValue). With no hovered key
// the caller gets 0 and an empty name.
void KeyFuncCtrl::GetCurValue(int& code, CString& name) {
    code = 0;
    name = CString();
    ScopedLock held(m_lock);
    if (const KeyPickerItem* key = HoveredKey()) {
        code = key->code;
        name = key->name;
    }
}

// Replaces the arrow strip, whose cells lie side by side: a 60-pixel-wide image with 3 cells gives
// a cell width of 20. A failed load still drops the old strip and returns 0, after which headers
// are drawn without arrows.
BOOL KeyFuncCtrl::SetImage(const wchar_t* file, int cells) {
    // At least 1, as the image width is divided by it below.
    const int count = std::max(cells, 1);
    Gdiplus::Image* image = MRender::LoadImageFromFile(GetSkinFolder() + file);
    if (image && image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        image = nullptr;
    }
    // m_pImage may point at the same image; clearing it first keeps it from dangling after the
    // delete.
    if (m_pImage == m_pArrows) m_pImage = nullptr;
    delete m_pArrows;
    m_pArrows = image;
    m_pImage = image;
    if (!image) return 0;
    m_nImageWidth = static_cast<int>(image->GetWidth()) / count;
    m_nImageHeight = static_cast<int>(image->GetHeight());
    m_nImageCount = count;
    return 1;
}

// ---- Layout and scrolling ----

int KeyFuncCtrl::MeasureContent() const {
    // Needs m_lock held. Open groups count with the body height of their last drawing: three
    // groups, one open with a body of 120, give 40 + 120 + 40 + 40 = 240.
    int height = 0;
    for (const ITEM_INFO* group : m_groups) height += kHeaderHeight + (group->expanded ? group->bodyHeight : 0);
    return height;
}

// Puts the bar where the current scroll offset belongs after the content or view height has
// changed. With content 600, view 400 and offset 100, the position is 100 * 600 / 200 = 300;
// offset 200, the end of the content, gives 600.
void KeyFuncCtrl::FitBarToContent() {
    const int content = m_nContentHeight;
    const int view = m_rect.Height();
    FitVerticalBar(*m_pScrollV, content, view);
    // Widened so that offset * content cannot overflow an int. The content > view test also keeps
    // the divisor above zero.
    const long long offset = m_nScrollOffset;
    m_pScrollV->SetScrollCurrentPos(content > view ? static_cast<int>(offset * content / (content - view)) : 0);
}

void KeyFuncCtrl::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    SetControlRect(m_rect);
}

void KeyFuncCtrl::SetControlRect(CRect rect) {
    m_rect = rect;
    PlaceVerticalBar(*this, *m_pScrollV, m_nScrollSize, m_controlsLock);
    {
        ScopedLock held(m_controlsLock);
        const CRect place(rect.left, rect.bottom - m_nScrollSize, rect.right, rect.bottom);
        const CRect old = m_pScrollH->GetRect();
        CRect both;
        // Covers the bar's old and new places, so that the spot it leaves is repainted too.
        both.UnionRect(&old, &place);
        m_pScrollH->SetControlRect(place);
        if (m_pScrollH->IsVisible()) OnControlUpdate(both, TRUE, m_pScrollH);
    }
    int content = 0;
    {
        ScopedLock held(m_lock);
        content = MeasureContent();
    }
    // With no groups the measured height is 0, and the stored height and bar position stay as they
    // were.
    if (content > 0) {
        m_nContentHeight = content;
        FitBarToContent();
    }
    RequestRepaint();
}

BOOL KeyFuncCtrl::OnControlScroll(int, UINT toward, CPoint) {
    // Content that fits the view has nothing to scroll, so the wheel event is reported as not
    // handled.
    if (m_nContentHeight <= m_rect.Height()) return 0;
    if (WheelNotch(*m_pScrollV, toward)) RequestRepaint();
    return 1;
}

LRESULT KeyFuncCtrl::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // Cells are painted at scrolled positions, so dragging a bar needs a fresh drawing. The
    // message still goes on to the parent.
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

// ---- Drawing ----

// A rounded rectangle of corner radius r: filled, then outlined with a 1-pixel pen.
void KeyFuncCtrl::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float r,
                                    Gdiplus::Color border, Gdiplus::Color fill) {
    MRender::DrawRoundRectange(g, x, y, w, h, r, border, 1.0f, fill);
}

// Lays out and paints in one pass. When m_bUpdate is set, the drawing is skipped and the cached
// surface is shown again, with the stored rectangles unchanged.
void KeyFuncCtrl::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width() - m_nScrollSize;
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    // The cache must be at least as tall as the view, or the rows below short content would have
    // nothing to copy from.
    m_nContentHeight = std::max(m_nContentHeight, h);
    const int offset = ContentOffset(*m_pScrollV, m_nContentHeight, h);
    m_nScrollOffset = offset;
    if (!m_bUpdate) {
        UpdateMemDC(dc, w, m_nContentHeight);
        const HDC memory = m_memSurface.Dc();
        if (!memory) return;
        CopyBackgroundRows(dc, memory, m_rect, w, m_nContentHeight);
        Gdiplus::Graphics g(memory);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
            font = std::make_unique<Gdiplus::Font>(family, kTextSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat keyFormat;
        keyFormat.SetAlignment(Gdiplus::StringAlignmentCenter);
        keyFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        Gdiplus::StringFormat titleFormat;
        titleFormat.SetAlignment(Gdiplus::StringAlignmentNear);
        titleFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        titleFormat.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        const Gdiplus::SolidBrush ink(m_textColor);
        const float fw = static_cast<float>(w);
        ScopedLock held(m_lock);
        // Starting above zero by the scroll offset puts the scroll into every stored rectangle, so
        // hit tests need no correction of their own.
        int y = -offset;
        for (int gi = 0; gi < static_cast<int>(m_groups.size()); ++gi) {
            ITEM_INFO& group = *m_groups[gi];
            group.header = RECT{0, y, w, y + kHeaderHeight};
            const float fy = static_cast<float>(y);
            if (group.expanded)
                DrawRoundRectange(g, 0.0f, fy, fw, static_cast<float>(kBarHeight), kCorner, Gdiplus::Color(kHeaderBar),
                                  Gdiplus::Color(kHeaderBar));
            if (m_pImage) {
                // Open groups use the first arrow cell and closed ones the third, so the strip
                // needs at least three cells. With cells 20 wide the closed arrow is read from x =
                // 40.
                const int cell = group.expanded ? 0 : 2;
                g.DrawImage(m_pImage, Gdiplus::Rect(w - m_nImageWidth - kMargin, y + 5, m_nImageWidth, m_nImageHeight),
                            cell * m_nImageWidth, 0, m_nImageWidth, m_nImageHeight, Gdiplus::UnitPixel);
            }
            if (font)
                g.DrawString(group.title.GetString(), -1, font.get(),
                             Gdiplus::RectF(static_cast<float>(kMargin), fy, fw, static_cast<float>(kBarHeight)),
                             &titleFormat, &ink);
            if (!group.expanded) {
                y += kHeaderHeight;
                continue;
            }
            // An open group takes at least one row of 60, even without keys.
            group.bodyHeight = kPitch;
            int x = kMargin;
            int rowTop = y + kHeaderHeight;
            for (int i = 0; i < static_cast<int>(group.items.size()); ++i) {
                KeyPickerItem& key = *group.items[i];
                key.cell = RECT{x, rowTop, x + kCell, rowTop + kCell};
                // Selection goes by code, so keys sharing a code light up together; hover goes by
                // position and marks a single key.
                const bool marked = key.code == m_nCurValue || (gi == m_nHoverGroup && i == m_nHoverKey);
                DrawRoundRectange(g, static_cast<float>(x), static_cast<float>(rowTop), kCell, kCell, kCorner,
                                  marked ? Manager::m_down_color : Manager::m_hover_color, Manager::m_normal_color);
                if (key.icon) {
                    // Centres the icon: (50 - 20) / 2 = 15 pixels on each side. Only the top left
                    // 20 by 20 pixels of the image are used, unscaled.
                    const int inset = (kCell - kIcon) / 2;
                    g.DrawImage(key.icon, Gdiplus::Rect(x + inset, rowTop + inset, kIcon, kIcon), 0, 0, kIcon, kIcon,
                                Gdiplus::UnitPixel);
                } else if (font) {
                    g.DrawString(key.name.GetString(), -1, font.get(),
                                 Gdiplus::RectF(static_cast<float>(x), static_cast<float>(rowTop), kCell, kCell),
                                 &keyFormat, &ink);
                }
                x += kPitch;
                // Wraps as soon as the next cell would not fit. With w = 330 the keys start at 10,
                // 70, 130, 190 and 250; the next x, 310, exceeds 270, so a new row begins and the
                // body grows by 60.
                if (x > w - kPitch) {
                    rowTop += kPitch;
                    group.bodyHeight += kPitch;
                    x = kMargin;
                }
            }
            y += kHeaderHeight + group.bodyHeight;
        }
    }
    // The scroll is already in the drawing, so the view is taken from the top of the cache.
    ShowCache(dc, m_rect.left, m_rect.top, w, h, m_memSurface, 0, 0);
}

// ---- Pointer ----

BOOL KeyFuncCtrl::IsDragDrop() { return m_bDragDrop; }

HBITMAP KeyFuncCtrl::GetControlDropBitmap() {
    if (!m_bEnabled || !m_pManager) return nullptr;
    CRect part;
    {
        ScopedLock held(m_lock);
        const KeyPickerItem* key = HoveredKey();
        if (!key) return nullptr;
        part = CRect(key->cell);
    }
    // Takes in the outline around the cell: one spanning 10 to 60 becomes 9 to 62.
    part.InflateRect(1, 1, 2, 2);
    return m_pManager->GetDropBitmap(this, part, 0);
}

// Tracks the hovered key. The move that first reaches a key only marks it; the hand cursor and any
// tooltip come with the next move inside the same cell.
BOOL KeyFuncCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int entryGroup = m_nHoverGroup;
    const int entryKey = m_nHoverKey;
    if (!m_rect.PtInRect(pt)) {
        SetArrowCursor();
        ClearTooltip();
        m_nHoverGroup = m_nHoverKey = -1;
    } else {
        bool left = false;
        bool stays = false;
        CString tip;
        CRect cell;
        {
            ScopedLock held(m_lock);
            if (const KeyPickerItem* key = HoveredKey()) {
                cell = Moved(key->cell, m_rect);
                stays = cell.PtInRect(pt) != 0;
                left = !stays;
                // Keys without an icon already show their name in the cell, so only icon keys get
                // a tooltip.
                if (stays && key->icon) tip = key->name;
            }
            if (!stays) {
                m_nHoverGroup = m_nHoverKey = -1;
                for (int gi = 0; gi < static_cast<int>(m_groups.size()) && m_nHoverGroup < 0; ++gi) {
                    // Keys in a closed group keep the cells from when it was last open, which
                    // could lie under the pointer now.
                    if (!m_groups[gi]->expanded) continue;
                    const std::vector<KeyPickerItem*>& keys = m_groups[gi]->items;
                    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
                        if (Moved(keys[i]->cell, m_rect).PtInRect(pt)) {
                            m_nHoverGroup = gi;
                            m_nHoverKey = i;
                            break;
                        }
                    }
                }
            }
        }
        if (stays) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            if (!tip.IsEmpty()) SetTooltip(tip, cell);
            return 1;
        }
        if (left) {
            SetArrowCursor();
            ClearTooltip();
        }
    }
    // Compared with the values on entry, so moves that change nothing cost no repaint.
    if (m_nHoverGroup != entryGroup || m_nHoverKey != entryKey) RequestRepaint();
    return 1;
}

BOOL KeyFuncCtrl::OnControlLButtonDown(UINT, CPoint) { return m_bEnabled ? 1 : 0; }

// With a hovered key the release counts as a click; otherwise it opens or closes the header under
// the pointer. It returns 0 in either case.
BOOL KeyFuncCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    bool clicked = false;
    {
        ScopedLock held(m_lock);
        if (const KeyPickerItem* key = HoveredKey()) {
            // The current code changes only if the pointer is still inside the hovered cell. The
            // click message below carries whatever m_nCurValue then holds.
            if (Moved(key->cell, m_rect).PtInRect(pt)) m_nCurValue = key->code;
            clicked = true;
        } else {
            for (ITEM_INFO* group : m_groups) {
                if (Moved(group->header, m_rect).PtInRect(pt)) group->expanded = !group->expanded;
            }
            // Measured while m_lock is still held, because it walks the groups just toggled.
            m_nContentHeight = MeasureContent();
        }
    }
    if (clicked) {
        SendMessageW(BMC_CLICK, 0, m_nCurValue);
    } else {
        FitBarToContent();
    }
    RequestRepaint();
    return 0;
}
