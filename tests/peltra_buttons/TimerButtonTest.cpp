// The countdown button ticked by the window's fast timer (a multimedia-timer thread): the
// end of the countdown reaches the parent once, on the window's thread, not before the
// countdown's length; a click before the end reports once and stops the countdown.
#include "ButtonTestSupport.h"
#include "CColorButton.h"

namespace {

class TimerButtonTest : public ButtonTest {
protected:
    CTimerButton* MakeRunning() {
        auto* button = static_cast<CTimerButton*>(
            dialog.CreateControl(L"CTimerButton", 70, CRect(20, 20, 200, 60), L"Resend", TRUE, TRUE));
        if (!button) return nullptr;
        button->AddMTimer();
        dialog.SetMTimer(16);
        return button;
    }
    size_t Clicks() const {
        size_t clicks = 0;
        for (const ButtonDialog::Message& m : dialog.messages) clicks += m.id == 70 && m.code == BMC_CLICK;
        return clicks;
    }
};

}  // namespace

TEST_F(TimerButtonTest, CountdownEndReachesTheParentOnceOnTheWindowThread) {
    CTimerButton* button = MakeRunning();
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(L"Resend", std::wstring(button->CurrentText().GetString()));
    const DWORD started = ::GetTickCount();
    EXPECT_EQ(1, button->SetRun(TRUE));
    EXPECT_EQ(L"Resend(10s)", std::wstring(button->CurrentText().GetString()));
    SaveScreenshot("timer_button_running");

    // A bound on the wait, so that a lost end fails instead of hanging.
    ASSERT_TRUE(PumpUntil(30000, [&] { return Clicks() > 0; }));
    const DWORD elapsed = ::GetTickCount() - started;
    RecordProperty("end_after_ms", static_cast<int>(elapsed));
    EXPECT_GE(elapsed, kTimerButtonCountdownMs);
    EXPECT_EQ(::GetCurrentThreadId(), dialog.messages.back().thread);
    EXPECT_FALSE(button->IsRun());
    EXPECT_EQ(L"Resend", std::wstring(button->CurrentText().GetString()));
    // The ticks go on: the end is not reported again.
    PumpUntil(1500, nullptr);
    EXPECT_EQ(1u, Clicks());
    dialog.Manager().KillMTimer();
}

TEST_F(TimerButtonTest, ClickBeforeTheEndReportsOnceAndStopsTheCountdown) {
    CTimerButton* button = MakeRunning();
    ASSERT_NE(nullptr, button);
    const DWORD started = ::GetTickCount();
    button->SetRun(TRUE);
    PumpUntil(1000, nullptr);
    Mouse(WM_MOUSEMOVE, 50, 40);
    Mouse(WM_LBUTTONDOWN, 50, 40, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 50, 40);
    EXPECT_EQ(1u, Clicks());
    EXPECT_FALSE(button->IsRun());
    // Past the countdown's end nothing more arrives.
    PumpUntil(kTimerButtonCountdownMs + 1500 - (::GetTickCount() - started), nullptr);
    EXPECT_EQ(1u, Clicks());
    dialog.Manager().KillMTimer();
}

TEST_F(TimerButtonTest, ButtonRemovedBeforeItsEndIsDeliveredReportsNothing) {
    CTimerButton* button = MakeRunning();
    ASSERT_NE(nullptr, button);
    button->SetRun(TRUE);
    // Let the countdown end on the timer thread without dispatching anything, then
    // remove the button: the queued end goes with it.
    ::Sleep(kTimerButtonCountdownMs + 1000);
    dialog.Manager().RemoveControl(button);
    PumpUntil(500, nullptr);
    EXPECT_EQ(0u, Clicks());
    dialog.Manager().KillMTimer();
}

TEST_F(TimerButtonTest, DisabledButtonRefusesToRun) {
    auto* button = static_cast<CTimerButton*>(
        dialog.CreateControl(L"CTimerButton", 71, CRect(20, 20, 200, 60), L"Wait", TRUE, FALSE));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(0, button->SetRun(TRUE));
    EXPECT_FALSE(button->IsRun());
}
