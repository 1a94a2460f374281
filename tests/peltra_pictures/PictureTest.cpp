// The picture controls on a real dialog window: the six placements of MPicture, the
// photo frame's mouse states and notifications, the sliding curtain to its end, and the
// GIF animation on the window's multimedia timer and under the pointer.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "CGifPicture.h"
#include "CPhotoFrame.h"
#include "CSliderPicture.h"
#include "MPanel.h"
#include "MPicture.h"
#include "MRender.h"
#include "Manager.h"
#include "PictureFiles.h"
#include "SharedImages.h"

namespace {

constexpr DWORD kDialogFill = 0x3C3C3C;

// The private memory the process has committed, in bytes.
long long CommittedPrivateBytes() {
    long long bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof(region)) == sizeof(region);) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<long long>(region.RegionSize);
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return bytes;
}

class PictureTest : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        ASSERT_NE(nullptr, dialog.Open(560, 300));
        quadrants = WriteQuadrantPng(L"pict_quadrants", 40, 20);
    }
    void TearDown() override {
        dialog.DestroyWindow();
        GdiplusTest::TearDown();
    }
    template <class Control>
    Control* Make(const wchar_t* cls, UINT id, CRect rect) {
        return static_cast<Control*>(dialog.CreateControl(cls, id, rect, nullptr, TRUE, TRUE));
    }

    PictureHost dialog;
    WindowPicture capture;
    std::wstring quadrants;
};

TEST_F(PictureTest, EveryPictureClassIsMadeByBothFactories) {
    for (const wchar_t* name : {L"MPicture", L"CPhotoFrame", L"CSliderPicture", L"CGifPicture"}) {
        SCOPED_TRACE(testing::Message() << CString(name).GetString());
        for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
            MControl* control = factory->Create(name, nullptr, 7, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE);
            ASSERT_NE(nullptr, control);
            EXPECT_TRUE(dynamic_cast<MControlFont*>(control) != nullptr);
            delete control;
        }
    }
}

// A 100 x 50 picture with the 40 x 20 image of four colours, placed every way; each case
// names points of the control and the colour expected there.
TEST_F(PictureTest, PlacesItsImageEachWay) {
    struct Probe {
        int x, y;
        DWORD rgb;
    };
    struct Case {
        const char* name;
        enumShowMode mode;
        UINT h, v;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"own size at top left", SHOW_MODE_ALIGNED, 0, 0,
         {{2, 2, kTopLeft}, {38, 2, kTopRight}, {2, 18, kBottomLeft}, {38, 18, kBottomRight}, {45, 25, kDialogFill}}},
        {"own size at bottom right", SHOW_MODE_ALIGNED, 2, 8,
         {{62, 32, kTopLeft}, {98, 48, kBottomRight}, {58, 28, kDialogFill}, {2, 2, kDialogFill}}},
        {"own size centred", SHOW_MODE_ALIGNED, 1, 4,
         {{32, 17, kTopLeft}, {68, 33, kBottomRight}, {28, 13, kDialogFill}, {72, 37, kDialogFill}}},
        // Columns at 0, 40 and 80 (the last 20 wide), rows at 0, 20 and 40 (the last 10 high).
        {"tiled", SHOW_MODE_TILED, 0, 0,
         {{42, 22, kTopLeft}, {78, 38, kBottomRight}, {98, 2, kTopLeft}, {98, 12, kBottomLeft},
          {62, 48, kTopRight}, {98, 48, kTopLeft}}},
        {"stretched", SHOW_MODE_STRETCHED, 0, 0,
         {{3, 3, kTopLeft}, {96, 3, kTopRight}, {3, 46, kBottomLeft}, {96, 46, kBottomRight}, {45, 20, kTopLeft}}},
        {"custom source", SHOW_MODE_CUSTOM, 0, 0, {{2, 2, kBottomRight}, {50, 25, kBottomRight}, {97, 47, kBottomRight}}},
    };
    std::vector<MPicture*> pictures;
    for (size_t i = 0; i < cases.size(); ++i) {
        const int left = 10 + static_cast<int>(i % 4) * 130;
        const int top = 10 + static_cast<int>(i / 4) * 70;
        auto* picture = Make<MPicture>(L"MPicture", 100 + static_cast<UINT>(i), CRect(left, top, left + 100, top + 50));
        ASSERT_NE(nullptr, picture);
        ASSERT_TRUE(picture->SetImage(quadrants.c_str(), 1));
        picture->SetAlignment(cases[i].h, cases[i].v);
        picture->SetShowMode(cases[i].mode, 4);
        picture->SetCustomRect(CRect(20, 10, 40, 20));
        pictures.push_back(picture);
    }
    capture = PaintWindowPicture(dialog.Hwnd());
    SavePicturePng(capture, L"pictures_placements.png");
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const CRect rect = pictures[i]->GetRect();
        for (const Probe& probe : cases[i].probes) {
            EXPECT_EQ(probe.rgb, capture.Rgb(rect.left + probe.x, rect.top + probe.y))
                << "at " << probe.x << "," << probe.y;
        }
    }
}

// A picture given another skin image lets go of the one it showed: the window frees an
// image no control shows any more (the large background shown before a keyboard came),
// while an image another picture still shows stays and draws as before, and one set
// again comes back.
TEST_F(PictureTest, AnImageNoPictureShowsAnyMoreIsFreed) {
    const std::wstring first = WriteQuadrantPng(L"pict_letgo_first", 40, 20);
    const std::wstring second = WriteQuadrantPng(L"pict_letgo_second", 20, 10);
    auto* background = Make<MPicture>(L"MPicture", 31, CRect(10, 10, 110, 60));
    auto* other = Make<MPicture>(L"MPicture", 32, CRect(140, 10, 240, 60));
    ASSERT_NE(nullptr, background);
    ASSERT_NE(nullptr, other);
    for (MPicture* picture : {background, other}) {
        picture->SetAlignment(0, 0);
        picture->SetShowMode(SHOW_MODE_ALIGNED, 4);
    }
    ASSERT_TRUE(background->SetImage(first.c_str(), 1));
    ASSERT_TRUE(other->SetImage(first.c_str(), 1));
    ASSERT_TRUE(background->SetImage(first.c_str(), 1)) << "the same image set again";
    const std::weak_ptr<Gdiplus::Image> shown = SharedImages::FromSkinFolder(first.c_str());
    ASSERT_FALSE(shown.expired());

    ASSERT_TRUE(background->SetImage(second.c_str(), 1));
    EXPECT_FALSE(shown.expired()) << "the image the other picture shows was freed";
    capture = PaintWindowPicture(dialog.Hwnd());
    // Each at its own size from the top left: 40 x 20 and 20 x 10.
    EXPECT_EQ(kBottomRight, capture.Rgb(140 + 38, 10 + 18)) << "the other picture";
    EXPECT_EQ(kBottomRight, capture.Rgb(10 + 18, 10 + 8));
    EXPECT_EQ(kDialogFill, capture.Rgb(10 + 38, 10 + 18));

    ASSERT_TRUE(other->SetImage(second.c_str(), 1));
    EXPECT_TRUE(shown.expired()) << "the image no picture shows stayed";
    EXPECT_FALSE(background->SetImage(L"pict_letgo_missing.png", 1));
    ASSERT_TRUE(background->SetImage(first.c_str(), 1)) << "shown again";
    capture = PaintWindowPicture(dialog.Hwnd());
    SavePicturePng(capture, L"pictures_image_let_go.png");
    EXPECT_EQ(kBottomRight, capture.Rgb(10 + 38, 10 + 18));
    EXPECT_EQ(kBottomRight, capture.Rgb(140 + 18, 10 + 8));
    EXPECT_EQ(kDialogFill, capture.Rgb(140 + 38, 10 + 18));
}

// A large cell is drawn only where it has ink, and one with little ink (a window's
// background picture with a line on it) straight into the window without a kept picture:
// what either leaves out is fully transparent, and every pixel is the one GDI+ draws for
// the whole cell.
TEST_F(PictureTest, ALargeMostlyTransparentCellDrawsAsAWholeOne) {
    constexpr int kCell = 260, kHeight = 260;
    const struct {
        const char* name;
        std::wstring file;
        int minimumInk;
    } cases[] = {{"marks up to the far corner", WriteSparsePng(L"pict_sparse", 2 * kCell, kHeight), 120 * 6},
                 {"a line across", WriteLinePng(L"pict_line", 2 * kCell, kHeight), 200 * 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* picture = Make<MPicture>(L"MPicture", 100, CRect(10, 10, 10 + kCell + 20, 10 + kHeight + 10));
        ASSERT_NE(nullptr, picture);
        ASSERT_TRUE(picture->SetImage(c.file.c_str(), 2));
        picture->SetAlignment(1, 4);   // centred: the cell starts at (10, 5) of the picture
        capture = PaintWindowPicture(dialog.Hwnd());
        SavePicturePng(capture, L"pictures_sparse_cell.png");

        // The same cell drawn whole by GDI+ over the dialog's colour, on the same kind of surface.
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kCell, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP surface = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(nullptr, surface);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ previous = ::SelectObject(dc, surface);
        std::fill_n(static_cast<DWORD*>(bits), kCell * kHeight, 0xFF000000u | kDialogFill);
        {
            Gdiplus::Image image((GetSkinFolder().str() + c.file).c_str());
            Gdiplus::Graphics graphics(dc);
            graphics.DrawImage(&image, Gdiplus::Rect(0, 0, kCell, kHeight), 0, 0, kCell, kHeight, Gdiplus::UnitPixel);
        }
        ::GdiFlush();
        int differing = 0, inked = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kCell; ++x) {
                const DWORD expected = static_cast<const DWORD*>(bits)[y * kCell + x] & 0xFFFFFF;
                differing += capture.Rgb(20 + x, 15 + y) != expected ? 1 : 0;
                inked += expected != kDialogFill ? 1 : 0;
            }
        }
        ::SelectObject(dc, previous);
        ::DeleteDC(dc);
        ::DeleteObject(surface);
        EXPECT_EQ(0, differing);
        EXPECT_GT(inked, c.minimumInk) << "the marks are drawn";
        EXPECT_EQ(kDialogFill, capture.Rgb(15, 12)) << "outside the cell";
        picture->SetVisible(FALSE);
    }
}

// A still picture is loaded as its pixels alone: the file is closed at once (it can be
// deleted while the image lives) and the process holds one copy of its pixels (GDI+ kept
// what decoded it, under Wine with a second copy of every pixel). An animation keeps its
// frames.
TEST_F(PictureTest, AStillPictureIsLoadedAsItsPixelsAloneAnAnimationWithItsFrames) {
    constexpr int kWidth = 1600, kHeight = 850;
    const std::wstring file = WriteQuadrantPng(L"pict_still", kWidth, kHeight);
    const CString path = GetSkinFolder() + file.c_str();
    const long long before = CommittedPrivateBytes();
    std::unique_ptr<Gdiplus::Image> image(MRender::LoadImageFromFile(path));
    ASSERT_NE(nullptr, image);
    const long long grown = CommittedPrivateBytes() - before;
    const long long pixels = 4LL * kWidth * kHeight;
    EXPECT_LT(grown, pixels * 3 / 2) << "one copy of " << pixels << " bytes of pixels";
    EXPECT_TRUE(::DeleteFileW(path)) << "the file is not held open";
    struct Probe {
        int x, y;
        DWORD rgb;
    } const probes[] = {{10, 10, kTopLeft}, {kWidth - 10, 10, kTopRight}, {10, kHeight - 10, kBottomLeft},
                        {kWidth - 10, kHeight - 10, kBottomRight}};
    for (const Probe& probe : probes) {
        Gdiplus::Color colour;
        ASSERT_EQ(Gdiplus::Ok, static_cast<Gdiplus::Bitmap*>(image.get())->GetPixel(probe.x, probe.y, &colour));
        EXPECT_EQ(probe.rgb, colour.GetValue() & 0xFFFFFF) << probe.x << "," << probe.y;
    }

    const std::wstring gif = WriteSolidGif(L"pict_frames", {0xFF0000, 0x00FF00, 0x0000FF});
    std::unique_ptr<Gdiplus::Image> animation(MRender::LoadImageFromFile(GetSkinFolder() + gif.c_str()));
    ASSERT_NE(nullptr, animation);
    GUID time = Gdiplus::FrameDimensionTime;
    EXPECT_EQ(3u, animation->GetFrameCount(&time));
    ASSERT_EQ(Gdiplus::Ok, animation->SelectActiveFrame(&time, 2));
    Gdiplus::Color colour;
    static_cast<Gdiplus::Bitmap*>(animation.get())->GetPixel(8, 8, &colour);
    EXPECT_EQ(0x0000FFu, colour.GetValue() & 0xFFFFFF);
    animation.reset();
    ::DeleteFileW(GetSkinFolder() + gif.c_str());
}

// A window's background picture with little ink on it keeps only the inked part once it
// is drawn (the transparent rest of its pixels is let go) and draws exactly what GDI+
// draws for the whole image; placed another way it is drawn whole again.
TEST_F(PictureTest, ABackgroundPictureWithALineKeepsOnlyItsInk) {
    // Pixels of more than a megabyte: the heap of either pointer size takes a block that
    // large straight from the system and gives it back when it is freed (a smaller one
    // stays with the 64-bit heap), so letting the image go shows in the committed memory.
    constexpr int kWidth = 760, kHeight = 400;
    dialog.DestroyWindow();
    ASSERT_NE(nullptr, dialog.Open(kWidth + 40, kHeight + 40));
    const std::wstring file = WriteLinePng(L"pict_background", kWidth, kHeight);
    const CRect place(10, 10, 10 + kWidth, 10 + kHeight);
    capture = PaintWindowPicture(dialog.Hwnd());
    auto* picture = Make<MPicture>(L"MPicture", 101, place);
    ASSERT_NE(nullptr, picture);
    ASSERT_TRUE(picture->SetImage(file.c_str(), 1));
    // Drawn without taking a picture of the window: the capture's own buffer would come
    // and go in the same memory.
    const long long decoded = CommittedPrivateBytes();
    ::RedrawWindow(dialog.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(decoded - CommittedPrivateBytes(), 4LL * kWidth * kHeight / 2) << "the whole image is let go";
    capture = PaintWindowPicture(dialog.Hwnd());

    // The whole image drawn by GDI+ over the dialog's colour.
    const auto drawnByGdiplus = [&](bool stretched) {
        std::vector<DWORD> pixels(static_cast<size_t>(kWidth) * kHeight);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP surface = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ previous = ::SelectObject(dc, surface);
        std::fill_n(static_cast<DWORD*>(bits), kWidth * kHeight, 0xFF000000u | kDialogFill);
        {
            Gdiplus::Image image((GetSkinFolder().str() + file).c_str());
            Gdiplus::Graphics graphics(dc);
            if (stretched) graphics.DrawImage(&image, 0, 0, kWidth, kHeight);
            else graphics.DrawImage(&image, Gdiplus::Rect(0, 0, kWidth, kHeight), 0, 0, kWidth, kHeight, Gdiplus::UnitPixel);
        }
        ::GdiFlush();
        std::copy_n(static_cast<DWORD*>(bits), pixels.size(), pixels.begin());
        ::SelectObject(dc, previous);
        ::DeleteDC(dc);
        ::DeleteObject(surface);
        return pixels;
    };
    const auto differing = [&](const std::vector<DWORD>& expected) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += capture.Rgb(place.left + x, place.top + y) != (expected[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF);
        return count;
    };
    EXPECT_EQ(0, differing(drawnByGdiplus(false)));
    SavePicturePng(capture, L"pictures_background_ink_only.png");

    ASSERT_EQ(1, picture->SetShowMode(SHOW_MODE_STRETCHED, 4));
    capture = PaintWindowPicture(dialog.Hwnd());
    const std::vector<DWORD> stretched = drawnByGdiplus(true);
    EXPECT_EQ(0, differing(stretched)) << "drawn whole again";
    picture->SetVisible(FALSE);
}

TEST_F(PictureTest, ShowModeAnswersWhetherItChanged) {
    struct Case {
        enumShowMode firstMode;
        int firstCorner;
        enumShowMode mode;
        int corner;
        int expected;
    };
    const Case cases[] = {
        {SHOW_MODE_FRAME, 4, SHOW_MODE_FRAME, 6, 1},   // the corner counts in mode 3
        {SHOW_MODE_TILED, 4, SHOW_MODE_TILED, 9, 0},   // and only there
        {SHOW_MODE_TILED, 4, SHOW_MODE_STRETCHED, 4, 1},
        {SHOW_MODE_FRAME, 4, SHOW_MODE_FRAME, 4, 0},
    };
    auto* picture = Make<MPicture>(L"MPicture", 100, CRect(10, 10, 110, 60));
    ASSERT_NE(nullptr, picture);
    for (const Case& c : cases) {
        picture->SetShowMode(c.firstMode, c.firstCorner);
        EXPECT_EQ(c.expected, picture->SetShowMode(c.mode, c.corner)) << c.firstMode << "/" << c.firstCorner << " to "
                                                                      << c.mode << "/" << c.corner;
    }
    EXPECT_EQ(1, picture->SetShowModeMID(3, 3, 3, 3));
}

// A cell count of 0 counts as 1 (an unsigned division by it would end the program); a
// missing file leaves the picture without image, drawn as the window under it.
TEST_F(PictureTest, OddImageArgumentsLeaveAUsablePicture) {
    auto* picture = Make<MPicture>(L"MPicture", 100, CRect(10, 10, 110, 60));
    ASSERT_NE(nullptr, picture);
    EXPECT_TRUE(picture->SetImage(quadrants.c_str(), 0));
    EXPECT_EQ(40, picture->GetImageSize().cx);
    EXPECT_FALSE(picture->SetImage(L"no_such_picture.png", 1));
    EXPECT_EQ(0, picture->GetImageSize().cx);
    capture = PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(kDialogFill, capture.Rgb(20, 20));

    auto* photo = Make<CPhotoFrame>(L"CPhotoFrame", 101, CRect(120, 10, 220, 60));
    auto* slider = Make<CSliderPicture>(L"CSliderPicture", 102, CRect(230, 10, 330, 60));
    ASSERT_TRUE(photo && slider);
    EXPECT_TRUE(photo->SetPhotoFrame(quadrants.c_str(), 0));
    EXPECT_TRUE(photo->SetImage(quadrants.c_str(), 0));
    EXPECT_TRUE(slider->SetImage(quadrants.c_str(), 0));
    capture = PaintWindowPicture(dialog.Hwnd());
}

class PhotoFrameTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        photo = Make<CPhotoFrame>(L"CPhotoFrame", 41, CRect(20, 20, 120, 80));
        ASSERT_NE(nullptr, photo);
        ASSERT_TRUE(photo->SetPhotoFrame(quadrants.c_str(), 1));
        photo->SetShowMode(SHOW_MODE_STRETCHED, 4);
        ASSERT_TRUE(photo->SetImage(WriteFramePng(L"pict_frame", 30, 30, {0x808080, 0xC020C0}).c_str(), 2));
        capture = PaintWindowPicture(dialog.Hwnd());
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const auto& note : dialog.notes) {
            if (note.id == 41) codes.push_back(note.code);
        }
        return codes;
    }
    CPhotoFrame* photo = nullptr;
};

TEST_F(PhotoFrameTest, ClickInsideSendsPressThenClick) {
    dialog.Mouse(WM_MOUSEMOVE, 60, 50);
    dialog.Mouse(WM_LBUTTONDOWN, 60, 50, MK_LBUTTON);
    dialog.Mouse(WM_LBUTTONUP, 60, 50);
    EXPECT_EQ((std::vector<UINT>{1, 2}), Codes());
}

TEST_F(PhotoFrameTest, ReleaseOutsideSendsOnlyThePress) {
    dialog.Mouse(WM_MOUSEMOVE, 60, 50);
    dialog.Mouse(WM_LBUTTONDOWN, 60, 50, MK_LBUTTON);
    dialog.Mouse(WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
    dialog.Mouse(WM_LBUTTONUP, 300, 200);
    EXPECT_EQ((std::vector<UINT>{1}), Codes());
    EXPECT_EQ(CPhotoFrame::STATE_NORMAL, photo->GetState());
}

TEST_F(PhotoFrameTest, ShownLookFollowsPointerAndButton) {
    struct Step {
        UINT msg;
        int x, y;
        WPARAM flags;
        int state;
    };
    const Step steps[] = {
        {WM_MOUSEMOVE, 60, 50, 0, CPhotoFrame::STATE_HOVER},
        {WM_LBUTTONDOWN, 60, 50, MK_LBUTTON, CPhotoFrame::STATE_PRESSED},
        {WM_MOUSEMOVE, 70, 55, MK_LBUTTON, CPhotoFrame::STATE_PRESSED},
        {WM_LBUTTONUP, 70, 55, 0, CPhotoFrame::STATE_HOVER},
        {WM_MOUSEMOVE, 300, 200, 0, CPhotoFrame::STATE_NORMAL},
    };
    for (const Step& step : steps) {
        dialog.Mouse(step.msg, step.x, step.y, step.flags);
        EXPECT_EQ(step.state, photo->GetState()) << "after message " << step.msg << " at " << step.x;
        capture = PaintWindowPicture(dialog.Hwnd());
        // Every state copy shows the photo inside the frame's second cell.
        EXPECT_EQ(0xC020C0u, capture.Rgb(21, 50));
        EXPECT_EQ(kTopLeft, capture.Rgb(40, 35));
        EXPECT_EQ(kBottomRight, capture.Rgb(100, 65));
    }
}

class SliderTest : public PictureTest {
protected:
    CSliderPicture* MakeSlider(CRect rect) {
        auto* slider = Make<CSliderPicture>(L"CSliderPicture", 51, rect);
        if (slider) {
            slider->SetImage(quadrants.c_str(), 1);
            slider->SetShowMode(SHOW_MODE_STRETCHED, 4);
        }
        return slider;
    }
    // Ticks until the slide ends (at most twice the expected count); the ticks it took.
    static int TicksToFinish(CSliderPicture* slider, int limit) {
        int ticks = 0;
        while (slider->IsRunning() && ticks < limit) {
            slider->OnControlTimer();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(SliderTest, EndsAfterAHundredthOfItsSpanPerTick) {
    struct Case {
        const char* name;
        CRect rect;
        SLIDER_MODE mode;
        int ticks;
    };
    const Case cases[] = {
        {"300 wide to the right", CRect(10, 10, 310, 60), SLIDER_LEFT_TO_RIGHT, 100},
        {"300 wide to the left", CRect(10, 10, 310, 60), SLIDER_RIGHT_TO_LEFT, 100},
        {"250 high downwards", CRect(10, 10, 110, 260), SLIDER_TOP_DOWN, 125},  // 2 px a tick
        {"80 wide, one pixel a tick", CRect(10, 10, 90, 60), SLIDER_LEFT_TO_RIGHT, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSliderPicture* slider = MakeSlider(c.rect);
        ASSERT_NE(nullptr, slider);
        ASSERT_TRUE(slider->SetRun(TRUE, c.mode));
        EXPECT_EQ(c.ticks, TicksToFinish(slider, 2 * c.ticks + 10));
        EXPECT_FALSE(slider->IsRunning());
        EXPECT_EQ(0, slider->OnControlTimer());
        dialog.GetControls()->pop_back();
        delete slider;
    }
}

TEST_F(SliderTest, RevealsFromTheLeftThenHidesItself) {
    CSliderPicture* slider = MakeSlider(CRect(10, 10, 310, 60));
    ASSERT_NE(nullptr, slider);
    ASSERT_TRUE(slider->SetRun(TRUE, SLIDER_LEFT_TO_RIGHT));
    for (int i = 0; i < 50; ++i) slider->OnControlTimer();
    EXPECT_EQ(150, slider->GetSlidePosition());
    capture = PaintWindowPicture(dialog.Hwnd());
    // The right half of the image is shown at the left, the rest is the curtain.
    EXPECT_EQ(kTopRight, capture.Rgb(15, 15));
    EXPECT_EQ(kBottomRight, capture.Rgb(155, 55));
    EXPECT_EQ(0xF2F2F2u, capture.Rgb(165, 30));
    EXPECT_EQ(0xF2F2F2u, capture.Rgb(305, 30));
    EXPECT_TRUE(slider->IsVisible());

    TicksToFinish(slider, 100);
    capture = PaintWindowPicture(dialog.Hwnd());
    EXPECT_FALSE(slider->IsVisible());
    PumpFor(50);
    capture = PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(kDialogFill, capture.Rgb(165, 30));
}

// Registered for the window's multimedia timer, the slide runs on that thread to its end.
TEST_F(SliderTest, RunsToItsEndOnTheWindowsFastTimer) {
    CSliderPicture* slider = MakeSlider(CRect(10, 10, 110, 60));
    ASSERT_NE(nullptr, slider);
    slider->AddMTimer();
    ASSERT_TRUE(slider->SetRun(TRUE, SLIDER_LEFT_TO_RIGHT));
    dialog.SetMTimer(10);
    EXPECT_TRUE(PumpUntil([&] { return !slider->IsVisible(); }, 10000));
    dialog.StopTicks();
    EXPECT_FALSE(slider->IsRunning());
}

TEST_F(SliderTest, DisabledPictureRefusesToRun) {
    CSliderPicture* slider = MakeSlider(CRect(10, 10, 310, 60));
    ASSERT_NE(nullptr, slider);
    slider->SetControlEnabled(FALSE);
    EXPECT_FALSE(slider->SetRun(TRUE, SLIDER_LEFT_TO_RIGHT));
    EXPECT_EQ(0, slider->OnControlTimer());
}

const std::vector<DWORD> kFrameColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                          0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x800000};

// Records, on whatever thread ticks it, every frame a tick moved on to.
class RecordingGif : public CGifPicture {
public:
    using CGifPicture::CGifPicture;
    BOOL OnControlTimer() override {
        const BOOL moved = CGifPicture::OnControlTimer();
        if (moved) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.push_back(GetShownFrame());
        }
        return moved;
    }
    std::vector<int> Frames() {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    std::mutex mutex;
    std::vector<int> frames;
};

class GifTest : public PictureTest {
protected:
    RecordingGif* MakeGif(const std::vector<DWORD>& colours) {
        auto* gif = dialog.Adopt(new RecordingGif(&dialog, 61, CRect(20, 20, 84, 84), TRUE, TRUE));
        gif->SetImage(WriteSolidGif(L"pict_anim", colours).c_str(), 1);
        return gif;
    }
};

TEST_F(GifTest, PlaysEveryFifthTickOfTheWindowsFastTimer) {
    RecordingGif* gif = MakeGif(kFrameColours);
    ASSERT_EQ(8, gif->GetFrameCount());
    EXPECT_TRUE(gif->IsAnimate());
    gif->AddMTimer();
    ASSERT_TRUE(gif->SetRunState(1, 0));
    dialog.SetMTimer(10);
    PumpFor(2000);
    dialog.StopTicks();
    const std::vector<int> frames = gif->Frames();
    // 10 ms ticks, a frame per 50 ms: about 40 in two seconds.
    EXPECT_GE(frames.size(), 30u);
    EXPECT_LE(frames.size(), 50u);
    int previous = 0;
    bool wrapped = false;
    for (int frame : frames) {
        EXPECT_EQ((previous + 1) % 8, frame);
        wrapped = wrapped || (previous == 7 && frame == 0);
        previous = frame;
    }
    EXPECT_TRUE(wrapped);
    // The picture shows the frame it stopped at.
    capture = PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(kFrameColours[static_cast<size_t>(gif->GetShownFrame())], capture.Rgb(50, 50));
}

TEST_F(GifTest, OneFrameImageDoesNotAnimate) {
    RecordingGif* gif = MakeGif({0x00FF00});
    EXPECT_EQ(1, gif->GetFrameCount());
    EXPECT_FALSE(gif->IsAnimate());
    EXPECT_EQ(0, gif->SetRunState(1, 0));
    EXPECT_FALSE(gif->IsRunning());
    capture = PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(0x00FF00u, capture.Rgb(50, 50));
}

TEST_F(GifTest, PlaysWhileThePointerIsOverIt) {
    RecordingGif* gif = MakeGif(kFrameColours);
    gif->SetMouseMoveActive(TRUE);
    gif->SetRunState(0, 3);
    dialog.Mouse(WM_MOUSEMOVE, 50, 50);
    EXPECT_TRUE(gif->IsRunning());
    EXPECT_EQ(0, gif->GetShownFrame());
    for (int i = 0; i < 10; ++i) gif->OnControlTimer();
    EXPECT_EQ(2, gif->GetShownFrame());
    dialog.Mouse(WM_MOUSEMOVE, 300, 200);
    EXPECT_FALSE(gif->IsRunning());
    EXPECT_EQ(0, gif->GetShownFrame());
    capture = PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(kFrameColours[0], capture.Rgb(50, 50));
}

}  // namespace
