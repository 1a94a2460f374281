// The image editor control in a panel of a real dialog: the working copy it edits and
// rewrites after every stroke (also under a data folder with non-ASCII letters and with a
// read-only copy), restoring the source, fitting pictures, stroke and label limits, the
// eraser's colour in a layered window, the slideshow on the fast timer, and the file
// helpers it uses.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "ButtonTestSupport.h"
#include "CCheckButton.h"
#include "DataFolder.h"
#include "ImageView.h"
#include "MComboBox.h"
#include "Manager.h"
#include "WideToUtf8.h"

namespace {

// Reaches the protected parts of the control that the tests check.
class ImageViewProbe : public ImageView {
public:
    using ImageView::ImageView;
    using ImageView::GetImageRect;
    using ImageView::DrawLayer2;
    int EditCount() {
        ScopedLock lock(m_editsLock);
        return static_cast<int>(m_edits.size());
    }
    ImageEditItem Edit(int index) {
        ScopedLock lock(m_editsLock);
        return *m_edits.at(index);
    }
    int CurEdit() const { return m_nCurEdit; }
    // The slides' clock, which the test sets, and how often the control has read it.
    std::atomic<DWORD> clock{0};
    mutable std::atomic<int> clockReads{0};

protected:
    DWORD SlideClockMs() const override {
        ++clockReads;
        return clock;
    }
};

MControl* CreateProbe(const ControlCreateArgs& a) {
    return new ImageViewProbe(a.parent, a.id, a.rect, a.visible, a.enabled);
}

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Deletes a folder tree.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// The colour of a pixel of a picture file, decoded with GDI+; the size through w and h.
COLORREF FilePixel(const std::wstring& path, int x, int y, int* w = nullptr, int* h = nullptr) {
    Gdiplus::Bitmap bitmap(path.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return CLR_INVALID;
    if (w) *w = static_cast<int>(bitmap.GetWidth());
    if (h) *h = static_cast<int>(bitmap.GetHeight());
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

bool Near(COLORREF a, COLORREF b, int tolerance = 24) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

constexpr COLORREF kPictureColour = RGB(90, 160, 40);
constexpr COLORREF kPenColour = 0x016EEE;  // the control's default pen colour
// The control at (20, 20) of 300 x 220; a 200 x 150 picture is shown unscaled at (70, 55).
constexpr int kLeft = 20, kTop = 20, kWidth = 300, kHeight = 220;
constexpr int kPictureX = 70, kPictureY = 55;

class ImageViewTest : public ButtonTest {
protected:
    void SetUp() override { SetUpWithDevice(L"ImageView test " + std::to_wstring(::GetCurrentProcessId())); }

    void SetUpWithDevice(const std::wstring& device) {
        ButtonTest::SetUp();
        previousDevice = Manager::GetDeviceName();
        Manager::SetDeviceName(device.c_str());
        dataFolder = GetDataFolder().GetString();
        ::CreateDirectoryW(dataFolder.c_str(), nullptr);
        panel = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 90, CRect(0, 0, 400, 260), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, panel);
        view = static_cast<ImageViewProbe*>(
            panel->CreateControl(L"ImageView", 91, CRect(kLeft, kTop, kLeft + kWidth, kTop + kHeight), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, view);
        view->SetPenSize(6);
    }

    void TearDown() override {
        ButtonTest::TearDown();
        Manager::SetDeviceName(previousDevice);
        if (!dataFolder.empty()) RemoveTree(dataFolder.substr(0, dataFolder.size() - 1));
    }

    // A picture file of one colour (with an optional second colour on its right half).
    std::wstring WritePicture(const wchar_t* name, int w, int h, COLORREF colour, COLORREF right = CLR_INVALID) {
        const std::wstring path = dataFolder + name;
        Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            graphics.FillRectangle(&brush, 0, 0, w, h);
            if (right != CLR_INVALID) {
                Gdiplus::SolidBrush half(Gdiplus::Color(255, GetRValue(right), GetGValue(right), GetBValue(right)));
                graphics.FillRectangle(&half, w / 2, 0, w - w / 2, h);
            }
        }
        EXPECT_TRUE(SavePng(bitmap, path));
        return path;
    }

    // A stroke pressed at the first point, dragged through the others and released.
    void Stroke(const std::vector<POINT>& points) {
        Mouse(WM_MOUSEMOVE, points[0].x, points[0].y);
        Mouse(WM_LBUTTONDOWN, points[0].x, points[0].y, MK_LBUTTON);
        for (size_t i = 1; i < points.size(); ++i) Mouse(WM_MOUSEMOVE, points[i].x, points[i].y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, points.back().x, points.back().y);
    }
    void Wheel(int x, int y, int notches) {
        POINT screen = {x, y};
        ::ClientToScreen(dialog.Hwnd(), &screen);
        ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    }
    // A horizontal stroke across the picture, 25 rows below its top.
    void StrokeAcrossPicture() { Stroke({{kPictureX + 20, kPictureY + 25}, {kPictureX + 60, kPictureY + 25}, {kPictureX + 100, kPictureY + 25}, {kPictureX + 140, kPictureY + 25}}); }

    ScopedFactoryEntry panelClass{ControlFactory::Window(), L"MTabLayout", &CreatePlainPanel};
    ScopedFactoryEntry probeClass{MPanel::Factory(), L"ImageView", &CreateProbe};
    CString previousDevice;
    std::wstring dataFolder;
    MPanel* panel = nullptr;
    ImageViewProbe* view = nullptr;
};

// The same under data folders with ASCII and with non-ASCII names (letters outside the
// ANSI code page).
class ImageViewFolderTest : public ImageViewTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override { SetUpWithDevice(GetParam() + std::to_wstring(::GetCurrentProcessId())); }
};

}  // namespace

TEST_P(ImageViewFolderTest, StrokesRewriteTheWorkingCopyAndLeaveTheSourceUntilSaved) {
    const std::wstring source = WritePicture(L"a.png", 200, 150, kPictureColour);
    const std::string original = ReadBytes(source);
    const std::wstring copy = view->SetImage(source.c_str()).GetString();
    EXPECT_EQ(dataFolder + L"\\edit\\\\edit_a.png", copy);
    EXPECT_EQ(copy, view->GetEditImageFile().GetString());
    ASSERT_TRUE(FileExists(copy));

    StrokeAcrossPicture();
    EXPECT_EQ(std::vector<UINT>{BMC_IMAGE_SAVED}, dialog.CodesOf(91));
    int w = 0, h = 0;
    for (int x : {30, 60, 100, 135}) {
        const COLORREF c = FilePixel(copy, x, 25, &w, &h);
        EXPECT_TRUE(Near(kPenColour, c)) << x << " " << std::hex << c;
    }
    EXPECT_EQ(200, w);
    EXPECT_EQ(150, h);
    EXPECT_TRUE(Near(kPictureColour, FilePixel(copy, 60, 100), 2));
    EXPECT_TRUE(Near(kPictureColour, FilePixel(copy, 5, 25), 2));
    EXPECT_EQ(original, ReadBytes(source));
    EXPECT_FALSE(FileExists(copy + L".saving"));

    // A second stroke, one more notice; then the copy goes over the source.
    Stroke({{kPictureX + 20, kPictureY + 100}, {kPictureX + 60, kPictureY + 100}});
    EXPECT_EQ((std::vector<UINT>{BMC_IMAGE_SAVED, BMC_IMAGE_SAVED}), dialog.CodesOf(91));
    EXPECT_TRUE(view->SaveImageData());
    EXPECT_EQ(ReadBytes(copy), ReadBytes(source));
}

INSTANTIATE_TEST_SUITE_P(Folders, ImageViewFolderTest,
                         ::testing::Values(L"ImageView plain ", L"ImageView \x0420\x0438\x0441\x0443\x043D\x043E\x043A \x03A9 "));

TEST_F(ImageViewTest, ReadOnlyWorkingCopyKeepsItsBytesAndNothingIsReported) {
    const std::wstring source = WritePicture(L"b.png", 200, 150, kPictureColour);
    const std::wstring copy = view->SetImage(source.c_str()).GetString();
    ASSERT_TRUE(::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadBytes(copy);
    StrokeAcrossPicture();
    EXPECT_TRUE(dialog.CodesOf(91).empty());
    EXPECT_EQ(before, ReadBytes(copy));
    EXPECT_FALSE(FileExists(copy + L".saving"));
    // Writable again: the next edit is saved and reported.
    ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    view->AddText(L"ok");
    EXPECT_EQ(std::vector<UINT>{BMC_IMAGE_SAVED}, dialog.CodesOf(91));
    EXPECT_NE(before, ReadBytes(copy));
}

TEST_F(ImageViewTest, RecoverOriginalImageBringsThePictureBackIntoTheCopy) {
    const std::wstring source = WritePicture(L"c.png", 200, 150, kPictureColour);
    const std::wstring copy = view->SetImage(source.c_str()).GetString();
    StrokeAcrossPicture();
    ASSERT_TRUE(Near(kPenColour, FilePixel(copy, 60, 25)));
    view->RecoverOriginalImage();
    EXPECT_TRUE(Near(kPictureColour, FilePixel(copy, 60, 25), 2));
    EXPECT_EQ(0, view->EditCount());
    EXPECT_TRUE(Near(kPictureColour, FilePixel(source, 60, 25), 2));
}

TEST_F(ImageViewTest, FileNamesThatLeaveTheEditFolderAreRefused) {
    const std::wstring outside = WritePicture(L"big.png", 600, 400, kPictureColour);
    const std::string before = ReadBytes(outside);
    // A picture outside the edit folder is never rewritten.
    EXPECT_FALSE(view->SaveCurrentImage(CString(outside.c_str())));
    EXPECT_EQ(before, ReadBytes(outside));
    const std::wstring dotted = dataFolder + L"edit\\..\\big.png";
    EXPECT_FALSE(view->SaveCurrentImage(CString(dotted.c_str())));
    EXPECT_EQ(before, ReadBytes(outside));
    // A name part that would name a stream or a parent folder makes no working copy.
    for (const wchar_t* bad : {L"C:x.png", L"C:\\pics\\..", L"C:\\pics\\"}) {
        EXPECT_TRUE(view->SetImage(bad).IsEmpty()) << bad;
    }
    // A large picture in the edit folder shrinks to the control.
    const std::wstring copy = view->SetImage(outside.c_str()).GetString();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(view->SaveCurrentImage(CString(copy.c_str())));
    int w = 0, h = 0;
    FilePixel(copy, 0, 0, &w, &h);
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
}

TEST_F(ImageViewTest, PicturesAreFittedWhole) {
    struct Case {
        int w, h;
        CRect expected;
    };
    const Case cases[] = {
        {800, 300, CRect(0, 125, 400, 275)}, {300, 600, CRect(100, 0, 300, 400)},
        {800, 600, CRect(0, 50, 400, 350)},  {500, 400, CRect(0, 40, 400, 360)},
        {400, 600, CRect(67, 0, 333, 400)},  {200, 100, CRect(100, 150, 300, 250)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, view->GetImageRect(c.w, c.h, CRect(0, 0, 400, 400))) << c.w << "x" << c.h;
    }
}

TEST_F(ImageViewTest, StrokeStopsAtFiveHundredPoints) {
    view->SetImage(WritePicture(L"d.png", 200, 150, kPictureColour).c_str());
    Mouse(WM_MOUSEMOVE, 100, 100);
    Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
    for (int i = 0; i < 620; ++i) Mouse(WM_MOUSEMOVE, i % 2 ? 100 : 108, 100, MK_LBUTTON);
    // Moves of 6 pixels or less are not recorded.
    Mouse(WM_MOUSEMOVE, 106, 100, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 100, 100);
    ASSERT_EQ(1, view->EditCount());
    EXPECT_EQ(500, view->Edit(0).pointCount);
    EXPECT_EQ(ImageEditItem::kPen, view->Edit(0).kind);
}

TEST_F(ImageViewTest, LabelsAreSizedBetweenSixAndSixtyAndDraggedNoFurtherThanTheEdge) {
    view->SetImage(WritePicture(L"e.png", 200, 150, kPictureColour).c_str());
    view->AddText(L"Label");
    PixelAt(0, 0);  // the paint measures the label's box
    view->SetDrawMode(ImageView::kMoveLabels);
    const ImageEditItem label = view->Edit(0);
    EXPECT_EQ(kLeft + kWidth / 2, label.x);
    EXPECT_EQ(kTop + kHeight / 2, label.y);
    const POINT grip = {label.box.right - 3, label.box.top + 3};
    Mouse(WM_MOUSEMOVE, grip.x, grip.y);
    Mouse(WM_LBUTTONDOWN, grip.x, grip.y, MK_LBUTTON);
    ASSERT_EQ(0, view->CurEdit());

    dialog.messages.clear();
    Wheel(grip.x, grip.y, 40);
    EXPECT_EQ(60, view->Edit(0).size);
    Wheel(grip.x, grip.y, -40);
    EXPECT_EQ(6, view->Edit(0).size);
    EXPECT_EQ(std::vector<UINT>(80, BMC_IMAGE_SAVED), dialog.CodesOf(91));

    // Dragged far up and left: the anchor stops on the control's edge.
    Mouse(WM_MOUSEMOVE, kLeft + 1, kTop + 1, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, kLeft + 1, kTop + 1);
    EXPECT_EQ(kLeft, view->Edit(0).x);
    EXPECT_EQ(kTop, view->Edit(0).y);
    // A move outside the control is not a drag step.
    Mouse(WM_LBUTTONDOWN, kLeft + 2, kTop + 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, kLeft - 15, kTop + 40, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, kLeft - 15, kTop + 40);
    EXPECT_EQ(kLeft, view->Edit(0).x);
    EXPECT_EQ(kTop, view->Edit(0).y);
}

TEST_F(ImageViewTest, AfterUndoTheFontSizeChangesOnlyTheControl) {
    view->SetImage(WritePicture(L"f.png", 200, 150, kPictureColour).c_str());
    view->AddText(L"First");
    view->AddText(L"Second");
    PixelAt(0, 0);
    view->SetDrawMode(ImageView::kMoveLabels);
    const ImageEditItem first = view->Edit(0);
    Mouse(WM_MOUSEMOVE, first.box.left + 2, first.box.top + 2);
    Mouse(WM_LBUTTONDOWN, first.box.left + 2, first.box.top + 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, first.box.left + 2, first.box.top + 2);
    ASSERT_EQ(0, view->CurEdit());
    view->RecoverCurEdit();
    EXPECT_EQ(-1, view->CurEdit());
    ASSERT_EQ(1, view->EditCount());
    view->SetFontSize(40);
    EXPECT_EQ(40, view->GetFontWidth());
    EXPECT_EQ(first.size, view->Edit(0).size);
}

TEST_F(ImageViewTest, LayerDrawnIntoALargerTargetScalesLabels) {
    view->SetImage(WritePicture(L"k.png", 200, 150, kPictureColour).c_str());
    view->SetColorValue(RGB(255, 255, 255));
    view->SetFontSize(20);
    view->AddText(L"MMMM");
    // Twice the control's size: the label's anchor and its font double.
    Gdiplus::Bitmap target(2 * kWidth, 2 * kHeight, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&target);
        graphics.Clear(Gdiplus::Color(255, 0, 0, 0));
        view->DrawLayer2(graphics, CRect(0, 0, 2 * kWidth, 2 * kHeight), 0);
    }
    // White columns of the text, counted across one row through its middle.
    auto whiteFrom = [&](int x0, int x1, int y) {
        int white = 0;
        for (int x = x0; x < x1; ++x) {
            Gdiplus::Color c;
            target.GetPixel(x, y, &c);
            if (c.GetR() > 200 && c.GetG() > 200) ++white;
        }
        return white;
    };
    const int y = kHeight + 20;  // the anchor's row is kHeight; the text is 40 pixels high
    EXPECT_EQ(0, whiteFrom(0, kWidth - 2, y));
    EXPECT_GT(whiteFrom(kWidth, kWidth + 200, y), 20);
    EXPECT_GT(whiteFrom(kWidth + 110, kWidth + 200, y), 0);  // four letters of 40 pixels reach past 110
}

TEST_F(ImageViewTest, EraserInALayeredWindowTakesThePicturesColour) {
    ::SetWindowLongW(dialog.Hwnd(), GWL_EXSTYLE, ::GetWindowLongW(dialog.Hwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
    dialog.SetLayeredWindow(TRUE);
    view->SetImage(WritePicture(L"g.png", 200, 150, kPictureColour, RGB(200, 30, 120)).c_str());
    PixelAt(0, 0);
    view->SetEraserMode();
    Stroke({{kPictureX + 20, kPictureY + 30}, {kPictureX + 40, kPictureY + 30}});
    Stroke({{kPictureX + 150, kPictureY + 30}, {kPictureX + 170, kPictureY + 30}});
    ASSERT_EQ(2, view->EditCount());
    EXPECT_EQ(ImageEditItem::kEraser, view->Edit(0).kind);
    const Gdiplus::ARGB left = view->Edit(0).color;
    const Gdiplus::ARGB right = view->Edit(1).color;
    EXPECT_TRUE(Near(kPictureColour, RGB((left >> 16) & 0xFF, (left >> 8) & 0xFF, left & 0xFF), 2)) << std::hex << left;
    EXPECT_TRUE(Near(RGB(200, 30, 120), RGB((right >> 16) & 0xFF, (right >> 8) & 0xFF, right & 0xFF), 2)) << std::hex << right;
    EXPECT_EQ(0xFFu, left >> 24);
}

TEST_F(ImageViewTest, SlidesAlternateEachShownItsTimeAndTheMouseIsIgnored) {
    view->AddString(WritePicture(L"s1.png", 100, 80, RGB(220, 40, 40)).c_str(), 1000, 0);
    view->AddString(WritePicture(L"s2.png", 100, 80, RGB(40, 60, 220)).c_str(), 500, 0);
    view->AddString(L"missing.png", 0, 0);
    EXPECT_EQ(3, view->GetItemCount());
    EXPECT_TRUE(view->GetItemImageFile(7).IsEmpty());
    view->DeleteAllItems();
    EXPECT_EQ(0, view->GetItemCount());
    view->AddString(WritePicture(L"s1.png", 100, 80, RGB(220, 40, 40)).c_str(), 1000, 0);
    view->AddString(WritePicture(L"s2.png", 100, 80, RGB(40, 60, 220)).c_str(), 500, 0);

    view->SetRunTimer(TRUE);
    view->AddMTimer();
    dialog.SetMTimer(10);
    // The slides' clock is the test's: each slide is looked at on the fast timer while
    // the clock stands at the last moment of its time, and leaves once the clock passes it.
    DWORD shown = 50000;
    view->clock = shown;
    view->SetImagePreviewMode(true);
    EXPECT_EQ(RGB(220, 40, 40), PixelAt(kLeft + kWidth / 2, kTop + kHeight / 2));
    // Slide 0 (1000 ms), slide 1 (500 ms), slide 0 again: none leaves before its time.
    for (const auto& [next, time] : {std::pair{1, 1000}, std::pair{0, 500}, std::pair{1, 1000}}) {
        view->clock = shown + time;
        const int reads = view->clockReads;
        ASSERT_TRUE(PumpUntil(20000, [&] { return view->clockReads >= reads + 3; })) << next;
        EXPECT_EQ(1 - next, view->GetPreviewIndex()) << "left before its time: " << next;
        view->clock = shown + time + 1;
        ASSERT_TRUE(PumpUntil(20000, [&] { return view->GetPreviewIndex() == next; })) << next;
        shown += time + 1;
    }
    EXPECT_EQ(RGB(40, 60, 220), PixelAt(kLeft + kWidth / 2, kTop + kHeight / 2));

    // In preview mode the mouse draws nothing and reports nothing.
    dialog.messages.clear();
    Stroke({{100, 100}, {140, 100}});
    Mouse(WM_RBUTTONDOWN, 100, 100);
    Mouse(WM_RBUTTONUP, 100, 100);
    EXPECT_EQ(0, view->EditCount());
    EXPECT_TRUE(dialog.CodesOf(91).empty());
    dialog.Manager().KillMTimer();
    view->SetImagePreviewMode(false);
    Mouse(WM_RBUTTONDOWN, 100, 100);
    Mouse(WM_RBUTTONUP, 100, 100);
    EXPECT_EQ(std::vector<UINT>{BMC_RBUTTON_UP}, dialog.CodesOf(91));
}

TEST_F(ImageViewTest, MarkedUpPictureLooksRight) {
    view->SetImage(WritePicture(L"h.png", 200, 150, kPictureColour, RGB(230, 230, 230)).c_str());
    StrokeAcrossPicture();
    // A press on no label ends the current edit, so the new colour leaves the first stroke.
    view->SetDrawMode(ImageView::kMoveLabels);
    Stroke({{kLeft + 5, kTop + 5}});
    view->SetDrawMode(ImageView::kPen);
    view->SetColorValue(RGB(40, 60, 220));
    Stroke({{kPictureX + 30, kPictureY + 120}, {kPictureX + 80, kPictureY + 90}, {kPictureX + 130, kPictureY + 130},
            {kPictureX + 180, kPictureY + 100}});
    view->SetFontSize(22);
    view->AddText(L"Look here");
    view->SetShowGridLine(FALSE);
    EXPECT_EQ(RGB(0, 0, 0), PixelAt(kLeft + 5, kTop + 5));
    EXPECT_TRUE(Near(kPictureColour, PixelAt(kPictureX + 10, kPictureY + 5), 2));
    SaveScreenshot("image_view_markup");
    EXPECT_TRUE(Near(kPenColour, FilePixel(view->GetEditImageFile().GetString(), 60, 25)));
}

TEST(ImageViewFactory, PanelCreatesTheImageViewByName) {
    GdiplusSession gdiplus;
    MPanel panel(nullptr, 1, CRect(0, 0, 100, 100), TRUE);
    std::unique_ptr<MControl> created(MPanel::Factory().Create(L"ImageView", &panel, 2, CRect(0, 0, 50, 50), nullptr, TRUE, TRUE));
    EXPECT_NE(nullptr, dynamic_cast<ImageView*>(created.get()));
    EXPECT_EQ(nullptr, ControlFactory::Window().Create(L"ImageView", &panel, 2, CRect(0, 0, 50, 50), nullptr, TRUE, TRUE));
}

TEST(ImageFileHelpers, NamesFoldersAndText) {
    GdiplusSession gdiplus;
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"C:\\pics\\a.png", L"a.png"}, {L"C:/pics/a.png", L"a.png"}, {L"a.png", L"a.png"},
        {L"C:\\pics/a.png", L"a.png"},  {L"C:/x\\pics\\b.png", L"b.png"}, {L"", L""},
    };
    for (const auto& [path, name] : names) EXPECT_EQ(CString(name), GetFileNameFromPath(path)) << path;

    const CString previous = Manager::GetDeviceName();
    Manager::SetDeviceName(L"Device Driver");
    const CString folder = GetDataFolder();
    Manager::SetDeviceName(previous);
    ASSERT_GT(folder.GetLength(), 20);
    EXPECT_EQ(CString(L"\\Device Driver Files\\"), folder.Right(21));

    EXPECT_EQ("", WideToUtf8(CString(L"")));
    EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", WideToUtf8(CString(L"a\x00E9\x20AC\xD83D\xDE00")));

    CRadioButton radio(nullptr, 1, CRect(0, 0, 10, 10), L"", TRUE, TRUE);
    radio.SetGroupName(L"g");
    radio.SetGroupName(nullptr);
    EXPECT_TRUE(radio.GetGroupName().IsEmpty());

    MComboBox combo(nullptr, 2, CRect(0, 0, 100, 20), TRUE, TRUE);
    EXPECT_EQ(0, combo.GetItemCount());
    combo.AddItem(L"one");
    combo.AddItem(L"two");
    EXPECT_EQ(2, combo.GetItemCount());
}
