/*
 * Gives the tests a bitmap whose pixels they can read, controls that report what happens to them,
 * and a dialog built entirely by class name. Creating the dialog leads to InitUI, where the
 * factories turn the names into ExamplePanel and ClickControl; the casts there are unchecked, so
 * the scoped entries must be registered before the dialog is created. A press or release on a
 * ClickControl goes to its parent and ends in ExampleDialog::OnMessage, which records it and may
 * ask the dialog to close.
 */
#include "DialogTestSupport.h"

#include "CArea.h"
#include "MScroll.h"

// ---- Surface ----

Surface::Surface(int w, int h, COLORREF fill, bool bottomUp) : m_w(w), m_h(h), m_bottomUp(bottomUp) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run top down. At 32 bits a row has no padding, which Argb
    // relies on when it indexes by width.
    info.bmiHeader.biHeight = bottomUp ? h : -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<DWORD*>(bits);
    m_dc = ::CreateCompatibleDC(nullptr);
    // Kept for the destructor: a bitmap cannot be deleted while it is selected into a DC.
    m_previous = ::SelectObject(m_dc, m_bitmap);
    RECT all{0, 0, w, h};
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(m_dc, &all, brush);
    ::DeleteObject(brush);
}

Surface::~Surface() {
    ::SelectObject(m_dc, m_previous);
    ::DeleteDC(m_dc);
    ::DeleteObject(m_bitmap);
}

// Reorders the stored 0xAARRGGBB into a COLORREF: 0x00C81E00 gives RGB(200, 30, 0).
COLORREF Surface::At(int x, int y) const {
    ::GdiFlush();
    const DWORD p = Argb(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// GDI may batch its drawing, so it is flushed before the memory is read. x and y have to lie
// inside the surface; bottom-up, y = 0 of 300 rows is memory row 299.
DWORD Surface::Argb(int x, int y) const {
    ::GdiFlush();
    return m_bits[(m_bottomUp ? m_h - 1 - y : y) * m_w + x];
}

// ---- RecordingParent ----

LRESULT RecordingParent::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // Stays 0 when sender is null or not a scroll bar, as dynamic_cast then gives null.
    BOOL changing = 0;
    if (auto* bar = dynamic_cast<MScroll*>(sender)) changing = bar->IsChangeing();
    notifications.push_back({ctrlId, code, wParam, lParam, changing});
    return 77;
}

// ---- ClickControl ----

ClickControl::ClickControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControl(parent, id, rect, visible, enabled, TRUE) {}

MControl* ClickControl::Create(const ControlCreateArgs& a) {
    return new ClickControl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

void ClickControl::DrawControl(HDC& dc, CRect) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &m_rect, brush);
    ::DeleteObject(brush);
}

BOOL ClickControl::OnControlLButtonDown(UINT, CPoint pt) {
    ++presses;
    lastPress = pt;
    SendMessageW(BMC_LBUTTON_DOWN, 0, 0);
    return 1;
}

// Releasing outside the rectangle sends no click; PtInRect leaves out the right and bottom edges.
BOOL ClickControl::OnControlLButtonUp(UINT, CPoint pt) {
    if (m_rect.PtInRect(pt)) SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}

BOOL ClickControl::OnControlTimer() {
    ::InterlockedIncrement(&ticks);
    return 0;
}

// ---- ExamplePanel ----

MControl* ExamplePanel::Create(const ControlCreateArgs& a) { return new ExamplePanel(a.parent, a.id, a.rect, a.visible); }

// OnMousePointChange turns a point in the view into one in the content, so (0, 0) comes back as
// the offset itself.
int ExamplePanel::ContentOffsetY() {
    CPoint origin(0, 0);
    OnMousePointChange(origin);
    return origin.y;
}

BOOL ExamplePanel::DrawSubControls(HDC& dc, CRect clip) {
    if (ContentFits()) return MPanel::DrawSubControls(dc, clip);
    const int dy = ContentOffsetY();
    // The clip is set before the origin moves, because m_rect is in unshifted coordinates;
    // RestoreDC undoes both.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    ::SetViewportOrgEx(dc, 0, -dy, nullptr);
    CRect contentClip(clip);
    // Moves the clip into content coordinates: with dy = 200, 60..160 becomes 260..360.
    contentClip.OffsetRect(0, dy);
    {
        ScopedLock lock(m_controlsLock);
        for (MControl* child : m_controls) {
            // The bars would shift along with the content if drawn here; they follow after
            // RestoreDC, on top.
            if (child == GetScrollVertical() || child == GetScrollHorizontal() || !child->IsVisible()) continue;
            // The pixels under a child change with every scroll step.
            child->SetUpdate(0, 0);
            child->Draw(dc, contentClip);
        }
    }
    ::RestoreDC(dc, saved);
    for (MControl* bar : {GetScrollVertical(), GetScrollHorizontal()}) {
        if (bar->IsVisible()) bar->Draw(dc, clip);
    }
    return 1;
}

// ---- ExampleDialog ----

HWND ExampleDialog::CreateExample(int w, int h, DWORD style) {
    return Create(nullptr, L"Example", style, 0, CRect(100, 100, 100 + w, 100 + h));
}

void ExampleDialog::InitUI(CRect client) {
    ++initCalls;
    auto* back = static_cast<CRoundArea*>(CreateArea(L"CRoundArea", kBackArea, CRect(10, 10, 390, 290), nullptr,
                                                     TRUE, FALSE));
    if (back) back->SetColor(Gdiplus::Color(255, 40, 80, 40));
    auto* title = static_cast<CTextArea*>(CreateControl(L"CTextArea", kTitle, CRect(20, 20, 220, 50), L"Example",
                                                        TRUE, TRUE));
    if (title) {
        title->SetTransparent(0, 0, RGB(240, 240, 240));
        title->SetTextColor(Gdiplus::Color(255, 0, 0, 0));
    }
    auto* list = static_cast<MPanel*>(CreateControl(L"MTabLayout", kList, CRect(20, 60, 220, 160), nullptr, TRUE,
                                                    TRUE));
    if (list) {
        for (UINT i = 0; i < 6; ++i) {
            // Row 5 ends at 60 + 6 * 50 = 360, so the content is 300 high in a view of 100 and the
            // list scrolls.
            const int top = 60 + static_cast<int>(i) * 50;
            auto* row = static_cast<ClickControl*>(
                list->CreateControl(L"CTextButton", kRowFirst + i, CRect(20, top, 200, top + 50), L"", TRUE, TRUE));
            if (row) row->colour = RGB(200, 30 * i, 0);
        }
        list->SetRect(list->GetRect());
    }
    auto* inner1 = static_cast<MPanel*>(CreateControl(L"MTabLayout", kInner1, CRect(240, 60, 380, 160), nullptr,
                                                      TRUE, TRUE));
    // Rectangles are in client coordinates, not relative to the enclosing panel. If one level
    // fails, the deeper ones are skipped.
    auto* inner2 = inner1 ? static_cast<MPanel*>(
                                inner1->CreateControl(L"MTabLayout", kInner2, CRect(250, 70, 370, 150), nullptr, TRUE, TRUE))
                          : nullptr;
    auto* inner3 = inner2 ? static_cast<MPanel*>(
                                inner2->CreateControl(L"MTabLayout", kInner3, CRect(260, 80, 360, 140), nullptr, TRUE, TRUE))
                          : nullptr;
    if (inner3) inner3->CreateControl(L"CTextButton", kDeepButton, CRect(270, 90, 350, 130), L"", TRUE, TRUE);
    // UISize repeats this formula, so both have to change together.
    CreateControl(L"MButton", kOk, CRect(client.right - 100, client.bottom - 50, client.right - 20, client.bottom - 20),
                  L"OK", TRUE, TRUE);
}

void ExampleDialog::UISize(CRect client) {
    sizes.push_back(client);
    if (MControl* title = GetControl(kTitle)) title->SetRect(CRect(20, 20, client.right - 20, 50));
    if (MControl* ok = GetControl(kOk))
        ok->SetRect(CRect(client.right - 100, client.bottom - 50, client.right - 20, client.bottom - 20));
}

LRESULT ExampleDialog::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // Recorded before any close request, so the click that ends the dialog is kept too.
    messages.push_back({ctrlId, code, wParam, lParam});
    if (ctrlId == kOk && code == BMC_CLICK) {
        switch (okResult) {
        case IDOK: DoOK(); break;
        case IDCANCEL: DoCancel(); break;
        case IDYES: DoYes(); break;
        case IDNO: DoNo(); break;
        default: break;
        }
    }
    return answer;
}

BOOL ExampleDialog::OnClose() {
    ++closeCalls;
    return closeAnswer;
}
