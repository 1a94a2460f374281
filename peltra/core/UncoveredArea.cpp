#include "UncoveredArea.h"

namespace {

struct Uncovered {
    HWND window;
    RECT area;   // screen coordinates
    DWORD process;
};

BOOL CALLBACK RepaintBeneath(HWND other, LPARAM data) {
    const auto& uncovered = *reinterpret_cast<const Uncovered*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(other, &process);
    if (other == uncovered.window || process != uncovered.process || !::IsWindowVisible(other)) return TRUE;
    RECT place{};
    RECT common{};
    if (!::GetWindowRect(other, &place) || !::IntersectRect(&common, &place, &uncovered.area)) return TRUE;
    ::MapWindowPoints(nullptr, other, reinterpret_cast<POINT*>(&common), 2);
    ::RedrawWindow(other, &common, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    return TRUE;
}

}  // namespace

void RepaintUncoveredArea(HWND window, const WINDOWPOS& change) {
    if (!window || !::IsWindowVisible(window) || (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return;
    RECT before{};
    if (!::GetWindowRect(window, &before)) return;
    const bool hides = (change.flags & SWP_HIDEWINDOW) != 0;
    const bool moves = !(change.flags & SWP_NOMOVE) && (change.x != before.left || change.y != before.top);
    const bool sizes = !(change.flags & SWP_NOSIZE) &&
                       (change.cx != before.right - before.left || change.cy != before.bottom - before.top);
    if (!hides && !moves && !sizes) return;
    Uncovered uncovered{window, before, ::GetCurrentProcessId()};
    ::EnumWindows(&RepaintBeneath, reinterpret_cast<LPARAM>(&uncovered));
}
