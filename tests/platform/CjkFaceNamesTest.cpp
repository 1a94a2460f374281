// The Wine prefix the programs run in answers the usual Windows face names of Chinese
// text with a face that has Chinese glyphs, so plain GDI text asked in those faces (the
// updater's, system controls') draws Chinese instead of empty boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CjkFaceNamesTest, WindowsChineseFacesResolveToAFaceWithEveryGlyph) {
    const std::wstring text = L"\u5347\u7EA7\u6210\u529F\u8BF7\u8FDE\u63A5\u952E\u76D8";  // "升级成功请连接键盘"
    const wchar_t* faces[] = {L"Microsoft YaHei", L"\u5FAE\u8F6F\u96C5\u9ED1", L"SimSun", L"\u5B8B\u4F53", L"NSimSun",
                              L"SimHei", L"\u9ED1\u4F53", L"Microsoft JhengHei", L"PMingLiU"};
    HDC dc = CreateCompatibleDC(nullptr);
    for (const wchar_t* const& face : faces) {
        SCOPED_TRACE(testing::Message() << "face " << (&face - faces));
        HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
        HGDIOBJ previous = SelectObject(dc, font);
        std::vector<WORD> glyphs(text.size());
        ASSERT_EQ(static_cast<DWORD>(text.size()),
                  GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                   GGI_MARK_NONEXISTING_GLYPHS));
        for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_NE(0xFFFF, glyphs[i]) << "character " << i;
        // The program asks for the face by its Windows name and gets it under that name.
        wchar_t used[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, used);
        EXPECT_EQ(std::wstring(face), used);
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
}
