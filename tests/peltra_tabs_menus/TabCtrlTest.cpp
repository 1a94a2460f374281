// The tab strip on a real dialog window: layout of both types, selection from code, from
// a click and from another thread, hidden and deleted tabs, the slide animation on its
// window timer, and the drawn strip.
#include <thread>
#include <utility>
#include <vector>

#include "CArea.h"
#include "MTabCtrl.h"
#include "MTabLayout.h"
#include "ShowInTurn.h"
#include "Manager.h"
#include "TabsMenusTestSupport.h"

namespace {

constexpr UINT kStripId = 57;
constexpr UINT kFirstPageId = 59;

// A strip whose animation state the test can follow: every tick's offset is recorded.
class RecordingStrip : public MTabCtrl {
public:
    using MTabCtrl::MTabCtrl;
    BOOL OnControlTimer() override {
        const BOOL result = MTabCtrl::OnControlTimer();
        if (result) offsets.push_back(m_nTabType == TAB_HORIZONTAL ? m_nOffsetX : m_nOffsetY);
        return result;
    }
    bool Running() const { return m_nRun != 0; }
    std::vector<int> offsets;
};

// A control on a page that takes every key.
class KeyRecorder : public MControl {
public:
    KeyRecorder(MObject* parent, UINT id, CRect rect) : MControl(parent, id, rect, TRUE, TRUE, TRUE) {}
    void DrawControl(HDC&, CRect) override {}
    BOOL OnControlKeyDown(UINT vk, UINT, UINT) override {
        keys.push_back(vk);
        return 1;
    }
    std::vector<UINT> keys;
};

// A control drawn through its drawing cache: a filled rectangle with a cross of another
// colour. It counts how often it draws into the cache and tells whether it holds one.
class CachedPicture : public MControl {
public:
    CachedPicture(MObject* parent, UINT id, CRect rect, COLORREF fill)
        : MControl(parent, id, rect, TRUE, TRUE, TRUE), m_fill(fill) {}
    void DrawControl(HDC& dc, CRect) override {
        const int w = m_rect.Width();
        const int h = m_rect.Height();
        if (!m_bUpdate) {
            UpdateMemDC(dc, w, h);
            if (!m_memSurface.Dc()) return;
            RECT all{0, 0, w, h}, across{0, h / 2 - 2, w, h / 2 + 2}, down{w / 2 - 2, 0, w / 2 + 2, h};
            HBRUSH fill = ::CreateSolidBrush(m_fill), cross = ::CreateSolidBrush(RGB(250, 250, 250));
            ::FillRect(m_memSurface.Dc(), &all, fill);
            ::FillRect(m_memSurface.Dc(), &across, cross);
            ::FillRect(m_memSurface.Dc(), &down, cross);
            ::DeleteObject(fill);
            ::DeleteObject(cross);
            ++draws;
        }
        if (m_memSurface.Dc()) ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_memSurface.Dc(), 0, 0, SRCCOPY);
    }
    bool HoldsCache() const { return m_memSurface.Dc() != nullptr; }
    int draws = 0;

private:
    COLORREF m_fill;
};

// Writes a PNG of w x h into the skin folder; its file name.
std::wstring WriteSkinIcon(const wchar_t* name, int w, int h) {
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush fill(Gdiplus::Color(255, 240, 180, 40));
        graphics.FillEllipse(&fill, 0, 0, h, h);
    }
    const std::wstring file = std::wstring(name) + std::to_wstring(::GetCurrentProcessId()) + L".png";
    ::CreateDirectoryW(CString(GetAppFolder() + L"skins"), nullptr);
    ::CreateDirectoryW(GetSkinFolder(), nullptr);
    EXPECT_TRUE(SavePng(bitmap, GetSkinFolder().str() + file));
    return file;
}

class TabCtrlTest : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        ASSERT_NE(nullptr, dialog.Open(700, 520));
    }
    void TearDown() override {
        dialog.DestroyWindow();
        GdiplusTest::TearDown();
    }

    MTabCtrl* MakeStrip(TAB_TYPE type, CRect rect) {
        auto* strip = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", kStripId, rect, nullptr, TRUE, TRUE));
        if (strip) strip->SetTabType(type);
        return strip;
    }
    // A vertical strip as the main window has it: tabs 210 x 60, white text of 17 px.
    MTabCtrl* VerticalStrip(UINT id, CRect rect) {
        auto* strip = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", id, rect, nullptr, TRUE, TRUE));
        if (!strip) return nullptr;
        strip->SetTabType(TAB_VERTICAL);
        strip->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        strip->SetFontWidth(17);
        strip->SetTabCtrlWidth(210);
        strip->SetTabCtrlHeight(60);
        strip->SetLeftRightPading(0, 210);
        strip->SetTopBottomPading(0, 300);
        return strip;
    }
    // Hidden pages of the dialog, as the configuration program makes them.
    std::vector<MControl*> MakePages(int count, CRect rect) {
        std::vector<MControl*> pages;
        for (int i = 0; i < count; ++i)
            pages.push_back(dialog.CreateControl(L"MTabLayout", kFirstPageId + i, rect, nullptr, FALSE, TRUE));
        return pages;
    }
    // A horizontal strip of three tabs, each with a page of the dialog.
    MTabCtrl* ThreeTabs(std::vector<MControl*>& pages) {
        MTabCtrl* strip = MakeStrip(TAB_HORIZONTAL, CRect(10, 10, 490, 50));
        pages = MakePages(3, CRect(10, 60, 490, 300));
        strip->SetTabCtrlHeight(40);
        for (int i = 0; i < 3; ++i) strip->InsertItem(100 + i, L"Tab", L"", pages[i], 1, 120);
        return strip;
    }
    // A picture that counts its drawings, put on `page` (which owns it).
    static CachedPicture* AddPicture(MControl* page, UINT id, CRect rect, COLORREF fill, BOOL visible) {
        auto* picture = new CachedPicture(page, id, rect, fill);
        picture->SetManager(page->GetManager());
        picture->SetControlVisible(visible);
        page->GetControls()->push_back(picture);
        return picture;
    }
    std::vector<bool> PageVisibility(const std::vector<MControl*>& pages) {
        std::vector<bool> shown;
        for (MControl* page : pages) shown.push_back(page->IsVisible() != 0);
        return shown;
    }

    HostDialog dialog;
};

// ---- Layout ----

struct LayoutCase {
    const char* name;
    TAB_TYPE type;
    CRect rect;
    int stripWidth, stripHeight;
    int padLeft, padRight, padTop, padBottom;
    int tabs;
    int size, minimum;       // SetItemHeight (vertical) or SetItemWidth (horizontal) after the inserts
    int hidden;              // tab hidden after the size rule, -1 none
    std::vector<CRect> expected;  // relative to the control's top-left corner; empty: no room
};

TEST_F(TabCtrlTest, TabsAreLaidOutByTypeSizeRuleAndVisibility) {
    const std::vector<LayoutCase> cases = {
        {"five stacked tabs one pixel apart", TAB_VERTICAL, CRect(5, 100, 235, 500), 210, 60, 0, 210, 0, 0, 5, 60, 60, -1,
         {CRect(0, 0, 210, 60), CRect(0, 61, 210, 121), CRect(0, 122, 210, 182), CRect(0, 183, 210, 243),
          CRect(0, 244, 210, 304)}},
        {"share below the minimum gives the minimum", TAB_HORIZONTAL, CRect(10, 10, 490, 50), 0, 40, 0, 360, 0, 0, 3,
         120, 120, -1, {CRect(0, 0, 120, 40), CRect(120, 0, 240, 40), CRect(240, 0, 360, 40)}},
        {"share between minimum and request", TAB_HORIZONTAL, CRect(10, 10, 490, 50), 0, 40, 30, 0, 0, 0, 3, 200, 100,
         -1, {CRect(30, 0, 180, 40), CRect(180, 0, 330, 40), CRect(330, 0, 480, 40)}},
        {"a hidden tab takes no room", TAB_HORIZONTAL, CRect(10, 10, 490, 50), 0, 40, 0, 360, 0, 0, 3, 120, 120, 1,
         {CRect(0, 0, 120, 40), CRect(), CRect(120, 0, 240, 40)}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        MTabCtrl* strip = MakeStrip(c.type, c.rect);
        ASSERT_NE(nullptr, strip);
        strip->SetTabCtrlWidth(c.stripWidth);
        strip->SetTabCtrlHeight(c.stripHeight);
        strip->SetLeftRightPading(c.padLeft, c.padRight);
        strip->SetTopBottomPading(c.padTop, c.padBottom);
        for (int i = 0; i < c.tabs; ++i) strip->InsertItem(i, L"Tab", L"", nullptr, 1, 0);
        if (c.type == TAB_VERTICAL)
            strip->SetItemHeight(c.size, c.minimum, TRUE);
        else
            strip->SetItemWidth(c.size, c.minimum, TRUE);
        if (c.hidden >= 0) strip->SetItemVisible(c.hidden, FALSE);
        ASSERT_EQ(static_cast<int>(c.expected.size()), strip->GetItemCount());
        for (int i = 0; i < strip->GetItemCount(); ++i) {
            CRect actual = strip->GetItemInfo(i)->rcItem;
            if (c.expected[i].IsRectEmpty()) {
                EXPECT_TRUE(actual.IsRectEmpty()) << "tab " << i;
                continue;
            }
            actual.OffsetRect(-c.rect.left, -c.rect.top);
            EXPECT_EQ(c.expected[i], actual) << "tab " << i;
        }
    }
}

// ---- Selection ----

TEST_F(TabCtrlTest, SelectingFromCodeNotifiesWhileTheNewPageIsStillHidden) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    std::vector<bool> shownDuringNote;
    dialog.onNote = [&](const HostDialog::Note&) { shownDuringNote.push_back(pages[2]->IsVisible() != 0); };

    EXPECT_EQ(-1, strip->SetSelectItem(0));
    EXPECT_EQ((std::vector<bool>{true, false, false}), PageVisibility(pages));
    shownDuringNote.clear();
    dialog.notes.clear();

    EXPECT_EQ(0, strip->SetSelectItem(2));
    ASSERT_EQ(1u, dialog.notes.size());
    EXPECT_EQ(kStripId, dialog.notes[0].id);
    EXPECT_EQ(1u, dialog.notes[0].code);
    EXPECT_EQ(2u, dialog.notes[0].wParam);
    EXPECT_EQ(0, dialog.notes[0].lParam);
    EXPECT_EQ(std::vector<bool>{false}, shownDuringNote);
    EXPECT_EQ(2, strip->GetSelectItem());
    EXPECT_EQ((std::vector<bool>{false, false, true}), PageVisibility(pages));

    // Hiding the strip hides its pages; showing it again brings back the selected one.
    strip->SetVisible(FALSE);
    EXPECT_EQ((std::vector<bool>{false, false, false}), PageVisibility(pages));
    strip->SetVisible(TRUE);
    EXPECT_EQ((std::vector<bool>{false, false, true}), PageVisibility(pages));
}

TEST_F(TabCtrlTest, SelectingTheCurrentTabOrOneOutsideTheStripChangesNothing) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    strip->SetSelectItem(1);
    dialog.notes.clear();
    for (int index : {1, -1, 3}) {
        EXPECT_EQ(1, strip->SetSelectItem(index)) << index;
        EXPECT_EQ(1, strip->GetSelectItem()) << index;
    }
    EXPECT_TRUE(dialog.notes.empty());
    EXPECT_EQ((std::vector<bool>{false, true, false}), PageVisibility(pages));
}

TEST_F(TabCtrlTest, AClickOnATabSelectsItAndShowsItsPage) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    strip->SetSelectItem(0);
    dialog.notes.clear();
    const CRect tab = strip->GetItemInfo(1)->rcItem;
    const CPoint centre = tab.CenterPoint();
    dialog.Mouse(WM_MOUSEMOVE, centre.x, centre.y);
    dialog.Mouse(WM_LBUTTONDOWN, centre.x, centre.y, MK_LBUTTON);
    dialog.Mouse(WM_LBUTTONUP, centre.x, centre.y);
    EXPECT_EQ(1, strip->GetSelectItem());
    ASSERT_EQ(1u, dialog.notes.size());
    EXPECT_EQ(1u, dialog.notes[0].wParam);
    EXPECT_EQ((std::vector<bool>{false, true, false}), PageVisibility(pages));
    // Outside every tab but inside the strip the mouse is not taken.
    EXPECT_FALSE(strip->OnCheckMouseResponse(0, CPoint(470, 30)));
    EXPECT_TRUE(strip->OnCheckMouseResponse(0, centre));
}

TEST_F(TabCtrlTest, HidingTheSelectedTabKeepsTheSelectionAndDeletingItMovesItToTheLastVisibleTab) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    strip->SetSelectItem(2);
    strip->SetItemVisible(1, FALSE);
    strip->SetItemVisible(2, FALSE);
    EXPECT_EQ(2, strip->GetSelectItem());
    EXPECT_TRUE(pages[2]->IsVisible());

    strip->DeleteItem(2);
    EXPECT_EQ(2, strip->GetItemCount());
    EXPECT_EQ(0, strip->GetSelectItem());
    EXPECT_TRUE(pages[0]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible());
    // A page the dialog owns outlives its tab.
    EXPECT_EQ(pages[2], dialog.GetControl(kFirstPageId + 2));
}

TEST_F(TabCtrlTest, BadIndexesAnswerNothingAndOnlyTabPagesAreCreated) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    EXPECT_EQ(nullptr, strip->GetItemInfo(3));
    EXPECT_EQ(nullptr, strip->GetItemInfo(-1));
    EXPECT_EQ(0, strip->GetItemID(-1));
    EXPECT_EQ(0, strip->GetItemID(3));
    EXPECT_FALSE(strip->SetItemText(3, L"x"));
    EXPECT_EQ(0, strip->GetItemVisible(3));
    strip->DeleteItem(-1);
    EXPECT_EQ(3, strip->GetItemCount());

    // The program re-texts a tab through its record.
    TabItemInfo* record = strip->GetItemInfo(1);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(101u, record->nID);
    record->strText = L"Renamed";
    EXPECT_STREQ(L"Renamed", strip->GetItemInfo(1)->strText);

    const size_t children = strip->GetControls()->size();
    EXPECT_EQ(nullptr, strip->CreatePanel(L"MPanel", 5, CRect(10, 60, 490, 300)));
    EXPECT_EQ(nullptr, strip->CreatePanel(L"", 5, CRect(10, 60, 490, 300)));
    EXPECT_EQ(nullptr, strip->CreatePanel(nullptr, 5, CRect(10, 60, 490, 300)));
    EXPECT_EQ(children, strip->GetControls()->size());
    MControl* page = strip->CreatePanel(L"MTabLayout", 5, CRect(10, 60, 490, 300));
    ASSERT_NE(nullptr, page);
    EXPECT_NE(nullptr, dynamic_cast<MTabLayout*>(page));
    EXPECT_TRUE(page->IsVisible());
    EXPECT_EQ(strip, page->GetParantObject());
    EXPECT_EQ(strip->GetManager(), page->GetManager());
    EXPECT_EQ(children + 1, strip->GetControls()->size());
}

TEST_F(TabCtrlTest, KeysGoToTheSelectedTabsPageWhichLetsTheMouseThroughBesideItsChildren) {
    MTabCtrl* strip = MakeStrip(TAB_HORIZONTAL, CRect(10, 10, 490, 50));
    EXPECT_FALSE(strip->OnControlKeyDown(VK_F5, 1, 0));
    std::vector<MControl*> pages = MakePages(2, CRect(10, 60, 490, 300));
    std::vector<KeyRecorder*> recorders;
    for (int i = 0; i < 2; ++i) {
        strip->InsertItem(i, L"Tab", L"", pages[i], 1, 120);
        auto* recorder = new KeyRecorder(pages[i], 90 + i, CRect(20, 70, 120, 120));
        recorder->SetManager(pages[i]->GetManager());
        pages[i]->GetControls()->push_back(recorder);
        recorders.push_back(recorder);
    }
    strip->SetSelectItem(1);
    EXPECT_TRUE(strip->OnControlKeyDown(VK_F5, 1, 0));
    EXPECT_TRUE(recorders[0]->keys.empty());
    EXPECT_EQ(std::vector<UINT>{VK_F5}, recorders[1]->keys);
    EXPECT_FALSE(strip->OnControlKeyUp(VK_F5, 1, 0));

    EXPECT_TRUE(pages[1]->OnCheckMouseResponse(0, CPoint(50, 90)));
    EXPECT_FALSE(pages[1]->OnCheckMouseResponse(0, CPoint(400, 250)));
    EXPECT_TRUE(pages[1]->IsRunTimer());
}

TEST_F(TabCtrlTest, IconCellsComeFromTheCellCountAndZeroCellsMeanOne) {
    const std::wstring icon = WriteSkinIcon(L"tab_icon_", 48, 16);
    struct Case {
        int cells, count, width;
    };
    MTabCtrl* strip = MakeStrip(TAB_HORIZONTAL, CRect(10, 10, 490, 50));
    const Case cases[] = {{0, 1, 48}, {-1, 3, 16}, {2, 2, 24}};
    for (const Case& c : cases) strip->InsertItem(1, L"", icon.c_str(), nullptr, c.cells, 0);
    strip->InsertItem(2, L"", L"no_such_icon.png", nullptr, 1, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].cells);
        const TabItemInfo* item = strip->GetItemInfo(i);
        ASSERT_NE(nullptr, item->pIcon);
        EXPECT_EQ(cases[i].count, item->nIconCount);
        EXPECT_EQ(cases[i].width, item->nIconWidth);
        EXPECT_EQ(16, item->nIconHeight);
    }
    EXPECT_EQ(nullptr, strip->GetItemInfo(3)->pIcon);
    EXPECT_EQ(0, strip->GetItemInfo(3)->nIconWidth);
}

// ---- Animation ----

class TabAnimationTest : public TabCtrlTest {
protected:
    void SetUp() override {
        TabCtrlTest::SetUp();
        strip = dialog.Adopt(new RecordingStrip(&dialog, kStripId, CRect(20, 20, 420, 320), TRUE, TRUE));
        strip->SetTabCtrlHeight(40);
        const Gdiplus::ARGB colours[] = {0xFFC83C3C, 0xFF3CC83C, 0xFF3C3CC8};
        for (int i = 0; i < 3; ++i) {
            auto* page = static_cast<MPanel*>(strip->CreatePanel(L"MTabLayout", kFirstPageId + i,
                                                                  CRect(20, 60, 420, 320)));
            pages.push_back(page);
            auto* fill = static_cast<CRoundArea*>(
                page->CreateControl(L"CRoundArea", 80 + i, CRect(40, 80, 400, 300), nullptr, TRUE, TRUE));
            if (fill) fill->SetColor(Gdiplus::Color(colours[i]));
            strip->InsertItem(100 + i, L"Page", L"", page, 1, 120);
        }
        strip->EnableAnimateChangeTab(TRUE);
        strip->SetSelectItem(0);
        ASSERT_TRUE(PumpUntil([&] { return !strip->Running(); }, 5000));
        strip->offsets.clear();
    }

    RecordingStrip* strip = nullptr;
    std::vector<MControl*> pages;
};

TEST_F(TabAnimationTest, ChangingToTheNextTabSlidesInTenStepsOfATenthOfTheWidth) {
    strip->SetSelectItem(1);
    EXPECT_TRUE(strip->Running());
    ASSERT_TRUE(PumpUntil([&] { return !strip->Running(); }, 5000));
    EXPECT_EQ((std::vector<int>{40, 80, 120, 160, 200, 240, 280, 320, 360, 400}), strip->offsets);
    EXPECT_EQ((std::vector<bool>{false, true, false}), PageVisibility(pages));
    // Ticks after the end change nothing.
    EXPECT_FALSE(strip->OnControlTimer());
}

TEST_F(TabAnimationTest, RapidChangesEndWithTheSelectedTabsPageShown) {
    strip->SetSelectItem(2);
    ASSERT_TRUE(PumpUntil([&] { return strip->offsets.size() >= 2; }, 5000));
    strip->SetSelectItem(1);
    strip->SetSelectItem(2);
    strip->SetSelectItem(0);
    ASSERT_TRUE(PumpUntil([&] { return !strip->Running(); }, 5000));
    EXPECT_EQ(0, strip->GetSelectItem());
    EXPECT_EQ((std::vector<bool>{true, false, false}), PageVisibility(pages));
    ASSERT_FALSE(strip->offsets.empty());
    // Back to a lower tab the pages slide the other way.
    EXPECT_EQ(-400, strip->offsets.back());
}

// ---- Threads ----

TEST_F(TabCtrlTest, SelectingFromAnotherThreadNotifiesOnTheWindowsThread) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    strip->SetSelectItem(0);
    dialog.notes.clear();
    int returned = -2;
    std::thread worker([&] { returned = strip->SetSelectItem(1); });
    worker.join();
    EXPECT_EQ(0, returned);
    EXPECT_TRUE(dialog.notes.empty());
    ASSERT_TRUE(PumpUntil([&] { return !dialog.notes.empty(); }, 5000));
    EXPECT_EQ(::GetCurrentThreadId(), dialog.notes[0].thread);
    EXPECT_EQ(1u, dialog.notes[0].wParam);
    EXPECT_EQ(1, strip->GetSelectItem());
    EXPECT_EQ((std::vector<bool>{false, true, false}), PageVisibility(pages));
}

// ---- Drawing ----

// A page left behind keeps its controls' drawing caches and, shown again, shows them
// without drawing them again; a control hidden on its own keeps none and is drawn into a
// new one when shown again. Both look as before.
TEST_F(TabCtrlTest, PagesLeftBehindKeepTheirDrawingCacheAndHiddenControlsReleaseTheirs) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    ASSERT_NE(nullptr, strip);
    std::vector<CachedPicture*> pictures;
    const COLORREF fills[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 60, 200)};
    for (int i = 0; i < 3; ++i) {
        auto* picture = new CachedPicture(pages[i], 90 + i, CRect(40, 80, 240, 200), fills[i]);
        picture->SetManager(pages[i]->GetManager());
        pages[i]->GetControls()->push_back(picture);
        pictures.push_back(picture);
    }
    auto* loose = dialog.Adopt(new CachedPicture(&dialog, 95, CRect(520, 80, 680, 200), RGB(220, 180, 30)));
    strip->SetSelectItem(0);
    const WindowPicture before = PaintWindowPicture(dialog.Hwnd());
    ASSERT_EQ(1, pictures[0]->draws);
    ASSERT_TRUE(pictures[0]->HoldsCache());
    ASSERT_TRUE(loose->HoldsCache());

    strip->SetSelectItem(1);
    PaintWindowPicture(dialog.Hwnd());
    EXPECT_TRUE(pictures[0]->HoldsCache()) << "the page left behind freed its picture";
    EXPECT_TRUE(pictures[1]->HoldsCache());
    EXPECT_FALSE(pictures[2]->HoldsCache()) << "a page never shown has no picture";
    loose->SetVisible(FALSE);
    PaintWindowPicture(dialog.Hwnd());
    EXPECT_FALSE(loose->HoldsCache()) << "the hidden control kept its picture";

    strip->SetSelectItem(0);
    loose->SetVisible(TRUE);
    const WindowPicture after = PaintWindowPicture(dialog.Hwnd());
    EXPECT_TRUE(SavePicturePng(after, L"tab_page_shown_again.png"));
    EXPECT_EQ(1, pictures[0]->draws) << "the page shown again was drawn again";
    EXPECT_EQ(1, pictures[1]->draws);
    EXPECT_EQ(2, loose->draws);
    ASSERT_EQ(before.cx, after.cx);
    ASSERT_EQ(before.cy, after.cy);
    int differing = 0;
    for (int y = 0; y < after.cy; ++y)
        for (int x = 0; x < after.cx; ++x) differing += before.Rgb(x, y) != after.Rgb(x, y);
    EXPECT_EQ(0, differing) << "the page shown again looks different";
    // The picture's pixels read back as 0xRRGGBB.
    EXPECT_EQ(0xC82828u, after.Rgb(60, 100)) << "the first page's fill";
    EXPECT_EQ(0xFAFAFAu, after.Rgb(140, 100)) << "the first page's cross";
    EXPECT_EQ(0xDCB41Eu, after.Rgb(540, 100)) << "the shown control's fill";

    // What changed on a page while another was shown is drawn again when it comes back.
    strip->SetSelectItem(1);
    PaintWindowPicture(dialog.Hwnd());
    pictures[0]->UpdateControl(TRUE, FALSE);
    strip->SetSelectItem(0);
    PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(2, pictures[0]->draws) << "the page's control changed while hidden was not drawn again";
    EXPECT_EQ(1, pictures[1]->draws);

    // The strip hidden (the start view) and shown again: its pages are drawn anew.
    strip->SetVisible(FALSE);
    PaintWindowPicture(dialog.Hwnd());
    strip->SetVisible(TRUE);
    PaintWindowPicture(dialog.Hwnd());
    EXPECT_EQ(3, pictures[0]->draws) << "the page shown with the strip again kept what it drew";
}

// Controls of a page shown in turn at one place (a page's lists of its own tabs) keep what
// they drew while hidden and show it again without drawing; a change beneath one while it
// is hidden has it drawn again when it comes back.
TEST_F(TabCtrlTest, ControlsShownInTurnKeepTheirDrawingUntilTheirPlaceChangesBeneathThem) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    ASSERT_NE(nullptr, strip);
    MControl* page = pages[0];
    const auto add = [&](UINT id, CRect rect, COLORREF fill, BOOL visible) { return AddPicture(page, id, rect, fill, visible); };
    CachedPicture* beneath = add(90, CRect(30, 70, 300, 260), RGB(200, 40, 40), TRUE);
    CachedPicture* first = add(91, CRect(40, 80, 240, 200), RGB(40, 160, 60), TRUE);
    CachedPicture* second = add(92, CRect(40, 80, 240, 200), RGB(40, 60, 200), FALSE);
    strip->SetSelectItem(0);
    const WindowPicture before = PaintWindowPicture(dialog.Hwnd());
    ASSERT_EQ(1, first->draws);
    // Hidden and shown without the update (which frees the drawing), then repainted where
    // it is, as the pages do it.
    const auto showInTurn = [&](CachedPicture* going, CachedPicture* coming) {
        for (auto [control, shown] : {std::pair{going, FALSE}, std::pair{coming, TRUE}}) {
            control->SetVisible(shown, FALSE);
            control->UpdateControl(FALSE, TRUE);
        }
        return PaintWindowPicture(dialog.Hwnd());
    };

    const WindowPicture other = showInTurn(first, second);
    EXPECT_EQ(0x283CC8u, other.Rgb(60, 100)) << "the second control's fill";
    EXPECT_TRUE(first->HoldsCache()) << "the control that went freed what it drew";
    const WindowPicture back = showInTurn(second, first);
    EXPECT_TRUE(SavePicturePng(back, L"tab_page_control_shown_again.png"));
    EXPECT_EQ(1, first->draws) << "the control shown again was drawn again";
    EXPECT_EQ(1, second->draws);
    EXPECT_EQ(1, beneath->draws);
    ASSERT_EQ(before.cx, back.cx);
    ASSERT_EQ(before.cy, back.cy);
    int differing = 0;
    for (int y = 0; y < back.cy; ++y)
        for (int x = 0; x < back.cx; ++x) differing += before.Rgb(x, y) != back.Rgb(x, y);
    EXPECT_EQ(0, differing) << "the control shown again looks different";

    // What lies beneath the hidden control changes: it is drawn again when it comes back.
    showInTurn(first, second);
    beneath->UpdateControl(TRUE, FALSE);
    PaintWindowPicture(dialog.Hwnd());
    showInTurn(second, first);
    EXPECT_EQ(2, first->draws) << "the control kept its drawing over a place that changed beneath it";

    // The hidden control itself changes (a new value, enabled or not): drawn again too.
    showInTurn(first, second);
    first->UpdateControl(TRUE, FALSE);
    showInTurn(second, first);
    EXPECT_EQ(3, first->draws) << "the control changed while hidden showed what it drew before";
    showInTurn(first, second);
    first->SetEnabled(FALSE);
    showInTurn(second, first);
    EXPECT_EQ(4, first->draws) << "the control disabled while hidden showed what it drew before";
}

// Controls that take turns at one place (a page's lists of its own tabs, shown one at a
// time) never drew over each other: showing one and hiding another leaves the drawings
// the hidden ones keep valid, so going round them draws each once; a control shown
// together with them is drawn again when one of them goes.
TEST_F(TabCtrlTest, ControlsTakingTurnsAtOnePlaceKeepEachOthersDrawing) {
    std::vector<MControl*> pages;
    MTabCtrl* strip = ThreeTabs(pages);
    ASSERT_NE(nullptr, strip);
    MControl* page = pages[0];
    const auto add = [&](UINT id, CRect rect, COLORREF fill, BOOL visible) { return AddPicture(page, id, rect, fill, visible); };
    const COLORREF fills[] = {RGB(40, 160, 60), RGB(40, 60, 200), RGB(200, 120, 40)};
    std::vector<CachedPicture*> turns;
    for (UINT i = 0; i < 3; ++i) turns.push_back(add(91 + i, CRect(40, 80, 240, 200), fills[i], i == 0));
    // Always shown, above the place the turns share.
    CachedPicture* above = add(95, CRect(200, 160, 280, 240), RGB(220, 200, 30), TRUE);
    strip->SetSelectItem(0);
    PaintWindowPicture(dialog.Hwnd());
    ASSERT_EQ(1, turns[0]->draws);
    ASSERT_EQ(1, above->draws);
    int shown = 0;
    const auto next = [&] {
        ShowInTurn(turns[shown], FALSE);
        shown = (shown + 1) % 3;
        ShowInTurn(turns[shown], TRUE);
        return PaintWindowPicture(dialog.Hwnd());
    };
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 3; ++step) {
            const WindowPicture picture = next();
            const COLORREF fill = fills[shown];
            EXPECT_EQ(static_cast<unsigned>(GetRValue(fill) << 16 | GetGValue(fill) << 8 | GetBValue(fill)),
                      picture.Rgb(60, 100))
                << "round " << round << ", control " << shown;
            if (round == 1 && step == 2) {
                EXPECT_TRUE(SavePicturePng(picture, L"tab_page_controls_in_turn.png"));
            }
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, turns[i]->draws) << "control " << i << " taking turns drew again";
    EXPECT_LT(1, above->draws) << "the control over the turns kept a drawing of what went";
}

TEST_F(TabCtrlTest, VerticalStripDrawsTheSelectedTabHighlighted) {
    const std::wstring icon = WriteSkinIcon(L"tab_strip_icon_", 24, 24);
    MTabCtrl* strip = VerticalStrip(kStripId, CRect(5, 40, 215, 515));
    ASSERT_NE(nullptr, strip);
    const wchar_t* texts[] = {L"Key assignment", L"Performance", L"Advanced keys", L"Macros", L"Lighting"};
    std::vector<MControl*> pages = MakePages(5, CRect(240, 40, 690, 510));
    for (int i = 0; i < 5; ++i) strip->InsertItem(i, texts[i], icon.c_str(), pages[i], 1, 0);
    strip->SetItemWidth(210, 210, TRUE);
    strip->SetItemHeight(60, 60, TRUE);
    strip->SetSelectItem(2);

    WindowPicture capture;
    capture = PaintWindowPicture(dialog.Hwnd());
    ASSERT_EQ(700, capture.cx);
    EXPECT_TRUE(SavePicturePng(capture, L"tab_strip_vertical.png"));
    const CRect selected = strip->GetItemInfo(2)->rcItem;
    const CRect other = strip->GetItemInfo(0)->rcItem;
    const DWORD highlight = Manager::m_right_bkcolor.GetValue() & 0xFFFFFF;
    EXPECT_EQ(highlight, capture.Rgb(selected.right - 5, selected.top + 30));
    EXPECT_NE(highlight, capture.Rgb(other.right - 5, other.top + 30));
    // The icon's first cell sits 10 pixels in, centred in the tab.
    EXPECT_EQ(0xF0B428u, capture.Rgb(selected.left + 10 + 12, selected.top + 30));
}

// A vertical strip taller than its tabs (the settings dialog's two tabs in a strip the
// window's height): the selected and the hovered tab show highlighted, wherever the
// pointer goes next; the other tabs show plain, and the strip below the tabs stays as
// it was first drawn.
TEST_F(TabCtrlTest, TabsOfAStripTallerThanThemShowHighlightedWhenSelectedOrHovered) {
    MTabCtrl* strip = VerticalStrip(kStripId, CRect(5, 40, 215, 515));
    ASSERT_NE(nullptr, strip);
    std::vector<MControl*> pages = MakePages(3, CRect(240, 40, 690, 510));
    const wchar_t* texts[] = {L"Settings", L"About", L"Help"};
    for (int i = 0; i < 3; ++i) strip->InsertItem(i, texts[i], L"", pages[i], 1, 0);
    strip->SetItemWidth(210, 210, TRUE);
    strip->SetItemHeight(60, 60, TRUE);
    strip->SetSelectItem(0);
    const DWORD highlight = Manager::m_right_bkcolor.GetValue() & 0xFFFFFF;
    const CRect tabs[] = {strip->GetItemInfo(0)->rcItem, strip->GetItemInfo(1)->rcItem, strip->GetItemInfo(2)->rcItem};
    ASSERT_LT(tabs[2].bottom + 100, 515) << "the strip reaches far below its tabs";
    const WindowPicture first = PaintWindowPicture(dialog.Hwnd());
    const CPoint below(tabs[0].left + 100, tabs[2].bottom + 50);

    const struct {
        int hovered;   // -1: the pointer is below the tabs
        int selected;
    } cases[] = {{-1, 0}, {2, 0}, {1, 2}, {-1, 2}};
    WindowPicture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << ", selected " << c.selected);
        strip->SetSelectItem(c.selected);
        const CPoint at = c.hovered < 0 ? below : tabs[c.hovered].CenterPoint();
        dialog.Mouse(WM_MOUSEMOVE, at.x, at.y);
        capture = PaintWindowPicture(dialog.Hwnd());
        for (int i = 0; i < 3; ++i) {
            const bool lit = i == c.hovered || i == c.selected;
            for (int y : {tabs[i].top, tabs[i].top + 30, tabs[i].bottom - 1})
                EXPECT_EQ(lit, capture.Rgb(tabs[i].right - 5, y) == highlight) << "tab " << i << ", row " << y - tabs[i].top;
        }
        for (int y = tabs[2].bottom + 1; y < 515; y += 37)
            for (int x : {10, 100, 210})
                EXPECT_EQ(first.Rgb(x, y), capture.Rgb(x, y)) << "below the tabs at " << x << ", " << y;
    }
    EXPECT_TRUE(SavePicturePng(capture, L"tab_strip_vertical_taller.png"));
}

// A vertical tab is drawn where it is laid out and clicked (strip height + 1 apart), with
// or without an icon: its highlight covers its whole rectangle and its text is centred in it.
TEST_F(TabCtrlTest, VerticalTabsAreDrawnWhereTheyAreLaidOut) {
    const std::wstring icon = WriteSkinIcon(L"tab_strip_place_", 24, 24);
    const struct {
        const wchar_t* icon;
        int left;
    } cases[] = {{L"", 5}, {icon.c_str(), 240}};  // two strips side by side
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon '" << c.icon << "'");
        MTabCtrl* strip = VerticalStrip(kStripId + 1 + c.left, CRect(c.left, 10, c.left + 210, 515));
        ASSERT_NE(nullptr, strip);
        std::vector<MControl*> pages = MakePages(6, CRect(460, 40, 690, 510));
        for (int i = 0; i < 6; ++i) strip->InsertItem(i, L"Tab", c.icon, pages[i], 1, 0);
        strip->SetItemWidth(210, 210, TRUE);
        strip->SetItemHeight(60, 60, TRUE);
        strip->SetSelectItem(5);

        WindowPicture capture;
        capture = PaintWindowPicture(dialog.Hwnd());
        if (c.left > 5) {
            EXPECT_TRUE(SavePicturePng(capture, L"tab_strip_vertical_places.png"));
        }
        const CRect tab = strip->GetItemInfo(5)->rcItem;
        ASSERT_EQ(10 + 5 * 61, tab.top) << "laid out strip height + 1 apart";
        const DWORD highlight = Manager::m_right_bkcolor.GetValue() & 0xFFFFFF;
        for (int y : {tab.top, tab.top + 30, tab.bottom - 1})
            EXPECT_EQ(highlight, capture.Rgb(tab.right - 5, y)) << "row " << y - tab.top;
        // The rows of the text: as far from the tab's top as from its bottom.
        int first = -1, last = -1;
        for (int y = tab.top; y < tab.bottom; ++y) {
            for (int x = tab.left + 40; x < tab.left + 100; ++x) {
                if ((capture.Rgb(x, y) & 0xFF) < 0xC0) continue;
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
        ASSERT_GE(first, 0) << "text drawn";
        EXPECT_NEAR(first - tab.top, tab.bottom - 1 - last, 3) << first - tab.top << " above, "
                                                                << tab.bottom - 1 - last << " below";
    }
}

}  // namespace
