// The key test's keyboard picture on a real window: centring, the frame, the key marks by
// state, the repaint requests and the key labels.
#include <functional>
#include <memory>

#include "ControlFactory.h"
#include "KeyboardTestCtrl.h"
#include "KeyboardTestSupport.h"
#include "MPanel.h"

namespace {

constexpr DWORD kFill = 0xE8E8E8;
constexpr DWORD kGrey = 0x646464;
constexpr DWORD kRed = 0xE74250;
constexpr DWORD kGreen = 0x21A939;

bool Near(DWORD a, DWORD b, int tolerance = 6) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The dialog's key test layout is 1186 x 420 in a control 1200 x 450 at (10, 10).
constexpr int kLeft = 10;
constexpr int kTop = 10;

class KeyTestKeyboardTest : public KeyboardTest {
protected:
    KeyboardTestCtrl* Open() {
        if (!dialog.Open(1220, 470)) return nullptr;
        auto* picture = dynamic_cast<KeyboardTestCtrl*>(
            dialog.CreateControl(L"KeyboardTestCtrl", 32, CRect(kLeft, kTop, kLeft + 1200, kTop + 450), nullptr, TRUE,
                                 TRUE));
        if (picture) {
            picture->SetTextColor(Gdiplus::Color(0xFF000000));
            picture->ClearItem();
            picture->SetWidthAndHeight(1186, 420);
        }
        return picture;
    }
    // The window pixel of a control pixel.
    static DWORD At(const WindowPicture& p, int x, int y) { return p.Rgb(kLeft + x, kTop + y); }
    // Outline (left edge, half way down) and corner mark of a key in layout pixels.
    static DWORD Outline(const WindowPicture& p, POINT offset, const RECT& key) {
        return At(p, offset.x + key.left + 2, offset.y + (key.top + key.bottom) / 2);
    }
    static DWORD Corner(const WindowPicture& p, POINT offset, const RECT& key) {
        return At(p, offset.x + key.right - 3, offset.y + key.top + 4);
    }

    KeyboardDialog dialog;
};

TEST_F(KeyTestKeyboardTest, LayoutIsCentredInsideAFrameWiderThanTheControl) {
    KeyboardTestCtrl* picture = Open();
    ASSERT_NE(nullptr, picture);
    const RECT key{0, 0, 60, 60};
    picture->AddKeyItem(L"A", 4, L"", CRect(key));
    EXPECT_EQ(7, picture->GetPictureOffset().x);
    EXPECT_EQ(15, picture->GetPictureOffset().y);

    const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
    ASSERT_EQ(1220, p.cx);
    // The frame spans x -23 to 1223 at y 3: only its top and bottom edges fall inside.
    EXPECT_TRUE(Near(kGrey, At(p, 600, 3), 16)) << std::hex << At(p, 600, 3);
    EXPECT_TRUE(Near(kGrey, At(p, 600, 446), 16)) << std::hex << At(p, 600, 446);
    EXPECT_FALSE(Near(kGrey, At(p, 0, 200), 16)) << "the frame's left edge lies outside the control";
    // The key at layout (0, 0) is drawn at (7, 15): its fill and its grey outline.
    EXPECT_TRUE(Near(kFill, At(p, 7 + 10, 15 + 50)));
    EXPECT_TRUE(Near(kGrey, Outline(p, {7, 15}, key)));
    EXPECT_TRUE(Near(kFill, Corner(p, {7, 15}, key)));
    EXPECT_FALSE(Near(kFill, At(p, 5, 50))) << "nothing drawn left of the key";

    // A new rectangle centres the layout again, truncating towards zero when it is wider
    // than the control.
    picture->SetControlRect(CRect(kLeft, kTop, kLeft + 801, kTop + 301));
    EXPECT_EQ(-192, picture->GetPictureOffset().x);
    EXPECT_EQ(-59, picture->GetPictureOffset().y);
    dialog.DestroyWindow();
}

TEST_F(KeyTestKeyboardTest, RealLayoutKeysAreMarkedByState) {
    const KeyboardLayout layout = ReadBuiltInLayout();
    ASSERT_EQ(87u, layout.keys.size());
    KeyboardTestCtrl* picture = Open();
    ASSERT_NE(nullptr, picture);
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        const LayoutKey& key = layout.keys[i];
        EXPECT_EQ(static_cast<int>(i), picture->AddKeyItem(key.name, key.code, L"", CRect(key.rect)));
    }
    const POINT offset = picture->GetPictureOffset();
    EXPECT_EQ(7, offset.x);
    EXPECT_EQ(15, offset.y);
    const LayoutKey& probe = layout.keys[20];
    const LayoutKey& other = layout.keys[40];

    struct StateCase {
        const char* name;
        std::function<void(KeyboardTestCtrl&)> step;
        DWORD outline;
        DWORD corner;
    };
    const StateCase cases[] = {
        {"untested", [](KeyboardTestCtrl&) {}, kGrey, kFill},
        {"held down", [&](KeyboardTestCtrl& k) { k.SetKeyState(probe.code, 1); }, kRed, kRed},
        {"released", [&](KeyboardTestCtrl& k) { k.SetKeyState(probe.code, 2); }, kGreen, kGreen},
        {"unknown state", [&](KeyboardTestCtrl& k) { k.SetKeyState(probe.code, 3); }, kGrey, kFill},
        {"tested again then reset",
         [&](KeyboardTestCtrl& k) {
             k.SetKeyState(probe.code, 2);
             k.ResetKeyState();
         },
         kGrey, kFill},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(*picture);
        const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
        EXPECT_TRUE(Near(c.outline, Outline(p, offset, probe.rect))) << std::hex << Outline(p, offset, probe.rect);
        EXPECT_TRUE(Near(c.corner, Corner(p, offset, probe.rect))) << std::hex << Corner(p, offset, probe.rect);
        // No other key changes with it.
        EXPECT_TRUE(Near(kGrey, Outline(p, offset, other.rect)));
        EXPECT_TRUE(Near(kFill, Corner(p, offset, other.rect)));
    }

    // Some keys held, some tested, for the eye.
    for (size_t i = 0; i < layout.keys.size(); i += 3) picture->SetKeyState(layout.keys[i].code, 2);
    for (size_t i = 1; i < layout.keys.size(); i += 7) picture->SetKeyState(layout.keys[i].code, 1);
    SaveScreenshot(dialog.Hwnd(), "key_test_keyboard");
    dialog.DestroyWindow();
}

TEST_F(KeyTestKeyboardTest, UnknownCodeChangesNoKeyButStillRepaints) {
    RecordingParent parent;
    KeyboardTestCtrl picture(&parent, 32, CRect(0, 0, 1200, 450), TRUE);
    picture.AddKeyItem(L"A", 4, L"", CRect(0, 0, 60, 60));
    picture.AddKeyItem(L"A", 4, L"", CRect(60, 0, 120, 60));
    picture.SetKeyState(4, 1);
    EXPECT_EQ(1, picture.GetKeyState(4)) << "the first key with the code";

    const int before = parent.repaints;
    picture.SetKeyState(99, 2);
    EXPECT_EQ(before + 1, parent.repaints);
    EXPECT_EQ(&picture, parent.lastControl);
    EXPECT_EQ(1, picture.GetKeyState(4));
    EXPECT_EQ(-1, picture.GetKeyState(99));

    picture.ClearItem();
    EXPECT_EQ(-1, picture.GetKeyState(4));
    EXPECT_EQ(0, picture.AddKeyItem(L"B", 5, L"", CRect(0, 0, 60, 60)));
    EXPECT_EQ(1, picture.AddKeyItem(L"C", 6, L"", CRect(60, 0, 120, 60)));

    // Hidden: the states change without a repaint request.
    picture.SetVisible(FALSE);
    const int hidden = parent.repaints;
    picture.SetKeyState(5, 2);
    picture.ResetKeyState();
    EXPECT_EQ(hidden, parent.repaints);
}

TEST_F(KeyTestKeyboardTest, KeyShowsItsImageOrItsNameWhenTheImageIsMissing) {
    KeyboardTestCtrl* picture = Open();
    ASSERT_NE(nullptr, picture);
    const std::wstring image = WriteSkinImage(20, 20);
    const RECT withImage{100, 100, 160, 160};
    const RECT missing{200, 100, 260, 160};
    const RECT named{300, 100, 360, 160};
    picture->AddKeyItem(L"W", 26, image.c_str(), CRect(withImage));
    picture->AddKeyItem(L"W", 27, L"no_such_key_image.png", CRect(missing));
    picture->AddKeyItem(L"", 28, L"", CRect(named));
    const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
    // The image at its own size, centred in the key.
    EXPECT_TRUE(Near(0xC83C3C, At(p, 7 + 130, 15 + 130))) << std::hex << At(p, 7 + 130, 15 + 130);
    EXPECT_TRUE(Near(kFill, At(p, 7 + 112, 15 + 130)));
    // The key whose image is missing shows its name: dark label pixels on the fill; the
    // key without name shows none.
    auto darkPixels = [&](const RECT& key) {
        int dark = 0;
        for (int y = key.top + 8; y < key.bottom - 4; ++y)
            for (int x = key.left + 6; x < key.right - 6; ++x)
                if ((At(p, 7 + x, 15 + y) & 0xFF) < 0x80) ++dark;
        return dark;
    };
    EXPECT_GT(darkPixels(missing), 3);
    EXPECT_EQ(0, darkPixels(named));
    dialog.DestroyWindow();
}

TEST_F(KeyTestKeyboardTest, BothFactoriesMakeThePicture) {
    MPanel panel(nullptr, 1, CRect(0, 0, 100, 100), TRUE);
    for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
        std::unique_ptr<MControl> made(
            factory->Create(L"KeyboardTestCtrl", &panel, 32, CRect(0, 0, 300, 200), nullptr, FALSE, TRUE));
        auto* picture = dynamic_cast<KeyboardTestCtrl*>(made.get());
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(32u, picture->GetControlID());
        EXPECT_EQ(&panel, picture->GetParantObject());
        EXPECT_FALSE(picture->IsVisible());
    }
}

}  // namespace
