// Rows of a list box dragged with OLE inside their window, with injected mouse input from
// a helper thread while DoDragDrop runs its loop on the window's thread.
#include <thread>

#include "DragDropTestSupport.h"
#include "MListBox.h"

namespace {

constexpr UINT kListId = 87;

// A list box that keeps every drag image it hands out.
class RecordingList : public MListBox {
public:
    using MListBox::MListBox;
    // The size is taken here because the bitmap is gone once its drag is over. The handles in
    // images are not owned; they serve later to ask whether the object still exists.
    HBITMAP GetControlDropBitmap() override {
        HBITMAP picture = MListBox::GetControlDropBitmap();
        if (picture) {
            images.push_back(picture);
            sizes.push_back(BitmapSize(picture));
        }
        return picture;
    }
    static MControl* Create(const ControlCreateArgs& a) { return new RecordingList(a.parent, a.id, a.rect, a.visible); }
    std::vector<HBITMAP> images;
    std::vector<SIZE> sizes;
};

class ListDragTest : public DragDropTest {
protected:
    void SetUp() override {
        DragDropTest::SetUp();
        // Must come before CreateControl: from here on the name "MListBox" yields a RecordingList,
        // and the creator it replaces is kept for TearDown.
        ControlFactory::Window().Register(L"MListBox", &RecordingList::Create, &m_previous);
        ASSERT_NE(nullptr, dialog.Open(CRect(100, 100, 500, 440)));
        list = dynamic_cast<RecordingList*>(
            dialog.CreateControl(L"MListBox", kListId, CRect(20, 20, 320, 320), nullptr, TRUE, TRUE));
        // A plain MListBox would fail the cast, so this also proves that the replaced creator was
        // used.
        ASSERT_NE(nullptr, list);
        list->SetDragDrop(1);
        list->SetFont(L"DejaVu Sans", 14, Gdiplus::FontStyleRegular);
        for (int i = 0; i < 6; ++i) list->AddString((L"Row " + std::to_wstring(i)).c_str(), i, -1);
        ::SetForegroundWindow(dialog.Hwnd());
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        ::UpdateWindow(dialog.Hwnd());
    }
    void TearDown() override {
        dialog.DestroyWindow();
        PumpFor(20);
        // Puts the former creator back, so that later tests in the same process get the ordinary
        // list again.
        ControlFactory::Window().Register(L"MListBox", m_previous);
        DragDropTest::TearDown();
    }
    // One drag between two client points; true when the window was told of the drop.
    bool Drag(POINT fromClient, POINT toClient) {
        POINT from = fromClient, to = toClient;
        ::ClientToScreen(dialog.Hwnd(), &from);
        ::ClientToScreen(dialog.Hwnd(), &to);
        // Counted before the input starts, so that drops from earlier drags are not taken for this
        // one.
        const size_t drops = dialog.Of(WM_DROP_NOTIFY).size();
        // The input needs its own thread: this one is held inside PumpUntil, where the drag's
        // modal loop runs. The points are converted to screen coordinates beforehand and passed by
        // value.
        std::thread mouse(DragWithInjectedInput, from, to);
        const bool dropped = PumpUntil([&] { return dialog.Of(WM_DROP_NOTIFY).size() > drops; }, 5000);
        // Joined even when the wait timed out, because destroying a thread that is still joinable
        // ends the process.
        mouse.join();
        PumpFor(30);
        return dropped;
    }

    DropDialog dialog;
    RecordingList* list = nullptr;

private:
    ControlCreator m_previous = nullptr;
};

}  // namespace

TEST_F(ListDragTest, RowDraggedInsideItsWindowReportsMovesAndTheDropPoint) {
    // The list's top is at 20, so the drag goes from y = 68, the middle of row 1, to y = 164, the
    // middle of row 4.
    const POINT from{60, 20 + 32 + 16};  // row 1
    const POINT to{90, 20 + 4 * 32 + 16};
    ASSERT_TRUE(Drag(from, to)) << "the drag ended in a drop on the window";
    EXPECT_EQ(1, list->GetCurSel()) << "the dragged row is the selection";

    POINT screenTo = to;
    ::ClientToScreen(dialog.Hwnd(), &screenTo);
    const std::vector<LPARAM> moves = dialog.Of(WM_DRAGOVER_NOTIFY);
    ASSERT_FALSE(moves.empty());
    // The drag-over notice packs screen coordinates, x in the low and y in the high word. The last
    // one has to match the release point exactly.
    EXPECT_EQ(static_cast<LPARAM>(screenTo.x | (screenTo.y << 16)), moves.back());
    // The release at the drop point comes right before the drop notice.
    std::vector<WindowMessage> ends;
    // With only these two kinds kept, the release must be the last entry but one. Earlier button
    // messages are allowed, hence the check for at least two.
    for (const WindowMessage& m : dialog.received) {
        if (m.msg == WM_LBUTTONUP || m.msg == WM_DROP_NOTIFY) ends.push_back(m);
    }
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(WM_DROP_NOTIFY, ends.back().msg);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONUP), ends[ends.size() - 2].msg);
    // Unlike the drag-over notice, the release carries client coordinates.
    EXPECT_EQ(MAKELPARAM(to.x, to.y), ends[ends.size() - 2].lParam);
    // A copy of the drag image went to the window as its picture.
    ASSERT_EQ(1u, list->sizes.size());
    EXPECT_EQ(list->sizes[0].cx, BitmapSize(dialog.Picture()).cx);
    EXPECT_EQ(32, BitmapSize(dialog.Picture()).cy);
}

TEST_F(ListDragTest, TwentyDragsKeepOnlyTheWindowsPicture) {
    const DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    DWORD gdiAfterTwo = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Start row r goes to row 5 - r: 0 to 5, 1 to 4, 2 to 3 and so on. The two never coincide,
        // so each drag really moves.
        const int row = i % 5;
        ASSERT_TRUE(Drag(POINT{60, 20 + row * 32 + 16}, POINT{100, 20 + (5 - row) * 32 + 10}));
        // The count to compare with is taken after two drags, when first-time objects exist and a
        // picture has already been replaced once.
        if (i == 1) gdiAfterTwo = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    }
    ASSERT_EQ(20u, list->images.size());
    // GetObjectType answers 0 for a handle that no longer names a GDI object.
    for (HBITMAP image : list->images) EXPECT_EQ(0u, ::GetObjectType(image)) << "drag image freed after its drag";
    const std::vector<LPARAM> given = dialog.Of(STM_SETIMAGE);
    ASSERT_EQ(20u, given.size());
    // Stops before the last picture, which the window still holds and which must be alive.
    for (size_t i = 0; i + 1 < given.size(); ++i)
        EXPECT_EQ(0u, ::GetObjectType(reinterpret_cast<HGDIOBJ>(given[i]))) << "picture " << i << " replaced and freed";
    EXPECT_EQ(reinterpret_cast<HBITMAP>(given.back()), dialog.Picture());
    EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), ::GetObjectType(dialog.Picture()));
    // GetGuiResources answers 0 when it fails; the comparison is then left out.
    if (gdiBefore != 0) {
        const DWORD gdiAfter = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
        // 18 drags follow the measurement, so one object lost in each would add at least 18 and
        // fail the strict comparison.
        EXPECT_LT(gdiAfter, gdiAfterTwo + 18) << "a leak of one object per drag shows here";
    }
}
