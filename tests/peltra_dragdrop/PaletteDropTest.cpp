// A key picked from a palette by dragging it onto the keyboard picture of the same
// window: real OLE drags driven by injected pointer input.
#include <thread>

#include "DragDropTestSupport.h"
#include "KeyFuncControl.h"
#include "KeyGridTables.h"
#include "KeyValueList.h"
#include "KeyboardCtrl.h"

namespace {

constexpr UINT kPaletteId = 301;
constexpr UINT kValueListId = 302;
constexpr UINT kPictureId = 303;
const CRect kPaletteRect(10, 10, 700, 260);
const CRect kPictureRect(10, 300, 410, 420);

// Both controls live in one window, so source and target of the drag are the same dialog. Palette
// and picture are then asked directly what was dragged and what lies under the drop point.
class PaletteDropTest : public DragDropTest {
protected:
    void SetUp() override {
        DragDropTest::SetUp();
        ASSERT_NE(nullptr, dialog.Open(CRect(40, 40, 760, 520)));
        palette = dynamic_cast<KeyFuncControl2*>(
            dialog.CreateControl(L"KeyFuncControl2", kPaletteId, kPaletteRect, nullptr, TRUE, TRUE));
        picture = dynamic_cast<KeyboardCtrl*>(
            dialog.CreateControl(L"KeyboardCtrl", kPictureId, kPictureRect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, palette);
        ASSERT_NE(nullptr, picture);
        palette->InitItemInfo();
        palette->SetDragDrop(1);
        // The picture gets the control's own size, 400 x 120. The tests rely on the key rectangles
        // lying at the same offsets from the control's corner.
        picture->SetWidthAndHeight(kPictureRect.Width(), kPictureRect.Height());
        picture->AddKeyItem(L"Q", L"", 0x14, CRect(20, 20, 100, 100), L"", 0x232323);
        picture->AddKeyItem(L"W", L"", 0x1A, CRect(120, 20, 200, 100), L"", 0x232323);
        ::SetForegroundWindow(dialog.Hwnd());
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        ::UpdateWindow(dialog.Hwnd());
    }
    void TearDown() override {
        dialog.DestroyWindow();
        PumpFor(20);
        DragDropTest::TearDown();
    }
    // The client point at the middle of the palette's key with this usage.
    static POINT PaletteKey(int usage) {
        const KeyGridTable table = GetKeyGridTableA();
        for (int i = 0; i < table.count; ++i) {
            // Rows flagged as modifiers are passed over even if their number matches, since usage
            // alone does not tell the two kinds apart.
            if (table.rows[i].usage != usage || table.rows[i].modifier) continue;
            const RECT& r = table.rows[i].rect;
            return POINT{kPaletteRect.left + (r.left + r.right) / 2, kPaletteRect.top + (r.top + r.bottom) / 2};
        }
        // Marks the test as failed without ending it. The point returned lies outside the palette,
        // so no key is picked up by mistake.
        ADD_FAILURE() << "no key " << usage;
        return POINT{0, 0};
    }
    bool Drag(POINT fromClient, POINT toClient) {
        POINT from = fromClient, to = toClient;
        ::ClientToScreen(dialog.Hwnd(), &from);
        ::ClientToScreen(dialog.Hwnd(), &to);
        // Waits for one notice more than before, with the input coming from a second thread while
        // this one pumps the messages the drag needs.
        const size_t drops = dialog.Of(WM_DROP_NOTIFY).size();
        std::thread mouse(DragWithInjectedInput, from, to);
        const bool dropped = PumpUntil([&] { return dialog.Of(WM_DROP_NOTIFY).size() > drops; }, 5000);
        // Joined on a timeout too; a thread object destroyed while joinable would end the process.
        mouse.join();
        PumpFor(30);
        return dropped;
    }

    DropDialog dialog;
    KeyFuncControl2* palette = nullptr;
    KeyboardCtrl* picture = nullptr;
};

TEST_F(PaletteDropTest, KeyDraggedOntoAPictureKeyIsFoundAtTheDropPoint) {
    // The middle of "W", whose rectangle is 120 to 200 across and 20 to 100 down in the picture.
    const POINT onW{kPictureRect.left + 160, kPictureRect.top + 60};
    ASSERT_TRUE(Drag(PaletteKey(0x04), onW)) << "the window is told of the drop";
    // The window's drop handler reads what was dragged and the key under the drop point.
    int unused = -7, code = 0, modifier = -1, extra = -1;
    CString name;
    ASSERT_TRUE(palette->GetCurItemData(unused, code, modifier, extra, name));
    EXPECT_EQ(4, code);
    EXPECT_EQ(0, modifier);
    EXPECT_EQ(CString(L"A"), name);
    EXPECT_EQ(-7, unused);
    // The lookup takes the window's client point, not one relative to the picture.
    EXPECT_EQ(0x1A, picture->GetKeyCodeByPoint(CPoint(onW.x, onW.y)));
}

TEST_F(PaletteDropTest, DropBesideTheKeysFindsNoKey) {
    // 300 pixels in is right of "W", which ends at 200, but still inside the 400 pixel wide
    // picture.
    const POINT beside{kPictureRect.left + 300, kPictureRect.top + 60};
    // The window hears of this drop as well; that no key was hit shows only in the lookup's
    // answer, 0.
    ASSERT_TRUE(Drag(PaletteKey(0x05), beside));
    EXPECT_EQ(0, picture->GetKeyCodeByPoint(CPoint(beside.x, beside.y)));
}

}  // namespace
