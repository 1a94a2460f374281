// The shadow's settings without a window: defaults, ranges, copies, the class
// registration and the premultiplied colour.
#include <functional>
#include <string>

#include "ShadowTestSupport.h"

namespace {

// The settings a setter may touch, to see that a refused value changes nothing.
struct Settings {
    // The field order is the rule for each brace list below: size, sharpness, darkness, x offset,
    // y offset, colour. The defaults therefore read {0, 5, 150, 5, 5, 0}.
    int size, sharpness, darkness, x, y;
    DWORD color;
    bool operator==(const Settings&) const = default;
};

// Widens the shadow's narrow members to int, so a size of -35 compares and prints as a number and
// not as a character.
Settings Read(const ProbeShadow& s) {
    return {s.Size(), s.Sharpness(), s.Darkness(), s.Offset().x, s.Offset().y, s.Color()};
}

}  // namespace

TEST_F(ShadowTest, DefaultsAreTheDocumentedOnes) {
    ProbeShadow shadow;
    EXPECT_EQ((Settings{0, 5, 150, 5, 5, 0}), Read(shadow));
    EXPECT_EQ(0, shadow.IsShowShadow());
    EXPECT_EQ(0, shadow.IsDisableShadow());
    EXPECT_EQ(0, shadow.ImageMode());
    EXPECT_EQ(nullptr, shadow.Window());
}

// Each refused case lies one step outside a limit and has an accepted neighbour: size 36 is
// refused and 35 taken, darkness 256 is refused and 255 taken. SetPosition(0, -36) shows that the
// two offsets are stored together or not at all: x = 0 is in range, yet x stays 5.
TEST_F(ShadowTest, SettersAcceptTheirRangesAndRefuseTheRest) {
    struct Case {
        const char* call;
        std::function<BOOL(MShadow&)> set;
        BOOL answer;
        Settings after;  // from the defaults
    };
    const Case cases[] = {
        {"SetSize(36)", [](MShadow& s) { return s.SetSize(36); }, 0, {0, 5, 150, 5, 5, 0}},
        {"SetSize(-36)", [](MShadow& s) { return s.SetSize(-36); }, 0, {0, 5, 150, 5, 5, 0}},
        {"SetSize(-35)", [](MShadow& s) { return s.SetSize(-35); }, 1, {-35, 5, 150, 5, 5, 0}},
        {"SetSize(35)", [](MShadow& s) { return s.SetSize(35); }, 1, {35, 5, 150, 5, 5, 0}},
        {"SetSharpness(36)", [](MShadow& s) { return s.SetSharpness(36); }, 0, {0, 5, 150, 5, 5, 0}},
        {"SetSharpness(35)", [](MShadow& s) { return s.SetSharpness(35); }, 1, {0, 35, 150, 5, 5, 0}},
        {"SetSharpness(0)", [](MShadow& s) { return s.SetSharpness(0); }, 1, {0, 0, 150, 5, 5, 0}},
        {"SetDarkness(256)", [](MShadow& s) { return s.SetDarkness(256); }, 0, {0, 5, 150, 5, 5, 0}},
        {"SetDarkness(255)", [](MShadow& s) { return s.SetDarkness(255); }, 1, {0, 5, 255, 5, 5, 0}},
        {"SetPosition(0, -36)", [](MShadow& s) { return s.SetPosition(0, -36); }, 0, {0, 5, 150, 5, 5, 0}},
        {"SetPosition(36, 0)", [](MShadow& s) { return s.SetPosition(36, 0); }, 0, {0, 5, 150, 5, 5, 0}},
        {"SetPosition(35, -35)", [](MShadow& s) { return s.SetPosition(35, -35); }, 1, {0, 5, 150, 35, -35, 0}},
        {"SetColor(0xFF0000)", [](MShadow& s) { return s.SetColor(0xFF0000); }, 1, {0, 5, 150, 5, 5, 0xFF0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A fresh shadow for each case, because the expected settings are written as changes from
        // the defaults.
        ProbeShadow shadow;
        EXPECT_EQ(c.answer, c.set(shadow));
        EXPECT_EQ(c.after, Read(shadow));
    }
}

TEST_F(ShadowTest, CornerAndImageSettersAnswerAsTheirRangesSay) {
    ProbeShadow shadow;
    // One negative side refuses the whole rectangle: left stays 0 although the 1 passed for it
    // would be in range.
    EXPECT_EQ(0, shadow.SetShadowCorner(RECT{1, 2, -1, 4}));
    EXPECT_EQ(0, shadow.Corner().left);
    EXPECT_EQ(1, shadow.SetShadowCorner(RECT{1, 2, 3, 4}));
    EXPECT_EQ(4, shadow.Corner().bottom);
    // The cast names the string form of SetImage, which also has a form taking a number. A null
    // name is refused before image mode is switched on.
    EXPECT_EQ(0, shadow.SetImage(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(0, shadow.ImageMode());
    // A name that cannot be loaded still answers 1 and leaves image mode without an image.
    EXPECT_EQ(1, shadow.SetImage(L"no_such_shadow_image.png"));
    EXPECT_EQ(1, shadow.ImageMode());
    EXPECT_FALSE(shadow.HasImage());
    // The resource form answers 1 like the file form (no such resource here either).
    ProbeShadow byId;
    EXPECT_EQ(1, byId.SetImage(4242u));
    EXPECT_EQ(1, byId.ImageMode());
}

// The registration flag is static and so shared by the whole process. The first call has to find
// it unset, since the same call answers 0 once the flag is 1; only the second argument forces
// another registration.
TEST_F(ShadowTest, InitializeRegistersOnceUnlessAskedAgain) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    EXPECT_EQ(1, MShadow::Initialize(instance, false));
    EXPECT_EQ(1, MShadow::s_bHasInit);
    EXPECT_EQ(0, MShadow::Initialize(instance, false));
    EXPECT_EQ(1, MShadow::Initialize(instance, true));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    ASSERT_TRUE(::GetClassInfoExW(instance, L"ShadowWnd", &wc));
    EXPECT_EQ(static_cast<UINT>(CS_HREDRAW | CS_VREDRAW), wc.style);
}

TEST_F(ShadowTest, CopyShadowTakesOnlyValuesInRange) {
    ProbeShadow source;
    source.SetDarkness(90);
    source.SetColor(0x123456);
    source.ShowShadow(TRUE);
    source.Force(40, 36, 3, 40);  // size, sharpness and the y offset out of range
    ProbeShadow target;
    // The answer is 1 even though values were skipped. The x offset 3 is in range but comes with y
    // = 40, so the pair is dropped and the target keeps 5, 5.
    EXPECT_EQ(1, source.CopyShadow(&target));
    EXPECT_EQ((Settings{0, 5, 90, 5, 5, 0x123456}), Read(target));
    EXPECT_EQ(1, target.IsShowShadow());

    // All four values are in range now, negative ones included. Darkness and colour still hold
    // what was set on the source above, hence 90 and 0x123456 again.
    source.Force(-7, 2, -4, 6);
    EXPECT_EQ(1, source.CopyShadow(&target));
    EXPECT_EQ((Settings{-7, 2, 90, -4, 6, 0x123456}), Read(target));

    // Image mode copies the image, the corners and the size, and keeps the rest.
    ProbeShadow image;
    image.SetImage(L"no_such_shadow_image.png");
    image.SetShadowCorner(RECT{6, 7, 8, 9});
    image.SetSize(3);
    ProbeShadow imageTarget;
    EXPECT_EQ(1, image.CopyShadow(&imageTarget));
    EXPECT_EQ(1, imageTarget.ImageMode());
    EXPECT_EQ(9, imageTarget.Corner().bottom);
    EXPECT_EQ((Settings{3, 5, 150, 5, 5, 0}), Read(imageTarget));
    EXPECT_EQ(0, image.CopyShadow(nullptr));
}

// A channel becomes channel * alpha / 255, rounded down, and the top byte of the result is 0. For
// 0x102030 at alpha 200: 16 gives 12 (0x0C), 32 gives 25 (0x19) and 48 gives 37 (0x25). The last
// case shows that a set top byte in the colour is ignored.
TEST_F(ShadowTest, PreMultiplyScalesEachChannelByAlpha) {
    struct Case {
        COLORREF color;
        BYTE alpha;
        DWORD expected;
    };
    const Case cases[] = {
        {0x00FF0000, 255, 0x00FF0000}, {0x00FF0000, 150, 0x00960000}, {0x00FFFFFF, 0, 0x00000000},
        {0x00808080, 128, 0x00404040}, {0x00102030, 200, 0x000C1925}, {0xFF0000FF, 51, 0x00000033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.color) + " alpha " + std::to_string(c.alpha));
        EXPECT_EQ(c.expected, ProbeShadow::PreMultiply(c.color, c.alpha));
    }
}
