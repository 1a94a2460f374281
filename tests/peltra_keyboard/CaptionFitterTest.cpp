// Captions of small cells fitted to their boxes, in both languages: whole lines that part
// only between words (Chinese between characters), smaller down to the least readable
// size, and only then cut with "…"; the pointer on a cut caption shows its whole text.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "CaptionFitter.h"
#include "HostPanel.h"
#include "KeyFuncControl.h"
#include "KeyGridTables.h"
#include "KeyboardTestSupport.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

constexpr UINT kPaletteId = 85;
constexpr int kLeft = 10, kTop = 10;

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

struct TooltipSearch {
    HWND owner, tip;
};

BOOL CALLBACK FindTooltip(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<TooltipSearch*>(data);
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    if (std::wstring(name) == L"tooltips_class32" && ::GetWindow(hwnd, GW_OWNER) == search->owner) search->tip = hwnd;
    return search->tip == nullptr;
}

class FitDialog : public KeyboardDialog {
public:
    PaintManager& Manager() { return m_PaintManager; }
};

class CaptionFitterTest : public KeyboardTest {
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
    // The compact palette as its owners style it: ten-pixel names in 33-pixel cells.
    KeyGridPalette* Palette() {
        auto* palette = dynamic_cast<KeyGridPalette*>(panel->CreateControl(
            L"KeyFuncControl2", kPaletteId, CRect(kLeft, kTop, kLeft + 820, kTop + 230), nullptr, TRUE, TRUE));
        if (!palette) return nullptr;
        palette->SetFont(Manager::GetFontName().GetString(), 10, Gdiplus::FontStyleRegular);
        palette->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        palette->InitItemInfo();
        return palette;
    }
    // The text of the window's tooltip; empty when there is none.
    std::wstring TooltipText() {
        TooltipSearch search{dialog.Hwnd(), nullptr};
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindTooltip, reinterpret_cast<LPARAM>(&search));
        if (!search.tip) return std::wstring();
        wchar_t text[80] = {};
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = dialog.Hwnd();
        tool.uId = 0x521;
        tool.lpszText = text;
        ::SendMessageW(search.tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        return text;
    }

    FitDialog dialog;
    HostPanel* panel = nullptr;
};

}  // namespace

// Each caption in its box: never parted inside a word (no hyphen, every line whole words
// of the text, Chinese parted between characters and never before "，"), as large as
// whole lines allow, and cut with "…" at the least readable size only when even that
// does not hold it.
TEST_F(CaptionFitterTest, CaptionsPartOnlyBetweenWordsShrinkAndOnlyThenAreCut) {
    KeyGridPalette* palette = Palette();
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
TEST_F(CaptionFitterTest, TheTipOfACutNameIsTheWholeName) {
    KeyGridPalette* palette = Palette();
    ASSERT_NE(nullptr, palette);
    SaveScreenshot(dialog.Hwnd(), "caption_fitter_palette_cut_names");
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
    EXPECT_EQ(L"Backspace", TooltipText());
    for (const POINT whole : {escape, home}) {
        HoverAt(dialog.Hwnd(), whole);
        EXPECT_EQ(0, dialog.Manager().GetTooltipCtrlID());
        EXPECT_EQ(L"", TooltipText());
    }
}
