// The window's image cache and its background image, with skin files written by the test.
#include <gtest/gtest.h>

#include <string>

#include "ControlTestSupport.h"
#include "Manager.h"

namespace {

class ImageCacheTest : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        m_folder = EnsureSkinFolder();
        m_prefix = L"imgcache_" + std::to_wstring(::GetCurrentProcessId()) + L"_";
    }
    void TearDown() override {
        for (const std::wstring& name : m_written) ::DeleteFileW((m_folder + name).c_str());
        GdiplusTest::TearDown();
    }
    // A skin file name unique to this test process; written when w > 0.
    std::wstring SkinFile(const wchar_t* stem, int w = 0, int h = 0) {
        std::wstring name = m_prefix + stem + L".png";
        if (w > 0) {
            EXPECT_TRUE(WritePng(m_folder + name, w, h, 0xFF20A040));
            m_written.push_back(name);
        }
        return name;
    }

    std::wstring m_folder;
    std::wstring m_prefix;
    std::vector<std::wstring> m_written;
};

}  // namespace

TEST_F(ImageCacheTest, ControlsAskingForTheSameFileShareOneLoad) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    const std::wstring strip = SkinFile(L"strip", 120, 30);

    ImgResInfo* first = pm.AddImgResInfo(strip.c_str(), 4);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, first->image);
    EXPECT_EQ(30, first->width);
    EXPECT_EQ(30, first->height);
    EXPECT_EQ(4, first->count);
    EXPECT_EQ(CString(strip.c_str()), first->name);
    EXPECT_EQ(0u, first->resID);

    // Another control, another cell count: the entry of the first request.
    ImgResInfo* second = pm.AddImgResInfo(strip.c_str(), 2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->image, second->image);
    EXPECT_EQ(30, second->width);

    // A cell count below 1 counts as one cell.
    const std::wstring single = SkinFile(L"single", 50, 10);
    for (int count : {0, -3}) {
        HostWindow other;
        ASSERT_NE(nullptr, other.CreateHost());
        ImgResInfo* entry = other.manager.AddImgResInfo(single.c_str(), count);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(50, entry->width);
        EXPECT_EQ(1, entry->count);
    }
}

TEST_F(ImageCacheTest, MissingFileGivesNoneUntilItExists) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    const std::wstring late = SkinFile(L"late");
    EXPECT_EQ(nullptr, pm.AddImgResInfo(late.c_str(), 1));
    EXPECT_EQ(nullptr, pm.AddImgResInfo(nullptr, 1));
    SkinFile(L"late", 16, 8);
    ImgResInfo* entry = pm.AddImgResInfo(late.c_str(), 1);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(16, entry->width);

    // Resources that the application and the library do not have.
    EXPECT_EQ(nullptr, pm.AddImgResInfo(4711u, L"PNG", 1, TRUE));
    EXPECT_EQ(nullptr, pm.AddImgResInfo(4711u, L"PNG", 1, FALSE));

    // A corrupt file is refused too.
    const std::wstring corrupt = m_prefix + L"corrupt.png";
    HANDLE file = ::CreateFileW((m_folder + corrupt).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, "not a picture", 13, &written, nullptr);
    ::CloseHandle(file);
    m_written.push_back(corrupt);
    EXPECT_EQ(nullptr, pm.AddImgResInfo(corrupt.c_str(), 1));
}

TEST_F(ImageCacheTest, EachWindowKeepsItsOwnCacheUntilItEnds) {
    const std::wstring shared = SkinFile(L"shared", 20, 20);
    HostWindow one, two;
    ASSERT_NE(nullptr, one.CreateHost());
    ASSERT_NE(nullptr, two.CreateHost());
    ImgResInfo* a = one.manager.AddImgResInfo(shared.c_str(), 1);
    ImgResInfo* b = two.manager.AddImgResInfo(shared.c_str(), 1);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // Each window has an entry of its own; the decoded image is one for the process.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->image, b->image);

    // After the window ends, a new request loads the file again.
    EXPECT_TRUE(::DestroyWindow(one.Hwnd()));
    ImgResInfo* again = one.manager.AddImgResInfo(shared.c_str(), 1);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(20, again->width);
}

TEST_F(ImageCacheTest, BackgroundImageLoadsFromTheSkinFolder) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    const std::wstring back = SkinFile(L"back", 64, 48);
    EXPECT_TRUE(host.manager.LoadBKImage(CString(back.c_str())));
    EXPECT_FALSE(host.manager.LoadBKImage(CString(SkinFile(L"absent").c_str())));
    EXPECT_TRUE(host.manager.LoadBKImage(CString(back.c_str())));
    EXPECT_FALSE(host.manager.LoadBKImage(4711u, L"PNG"));
}
