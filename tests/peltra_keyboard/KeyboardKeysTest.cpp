// The keyboard picture's keys: the built-in layout loaded into a picture made by class
// name, the centring offset, key indices, icons and the badge strip.
#include <functional>
#include <memory>

#include "KeyboardTestSupport.h"
#include "MPanel.h"
#include "PaintManager.h"

namespace {

// Checks how a KeyboardCtrl stores its keys, places its layout and loads its images. The control
// is made in a dialog window, by the panel factory, or directly on a RecordingParent whose counter
// shows whether an operation asked for a repaint. Keys go in through AddKeyItem and are read back
// as KEY_INFO pointers from GetKeyItems, so a changed record is seen through the same pointer
// until the list is cleared. KeyboardProbe at the end opens stored members that have no getter.
class KeyboardKeysTest : public KeyboardTest {};

TEST_F(KeyboardKeysTest, BuiltInLayoutLoadsCentredInARealWindow) {
    const KeyboardLayout layout = ReadBuiltInLayout();
    ASSERT_EQ(87u, layout.keys.size());
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenPictureWindow(dialog);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(dialog.GetControl(260), picture);
    picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
    picture->SetKeyState1Image(L"img_key_dks.png");
    picture->SetWidthAndHeight(layout.width, layout.height);
    for (const LayoutKey& key : layout.keys)
        picture->AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), L"", 0x232323);

    // The picture in the test window is 1200 by 450, and half of the space left over on each axis
    // becomes the offset.
    const POINT offset = picture->GetPictureOffset();
    EXPECT_EQ((1200 - layout.width) / 2, offset.x);
    EXPECT_EQ((450 - layout.height) / 2, offset.y);
    // The cell width is the strip width divided by the cell count, so a product of 96 over six
    // cells means cells 16 pixels wide.
    EXPECT_EQ(KeyboardCtrl::kBadgeCells * picture->GetBadgeCellSize().cx, 96);

    // GetKeyItems hands out pointers to the control's own records, so the lock is held for as long
    // as they are read.
    picture->EnterCriSec();
    const std::vector<KEY_INFO*> keys = picture->GetKeyItems();
    ASSERT_EQ(layout.keys.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const LayoutKey& want = layout.keys[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(i), keys[i]->index);
        EXPECT_EQ(want.code, keys[i]->code);
        EXPECT_STREQ(want.name.GetString(), keys[i]->name.GetString());
        // The stored rectangle is in layout pixels. The centring offset is kept apart and is not
        // added to it.
        EXPECT_TRUE(::EqualRect(&want.rect, &keys[i]->rect));
        EXPECT_EQ(0x232323u, keys[i]->color);
        // No single-row key is tall enough for the two-row Enter shape.
        EXPECT_LE(keys[i]->rect.bottom - keys[i]->rect.top, 48);
    }
    picture->LeaveCriSec();
    SaveScreenshot(dialog.Hwnd(), "keyboard_picture_built_in_layout");
    dialog.DestroyWindow();
}

TEST_F(KeyboardKeysTest, PanelFactoryMakesThePictureToo) {
    MPanel panel(nullptr, 1, CRect(0, 0, 100, 100), TRUE);
    // The panel is declared first, so the control is destroyed before the parent it points to.
    std::unique_ptr<MControl> made(
        MPanel::Factory().Create(L"KeyboardCtrl", &panel, 7, CRect(0, 0, 300, 200), nullptr, TRUE, TRUE));
    // The cast gives null both when the factory made nothing and when it made another kind of
    // control.
    auto* picture = dynamic_cast<KeyboardCtrl*>(made.get());
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(7u, picture->GetControlID());
    EXPECT_EQ(&panel, picture->GetParantObject());
    EXPECT_EQ(NoneMode, picture->GetKeyboardCtrlMode());
}

// Where layout pixel (0, 0) lands for a sequence of size and rectangle changes.
struct OffsetCase {
    const char* name;
    // An empty rectangle here means that the steps give the control its size later, or not at all.
    CRect created;
    std::function<void(KeyboardCtrl&)> steps;
    POINT expected;
};

// With a 1186 x 420 layout in a 1200 x 450 control the offset is (14 / 2, 30 / 2) = (7, 15). A
// 1301 x 503 layout gives -101 / 2 and -53 / 2, which truncate towards zero to -50 and -26, not
// down to -51 and -27.
TEST_F(KeyboardKeysTest, OffsetCentresTheLayoutByTruncatingDivision) {
    const CRect wide(0, 0, 1200, 450);
    // The offset starts at (6, 6) and stays there until both a layout size and a non-empty
    // rectangle have been set. An explicit size of 0 x 0 still counts as set in SetWidthAndHeight
    // and gives half the control, (600, 225).
    const OffsetCase cases[] = {
        {"layout smaller than the control", wide, [](KeyboardCtrl& k) { k.SetWidthAndHeight(1186, 420); }, {7, 15}},
        {"no layout size yet", wide, [](KeyboardCtrl&) {}, {6, 6}},
        {"layout size 0 x 0", wide, [](KeyboardCtrl& k) { k.SetWidthAndHeight(0, 0); }, {600, 225}},
        {"new rectangle with a 0 x 0 layout keeps the offset", wide,
         [](KeyboardCtrl& k) {
             k.SetWidthAndHeight(0, 0);
             // Centring again would give (400, 150); with a 0 x 0 layout the new rectangle leaves
             // the offset alone.
             k.SetControlRect(CRect(0, 0, 800, 300));
         },
         {600, 225}},
        {"layout wider than the control", wide, [](KeyboardCtrl& k) { k.SetWidthAndHeight(1301, 503); }, {-50, -26}},
        {"size before the rectangle", CRect(),
         [](KeyboardCtrl& k) {
             k.SetWidthAndHeight(100, 50);
             // The size given earlier is remembered and used now: (300 - 100) / 2 = 100 and (150 -
             // 50) / 2 = 50. The rectangle's own corner at (40, 40) is not part of the offset.
             k.SetControlRect(CRect(40, 40, 340, 190));
         },
         {100, 50}},
        {"size alone on an empty rectangle", CRect(), [](KeyboardCtrl& k) { k.SetWidthAndHeight(100, 50); }, {6, 6}},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent and control for each case keep one case's offset out of the next.
        RecordingParent parent;
        KeyboardCtrl picture(&parent, 5, c.created, TRUE);
        c.steps(picture);
        EXPECT_EQ(c.expected.x, picture.GetPictureOffset().x);
        EXPECT_EQ(c.expected.y, picture.GetPictureOffset().y);
    }
}

TEST_F(KeyboardKeysTest, SetControlRectRepaintsOnlyWhileVisible) {
    RecordingParent parent;
    KeyboardCtrl shown(&parent, 5, CRect(), TRUE);
    shown.SetControlRect(CRect(1, 2, 301, 202));
    EXPECT_EQ(1, parent.repaints);
    EXPECT_EQ(CRect(1, 2, 301, 202), parent.lastRect);
    EXPECT_EQ(1, parent.lastErase);
    EXPECT_EQ(&shown, parent.lastControl);
    // This moves the offset, yet the count stays at 1, so an owner that changes the size must ask
    // for the repaint itself.
    shown.SetWidthAndHeight(100, 100);
    EXPECT_EQ(1, parent.repaints) << "a new layout size does not repaint";

    RecordingParent hiddenParent;
    KeyboardCtrl hidden(&hiddenParent, 6, CRect(), FALSE);
    hidden.SetControlRect(CRect(0, 0, 300, 200));
    EXPECT_EQ(0, hiddenParent.repaints);
}

TEST_F(KeyboardKeysTest, IndicesRestartAfterClearAndByCodeEditsReachTheFirstKey) {
    RecordingParent parent;
    KeyboardCtrl picture(&parent, 5, CRect(0, 0, 400, 200), TRUE);
    EXPECT_EQ(0, picture.AddKeyItem(L"A", L"a", 4, CRect(0, 0, 40, 40), L"", 0x111111));
    EXPECT_EQ(1, picture.AddKeyItem(L"B", L"b", 5, CRect(40, 0, 80, 40), L"", 0x222222));
    // This key repeats code 4, so the edits by code below can show which of the two keys they
    // reach.
    EXPECT_EQ(2, picture.AddKeyItem(L"A2", L"a2", 4, CRect(80, 0, 120, 40), L"", 0x333333));

    picture.SetKeyItemInfo(4, L"Tap", ADVKEY_MT, L"hold");
    // One call replaces both the name and the description.
    picture.SetKeyDesc(5, L"Fn layer");
    picture.SetKeyColor(4, 0x0000FF);
    // No key has code 99, so nothing may change.
    picture.SetKeyItemInfo(99, L"none", 1, L"none");
    std::vector<KEY_INFO*> keys = picture.GetKeyItems();
    EXPECT_STREQ(L"Tap", keys[0]->name.GetString());
    EXPECT_EQ(ADVKEY_MT, keys[0]->type);
    EXPECT_STREQ(L"hold", keys[0]->tip1.GetString());
    EXPECT_EQ(0x0000FFu, keys[0]->color);
    EXPECT_STREQ(L"A2", keys[2]->name.GetString()) << "only the first key with the code";
    EXPECT_EQ(0x333333u, keys[2]->color);
    EXPECT_STREQ(L"Fn layer", keys[1]->name.GetString());
    EXPECT_STREQ(L"Fn layer", keys[1]->desc.GetString());
    EXPECT_EQ(0, parent.repaints) << "key edits leave the repaint to the owner";

    picture.ClearItem();
    EXPECT_TRUE(picture.GetKeyItems().empty());
    EXPECT_EQ(0, picture.AddKeyItem(L"C", L"c", 6, CRect(0, 0, 40, 40), L"", 0));
    // The list is fetched again because the pointers taken before ClearItem belong to the old
    // keys.
    keys = picture.GetKeyItems();
    ASSERT_EQ(1u, keys.size());
    const KEY_INFO& key = *keys[0];
    EXPECT_EQ(0, key.index);
    // The performance defaults of a new key.
    const int values[] = {key.type, key.checked, key.switchType, key.rapidTrigger, key.actuation,
                          key.pressSensitivity, key.releaseSensitivity, key.deadZoneState, key.topDeadZone,
                          key.bottomDeadZone, key.liveTravel, key.calibrationTravel, key.calibrationMaximum};
    // The two arrays are matched by position, so a field added to one needs its default at the
    // same place in the other.
    const int defaults[] = {0, 0, 0, 0, 36, 2, 5, 0, 2, 5, 0, 0, 0};
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(defaults[i], values[i]) << "value " << i;
}

TEST_F(KeyboardKeysTest, IconsAndBadgeStripComeFromTheSkinFolder) {
    RecordingParent parent;
    KeyboardCtrl picture(&parent, 5, CRect(0, 0, 400, 200), TRUE);
    picture.AddKeyItem(L"Icon", L"", 4, CRect(0, 0, 40, 40), L"icon\\img_key3.png", 0);
    picture.AddKeyItem(L"Missing", L"", 5, CRect(0, 0, 40, 40), L"icon\\no_such_icon.png", 0);
    picture.AddKeyItem(L"None", L"", 6, CRect(0, 0, 40, 40), L"", 0);
    const std::vector<KEY_INFO*> keys = picture.GetKeyItems();
    EXPECT_NE(nullptr, keys[0]->icon);
    EXPECT_EQ(14, keys[0]->iconWidth);
    EXPECT_EQ(14, keys[0]->iconHeight);
    // A file that cannot be found and an empty path end alike, with no icon and a size of zero.
    for (const KEY_INFO* key : {keys[1], keys[2]}) {
        EXPECT_EQ(nullptr, key->icon);
        EXPECT_EQ(0, key->iconWidth);
        EXPECT_EQ(0, key->iconHeight);
    }

    // The strip has six cells: 300 and 305 pixels both give cells 50 wide.
    for (const int width : {300, 305}) {
        // 305 / 6 is 50 in integer division, and the 5 pixels left over belong to no cell. The
        // height is taken whole.
        picture.SetKeyState1Image(WriteSkinImage(width, 12).c_str());
        EXPECT_EQ(50, picture.GetBadgeCellSize().cx) << width;
        EXPECT_EQ(12, picture.GetBadgeCellSize().cy) << width;
    }
    // A failed load drops the 50 x 12 cells of the strip before it instead of keeping them.
    picture.SetKeyState1Image(L"no_such_strip.png");
    EXPECT_EQ(0, picture.GetBadgeCellSize().cx);
    EXPECT_EQ(0, picture.GetBadgeCellSize().cy);
    EXPECT_EQ(0, parent.repaints) << "loading images does not repaint";
}

// Reads the stored values that no operation reports.
class KeyboardProbe : public KeyboardCtrl {
public:
    using KeyboardCtrl::KeyboardCtrl;
    DWORD KeyboardColor() const { return m_keyboardColor; }
    int AdvKeyType() const { return m_nAdvKeyType; }
    int PickFlag() const { return m_nAdvKeySelectFlag; }
    int FrameSelect() const { return m_nFrameSelect; }
    int HoverIndex() const { return m_nHoverIndex; }
    // Writes the members directly, so the shortcut rule can be tried on a control outside a
    // window.
    void SetShortcut(UINT key, UINT modifier) {
        m_nShortcutKey = key;
        m_nShortcutModifier = modifier;
    }
};

TEST_F(KeyboardKeysTest, StoredValuesAndTheShortcutRuleOfAPlainControl) {
    RecordingParent parent;
    KeyboardProbe picture(&parent, 5, CRect(0, 0, 400, 200), TRUE);
    EXPECT_EQ(0xFFFFFFFFu, picture.KeyboardColor());
    EXPECT_EQ(-1, picture.AdvKeyType());
    EXPECT_EQ(1, picture.PickFlag());
    EXPECT_EQ(-1, picture.HoverIndex());
    EXPECT_EQ(2, picture.GetPrecision()[1]);
    EXPECT_EQ(110, picture.GetPrecision()[5]);

    picture.SetKeyboardColor(RGB(0x12, 0x34, 0x56));
    // A COLORREF keeps red in its lowest byte, here 0x00563412, so storing it as ARGB swaps red
    // and blue and sets the alpha byte to 0xFF.
    EXPECT_EQ(0xFF123456u, picture.KeyboardColor()) << "COLORREF stored as opaque ARGB";
    picture.SetAdvkeyType(ADVKEY_SOCD);
    picture.SetAdvKeySelectFlag(0);
    picture.EnableFrameSelect(1);
    EXPECT_EQ(ADVKEY_SOCD, picture.AdvKeyType());
    EXPECT_EQ(0, picture.PickFlag());
    EXPECT_EQ(1, picture.FrameSelect());
    picture.SetKeyboardCtrlMode(PerfMode);
    EXPECT_EQ(PerfMode, picture.GetKeyboardCtrlMode());
    EXPECT_EQ(0, parent.repaints);

    // A panel handles no key; the picture reports its own shortcut as handled.
    EXPECT_EQ(0, picture.OnControlKeyDown('K', 1, 0));
    picture.SetShortcut('K', 0);
    EXPECT_EQ(1, picture.OnControlKeyDown('K', 1, 0));
    // Key and modifier must both match: J fails on the key, and K with modifier 4 fails on the
    // modifier.
    EXPECT_EQ(0, picture.OnControlKeyDown('J', 1, 0));
    EXPECT_EQ(0, picture.OnControlKeyDown('K', 1, 4));
}

}  // namespace
