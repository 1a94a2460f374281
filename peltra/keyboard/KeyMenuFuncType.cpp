/*
 * Paints a vertical list of menu rows, each with an optional icon, a coloured title and a grey
 * description, and reports a click with the row's data value. AddItem fills the list; DrawControl
 * then lays the rows out from the top and stores each row's cell in the item while painting. A
 * release of the button reads the hovered row and sends its number in BMC_CLICK. Painting and the
 * click both take the list's lock before they touch the items.
 */
#include <algorithm>
#include <memory>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "KeyFuncLists.h"
#include "PickListSupport.h"

namespace {

MControl* CreateKeyMenuFuncType(const ControlCreateArgs& a) {
    return new KeyMenuFuncType(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// Both objects are built during static initialisation and register the same creator under the same
// name, once for windows and once for panels.
const ControlRegistration kWindowKeyMenuFuncType(ControlFactory::Window(), L"KeyMenuFuncType",
                                                 &CreateKeyMenuFuncType);
const ControlRegistration kPanelKeyMenuFuncType(MPanel::Factory(), L"KeyMenuFuncType", &CreateKeyMenuFuncType);

constexpr float kTitleSize = 20.0f;
constexpr float kDescriptionSize = 14.0f;
constexpr Gdiplus::ARGB kGrey = 0xFFE6E6E6;
// Title colours of the first four rows; later rows keep the last one.
constexpr Gdiplus::ARGB kTitleColours[] = {0xFFFFD836, 0xFF33D374, 0xFFFF39A1, 0xFFF1F1F1};

}  // namespace

KeyMenuFuncType::KeyMenuFuncType(MObject* parent, unsigned int id, CRect rect, int visible, int)
    : PickListControl(parent, id, rect, L"", visible, 1, 1) {}

// The items go with the list, without asking the parent for a repaint.
KeyMenuFuncType::~KeyMenuFuncType() = default;

// Does not itself ask for a repaint, so a row added while the control is showing appears with the
// next one.
void KeyMenuFuncType::AddItem(CString title, CString description, int data, CString icon) {
    auto* item = NewPickItem<MenuFuncItem>(title, data, icon);
    item->description = description;
    m_list.items.push_back(item);
}

void KeyMenuFuncType::SetControlRect(CRect rect) { m_rect = rect; }

void KeyMenuFuncType::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [&](HDC memory, int w, int) {
        Gdiplus::Graphics g(memory);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        g.SetTextRenderingHint(m_textHint);
        // Both fonts stay null when the family is not found; the rows then keep their outline and
        // icon but show no text.
        std::unique_ptr<Gdiplus::Font> titleFont;
        std::unique_ptr<Gdiplus::Font> descriptionFont;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName)) {
            titleFont = std::make_unique<Gdiplus::Font>(family, kTitleSize, m_fontStyle, Gdiplus::UnitPixel);
            descriptionFont = std::make_unique<Gdiplus::Font>(family, kDescriptionSize, m_fontStyle, Gdiplus::UnitPixel);
        }
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        Gdiplus::SolidBrush titleInk(m_textColor);
        const Gdiplus::SolidBrush descriptionInk{Gdiplus::Color(kGrey)};
        const Gdiplus::Pen outline(Gdiplus::Color(kGrey), 1.0f);
        ScopedLock held(m_list.lock);
        int y = 0;
        // The text offsets are fixed, whatever the row height: with rows of 80, row 2 covers y 160
        // to 240, its title box 180 to 200 and its description box 210 to 230. A row lower than 70
        // would let the description run into the next one.
        for (int i = 0; i < m_list.Count(); ++i, y += m_nRowHeight) {
            MenuFuncItem& item = *m_list.items[i];
            item.cell = RECT{0, y, w, y + m_nRowHeight};
            if (i == m_list.selected || i == m_list.hover) g.DrawRectangle(&outline, 1, y + 1, w - 2, m_nRowHeight - 2);
            if (item.icon) g.DrawImage(item.icon, 10, y + 20, item.iconWidth, item.iconHeight);
            titleInk.SetColor(Gdiplus::Color(kTitleColours[std::min(i, 3)]));
            if (titleFont) {
                g.DrawString(item.title.GetString(), -1, titleFont.get(),
                             Gdiplus::RectF(50.0f, static_cast<float>(y + 20), 200.0f, 20.0f), &format, &titleInk);
                g.DrawString(item.description.GetString(), -1, descriptionFont.get(),
                             Gdiplus::RectF(10.0f, static_cast<float>(y + 50), static_cast<float>(w - 10), 20.0f),
                             &format, &descriptionInk);
            }
        }
    });
}

// The data is copied under the lock and the message goes out after it is released, so the
// receiver's handler does not run with this lock held. When the hover names no row, the click
// still goes out, with 0.
BOOL KeyMenuFuncType::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (!m_list.Releases(m_rect, pt)) return 1;
    int data = 0;
    {
        ScopedLock held(m_list.lock);
        if (m_list.Names(m_list.hover)) data = m_list.items[m_list.hover]->data;
    }
    SendMessageW(BMC_CLICK, static_cast<WPARAM>(data), 0);
    return 1;
}
