// Tab strip: tab records, layout, selection with its notification and page switching,
// the slide animation between pages, mouse, keys and wheel.
#include "MTabCtrl.h"

#include <cstddef>
#include <cwchar>

#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"
#include "MTabLayout.h"
#include "RecordLayout.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

MControl* CreateTabCtrl(const ControlCreateArgs& a) {
    return new MTabCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowTabCtrl(ControlFactory::Window(), L"MTabCtrl", &CreateTabCtrl);
const ControlRegistration kPanelTabCtrl(MPanel::Factory(), L"MTabCtrl", &CreateTabCtrl);

// Per-control timer of the slide animation.
constexpr UINT kAnimateTimerKey = 100;
constexpr UINT kAnimatePeriodMs = 30;

// The window message that carries a selection made on another thread to the window's
// thread: wParam the index, lParam the tab strip it is meant for.
UINT SelectMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Peltra.TabCtrl.Select");
    return message;
}

// The published record layout: each field directly follows the one before it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TabItemInfo, bVisible) == 0, "the visible flag opens the tab record");
PELTRA_FIELD_FOLLOWS(TabItemInfo, bVisible, pIcon);
PELTRA_FIELD_FOLLOWS(TabItemInfo, pIcon, nIconWidth);
PELTRA_FIELD_FOLLOWS(TabItemInfo, nIconWidth, nIconHeight);
PELTRA_FIELD_FOLLOWS(TabItemInfo, nIconHeight, nIconCount);
PELTRA_FIELD_FOLLOWS(TabItemInfo, nIconCount, rcItem);
PELTRA_FIELD_FOLLOWS(TabItemInfo, rcItem, strText);
PELTRA_FIELD_FOLLOWS(TabItemInfo, strText, nID);
PELTRA_FIELD_FOLLOWS(TabItemInfo, nID, rcButton);
PELTRA_FIELD_FOLLOWS(TabItemInfo, rcButton, nButtonState);
PELTRA_FIELD_FOLLOWS(TabItemInfo, nButtonState, bTooltip);
PELTRA_FIELD_FOLLOWS(TabItemInfo, bTooltip, pPage);
#pragma GCC diagnostic pop

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // The program sets the tab type through the inline setter: it is the first member
    // after the base, and the tab records follow it.
    static_assert(offsetof(MTabCtrl, m_nTabType) == sizeof(MControlFont), "the tab type follows the base");
    static_assert(offsetof(MTabCtrl, m_items) == peltra_layout::AlignUp(offsetof(MTabCtrl, m_nTabType) + sizeof(int),
                                                        alignof(std::vector<TabItemInfo>)),
                  "the tab records follow the tab type");
#pragma GCC diagnostic pop
}

MTabCtrl::~MTabCtrl() {
    for (TabItemInfo& item : m_items) delete item.pIcon;
    m_items.clear();
}

// ---- Tabs ----

int MTabCtrl::InsertItem(UINT id, const wchar_t* text, const wchar_t* icon, MControl* page, int cells, int width) {
    TabItemInfo item;
    item.nID = id;
    item.strText = text;
    // -1 asks for the usual three cells; 0 would divide by nothing and counts as one.
    item.nIconCount = cells == -1 ? 3 : (cells == 0 ? 1 : cells);
    item.pPage = page;
    if (icon && *icon) {
        if (Gdiplus::Image* image = MRender::LoadImageFromFile(GetSkinFolder() + icon)) {
            item.pIcon = image;
            item.nIconHeight = static_cast<int>(image->GetHeight());
            item.nIconWidth = static_cast<int>(image->GetWidth() / static_cast<unsigned>(item.nIconCount));
        }
    }
    const int initialWidth = width != 0 ? width : item.nIconWidth;
    item.rcItem = CRect(m_rect.left, m_rect.top, m_rect.left + initialWidth, m_rect.bottom);
    m_items.push_back(item);
    LayoutItems(0, true);
    for (TabItemInfo& each : m_items) each.nButtonState = 0;
    ReapplySizeRule(TRUE);
    RepaintStrip(TRUE);
    return 1;
}

void MTabCtrl::DeleteItem(int index) {
    if (!ValidIndex(index)) return;
    TabItemInfo& item = m_items[index];
    MControl* page = item.pPage;
    bool child = false;
    if (page) {
        ScopedLock lock(m_controlsLock);
        for (MControl* each : m_controls) child = child || each == page;
    }
    if (child) RemoveControl(page);
    delete item.pIcon;
    m_items.erase(m_items.begin() + index);
    ReapplySizeRule(FALSE);
    RefreshItems();
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) { return ValidIndex(index) ? &m_items[index] : nullptr; }

int MTabCtrl::GetItemID(int index) { return ValidIndex(index) ? static_cast<int>(m_items[index].nID) : 0; }

bool MTabCtrl::SetItemText(int index, CString text) {
    if (!ValidIndex(index)) return false;
    m_items[index].strText = text;
    return true;
}

void MTabCtrl::SetItemVisible(int index, BOOL visible) {
    if (!ValidIndex(index)) return;
    m_items[index].bVisible = visible;
    RefreshItems();
}

BOOL MTabCtrl::GetItemVisible(int index) { return ValidIndex(index) ? m_items[index].bVisible : 0; }

// ---- Size rule and layout ----

void MTabCtrl::SetItemWidth(int width, int minimum, BOOL refresh) {
    m_nReqWidth = width;
    m_nMinWidth = minimum;
    ApplySizeRule(width, minimum, m_rect.Width() - m_nPadRight - m_nPadLeft, m_nTabWidth, refresh);
}

void MTabCtrl::SetItemHeight(int height, int minimum, BOOL refresh) {
    m_nReqHeight = height;
    m_nMinHeight = minimum;
    ApplySizeRule(height, minimum, m_rect.Height() - m_nPadBottom - m_nPadTop, m_nTabHeight, refresh);
}

// Every tab gets the size asked for, or with a minimum its share of the room between the
// paddings, kept between the minimum and the size asked for.
void MTabCtrl::ApplySizeRule(int size, int minimum, int room, int& current, BOOL refresh) {
    if (m_items.empty()) return;
    int candidate = size;
    if (minimum > 0) {
        const int share = room / GetItemCount();
        candidate = share < minimum ? minimum : (share >= size ? size : share);
    }
    if (candidate == current) return;
    current = candidate;
    if (refresh) RefreshItems();
}

void MTabCtrl::ReapplySizeRule(BOOL refresh) {
    if (m_nTabType == TAB_HORIZONTAL)
        SetItemWidth(m_nReqWidth, m_nMinWidth, refresh);
    else
        SetItemHeight(m_nReqHeight, m_nMinHeight, refresh);
}

void MTabCtrl::LayoutItems(int spacing, bool placeHidden) {
    int x = m_rect.left + m_nPadLeft;
    int y = m_rect.top + m_nPadTop;
    for (TabItemInfo& item : m_items) {
        if (!item.bVisible && !placeHidden) {
            item.rcItem.SetRectEmpty();
            continue;
        }
        if (m_nTabType == TAB_HORIZONTAL) {
            if (m_nTabWidth == 0) m_nTabWidth = item.rcItem.Width();
            if (m_nStripHeight == 0) m_nStripHeight = item.nIconHeight;
            item.rcItem = CRect(x, y, x + m_nTabWidth, y + m_nStripHeight);
            x += m_nTabWidth;
        } else {
            if (m_nTabHeight == 0) m_nTabHeight = item.nIconHeight;
            if (m_nStripWidth == 0) m_nStripWidth = item.rcItem.Width();
            item.rcItem = CRect(x, y, x + m_nStripWidth, y + m_nStripHeight);
            y += m_nStripHeight + spacing;
        }
    }
}

void MTabCtrl::RefreshItems() {
    LayoutItems(1, false);
    const int count = GetItemCount();
    if (m_nSelect >= count) {
        m_nSelect = -1;
        for (int i = count - 1; i >= 0; --i) {
            if (m_items[i].bVisible) {
                m_nSelect = i;
                break;
            }
        }
    }
    if (m_nHover >= count) m_nHover = -1;
    ApplyPageVisibility();
    RepaintStrip(TRUE);
}

void MTabCtrl::SetControlRect(CRect rect) {
    m_rect = rect;
    ReapplySizeRule(FALSE);
    RefreshItems();
}

CRect MTabCtrl::StripRect() const {
    CRect strip = m_rect;
    if (m_nTabType == TAB_HORIZONTAL)
        strip.bottom = strip.top + m_nStripHeight;
    else
        strip.right = strip.left + m_nStripWidth;
    return strip;
}

// ---- Pages and visibility ----

namespace {

// A page whose visibility changes is repainted where it is or was. A page that goes keeps
// its controls' drawing caches, and one shown again shows them: a switch back to a page
// draws again only what changed there meanwhile (every control of a page was drawn anew
// at each switch, the keyboard picture and the framed areas taking most of the time).
void ReleaseSpareDrawings(MControl* control) {
    control->ReleaseSpareDrawingCaches();
    ScopedLock lock(control->GetControlsLock());
    for (MControl* child : *control->GetControls()) ReleaseSpareDrawings(child);
}

void ShowPage(MControl* page, BOOL show) {
    if (!page || !page->IsVisible() == !show) return;
    page->SetVisible(show, FALSE);
    page->UpdateControl(FALSE, TRUE);
    if (!show) ReleaseSpareDrawings(page);
}

// What a control and every control in it drew is stale: drawn anew when next shown.
void ForgetDrawing(MControl* control) {
    control->ReleaseOwnDrawingCaches();
    control->SetUpdate(0, 0);
    ScopedLock lock(control->GetControlsLock());
    for (MControl* child : *control->GetControls()) ForgetDrawing(child);
}

}  // namespace

void MTabCtrl::ApplyPageVisibility() {
    // The pages that go are hidden first: a page shown while another still is would make
    // that one (above it, at the same place) draw everything anew when it comes back.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i != m_nSelect) ShowPage(m_items[i].pPage, FALSE);
    }
    if (ValidIndex(m_nSelect)) ShowPage(m_items[m_nSelect].pPage, TRUE);
}

void MTabCtrl::SetTabCtrlVisible(BOOL visible) {
    if (visible) {
        ApplyPageVisibility();
        return;
    }
    // The strip hidden (a view without it, over another background) keeps no page's
    // drawing: the pages are drawn anew when the strip is shown again.
    for (TabItemInfo& item : m_items) {
        ShowPage(item.pPage, FALSE);
        if (item.pPage) ForgetDrawing(item.pPage);
    }
}

void MTabCtrl::SetControlVisible(BOOL visible) {
    m_bVisible = visible;
    SetTabCtrlVisible(visible);
}

void MTabCtrl::SetControlWndVisible(BOOL) {}

void MTabCtrl::RepaintStrip(BOOL rebuild) {
    if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, rebuild, this);
}

MControl* MTabCtrl::CreatePanel(const wchar_t* className, UINT id, CRect rect) {
    if (!className || wcscmp(className, L"MTabLayout") != 0) return nullptr;
    MControl* page = new MTabLayout(this, id, rect, TRUE);
    if (m_pManager) page->SetManager(m_pManager);
    ScopedLock lock(m_controlsLock);
    m_controls.push_back(page);
    return page;
}

// ---- Selection ----

int MTabCtrl::SetSelectItem(int index) {
    HWND window = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
    if (window && ::IsWindow(window) && ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
        // The strip and its pages belong to the window's thread: the notification and the
        // page changes happen there.
        ::PostMessageW(window, SelectMessage(), static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(this));
        return m_nSelect;
    }
    return ApplySelection(index);
}

int MTabCtrl::ApplySelection(int index) {
    if (index == m_nSelect || !ValidIndex(index)) return m_nSelect;
    const int previous = m_nSelect;
    m_nPrevSelect = previous;
    m_nSelect = index;
    m_nHover = -1;
    SendMessageW(BMC_LBUTTON_DOWN, static_cast<WPARAM>(index), 0);
    ApplyPageVisibility();
    if (m_bAnimate) {
        m_nOffsetX = 0;
        m_nOffsetY = 0;
        m_nRun = 1;
        if (m_pManager) m_pManager->SetTimer(this, kAnimateTimerKey, kAnimatePeriodMs);
    }
    RepaintStrip(FALSE);
    return previous;
}

LRESULT MTabCtrl::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == SelectMessage() && lParam == reinterpret_cast<LPARAM>(this)) {
        ApplySelection(static_cast<int>(wParam));
        return 1;
    }
    // A strip on one of the pages hears it through its page.
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->OnWindowMessage(msg, wParam, lParam)) return 1;
    }
    return 0;
}

// ---- Slide animation ----

BOOL MTabCtrl::OnControlTimer() {
    if (!m_nRun) return 0;
    if (!ValidIndex(m_nPrevSelect)) {
        m_nRun = 0;
        if (m_pManager) m_pManager->KillTimer(this, kAnimateTimerKey);
        return 0;
    }
    const bool horizontal = m_nTabType == TAB_HORIZONTAL;
    const int length = horizontal ? m_rect.Width() : m_rect.Height();
    int& offset = horizontal ? m_nOffsetX : m_nOffsetY;
    const int step = length / m_nAnimateSteps > 0 ? length / m_nAnimateSteps : 1;
    bool done;
    if (m_nPrevSelect < m_nSelect) {
        offset += step;
        done = offset >= length;
    } else {
        offset -= step;
        done = length + offset < 1;
    }
    if (done) {
        m_nRun = 0;
        if (m_pManager) m_pManager->KillTimer(this, kAnimateTimerKey);
    }
    // Without an update rectangle of the caller's the strip's own is repainted, so that
    // the slide and its end reach the screen.
    const CRect update = m_rcUpdate.IsRectEmpty() ? m_rect : m_rcUpdate;
    if (m_pParent) m_pParent->OnControlUpdate(update, FALSE, this);
    return 1;
}

CRect MTabCtrl::AnimationArea() const {
    CRect area = m_rect;
    if (m_nTabType == TAB_HORIZONTAL)
        area.top += m_nStripHeight;
    else
        area.left += m_nStripWidth;
    if (area.IsRectEmpty()) area = m_rect;
    return area;
}

MControl* MTabCtrl::TopControlAt(const CRect& area) {
    if (!m_nRun) return MControl::TopControlAt(area);
    CRect common;
    return m_bVisible && common.IntersectRect(&m_rect, &area) ? this : nullptr;
}

BOOL MTabCtrl::DrawSubControls(HDC& dc, CRect clip) {
    if (m_nRun && ValidIndex(m_nPrevSelect) && ValidIndex(m_nSelect) && m_nPrevSelect != m_nSelect) {
        MControl* previous = m_items[m_nPrevSelect].pPage;
        MControl* next = m_items[m_nSelect].pPage;
        if (previous && next && previous != next) {
            DrawSlide(dc, clip, previous, next);
            return 1;
        }
    }
    // The two window-sized pictures of a slide are needed only while it runs.
    m_slideFrom.Reset();
    m_slideTo.Reset();
    return MControl::DrawSubControls(dc, clip);
}

// Renders the page left behind and the page coming in, each over a copy of what lies
// under them, and shows the two side by side moved by the current offset.
void MTabCtrl::DrawSlide(HDC& dc, CRect, MControl* previous, MControl* next) {
    const CRect area = AnimationArea();
    const int cx = m_rect.right;
    const int cy = m_rect.bottom;
    if (cx <= 0 || cy <= 0 || area.IsRectEmpty()) return;
    m_slideFrom.KeepCompatible(dc, cx, cy);
    m_slideTo.KeepCompatible(dc, cx, cy);
    HDC from = m_slideFrom.Dc();
    HDC to = m_slideTo.Dc();
    if (!from || !to) return;
    const int w = area.Width();
    const int h = area.Height();
    ::BitBlt(from, area.left, area.top, w, h, dc, area.left, area.top, SRCCOPY);
    ::BitBlt(to, area.left, area.top, w, h, dc, area.left, area.top, SRCCOPY);
    previous->SetControlVisible(TRUE);
    next->SetControlVisible(FALSE);
    previous->Draw(from, area);
    previous->SetControlVisible(FALSE);
    next->SetControlVisible(TRUE);
    next->Draw(to, area);

    if (m_nTabType == TAB_HORIZONTAL) {
        const int g = m_nOffsetX;
        const int n = g >= 0 ? (g < w ? g : w) : (-g < w ? -g : w);
        if (g >= 0) {
            ::BitBlt(dc, area.left, area.top, w - n, h, from, area.left + n, area.top, SRCCOPY);
            ::BitBlt(dc, area.right - n, area.top, n, h, to, area.left, area.top, SRCCOPY);
        } else {
            ::BitBlt(dc, area.left + n, area.top, w - n, h, from, area.left, area.top, SRCCOPY);
            ::BitBlt(dc, area.left, area.top, n, h, to, area.right - n, area.top, SRCCOPY);
        }
    } else {
        const int g = m_nOffsetY;
        const int n = g >= 0 ? (g < h ? g : h) : (-g < h ? -g : h);
        if (g >= 0) {
            ::BitBlt(dc, area.left, area.top, w, h - n, from, area.left, area.top + n, SRCCOPY);
            ::BitBlt(dc, area.left, area.bottom - n, w, n, to, area.left, area.top, SRCCOPY);
        } else {
            ::BitBlt(dc, area.left, area.top + n, w, h - n, from, area.left, area.top, SRCCOPY);
            ::BitBlt(dc, area.left, area.top, w, n, to, area.left, area.bottom - n, SRCCOPY);
        }
    }
}

// ---- Notifications ----

LRESULT MTabCtrl::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(ctrlId, code, wParam, lParam);
}

LRESULT MTabCtrl::OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) {
    return m_pParent ? m_pParent->OnControlUpdate(rect, rebuild, control) : 0;
}

LRESULT MTabCtrl::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

// ---- Mouse, keys, wheel ----

BOOL MTabCtrl::OnCheckMouseResponse(UINT, CPoint pt) {
    if (!StripRect().PtInRect(pt)) return 1;
    for (const TabItemInfo& item : m_items) {
        if (item.bVisible && item.rcItem.PtInRect(pt)) return 1;
    }
    return 0;
}

BOOL MTabCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int before = m_nHover;
    if (m_rect.PtInRect(pt)) {
        if (ValidIndex(m_nHover) && m_items[m_nHover].rcItem.PtInRect(pt)) {
            const TabItemInfo& item = m_items[m_nHover];
            MControl::SetTooltip(item.strText, item.rcItem);
            if (item.bTooltip) SetTabTooltip(m_nHover, item.strText);
            return 0;
        }
        m_nHover = -1;
        ClearTooltip();
        for (int i = 0; i < GetItemCount(); ++i) {
            if (m_items[i].rcItem.PtInRect(pt)) {
                m_nHover = i;
                break;
            }
        }
    } else {
        m_nHover = -1;
        m_nLastTooltip = -1;
        ClearTooltip();
    }
    if (m_nHover == before) return 0;
    RepaintStrip(FALSE);
    return 1;
}

BOOL MTabCtrl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int hover = m_nHover;
    if (ValidIndex(hover) && m_items[hover].rcItem.PtInRect(pt)) {
        SetSelectItem(hover);
        RepaintStrip(FALSE);
    }
    return 0;
}

BOOL MTabCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (pt.x > 0 && pt.y > 0) RepaintStrip(FALSE);
    return 0;
}

BOOL MTabCtrl::OnControlScroll(int kind, UINT direction, CPoint pt) {
    if (!ValidIndex(m_nSelect)) return 0;
    const TabItemInfo& item = m_items[m_nSelect];
    if (!item.pPage || !item.rcItem.PtInRect(pt)) return 0;
    return item.pPage->OnScroll(kind, direction, pt);
}

BOOL MTabCtrl::OnControlKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (!ValidIndex(m_nSelect) || !m_items[m_nSelect].pPage) return 0;
    return m_items[m_nSelect].pPage->OnKeyDown(vk, repeat, flags);
}

BOOL MTabCtrl::OnControlKeyUp(UINT, UINT, UINT) { return 0; }

void MTabCtrl::SetTabTooltip(int index, CString text) {
    if (!ValidIndex(index)) return;
    if (index != m_nLastTooltip && m_items[index].bTooltip) MControl::SetTooltip(text, m_items[index].rcItem);
    m_nLastTooltip = index;
}

BOOL MTabCtrl::PtInTabButton(CPoint pt, TabItemInfo& item) {
    CRect button = item.rcButton;
    button.OffsetRect(m_rect.left, m_rect.top);
    return button.PtInRect(pt) ? 1 : 0;
}
