// Skin images decoded once for the whole process: windows that load the same file share
// one decoded image, which lives as long as any of them holds it.
#include <memory>
#include <string>

#include "Manager.h"
#include "PaintTestSupport.h"
#include "SharedImages.h"

namespace {

std::unique_ptr<PaintHost> OpenHost(int x) {
    auto host = std::make_unique<PaintHost>();
    EXPECT_NE(nullptr, host->OpenInactive(CRect(x, 0, x + 60, 40)));
    return host;
}

CString SkinPath(const std::wstring& file) { return GetSkinFolder() + file.c_str(); }

}  // namespace

TEST_F(PaintTest, WindowsLoadingTheSameSkinFileShareOneDecodedImage) {
    ScopedPaintCapture capture;
    const std::wstring file = WriteSkinPng(L"shared_bk_", 60, 40, 0xFF2080C0);
    auto first = OpenHost(0);
    auto second = OpenHost(100);

    // The first window's background, the second's background and a control image of the
    // second: one decoded image.
    ASSERT_TRUE(first->manager.LoadBKImage(CString(file.c_str())));
    ASSERT_TRUE(second->manager.LoadBKImage(CString(file.c_str())));
    ImgResInfo* strip = second->manager.AddImgResInfo(file.c_str(), 2);
    ASSERT_NE(nullptr, strip);
    std::weak_ptr<Gdiplus::Image> shared = SharedImages::FromFile(SkinPath(file));
    ASSERT_FALSE(shared.expired());
    EXPECT_EQ(shared.lock().get(), strip->image);
    EXPECT_EQ(30, strip->width);
    // The path's letter case names the same file.
    CString upper = SkinPath(file);
    upper.MakeUpper();
    EXPECT_EQ(shared.lock(), SharedImages::FromFile(upper));

    // The first window goes; the second still draws the image it shares.
    first.reset();
    ASSERT_FALSE(shared.expired());
    ::InvalidateRect(second->Hwnd(), nullptr, FALSE);
    PaintNow(second->Hwnd());
    ASSERT_EQ(static_cast<PaintManager*>(&second->manager), Captured().manager);
    EXPECT_EQ(0x2080C0u, Captured().Rgb(30, 20));
    SaveTestOutput(L"shared_image_after_first_window_closed.png", Captured().pixels.data(), Captured().cx,
                   Captured().cy);

    // With the last holder gone the image is freed, and a later load decodes it again.
    second.reset();
    EXPECT_TRUE(shared.expired());
    SharedImages::Image again = SharedImages::FromFile(SkinPath(file));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(60u, again->GetWidth());
    again.reset();
    ::DeleteFileW(SkinPath(file));
}

TEST_F(PaintTest, MissingSkinFilesAndResourcesGiveNoImage) {
    EXPECT_EQ(nullptr, SharedImages::FromSkinFolder(nullptr));
    EXPECT_EQ(nullptr, SharedImages::FromSkinFolder(L""));
    EXPECT_EQ(nullptr, SharedImages::FromSkinFolder(L"no_such_shared_image.png"));
    EXPECT_EQ(nullptr, SharedImages::FromResource(Manager::m_hInstance, 47113, CString(L"PNG")));
}
