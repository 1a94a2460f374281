/*
 * Paints a battery as an outline picture with a fill cropped to the charge level and the
 * percentage over it. While charging, an icon beside the outline takes the place of fill and text.
 * The setters load the pictures and keep the level, and DrawControl composes them from that state.
 */
#include "BatteryCtrl.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateBatteryCtrl(const ControlCreateArgs& a) {
    return new BatteryCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowBatteryCtrl(ControlFactory::Window(), L"BatteryCtrl", &CreateBatteryCtrl);
const ControlRegistration kPanelBatteryCtrl(MPanel::Factory(), L"BatteryCtrl", &CreateBatteryCtrl);

// Gap between the outline and the charging icon.
constexpr int kIconGap = 5;

// A held skin image with its full size; 0 x 0 when it cannot be loaded.
SharedImages::Image LoadSized(const wchar_t* file, int& width, int& height) {
    SharedImages::Image image = file ? LoadSkinImage(file) : nullptr;
    width = image ? static_cast<int>(image->GetWidth()) : 0;
    height = image ? static_cast<int>(image->GetHeight()) : 0;
    return image;
}

}  // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    m_nFontWidth = 14;
}

// m_pImage borrows the picture that m_pOutline holds. The members go before the base destructor
// runs, so the pointer is cleared first and the base class is not left with a dangling one.
BatteryCtrl::~BatteryCtrl() { m_pImage = nullptr; }

void BatteryCtrl::InitControl(PaintManager* manager) {
    MControlFont::InitControl(manager);
    AddMTimer();
    // Its ticks change nothing: it never keeps the fast timer awake.
    SetFastTimerWork(FALSE);
}

BOOL BatteryCtrl::SetImage(const wchar_t* file, int) {
    // A null or unreadable file leaves no outline, sizes of 0 and a result of 0.
    m_pOutline = LoadSized(file, m_nOutlineWidth, m_nOutlineHeight);
    // The outline is the control's image.
    m_pImage = m_pOutline.get();
    m_nImageWidth = m_nOutlineWidth;
    m_nImageHeight = m_nOutlineHeight;
    m_nImageCount = 1;
    return m_pOutline != nullptr;
}

BOOL BatteryCtrl::SetBatteryIcon(const wchar_t* fill, const wchar_t* charging) {
    m_pFill = LoadSized(fill, m_nFillWidth, m_nFillHeight);
    m_pCharging = LoadSized(charging, m_nChargingWidth, m_nChargingHeight);
    return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int charging) {
    if (level == m_nLevel && charging == m_nCharging) return;
    m_nLevel = level;
    m_nCharging = charging;
    RequestRepaint();
}

void BatteryCtrl::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 1, 0, [this](Gdiplus::Graphics& g, int, int, int h) {
        if (m_pOutline) g.DrawImage(m_pOutline.get(), 0, 0, m_nOutlineWidth, m_nOutlineHeight);
        // Whole pixels, rounded down: level 50 of a 30 px fill gives 15, and level 1 gives 0,
        // which draws no fill. Charging forces 0.
        const int fillWidth = m_nCharging ? 0 : m_nLevel * m_nFillWidth / 100;
        // Source and target have the same width, so the fill picture is cut off at the level, not
        // squeezed.
        if (m_pFill && fillWidth > 0)
            g.DrawImage(m_pFill.get(), Gdiplus::Rect(0, 0, fillWidth, m_nFillHeight), 0, 0, fillWidth, m_nFillHeight,
                        Gdiplus::UnitPixel);
        if (m_nCharging) {
            if (m_pCharging)
                g.DrawImage(m_pCharging.get(), m_nOutlineWidth + kIconGap, (h - m_nChargingHeight) / 2,
                            m_nChargingWidth, m_nChargingHeight);
            return;
        }
        // An empty battery shows the bare outline without "0%".
        if (m_nLevel == 0) return;
        m_strTitle.Format(L"%d%%", m_nLevel);
        DrawTitle(g, TextStyleOf(*this, m_textHint), m_strTitle.GetString(), CellRect(0, 0, m_nOutlineWidth, h),
                  m_textColor, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
    });
}
