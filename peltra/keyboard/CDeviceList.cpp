/*
 * Shows the devices whose state is above 0 as a horizontal row of tiles, each with a picture and a
 * name. Drawing stores every shown tile's rectangle, mouse moves look the pointer up in those
 * rectangles to find the hovered item, and a button release turns the hovered item into the
 * selected one. Items with a lower state stay in the list and keep their index, so hover and
 * selection are indexes into the full list. m_itemsLock guards the items, and repaint requests and
 * click messages go out after it is released.
 */
#include "CDeviceList.h"

#include <algorithm>

#include "ControlFactory.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"

namespace {

MControl* CreateDeviceList(const ControlCreateArgs& a) {
    return new CDeviceList(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kPanelDeviceList(MPanel::Factory(), L"CDeviceList", &CreateDeviceList);

// The alpha of 0xC8 lets what lies behind the control show through the tile.
constexpr Gdiplus::ARGB kTileFill = 0xC80F171D;
constexpr int kTileGap = 20;
constexpr int kImageMargin = 8;
constexpr int kNameHeight = 30;
// Wheel notch: this many row steps of the horizontal bar.
constexpr int kWheelSteps = 10;

// A picture at its own size, with its size; NULL and 0 x 0 when the file cannot be read.
Gdiplus::Image* LoadPicture(const CString& path, int& width, int& height) {
    Gdiplus::Image* image = path.IsEmpty() ? nullptr : MRender::LoadImageFromFileEx(path, 0, 0);
    width = image ? static_cast<int>(image->GetWidth()) : 0;
    height = image ? static_cast<int>(image->GetHeight()) : 0;
    return image;
}

// An item owns both of its pictures; either may be null, which delete accepts.
void DeleteItem(DeviceListItem* item) {
    delete item->normalImage;
    delete item->selectedImage;
    delete item;
}

}  // namespace

CDeviceList::CDeviceList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible) {
    m_bEnabled = enabled;
}

CDeviceList::~CDeviceList() {
    ScopedLock held(m_itemsLock);
    for (DeviceListItem* item : m_items) DeleteItem(item);
    m_items.clear();
}

// Centres a picture in the box, shrinking it in proportion if it is too large and leaving a
// smaller one at its size. A 400 x 200 picture in a 100 x 100 box has ratio 2 against 1, so the
// width decides: 100 x 50, placed 25 px down. An empty picture or box skips the scaling.
CRect CDeviceList::GetImageRect(int width, int height, CRect box) {
    // The proportion is that of this box: a control laid out anew fits against its new box.
    const int boxW = box.Width();
    const int boxH = box.Height();
    int w = width;
    int h = height;
    if (boxW > 0 && boxH > 0 && w > 0 && h > 0) {
        const double boxRatio = static_cast<double>(boxW) / boxH;
        const auto byWidth = [&] {
            // The height is worked out first because it needs the old width; byHeight has the
            // mirrored order for the same reason.
            h = boxW * h / w;
            w = boxW;
        };
        const auto byHeight = [&] {
            w = boxH * w / h;
            h = boxH;
        };
        if (w > boxW && h > boxH) {
            if (static_cast<double>(w) / h > boxRatio)
                byWidth();
            else
                byHeight();
        } else if (w > boxW) {
            byWidth();
        } else if (h > boxH) {
            byHeight();
        }
    }
    const int left = box.left + (boxW - w) / 2;
    const int top = box.top + (boxH - h) / 2;
    return CRect(left, top, left + w, top + h);
}

int CDeviceList::AddDevice(CString name, int key, CString normalImage, CString selectedImage) {
    auto* item = new DeviceListItem;
    item->name = name;
    item->key = key;
    // Both files are read before the lock is taken, so painting does not wait for them. An
    // unreadable picture is stored as null and the device is still added.
    item->normalImage = LoadPicture(normalImage, item->normalWidth, item->normalHeight);
    item->selectedImage = LoadPicture(selectedImage, item->selectedWidth, item->selectedHeight);
    int index = 0;
    {
        ScopedLock held(m_itemsLock);
        m_items.push_back(item);
        index = static_cast<int>(m_items.size()) - 1;
    }
    RequestRepaint();
    return index;
}

void CDeviceList::ClearList() {
    {
        ScopedLock held(m_itemsLock);
        for (DeviceListItem* item : m_items) DeleteItem(item);
        m_items.clear();
        // The old indexes name nothing once the rows are gone; the selection starts again at the
        // first item.
        m_nHover = -1;
        m_nSelected = 0;
    }
    RequestRepaint();
}

int CDeviceList::GetItemCount() {
    ScopedLock held(m_itemsLock);
    return static_cast<int>(m_items.size());
}

// An unknown key gives 0, the same answer as a known device whose state is 0.
int CDeviceList::GetDeviceState(int key) {
    ScopedLock held(m_itemsLock);
    for (const DeviceListItem* item : m_items) {
        if (item->key == key) return item->state;
    }
    return 0;
}

void CDeviceList::SetDeviceState(int key, int state) {
    {
        ScopedLock held(m_itemsLock);
        for (DeviceListItem* item : m_items) {
            if (item->key == key) {
                item->state = state;
                // With duplicate keys the first item takes the state, which is also the one
                // GetDeviceState reads.
                break;
            }
        }
    }
    RequestRepaint();
}

void CDeviceList::SetAllDeviceState(int state) {
    {
        ScopedLock held(m_itemsLock);
        for (DeviceListItem* item : m_items) item->state = state;
    }
    RequestRepaint();
}

void CDeviceList::SetSelectDevice(int key) {
    {
        ScopedLock held(m_itemsLock);
        // Two passes share this -1 as "not found yet": first the shown item with the key, then the
        // first shown item. With key 5 at state 0 and keys 7 and 9 at state 1, asking for 5
        // selects 7. If no item is shown, -1 remains.
        m_nSelected = -1;
        const int count = static_cast<int>(m_items.size());
        for (int i = 0; i < count && m_nSelected < 0; ++i) {
            if (m_items[i]->state > 0 && m_items[i]->key == key) m_nSelected = i;
        }
        for (int i = 0; i < count && m_nSelected < 0; ++i) {
            if (m_items[i]->state > 0) m_nSelected = i;
        }
    }
    RequestRepaint();
}

int CDeviceList::GetSelectDevice() {
    ScopedLock held(m_itemsLock);
    if (m_items.empty()) return 0;
    // A selection of -1 is turned into the first item here, so asking for the key can change the
    // stored selection. An empty list answers 0.
    if (m_nSelected < 0) m_nSelected = 0;
    if (m_nSelected >= static_cast<int>(m_items.size())) return 0;
    return m_items[m_nSelected]->key;
}

void CDeviceList::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    // When m_bUpdate is set, the picture in the memory surface is still good and is just copied to
    // the screen below.
    if (!m_bUpdate) {
        // The pixels already under the control are copied in as the backdrop, which the
        // translucent tiles are then blended over.
        UpdateMemDC(dc, w, h);
        const HDC mem = m_memSurface.Dc();
        if (!mem) return;
        ::BitBlt(mem, 0, 0, w, h, dc, m_rect.left, m_rect.top, SRCCOPY);
        m_nOffsetX = 0;
        Gdiplus::Graphics graphics(mem);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const int tileHeight = h - m_nFontWidth;
        const HFONT font = GetGDIFont();
        const COLORREF ink = RGB(m_textColor.GetR(), m_textColor.GetG(), m_textColor.GetB());
        // Held to the end of the loop: the drawing uses the items' pictures, which ClearList would
        // otherwise be free to delete meanwhile.
        ScopedLock held(m_itemsLock);
        int x = 0;
        const int count = static_cast<int>(m_items.size());
        for (int i = 0; i < count; ++i) {
            DeviceListItem& item = *m_items[i];
            // A skipped item takes no room and its tileRect goes stale, which is why HitTest skips
            // by the same test.
            if (item.state <= 0) continue;
            item.tileRect = RECT{x, 0, x + m_nTileWidth, tileHeight};
            const CRect box(x + kImageMargin, kImageMargin, x + m_nTileWidth - kImageMargin, tileHeight);
            // The selected picture's size sets the place for both pictures, so the image does not
            // change size when a tile lights up.
            const CRect fit = GetImageRect(item.selectedWidth, item.selectedHeight, box);
            const bool lit = i == m_nSelected || i == m_nHover;
            const float fx = static_cast<float>(x + 3);
            const float fw = static_cast<float>(m_nTileWidth - 6);
            const float fh = static_cast<float>(tileHeight - 6);
            if (lit)
                MRender::DrawRoundRectange(graphics, fx, 3.0f, fw, fh, 12.0f, Manager::m_down_color, 2.0f,
                                           Gdiplus::Color(kTileFill));
            else
                MRender::DrawRoundRectange(graphics, fx, 3.0f, fw, fh, 12.0f, Gdiplus::Color(kTileFill), 2.0f,
                                           Gdiplus::Color(kTileFill));
            Gdiplus::Image* image = lit ? item.selectedImage : item.normalImage;
            const int imageW = lit ? item.selectedWidth : item.normalWidth;
            const int imageH = lit ? item.selectedHeight : item.normalHeight;
            // Just the left edge and size of the fit are used; the picture starts at the top
            // margin instead of being centred vertically.
            if (image && fit.Width() > 0 && fit.Height() > 0) {
                graphics.DrawImage(image, Gdiplus::Rect(fit.left, kImageMargin, fit.Width(), fit.Height()), 0, 0,
                                   imageW, imageH, Gdiplus::UnitPixel);
            }
            CRect nameRect(x, tileHeight - kNameHeight, x + m_nTileWidth, tileHeight);
            MRender::DrawTextW(mem, nameRect, item.name.GetString(), ink, font,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
            // With 200 px tiles the left edges are 0, 220, 440.
            x += m_nTileWidth + kTileGap;
        }
    }
    ShowCache(dc, m_rect.left, m_rect.top, w, h, m_memSurface, 0, 0);
}

LRESULT CDeviceList::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // Dragging a scroll bar moves the view without touching the items, so the repaint has to be
    // asked for here. The panel still gets the message.
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

void CDeviceList::SetControlRect(CRect rect) { m_rect = rect; }

// The caller must hold m_itemsLock. Tiles are stored relative to the control, so they are moved
// into window coordinates first: a tile at 220 in a control whose left is 100 is tested at 320.
// Gaps between tiles give -1.
int CDeviceList::HitTest(CPoint pt) const {
    const int count = static_cast<int>(m_items.size());
    for (int i = 0; i < count; ++i) {
        const DeviceListItem& item = *m_items[i];
        if (item.state <= 0) continue;
        CRect tile(item.tileRect);
        tile.OffsetRect(m_rect.left + m_nOffsetX, m_rect.top);
        if (tile.PtInRect(pt)) return i;
    }
    return -1;
}

BOOL CDeviceList::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    int hover = -1;
    {
        ScopedLock held(m_itemsLock);
        if (m_rect.PtInRect(pt)) hover = HitTest(pt);
        // Moves within one tile end here and cost no repaint.
        if (hover == m_nHover) return 1;
        m_nHover = hover;
    }
    RequestRepaint();
    return 1;
}

// The press is merely claimed; selecting happens on release.
BOOL CDeviceList::OnControlLButtonDown(UINT, CPoint) { return m_bEnabled; }

BOOL CDeviceList::OnControlLButtonUp(UINT, CPoint) {
    if (!m_bEnabled) return 0;
    bool notify = false;
    {
        ScopedLock held(m_itemsLock);
        // The hover index may predate a change of the list, so it is checked again under the lock
        // before it is used.
        if (m_nHover < 0 || m_nHover >= static_cast<int>(m_items.size())) return 1;
        m_nSelected = m_nHover;
        notify = m_items[m_nSelected]->state > 0;
    }
    RequestRepaint();
    // The state was read under the lock, but the message goes out after it, so the receiver does
    // not run while the list is locked.
    if (notify) SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}

BOOL CDeviceList::OnControlScroll(int, UINT direction, CPoint) {
    const int total = GetItemCount() * m_nTileWidth;
    if (total <= m_rect.Width() || !m_pScrollH) return 0;
    // Direction 1 scrolls forward and any other value back. The repaint follows only if the bar
    // really moved, yet the wheel counts as handled either way.
    const BOOL moved = m_pScrollH->ScrollRow(direction == 1 ? kWheelSteps : -kWheelSteps);
    m_pScrollH->SetRange();
    if (moved) RequestRepaint();
    return 1;
}
