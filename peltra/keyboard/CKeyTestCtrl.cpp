/*
 * Shows tested keys as square cells, newest first, that stay opaque while held and fade out after
 * release. AddKey appends a row, RemoveKey starts its fade, and the timer lowers the alpha until
 * the row is deleted, while drawing turns each row's alpha into the colours of its cell. The timer
 * runs on another thread than the painting, so m_listLock guards the rows throughout.
 */
#include "CKeyTestCtrl.h"

#include <algorithm>
#include <memory>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"
#include "Manager.h"

namespace {

MControl* CreateKeyTestList(const ControlCreateArgs& a) {
    return new CKeyTestCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kPanelKeyTestList(MPanel::Factory(), L"CKeyTestCtrl", &CreateKeyTestList);

constexpr DWORD kCellFillRgb = 0xE8E8E8;
constexpr float kOutlineCorner = 6.0f;
constexpr float kNameFontSize = 12.0f;

// Splits a 0xRRGGBB value and adds the alpha: 128 with 0x102030 gives alpha 128, red 0x10, green
// 0x20, blue 0x30. The alpha is cut to a byte, so it has to be within 0 to 255.
Gdiplus::Color WithAlpha(int alpha, DWORD rgb) {
    return Gdiplus::Color(static_cast<BYTE>(alpha), static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8),
                          static_cast<BYTE>(rgb));
}

}  // namespace

CKeyTestCtrl::CKeyTestCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    m_nRun = 1;
}

CKeyTestCtrl::~CKeyTestCtrl() {
    ScopedLock lock(m_listLock);
    for (KeyTestItem* row : m_rows) delete row;
    m_rows.clear();
}

void CKeyTestCtrl::RequestRepaint() {
    // A hidden control, or one without a parent, asks for nothing.
    if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, 1, this);
}

void CKeyTestCtrl::AddKey(CString name, int code) {
    {
        ScopedLock lock(m_listLock);
        // kHeldAlpha doubles as the mark of a key still down; RemoveKey and the timer both tell
        // held rows from fading ones by it.
        m_rows.push_back(new KeyTestItem{name, code, kHeldAlpha, RECT{}});
    }
    RequestRepaint();
}

void CKeyTestCtrl::RemoveKey(int code) {
    {
        ScopedLock lock(m_listLock);
        // The oldest row still held for this code is taken. A key pressed again while its earlier
        // row fades therefore has a second row, and this release does not restart the first fade.
        auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                [code](const KeyTestItem* item) { return item->code == code && item->alpha == kHeldAlpha; });
        // A release without a matching press must not wake the timer.
        if (row == m_rows.end()) return;
        (*row)->alpha = kFadeStartAlpha;
    }
    // The fade runs on the window's fast timer.
    SetFastTimerWork(TRUE);
}

void CKeyTestCtrl::ClearList() {
    {
        ScopedLock lock(m_listLock);
        for (KeyTestItem* row : m_rows) delete row;
        m_rows.clear();
    }
    RequestRepaint();
}

// Hands out copies, since the timer may delete a row as soon as the lock is released.
std::vector<KeyTestItem> CKeyTestCtrl::GetRows() {
    ScopedLock lock(m_listLock);
    std::vector<KeyTestItem> rows;
    rows.reserve(m_rows.size());
    for (const KeyTestItem* row : m_rows) rows.push_back(*row);
    return rows;
}

// Runs on the multimedia-timer thread. The repaint request is made after the list lock
// is released: the UI thread paints holding the window's lists and then takes the list
// lock, so asking for a repaint under it could wait on the UI thread the other way round.
// Once no row fades, the fast timer may sleep until a key is released.
BOOL CKeyTestCtrl::OnControlTimer() {
    if (!m_nRun || !m_bVisible) return 0;
    bool fading = false;
    {
        ScopedLock lock(m_listLock);
        // ClearList can empty the list in the middle of a fade; the timer is put to rest here in
        // that case.
        if (m_rows.empty()) {
            SetFastTimerWork(FALSE);
            return 1;
        }
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
            KeyTestItem* row = *it;
            if (row->alpha == kHeldAlpha) continue;
            row->alpha -= kFadeStep;
            if (row->alpha < kFadeEndAlpha) {
                // One row leaves per tick; the rows after it step on the next tick.
                delete row;
                // Erasing invalidates the iterator, so the loop has to end with the break that
                // follows.
                m_rows.erase(it);
                break;
            }
        }
        // Looked up afresh after the loop, because the break may have left later rows unvisited.
        fading = std::any_of(m_rows.begin(), m_rows.end(), [](const KeyTestItem* row) { return row->alpha != kHeldAlpha; });
    }
    SetFastTimerWork(fading ? TRUE : FALSE);
    RequestRepaint();
    return 1;
}

void CKeyTestCtrl::DrawRectange(Gdiplus::Graphics& g, float x, float y, float width, float height,
                                Gdiplus::Color frame, Gdiplus::Color fill) {
    Gdiplus::SolidBrush brush(fill);
    g.FillRectangle(&brush, x, y, width, height);
    Gdiplus::Pen pen(frame, 1.0f);
    g.DrawRectangle(&pen, x + 1, y + 1, width - 1, height - 1);
}

void CKeyTestCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawList(memory, w, h); });
}

void CKeyTestCtrl::DrawList(HDC dc, int width, int height) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const Gdiplus::Color down = Manager::m_down_color;
    MRender::DrawRoundRectange(graphics, 1.0f, 1.0f, static_cast<float>(width - 2), static_cast<float>(height - 2),
                               kOutlineCorner, down, 1.0f, false, Gdiplus::Color(0));

    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName.GetString());
    std::unique_ptr<Gdiplus::Font> font;
    // Without the font family the cells are still drawn, but without names.
    if (family)
        font = std::make_unique<Gdiplus::Font>(family, kNameFontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush textBrush(m_textColor);
    // The colour's own alpha is removed so that each row's alpha can take its place.
    const DWORD downRgb = down.GetValue() & 0xFFFFFF;

    ScopedLock lock(m_listLock);
    int x = kCellMargin;
    int y = kCellMargin;
    // Walking backwards puts the newest key first, and older ones move along as keys are added.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        KeyTestItem* row = *it;
        row->rect = RECT{x, y, x + kCellSize, y + kCellSize};
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        const float size = static_cast<float>(kCellSize);
        DrawRectange(graphics, fx, fy, size, size, WithAlpha(row->alpha, downRgb), WithAlpha(row->alpha, kCellFillRgb));
        if (font && !row->name.IsEmpty()) {
            const Gdiplus::RectF box(fx, fy, size, size);
            graphics.DrawString(row->name.GetString(), row->name.GetLength(), font.get(), box, &format, &textBrush);
        }
        x += kCellPitch;
        // A cell must fit whole. If cells were 40 px at a pitch of 50 with a margin of 10, a width
        // of 200 would take x = 10, 60, 110 and 160, and the next, 210, would wrap to a new line.
        if (x > width - kCellSize) {
            x = kCellMargin;
            y += kCellPitch;
            // The oldest rows that find no room are not drawn and keep the rectangle of an earlier
            // drawing.
            if (y > height - kCellSize) break;
        }
    }
}
