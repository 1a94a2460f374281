// The layer and key-type tab strips on a real window with real mouse messages.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "HostPanel.h"
#include "KeyboardTestSupport.h"
#include "KeyLayerCtrl.h"
#include "MPanel.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

// Make gives this id to each strip it creates, so a click record does not tell two strips in one
// window apart.
constexpr UINT kStripId = 81;
constexpr int kLeft = 20, kTop = 20;
// Used as the strips' text colour, which the layer strip also uses for the mark on its selected
// tab; the tests find the selection by looking for this colour.
constexpr DWORD kMarker = 0x2080F0;

struct TabClick {
    int index;
    int layer;
};

// Keeps the clicks of the strip under test: wParam is the tab's index and lParam the layer id,
// which stays 0 for a key-type tab. Other messages are swallowed, as nothing is passed to the base
// class.
class StripDialog : public KeyboardDialog {
public:
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        if (ctrlId == kStripId && code == BMC_CLICK)
            clicks.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        return 0;
    }
    PaintManager& Manager() { return m_PaintManager; }
    std::vector<TabClick> clicks;
};

class KeyTabStripTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test works with a null
        // panel.
        ASSERT_NE(nullptr, dialog.Open(600, 300));
        panel = HostPanel::Fill(dialog, dialog.Manager(), CRect(0, 0, 600, 300));
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp: the window goes first, while what the base fixture
        // prepared still exists.
        dialog.DestroyWindow();
        KeyboardTest::TearDown();
    }
    // A strip made by the panel factory (vertical), styled as the pages do.
    template <class Strip>
    Strip* Make(const wchar_t* className, int width, int height) {
        // The cast gives null both for a class name the panel factory doesn't make and for a
        // control of another type, so a test checks the result before using the strip.
        auto* strip = dynamic_cast<Strip*>(panel->CreateControl(
            className, kStripId, CRect(kLeft, kTop, kLeft + width, kTop + height), nullptr, TRUE, TRUE));
        if (!strip) return nullptr;
        strip->SetFont(Manager::GetFontName().GetString(), 14, Gdiplus::FontStyleRegular);
        strip->SetTextColor(Gdiplus::Color(0xFF000000 | kMarker));
        return strip;
    }
    KeyLayerCtrl* MakeLayers() {
        auto* strip = Make<KeyLayerCtrl>(L"KeyLayerCtrl", 300, 40);
        if (!strip) return nullptr;
        // The factory makes strips vertical, so the row layout has to be asked for. The tabs are
        // then 120 pixels wide: the second starts at kLeft + 120.
        strip->SetKeyLayerCtrlType(KEY_LAYER_CTRL_HORIZONTAL);
        strip->AddKeyLayer(L"Layer 1", 0);
        strip->AddKeyLayer(L"Layer 2", 1);
        return strip;
    }
    void Mouse(UINT msg, POINT pt, WPARAM keys = 0) { SendMouse(dialog.Hwnd(), msg, pt, keys); }
    void Click(POINT pt) { ClickAt(dialog.Hwnd(), pt); }

    StripDialog dialog;
    HostPanel* panel = nullptr;
};

}  // namespace

TEST_F(KeyTabStripTest, FactoriesMakeVerticalStrips) {
    // The window's own factory does not make layer strips, only the panel's does; key-type tabs
    // come from both.
    EXPECT_EQ(nullptr, dialog.CreateControl(L"KeyLayerCtrl", 1, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE));
    auto* made = dynamic_cast<KeyTypeTab*>(dialog.CreateControl(L"KeyTypeTab", 1, CRect(300, 0, 400, 200), nullptr,
                                                                 TRUE, TRUE));
    ASSERT_NE(nullptr, made);
    made->AddKeyType(L"One", 0);
    made->AddKeyType(L"Two", 1);
    auto* tabs = Make<KeyTypeTab>(L"KeyTypeTab", 100, 200);
    ASSERT_NE(nullptr, tabs);
    tabs->AddKeyType(L"One", 0);
    tabs->AddKeyType(L"Two", 1);
    PaintWindowPicture(dialog.Hwnd());
    // Item rectangles are relative to the strip: the two strips stand at different places, yet
    // both report the second tab at y 60.
    EXPECT_EQ(CRect(0, 60, 60, 120), made->GetItemRect(1)) << "60 x 60 tabs in a column";
    EXPECT_EQ(CRect(0, 60, 60, 120), tabs->GetItemRect(1));
    EXPECT_NE(nullptr, Make<KeyLayerCtrl>(L"KeyLayerCtrl", 100, 100));
}

TEST_F(KeyTabStripTest, LayersAreSelectedById) {
    KeyLayerCtrl* strip = MakeLayers();
    ASSERT_NE(nullptr, strip);
    struct Case {
        int selectId;
        int expectedId;
        bool secondMarked;
    };
    // The order matters. Id 7 belongs to no layer, and coming after id 1 it shows that an unknown
    // id leaves the selection where it was.
    for (const Case& c : {Case{1, 1, true}, Case{7, 1, true}, Case{0, 0, false}}) {
        strip->SetSelectKeyLayer(c.selectId);
        EXPECT_EQ(c.expectedId, strip->GetSelectKeyLayerID()) << c.selectId;
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        // The marker is 5 x 18 at the tab's left edge, 5 pixels down.
        EXPECT_EQ(c.secondMarked, shot.Rgb(kLeft + 120 + 2, kTop + 14) == kMarker) << c.selectId;
        EXPECT_EQ(!c.secondMarked, shot.Rgb(kLeft + 2, kTop + 14) == kMarker) << c.selectId;
    }
    strip->ClearAllItems();
    // An empty strip has no selected layer, and -1 can't be mistaken for the valid id 0.
    EXPECT_EQ(-1, strip->GetSelectKeyLayerID());
}

TEST_F(KeyTabStripTest, AClickOnALayerTabReportsIndexAndId) {
    KeyLayerCtrl* strip = MakeLayers();
    ASSERT_NE(nullptr, strip);
    // Index 2 with id 5, so a report that mixed up index and id would be noticed. With tabs 120
    // wide, x 250 falls into this third tab.
    strip->AddKeyLayer(L"Layer 5", 5);
    PaintWindowPicture(dialog.Hwnd());
    Click({kLeft + 250, kTop + 10});
    Click({kLeft + 250, kTop + 10});   // already selected: reported again
    Click({kLeft + 20, kTop + 34});    // inside the strip, below the tabs
    // Two and not three: the click at y 34 hits the strip but no tab, so it neither reports nor
    // changes the selection.
    ASSERT_EQ(2u, dialog.clicks.size());
    for (const TabClick& c : dialog.clicks) {
        EXPECT_EQ(2, c.index);
        EXPECT_EQ(5, c.layer);
    }
    EXPECT_EQ(5, strip->GetSelectKeyLayerID());
    EXPECT_EQ(0, strip->OnControlLButtonUp(0, CPoint(kLeft + 250, kTop + 10)));
}

TEST_F(KeyTabStripTest, TheWorkerMaySelectLayersWhileTheWindowPaintsAndClicks) {
    KeyLayerCtrl* strip = MakeLayers();
    ASSERT_NE(nullptr, strip);
    std::atomic<bool> stop{false};
    std::atomic<int> switches{0};
    // Switches between the two existing ids as fast as it can, so selections fall into the middle
    // of paints and clicks on the other thread.
    std::thread worker([&] {
        while (!stop) {
            strip->SetSelectKeyLayer(switches % 2);
            ++switches;
        }
    });
    const DWORD end = ::GetTickCount() + 2000;
    int clicks = 0;
    while (::GetTickCount() < end) {
        PaintWindowPicture(dialog.Hwnd());
        // Alternates between x 30 and x 150, one point in each of the two tabs.
        Click({kLeft + (clicks % 2) * 120 + 30, kTop + 10});
        ++clicks;
        const int id = strip->GetSelectKeyLayerID();
        // The selection may be either layer at this moment, but never -1 or a half-written value.
        // Only non-fatal checks are used while the worker runs: an early return would destroy a
        // joinable thread and end the process.
        EXPECT_TRUE(id == 0 || id == 1) << id;
    }
    stop = true;
    // The worker uses the strip, so it must be finished before TearDown destroys the window.
    worker.join();
    // Each click has to be reported, even if the worker had just selected the same tab.
    EXPECT_EQ(static_cast<size_t>(clicks), dialog.clicks.size());
    EXPECT_GT(switches.load(), 0);
}

// Tabs follow one another by their width in a row and by their height in a column: the third 120
// wide tab starts at 240, the third 36 high one at 72. A value outside the two layouts yields
// empty rectangles.
TEST_F(KeyTabStripTest, TypeTabsUseTheirSizeAndLayout) {
    struct Case {
        KEY_TYPE_TAB_TYPE type;
        int width, height;  // 0: the default size
        std::vector<CRect> rects;
    };
    const Case cases[] = {
        {KEY_TYPE_TAB_HORIZONTAL, 120, 36, {{0, 0, 120, 36}, {120, 0, 240, 36}, {240, 0, 360, 36}}},
        {KEY_TYPE_TAB_HORIZONTAL, 0, 0, {{0, 0, 60, 60}, {60, 0, 120, 60}, {120, 0, 180, 60}}},
        {KEY_TYPE_TAB_VERTICAL, 80, 36, {{0, 0, 80, 36}, {0, 36, 80, 72}, {0, 72, 80, 108}}},
        {static_cast<KEY_TYPE_TAB_TYPE>(2), 120, 36, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* tabs = Make<KeyTypeTab>(L"KeyTypeTab", 400, 200);
        ASSERT_NE(nullptr, tabs);
        tabs->SetKeyTypeTabType(c.type);
        // Left out for the row with zeros, so that one shows the 60 x 60 default.
        if (c.width) tabs->SetItemWidthAndHeight(c.width, c.height);
        for (int i = 0; i < 3; ++i) tabs->AddKeyType(L"Tab", 10 + i);
        // Takes a position, not the id given to AddKeyType: the ids here are 10 to 12.
        tabs->SetSelectKeyType(1);
        const WindowPicture drawn = PaintWindowPicture(dialog.Hwnd());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.rects[i], tabs->GetItemRect(i)) << i;
        if (c.type == 2) {
            // Hiding the strip gives a picture of the bare panel to compare with; equal pixels
            // mean the strip had drawn nothing.
            tabs->SetVisible(FALSE);
            const WindowPicture bare = PaintWindowPicture(dialog.Hwnd());
            EXPECT_EQ(bare.pixels, drawn.pixels) << "layout type 2 draws nothing";
        }
        // The next row creates a strip with the same id at the same place, and the picture
        // comparison needs it to be alone there.
        panel->RemoveControl(tabs);
    }
}

TEST_F(KeyTabStripTest, ATypeTabClickReportsItsIndex) {
    auto* tabs = Make<KeyTypeTab>(L"KeyTypeTab", 400, 40);
    ASSERT_NE(nullptr, tabs);
    tabs->SetKeyTypeTabType(KEY_TYPE_TAB_HORIZONTAL);
    tabs->SetItemWidthAndHeight(120, 36);
    for (int i = 0; i < 3; ++i) tabs->AddKeyType(L"Tab", 10 + i);
    PaintWindowPicture(dialog.Hwnd());
    // x 130 lies in the second tab, which covers 120 to 240.
    Click({kLeft + 130, kTop + 10});
    Click({kLeft + 130, kTop + 10});
    // The second click lands on a tab that is already selected and is reported all the same. Its
    // lParam is 0 although the tab was added with 11.
    ASSERT_EQ(2u, dialog.clicks.size());
    EXPECT_EQ(1, dialog.clicks[1].index);
    EXPECT_EQ(0, dialog.clicks[1].layer);
    EXPECT_EQ(1, tabs->GetSelectItem());
}

TEST_F(KeyTabStripTest, RetextingATabThatDoesNotExistIsIgnored) {
    KeyLayerCtrl* layers = MakeLayers();
    auto* tabs = Make<KeyTypeTab>(L"KeyTypeTab", 100, 100);
    ASSERT_NE(nullptr, layers);
    ASSERT_NE(nullptr, tabs);
    tabs->AddKeyType(L"One", 0);
    tabs->AddKeyType(L"Two", 1);
    // Cleared after the strips are filled, so only repaints caused by the new texts are counted.
    panel->repaints = 0;
    // Both strips have two tabs, so 2 is the first index past the end; 5 and -1 lie further out on
    // either side.
    for (int index : {5, 2, -1}) {
        layers->SetItemText(index, L"Nowhere");
        tabs->SetItemText(index, L"Nowhere");
    }
    EXPECT_EQ(0, panel->repaints);
    layers->SetItemText(1, L"Layer B");
    tabs->SetItemText(0, L"Uno");
    // One repaint for each strip whose text really changed.
    EXPECT_EQ(2, panel->repaints);
}

TEST_F(KeyTabStripTest, StripsAsTheUserSeesThem) {
    KeyLayerCtrl* layers = MakeLayers();
    ASSERT_NE(nullptr, layers);
    layers->SetSelectKeyLayer(1);
    auto* column = Make<KeyLayerCtrl>(L"KeyLayerCtrl", 140, 60);
    ASSERT_NE(nullptr, column);
    column->SetRect(CRect(kLeft + 380, kTop, kLeft + 520, kTop + 60));
    column->AddKeyLayer(L"Layer 1", 0);
    column->AddKeyLayer(L"Layer 2", 1);
    auto* row = Make<KeyTypeTab>(L"KeyTypeTab", 360, 36);
    ASSERT_NE(nullptr, row);
    row->SetRect(CRect(kLeft, kTop + 60, kLeft + 360, kTop + 96));
    row->SetKeyTypeTabType(KEY_TYPE_TAB_HORIZONTAL);
    row->SetItemWidthAndHeight(120, 36);
    for (const wchar_t* text : {L"Basic", L"Media", L"Mouse"}) row->AddKeyType(text, 0);
    auto* stack = Make<KeyTypeTab>(L"KeyTypeTab", 80, 108);
    ASSERT_NE(nullptr, stack);
    stack->SetRect(CRect(kLeft + 380, kTop + 80, kLeft + 460, kTop + 188));
    stack->SetItemWidthAndHeight(80, 36);
    for (const wchar_t* text : {L"All", L"Macro", L"Light"}) stack->AddKeyType(text, 0);
    // The three tabs share the id 0, so this can only mean the position: the third and lowest tab.
    stack->SetSelectKeyType(2);
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "key_tab_strips");
    // Both layer strips mark their selected layer in the marker colour.
    EXPECT_GT(shot.CountColour(CRect(kLeft, kTop, kLeft + 360, kTop + 60), kMarker), 50u);
    EXPECT_GT(shot.CountColour(CRect(kLeft + 380, kTop, kLeft + 520, kTop + 60), kMarker), 50u);
    // The row of tabs: the selected one on its grey plate, the names in white.
    const CRect tabs(kLeft, kTop + 60, kLeft + 360, kTop + 96);
    // One tab covers 120 x 36 = 4320 pixels, so the limit asks for about half of it, leaving room
    // for the text on the plate.
    EXPECT_GT(shot.CountColour(tabs, 0x454545), 2000u);
    EXPECT_GT(shot.CountNear(tabs, 0xFFFFFF, 40), 80u);
    // The stack: only its selected (lowest) tab has the light plate.
    EXPECT_GT(shot.CountColour(CRect(kLeft + 380, kTop + 152, kLeft + 460, kTop + 188), 0xE8E8E8), 1500u);
    // The upper two tabs end at kTop + 152; the area stops 2 pixels short of that, so the edge of
    // the selected tab's plate can't be counted.
    EXPECT_EQ(0u, shot.CountColour(CRect(kLeft + 380, kTop + 80, kLeft + 460, kTop + 150), 0xE8E8E8));
}
