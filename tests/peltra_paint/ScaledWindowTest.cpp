// A window shown scaled (a small screen) through the system's own changes of its state: a
// minimise, a restore, a maximise and a hide keep its composed size and give it back at
// its shown size; a library child window of it (an editor over part of it) is placed and
// sized at its factor, where the window shows the child's composed place, and follows
// every change of that factor.
#include <functional>
#include <memory>
#include <vector>

#include "PaintTestSupport.h"
#include "WindowPicture.h"
#include "RectText.h"
#include "WindowScale.h"

namespace {

CRect PlacedRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return CRect(rect);
}

// The window's rectangle in its parent's client area.
CRect PlaceInParent(HWND child) {
    CRect rect = PlacedRect(child);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

CRect ComposedClient(HWND window) {
    RECT client{};
    WindowScale::ComposedClientRect(window, &client);
    return CRect(client);
}

class ScaledWindowTest : public PaintTest {
protected:
    void TearDown() override {
        child.reset();
        PaintTest::TearDown();
    }
    // A child window of the owner at a composed place.
    void MakeChild(CRect place) {
        child = std::make_unique<PaintHost>();
        child->Create(owner.Hwnd(), L"Scaled child", WS_CHILD | WS_VISIBLE, 0, place);
    }
    PaintHost owner;
    std::unique_ptr<PaintHost> child;
};

}  // namespace

// The system sizes a window itself when it minimises (the icon's size), maximises (the
// screen's) and restores it (the size from before): none of them is a composed size. The
// window comes back as it was, at its factor, drawn whole; a factor that changed while it
// was minimised holds when it is restored.
TEST_F(ScaledWindowTest, MinimiseMaximiseRestoreAndHideGiveTheWindowBackAsItWas) {
    ASSERT_NE(nullptr, owner.Open(CRect(40, 30, 440, 330)));
    WindowScale::SetFactor(owner.Hwnd(), 0.75);
    const CRect before = PlacedRect(owner.Hwnd());
    ASSERT_EQ("300 x 225", SizeText(before.Size()));
    const struct {
        const char* name;
        std::vector<int> commands;
    } cases[] = {
        {"minimise, restore", {SW_MINIMIZE, SW_RESTORE}},
        {"minimise, shown normal (from the tray)", {SW_MINIMIZE, SW_SHOWNORMAL}},
        {"minimise twice", {SW_MINIMIZE, SW_RESTORE, SW_MINIMIZE, SW_RESTORE}},
        {"maximise, restore", {SW_MAXIMIZE, SW_RESTORE}},
        {"maximise, minimise, restore twice", {SW_MAXIMIZE, SW_MINIMIZE, SW_RESTORE, SW_RESTORE}},
        {"hide, shown normal", {SW_HIDE, SW_SHOWNORMAL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int command : c.commands) {
            ::ShowWindow(owner.Hwnd(), command);
            // Maximised, it keeps the size that shows it whole.
            if (::IsZoomed(owner.Hwnd())) {
                EXPECT_EQ(SizeText(before.Size()), SizeText(PlacedRect(owner.Hwnd()).Size()));
            }
            EXPECT_EQ("(0, 0)-(400, 300)", RectText(ComposedClient(owner.Hwnd()))) << "after " << command;
        }
        ASSERT_FALSE(::IsIconic(owner.Hwnd()));
        ASSERT_FALSE(::IsZoomed(owner.Hwnd()));
        EXPECT_EQ(RectText(before), RectText(PlacedRect(owner.Hwnd())));
        EXPECT_EQ(0.75, WindowScale::Factor(owner.Hwnd()));
        const WindowPicture shown = PaintShownPicture(owner.Hwnd());
        EXPECT_EQ(300, shown.cx);
        EXPECT_EQ(225, shown.cy);
    }

    // Another screen while it is minimised: restored at the factor of that screen.
    ::ShowWindow(owner.Hwnd(), SW_MINIMIZE);
    WindowScale::SetFactor(owner.Hwnd(), 0.5);
    ::ShowWindow(owner.Hwnd(), SW_RESTORE);
    EXPECT_EQ("200 x 150", SizeText(PlacedRect(owner.Hwnd()).Size()));
    EXPECT_EQ("(0, 0)-(400, 300)", RectText(ComposedClient(owner.Hwnd())));
}

// A child window made over a scaled window (or over a window that is scaled later) is
// shown at the window's factor, where the window shows the child's composed place; a
// place it is given later is a composed one too.
TEST_F(ScaledWindowTest, AChildWindowIsShownWhereItsParentShowsItsPlaceAndFollowsItsFactor) {
    ASSERT_NE(nullptr, owner.Open(CRect(0, 0, 400, 300)));
    const struct {
        const char* step;
        std::function<void()> act;
        double factor;
        CRect place;   // in the parent's client area as shown
    } steps[] = {
        {"made over the window at its own size", [&] { MakeChild(CRect(100, 80, 300, 280)); }, 1.0,
         CRect(100, 80, 300, 280)},
        {"the window scaled", [&] { WindowScale::SetFactor(owner.Hwnd(), 0.75); }, 0.75, CRect(75, 60, 225, 210)},
        {"moved to a composed place",
         [&] { ::SetWindowPos(child->Hwnd(), nullptr, 40, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }, 0.75,
         CRect(30, 15, 180, 165)},
        {"the window smaller still", [&] { WindowScale::SetFactor(owner.Hwnd(), 0.5); }, 0.5, CRect(20, 10, 120, 110)},
        {"made anew over the scaled window", [&] { MakeChild(CRect(100, 80, 300, 280)); }, 0.5, CRect(50, 40, 150, 140)},
        {"the window at its own size again", [&] { WindowScale::SetFactor(owner.Hwnd(), 1.0); }, 1.0,
         CRect(100, 80, 300, 280)},
        {"the window scaled again", [&] { WindowScale::SetFactor(owner.Hwnd(), 0.75); }, 0.75, CRect(75, 60, 225, 210)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        ASSERT_NE(nullptr, child->Hwnd());
        EXPECT_EQ(s.factor, WindowScale::Factor(child->Hwnd()));
        EXPECT_EQ(RectText(s.place), RectText(PlaceInParent(child->Hwnd())));
        EXPECT_EQ("(0, 0)-(200, 200)", RectText(ComposedClient(child->Hwnd())));
    }
}
