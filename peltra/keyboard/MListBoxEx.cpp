#include "MListBoxEx.h"

#include <algorithm>
#include <memory>

#include "ControlFactory.h"
#include "PickListSupport.h"

namespace {

MControl* CreateListBoxEx(const ControlCreateArgs& a) {
    return new MListBoxEx(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kPanelListBoxEx(MPanel::Factory(), L"MListBoxEx", &CreateListBoxEx);

constexpr float kCornerDivisor = 3.0f;
constexpr float kOutline = 2.0f;

}  // namespace

MListBoxEx::MListBoxEx(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL)
    : MPanel(parent, id, rect, visible) {
    HideBarsUntilLaidOut(*m_pScrollV, *m_pScrollH);
}

// The items go with the list, without asking the parent for a repaint.
MListBoxEx::~MListBoxEx() = default;

void MListBoxEx::AddItem(CString text, int data, CString iconName, int type) {
    auto* item = NewPickItem<ListExItemInfo>(text, data, iconName);
    item->type = type;
    m_list.items.push_back(item);
}

void MListBoxEx::ClearList() {
    m_list.Clear();
    RequestRepaint();
}

void MListBoxEx::SetCurData(int data) {
    m_list.SelectData(data);
    RequestRepaint();
}

int MListBoxEx::GetCurData() { return m_list.DataAt(m_list.selected); }

int MListBoxEx::GetCurType() {
    ScopedLock held(m_list.lock);
    return m_list.Names(m_list.selected) ? m_list.items[m_list.selected]->type : 0;
}

int MListBoxEx::GetItemData(int index) { return m_list.DataAt(index); }

void MListBoxEx::SetSelectItem(int index) {
    if (m_list.Select(index)) RequestRepaint();
}

BOOL MListBoxEx::SetItemText(int index, CString text) { return m_list.SetLabel(index, text); }
CString MListBoxEx::GetItemText(int index) { return m_list.LabelAt(index); }

void MListBoxEx::SetWitdhAndHeight(int width, int height) {
    m_nTileWidth = width;
    m_nTileHeight = height;
}

void MListBoxEx::SetItemSplit(int horizontal, int vertical) {
    m_nGapX = horizontal;
    m_nGapY = vertical;
}

void MListBoxEx::SetAllItemHeight(int height) {
    m_nContentHeight = height;
    RequestRepaint();
}

void MListBoxEx::SetControlRect(CRect rect) {
    m_rect = rect;
    PlaceVerticalBar(*this, *m_pScrollV, m_nScrollSize, m_controlsLock);
    FitVerticalBar(*m_pScrollV, m_nContentHeight, m_rect.Height());
}

void MListBoxEx::DrawControl(HDC& dc, CRect) {
    const int h = m_rect.Height();
    const int w = m_rect.Width() - (m_pScrollV->IsVisible() ? m_nScrollSize : 0);
    if (w <= 0 || h <= 0) return;
    m_nViewOffset = ContentOffset(*m_pScrollV, m_nContentHeight, h);
    // The picture is never shorter than the control: the view copied out of it is.
    const int pictureHeight = std::max(m_nContentHeight, h);
    if (!m_bUpdate) {
        UpdateMemDC(dc, w, pictureHeight);
        const HDC memory = m_memSurface.Dc();
        if (!memory) return;
        CopyBackgroundRows(dc, memory, m_rect, w, pictureHeight);
        Gdiplus::Graphics g(memory);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
            font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle,
                                                   Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        CentreNoWrap(format);
        const Gdiplus::SolidBrush ink(Manager::m_normal_color);
        ScopedLock held(m_list.lock);
        GridWalk walk;
        walk.y = -m_nViewOffset;
        for (int i = 0; i < m_list.Count(); ++i) {
            ListExItemInfo& item = *m_list.items[i];
            item.cell = RECT{walk.x, walk.y, walk.x + m_nTileWidth, walk.y + m_nTileHeight};
            const float x = static_cast<float>(walk.x);
            const float y = static_cast<float>(walk.y);
            const float tw = static_cast<float>(m_nTileWidth);
            const float th = static_cast<float>(m_nTileHeight);
            if (item.icon) {
                g.DrawImage(item.icon, Gdiplus::RectF(x, y, tw, th), 0.0f, 0.0f,
                            static_cast<float>(item.iconWidth / 4), static_cast<float>(item.iconHeight),
                            Gdiplus::UnitPixel);
            } else if (i == m_list.selected || i == m_list.hover) {
                MRender::DrawRoundRectange(g, x, y, tw, th, kCornerDivisor, Manager::m_right_bkcolor, kOutline, true,
                                           Manager::m_left_bkcolor);
            } else {
                MRender::DrawRoundRectange(g, x, y, tw, th, kCornerDivisor, Manager::m_left_bkcolor, kOutline, true,
                                           Manager::m_right_bkcolor);
            }
            if (font) g.DrawString(item.text.GetString(), -1, font.get(), Gdiplus::RectF(x, y, tw, th), &format, &ink);
            walk.Next(m_nTileWidth, m_nTileHeight, m_nGapX, m_nGapY, w);
        }
    }
    if (m_memSurface.Dc()) ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_memSurface.Dc(), 0, 0, SRCCOPY);
}

LRESULT MListBoxEx::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

BOOL MListBoxEx::OnControlMouseMove(UINT, CPoint pt) {
    return m_list.OnMove(m_bEnabled, m_rect, pt, [this] { RequestRepaint(); });
}

BOOL MListBoxEx::OnControlLButtonDown(UINT, CPoint pt) {
    return m_list.OnPress(m_bEnabled, m_rect, pt, [this] { RequestRepaint(); });
}

BOOL MListBoxEx::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_list.Releases(m_rect, pt)) SendMessageW(BMC_CLICK, 0, m_list.selected);
    return 1;
}

BOOL MListBoxEx::OnControlScroll(int, UINT down, CPoint) {
    if (WheelNotch(*m_pScrollV, down)) RequestRepaint();
    return 1;
}
