// The key grid palettes on a real window with real mouse messages, and the captions of
// their cells fitted to their boxes in both languages.
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptionFitter.h"
#include "HostPanel.h"
#include "KeyboardTestSupport.h"
#include "KeyFuncControl.h"
#include "MPanel.h"
#include "MScroll.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

constexpr UINT kPaletteId = 85;
constexpr int kLeft = 10, kTop = 10;
constexpr int kIndexOfA = 60;
constexpr int kIndexOfS = 61;
const POINT kOnA{kLeft + 70, kTop + 120};    // "A" is (63, 110)-(96, 143)
const POINT kOnS{kLeft + 105, kTop + 120};   // "S" is (99, 110)-(132, 143)
const POINT kOnGap{kLeft + 50, kTop + 10};   // between "Esc" and "F1"

// A bitmap's pixels as 0xRRGGBB, top row first.
std::vector<DWORD> TopDownPixels(HBITMAP bitmap) {
    BITMAP info{};
    if (!::GetObjectW(bitmap, sizeof(info), &info)) return {};
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &header, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != info.bmHeight) return {};
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

struct Note {
    UINT code;
    int index;
};

// The lines of a caption joined; a text without its blanks; the words of a text (runs
// between blanks).
std::wstring Joined(const std::vector<CString>& lines) {
    std::wstring all;
    for (const CString& line : lines) all.append(line.GetString(), static_cast<size_t>(line.GetLength()));
    return all;
}

std::wstring WithoutBlanks(std::wstring text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || c == L'\n'; }), text.end());
    return text;
}

// The words of a text (runs between blanks).
std::vector<std::wstring> Words(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (const wchar_t c : text + L" ") {
        if (c != L' ' && c != L'\n') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

class PaletteDialog : public KeyboardDialog {
public:
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM) override {
        if (ctrlId == kPaletteId) notes.push_back({code, static_cast<int>(wParam)});
        return 0;
    }
    PaintManager& Manager() { return m_PaintManager; }
    std::vector<Note> notes;
};

class KeyGridPaletteTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        ASSERT_NE(nullptr, dialog.Open(1260, 460));
        panel = HostPanel::Fill(dialog, dialog.Manager(), CRect(0, 0, 1260, 460));
    }
    void TearDown() override {
        dialog.DestroyWindow();
        KeyboardTest::TearDown();
    }

    // A palette styled and filled as its owners do.
    KeyGridPalette* Make(const wchar_t* className, int height, int width = 820) {
        auto* palette = dynamic_cast<KeyGridPalette*>(panel->CreateControl(
            className, kPaletteId, CRect(kLeft, kTop, kLeft + width, kTop + height), nullptr, TRUE, TRUE));
        if (!palette) return nullptr;
        palette->SetFont(Manager::GetFontName().GetString(), 10, Gdiplus::FontStyleRegular);
        palette->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        palette->InitItemInfo();
        return palette;
    }
    void Mouse(UINT msg, POINT pt, WPARAM keys = 0) { SendMouse(dialog.Hwnd(), msg, pt, keys); }
    void Hover(POINT pt) { HoverAt(dialog.Hwnd(), pt); }
    void Click(POINT pt) { ClickAt(dialog.Hwnd(), pt); }
    void Wheel(POINT at) {
        ::ClientToScreen(dialog.Hwnd(), &at);
        ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    }
    // The colours down one client column from the palette's top.
    std::vector<DWORD> Column(int x, int height) {
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        std::vector<DWORD> column;
        for (int y = kTop; y < kTop + height; ++y) column.push_back(shot.Rgb(x, y));
        return column;
    }

    PaletteDialog dialog;
    HostPanel* panel = nullptr;
};

}  // namespace

TEST_F(KeyGridPaletteTest, FactoriesKnowTheirPalettes) {
    EXPECT_NE(nullptr, dialog.CreateControl(L"KeyFuncControl2", 1, CRect(0, 0, 100, 100), nullptr, TRUE, TRUE));
    EXPECT_EQ(nullptr, dialog.CreateControl(L"KeyFuncControl", 2, CRect(0, 0, 100, 100), nullptr, TRUE, TRUE));
    KeyGridPalette* compact = Make(L"KeyFuncControl2", 230);
    KeyGridPalette* large = Make(L"KeyFuncControl", 400, 1200);
    ASSERT_NE(nullptr, compact);
    ASSERT_NE(nullptr, large);
    EXPECT_NE(nullptr, dynamic_cast<KeyFuncControl2*>(compact));
    EXPECT_NE(nullptr, dynamic_cast<KeyFuncControl*>(large));
    EXPECT_TRUE(compact->IsDragDrop()) << "a new palette is a drag source";
    EXPECT_EQ(110, compact->GetItemCount());
    EXPECT_EQ(131, large->GetItemCount());
    EXPECT_EQ(225, compact->GetContentHeight());
    EXPECT_EQ(392, large->GetContentHeight());
}

TEST_F(KeyGridPaletteTest, PressAndReleasePickTheKeyUnderThePointer) {
    struct Case {
        const wchar_t* className;
        POINT at;
        std::vector<Note> notes;
        bool picked;
    };
    // "A" sits at (93, 166) in the large table: (63, 110) is the gap below "Q" there.
    const Case cases[] = {
        {L"KeyFuncControl2", kOnA, {{1, kIndexOfA}, {2, kIndexOfA}}, true},
        {L"KeyFuncControl2", kOnGap, {{1, -1}, {2, -1}}, false},
        {L"KeyFuncControl", {kLeft + 100, kTop + 180}, {{2, kIndexOfA}}, true},
        {L"KeyFuncControl", {kLeft + 10, kTop + 55}, {{2, -1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.className, c.className + wcslen(c.className)) << " at "
                                        << c.at.x << "," << c.at.y);
        KeyGridPalette* palette = Make(c.className, 400, 1200);
        ASSERT_NE(nullptr, palette);
        Column(0, 1);
        dialog.notes.clear();
        Click(c.at);
        ASSERT_EQ(c.notes.size(), dialog.notes.size());
        for (size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_EQ(c.notes[i].code, dialog.notes[i].code);
            EXPECT_EQ(c.notes[i].index, dialog.notes[i].index);
        }
        int untouched = 77, code = -5, modifier = -5, extra = -5;
        CString name = L"kept";
        EXPECT_EQ(c.picked, palette->GetCurItemData(untouched, code, modifier, extra, name));
        EXPECT_EQ(77, untouched);
        EXPECT_EQ(c.picked ? 4 : -5, code);
        EXPECT_EQ(c.picked ? 0 : -5, modifier);
        EXPECT_EQ(c.picked ? 0 : -5, extra);
        EXPECT_EQ(CString(c.picked ? L"A" : L"kept"), name);
        panel->RemoveControl(palette);
    }
}

TEST_F(KeyGridPaletteTest, OnlyMovingOntoAnotherKeyRepaints) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    Column(0, 1);
    Hover(kOnA);
    EXPECT_EQ(kIndexOfA, palette->GetHoverIndex());
    panel->repaints = 0;
    Mouse(WM_MOUSEMOVE, {kOnA.x + 5, kOnA.y + 5});
    EXPECT_EQ(0, panel->repaints);
    Mouse(WM_MOUSEMOVE, kOnS);
    EXPECT_EQ(kIndexOfS, palette->GetHoverIndex());
    EXPECT_EQ(1, panel->repaints);
}

// A change of the hovered or the marked key draws again only the keys whose look it
// changes, over the pixels beneath the palette kept from its whole drawing (a whole
// drawing of its hundred-odd cells took 200-300 ms at every move onto another key, and
// at every press and release): the request names those keys' places, and the palette
// then looks pixel for pixel as a whole drawing of the same state.
TEST_F(KeyGridPaletteTest, AHighlightChangeDrawsOnlyTheKeysItChanges) {
    const KeyGridTable table = GetKeyGridTableA();
    const auto cellOf = [&](int index) {
        CRect cell(table.rows[index].rect);
        cell.OffsetRect(kLeft, kTop);
        cell.InflateRect(2, 2);   // the outline's reach
        return cell;
    };
    const struct {
        const char* step;
        std::function<void(KeyGridPalette&)> make;
        CRect changed;   // the places whose look changes
    } steps[] = {
        {"onto A", [&](KeyGridPalette&) { Hover(kOnA); }, cellOf(kIndexOfA)},
        {"from A onto S", [&](KeyGridPalette&) { Hover(kOnS); }, cellOf(kIndexOfA) | cellOf(kIndexOfS)},
        {"A marked", [](KeyGridPalette& p) { p.SetItemCheckByItemData(0x04, 0, 0); }, cellOf(kIndexOfA)},
        {"S clicked", [&](KeyGridPalette&) { Click(kOnS); }, CRect()},
        {"the mark cleared", [](KeyGridPalette& p) { p.SetItemCheckByItemData(0, 0, 0); }, cellOf(kIndexOfA)},
    };
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    const CRect area = palette->GetRect();
    const auto pixelsOfPalette = [&] {
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        std::vector<DWORD> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) pixels.push_back(shot.Rgb(x, y));
        return pixels;
    };
    pixelsOfPalette();   // drawn whole
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        panel->repaints = 0;
        step.make(*palette);
        if (step.changed.IsRectEmpty()) {
            EXPECT_EQ(0, panel->repaints) << "nothing changed its look";
        } else {
            EXPECT_EQ(1, panel->repaints);
            EXPECT_FALSE(panel->lastRebuild) << "the palette is drawn whole again";
            EXPECT_EQ(step.changed, panel->lastRepaint);
        }
        const std::vector<DWORD> kept = pixelsOfPalette();
        palette->SetUpdate(0, 0);
        EXPECT_EQ(kept, pixelsOfPalette()) << "the palette differs from its whole drawing";
    }
    SaveScreenshot(dialog.Hwnd(), "key_grid_palette_after_highlight_changes");
}

TEST_F(KeyGridPaletteTest, CheckMarkFollowsTheFunction) {
    struct Case {
        const wchar_t* className;
        int code, modifier, extra;
        int checked;
    };
    const Case cases[] = {
        {L"KeyFuncControl", 0x35, 225, 0, 111},
        {L"KeyFuncControl", 0x35, 0, 0, 16},
        {L"KeyFuncControl", 0, 0, 0, -1},
        {L"KeyFuncControl", 0x35, 0, 1, -1},
        {L"KeyFuncControl2", 0x04, 0, 0, kIndexOfA},
        {L"KeyFuncControl2", 0x35, 225, 0, -1},
    };
    for (const Case& c : cases) {
        KeyGridPalette* palette = Make(c.className, 400, 1200);
        ASSERT_NE(nullptr, palette);
        palette->SetItemCheckByItemData(0x29, 0, 0);
        ASSERT_EQ(0, palette->GetCheckedIndex());
        palette->SetItemCheckByItemData(c.code, c.modifier, c.extra);
        EXPECT_EQ(c.checked, palette->GetCheckedIndex()) << c.code << "," << c.modifier << "," << c.extra;
        panel->RemoveControl(palette);
    }
}

TEST_F(KeyGridPaletteTest, RefillingKeepsOneCopyAndClearingForgetsTheKeys) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    palette->InitItemInfo();
    EXPECT_EQ(110, palette->GetItemCount());
    Column(0, 1);
    Click({kLeft + 700, kTop + 190});   // "." on the keypad
    EXPECT_EQ(109, palette->GetPressedIndex());
    palette->SetItemCheckByItemData(0x63, 0, 0);
    EXPECT_EQ(109, palette->GetCheckedIndex());

    // After clearing nothing names a key any more: no pick, no drag image, no crash.
    palette->ClearItems();
    EXPECT_EQ(0, palette->GetItemCount());
    int unused = 0, code = -5, modifier = 0, extra = 0;
    CString name;
    EXPECT_FALSE(palette->GetCurItemData(unused, code, modifier, extra, name));
    EXPECT_EQ(-5, code);
    EXPECT_EQ(nullptr, palette->GetControlDropBitmap());
    dialog.notes.clear();
    Click({kLeft + 700, kTop + 190});
    ASSERT_EQ(2u, dialog.notes.size());
    EXPECT_EQ(-1, dialog.notes[1].index);
}

TEST_F(KeyGridPaletteTest, WheelScrollsALowPaletteByTenRows) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 200);
    ASSERT_NE(nullptr, palette);
    auto* bar = static_cast<MScroll*>(palette->GetScrollVertical());
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(225, bar->GetScrollMaxRange());
    // The column through "Tab", "CapsLock" and "Shift_L" keeps its picture while it moves.
    const int x = kLeft + 20;
    const std::vector<DWORD> still = Column(x, 200);
    struct Step {
        int position;
        int shift;
    };
    for (const Step& step : {Step{100, 11}, Step{200, 22}, Step{225, 25}}) {
        Wheel({kLeft + 300, kTop + 100});
        EXPECT_EQ(step.position, bar->GetScrollCurrentPos());
        const std::vector<DWORD> moved = Column(x, 200);
        EXPECT_EQ(step.shift, palette->GetScrollOffset());
        bool same = true;
        for (int y = 0; y + step.shift < 200; ++y) same = same && moved[y] == still[y + step.shift];
        EXPECT_TRUE(same) << "keys moved up by " << step.shift;
        EXPECT_NE(still, moved);
    }
    // Hit tests follow the scrolled keys: "A" is now 25 pixels higher.
    Click({kOnA.x, kOnA.y - 25});
    EXPECT_EQ(kIndexOfA, palette->GetPressedIndex());
    SaveScreenshot(dialog.Hwnd(), "key_grid_palette_scrolled");
}

TEST_F(KeyGridPaletteTest, APaletteTallerThanItsKeysDoesNotScroll) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 260);
    ASSERT_NE(nullptr, palette);
    auto* bar = static_cast<MScroll*>(palette->GetScrollVertical());
    EXPECT_FALSE(bar->IsVisible());
    const std::vector<DWORD> before = Column(kLeft + 20, 250);
    const int position = bar->GetScrollCurrentPos();
    Wheel({kLeft + 300, kTop + 100});
    EXPECT_EQ(position, bar->GetScrollCurrentPos());
    EXPECT_EQ(0, palette->GetScrollOffset()) << "the keys stay at the top";
    EXPECT_EQ(before, Column(kLeft + 20, 250));
    // "Esc" fills the palette's top edge.
    EXPECT_EQ(Manager::m_right_bkcolor.GetValue() & 0xFFFFFF, before[5]);
}

TEST_F(KeyGridPaletteTest, AKeyWithoutPictureShowsItsName) {
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((GetSkinFolder() + L"character\\key_0x4.png").GetString()));
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
    // White ink inside the cell of "A", away from its 2-pixel outline.
    int ink = 0;
    for (int y = kTop + 113; y < kTop + 140; ++y)
        for (int x = kLeft + 66; x < kLeft + 93; ++x) ink += (shot.Rgb(x, y) & 0xFF) > 0xC0 ? 1 : 0;
    EXPECT_GT(ink, 0);
}

// A key with a picture in the skin folder shows the picture's first cell, and its
// second while hovered; the picture is loaded when the key is first drawn.
TEST_F(KeyGridPaletteTest, AKeyWithAPictureShowsItsCells) {
    const std::wstring file = (GetSkinFolder() + L"character\\key_0x16.png").str();   // "S"
    ::DeleteFileW(file.c_str());   // left by an interrupted run
    ::CreateDirectoryW((GetSkinFolder() + L"character").GetString(), nullptr);
    {
        Gdiplus::Bitmap cells(40, 20, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&cells);
        const Gdiplus::SolidBrush normal(Gdiplus::Color(0xFF00C000)), hovered(Gdiplus::Color(0xFF0000C0));
        graphics.FillRectangle(&normal, 0, 0, 20, 20);
        graphics.FillRectangle(&hovered, 20, 0, 20, 20);
        ASSERT_TRUE(SavePng(cells, file));
    }
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    const POINT centreOfS{kLeft + 115, kTop + 126};
    EXPECT_EQ(0x00C000u, PaintWindowPicture(dialog.Hwnd()).Rgb(centreOfS.x, centreOfS.y));
    Hover(kOnS);
    EXPECT_EQ(0x0000C0u, PaintWindowPicture(dialog.Hwnd()).Rgb(centreOfS.x, centreOfS.y));
    // The key beside it has no picture and shows its name.
    EXPECT_NE(0x00C000u, PaintWindowPicture(dialog.Hwnd()).Rgb(kOnA.x + 10, kOnA.y + 6));
    panel->RemoveControl(palette);   // lets the picture (and the file) go
    EXPECT_TRUE(::DeleteFileW(file.c_str()));
}

// A drag carries the picture of the hovered key as the window shows it: the cell
// with 1 pixel more at the left and top and 2 more at the right and bottom.
TEST_F(KeyGridPaletteTest, DragImageShowsTheHoveredKey) {
    struct Case {
        int height;
        int notches;
        int shift;
    };
    for (const Case& c : {Case{230, 0, 0}, Case{200, 3, 25}}) {
        SCOPED_TRACE(c.height);
        KeyGridPalette* palette = Make(L"KeyFuncControl2", c.height);
        ASSERT_NE(nullptr, palette);
        Column(0, 1);
        // No repaint between the notches and the move: the move finds the scrolled keys.
        for (int i = 0; i < c.notches; ++i) Wheel({kLeft + 300, kTop + 100});
        const POINT onA{kOnA.x, kOnA.y - c.shift};
        Hover(onA);
        const WindowPicture shown = PaintWindowPicture(dialog.Hwnd());
        HBITMAP image = palette->GetControlDropBitmap();
        ASSERT_NE(nullptr, image);
        const std::vector<DWORD> dragged = TopDownPixels(image);
        ::DeleteObject(image);
        ASSERT_EQ(36u * 36u, dragged.size());
        int differing = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                differing += dragged[y * 36 + x] != shown.Rgb(kLeft + 62 + x, kTop + 109 - c.shift + y) ? 1 : 0;
        EXPECT_EQ(0, differing);

        Hover(kOnGap);
        EXPECT_EQ(nullptr, palette->GetControlDropBitmap()) << "no key under the pointer";
        Hover(onA);
        palette->SetControlEnabled(FALSE);
        EXPECT_EQ(nullptr, palette->GetControlDropBitmap()) << "disabled";
        panel->RemoveControl(palette);
    }
}

// A press on a key followed by a move with the button held starts the drag, which
// takes the mouse capture from the window; with dragging switched off the window keeps
// it and the release still picks.
TEST_F(KeyGridPaletteTest, SwitchingDraggingOffKeepsPressAndMoveInTheWindow) {
    for (BOOL drag : {TRUE, FALSE}) {
        KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
        ASSERT_NE(nullptr, palette);
        palette->SetDragDrop(drag);
        Column(0, 1);
        Hover(kOnA);
        Mouse(WM_LBUTTONDOWN, kOnA, MK_LBUTTON);
        EXPECT_EQ(dialog.Hwnd(), ::GetCapture());
        Mouse(WM_MOUSEMOVE, {kOnA.x + 40, kOnA.y}, MK_LBUTTON);
        EXPECT_EQ(drag ? nullptr : dialog.Hwnd(), ::GetCapture()) << drag;
        int unused = 0, code = 0, modifier = 0, extra = 0;
        CString name;
        EXPECT_TRUE(palette->GetCurItemData(unused, code, modifier, extra, name))
            << "the dragged key is the pressed key";
        EXPECT_EQ(4, code);
        dialog.notes.clear();
        Mouse(WM_LBUTTONUP, {kOnA.x + 40, kOnA.y});
        if (!drag) {
            ASSERT_EQ(1u, dialog.notes.size());
            EXPECT_EQ(BMC_CLICK, dialog.notes[0].code);
        }
        panel->RemoveControl(palette);
    }
}

TEST_F(KeyGridPaletteTest, SetImageCountsAtLeastOneCell) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    const std::wstring strip = WriteSkinImage(40, 20);
    for (int cells : {2, 0, -3}) {
        EXPECT_EQ(1, palette->SetImage(strip.c_str(), cells));
        EXPECT_EQ(cells >= 1 ? 20 : 40, palette->GetImageSize().cx) << cells;
    }
    EXPECT_EQ(0, palette->SetImage(L"no_such_palette_strip.png", 1));
}

TEST_F(KeyGridPaletteTest, BothPalettesAsTheUserSeesThem) {
    KeyGridPalette* compact = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, compact);
    compact->SetItemCheckByItemData(0x04, 0, 0);
    const WindowPicture compactShot = SaveScreenshot(dialog.Hwnd(), "key_grid_palette_compact");
    // Grey cells with white names.
    const CRect compactArea(kLeft, kTop, kLeft + 820, kTop + 230);
    EXPECT_GT(compactShot.CountColour(compactArea, 0x454545), 50000u);
    EXPECT_GT(compactShot.CountNear(compactArea, 0xFFFFFF, 32), 500u);
    panel->RemoveControl(compact);
    KeyGridPalette* large = Make(L"KeyFuncControl", 400, 1200);
    ASSERT_NE(nullptr, large);
    large->SetTextColor(Gdiplus::Color(0xFF202020));
    large->SetItemCheckByItemData(0x35, 225, 0);
    Column(0, 1);
    Hover({kLeft + 100, kTop + 180});
    const WindowPicture largeShot = SaveScreenshot(dialog.Hwnd(), "key_grid_palette_large");
    // Light cells with dark names; the checked cells carry the red corner.
    const CRect largeArea(kLeft, kTop, kLeft + 1200, kTop + 400);
    EXPECT_GT(largeShot.CountColour(largeArea, 0xE8E8E8), 200000u);
    EXPECT_GT(largeShot.CountNear(largeArea, 0x202020, 16), 100u);
    EXPECT_GT(largeShot.CountNear(largeArea, 0xDC4F2E, 16), 100u);
}

// Every name stays inside its cell at its owners' 10 pixels: a name too wide for its cell
// even at the least readable size ("Backspace" in 37 pixels) is never parted inside the
// word but cut on one line with "…" (its whole text the tip), and no name reaches into
// the gaps between the cells.
TEST_F(KeyGridPaletteTest, NamesStayWholeInsideTheirCells) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "key_grid_palette_names");
    ASSERT_FALSE(shot.Empty());
    const KeyGridTable table = GetKeyGridTableA();
    // The pixels that differ from the cell's fill: the fill at a cell's inner corner.
    auto isInk = [](DWORD pixel, DWORD fill) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((fill >> shift) & 0xFF)) > 40) return true;
        }
        return false;
    };
    auto inkRows = [&](const CRect& area, DWORD fill) {
        std::vector<int> runs;
        bool inRun = false;
        for (int y = area.top; y < area.bottom; ++y) {
            bool ink = false;
            for (int x = area.left; x < area.right && !ink; ++x) ink = isInk(shot.Rgb(x, y), fill);
            if (ink && !inRun) runs.push_back(y);
            inRun = ink;
        }
        return runs.size();
    };
    const DWORD background = shot.Rgb(kOnGap.x, kOnGap.y);
    for (int i = 0; i < table.count; ++i) {
        const KeyGridRow& row = table.rows[i];
        CRect cell(row.rect);
        cell.OffsetRect(kLeft, kTop);
        CRect inside = cell;
        inside.DeflateRect(3, 3);
        const DWORD fill = shot.Rgb(inside.left, inside.top);
        const std::string name(row.label, row.label + wcslen(row.label));
        if (row.usage == 0x2a) {
            EXPECT_EQ(inkRows(inside, fill), 1u) << name;
        }
        // The middle of the gap on either side (the cell's 2-pixel outline reaches a pixel
        // beyond it) stays the palette's background.
        for (int x : {cell.left - 2, cell.right + 1}) {
            for (int y = cell.top; y < cell.bottom; ++y) EXPECT_FALSE(isInk(shot.Rgb(x, y), background)) << name << " at " << x << "," << y;
        }
    }
}

// Each caption in its box: never parted inside a word (no hyphen, every line whole words
// of the text, Chinese parted between characters and never before "，"), as large as
// whole lines allow, and cut with "…" at the least readable size only when even that
// does not hold it.
TEST_F(KeyGridPaletteTest, CaptionsPartOnlyBetweenWordsShrinkAndOnlyThenAreCut) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    Gdiplus::FontFamily* family = palette->GetFontFamily(Manager::GetFontName().GetString());
    ASSERT_NE(nullptr, family);
    Gdiplus::Bitmap surface(64, 64, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&surface);
    struct Case {
        const wchar_t* text;
        int width, height, largest, smallest;
        bool keepBreaks;
        bool cut;     // cut with "…" at the smallest size
        int size;     // the size chosen (0: not checked)
        size_t lines; // the lines drawn (0: not checked)
    };
    const Case cases[] = {
        {L"Home", 31, 31, 10, 9, false, false, 10, 1},
        {L"Delete", 37, 31, 10, 9, false, false, 0, 1},
        {L"Web Refresh", 37, 31, 10, 9, false, false, 0, 2},
        {L"Calculator", 31, 31, 10, 9, false, true, 9, 1},
        {L"Calculator", 80, 31, 12, 9, false, false, 12, 1},
        {L"Screen Bright+", 46, 46, 12, 9, false, false, 0, 2},
        {L"Backspace", 31, 31, 10, 9, false, true, 9, 1},
        {L"Volume Mute Key Of The Keyboard", 40, 24, 10, 9, false, true, 9, 0},
        {L"M1\n3 steps", 80, 60, 12, 9, true, false, 12, 2},
        {L"\u8BA1\u7B97\u5668", 24, 40, 12, 9, false, false, 0, 2},
        {L"\u6309\u952E\uFF0C\u4E0B\u65B9", 26, 60, 12, 9, false, false, 0, 0},
        {L"\u97F3\u91CF\u589E\u52A0\u97F3\u91CF\u51CF\u5C11", 24, 12, 10, 9, false, true, 9, 1},
    };
    CaptionFitter fitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)).c_str() << " in " << c.width
                                        << " x " << c.height);
        const CaptionFitter::Box box{c.width, c.height, c.largest, c.smallest, c.keepBreaks};
        const CaptionFitter::Caption& caption = fitter.Fit(g, family, Gdiplus::FontStyleRegular, c.text, box);
        ASSERT_FALSE(caption.lines.empty());
        EXPECT_EQ(caption.cut, c.cut);
        if (c.size) {
            EXPECT_EQ(caption.size, c.size);
        }
        if (c.lines) {
            EXPECT_EQ(caption.lines.size(), c.lines);
        }
        EXPECT_GE(caption.size, c.smallest);
        const std::wstring text(c.text);
        const std::wstring drawn = Joined(caption.lines);
        EXPECT_EQ(drawn.find(L'-'), std::wstring::npos) << "a word broken after a hyphen";
        for (const CString& line : caption.lines)
            EXPECT_NE(line.GetAt(0), L'\uFF0C') << "a line starts with closing punctuation";
        if (!c.cut) {
            EXPECT_EQ(WithoutBlanks(drawn), WithoutBlanks(text));
            // Latin lines hold whole words of the text.
            std::vector<std::wstring> lineWords;
            for (const CString& line : caption.lines) {
                for (const std::wstring& word : Words(line.GetString())) lineWords.push_back(word);
            }
            if (text.front() < 0x2E80) {
                EXPECT_EQ(lineWords, Words(text));
            }
            continue;
        }
        EXPECT_EQ(caption.size, c.smallest);
        const std::wstring last = caption.lines.back().GetString();
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last.back(), L'\u2026');
        const std::wstring shown = WithoutBlanks(drawn.substr(0, drawn.size() - 1));
        EXPECT_EQ(WithoutBlanks(text).compare(0, shown.size(), shown), 0) << "what is shown starts the text";
    }
}

// A name that even the least readable size does not hold is cut, and the pointer resting
// on it shows the whole name as the palette's tip; a whole name shows none.
TEST_F(KeyGridPaletteTest, TheTipOfACutNameIsTheWholeName) {
    KeyGridPalette* palette = Make(L"KeyFuncControl2", 230);
    ASSERT_NE(nullptr, palette);
    SaveScreenshot(dialog.Hwnd(), "key_grid_palette_cut_names");
    const KeyGridTable table = GetKeyGridTableA();
    auto centreOf = [&](int usage) {
        for (int i = 0; i < table.count; ++i) {
            if (table.rows[i].usage != usage) continue;
            CRect cell(table.rows[i].rect);
            cell.OffsetRect(kLeft, kTop);
            return POINT{cell.CenterPoint().x, cell.CenterPoint().y};
        }
        return POINT{-1, -1};
    };
    const POINT backspace = centreOf(0x2A), escape = centreOf(0x29), home = centreOf(0x4A);
    ASSERT_GE(backspace.x, 0);
    HoverAt(dialog.Hwnd(), backspace);
    EXPECT_EQ(static_cast<int>(kPaletteId), dialog.Manager().GetTooltipCtrlID());
    EXPECT_EQ(L"Backspace", OwnedTooltipText(dialog.Hwnd()));
    for (const POINT whole : {escape, home}) {
        HoverAt(dialog.Hwnd(), whole);
        EXPECT_EQ(0, dialog.Manager().GetTooltipCtrlID());
        EXPECT_EQ(L"", OwnedTooltipText(dialog.Hwnd()));
    }
}
