// The static text label drawn into a surface: the marked part, the shadow, the image in
// front, wrapping (Chinese lines broken as Chinese is set) and vertical centring, the
// back colour; its repaint requests, the wheel and its creation by class name.
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControlFactory.h"
#include "MPanel.h"
#include "MText.h"
#include "PaintTestSupport.h"
#include "PictureTestSupport.h"
#include "TextLines.h"

namespace {

const Gdiplus::Color kRed(0xFFFF0000);
const Gdiplus::Color kGreen(0xFF00FF00);
const Gdiplus::Color kBlue(0xFF0000FF);
// Where the ink of text drawn from x 0 starts at the latest: GDI+ pads text by a sixth of
// the font size, and glyphs have a side bearing.
constexpr int kLead = 5;

// A parent that counts the repaint requests of its children.
class CountingParent : public MObject {
public:
    const wchar_t* GetClassNameW() const override { return L"CountingParent"; }
    LRESULT OnControlUpdate(CRect, BOOL rebuild, MControl*) override {
        if (rebuild) ++repaints;
        return 0;
    }
    int repaints = 0;
};

class MTextTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        ASSERT_NE(nullptr, host.Open());
    }
    // A visible label with red text at (0, 0) of the given size, drawn in the window's
    // private face.
    std::unique_ptr<MText> Label(const wchar_t* title, int w = 300, int h = 40) {
        auto label = std::make_unique<MText>(&host, 7, CRect(0, 0, w, h), title, TRUE);
        label->SetManager(&host.manager);
        label->SetTextColor(kRed);
        return label;
    }
    // The labels drawn afresh over a black surface of cx x cy.
    static Picture Draw(std::initializer_list<MText*> labels, int cx, int cy) {
        Picture picture;
        picture.cx = cx;
        picture.cy = cy;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, dib);
        for (MText* label : labels) {
            label->SetUpdate(0, 0);
            label->DrawControl(dc, label->GetRect());
        }
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        picture.pixels.assign(pixels, pixels + static_cast<size_t>(cx) * cy);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(dib);
        return picture;
    }
    static Picture Draw(MText& label) { return Draw({&label}, label.GetRect().Width(), label.GetRect().Height()); }

    PaintHost host;
};

}  // namespace

TEST_F(MTextTest, MarkedPartIsTheFirstOccurrenceFromTheMarkStart) {
    enum Marked { kNone, kFirst, kSecond };
    const struct {
        const char* name;
        const wchar_t* title;
        const wchar_t* mark;
        int start;
        Marked marked;
    } cases[] = {
        {"first occurrence", L"Fn key or Fn lock", L"Fn", 0, kFirst},
        {"first occurrence after the start", L"Fn key or Fn lock", L"Fn", 1, kSecond},
        {"start at the title's end", L"Fn key", L"Fn", 6, kNone},
        {"start beyond the title", L"Fn key", L"Fn", 7, kNone},
        {"only before the start", L"Fn key or", L"Fn", 3, kNone},
        {"negative start", L"Fn key", L"Fn", -1, kNone},
        {"no mark text", L"Fn key", L"", 0, kNone},
        {"mark not in the title", L"Fn key", L"Tab", 0, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label(c.title);
        label->SetMarkText(c.mark, kGreen, c.start);
        const Picture drawn = Draw(*label);
        const CRect red = drawn.Bounds(IsRedInk);
        const CRect green = drawn.Bounds(IsGreenInk);
        ASSERT_FALSE(red.IsRectEmpty());
        switch (c.marked) {
        case kNone:
            EXPECT_TRUE(green.IsRectEmpty());
            EXPECT_LE(red.left, kLead);
            break;
        case kFirst:
            EXPECT_LE(green.left, 2 + kLead);
            EXPECT_TRUE(drawn.Bounds(IsGreenInk, CRect(green.right + 4, 0, drawn.cx, drawn.cy)).IsRectEmpty());
            break;
        case kSecond:
            EXPECT_GT(green.left, 40);
            EXPECT_LE(red.left, kLead);
            break;
        }
    }
}

TEST_F(MTextTest, MarkSitsBetweenTheTextBeforeAndAfterItOnTheLabelsLine) {
    auto label = Label(L"Press Shift now");  // vertically centred by default
    label->SetMarkText(L"Shift", kGreen, 0);
    const Picture drawn = Draw(*label);
    const CRect mark = drawn.Bounds(IsGreenInk);
    ASSERT_FALSE(mark.IsRectEmpty());
    const CRect before = drawn.Bounds(IsRedInk, CRect(0, 0, mark.left, drawn.cy));
    const CRect after = drawn.Bounds(IsRedInk, CRect(mark.right, 0, drawn.cx, drawn.cy));
    ASSERT_FALSE(before.IsRectEmpty());
    ASSERT_FALSE(after.IsRectEmpty());
    EXPECT_LE(before.left, kLead);
    EXPECT_GT(mark.left, before.right);
    EXPECT_GT(after.left, mark.right);
    // The pieces keep the label's vertical alignment.
    EXPECT_NEAR(mark.top, drawn.cy - mark.bottom, 4);
    EXPECT_NEAR(before.top, mark.top, 1);
}

TEST_F(MTextTest, ShadowIsDrawnOnePixelRightAndDown) {
    const struct {
        const char* name;
        const wchar_t* mark;
    } cases[] = {{"plain", L""}, {"marked", L"Shift"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label(L"Press Shift");
        label->SetMarkText(c.mark, kRed, 0);
        EXPECT_TRUE(Draw(*label).Bounds(IsShadowGrey).IsRectEmpty());
        label->EnableShadow(TRUE);
        const Picture drawn = Draw(*label);
        const CRect text = drawn.Bounds(IsRedInk);
        const CRect shadow = drawn.Bounds(IsShadowGrey);
        ASSERT_FALSE(shadow.IsRectEmpty());
        EXPECT_EQ(text.right + 1, shadow.right);
        EXPECT_EQ(text.bottom + 1, shadow.bottom);
    }
}

TEST_F(MTextTest, ImageCellComesFirstAndMovesTheText) {
    const std::wstring icon = WriteSkinPng(L"mtext_icon_", 40, 16, 0xFF0000FF);  // two cells of 20
    auto label = Label(L"Key");
    ASSERT_TRUE(label->SetImage(icon.c_str(), 2));
    const Picture drawn = Draw(*label);
    const CRect image = drawn.Bounds([](DWORD p) { return (p & 0xFFFFFF) == 0x0000FF; });
    EXPECT_EQ(CRect(0, 12, 20, 28), image);
    const CRect text = drawn.Bounds(IsRedInk);
    EXPECT_GE(text.left, 25);
    EXPECT_LE(text.left, 25 + kLead);
}

TEST_F(MTextTest, WrapsOnlyWithMultiLineAndCentresOnlyWhenAsked) {
    const wchar_t* longTitle = L"The switch travel of every selected key";
    const struct {
        const char* name;
        BOOL multiLine, vCenter;
        bool wrapped, centred;
    } cases[] = {
        {"one line", FALSE, FALSE, false, false},
        {"one line, centring asked", FALSE, TRUE, false, false},
        {"wrapped from the top", TRUE, FALSE, true, false},
        {"wrapped and centred", TRUE, TRUE, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label(longTitle, 120, 100);
        label->SetAlignment(0, 0);
        label->EnableMultiLine(c.multiLine);
        label->EnableVCenter(c.vCenter);
        const Picture drawn = Draw(*label);
        const CRect ink = drawn.Bounds(IsRedInk);
        ASSERT_FALSE(ink.IsRectEmpty());
        if (c.wrapped)
            EXPECT_GT(ink.Height(), 40);
        else
            EXPECT_LT(ink.Height(), 20);
        if (c.centred)
            EXPECT_NEAR(ink.top, drawn.cy - ink.bottom, 4);
        else
            EXPECT_LE(ink.top, 6);
    }
}

TEST_F(MTextTest, TextBackKeepsItsColourWhileItStaysOn) {
    auto label = Label(L"Key");
    const struct {
        BOOL enable;
        Gdiplus::Color colour;
        DWORD expected;  // the pixel in the label's bottom-right corner
    } steps[] = {
        {TRUE, kGreen, 0x00FF00}, {TRUE, kBlue, 0x00FF00}, {FALSE, kBlue, 0x000000}, {TRUE, kBlue, 0x0000FF}};
    for (const auto& step : steps) {
        label->EnableTextBack(step.enable, step.colour);
        EXPECT_EQ(step.expected, Draw(*label).Rgb(299, 39)) << step.enable;
    }
}

TEST_F(MTextTest, SettersAskForARepaintOnlyWhenTheyChangeSomething) {
    CountingParent parent;
    MText label(&parent, 3, CRect(0, 0, 100, 30), L"Press Shift", TRUE);
    const Gdiplus::Color orange(0xFFED801B);
    const struct {
        const char* name;
        std::function<void()> call;
        int repaints;
    } steps[] = {
        {"new mark", [&] { label.SetMarkText(L"Shift"); }, 1},
        {"same mark", [&] { label.SetMarkText(L"Shift"); }, 0},
        {"same mark, colour and start", [&] { label.SetMarkText(L"Shift", orange, 0); }, 0},
        {"new start", [&] { label.SetMarkText(L"Shift", orange, 2); }, 1},
        {"NULL mark is empty", [&] { label.SetMarkText(nullptr); }, 1},
        {"empty mark again", [&] { label.SetMarkText(L""); }, 0},
        {"same title and mark", [&] { label.SetTitleMarkText(L"Press Shift", nullptr, 9); }, 0},
        {"new title", [&] { label.SetTitleMarkText(L"Press Tab", L"Tab", 0); }, 1},
        {"same title, mark, colour, start", [&] { label.SetMarkText(L"Press Tab", L"Tab", orange, 2); }, 0},
        {"NULL title is empty", [&] { label.SetMarkText(nullptr, L"Tab", orange, 2); }, 1},
        {"flags and rect", [&] {
             label.EnableShadow(TRUE);
             label.EnableMultiLine(TRUE);
             label.EnableVCenter(TRUE);
             label.SetControlRect(CRect(0, 0, 50, 50));
         }, 0},
        {"text back, unchanged flag", [&] { label.EnableTextBack(FALSE, kRed); }, 1},
    };
    for (const auto& step : steps) {
        parent.repaints = 0;
        step.call();
        EXPECT_EQ(step.repaints, parent.repaints) << step.name;
    }
    EXPECT_TRUE(label.GetTitle().IsEmpty());
    EXPECT_EQ(CRect(0, 0, 50, 50), label.GetRect());
    EXPECT_EQ(0, label.GetVirtualHeight());
}

TEST_F(MTextTest, WheelIsTakenAndAScrollBarMoveRepaints) {
    CountingParent parent;
    MText label(&parent, 3, CRect(0, 0, 100, 30), L"Key", TRUE);
    EXPECT_EQ(1, label.OnControlScroll(1, 1, CPoint(5, 5)));
    EXPECT_EQ(1, label.OnControlScroll(1, 0, CPoint(500, 500)));
    const struct {
        UINT id, code;
        int repaints;
    } reports[] = {{1, BMC_POSITION_DRAG, 1}, {2, BMC_POSITION_DRAG, 0}, {1, BMC_CLICK, 0}};
    for (const auto& r : reports) {
        parent.repaints = 0;
        EXPECT_EQ(0, label.OnBaseMessage(r.id, r.code, 10, 0));
        EXPECT_EQ(r.repaints, parent.repaints) << r.id << "/" << r.code;
    }
    label.SetVisible(FALSE);
    parent.repaints = 0;
    label.OnBaseMessage(1, BMC_POSITION_DRAG, 10, 0);
    EXPECT_EQ(0, parent.repaints);
}

TEST_F(MTextTest, BothFactoriesMakeADisabledResponsiveLabelWithItsTitle) {
    CountingParent parent;
    const struct {
        const char* name;
        ControlFactory& factory;
    } factories[] = {{"window", ControlFactory::Window()}, {"panel", MPanel::Factory()}};
    for (const auto& f : factories) {
        std::unique_ptr<MControl> made(f.factory.Create(L"MText", &parent, 5, CRect(1, 2, 30, 40), L"Title", TRUE, TRUE));
        auto* label = dynamic_cast<MText*>(made.get());
        ASSERT_NE(nullptr, label) << f.name;
        EXPECT_STREQ(L"Title", label->GetTitle().GetString()) << f.name;
        EXPECT_TRUE(label->IsVisible()) << f.name;
        EXPECT_FALSE(label->IsEnabled()) << f.name;
        EXPECT_TRUE(label->GetRresponse()) << f.name;
        EXPECT_EQ(CRect(1, 2, 30, 40), label->GetRect()) << f.name;
    }
}

TEST_F(MTextTest, LabelsForAPersonToLookAt) {
    const std::wstring icon = WriteSkinPng(L"mtext_look_", 32, 16, 0xFF3399FF);
    auto plain = Label(L"Actuation point 1.20 mm", 320, 30);
    auto marked = Label(L"Press Shift to switch layers", 320, 30);
    marked->SetRect(CRect(0, 30, 320, 60));
    marked->SetMarkText(L"Shift", kGreen, 0);
    auto shadowed = Label(L"Rapid trigger", 320, 30);
    shadowed->SetRect(CRect(0, 60, 320, 90));
    shadowed->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    shadowed->EnableShadow(TRUE);
    auto backed = Label(L"Layer 2 with a back colour", 320, 30);
    backed->SetRect(CRect(0, 90, 320, 120));
    backed->SetImage(icon.c_str(), 2);
    backed->EnableTextBack(TRUE, Gdiplus::Color(0xFF204060));
    backed->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    auto wrapped = Label(L"A long note that wraps onto a second line in its label", 200, 60);
    wrapped->SetRect(CRect(0, 120, 200, 180));
    wrapped->SetTextColor(Gdiplus::Color(0xFFA0A0A0));
    wrapped->EnableMultiLine(TRUE);
    wrapped->SetAlignment(1, 0);
    wrapped->EnableVCenter(TRUE);
    Picture drawn = Draw({plain.get(), marked.get(), shadowed.get(), backed.get(), wrapped.get()}, 320, 180);
    // Each label's own ink in its own row: the red text; the green mark beside red text;
    // the white text over its grey shadow; the white text and the icon on the back
    // colour; the grey note on two lines.
    const auto closeTo = [](DWORD rgb) {
        return [rgb](DWORD pixel) {
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 16)
                    return false;
            }
            return true;
        };
    };
    const struct {
        const char* what;
        std::function<bool(DWORD)> kind;
        CRect area;
    } inks[] = {{"plain text", IsRedInk, CRect(0, 0, 320, 30)},
                {"marked text", IsRedInk, CRect(0, 30, 320, 60)},
                {"mark", IsGreenInk, CRect(0, 30, 320, 60)},
                {"shadowed text", IsWhiteInk, CRect(0, 60, 320, 90)},
                {"shadow", IsShadowGrey, CRect(0, 60, 320, 90)},
                {"back colour", closeTo(0x204060), CRect(0, 90, 320, 120)},
                {"icon", closeTo(0x3399FF), CRect(0, 90, 320, 120)},
                {"text on the back colour", IsWhiteInk, CRect(0, 90, 320, 120)},
                {"note, first line", closeTo(0xA0A0A0), CRect(0, 120, 200, 150)},
                {"note, second line", closeTo(0xA0A0A0), CRect(0, 150, 200, 180)}};
    for (const auto& ink : inks) EXPECT_FALSE(drawn.Bounds(ink.kind, ink.area).IsRectEmpty()) << ink.what;
    for (DWORD& p : drawn.pixels) p |= 0xFF000000;
    EXPECT_TRUE(SaveTestOutput(L"mtext_labels.png", drawn.pixels.data(), drawn.cx, drawn.cy));
}

namespace {
// Chinese hints of the pages as the language file gives them: the performance page's
// line under the keyboard and the macro page's hint.
const wchar_t* const kChineseHints[] = {
    L"每个按键上显示的是它自己的触发行程（毫米）。单击按键或拖动框选来勾选按键，下方的行程条和开关随后作用于已勾选的按键。未勾选按键时，行程条显示上次设置的值。",
    L"选择一个宏，点击开始录制后在键盘上输入；停止录制时保存步骤。点击延时可修改，修改后请保存。"};
constexpr int kHintSize = 14;
}  // namespace

// The library's line breaking with the pages' Chinese hints, at every width from a few
// characters to the whole text: no line starts with closing punctuation nor ends with
// opening punctuation, every line of more than one character fits, and nothing is lost;
// in a width of two characters the punctuation stays on its line beyond the width.
// At many of these widths a break at the last character that fits would start a line
// with "，" or "。".
TEST_F(MTextTest, ChineseLinesNeverStartWithClosingPunctuation) {
    auto label = Label(L"", 300, 200);
    Gdiplus::FontFamily* family = label->GetFontFamily(label->GetTextFont());
    ASSERT_NE(family, nullptr);
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(kHintSize), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::Bitmap bitmap(8, 8, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    Gdiplus::StringFormat oneLine(format.GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
    const auto measure = [&](const std::wstring& text) {
        Gdiplus::RectF bounds;
        graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0), &oneLine, &bounds);
        return bounds.Width;
    };
    int lastCharacterBreaksAtPunctuation = 0;
    for (const wchar_t* hint : kChineseHints) {
        const std::wstring text(hint);
        for (int width = 80; width <= 720; width += 3) {
            SCOPED_TRACE(testing::Message() << "width " << width);
            const std::vector<std::wstring> lines =
                text_lines::Wrap(text, static_cast<float>(width), graphics, font, format);
            std::wstring joined;
            for (const std::wstring& line : lines) {
                ASSERT_FALSE(line.empty());
                joined += line;
                EXPECT_FALSE(text_lines::IsClosingPunctuation(line.front())) << testing::PrintToString(line);
                EXPECT_FALSE(text_lines::IsOpeningPunctuation(line.back())) << testing::PrintToString(line);
                if (line.size() > 1) {
                    EXPECT_LE(measure(line), static_cast<float>(width));
                }
            }
            EXPECT_EQ(joined, text);
            // The break GDI+ makes by itself: after the last character that fits.
            for (size_t from = 0; from < text.size();) {
                size_t to = from + 1;
                while (to < text.size() && measure(text.substr(from, to + 1 - from)) <= static_cast<float>(width)) ++to;
                if (to < text.size() && text_lines::IsClosingPunctuation(text[to])) ++lastCharacterBreaksAtPunctuation;
                from = to;
            }
        }
    }
    EXPECT_GT(lastCharacterBreaksAtPunctuation, 10);
    // Spaces end lines and are dropped there; line breaks of the text are kept.
    const auto perCharacter = [](const std::wstring& text) { return 10.0f * static_cast<float>(text.size()); };
    EXPECT_EQ(text_lines::Wrap(L"one two three", 75.0f, perCharacter), (std::vector<std::wstring>{L"one two", L"three"}));
    EXPECT_EQ(text_lines::Wrap(L"a\r\n\nb", 75.0f, perCharacter), (std::vector<std::wstring>{L"a", L"", L"b"}));
    EXPECT_EQ(text_lines::Wrap(L"abcdefghij", 35.0f, perCharacter), (std::vector<std::wstring>{L"abc", L"def", L"ghi", L"j"}));
    EXPECT_EQ(text_lines::Wrap(L"\u6309\u952E\uFF0C\u4E0B\u65B9", 25.0f, perCharacter),
              (std::vector<std::wstring>{L"\u6309", L"\u952E\uFF0C", L"\u4E0B\u65B9"}));
    EXPECT_EQ(text_lines::Wrap(L"\u7C73\uFF09\u3002\u5355", 15.0f, perCharacter),
              (std::vector<std::wstring>{L"\u7C73\uFF09\u3002", L"\u5355"}));
    EXPECT_TRUE(text_lines::Wrap(L"", 75.0f, perCharacter).empty());
}

// A wrapped label draws the lines of that breaking: at every width, no line of the
// drawing starts with a mark that sits low in the line as "，", "。" and "、" do (the
// first glyph's ink lies wholly in the line's lower half).
TEST_F(MTextTest, AWrappedChineseLabelStartsNoLineWithAComma) {
    int linesSeen = 0;
    for (const wchar_t* hint : kChineseHints) {
        for (int width = 100; width <= 460; width += 6) {
            SCOPED_TRACE(testing::Message() << "width " << width);
            auto label = Label(hint, width, 260);
            label->SetFont(label->GetTextFont(), kHintSize, Gdiplus::FontStyleRegular);
            label->SetAlignment(0, 0);
            label->EnableMultiLine(TRUE);
            const Picture drawn = Draw(*label);
            // The drawn lines: runs of rows with ink.
            std::vector<std::pair<int, int>> rows;
            for (int y = 0; y < drawn.cy; ++y) {
                if (drawn.Bounds(IsRedInk, CRect(0, y, drawn.cx, y + 1)).IsRectEmpty()) continue;
                if (!rows.empty() && rows.back().second == y) {
                    rows.back().second = y + 1;
                } else {
                    rows.emplace_back(y, y + 1);
                }
            }
            EXPECT_GT(rows.size(), 1u);
            for (const auto& [top, bottom] : rows) {
                const CRect line = drawn.Bounds(IsRedInk, CRect(0, top, drawn.cx, bottom));
                const CRect first = drawn.Bounds(IsRedInk, CRect(line.left, top, line.left + kHintSize / 2, bottom));
                EXPECT_LT(first.top, top + (bottom - top) / 2) << "a line from y " << top << " starts low";
                ++linesSeen;
            }
            if (width == 196 && hint == kChineseHints[0]) {
                Picture shown = drawn;
                for (DWORD& p : shown.pixels) p |= 0xFF000000;
                EXPECT_TRUE(SaveTestOutput(L"mtext_chinese_lines.png", shown.pixels.data(), shown.cx, shown.cy));
            }
        }
    }
    EXPECT_GT(linesSeen, 100);
}

namespace {
// English texts of the program that left a word alone on a line: editor and page hints,
// a question and the notices, at the sizes they are drawn in.
const struct {
    const wchar_t* text;
    int size;
} kEnglishTexts[] = {
    {L"Decide which key of the pair counts while both are pressed.", 12},
    {L"Pick two keys on the keyboard above and decide which counts while both are pressed.", 14},
    {L"Pick a macro, press Start recording and type on the keyboard; Stop recording stores the steps. Click a "
     L"delay to change it, then Save.", 14},
    {L"Restore every setting to its default and reset the keyboard to its factory state?", 16},
    {L"The keyboard did not take these changes: key travel settings. They are kept and are sent again when the "
     L"keyboard is connected again.", 16},
    {L"The settings file cannot be written: C:\\Users\\Someone\\AppData\\Roaming\\Tavrel\\settings.db. Changes are "
     L"shown and sent to the keyboard, but they are not kept after the program ends. Check that the file and its "
     L"folder are not read-only.", 16},
};

}  // namespace

// A wrapped label draws the lines it measures, at every width: ink in the place of each
// line its text is laid out in, and none below the height it says the text takes. GDI+
// handed the measured lines joined broke some again, leaving a word alone on a line ("...while
// both / are / pressed.").
TEST_F(MTextTest, AWrappedLabelDrawsTheLinesItMeasuresAtEveryWidth) {
    for (const auto& t : kEnglishTexts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(t.text)));
        auto label = Label(t.text, 100, 400);
        label->SetFont(label->GetTextFont(), t.size, Gdiplus::FontStyleRegular);
        label->EnableMultiLine(TRUE);
        label->SetAlignment(0, 0);
        const int lineHeight = label->TextHeight(100000);
        ASSERT_GT(lineHeight, t.size);
        for (int width = 140; width <= 480; width += 1) {
            SCOPED_TRACE(testing::Message() << "width " << width);
            label->SetRect(CRect(0, 0, width, 400));
            const int height = label->TextHeight(width);
            const int lines = (height + lineHeight / 2) / lineHeight;
            const Picture drawn = Draw(*label);
            // Ink in each line's place, none below the last.
            const CRect all = drawn.Bounds(IsRedInk);
            ASSERT_FALSE(all.IsRectEmpty());
            ASSERT_LE(all.bottom, height) << "a line more than measured";
            for (int line = 0; line < lines; ++line) {
                const CRect slot(0, line * height / lines, drawn.cx, (line + 1) * height / lines);
                ASSERT_FALSE(drawn.Bounds(IsRedInk, slot).IsRectEmpty()) << "line " << line << " of " << lines;
            }
        }
    }
}

// A one-line text cut to a width ends in an ellipsis after as much as fits, with no
// space before it and never inside a surrogate pair; a text that fits stays whole.
TEST_F(MTextTest, AOneLineTextCutShortEndsInAnEllipsis) {
    const auto perCharacter = [](const std::wstring& text) { return 10.0f * static_cast<float>(text.size()); };
    const struct {
        const wchar_t* text;
        float width;
        const wchar_t* shown;
    } cases[] = {
        {L"Macro 1", 70.0f, L"Macro 1"},
        {L"Macro 12", 70.0f, L"Macro\u2026"},
        {L"Macro 12", 55.0f, L"Macr\u2026"},
        {L"Macro 12", 5.0f, L"\u2026"},
        {L"ab\U0001F600cd", 40.0f, L"ab\u2026"},
        {L"", 5.0f, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_lines::FitWithEllipsis(c.text, c.width, perCharacter), std::wstring(c.shown))
            << testing::PrintToString(std::wstring(c.text)) << " in " << c.width;
    }
}
