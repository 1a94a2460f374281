/*
 * Draws two kinds of tab strip, one for layers and one for types, each laid out in a row or a
 * column. DrawTabs sets every tab's rectangle as it paints, and the mouse methods pass those
 * rectangles to the shared cell_pointer helpers, which work on the hover and selection indexes.
 * Each strip owns its tabs and guards them with m_itemsLock. A click is reported with BMC_CLICK,
 * which carries the tab index and, for layers, the layer's id as well.
 */
#include "KeyLayerCtrl.h"

#include <memory>

#include "CellDrawing.h"
#include "CellPointer.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "Manager.h"

namespace {

MControl* CreateLayerStrip(const ControlCreateArgs& a) {
    return new KeyLayerCtrl(a.parent, a.id, a.rect, a.visible, a.enabled, a.tabType);
}
MControl* CreateTypeStrip(const ControlCreateArgs& a) {
    return new KeyTypeTab(a.parent, a.id, a.rect, a.visible, a.enabled, a.tabType);
}

// The layer strip can be created by name in panels only, the type strip in panels and windows.
const ControlRegistration kPanelLayerStrip(MPanel::Factory(), L"KeyLayerCtrl", &CreateLayerStrip);
const ControlRegistration kPanelTypeStrip(MPanel::Factory(), L"KeyTypeTab", &CreateTypeStrip);
const ControlRegistration kWindowTypeStrip(ControlFactory::Window(), L"KeyTypeTab", &CreateTypeStrip);

constexpr Gdiplus::ARGB kDimText = 0xFF808788;
constexpr Gdiplus::ARGB kTabOutline = 0xFF575757;
constexpr Gdiplus::ARGB kVerticalTabFill = 0xFFE8E8E8;
// Layer tabs have this fixed size, whereas type tabs take theirs from m_nItemWidth and
// m_nItemHeight.
constexpr int kLayerTabWidth = 120;
constexpr int kLayerTabHeight = 28;
constexpr int kLayerTextInset = 15;
constexpr float kTabRadius = 6.0f;

template <class Tab>
void DeleteTabs(std::vector<Tab*>& tabs, CriticalSection& lock) {
    // Held until the vector is empty, so that other code taking the lock cannot meet a pointer
    // already deleted.
    ScopedLock held(lock);
    for (Tab* tab : tabs) delete tab;
    tabs.clear();
}

// Re-texts a tab under the lock; false for an index that names no tab.
template <class Tab>
bool RetextTab(std::vector<Tab*>& tabs, CriticalSection& lock, int index, const CString& text) {
    ScopedLock held(lock);
    // The index comes from the caller and may be stale, for instance after ClearAllItems.
    if (!cell_pointer::Names(tabs, index)) return false;
    tabs[index]->text = text;
    return true;
}

// Hands the tab to the strip and returns its index, which holds until the strip is cleared, as
// tabs are only added at the end.
template <class Tab>
int AppendTab(std::vector<Tab*>& tabs, CriticalSection& lock, Tab* tab) {
    ScopedLock held(lock);
    tabs.push_back(tab);
    return static_cast<int>(tabs.size()) - 1;
}

// Returns null when the font family is missing; DrawTabText then draws nothing, while markers and
// tab shapes still appear.
std::unique_ptr<Gdiplus::Font> StripFont(Gdiplus::FontFamily* family, int size, Gdiplus::FontStyle style) {
    if (!family) return nullptr;
    return std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(size), style, Gdiplus::UnitPixel);
}

void DrawTabText(Gdiplus::Graphics& g, Gdiplus::Font* font, const CString& text, const Gdiplus::RectF& box,
                 const Gdiplus::StringFormat& format, Gdiplus::Color colour) {
    if (!font) return;
    Gdiplus::SolidBrush brush(colour);
    g.DrawString(text, text.GetLength(), font, box, &format, &brush);
}

// GDI+ wants a width and height where RECT holds right and bottom: left 120, right 240 becomes X
// 120, Width 120.
Gdiplus::RectF RectOf(const RECT& r) {
    return Gdiplus::RectF(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                          static_cast<float>(r.bottom - r.top));
}

}  // namespace

// ---- KeyLayerCtrl ----

KeyLayerCtrl::KeyLayerCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, int type)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE), m_nType(type) {}

KeyLayerCtrl::~KeyLayerCtrl() { DeleteTabs(m_items, m_itemsLock); }

// Returns the tab's index, not its id. SetSelectKeyLayer takes the id, so the two must not be
// mixed up.
int KeyLayerCtrl::AddKeyLayer(CString text, int id) {
    auto* tab = new KeyLayerInfo;
    tab->layerId = id;
    tab->text = text;
    return AppendTab(m_items, m_itemsLock, tab);
}

// Selects the first tab with this id. An unknown id leaves the selection as it was, though a
// repaint is still requested.
void KeyLayerCtrl::SetSelectKeyLayer(int id) {
    {
        ScopedLock lock(m_itemsLock);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->layerId == id) {
                m_nSelect = static_cast<int>(i);
                break;
            }
        }
    }
    RequestRepaint();
}

// Gives -1 when the selection names no tab, as on an empty strip.
int KeyLayerCtrl::GetSelectKeyLayerID() { return LayerIdAt(m_nSelect); }

void KeyLayerCtrl::SetItemText(int index, CString text) {
    if (RetextTab(m_items, m_itemsLock, index, text)) RequestRepaint();
}

// Selection returns to 0, so the first tab added afterwards shows as selected; a hover of -1
// matches no tab.
void KeyLayerCtrl::ClearAllItems() {
    DeleteTabs(m_items, m_itemsLock);
    m_nHover = -1;
    m_nSelect = 0;
    RequestRepaint();
}

// A type that is neither horizontal nor vertical draws nothing, and the tab rectangles are then
// not set either.
void KeyLayerCtrl::DrawControl(HDC& dc, CRect clip) {
    if (m_nType == KEY_LAYER_CTRL_HORIZONTAL)
        DrawControlHorizontal(dc, clip);
    else if (m_nType == KEY_LAYER_CTRL_VERTICAL)
        DrawControlVertical(dc, clip);
}

void KeyLayerCtrl::DrawControlHorizontal(HDC& dc, CRect) {
    const bool redraw = !GetUpdate();
    // The surface must be resized before its Dc() is passed on below. When GetUpdate() is true,
    // the cached picture is used as it stands.
    if (redraw) UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    cell_drawing::PaintOver(dc, m_rect, m_memSurface.Dc(), redraw, [this](Gdiplus::Graphics& g) { DrawTabs(g, true); });
}

void KeyLayerCtrl::DrawControlVertical(HDC& dc, CRect) {
    const bool redraw = !GetUpdate();
    if (redraw) UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    cell_drawing::PaintOver(dc, m_rect, m_memSurface.Dc(), redraw,
                            [this](Gdiplus::Graphics& g) { DrawTabs(g, false); });
}

// Serves both directions: along is the running x of a row or the running y of a column. Each tab's
// rectangle is stored under the lock for the mouse methods to use.
void KeyLayerCtrl::DrawTabs(Gdiplus::Graphics& g, bool horizontal) {
    const std::unique_ptr<Gdiplus::Font> font = StripFont(GetFontFamily(m_strFontName), m_nFontWidth, m_fontStyle);
    g.SetTextRenderingHint(m_textHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    ScopedLock lock(m_itemsLock);
    int along = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        KeyLayerInfo& tab = *m_items[i];
        // In a row the third tab spans x 240 to 360. In a column tabs take the control's full
        // width, and the third spans y 56 to 84.
        tab.rect = horizontal ? RECT{along, 0, along + kLayerTabWidth, kLayerTabHeight}
                              : RECT{0, along, m_rect.Width(), along + kLayerTabHeight};
        along += horizontal ? kLayerTabWidth : kLayerTabHeight;
        // Hovered and selected tabs look the same, so two tabs can be lit at once.
        const bool lit = static_cast<int>(i) == m_nSelect || static_cast<int>(i) == m_nHover;
        const Gdiplus::Color colour = lit ? m_textColor : Gdiplus::Color(kDimText);
        if (lit) {
            Gdiplus::SolidBrush marker(colour);
            // The marker is 5 wide and 18 high, which leaves 5 pixels above and below it in a tab
            // 28 high.
            if (horizontal)
                g.FillRectangle(&marker, tab.rect.left, 5, 5, 18);
            else
                g.FillRectangle(&marker, 0, tab.rect.top + 5, 5, 18);
        }
        Gdiplus::RectF box = RectOf(tab.rect);
        // Moves the text clear of the marker and narrows the box by the same amount, so its right
        // edge stays on the tab's edge: X 240, Width 120 becomes X 255, Width 105.
        box.X += kLayerTextInset;
        box.Width -= kLayerTextInset;
        DrawTabText(g, font.get(), tab.text, box, format, colour);
    }
}

BOOL KeyLayerCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    // Passing the member pointer lets one helper serve both tab types, whose rectangles sit in
    // different structs.
    return cell_pointer::MoveOver(m_items, m_itemsLock, &KeyLayerInfo::rect, m_nHover, m_rect, pt,
                                  [this] { RequestRepaint(); });
}

BOOL KeyLayerCtrl::OnControlLButtonDown(UINT, CPoint) { return 1; }

// Takes the lock itself, so a caller needs only an index; one that names no tab gives -1.
int KeyLayerCtrl::LayerIdAt(int index) {
    ScopedLock lock(m_itemsLock);
    return cell_pointer::Names(m_items, index) ? m_items[index]->layerId : -1;
}

BOOL KeyLayerCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    return cell_pointer::ReleaseOver(
        m_items, m_itemsLock, &KeyLayerInfo::rect, m_nHover, m_nSelect, m_rect, pt, true,
        [this](int index) {
            // Sends the index as WPARAM and the layer id as LPARAM, so the receiver need not look
            // the id up.
            SendMessageW(BMC_CLICK, static_cast<WPARAM>(index), static_cast<LPARAM>(LayerIdAt(index)));
        },
        [this] { RequestRepaint(); });
}

// ---- KeyTypeTab ----

KeyTypeTab::KeyTypeTab(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, int type)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE), m_nType(type) {}

KeyTypeTab::~KeyTypeTab() { DeleteTabs(m_items, m_itemsLock); }

// Returns the tab's index, which is what SetSelectKeyType, SetItemText and GetItemRect expect; the
// id is only stored on the tab.
int KeyTypeTab::AddKeyType(CString text, int id) {
    auto* tab = new KeyTypeInfo;
    tab->text = text;
    tab->id = id;
    return AppendTab(m_items, m_itemsLock, tab);
}

// Takes an index, unlike SetSelectKeyLayer, and stores it unchecked. An index that names no tab
// simply leaves none drawn as selected.
void KeyTypeTab::SetSelectKeyType(int index) {
    m_nSelect = index;
    RequestRepaint();
}

void KeyTypeTab::SetItemText(int index, CString text) {
    if (RetextTab(m_items, m_itemsLock, index, text)) RequestRepaint();
}

void KeyTypeTab::ClearAllItems() {
    DeleteTabs(m_items, m_itemsLock);
    m_nHover = -1;
    m_nSelect = 0;
    RequestRepaint();
}

// Gives the rectangle from the last drawing, relative to the control's top left corner, or an
// empty one for an index that names no tab. Ask for it only after the strip has been painted.
CRect KeyTypeTab::GetItemRect(int index) {
    ScopedLock lock(m_itemsLock);
    return cell_pointer::Names(m_items, index) ? CRect(m_items[index]->rect) : CRect();
}

void KeyTypeTab::DrawControl(HDC& dc, CRect clip) {
    if (m_nType == KEY_TYPE_TAB_HORIZONTAL)
        DrawControlHorizontal(dc, clip);
    else if (m_nType == KEY_TYPE_TAB_VERTICAL)
        DrawControlVertical(dc, clip);
}

void KeyTypeTab::DrawControlHorizontal(HDC& dc, CRect) {
    const bool redraw = !GetUpdate();
    // As in KeyLayerCtrl, the surface is sized before its Dc() is read, and only when a redraw is
    // due.
    if (redraw) UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    cell_drawing::PaintOver(dc, m_rect, m_memSurface.Dc(), redraw, [this](Gdiplus::Graphics& g) { DrawTabs(g, true); });
}

void KeyTypeTab::DrawControlVertical(HDC& dc, CRect) {
    const bool redraw = !GetUpdate();
    if (redraw) UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    cell_drawing::PaintOver(dc, m_rect, m_memSurface.Dc(), redraw,
                            [this](Gdiplus::Graphics& g) { DrawTabs(g, false); });
}

// Works like the layer strip's version, but tabs have the same size in both directions, text is
// centred, and a lit tab is a filled, outlined shape rather than a marker.
void KeyTypeTab::DrawTabs(Gdiplus::Graphics& g, bool horizontal) {
    const std::unique_ptr<Gdiplus::Font> font = StripFont(GetFontFamily(m_strFontName), m_nFontWidth, m_fontStyle);
    g.SetTextRenderingHint(m_textHint);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    const auto w = static_cast<float>(m_nItemWidth), h = static_cast<float>(m_nItemHeight);
    ScopedLock lock(m_itemsLock);
    int along = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        KeyTypeInfo& tab = *m_items[i];
        tab.rect = horizontal ? RECT{along, 0, along + m_nItemWidth, m_nItemHeight}
                              : RECT{0, along, m_nItemWidth, along + m_nItemHeight};
        // Advanced after the rectangle is stored, so the first tab starts at 0.
        along += horizontal ? m_nItemWidth : m_nItemHeight;
        const bool lit = static_cast<int>(i) == m_nSelect || static_cast<int>(i) == m_nHover;
        const auto x = static_cast<float>(tab.rect.left), y = static_cast<float>(tab.rect.top);
        Gdiplus::Color colour;
        if (lit) {
            // A row takes its fill and text colours from the Manager's shared settings; a column
            // uses the constants above and the control's own text colour.
            const Gdiplus::Color fill = horizontal ? Manager::m_right_bkcolor : Gdiplus::Color(kVerticalTabFill);
            // Drawn 1 pixel inside the tab so the outline is not cut off at the edges: a tab at x
            // = 200 and 100 wide gets a shape from 201 to 299.
            cell_drawing::RoundCell(g, x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f, kTabRadius, fill, 1.0f,
                                    Gdiplus::Color(kTabOutline));
            colour = horizontal ? Manager::m_select_color : m_textColor;
        } else {
            colour = horizontal ? Manager::m_normal_color : Gdiplus::Color(kDimText);
        }
        DrawTabText(g, font.get(), tab.text, RectOf(tab.rect), format, colour);
    }
}

BOOL KeyTypeTab::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    return cell_pointer::MoveOver(m_items, m_itemsLock, &KeyTypeInfo::rect, m_nHover, m_rect, pt,
                                  [this] { RequestRepaint(); });
}

// Reports the press as handled even when the strip is disabled; the enabled check comes on
// release.
BOOL KeyTypeTab::OnControlLButtonDown(UINT, CPoint) { return 1; }

BOOL KeyTypeTab::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    // Sends only the index, with LPARAM 0, so a receiver that wants more about the tab must look
    // it up by index.
    return cell_pointer::ReleaseOver(
        m_items, m_itemsLock, &KeyTypeInfo::rect, m_nHover, m_nSelect, m_rect, pt, false,
        [this](int index) { SendMessageW(BMC_CLICK, static_cast<WPARAM>(index), 0); }, [this] { RequestRepaint(); });
}
