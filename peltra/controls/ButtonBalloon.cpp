/*
 * Shows and hides a manager's balloon for a button, telling the single observer first, so it sees
 * each request before the balloon changes.
 */
#include "ButtonBalloon.h"

#include <atomic>

namespace {

std::atomic<ButtonBalloon::Observer> g_observer{nullptr};

}  // namespace

void ButtonBalloon::Show(PaintManager* manager, const wchar_t* text, POINT pt, AIRBLADDER_TYPE type,
                         AIRBLADDER_MODE mode, int key) {
    if (!manager) return;
    // One load serves both test and call, so a SetObserver on another thread cannot null the
    // pointer in between.
    if (Observer observer = g_observer.load()) observer(manager, {true, text, pt, type, mode, key});
    manager->SetAirBladderMsg(text, pt, type, mode);
    manager->ShowAirBladder(SW_SHOW, key);
}

void ButtonBalloon::Hide(PaintManager* manager, int key) {
    if (!manager) return;
    if (Observer observer = g_observer.load())
        observer(manager, {false, nullptr, POINT{0, 0}, AIRBLADDER_TYPE{}, AIRBLADDER_MODE{}, key});
    manager->ShowAirBladder(SW_HIDE, key);
}

void ButtonBalloon::SetObserver(Observer observer) { g_observer = observer; }
