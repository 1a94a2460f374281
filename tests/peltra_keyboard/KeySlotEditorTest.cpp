// The MT and SOCD key-slot editors on a real window: keys put into slots by type, slot
// selection by click and by drag-over, the release notifications, the slot layouts by
// pixel, and the picture of all the advanced-key editors.
#include <string>
#include <tuple>
#include <vector>

#include "KeyboardTestSupport.h"
#include "KeyDKSCtrl.h"
#include "KeyMTCtrl.h"
#include "KeySOCDCtrl.h"
#include "Manager.h"

namespace {

// A window that records the notifications of its controls.
class SlotDialog : public KeyboardDialog {
public:
    // Stores the notification in order of arrival and answers 0. Both parameters are narrowed to
    // UINT so that they compare directly with the expected tuples.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({ctrlId, code, static_cast<UINT>(wParam), static_cast<UINT>(lParam)});
        return 0;
    }
    // Control id, code, wParam and lParam. It grows over the whole test, so a test that compares
    // it clears it first.
    std::vector<std::tuple<UINT, UINT, UINT, UINT>> messages;
};

enum class Kind { MT, SOCD };

// Selects an editor class and the type that is passed to its SetCtrlType. The same type number can
// mean different layouts for MT and SOCD: type 8 draws two slots in SOCD and none in MT.
struct Editor {
    Kind kind;
    int type;
    const wchar_t* cls() const { return kind == Kind::MT ? L"KeyMTCtrl" : L"KeySOCDCtrl"; }
};

class KeySlotEditorTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        ASSERT_NE(nullptr, dialog.Open(640, 420));
    }
    // The window is destroyed before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        dialog.DestroyWindow();
        KeyboardTest::TearDown();
    }
    // Runs body on the editor made by the window's factory at rect, with its slots added.
    template <typename Body>
    void With(const Editor& e, CRect rect, std::initializer_list<int> slotValues, Body body) {
        // The serial number gives each editor of a test its own id, starting at 46, so
        // notifications can be matched to their sender. The editor stays in the window after With
        // returns.
        MControl* made = dialog.CreateControl(e.cls(), 45 + ++serial, rect, nullptr, TRUE, TRUE);
        ASSERT_NE(nullptr, made);
        // A generic lambda, because the two editor classes are handled by their concrete types.
        // The body is compiled for both and must therefore take its editor as auto&. A failed
        // assertion leaves only this lambda, not the calling test.
        auto setUp = [&](auto* editor) {
            ASSERT_NE(nullptr, editor);
            editor->SetCtrlType(e.type);
            for (int value : slotValues) editor->AddItem(L"", value);
            body(*editor);
        };
        if (e.kind == Kind::MT)
            setUp(dynamic_cast<KeyMTCtrl*>(made));
        else
            setUp(dynamic_cast<KeySOCDCtrl*>(made));
    }
    template <typename E>
    static std::tuple<std::wstring, int, int> Slot(E& editor, int index) {
        // The start values are ones that no slot holds. If GetItemValue leaves them alone, as it
        // does for an index without a slot, they come back as "kept", -7, -7.
        CString name = L"kept";
        int code = -7, second = -7;
        editor.GetItemValue(index, name, code, second);
        return {name.GetString(), code, second};
    }
    // Drawing gives the slots their places, so mouse and drag steps that should hit a slot need it
    // first. The picture is thrown away.
    void Paint() { PaintWindowPicture(dialog.Hwnd()); }
    // Sends the message straight to the window in client coordinates. Moves carry no button, while
    // press and release both carry the left button flag.
    void Mouse(UINT msg, POINT pt) {
        ::SendMessageW(dialog.Hwnd(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }

    SlotDialog dialog;
    int serial = 0;
    const CRect rect{20, 20, 300, 100};
};

using SlotValue = std::tuple<std::wstring, int, int>;

TEST_F(KeySlotEditorTest, KeysGoIntoSlotsAsTheTypeSays) {
    struct Case {
        Editor editor;
        std::vector<int> slots;          // values the slots are added with
        std::vector<SlotValue> after;    // every slot after the keys K1, K2, K3
        int current;                     // after the keys
    };
    // In MT type 2 each key moves the selection on: K1 fills slot 0, K2 fills slot 1, and K3 finds
    // the selection at 2, past the end, and is dropped. In the other three rows the selection
    // stays at 0, so K3 overwrites K1 and K2 there and a second slot keeps its initial value.
    const Case cases[] = {
        {{Kind::MT, 2}, {1, 2}, {{L"K1", 11, 0}, {L"K2", 12, 1}}, 2},
        {{Kind::MT, 4}, {1}, {{L"K3", 13, 2}}, 0},
        {{Kind::SOCD, 8}, {1, 2}, {{L"K3", 13, 2}, {L"", 2, 0}}, 0},
        {{Kind::SOCD, 10}, {1, 2}, {{L"K3", 13, 2}, {L"", 2, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.editor.cls() << " type " << c.editor.type);
        // The slots are added inside the body, because With takes an initializer list and that
        // cannot be made from the vector of the case.
        With(c.editor, rect, {}, [&](auto& editor) {
            for (int value : c.slots) editor.AddItem(L"", value);
            // The value given to AddItem becomes the code of the slot; the name is empty and the
            // second value 0.
            EXPECT_EQ(SlotValue(L"", 1, 0), Slot(editor, 0)) << "a fresh slot";
            for (int k = 0; k < 3; ++k) {
                editor.SetCurValue(k == 0 ? L"K1" : k == 1 ? L"K2" : L"K3", 11 + k, k);
                Paint();  // a toggle editor goes back to its one slot at every drawing
            }
            for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(c.after[i], Slot(editor, static_cast<int>(i))) << i;
            // One past the last slot and -1 are both refused, and the caller's variables keep
            // their values.
            EXPECT_EQ(SlotValue(L"kept", -7, -7), Slot(editor, static_cast<int>(c.slots.size())));
            EXPECT_EQ(SlotValue(L"kept", -7, -7), Slot(editor, -1));
            EXPECT_EQ(c.current, editor.GetCurItem());
            editor.SetItemValue(static_cast<int>(c.slots.size()), L"X", 1, 1);
            // Writes by index whatever the selection is. In MT type 2 the selection is at 2 by
            // now, and slot 0 still changes.
            editor.SetItemValue(0, L"Y", 99, 3);
            EXPECT_EQ(SlotValue(L"Y", 99, 3), Slot(editor, 0));
        });
    }
}

TEST_F(KeySlotEditorTest, AfterDeleteAllItemsNoSlotTakesKeysUntilOneIsSelected) {
    for (const Editor& e : {Editor{Kind::MT, 2}, Editor{Kind::SOCD, 8}}) {
        SCOPED_TRACE(e.type);
        With(e, rect, {1, 2}, [&](auto& editor) {
            editor.DeleteAllItems();
            // A new editor starts with slot 0 selected, but deleting sets the selection to -2, and
            // adding slots does not bring it back. Keys are ignored until SetSelectItem names a
            // slot.
            EXPECT_EQ(-2, editor.GetCurItem());
            editor.AddItem(L"", 1);
            editor.AddItem(L"", 2);
            editor.SetCurValue(L"A", 4, 0);
            EXPECT_EQ(SlotValue(L"", 1, 0), Slot(editor, 0));
            EXPECT_EQ(SlotValue(L"", 2, 0), Slot(editor, 1));
            editor.SetSelectItem(1);
            editor.SetCurValue(L"A", 4, 0);
            EXPECT_EQ(SlotValue(L"A", 4, 0), Slot(editor, 1));
        });
    }
}

TEST_F(KeySlotEditorTest, DragOverSelectsTheSlotUnderThePointerAndLeavingSelectsNone) {
    for (const Editor& e : {Editor{Kind::MT, 2}, Editor{Kind::SOCD, 8}}) {
        SCOPED_TRACE(e.type);
        With(e, rect, {1, 2}, [&](auto& editor) {
            // The point would be inside the first slot, but before any drawing the slots have no
            // place to hit. The selection stays at its initial 0 and nothing is hovered.
            editor.DragMove(CPoint(rect.left + 40, rect.top + 35));
            EXPECT_EQ(0, editor.GetCurItem()) << "no slot before the first drawing";
            EXPECT_EQ(-1, editor.GetHoverItem());
            Paint();
            // Left edge of the second slot, which is closer to the first in the SOCD editor. A
            // slot is about 60 wide, so offsets of 5 and 50 are both inside it.
            const int second = e.kind == Kind::MT ? 90 : 85;
            editor.DragMove(CPoint(rect.left + second + 5, rect.top + 35));
            EXPECT_EQ(1, editor.GetCurItem());
            editor.DragMove(CPoint(rect.left + second + 50, rect.top + 35));
            EXPECT_EQ(1, editor.GetCurItem()) << "still in the slot";
            editor.DragMove(CPoint(rect.right + 10, rect.top + 35));
            // Unlike the start state, leaving selects no slot, so the key set next must not land
            // in either of them.
            EXPECT_EQ(-1, editor.GetCurItem()) << "left the editor";
            editor.SetCurValue(L"A", 4, 0);
            EXPECT_EQ(SlotValue(L"", 1, 0), Slot(editor, 0));
            EXPECT_EQ(SlotValue(L"", 2, 0), Slot(editor, 1));
        });
    }
}

TEST_F(KeySlotEditorTest, ReleaseOverAHoveredSlotNotifiesAndMakesItCurrent) {
    struct Case {
        const char* what;
        Editor editor;
        POINT press, release;  // relative to the editor; a move to press comes first
        // The cases expect 18 when press and release are in the same slot, and 2 when the release
        // is elsewhere.
        int code;              // 0: no notification
        int current;
    };
    // The first MT slot reaches from 10 to about 70 and the second starts at 90, so x = 80 falls
    // into the gap, where a click neither notifies nor changes the selection.
    const Case cases[] = {
        {"click in the second MT slot", {Kind::MT, 2}, {100, 30}, {100, 30}, 18, 1},
        {"click in the second SOCD slot", {Kind::SOCD, 8}, {100, 30}, {100, 30}, 18, 1},
        {"release outside the pressed slot", {Kind::MT, 2}, {20, 30}, {150, 30}, 2, 0},
        {"click between the slots", {Kind::MT, 2}, {80, 30}, {80, 30}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect at(20, 300, 300, 380);
        With(c.editor, at, {1, 2}, [&](auto& editor) {
            Paint();
            // The window is shared by all cases, so messages of the case before must go.
            dialog.messages.clear();
            const POINT press{at.left + c.press.x, at.top + c.press.y};
            // Starts outside the editor, so that the move to the press point enters the slot anew
            // and makes it the hovered one.
            Mouse(WM_MOUSEMOVE, CPoint(5, 5));
            Mouse(WM_MOUSEMOVE, press);
            Mouse(WM_LBUTTONDOWN, press);
            Mouse(WM_LBUTTONUP, CPoint(at.left + c.release.x, at.top + c.release.y));
            const UINT id = editor.GetControlID();
            if (c.code)
                EXPECT_EQ((std::vector<std::tuple<UINT, UINT, UINT, UINT>>{{id, static_cast<UINT>(c.code), 0u, 0u}}),
                          dialog.messages);
            else
                EXPECT_TRUE(dialog.messages.empty());
            EXPECT_EQ(c.current, editor.GetCurItem());
            // The next case puts its editor at the same place; this one is hidden so that it does
            // not take part in its mouse messages.
            editor.SetVisible(FALSE);
        });
    }
}

TEST_F(KeySlotEditorTest, SlotsAreDrawnWhereTheTypePlacesThem) {
    struct Case {
        Editor editor;
        std::vector<int> lefts;  // slot left edges relative to the editor
        DWORD fill;              // 0: nothing drawn
    };
    // MT type 4 places both of its slots at 10, one over the other. The last two cases are types
    // for which the class draws no slots at all.
    const Case cases[] = {
        {{Kind::MT, 2}, {10, 90}, 0xF7F7F7},   {{Kind::SOCD, 8}, {10, 85}, 0xE8E8E8},
        {{Kind::SOCD, 6}, {10, 85}, 0xE8E8E8}, {{Kind::MT, 4}, {10, 10}, 0xF7F7F7},
        {{Kind::MT, 8}, {}, 0},                {{Kind::SOCD, 2}, {}, 0},
    };
    std::vector<CRect> rects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Two columns 310 apart and rows 80 apart. Case 3 is in column 1 of row 1, so its editor
        // is at (330, 100, 610, 170).
        const CRect at(20 + 310 * static_cast<int>(i % 2), 20 + 80 * static_cast<int>(i / 2),
                       300 + 310 * static_cast<int>(i % 2), 90 + 80 * static_cast<int>(i / 2));
        rects.push_back(at);
        With(cases[i].editor, at, {1, 2}, [](auto&) {});
    }
    const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
    // The editors start at 20, so (5, 5) shows the plain window.
    const DWORD background = p.Rgb(5, 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        auto at = [&](int x, int y) { return p.Rgb(rects[i].left + x, rects[i].top + y); };
        for (int left : c.lefts) {
            // The four points enclose the slot: 30 and 4 from its left edge must have the fill
            // colour, 3 before the edge and 63 after it must not. That holds for a slot about 60
            // wide.
            EXPECT_EQ(c.fill, at(left + 30, 35)) << left;
            EXPECT_EQ(c.fill, at(left + 4, 35)) << left;
            EXPECT_NE(c.fill, at(left - 3, 35)) << left;
            EXPECT_NE(c.fill, at(left + 63, 35)) << left;
        }
        if (c.lefts.empty()) {
            // These offsets would lie within the first or second slot if the type drew them.
            for (int x : {15, 40, 100}) EXPECT_EQ(background, at(x, 35)) << x;
        }
    }
}

TEST_F(KeySlotEditorTest, PictureOfTheAdvancedKeyEditors) {
    auto* dks = dynamic_cast<KeyDKSCtrl*>(dialog.CreateControl(L"KeyDKSCtrl", 41, CRect(10, 20, 400, 310), nullptr,
                                                               TRUE, TRUE));
    ASSERT_NE(nullptr, dks);
    dks->SetTextColor(Manager::m_normal_color);
    dks->InitItem();
    const wchar_t* names[] = {L"A", L"Shift", L"Ctrl", L"F1"};
    // No slot is selected in between, so the four keys rely on the editor moving on by itself
    // after each one.
    for (int i = 0; i < 4; ++i) dks->SetCurValue(names[i], 4 + i, 2);
    dks->SetItemValue(5, L"2.5mm", 25, 0);
    dks->SetItemState(16, 0x0C3);
    dks->SetItemState(24, 0x0F8);

    // Two keys in a row fill both slots, since type 2 moves its selection on after the first.
    With({Kind::MT, 2}, CRect(420, 20, 590, 90), {1, 2}, [](auto& e) {
        e.SetCurValue(L"Tab", 43, 0);
        e.SetCurValue(L"Esc", 41, 0);
    });
    With({Kind::MT, 4}, CRect(420, 110, 500, 180), {1}, [](auto& e) { e.SetCurValue(L"Caps", 57, 0); });
    // Both slots are written by index, because SetCurValue would stay on slot 0 in this type and
    // the second key would replace the first.
    With({Kind::SOCD, 8}, CRect(420, 200, 620, 310), {1, 2}, [](auto& e) {
        e.SetTextColor(Gdiplus::Color(0xFF000000));
        e.SetFont(L"SourceHanSansCN-Bold", 12, Gdiplus::FontStyleBold);
        e.SetItemValue(0, L"A", 4, 0);
        e.SetItemValue(1, L"D", 7, 0);
    });
    With({Kind::SOCD, 10}, CRect(420, 320, 620, 390), {1, 2}, [](auto& e) {
        e.SetTextColor(Gdiplus::Color(0xFF2060C0));
        // Only the first slot gets a key here; the second is drawn without a name.
        e.SetItemValue(0, L"W", 26, 0);
    });
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "advanced_key_editors");
    // The DKS grid: its blue bars and the grey plus buttons of the empty places.
    const CRect grid(10, 20, 400, 310);
    // The counts are lower limits well above stray pixels, not exact areas, so small differences
    // in drawing do not matter.
    EXPECT_GT(shot.CountColour(grid, 0x3769FA), 5000u);
    EXPECT_GT(shot.CountColour(grid, 0xC8CCD2), 3000u);
    // The MT slots are white with dark key names; the SOCD slots grey, with the key
    // names in the colour each editor was given.
    EXPECT_GT(shot.CountColour(CRect(420, 20, 590, 90), 0xF7F7F7), 5000u);
    EXPECT_GT(shot.CountColour(CRect(420, 110, 500, 180), 0xF7F7F7), 2000u);
    EXPECT_GT(shot.CountColour(CRect(420, 110, 500, 180), 0x3F4440), 100u);
    EXPECT_GT(shot.CountColour(CRect(420, 200, 620, 310), 0xE8E8E8), 5000u);
    // Smoothed text has few pixels of the pure colour, so the key names are counted with a
    // tolerance of 40 around it.
    EXPECT_GT(shot.CountNear(CRect(420, 200, 620, 310), 0x000000, 40), 10u);
    EXPECT_GT(shot.CountColour(CRect(420, 320, 620, 390), 0xE8E8E8), 5000u);
    EXPECT_GT(shot.CountNear(CRect(420, 320, 620, 390), 0x2060C0, 40), 10u);
}

}  // namespace
