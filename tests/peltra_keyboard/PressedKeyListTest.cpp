// The key test's list of pressed keys: the fade tick by tick, cell placement and colours
// on a real window, and the real fast timer racing the UI thread.
#include <memory>
#include <vector>

#include "CKeyTestCtrl.h"
#include "ControlFactory.h"
#include "KeyboardTestSupport.h"
#include "MPanel.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

class PressedKeyListTest : public KeyboardTest {
protected:
    // The alphas of the rows, oldest first.
    static std::vector<int> Alphas(CKeyTestCtrl& list) {
        std::vector<int> alphas;
        for (const KeyTestItem& row : list.GetRows()) alphas.push_back(row.alpha);
        return alphas;
    }
    static void Tick(CKeyTestCtrl& list, int ticks) {
        for (int i = 0; i < ticks; ++i) list.OnTimer();
    }
    // A list made as the key test tab makes it: by the panel factory, inside a panel of a
    // real window, registered for the fast timer.
    CKeyTestCtrl* OpenList(int w, int h) {
        if (!dialog.Open(w + 40, h + 40)) return nullptr;
        panel = dynamic_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 100, CRect(0, 0, w + 40, h + 40), nullptr,
                                                           TRUE, TRUE));
        if (!panel) return nullptr;
        auto* list = dynamic_cast<CKeyTestCtrl*>(
            panel->CreateControl(L"CKeyTestCtrl", 123, CRect(20, 20, 20 + w, 20 + h), nullptr, TRUE, TRUE));
        if (!list) return nullptr;
        list->SetTextColor(Gdiplus::Color(0xFF000000));
        list->SetRunTimer(1);
        list->AddMTimer();
        return list;
    }

    KeyboardDialog dialog;
    MPanel* panel = nullptr;
};

TEST_F(PressedKeyListTest, ReleasedRowFadesByFivePerTickAndGoesOnTheFortyFirst) {
    RecordingParent parent;
    CKeyTestCtrl list(&parent, 123, CRect(0, 0, 300, 100), TRUE, TRUE);
    list.AddKey(L"A", 4);
    list.AddKey(L"B", 5);
    list.RemoveKey(4);
    EXPECT_EQ((std::vector<int>{251, 255}), Alphas(list)) << "removal itself does not step";
    Tick(list, 1);
    EXPECT_EQ((std::vector<int>{246, 255}), Alphas(list));
    Tick(list, 1);
    EXPECT_EQ((std::vector<int>{241, 255}), Alphas(list));
    Tick(list, 38);
    EXPECT_EQ((std::vector<int>{51, 255}), Alphas(list));
    Tick(list, 1);
    EXPECT_EQ((std::vector<int>{255}), Alphas(list)) << "gone on the 41st tick";
    EXPECT_EQ(L"B", list.GetRows()[0].name);
}

TEST_F(PressedKeyListTest, RowsOfOneCodeFadeInTurnAndAPressAgainGetsANewCell) {
    RecordingParent parent;
    CKeyTestCtrl list(&parent, 123, CRect(0, 0, 300, 100), TRUE, TRUE);
    list.AddKey(L"A", 4);
    list.AddKey(L"A", 4);
    list.RemoveKey(77);
    EXPECT_EQ((std::vector<int>{255, 255}), Alphas(list)) << "unknown code";
    list.RemoveKey(4);
    EXPECT_EQ((std::vector<int>{251, 255}), Alphas(list));
    Tick(list, 2);
    list.RemoveKey(4);
    EXPECT_EQ((std::vector<int>{241, 251}), Alphas(list)) << "the second held row, the fading one left alone";
    list.RemoveKey(4);
    EXPECT_EQ((std::vector<int>{241, 251}), Alphas(list)) << "no held row left";

    // Pressed again while both fade: a new held cell; the others keep fading.
    list.AddKey(L"A", 4);
    Tick(list, 1);
    EXPECT_EQ((std::vector<int>{236, 246, 255}), Alphas(list));
    // The first row goes on its 41st tick; the row behind it skips that tick.
    Tick(list, 37);
    EXPECT_EQ((std::vector<int>{51, 61, 255}), Alphas(list));
    Tick(list, 1);
    EXPECT_EQ((std::vector<int>{61, 255}), Alphas(list));
    Tick(list, 3);
    EXPECT_EQ((std::vector<int>{255}), Alphas(list));
}

TEST_F(PressedKeyListTest, RepaintRequestsOnlyWhileVisibleWithRows) {
    RecordingParent parent;
    CKeyTestCtrl list(&parent, 123, CRect(5, 5, 300, 100), TRUE, TRUE);
    EXPECT_TRUE(list.OnControlTimer());
    Tick(list, 3);
    EXPECT_EQ(0, parent.repaints) << "empty list";

    list.AddKey(L"A", 4);
    EXPECT_EQ(1, parent.repaints);
    EXPECT_EQ(CRect(5, 5, 300, 100), parent.lastRect);
    Tick(list, 2);
    EXPECT_EQ(3, parent.repaints) << "every tick while rows exist, held or fading";

    // Hidden: rows change without repaints and the fade stops.
    list.RemoveKey(4);
    list.SetVisible(FALSE);
    const int hidden = parent.repaints;
    list.AddKey(L"B", 5);
    EXPECT_FALSE(list.OnControlTimer());
    Tick(list, 5);
    EXPECT_EQ((std::vector<int>{251, 255}), Alphas(list));
    list.ClearList();
    EXPECT_TRUE(list.GetRows().empty());
    EXPECT_EQ(hidden, parent.repaints);
}

TEST_F(PressedKeyListTest, OnlyThePanelFactoryKnowsTheList) {
    MPanel owner(nullptr, 1, CRect(0, 0, 100, 100), TRUE);
    EXPECT_EQ(nullptr, ControlFactory::Window().Create(L"CKeyTestCtrl", &owner, 123, CRect(0, 0, 50, 50), nullptr,
                                                       TRUE, TRUE));
    std::unique_ptr<MControl> made(
        MPanel::Factory().Create(L"CKeyTestCtrl", &owner, 123, CRect(0, 0, 50, 50), nullptr, TRUE, FALSE));
    auto* list = dynamic_cast<CKeyTestCtrl*>(made.get());
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->IsEnabled()) << "the panel's table creates the list enabled";
    EXPECT_STREQ(L"MControl", list->GetClassNameW());
}

TEST_F(PressedKeyListTest, CellsNewestFirstWrapAndFadeOverTheBackground) {
    const Gdiplus::Color savedDown = Manager::m_down_color;
    Manager::m_down_color = Gdiplus::Color(0xFF2060C0);
    CKeyTestCtrl* list = OpenList(150, 150);
    ASSERT_NE(nullptr, list);
    const int codes[] = {4, 5, 6, 7};
    const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
    for (int i = 0; i < 4; ++i) list->AddKey(names[i], codes[i]);
    list->RemoveKey(5);
    Tick(*list, 20);  // alpha 151

    const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
    ASSERT_GT(p.cx, 0);
    const std::vector<KeyTestItem> rows = list->GetRows();
    ASSERT_EQ(4u, rows.size());
    const POINT expected[] = {{10, 56}, {102, 10}, {56, 10}, {10, 10}};  // oldest first
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CRect(expected[i].x, expected[i].y, expected[i].x + 36, expected[i].y + 36), CRect(rows[i].rect));
    }

    // Control (x, y) is window (20 + x, 20 + y). The held cell's frame is the down colour;
    // the fading cell's frame lies between the down colour and the cell's faded fill over
    // the background.
    auto at = [&](int x, int y) { return p.Rgb(20 + x, 20 + y); };
    const DWORD down = 0x2060C0;
    const DWORD held = at(10 + 1, 10 + 18);
    EXPECT_EQ(down, held) << std::hex << held;
    const DWORD background = at(120, 120);
    const DWORD fading = at(102 + 1, 10 + 18);
    const double a = 151.0 / 255.0;
    for (int shift = 0; shift < 24; shift += 8) {
        SCOPED_TRACE(shift);
        const double beneath = a * 0xE8 + (1 - a) * ((background >> shift) & 0xFF);
        const double want = a * ((down >> shift) & 0xFF) + (1 - a) * beneath;
        EXPECT_NEAR(want, (fading >> shift) & 0xFF, 6) << std::hex << fading;
    }
    SaveScreenshot(dialog.Hwnd(), "pressed_key_list");
    dialog.DestroyWindow();
    Manager::m_down_color = savedDown;
}

TEST_F(PressedKeyListTest, RealFastTimerFadesWhileTheUiThreadAddsRemovesAndPaints) {
    CKeyTestCtrl* list = OpenList(400, 150);
    ASSERT_NE(nullptr, list);
    dialog.SetMTimer(16);
    list->AddKey(L"Shift", 225);
    list->AddKey(L"A", 4);
    list->RemoveKey(4);

    // The released key goes after 41 ticks of 16 ms; the held one stays.
    PumpUntil([&] { return list->GetRows().size() <= 1; }, 5000);
    std::vector<KeyTestItem> rows = list->GetRows();
    ASSERT_EQ(1u, rows.size()) << "the released key did not fade out";
    EXPECT_EQ(225, rows[0].code);
    EXPECT_EQ(255, rows[0].alpha);

    // Three seconds of presses, releases and paints against the ticks.
    const DWORD race = ::GetTickCount();
    for (int i = 0; ::GetTickCount() - race < 3000; ++i) {
        const int code = 4 + i % 20;
        list->AddKey(L"K", code);
        list->RemoveKey(code);
        if (i % 50 == 0) list->ClearList();
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        ::UpdateWindow(dialog.Hwnd());
        PumpPending();
    }
    list->ClearList();
    list->AddKey(L"Shift", 225);
    rows = list->GetRows();
    ASSERT_EQ(1u, rows.size());
    dialog.DestroyWindow();
}

// Held rows need no ticks: the window's fast timer sleeps and nothing is repainted
// until a key is released and its row fades.
TEST_F(PressedKeyListTest, AListWithNoFadingRowIsNotRepaintedUntilAKeyIsReleased) {
    CKeyTestCtrl* list = OpenList(400, 150);
    ASSERT_NE(nullptr, list);
    dialog.SetMTimer(16);
    list->AddKey(L"Shift", 225);
    const auto repaintsOverASecond = [&] {
        PumpFor(300);
        const int before = dialog.repaints;
        PumpFor(1000);
        return dialog.repaints - before;
    };
    EXPECT_LE(repaintsOverASecond(), 2) << "repainted with nothing fading";
    list->AddKey(L"A", 4);
    list->RemoveKey(4);
    EXPECT_TRUE(PumpUntil([&] { return list->GetRows().size() <= 1; }, 5000)) << "the released key did not fade out";
    EXPECT_LE(repaintsOverASecond(), 2) << "repainted once the fade was over";
    ASSERT_EQ(1u, list->GetRows().size());
    dialog.DestroyWindow();
}

}  // namespace
