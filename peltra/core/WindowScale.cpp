// Windows shown smaller than they are composed: the factor and the composed size each
// scaled window keeps on itself, the mapping of points, the shown size and place the
// window takes (a child window's place in its parent too), the work area windows are
// fitted into, and the window's shown surface.
#include "WindowScale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "GdiScope.h"
#include "PaintManager.h"
#include "ShownPicture.h"

namespace {

// The factor of a scaled window, in 1/65536, and its composed size (cx in the low 16
// bits, cy above), kept on the window itself so that any code holding the handle maps
// its points.
constexpr wchar_t kScaleProp[] = L"Peltra.DisplayScale";
constexpr wchar_t kComposedProp[] = L"Peltra.ComposedSize";
// The place of a library child window in its parent's composed client area, kept at
// every factor (the window is shown where its parent shows that place). x and y are
// biased by 0x8000 into 16 bits each, so that no place is kept as 0 (no property).
constexpr wchar_t kChildPlaceProp[] = L"Peltra.ComposedPlace";
constexpr LONG kPlaceBias = 0x8000;
constexpr double kScaleUnit = 65536.0;
constexpr double kSmallestScale = 0.25;

std::atomic<WindowScale::ShownObserver> g_shownObserver{nullptr};

// The work area tests set.
std::mutex& WorkAreaLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
bool g_hasWorkArea = false;
RECT g_workArea{};

// The picture of each scaled window as shown, with the filter that makes it.
struct ShownSurface {
    ShownPicture picture;
    BitmapDc surface;
};
std::mutex& SurfacesLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::map<HWND, std::shared_ptr<ShownSurface>>& Surfaces() {
    static auto* surfaces = new std::map<HWND, std::shared_ptr<ShownSurface>>;
    return *surfaces;
}

// The factor as the window keeps it: below 1, in whole 1/65536 steps, never above what
// was asked (the window never comes out larger than the area it must fit).
double QuantisedScale(double factor) {
    if (!(factor < 1.0)) return 1.0;
    factor = std::max(factor, kSmallestScale);
    return std::floor(factor * kScaleUnit) / kScaleUnit;
}

SIZE ComposedSize(HWND window) {
    const auto packed = reinterpret_cast<UINT_PTR>(::GetPropW(window, kComposedProp));
    return SIZE{static_cast<LONG>(packed & 0xFFFF), static_cast<LONG>((packed >> 16) & 0xFFFF)};
}

void KeepComposedSize(HWND window, int cx, int cy) {
    const UINT_PTR packed = (static_cast<UINT_PTR>(std::clamp(cy, 0, 0xFFFF)) << 16) |
                            static_cast<UINT_PTR>(std::clamp(cx, 0, 0xFFFF));
    ::SetPropW(window, kComposedProp, reinterpret_cast<HANDLE>(packed));
}

bool IsChild(HWND window) { return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0; }

bool KeptChildPlace(HWND window, POINT& place) {
    const auto packed = reinterpret_cast<UINT_PTR>(::GetPropW(window, kChildPlaceProp));
    if (packed == 0) return false;
    place = POINT{static_cast<LONG>(packed & 0xFFFF) - kPlaceBias, static_cast<LONG>((packed >> 16) & 0xFFFF) - kPlaceBias};
    return true;
}

void KeepChildPlace(HWND window, POINT place) {
    const auto biased = [](LONG value) { return static_cast<UINT_PTR>(std::clamp<LONG>(value + kPlaceBias, 0, 0xFFFF)); };
    ::SetPropW(window, kChildPlaceProp, reinterpret_cast<HANDLE>((biased(place.y) << 16) | biased(place.x)));
}

// Where the child window's parent shows a composed place of its client area.
POINT ShownInParent(HWND child, POINT composed) {
    const DisplayScale parent = ScaleOf(::GetParent(child));
    return POINT{parent.ToShown(composed.x), parent.ToShown(composed.y)};
}

// The child window's place in its parent's client area as it lies now.
POINT PlaceInParent(HWND child) {
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&place), 1);
    return POINT{place.left, place.top};
}

// A place given to a library child window is a composed one of its parent (unless it is
// where its kept place is shown: a move that passes the place again), shown where the
// parent shows it.
void FitChildPlace(HWND window, WINDOWPOS& pos) {
    POINT kept{};
    if ((pos.flags & SWP_NOMOVE) || !KeptChildPlace(window, kept)) return;
    const POINT shown = ShownInParent(window, kept);
    if (pos.x == shown.x && pos.y == shown.y) return;
    const POINT given{pos.x, pos.y};
    KeepChildPlace(window, given);
    const POINT place = ShownInParent(window, given);
    pos.x = place.x;
    pos.y = place.y;
}

// The child window goes where its parent shows its kept place.
void ShowChildInPlace(HWND window) {
    POINT kept{};
    if (!KeptChildPlace(window, kept)) return;
    const POINT shown = ShownInParent(window, kept);
    ::SetWindowPos(window, nullptr, shown.x, shown.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's composed size as it is when restored: a minimised or maximised window
// shown at its own size is composed at the size of its restored place.
SIZE RestoredComposedSize(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (WindowScale::Factor(window) >= 1.0 && (::IsIconic(window) || ::IsZoomed(window)) &&
        ::GetWindowPlacement(window, &placement)) {
        const RECT& normal = placement.rcNormalPosition;
        return SIZE{normal.right - normal.left, normal.bottom - normal.top};
    }
    RECT composed{};
    WindowScale::ComposedClientRect(window, &composed);
    return SIZE{composed.right, composed.bottom};
}

// The window takes its shown size; a minimised or maximised one takes it as the size it
// is restored to (its size until then is the system's).
void TakeShownSize(HWND window, SIZE shown) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if ((::IsIconic(window) || ::IsZoomed(window)) && ::GetWindowPlacement(window, &placement)) {
        RECT& normal = placement.rcNormalPosition;
        normal.right = normal.left + shown.cx;
        normal.bottom = normal.top + shown.cy;
        placement.flags = 0;
        placement.showCmd = !::IsWindowVisible(window) ? SW_HIDE : ::IsIconic(window) ? SW_SHOWMINNOACTIVE : SW_SHOWMAXIMIZED;
        ::SetWindowPlacement(window, &placement);
        return;
    }
    ::SetWindowPos(window, nullptr, 0, 0, shown.cx, shown.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DropShownSurface(HWND window) {
    std::lock_guard<std::mutex> hold(SurfacesLock());
    Surfaces().erase(window);
}

}  // namespace

DisplayScale ScaleOf(HWND window) { return DisplayScale{WindowScale::Factor(window)}; }

void ForgetDisplayScale(HWND window) {
    DropShownSurface(window);
    if (!window || !::IsWindow(window)) return;
    ::RemovePropW(window, kScaleProp);
    ::RemovePropW(window, kComposedProp);
    ::RemovePropW(window, kChildPlaceProp);
}

void FitShownPlacement(HWND window, WINDOWPOS& pos) {
    // A minimised window takes the system's place and size for its icon: neither is a
    // composed one, and the window is given back its shown size when restored.
    if (::IsIconic(window)) return;
    FitChildPlace(window, pos);
    const DisplayScale scale = ScaleOf(window);
    if (!scale.Scaled()) return;
    const SIZE composed = ComposedSize(window);
    SIZE shown{scale.ShownLength(composed.cx), scale.ShownLength(composed.cy)};
    if (!(pos.flags & SWP_NOSIZE) && (pos.cx != shown.cx || pos.cy != shown.cy)) {
        if (::IsZoomed(window)) {
            // The system's size of a maximised window is the screen's: the window is
            // drawn at its composed size and keeps the size that shows it.
            pos.cx = shown.cx;
            pos.cy = shown.cy;
        } else {
            // The shown size given again (a restore, a move that passes the size) stays;
            // any other size is a composed one.
            KeepComposedSize(window, pos.cx, pos.cy);
            shown = SIZE{scale.ShownLength(pos.cx), scale.ShownLength(pos.cy)};
            pos.cx = shown.cx;
            pos.cy = shown.cy;
        }
    }
    // A popup opens inside the work area; the main window keeps itself there.
    if ((pos.flags & SWP_NOMOVE) || !::GetWindow(window, GW_OWNER)) return;
    const RECT area = WindowScale::WorkAreaOf(window);
    pos.x = std::max<int>(area.left, std::min<int>(pos.x, area.right - shown.cx));
    pos.y = std::max<int>(area.top, std::min<int>(pos.y, area.bottom - shown.cy));
}

void TakeOpenerScale(HWND window) {
    HWND opener = ::GetWindow(window, GW_OWNER);
    if (!opener) opener = ::GetParent(window);
    // A child window was given its place in its parent's composed pixels.
    if (IsChild(window) && !::GetPropW(window, kChildPlaceProp)) KeepChildPlace(window, PlaceInParent(window));
    if (const double factor = WindowScale::Factor(opener); factor != WindowScale::Factor(window))
        WindowScale::SetFactor(window, factor);
}

void PlaceAroundAnchor(HWND window, const RECT& composed, POINT anchor) {
    if (!window || !::IsWindow(window)) return;
    // A window kept between uses (a key tip) follows its opener's factor as it is now:
    // the screen may have changed since the window was made.
    TakeOpenerScale(window);
    const int cx = composed.right - composed.left, cy = composed.bottom - composed.top;
    const DisplayScale scale = ScaleOf(window);
    if (!scale.Scaled()) {
        ::MoveWindow(window, composed.left, composed.top, cx, cy, TRUE);
        return;
    }
    // The composed size is kept first, so the shown size given below is taken as shown
    // (a composed size equal to the shown one of before could not be told apart).
    KeepComposedSize(window, cx, cy);
    const int x = anchor.x + scale.ToShown(composed.left - anchor.x);
    const int y = anchor.y + scale.ToShown(composed.top - anchor.y);
    ::SetWindowPos(window, nullptr, x, y, scale.ShownLength(cx), scale.ShownLength(cy), SWP_NOZORDER | SWP_NOACTIVATE);
}

HDC ScaleIntoShown(HWND window, HDC reference, const BYTE* bits, int cx, int cy, const CRect& part) {
    std::shared_ptr<ShownSurface> shown;
    {
        std::lock_guard<std::mutex> hold(SurfacesLock());
        std::shared_ptr<ShownSurface>& entry = Surfaces()[window];
        if (!entry) entry = std::make_shared<ShownSurface>();
        shown = entry;
    }
    shown->picture.Prepare(cx, cy, ScaleOf(window));
    const int shownCx = shown->picture.ShownCx(), shownCy = shown->picture.ShownCy();
    if (!shown->surface.Holds(shownCx, shownCy)) {
        if (!shown->surface.MakeDib(reference, shownCx, shownCy, BitmapDc::Rows::BottomUp)) return nullptr;
        shown->picture.Forget();
    }
    shown->picture.Scale(reinterpret_cast<const DWORD*>(bits), reinterpret_cast<DWORD*>(shown->surface.Bits()), part);
    if (WindowScale::ShownObserver observer = g_shownObserver) observer(window, shown->surface.Bits(), shownCx, shownCy);
    return shown->surface.Dc();
}

namespace WindowScale {

void SetShownObserver(ShownObserver observer) { g_shownObserver = observer; }

void SetWorkAreaOverride(const RECT* area) {
    std::lock_guard<std::mutex> hold(WorkAreaLock());
    g_hasWorkArea = area != nullptr;
    if (area) g_workArea = *area;
}

RECT WorkAreaOf(HWND window) {
    {
        std::lock_guard<std::mutex> hold(WorkAreaLock());
        if (g_hasWorkArea) return g_workArea;
    }
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = window && ::IsWindow(window) ? ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                                    : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (monitor && ::GetMonitorInfoW(monitor, &info)) return info.rcWork;
    RECT area{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

double Factor(HWND window) {
    if (!window || !::IsWindow(window)) return 1.0;
    const auto units = reinterpret_cast<UINT_PTR>(::GetPropW(window, kScaleProp));
    if (units == 0 || units >= static_cast<UINT_PTR>(kScaleUnit)) return 1.0;
    return static_cast<double>(units) / kScaleUnit;
}

int ReadableTextSize(HWND window, int size) { return ShownAtLeast(window, size, kLeastShownTextSize); }

int ShownAtLeast(HWND window, int length, int least) {
    const double factor = Factor(window);
    least = std::min(length, least);
    if (length * factor >= least - 1e-9) return length;
    return std::max(length, static_cast<int>(std::ceil(least / factor - 1e-9)));
}

BOOL ComposedClientRect(HWND window, RECT* rect) {
    if (!rect || !window || !::GetClientRect(window, rect)) return 0;
    if (Factor(window) < 1.0) {
        const SIZE composed = ComposedSize(window);
        *rect = RECT{0, 0, composed.cx, composed.cy};
    }
    return 1;
}

BOOL ComposedToScreen(HWND window, POINT* point) {
    if (!point || !window) return 0;
    const DisplayScale scale = ScaleOf(window);
    POINT shown{scale.ToShown(point->x), scale.ToShown(point->y)};
    if (!::ClientToScreen(window, &shown)) return 0;
    *point = shown;
    return 1;
}

BOOL ScreenToComposed(HWND window, POINT* point) {
    if (!point || !window) return 0;
    POINT shown = *point;
    if (!::ScreenToClient(window, &shown)) return 0;
    const DisplayScale scale = ScaleOf(window);
    *point = POINT{scale.ToComposed(shown.x), scale.ToComposed(shown.y)};
    return 1;
}

void SetFactor(HWND window, double factor) {
    if (!window || !::IsWindow(window)) return;
    factor = QuantisedScale(factor);
    if (factor == Factor(window)) return;
    const SIZE composed = RestoredComposedSize(window);
    DropShownSurface(window);
    if (factor < 1.0) {
        KeepComposedSize(window, composed.cx, composed.cy);
        ::SetPropW(window, kScaleProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(factor * kScaleUnit)));
    } else {
        ::RemovePropW(window, kScaleProp);
        ::RemovePropW(window, kComposedProp);
    }
    const DisplayScale scale{factor};
    TakeShownSize(window, SIZE{scale.ShownLength(composed.cx), scale.ShownLength(composed.cy)});
    ShowChildInPlace(window);
    // The library's child windows (an editor over part of the window) follow it: shown
    // at its factor where it shows their places.
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetPropW(child, kChildPlaceProp)) SetFactor(child, factor);
    }
    // So do the library windows it owns and keeps (a dialog hidden between opens): one
    // opened later shows at the factor it took from its opener.
    for (HWND owned : PaintManager::OwnedWindows(window)) SetFactor(owned, factor);
    // What the controls keep drawn was sized for the old factor (texts are composed no
    // smaller than reads at it): all of it is drawn anew, not only shown again.
    PaintManager::ForgetKeptDrawings(window);
    PaintManager::RequestRepaint(window, nullptr, FALSE);
}

}  // namespace WindowScale
