// Which fit of a caption is taken again: the one for the same face, style, text and
// box, whatever family object names the face.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "../support/GdiplusTest.h"
#include "CaptionFitter.h"

namespace {

using CaptionFitterTest = GdiplusTest;

// A caption that fits its box at a larger size in a narrow face than in a wide one.
const wchar_t kFittedCaption[] = L"Calculator";
const CaptionFitter::Box kFittedBox{56, 14, 12, 6, false};

CaptionFitter::Caption FitWithFreshFitter(Gdiplus::Graphics& g, const wchar_t* face) {
    Gdiplus::FontFamily family(face);
    EXPECT_EQ(family.GetLastStatus(), Gdiplus::Ok) << "the face is installed";
    CaptionFitter fitter;
    return fitter.Fit(g, &family, Gdiplus::FontStyleRegular, kFittedCaption, kFittedBox);
}

}  // namespace

// A control's family is a fresh clone at each drawing, and a freed clone's address is
// often the next clone's: a fit made for one face is not taken for another face whose
// family lies at the same address, nor one made for a face taken for another.
TEST_F(CaptionFitterTest, AFitIsTakenForTheSameFaceNotForTheSameFamilyAddress) {
    Gdiplus::Bitmap surface(64, 64, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&surface);
    const CaptionFitter::Caption narrow = FitWithFreshFitter(g, L"Liberation Sans"), wide = FitWithFreshFitter(g, L"Liberation Mono");
    ASSERT_GT(narrow.size, 0);
    ASSERT_GT(wide.size, 0);
    ASSERT_NE(narrow.size, wide.size) << "the two faces must fit the caption at different sizes";

    CaptionFitter fitter;
    alignas(Gdiplus::FontFamily) unsigned char place[sizeof(Gdiplus::FontFamily)];
    struct Step {
        const char* what;
        const wchar_t* face;
        int size;
    };
    const Step steps[] = {{"the narrow face", L"Liberation Sans", narrow.size},
                          {"the wide face where the narrow one's family was", L"Liberation Mono", wide.size},
                          {"the narrow face again at that address", L"Liberation Sans", narrow.size}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        auto* family = ::new (static_cast<void*>(place)) Gdiplus::FontFamily(step.face);
        ASSERT_EQ(family->GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(fitter.Fit(g, family, Gdiplus::FontStyleRegular, kFittedCaption, kFittedBox).size, step.size);
        std::destroy_at(family);
    }
}
