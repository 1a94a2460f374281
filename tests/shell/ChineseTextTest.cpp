// The program's Chinese texts draw as Chinese: a language-2052 text drawn through the
// library's text routine with the library's own face, loaded privately from the
// "fonts" folder beside the program, puts a distinct glyph into every character cell
// (a face without those glyphs draws the same empty box in each).
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GdiplusSession.h"
#include "../support/TestOutput.h"
#include "LanguageText.h"
#include "MRender.h"

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The family name inside a font file, as GDI+ reads it; empty when it cannot load it.
// The bytes are read with the file shared: GDI+'s AddFontFile opens it for itself alone,
// which would make another test program reading the same file at that moment fail.
std::wstring FamilyOfFile(const std::wstring& file) {
    std::ifstream in(file.c_str(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Gdiplus::PrivateFontCollection fonts;
    if (bytes.empty() || fonts.AddMemoryFont(bytes.data(), static_cast<INT>(bytes.size())) != Gdiplus::Ok ||
        fonts.GetFamilyCount() < 1)
        return std::wstring();
    Gdiplus::FontFamily family;
    int found = 0;
    fonts.GetFamilies(1, &family, &found);
    wchar_t name[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    return name;
}

class ChineseTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_nLanguageId;
        ASSERT_TRUE(gdiplus.Started());
    }
    void TearDown() override { g_nLanguageId = saved; }
    int saved = 0;
    GdiplusSession gdiplus;
};

}  // namespace

TEST_F(ChineseTextTest, StatusTextIn2052HasAGlyphInEveryCellInTheLibrarysPrivateFace) {
    g_nLanguageId = 2052;
    const CString text = GetLanguageText(L"KB.DIALOG", 820);
    ASSERT_FALSE(text.IsEmpty());
    const std::wstring chars(text.GetString());
    ASSERT_TRUE(std::all_of(chars.begin(), chars.end(), [](wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }));

    for (const wchar_t* file : {L"AlibabaPuHuiTi-Regular.ttf", L"AlibabaPuHuiTi-ExtraBold.ttf"}) {
        SCOPED_TRACE(testing::Message() << "fonts\\" << std::wstring(file).c_str());
        const std::wstring path = ProgramFolder() + L"fonts\\" + file;
        const std::wstring family = FamilyOfFile(path);
        ASSERT_FALSE(family.empty());
        ASSERT_GT(AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr), 0);
        HFONT font = CreateFontW(-28, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, family.c_str());
        ASSERT_NE(nullptr, font);

        const int width = 240, height = 48;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        DWORD* pixels = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
        HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
        std::fill(pixels, pixels + width * height, 0x00FFFFFFu);
        CRect rect(4, 4, width, height);
        MRender::DrawTextW(dc, rect, text, RGB(0, 0, 0), font, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        GdiFlush();

        // The face the text was drawn in is the private one, not a stand-in.
        HGDIOBJ previousFont = SelectObject(dc, font);
        wchar_t used[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, used);
        EXPECT_EQ(family, used);
        std::vector<int> ends(chars.size());
        SIZE extent{};
        GetTextExtentExPointW(dc, text, static_cast<int>(chars.size()), 0, nullptr, ends.data(), &extent);
        SelectObject(dc, previousFont);

        std::vector<std::vector<bool>> cells;
        for (size_t i = 0; i < chars.size(); ++i) {
            const int left = 4 + (i ? ends[i - 1] : 0), right = 4 + ends[i];
            std::vector<bool> ink;
            for (int y = 4; y < 4 + extent.cy && y < height; ++y) {
                for (int x = left; x < right && x < width; ++x) ink.push_back((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF);
            }
            EXPECT_GT(std::count(ink.begin(), ink.end(), true), static_cast<long>(ink.size() / 10)) << "cell " << i;
            for (const auto& earlier : cells) {
                if (earlier.size() == ink.size()) {
                    EXPECT_NE(earlier, ink) << "cell " << i << " repeats an earlier one";
                }
            }
            cells.push_back(ink);
        }
        SelectObject(dc, previousBitmap);
        const std::wstring weight = std::wstring(file).substr(15, wcslen(file) - 19);
        EXPECT_TRUE(SavePng(bitmap, TestOutputFile(L"shell_2052_text_" + weight + L".png")));
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteObject(font);
        RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
    }
}
