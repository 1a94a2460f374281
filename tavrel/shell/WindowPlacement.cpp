#include "WindowPlacement.h"

#include <algorithm>

#include "GdiScope.h"
#include "MDialog.h"
#include "PaintManager.h"
#include "WindowScale.h"

namespace {
constexpr int kCornerEllipse = 20;

// A place the user drags the window to, moved so that the whole window stays inside the
// work area (its title buttons and its page list on the screen).
void KeepInsideWorkArea(HWND window, RECT& place) {
    const RECT area = WindowScale::WorkAreaOf(window);
    const int width = place.right - place.left, height = place.bottom - place.top;
    const int x = std::max<int>(area.left, std::min<int>(place.left, area.right - width));
    const int y = std::max<int>(area.top, std::min<int>(place.top, area.bottom - height));
    place = RECT{x, y, x + width, y + height};
}
}  // namespace

HWND WindowPlacement::Window() const { return m_window.GetSafeHwnd(); }

void WindowPlacement::GiveRoundedCorners() {
    const HWND window = Window();
    const double scale = WindowScale::Factor(window);
    const auto shown = [scale](int composed) { return static_cast<int>(composed * scale + 0.5); };
    RECT place{};
    ::GetWindowRect(window, &place);
    GiveWindowRegion(window, CreateRoundRectRgn(shown(2), shown(2), place.right - place.left, place.bottom - place.top,
                                                shown(kCornerEllipse), shown(kCornerEllipse)));
}

void WindowPlacement::PlaceInWorkArea(const RECT& workArea) {
    const HWND window = Window();
    if (::IsIconic(window)) {
        m_areaWhenRestored = workArea;
        return;
    }
    m_areaWhenRestored.reset();
    const int areaWidth = workArea.right - workArea.left, areaHeight = workArea.bottom - workArea.top;
    // The largest factor, never above 1, at which the whole window fits.
    double scale = 1.0;
    if (areaWidth > 0 && areaHeight > 0) {
        scale = std::min({1.0, static_cast<double>(areaWidth) / kWidth, static_cast<double>(areaHeight) / kHeight});
    }
    const double before = WindowScale::Factor(window);
    WindowScale::SetFactor(window, scale);
    if (WindowScale::Factor(window) != before) {
        GiveRoundedCorners();
        if (m_scaleChanged) m_scaleChanged();
    }
    RECT shown{};
    ::GetWindowRect(window, &shown);
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    const int x = workArea.left + std::max(0, areaWidth - width) / 2;
    const int y = workArea.top + std::max(0, areaHeight - height) / 2;
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<LRESULT> WindowPlacement::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND window = Window();
    switch (msg) {
    case WM_MOVING:
        // A drag keeps the whole window on the screen.
        if (lParam) KeepInsideWorkArea(window, *reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_EXITSIZEMOVE: {
        // The system's move loop took the release of the press that started the move: the
        // paint manager ends that press here, so the next press finds no control held.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        WindowScale::ScreenToComposed(window, &cursor);
        m_paint.OnLButtonUp(0, CPoint(cursor.x, cursor.y));
        break;
    }
    case WM_DISPLAYCHANGE:
        // Another screen size: fitted and placed again.
        PlaceInWorkArea(WindowScale::WorkAreaOf(window));
        break;
    case WM_SETTINGCHANGE:
        // The taskbar moved or changed size: the work area is another.
        if (wParam == SPI_SETWORKAREA) PlaceInWorkArea(WindowScale::WorkAreaOf(window));
        break;
    case WM_WINDOWPOSCHANGED:
        // Restored after the screen changed while it was minimised: fitted and placed now.
        if (m_areaWhenRestored && !::IsIconic(window)) PlaceInWorkArea(*m_areaWhenRestored);
        break;
    default: break;
    }
    return std::nullopt;
}
