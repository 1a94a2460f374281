/*
 * Marks for repainting the places where one window overlaps the process's other visible top-level
 * windows. RepaintUnderOtherWindows marks them in the window itself, RepaintUncoveredArea in the
 * others. Both run EnumWindows with an OwnArea passed through the LPARAM, and their callbacks
 * share the test in MeetsOwnWindow. Areas are only invalidated, so the painting comes later with
 * each window's own paint messages.
 */
#include "UncoveredArea.h"

namespace {

// A window of this process, a part of the screen, and whether another window of the
// process met it.
struct OwnArea {
    HWND window;
    RECT area;   // screen coordinates
    DWORD process;
    bool met = false;
};

// Where `other`, a visible top-level window of this process other than `self`, meets
// `area` (screen coordinates); false where it does not.
bool MeetsOwnWindow(HWND other, HWND self, DWORD process, const RECT& area, RECT& common) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(other, &owner);
    if (other == self || owner != process || !::IsWindowVisible(other)) return false;
    RECT place{};
    // Rectangles that merely share an edge do not meet: one ending at x = 100 and one starting
    // there have an empty intersection.
    return ::GetWindowRect(other, &place) && ::IntersectRect(&common, &place, &area);
}

BOOL CALLBACK RepaintBeneath(HWND other, LPARAM data) {
    const auto& uncovered = *reinterpret_cast<const OwnArea*>(data);
    RECT common{};
    // TRUE here too, since FALSE would end the enumeration before the remaining windows are seen.
    if (!MeetsOwnWindow(other, uncovered.window, uncovered.process, uncovered.area, common)) return TRUE;
    ::MapWindowPoints(nullptr, other, reinterpret_cast<POINT*>(&common), 2);
    ::RedrawWindow(other, &common, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    return TRUE;
}

BOOL CALLBACK RepaintCovered(HWND other, LPARAM data) {
    auto& covering = *reinterpret_cast<OwnArea*>(data);
    RECT common{};
    if (!MeetsOwnWindow(other, covering.window, covering.process, covering.area, common)) return TRUE;
    ::MapWindowPoints(nullptr, covering.window, reinterpret_cast<POINT*>(&common), 2);
    ::RedrawWindow(covering.window, &common, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    covering.met = true;
    return TRUE;
}

}  // namespace

// Z-order is not looked at: a window counts whether it lies above or below this one.
bool RepaintUnderOtherWindows(HWND window) {
    OwnArea covering{window, {}, ::GetCurrentProcessId()};
    if (!window || !::GetWindowRect(window, &covering.area)) return false;
    ::EnumWindows(&RepaintCovered, reinterpret_cast<LPARAM>(&covering));
    return covering.met;
}

// Must run before the change takes effect, while GetWindowRect still gives the old place.
void RepaintUncoveredArea(HWND window, const WINDOWPOS& change) {
    // A child's position in WINDOWPOS is relative to its parent, so it could not be compared with
    // the screen rectangle below.
    if (!window || !::IsWindowVisible(window) || (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return;
    RECT before{};
    if (!::GetWindowRect(window, &before)) return;
    const bool hides = (change.flags & SWP_HIDEWINDOW) != 0;
    const bool moves = !(change.flags & SWP_NOMOVE) && (change.x != before.left || change.y != before.top);
    const bool sizes = !(change.flags & SWP_NOSIZE) &&
                       (change.cx != before.right - before.left || change.cy != before.bottom - before.top);
    if (!hides && !moves && !sizes) return;
    // The whole old rectangle is passed on: a window 300 wide moved 50 to the right has all 300
    // columns repainted beneath it, not just the 50 it leaves.
    OwnArea uncovered{window, before, ::GetCurrentProcessId()};
    ::EnumWindows(&RepaintBeneath, reinterpret_cast<LPARAM>(&uncovered));
}
