#include <algorithm>
#include <memory>

#include "ControlFactory.h"
#include "KeyFuncLists.h"
#include "PickListSupport.h"

namespace {

MControl* CreateKeyFuncType(const ControlCreateArgs& a) {
    return new KeyFuncType(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowKeyFuncType(ControlFactory::Window(), L"KeyFuncType", &CreateKeyFuncType);
const ControlRegistration kPanelKeyFuncType(MPanel::Factory(), L"KeyFuncType", &CreateKeyFuncType);

constexpr float kTextSize = 12.0f;

}  // namespace

KeyFuncType::KeyFuncType(MObject* parent, unsigned int id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible) {
    HideBarsUntilLaidOut(*m_pScrollV, *m_pScrollH);
}

// The items go with the list, without asking the parent for a repaint.
KeyFuncType::~KeyFuncType() = default;

void KeyFuncType::AddItem(CString text, int data, CString icon) {
    m_list.items.push_back(NewPickItem<FuncListItem>(text, data, icon));
}

void KeyFuncType::ClearList() {
    m_list.Clear();
    RequestRepaint();
}

void KeyFuncType::SetCurData(int data) {
    m_list.SelectData(data);
    RequestRepaint();
}

int KeyFuncType::GetItemData(int index) { return m_list.DataAt(index); }
int KeyFuncType::GetCurData() { return m_list.DataAt(m_list.selected); }

void KeyFuncType::SetSelectItem(int index) {
    if (m_list.Select(index)) RequestRepaint();
}

int KeyFuncType::SetItemText(int index, CString text) { return m_list.SetLabel(index, text); }
CString KeyFuncType::GetItemText(int index) { return m_list.LabelAt(index); }

void KeyFuncType::SetWitdhAndHeight(int width, int height) {
    m_nCellWidth = width;
    m_nCellHeight = height;
}

void KeyFuncType::SetItemSplit(int horizontal, int vertical) {
    m_nGapX = horizontal;
    m_nGapY = vertical;
}

void KeyFuncType::SetAllItemHeight(int height) {
    m_nContentHeight = height;
    RequestRepaint();
}

void KeyFuncType::SetControlRect(CRect rect) {
    m_rect = rect;
    PlaceVerticalBar(*this, *m_pScrollV, m_nScrollSize, m_controlsLock);
    FitVerticalBar(*m_pScrollV, m_nContentHeight, m_rect.Height());
}

void KeyFuncType::DrawControl(HDC& dc, CRect) {
    const int h = m_rect.Height();
    const int w = m_rect.Width() - (m_pScrollV->IsVisible() ? m_nScrollSize : 0);
    if (w <= 0 || h <= 0) return;
    const int offset = ContentOffset(*m_pScrollV, m_nContentHeight, h);
    m_nScrollOffset = offset;
    // The picture is never shorter than the control: the view copied out of it is.
    const int pictureHeight = std::max(m_nContentHeight, h);
    if (!m_bUpdate) {
        UpdateMemDC(dc, w, pictureHeight);
        const HDC memory = m_memSurface.Dc();
        if (!memory) return;
        CopyBackgroundRows(dc, memory, m_rect, w, pictureHeight);
        Gdiplus::Graphics g(memory);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        g.SetTextRenderingHint(m_textHint);
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
            font = std::make_unique<Gdiplus::Font>(family, kTextSize, m_fontStyle, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        CentreNoWrap(format);
        const Gdiplus::SolidBrush ink(m_textColor);
        ScopedLock held(m_list.lock);
        GridWalk walk;
        walk.y = -offset;
        for (int i = 0; i < m_list.Count(); ++i) {
            FuncListItem& item = *m_list.items[i];
            item.cell = RECT{walk.x, walk.y, walk.x + m_nCellWidth, walk.y + m_nCellHeight};
            const Gdiplus::RectF textBox(static_cast<float>(walk.x), static_cast<float>(walk.y + m_nCellHeight - 25),
                                         static_cast<float>(m_nCellWidth), 20.0f);
            DrawFuncCell(g, item, LookOf(i, m_list.selected, m_list.hover), font.get(), format, ink, textBox);
            walk.Next(m_nCellWidth, m_nCellHeight, m_nGapX, m_nGapY, w);
        }
    }
    if (m_memSurface.Dc()) ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_memSurface.Dc(), 0, 0, SRCCOPY);
}

LRESULT KeyFuncType::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

BOOL KeyFuncType::OnControlMouseMove(UINT, CPoint pt) {
    return m_list.OnMove(m_bEnabled, m_rect, pt, [this] { RequestRepaint(); });
}

BOOL KeyFuncType::OnControlLButtonDown(UINT, CPoint pt) {
    return m_list.OnPress(m_bEnabled, m_rect, pt, [this] { RequestRepaint(); });
}

BOOL KeyFuncType::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_list.Releases(m_rect, pt)) SendMessageW(BMC_CLICK, 0, m_list.selected);
    return 1;
}

BOOL KeyFuncType::OnControlScroll(int, UINT toward, CPoint) {
    if (m_nContentHeight <= m_rect.Height()) return 0;
    if (WheelNotch(*m_pScrollV, toward)) RequestRepaint();
    return 1;
}
