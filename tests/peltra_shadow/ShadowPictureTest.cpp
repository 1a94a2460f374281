// The generated shadow picture, drawn into a buffer (layered windows are not
// composited here, so what the shadow drew is checked, not the screen).
#include <vector>

#include "ShadowTestSupport.h"

namespace {

constexpr int kW = 200, kH = 150;  // the parent window

// The generated picture of a shadow for the parent, top-down access by (x, y).
struct Picture {
    std::vector<UINT32> bits;
    int w = 0, h = 0;
    UINT32 At(int x, int y) const { return bits[static_cast<size_t>(h - 1 - y) * w + x]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
};

Picture Generate(ProbeShadow& shadow, HWND parent) {
    RECT rc = WindowRect(parent);
    Picture p;
    p.w = rc.right - rc.left + 2 * shadow.Size();
    p.h = rc.bottom - rc.top + 2 * shadow.Size();
    p.bits.assign(static_cast<size_t>(p.w) * p.h, 0);
    shadow.MakeShadow(p.bits.data(), parent, &rc);
    return p;
}

}  // namespace

TEST_F(ShadowTest, ParentWithoutRegionGivesATransparentShadow) {
    CountingParent parent({100, 100, 100 + kW, 100 + kH});
    ProbeShadow shadow;
    shadow.SetSize(10);
    const Picture p = Generate(shadow, parent.Hwnd());
    for (UINT32 pixel : p.bits) ASSERT_EQ(0u, pixel);
}

TEST_F(ShadowTest, RoundedParentGetsASoftRedBorderWithItsOwnAreaCutOut) {
    CountingParent parent({100, 100, 100 + kW, 100 + kH});
    parent.Round(kW, kH);
    ProbeShadow shadow;
    ASSERT_EQ(1, shadow.SetSize(10));
    ASSERT_EQ(1, shadow.SetColor(0x00FF0000));
    const Picture p = Generate(shadow, parent.Hwnd());
    ASSERT_EQ(kW + 20, p.w);
    ASSERT_EQ(kH + 20, p.h);
    SaveShadowPng(L"shadow_generated_red.png", p.bits.data(), p.w, p.h);

    // Every pixel is alpha << 24 | red premultiplied by that alpha; green and blue 0.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const UINT32 pixel = p.At(x, y);
            ASSERT_EQ(ProbeShadow::PreMultiply(0x00FF0000, static_cast<BYTE>(pixel >> 24)), pixel & 0x00FFFFFF)
                << x << "," << y;
        }

    // The parent covers shadow columns 5..204 and rows 5..154 (offsets 5, 5 inside a
    // 10-pixel border): inside its rounded outline the shadow is cut out.
    const int parentLeft = 10 - 5, parentTop = 10 - 5;
    EXPECT_EQ(0u, p.At(parentLeft + kW / 2, parentTop + kH / 2));
    EXPECT_EQ(0u, p.At(parentLeft + 30, parentTop + 2));
    EXPECT_EQ(0u, p.At(parentLeft + kW - 3, parentTop + kH - 30));

    // Below and right of the parent the shadow is solid darkness next to the outline and
    // fades out towards the bitmap's edge.
    const int midX = parentLeft + kW / 2;
    EXPECT_EQ(150, p.Alpha(midX, parentTop + kH));
    int previous = 256;
    for (int y = parentTop + kH; y < p.h; ++y) {
        EXPECT_LE(p.Alpha(midX, y), previous) << "row " << y;
        previous = p.Alpha(midX, y);
    }
    EXPECT_LT(p.Alpha(midX, p.h - 1), 150);
    EXPECT_LT(p.Alpha(p.w - 1, parentTop + kH / 2), p.Alpha(parentLeft + kW + 1, parentTop + kH / 2));
    // The rounded corner: the far corner pixel stays clear, the border beside it does not.
    EXPECT_EQ(0, p.Alpha(p.w - 1, p.h - 1));
    EXPECT_GT(p.Alpha(midX, 2), 0);
}

TEST_F(ShadowTest, RenderingDrawsNothingWithSizeZeroOrWithoutAnImage) {
    CountingParent parent({100, 100, 100 + kW, 100 + kH});
    parent.Round(kW, kH);
    RECT rc = WindowRect(parent.Hwnd());
    std::vector<UINT32> bits(static_cast<size_t>(kW + 40) * (kH + 40), 0);
    ProbeShadow generated;  // size 0
    EXPECT_FALSE(generated.RenderShadow(bits.data(), kW, kH, parent.Hwnd(), &rc));
    ProbeShadow image;
    image.SetImage(L"no_such_shadow_image.png");
    image.SetShadowCorner(RECT{20, 20, 20, 20});
    EXPECT_FALSE(image.RenderShadow(bits.data(), kW + 40, kH + 40, parent.Hwnd(), &rc));
    for (UINT32 pixel : bits) ASSERT_EQ(0u, pixel);
}
