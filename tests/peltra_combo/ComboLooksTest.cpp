// What the boxes draw: the icon and the grey text of a disabled MComboBox2, and the
// colour swatch combo's looks and reports.
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "CColorCombo.h"
#include "ComboTestSupport.h"
#include "Manager.h"
#include "TestOutput.h"

namespace {

// A one-colour w x h PNG in the skin folder; its file name.
std::wstring WriteSkin(const wchar_t* name, int w, int h, Gdiplus::ARGB colour) {
    const CString folder = GetSkinFolder();
    ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    {
        // The inner scope ends the Graphics before the bitmap is saved, so no drawing is still
        // pending.
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        graphics.FillRectangle(&brush, 0, 0, w, h);
    }
    // The process id keeps test programs running at the same time from overwriting each other's
    // file. The caller gets the bare name, as SetImage takes it, and has to delete the file.
    const std::wstring file = std::wstring(name) + std::to_wstring(::GetCurrentProcessId()) + L".png";
    EXPECT_TRUE(SavePng(bitmap, folder.str() + file));
    return file;
}

}  // namespace

TEST_F(ComboTest, SecondBoxDrawsItsIconAtTheRightAndGreyTextWhenDisabled) {
    // Declared before the dialog, so it records from the first paint and outlives the window.
    ScopedPaintRecorder recorder;
    ComboDialog dialog;
    ASSERT_NE(nullptr, dialog.Open());
    dialog.Manager().SetBackColor(0x000000, 0x000000);
    auto* box = dynamic_cast<MComboBox2*>(dialog.CreateControl(L"MComboBox2", 7, CRect(10, 10, 110, 40), nullptr,
                                                               TRUE, TRUE));
    ASSERT_NE(nullptr, box);
    const std::wstring icon = WriteSkin(L"combo_icon_", 12, 8, 0xFFFF0000);
    ASSERT_TRUE(box->SetImage(icon.c_str(), 1));
    box->SetFont(L"AlibabaPuHuiTi-Regular", 24, Gdiplus::FontStyleRegular);
    box->SetTextColor(Gdiplus::Color(0xFF00FF00));
    box->AddItem(L"\x2588\x2588\x2588", 1);  // full blocks: solid ink
    box->SetCurSel(0);
    ::RedrawWindow(dialog.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto picture = ScopedPaintRecorder::Of(dialog.Hwnd());
    // A window that never painted gives an empty picture; stop here before pixels are read from
    // it.
    ASSERT_GT(picture.cx, 0);
    // A 12-pixel icon in a 100-pixel box: x 84 to 96 of the box, vertically centred.
    EXPECT_EQ(0xFF0000u, picture.Rgb(10 + 84, 25));
    EXPECT_EQ(0xFF0000u, picture.Rgb(10 + 95, 25));
    EXPECT_NE(0xFF0000u, picture.Rgb(10 + 83, 25));
    EXPECT_NE(0xFF0000u, picture.Rgb(10 + 96, 25));
    // The box is 30 pixels high and the icon 8, so (30 - 8) / 2 = 11 is its first row and row 10
    // lies just above it.
    EXPECT_EQ(0xFF0000u, picture.Rgb(10 + 90, 10 + 11));
    EXPECT_NE(0xFF0000u, picture.Rgb(10 + 90, 10 + 10));
    EXPECT_EQ(0x00FF00u, picture.Rgb(10 + 12, 25)) << "text in its colour";

    box->SetEnabled(FALSE);
    EXPECT_EQ(3, box->GetState());
    ::RedrawWindow(dialog.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The recorder hands out copies, so the picture has to be fetched again after the repaint.
    picture = ScopedPaintRecorder::Of(dialog.Hwnd());
    EXPECT_EQ(0x808080u, picture.Rgb(10 + 12, 25)) << "disabled text is grey";
    ::DeleteFileW((GetSkinFolder().str() + icon).c_str());
}

TEST_F(ComboTest, ColourComboReportsPressAndReleaseAndKeepsThePressedLookOutside) {
    RecordingParent parent;
    CColorCombo swatch(&parent, 4, CRect(0, 0, 40, 20), TRUE, TRUE);
    EXPECT_EQ(Gdiplus::Color(0xFEFFFF00).GetValue(), swatch.GetAreaColor().GetValue());
    EXPECT_TRUE(swatch.OnControlMouseMove(0, CPoint(5, 5)));
    EXPECT_EQ(1, swatch.GetState());
    EXPECT_TRUE(swatch.OnControlLButtonDown(0, CPoint(5, 5)));
    EXPECT_EQ(2, swatch.GetState());
    // The swatch is 40 pixels wide, so x 80 is outside.
    EXPECT_FALSE(swatch.OnControlMouseMove(0, CPoint(80, 5))) << "a move keeps the pressed look";
    EXPECT_FALSE(swatch.OnControlLButtonUp(0, CPoint(80, 5)));
    EXPECT_EQ(2, swatch.GetState()) << "released outside: still pressed";
    EXPECT_TRUE(swatch.OnControlLButtonUp(0, CPoint(5, 5)));
    EXPECT_EQ(1, swatch.GetState());
    // Three button calls but two notifications: the release outside reported nothing.
    ASSERT_EQ(2u, parent.notifications.size());
    EXPECT_EQ(1u, parent.notifications[0].code);
    EXPECT_EQ(2u, parent.notifications[1].code);
    EXPECT_EQ(4u, parent.notifications[1].id);
    EXPECT_FALSE(swatch.SetImage(L"img_combobox.png", 4)) << "no paint manager";
}

TEST_F(ComboTest, DisabledColourComboIsStruckThrough) {
    RecordingParent parent;
    CColorCombo swatch(&parent, 4, CRect(0, 0, 40, 20), TRUE, TRUE);
    swatch.SetAreaColor(Gdiplus::Color(0xFF0000FF));
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, and 40 pixels of 4 bytes need no
    // padding, so pixel (x, y) is simply entry y * 40 + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    // GDI may batch its drawing, so it is flushed before the memory is read. The fourth byte is
    // masked off because it carries no colour.
    auto at = [&](int x, int y) {
        ::GdiFlush();
        return static_cast<const DWORD*>(bits)[y * 40 + x] & 0x00FFFFFF;
    };
    swatch.DrawControl(dc, CRect(0, 0, 40, 20));
    EXPECT_EQ(0x0000FFu, at(20, 10)) << "area colour";
    // The frame is drawn smoothed: within a step of its colour.
    auto similar = [](DWORD a, DWORD b) {
        // The channels are compared one by one, with a difference of up to 2 allowed: 0x050505
        // matches 0x070505 but not 0x080505.
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
        }
        return true;
    };
    EXPECT_TRUE(similar(0x050505u, at(0, 10))) << "dark frame";
    swatch.SetEnabled(FALSE);
    swatch.DrawControl(dc, CRect(0, 0, 40, 20));
    EXPECT_TRUE(similar(0x808080u, at(0, 10))) << "grey frame";
    DWORD reddest = 0;
    // Smoothing can spread the line over several rows, so the strongest red of the seven rows
    // around the middle counts. The area is pure blue and adds no red.
    for (int y = 7; y <= 13; ++y) reddest = std::max(reddest, (at(20, y) >> 16) & 0xFF);
    EXPECT_GE(reddest, 0xC0u) << "the red diagonal crosses the middle";
    // At x 5 the diagonals of a 40 by 20 box pass at y 2.5 or 17.5, clear of row 5.
    EXPECT_EQ(0x0000FFu, at(5, 5)) << "away from the diagonal";
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}
