#include "BoxOrder.h"

namespace {
// A box over a box over the window is the deepest seen; more is no real window's chain.
constexpr int kDeepestBox = 8;

// The first shown window in the system's order that `owner` owns and that takes input
// (a shadow lets the pointer through), leaving out `besides`.
HWND FirstShownOwnedWindow(HWND owner, HWND besides) {
    for (HWND window = ::GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        if (window == besides || ::GetWindow(window, GW_OWNER) != owner || !::IsWindowVisible(window)) continue;
        if (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) continue;
        return window;
    }
    return nullptr;
}
}  // namespace

void RaiseOverOwner(HWND box) {
    if (!box || !::IsWindow(box) || !::IsWindowVisible(box)) return;
    constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (!(::GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
        ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, kOrderOnly);
        return;
    }
    // A box kept on top of every window is first in the system's order already, so a
    // move to the top changes nothing there, while the screen may show the owner over
    // it (without a window manager an activated window is raised there anyway). It is
    // put under its owner and back on top: two real moves, which the screen follows.
    if (HWND owner = ::GetWindow(box, GW_OWNER)) ::SetWindowPos(box, owner, 0, 0, 0, 0, kOrderOnly);
    ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
}

HWND RaiseBoxesHolding(HWND window, HWND besides) {
    HWND box = nullptr;
    for (int depth = 0; window && !::IsWindowEnabled(window) && depth < kDeepestBox; ++depth) {
        window = FirstShownOwnedWindow(window, besides);
        if (!window) break;
        RaiseOverOwner(window);
        box = window;
    }
    return box;
}
