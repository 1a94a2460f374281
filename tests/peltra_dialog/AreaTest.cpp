// The text-and-image control base and the three area controls: repaint requests of the
// setters, fonts and families, images from the cache, and what each area draws.
#include <shlobj.h>

#include "CArea.h"
#include "DialogTestSupport.h"
#include "MRender.h"
#include "Manager.h"
#include "TestOutput.h"

namespace {

class AreaTest : public GdiplusTest {
protected:
    RecordingParent parent;
};

bool WriteWidePng(const std::wstring& path, int w, int h) {
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    return SavePng(bitmap, path);
}

}  // namespace

TEST_F(AreaTest, TitleAndAlignmentAskForRepaintsOnlyWhenTheyShould) {
    CTextArea text(&parent, 3, CRect(0, 0, 80, 20), L"one", TRUE, TRUE);
    text.SetAlignment(0);  // the current value
    text.SetVAlignment(4);
    EXPECT_TRUE(parent.updates.empty());
    text.SetAlignment(1);
    ASSERT_EQ(1u, parent.updates.size());
    EXPECT_TRUE(parent.updates[0].rebuild);
    EXPECT_EQ(&text, parent.updates[0].control);
    UINT h = 0, v = 0;
    text.GetAlignment(h, v);
    EXPECT_EQ(1u, h);
    EXPECT_EQ(4u, v);

    HFONT first = text.GetGDIFont();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, text.GetGDIFont()) << "kept";
    text.SetVisible(FALSE);
    parent.updates.clear();
    text.SetTitle(L"two");
    EXPECT_TRUE(parent.updates.empty()) << "no repaint while hidden";
    EXPECT_EQ(CString(L"two"), text.GetTitle());
    HFONT second = text.GetGDIFont();
    ASSERT_NE(nullptr, second);
    LOGFONTW font{};
    ::GetObjectW(second, sizeof(font), &font);
    EXPECT_EQ(-Manager::GetFontWidth(), font.lfHeight);
    text.SetTitle(nullptr);
    EXPECT_TRUE(text.GetTitle().IsEmpty());
}

TEST_F(AreaTest, GdiFontFollowsFaceSizeAndStyle) {
    CTextArea text(&parent, 3, CRect(0, 0, 80, 20), L"x", TRUE, TRUE);
    text.SetFont(L"DejaVu Sans", 20, static_cast<Gdiplus::FontStyle>(Gdiplus::FontStyleBold | Gdiplus::FontStyleItalic));
    LOGFONTW font{};
    ::GetObjectW(text.GetGDIFont(), sizeof(font), &font);
    EXPECT_STREQ(L"DejaVu Sans", font.lfFaceName);
    EXPECT_EQ(-20, font.lfHeight);
    EXPECT_TRUE(font.lfItalic);
    EXPECT_FALSE(font.lfUnderline);
    EXPECT_GE(font.lfWeight, FW_BOLD);
}

TEST_F(AreaTest, ImagesAndFamiliesNeedAWindow) {
    CTextArea loose(&parent, 3, CRect(0, 0, 80, 20), L"x", TRUE, TRUE);
    EXPECT_FALSE(loose.SetImage(L"whatever.png", 3));
    EXPECT_EQ(nullptr, loose.GetFontFamily(L"AlibabaPuHuiTi-Regular"));

    ScopedExampleClasses classes;
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    auto* text = static_cast<CTextArea*>(dialog.GetControl(ExampleDialog::kTitle));
    ASSERT_NE(nullptr, text);
    CString folder = GetSkinFolder();
    ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    const std::wstring name = L"area_strip_" + std::to_wstring(::GetCurrentProcessId()) + L".png";
    ASSERT_TRUE(WriteWidePng(folder.str() + name, 300, 40));
    EXPECT_TRUE(text->SetImage(name.c_str(), 3));
    EXPECT_EQ(CSize(100, 40), text->GetImageSize());
    EXPECT_STREQ(name.c_str(), text->GetImagePath());
    EXPECT_FALSE(text->SetImage(L"no_such_image.png", 3));
    EXPECT_EQ(CSize(100, 40), text->GetImageSize()) << "the previous image stays";
    ::DeleteFileW((folder.str() + name).c_str());

    // Each call hands out a family of its own; the previous one is released by the control.
    for (int i = 0; i < 50; ++i) {
        Gdiplus::FontFamily* family = text->GetFontFamily(L"AlibabaPuHuiTi-Regular");
        ASSERT_NE(nullptr, family);
        ASSERT_TRUE(family->IsAvailable());
    }
    dialog.DestroyWindow();
}

TEST_F(AreaTest, RoundAreaRoundsOnlyWhenLargeEnough) {
    const struct {
        int w, h;
        bool cornerFilled;
    } cases[] = {{40, 40, false}, {8, 40, true}, {40, 9, true}};
    for (const auto& c : cases) {
        CRoundArea area(&parent, 3, CRect(0, 0, c.w, c.h), TRUE, TRUE);
        area.SetColor(Gdiplus::Color(255, 200, 100, 50));
        Surface surface(50, 50, RGB(0, 0, 0));
        area.Draw(surface.Dc(), CRect(0, 0, 50, 50));
        EXPECT_EQ(RGB(200, 100, 50), surface.At(c.w / 2, c.h / 2)) << c.w << "x" << c.h;
        EXPECT_EQ(c.cornerFilled, surface.At(0, 0) == RGB(200, 100, 50)) << c.w << "x" << c.h;
    }
}

// A framed area, round or plain, drawn on a window's 32-bit surface: the frame's band
// lies one half frame width inside the edge, the fill inside and (plain) outside it, and
// a round area's corner leaves the window as it was.
TEST_F(AreaTest, RoundAreaFramesAndPlainRectangles) {
    const struct {
        BOOL round;
        int frameWidth;
        int frameAt;   // a column of the frame's band, at the middle row
    } cases[] = {{FALSE, 2, 2}, {FALSE, 1, 0}, {TRUE, 2, 2}, {TRUE, 1, 0}};
    constexpr COLORREF kWindow = RGB(0, 0, 0), kFill = RGB(200, 100, 50), kFrame = RGB(0, 0, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.round ? "round" : "plain") << ", frame " << c.frameWidth);
        CRoundArea area(&parent, 3, CRect(0, 0, 40, 40), TRUE, TRUE);
        area.SetColor(Gdiplus::Color(255, 200, 100, 50));
        area.SetRound(c.round);
        area.SetFrame(TRUE, Gdiplus::Color(255, 0, 0, 255), c.frameWidth);
        Surface surface(50, 50, kWindow);
        area.Draw(surface.Dc(), CRect(0, 0, 50, 50));
        // A plain area's corner: its fill outside a frame that starts inside the edge.
        EXPECT_EQ(c.round ? kWindow : (c.frameAt > 0 ? kFill : kFrame), surface.At(0, 0));
        EXPECT_EQ(kFrame, surface.At(c.frameAt, 20));
        EXPECT_EQ(kFrame, surface.At(20, c.frameAt));
        EXPECT_EQ(kFill, surface.At(c.frameAt + c.frameWidth + 1, 20));
        EXPECT_EQ(kFill, surface.At(20, 20));
        EXPECT_EQ(kWindow, surface.At(45, 45)) << "nothing outside the area";
    }
}

// An opaque round area is written straight into a 32-bit window surface, its straight
// parts directly and only its corners by GDI+, and only inside the part being painted:
// every pixel, alpha included, is the one GDI+ writes for the whole fill on the area's own
// picture, and nothing outside the painted part changes.
TEST_F(AreaTest, RoundAreaFillsEveryPixelAsGdiplusDoes) {
    const struct {
        const char* name;
        int w, h;
        BOOL round;
        Gdiplus::Color colour;
    } cases[] = {
        {"large panel", 301, 203, TRUE, Gdiplus::Color(255, 40, 44, 52)},
        {"just room for the corners", 22, 22, TRUE, Gdiplus::Color(255, 200, 100, 50)},
        {"too small for the corners", 21, 40, TRUE, Gdiplus::Color(255, 200, 100, 50)},
        {"plain rectangle", 120, 35, FALSE, Gdiplus::Color(255, 10, 20, 30)},
        {"translucent", 120, 60, TRUE, Gdiplus::Color(128, 250, 250, 250)},
    };
    constexpr int kLeft = 7, kTop = 5;
    constexpr COLORREF kWindow = RGB(90, 160, 30);
    for (const auto& c : cases) {
        for (bool partly : {false, true}) {
            // A window's surface has its rows bottom up in memory, a test's top down.
            const bool bottomUp = partly;
            SCOPED_TRACE(testing::Message() << c.name << (partly ? ", partly painted, bottom up" : ""));
            const CRect rect(kLeft, kTop, kLeft + c.w, kTop + c.h);
            // A part that cuts through two corners.
            const CRect painted = partly ? CRect(0, kTop + c.h / 3, kLeft + c.w / 2, kTop + c.h + 9) : CRect(0, 0, 999, 999);
            CRoundArea area(&parent, 3, rect, TRUE, TRUE);
            area.SetColor(c.colour);
            area.SetRound(c.round);
            Surface drawn(c.w + 20, c.h + 20, kWindow, bottomUp);
            area.Draw(drawn.Dc(), painted);

            Surface expected(c.w, c.h, kWindow);
            {
                Gdiplus::Graphics graphics(expected.Dc());
                graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
                if (c.round) {
                    MRender::DrawRoundRectange(graphics, 0.0f, 0.0f, static_cast<float>(c.w), static_cast<float>(c.h),
                                               10.0f, c.colour);
                } else {
                    Gdiplus::SolidBrush fill(c.colour);
                    graphics.FillRectangle(&fill, 0, 0, c.w, c.h);
                }
            }
            const DWORD window = 0xFF000000u | 0x5AA01E;   // kWindow as stored
            int differing = 0, outside = 0;
            for (int y = 0; y < drawn.Height(); ++y) {
                for (int x = 0; x < drawn.Width(); ++x) {
                    const bool inArea = rect.PtInRect(CPoint(x, y)) != FALSE;
                    const bool inPaint = painted.PtInRect(CPoint(x, y)) != FALSE;
                    if (inArea && inPaint) {
                        differing += drawn.Argb(x, y) != expected.Argb(x - kLeft, y - kTop) ? 1 : 0;
                    } else if (!inArea) {
                        outside += (drawn.Argb(x, y) & 0xFFFFFF) != (window & 0xFFFFFF) ? 1 : 0;
                    }
                }
            }
            EXPECT_EQ(0, differing);
            EXPECT_EQ(0, outside) << "pixels changed outside the area";
            if (c.round) {
                EXPECT_NE(expected.Argb(c.w / 2, c.h / 2), expected.Argb(0, 0)) << "the corner is round";
            }
        }
    }
}

TEST_F(AreaTest, AreaBlendsItsColourOverTheWindow) {
    CArea area(&parent, 3, CRect(10, 10, 50, 50), TRUE, TRUE);
    area.SetTransparent(0, 0, RGB(255, 255, 255));
    Surface surface(60, 60, RGB(0, 0, 0));
    area.Draw(surface.Dc(), CRect(0, 0, 60, 60));
    const COLORREF centre = surface.At(30, 30);
    EXPECT_NEAR(230, GetRValue(centre), 1);
    EXPECT_EQ(RGB(0, 0, 0), surface.At(10, 10)) << "rounded corner";
    EXPECT_EQ(RGB(0, 0, 0), surface.At(5, 30)) << "outside";
    EXPECT_STREQ(L"MControl", area.GetClassNameW());
}

TEST_F(AreaTest, TextAreaDrawsFrameBackAndTitle) {
    CTextArea empty(&parent, 3, CRect(0, 0, 40, 20), L"", TRUE, TRUE);
    empty.SetTransparent(0, 0, RGB(10, 200, 10));
    empty.SetFrame(TRUE, Gdiplus::Color(255, 250, 0, 0), 1);
    Surface surface(40, 20, RGB(0, 0, 0));
    empty.Draw(surface.Dc(), CRect(0, 0, 40, 20));
    EXPECT_EQ(RGB(250, 0, 0), surface.At(0, 0));
    EXPECT_EQ(RGB(250, 0, 0), surface.At(39, 19));
    for (int x = 1; x < 39; ++x) ASSERT_EQ(RGB(10, 200, 10), surface.At(x, 10)) << x;

    // The cache: drawn again without a repaint request, the picture is only copied.
    empty.SetTransparent(0, 0, RGB(1, 1, 1));
    empty.SetUpdate(1, 0);
    empty.Draw(surface.Dc(), CRect(0, 0, 40, 20));
    EXPECT_EQ(RGB(10, 200, 10), surface.At(20, 10));
}
