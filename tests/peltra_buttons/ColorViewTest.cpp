// The preset colour grid in a panel of a real dialog: the colour a click on a cell
// selects, clicks in the gaps and on an empty grid, the hover ring, clearing and
// appending the palette, and a disabled grid.
#include "ButtonTestSupport.h"
#include "ColorView.h"

namespace {

class ColorViewTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        panel = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 90, CRect(0, 0, 300, 220), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, panel);
        view = static_cast<ColorView*>(panel->CreateControl(L"ColorView", 91, CRect(10, 10, 250, 190), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, view);
    }
    // A click at a point relative to the view.
    void Click(int x, int y) {
        Mouse(WM_MOUSEMOVE, 10 + x, 10 + y);
        Mouse(WM_LBUTTONDOWN, 10 + x, 10 + y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 10 + x, 10 + y);
    }
    // The centre of the cell in row r, column c, relative to the view.
    static POINT CellCentre(int r, int c) { return {22 + 28 * c, 21 + 28 * r}; }

    ScopedFactoryEntry panelClass{ControlFactory::Window(), L"MTabLayout", &CreatePlainPanel};
    MPanel* panel = nullptr;
    ColorView* view = nullptr;
};

struct CellCase {
    int row, column;
    int colour;  // COLORREF
};

}  // namespace

TEST_F(ColorViewTest, ClickOnACellSelectsItsColourAndGapsSelectNothing) {
    EXPECT_EQ(0x001C1CB7, view->GetSelectColor());
    // An empty grid: a dark panel, and clicks send nothing.
    Click(CellCentre(0, 0).x, CellCentre(0, 0).y);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(RGB(0x1A, 0x1A, 0x1A), PixelAt(10 + CellCentre(0, 0).x, 10 + CellCentre(0, 0).y));

    view->InitColorView();
    const CellCase cells[] = {{3, 7, 0x000098FF}, {0, 0, 0x001C1CB7}, {5, 4, 0x00C4CB7F}};
    for (const CellCase& cell : cells) {
        SCOPED_TRACE(cell.row * 8 + cell.column);
        dialog.messages.clear();
        Click(CellCentre(cell.row, cell.column).x, CellCentre(cell.row, cell.column).y);
        ASSERT_EQ(1u, dialog.messages.size());
        EXPECT_EQ(BMC_CLICK, dialog.messages[0].code);
        EXPECT_EQ(91u, dialog.messages[0].id);
        EXPECT_EQ(cell.colour, view->GetSelectColor());
    }
    // The 6-pixel gap right of cell (0, 0), and below it: nothing sent, nothing changed.
    dialog.messages.clear();
    Click(35, 21);
    Click(22, 35);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(0x00C4CB7F, view->GetSelectColor());
    EXPECT_EQ(RGB(0x1A, 0x1A, 0x1A), PixelAt(10 + 35, 10 + 21));
}

TEST_F(ColorViewTest, HoveredCellGetsTheRing) {
    view->InitColorView();
    const POINT centre = CellCentre(1, 2);
    // The left edge of the cell's rectangle, where the ring is drawn.
    const int edgeX = 10 + 11 + 28 * 2;
    const int edgeY = 10 + centre.y;
    const COLORREF plain = PixelAt(edgeX, edgeY);
    Mouse(WM_MOUSEMOVE, 10 + centre.x, 10 + centre.y);
    const COLORREF ringed = PixelAt(edgeX, edgeY);
    EXPECT_GE(GetRValue(ringed), 0xE0) << std::hex << ringed;
    EXPECT_GE(GetGValue(ringed), 0xB0) << std::hex << ringed;
    EXPECT_LT(GetGValue(plain), 0x60) << std::hex << plain;
    // Moving away removes it.
    Mouse(WM_MOUSEMOVE, 10 + 35, 10 + 21);
    EXPECT_EQ(plain, PixelAt(edgeX, edgeY));
    SaveScreenshot("color_view_hover");
}

TEST_F(ColorViewTest, ClearingKeepsTheColourAndASecondPaletteIsFoundAfterTheFirst) {
    view->InitColorView();
    Click(CellCentre(3, 7).x, CellCentre(3, 7).y);
    view->ClearAllItem();
    EXPECT_EQ(0x000098FF, view->GetSelectColor());
    dialog.messages.clear();
    Click(CellCentre(0, 0).x, CellCentre(0, 0).y);
    EXPECT_TRUE(dialog.messages.empty());

    view->InitColorView();
    view->InitColorView();
    Mouse(WM_MOUSEMOVE, 10 + CellCentre(3, 7).x, 10 + CellCentre(3, 7).y);
    EXPECT_EQ(31, view->GetHoverIndex());
    Click(CellCentre(0, 1).x, CellCentre(0, 1).y);
    EXPECT_EQ(0x008D144A, view->GetSelectColor());
}

TEST_F(ColorViewTest, DisabledGridIgnoresTheMouseAndKeepsItsHover) {
    view->InitColorView();
    Mouse(WM_MOUSEMOVE, 10 + CellCentre(2, 2).x, 10 + CellCentre(2, 2).y);
    EXPECT_EQ(18, view->GetHoverIndex());
    view->SetEnabled(FALSE);
    Click(CellCentre(4, 4).x, CellCentre(4, 4).y);
    EXPECT_EQ(18, view->GetHoverIndex());
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(0x001C1CB7, view->GetSelectColor());
}
