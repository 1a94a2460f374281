// The colour pickers in a real dialog: the hue and lightness field with its strip, the
// colour panel keeping its children in step, the column of preset swatches, and the
// colour wheel taking its colour from its image in an ordinary and in a layered window.
#include <cstdlib>

#include "TestOutput.h"
#include "ButtonTestSupport.h"
#include "CColorButton.h"
#include "CColorPalette.h"
#include "CColorSelect.h"
#include "CirclePalette.h"
#include "ColorHsl.h"
#include "MEdit.h"
#include "MLevelCtrl.h"
#include "MPalette.h"
#include "MSlider.h"
#include "MSpinButton.h"
#include "Manager.h"

namespace {

bool ChannelsWithin(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class ColorPickerTest : public ButtonTest {
protected:
    void TearDown() override {
        ButtonTest::TearDown();
        if (!m_wheel.empty()) ::DeleteFileW((GetSkinFolder() + m_wheel.c_str()).GetString());
    }
    template <typename T>
    T* Add(const wchar_t* name, UINT id, CRect rect) {
        return dynamic_cast<T*>(dialog.CreateControl(name, id, rect, nullptr, TRUE, TRUE));
    }
    void Press(int x, int y) {
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    }
    void Click(int x, int y) {
        Press(x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    // Whether a ring pixel (white or its grey shade) lies in the rectangle.
    bool RingIn(int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const COLORREF c = PixelAt(x, y);
                if (std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) > 110) return true;
            }
        }
        return false;
    }
    // A 40 x 40 wheel image of four 20 x 20 quadrants in the skin folder; its name.
    std::wstring WriteQuadrants(const COLORREF (&quadrants)[4]) {
        m_wheel = L"test_wheel_" + std::to_wstring(::GetCurrentProcessId()) + L".png";
        Gdiplus::Bitmap bitmap(40, 40, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            for (int q = 0; q < 4; ++q) {
                const COLORREF c = quadrants[q];
                Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
                graphics.FillRectangle(&brush, (q % 2) * 20, (q / 2) * 20, 20, 20);
            }
        }
        ::CreateDirectoryW((GetAppFolder() + L"skins").GetString(), nullptr);
        ::CreateDirectoryW(GetSkinFolder().GetString(), nullptr);
        HBITMAP file = nullptr;
        EXPECT_EQ(Gdiplus::Ok, bitmap.GetHBITMAP(Gdiplus::Color(0xFF000000), &file));
        EXPECT_TRUE(SavePng(file, (GetSkinFolder() + m_wheel.c_str()).GetString()));
        ::DeleteObject(file);
        return m_wheel;
    }

private:
    std::wstring m_wheel;
};

}  // namespace

// The field at (20, 20, 222, 170) and the strip at (228, 20, 260, 170): 150 pixels high.
TEST_F(ColorPickerTest, PaletteFieldAndStripPickWhatTheyShow) {
    MPalette* palette = Add<MPalette>(L"MPalette", 90, CRect(20, 20, 260, 172));
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(150, palette->GetPalletHeight());

    // Black: lightness 0 keeps the ring at the field's top edge.
    palette->SetSelectColor(RGB(0, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), palette->GetSelectColor());
    EXPECT_TRUE(RingIn(20, 20, 26, 26));
    palette->SetSelectColor(RGB(0, 0, 255));  // hue 240, lightness 100: the ring at (154, 86)
    EXPECT_FALSE(RingIn(20, 20, 26, 26));
    EXPECT_TRUE(RingIn(148, 80, 160, 92));
    EXPECT_TRUE(dialog.messages.empty());

    // Presses: hue = (x - 20) * 360 / 202, lightness = (y - 20) * 180 / 150 + 20.
    const struct {
        int x, y;
        int hue, saturation, lightness;
        bool reports;
    } presses[] = {
        {100, 20, 142, 200, 20, true},    // the top row is lightness 0.1, never darker
        {100, 169, 142, 200, 198, true},  // the bottom row
        {100, 171, 142, 200, 198, false}, // under the field: nothing changes
        {240, 95, 142, 100, 198, true},   // the strip: saturation = (y - 20) * 200 / 150
    };
    palette->SetSelectColor(RGB(0, 255, 255));  // hue 180, saturation 200, lightness 100
    for (const auto& p : presses) {
        SCOPED_TRACE(p.y * 1000 + p.x);
        dialog.messages.clear();
        Click(p.x, p.y);
        const COLORREF expected = HslToColor(p.hue / 360.0f, p.saturation / 200.0f, p.lightness / 200.0f);
        EXPECT_EQ(expected, palette->GetSelectColor());
        if (p.reports) {
            ASSERT_EQ(1u, dialog.messages.size());
            EXPECT_EQ(BMC_COLOR_PICKING, dialog.messages[0].code);
            EXPECT_EQ(static_cast<WPARAM>(expected), dialog.messages[0].wParam);
            EXPECT_EQ(0, dialog.messages[0].lParam);
        } else {
            EXPECT_TRUE(dialog.messages.empty());
        }
    }

    // Dragging on the field follows the mouse silently; on the strip every move reports.
    Press(60, 60);
    dialog.messages.clear();
    Mouse(WM_MOUSEMOVE, 70, 70, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 80, 80, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 80, 80);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(HslToColor(106 / 360.0f, 0.5f, 92 / 200.0f), palette->GetSelectColor());
    Press(240, 95);
    dialog.messages.clear();
    for (int y : {100, 120, 130}) Mouse(WM_MOUSEMOVE, 240, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 240, 130);
    ASSERT_EQ(3u, dialog.messages.size());
    for (const auto& m : dialog.messages) {
        EXPECT_EQ(BMC_COLOR_PICKING, m.code);
        EXPECT_EQ(0u, m.wParam);
        EXPECT_EQ(0, m.lParam);
    }
    EXPECT_EQ(HslToColor(106 / 360.0f, 146 / 200.0f, 92 / 200.0f), palette->GetSelectColor());
    dialog.messages.clear();
    Mouse(WM_MOUSEMOVE, 240, 60);
    EXPECT_TRUE(dialog.messages.empty());
}

// The panel at (20, 20, 350, 210): presets at (20 + 25k, 25), the field below them, the
// chosen-colour swatch, the boxes at (280, 72 + 28k, 340, 96 + 28k) and the edit.
TEST_F(ColorPickerTest, ColourPanelKeepsItsChildrenInStep) {
    CColorPalette* panel = Add<CColorPalette>(L"CColorPalette", 95, CRect(20, 20, 350, 210));
    ASSERT_NE(nullptr, panel);
    auto box = [&](int k) { return dynamic_cast<MSpinButton*>(panel->GetControl(654 + k)); };
    auto* hex = dynamic_cast<MEdit*>(panel->GetControl(657));
    auto* chosen = dynamic_cast<CColorButton*>(panel->GetControl(622));
    ASSERT_TRUE(box(0) && box(1) && box(2) && hex && chosen);
    const COLORREF initial = HslToColor(0.5f, 1.0f, 0.6f);  // the field's hue 180, saturation 200, lightness 120
    CString initialText;
    initialText.Format(L"%02X%02X%02X", GetRValue(initial), GetGValue(initial), GetBValue(initial));
    EXPECT_EQ(initialText, hex->GetEditText());
    EXPECT_EQ(1, chosen->GetCheck());
    // Each case: what the user does, the colour all children show after it, and what
    // reaches the dialog (the child's own notification, then the panel's 27).
    const struct {
        const char* name;
        int x, y;
        COLORREF colour;
        UINT child, childCode;
    } cases[] = {
        {"preset swatch 2", 55, 35, 0x23A2F9, 632, BMC_LBUTTON_DOWN},
        {"red box step up", 329, 79, 0x23A2FA, 654, BMC_SPIN_CHANGED},
        {"preset swatch 7", 180, 35, 0x7F007C, 637, BMC_LBUTTON_DOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.messages.clear();
        Click(c.x, c.y);
        EXPECT_EQ(GetRValue(c.colour), box(0)->GetCurValue());
        EXPECT_EQ(GetGValue(c.colour), box(1)->GetCurValue());
        EXPECT_EQ(GetBValue(c.colour), box(2)->GetCurValue());
        CString text;
        text.Format(L"%02X%02X%02X", GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour));
        EXPECT_EQ(text, hex->GetEditText());
        EXPECT_EQ(c.colour, chosen->GetColor());
        EXPECT_TRUE(ChannelsWithin(c.colour, panel->GetSelectColor(), 6)) << std::hex << panel->GetSelectColor();
        ASSERT_LE(2u, dialog.messages.size());
        EXPECT_EQ(95u, dialog.messages[0].id);
        EXPECT_EQ(BMC_COLOR_PICKING, dialog.messages[0].code);
        EXPECT_EQ(static_cast<LPARAM>(c.colour), dialog.messages[0].lParam);
        EXPECT_EQ(c.child, dialog.messages[1].id);
        EXPECT_EQ(c.childCode, dialog.messages[1].code);
    }
    // A press on the field: its own 27 stays inside; the panel reports the field's colour.
    dialog.messages.clear();
    Click(100, 60);
    const COLORREF picked = panel->GetSelectColor();
    EXPECT_EQ(GetRValue(picked), box(0)->GetCurValue());
    EXPECT_EQ(picked, chosen->GetColor());
    std::vector<UINT> ids;
    for (const auto& m : dialog.messages) ids.push_back(m.id);
    EXPECT_EQ(std::vector<UINT>{95}, ids);

    // Laid out again: the chosen-colour swatch moves above the labels and boxes, and a
    // press on it puts its colour everywhere again.
    panel->SetControlRect(CRect(20, 20, 350, 210));
    EXPECT_EQ(CRect(255, 25, 340, 77), chosen->GetRect());
    EXPECT_EQ(CRect(280, 82, 340, 106), box(0)->GetRect());
    EXPECT_EQ(CRect(280, 166, 340, 190), hex->GetRect());
    panel->SetSelectColor(RGB(0, 0, 255));
    dialog.messages.clear();
    Click(297, 50);
    EXPECT_TRUE(ChannelsWithin(picked, panel->GetSelectColor(), 6)) << std::hex << panel->GetSelectColor();
    EXPECT_EQ(GetBValue(picked), box(2)->GetCurValue());
    ASSERT_LE(2u, dialog.messages.size());
    EXPECT_EQ(static_cast<LPARAM>(picked), dialog.messages[0].lParam);
    EXPECT_EQ(622u, dialog.messages[1].id);

    MSlider* slider = Add<MSlider>(L"MSlider", 96, CRect(360, 30, 470, 70));
    MLevelCtrl* level = Add<MLevelCtrl>(L"MLevelCtrl", 97, CRect(360, 90, 470, 106));
    ASSERT_TRUE(slider && level);
    slider->SetFont(L"Arial", 12, Gdiplus::FontStyleRegular);
    slider->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    slider->SetProgress(6);
    level->SetRangeValue(0, 5);
    level->SetLevelValue(3);
    SaveScreenshot("color_palette");
}

TEST_F(ColorPickerTest, ColourColumnChecksOneSwatchAndReportsItsColour) {
    CColorSelect* column = Add<CColorSelect>(L"CColorSelect", 98, CRect(20, 20, 40, 200));
    ASSERT_NE(nullptr, column);
    auto checked = [&] {
        std::vector<int> on;
        for (int k = 0; k < 7; ++k) {
            if (dynamic_cast<CColorButton*>(column->GetControl(631 + k))->GetCheck()) on.push_back(k);
        }
        return on;
    };
    const struct {
        int index;
        std::vector<int> on;
    } cases[] = {{2, {2}}, {7, {2}}, {5, {5}}, {-2, {5}}, {-1, {}}};
    for (const auto& c : cases) {
        column->SetColorIndex(c.index);
        EXPECT_EQ(c.on, checked()) << c.index;
    }
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(0u, column->GetSelectColor());
    // Swatch 4 (magenta) at (20, 125, 40, 145).
    Click(30, 135);
    EXPECT_EQ(std::vector<int>{4}, checked());
    ASSERT_LE(2u, dialog.messages.size());
    EXPECT_EQ(98u, dialog.messages[0].id);
    EXPECT_EQ(BMC_COLOR_PICKING, dialog.messages[0].code);
    EXPECT_EQ(4u, dialog.messages[0].wParam);
    EXPECT_EQ(static_cast<LPARAM>(0xFF00FF), dialog.messages[0].lParam);
    EXPECT_EQ(635u, dialog.messages[1].id);
    EXPECT_EQ(BMC_LBUTTON_DOWN, dialog.messages[1].code);
}

// The wheel at (20, 20, 220, 220), centred on (120, 120), shows the 40 x 40 image five
// times enlarged: each quadrant is 100 pixels square.
TEST_F(ColorPickerTest, WheelTakesTheImagesColourInOrdinaryAndLayeredWindows) {
    const COLORREF quadrants[4] = {RGB(200, 30, 30), RGB(30, 180, 60), RGB(40, 60, 210), RGB(230, 200, 20)};
    const std::wstring image = WriteQuadrants(quadrants);
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layered window" : "ordinary window");
        if (layered) {
            ::SetWindowLongW(dialog.Hwnd(), GWL_EXSTYLE, ::GetWindowLongW(dialog.Hwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
            dialog.SetLayeredWindow(TRUE);
        }
        CirclePalette* wheel = Add<CirclePalette>(L"CirclePalette", layered ? 100 : 99, CRect(20, 20, 220, 220));
        ASSERT_NE(nullptr, wheel);
        EXPECT_EQ(0x0000FFu, wheel->GetSelectColor());
        ASSERT_TRUE(wheel->SetImage(image.c_str(), 1));
        EXPECT_FALSE(wheel->SetImage(L"no_such_wheel.png", 1));
        const struct {
            int x, y, quadrant;
        } presses[] = {{80, 80, 0}, {160, 80, 1}, {80, 160, 2}, {160, 160, 3}, {100, 100, 0}};
        for (const auto& p : presses) {
            SCOPED_TRACE(p.x * 1000 + p.y);
            dialog.messages.clear();
            Click(p.x, p.y);
            EXPECT_EQ(quadrants[p.quadrant], wheel->GetSelectColor());
            ASSERT_EQ(2u, dialog.messages.size());
            EXPECT_EQ(BMC_COLOR_PICKING, dialog.messages[0].code);
            EXPECT_EQ(static_cast<LPARAM>(quadrants[p.quadrant]), dialog.messages[0].lParam);
            EXPECT_EQ(BMC_CLICK, dialog.messages[1].code);
            EXPECT_EQ(static_cast<LPARAM>(quadrants[p.quadrant]), dialog.messages[1].lParam);
        }
        EXPECT_EQ(84, wheel->GetDistanse(CPoint(180, 180)));
        // 85 pixels from the centre: the ring stays, only the release reports.
        dialog.messages.clear();
        Click(180, 180);
        EXPECT_EQ(quadrants[0], wheel->GetSelectColor());
        ASSERT_EQ(1u, dialog.messages.size());
        EXPECT_EQ(BMC_CLICK, dialog.messages[0].code);
        EXPECT_EQ(static_cast<LPARAM>(quadrants[0]), dialog.messages[0].lParam);
        wheel->SetVisible(FALSE);
    }
}
