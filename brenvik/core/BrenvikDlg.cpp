/*
 * Paints the upgrade window by hand and connects its clicks to the upgrade sequence. A click on
 * the start button marks the dialog busy and starts a detached thread, which probes for the boot
 * loader, switches the keyboard if needed, loads the image and flashes it. That thread receives
 * only the window handle and reports by posted messages, so the dialog's members are touched only
 * on the window's own thread and need no lock. Each message changes the state and invalidates the
 * window, and the next paint draws from that state. Painting also sets the button rectangles that
 * the mouse handlers test.
 */
#include "BrenvikDlg.h"

#include <windowsx.h>
#include <objidl.h>
#include <gdiplus.h>

#include <thread>

#include "BootLoaderLink.h"
#include "FirmwareKind.h"
#include "Resource.h"

namespace brenvik {

namespace {
constexpr COLORREF kFrameColour = RGB(0xAF, 0xB9, 0xCC);
constexpr COLORREF kBackgroundColour = RGB(0x0F, 0x17, 0x1D);
constexpr COLORREF kBarColour = RGB(0x19, 0xF0, 0xEA);
constexpr COLORREF kTextColour = RGB(0xAF, 0xB9, 0xCC);
constexpr COLORREF kWarningColour = RGB(0xF5, 0xB3, 0x2E);
constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 260;
constexpr int kButtonTop = 190;
constexpr int kCloseMargin = 10;
constexpr int kBarLeft = 30;
constexpr int kBarTop = 125;
constexpr int kBarHeight = 38;
// Out of kProgressMax (300), so in a client area 500 wide the bar is 20 * 440 / 300 = 29 pixels
// long.
constexpr int kNoBootLoaderProgress = 20;
constexpr wchar_t kFirmwareName[] = L"PX40MB_APP_CS_DA62738C_V105_1023";

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.Get());
}

// The rectangle is taken by value because DrawTextW wants a writable one. DT_VCENTER works only
// together with DT_SINGLELINE; text that is too wide ends in an ellipsis.
void DrawCentredText(HDC dc, const wchar_t* text, RECT rect) {
    DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
}

// Centres the window on the work area of its monitor.
void CentreOnMonitor(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& area = info.rcWork;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Half of the spare space goes on each side, counted from the work area's own origin, which is
    // not 0 on a second monitor or beside a taskbar. A 500 wide window on a work area from 0 to
    // 1920 lands at 710.
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

CAboutDlg::CAboutDlg(HWND parent) : CDialog(IDD_ABOUTBOX, parent) {}

CBrenvikDlg::CBrenvikDlg(HWND parent) : CDialog(IDD_BRENVIK_DIALOG, parent) {
    m_font.Reset(CreateFontW(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
    HINSTANCE module = ResourceModule();
    // LR_SHARED leaves both icons in the system's ownership, so the destructor must not destroy
    // them.
    m_hIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
    m_hSmallIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                 LR_SHARED));
}

CBrenvikDlg::~CBrenvikDlg() = default;

BOOL CBrenvikDlg::OnInitDialog() {
    // The about item on the system menu.
    if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
        wchar_t about[128] = {};
        if (LoadStringW(ResourceModule(), IDS_ABOUTBOX, about, static_cast<int>(std::size(about))) > 0) {
            AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetWindowTextW(m_hWnd, kWindowTitle);
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));

    m_startImage = LoadPngResource(ResourceModule(), IDB_START_PNG);
    m_closeImage = LoadPngResource(ResourceModule(), IDB_CLOSE_PNG);
    if (m_startImage) {
        // The picture holds two frames side by side, so one frame is half its width: 320 x 40
        // gives 160 x 40. When loading fails, the default frame size from the header stays, and
        // the button keeps its place, its label and its click area.
        m_startFrame = {static_cast<LONG>(m_startImage->GetWidth() / 2), static_cast<LONG>(m_startImage->GetHeight())};
    } else {
        MessageBoxW(m_hWnd, L"Failed to load resources, please contact customer service", L"Brenvik",
                    MB_OK | MB_ICONWARNING);
    }
    if (m_closeImage) {
        m_closeFrame = {static_cast<LONG>(m_closeImage->GetWidth() / 2), static_cast<LONG>(m_closeImage->GetHeight())};
    }

    // Set before the window is first shown, since both the painting and the click handler choose
    // by it.
    m_bWithoutFirmware = !MayFlashEmbeddedImage();

    // The size must be set before centring, because CentreOnMonitor reads the window's current
    // rectangle.
    SetWindowPos(m_hWnd, nullptr, 0, 0, kWindowWidth, kWindowHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    CentreOnMonitor(m_hWnd);
    return TRUE;
}

bool CBrenvikDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            CAboutDlg about(m_hWnd);
            about.DoModal();
            result = 0;
            return true;
        }
        // Other system commands, such as moving or closing, go on to the default dialog handling.
        return false;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(m_hIcon);
        return true;
    case WM_ERASEBKGND:
        // Claims the background as erased. Draw covers the whole client area anyway, and a
        // separate erase would show as flicker.
        result = 1;
        return true;
    case WM_MOUSEMOVE:
        // The GET_X/GET_Y macros keep the sign; LOWORD would turn a small negative coordinate into
        // a large positive one.
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        OnLButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        result = 0;
        return true;
    case WM_UPGRADE_PROGRESS:
        // The step in lParam is not used. Progress and result are posted by the same thread to the
        // same window, so they arrive in order and the result comes after the last progress value.
        m_nProgress = static_cast<int>(wParam);
        Invalidate();
        result = 1;
        return true;
    case WM_UPGRADE_RESULT:
        OnUpgradeResult(static_cast<int>(wParam));
        result = 1;
        return true;
    default:
        return CDialog::OnMessage(message, wParam, lParam, result);
    }
}

void CBrenvikDlg::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    if (IsIconic(m_hWnd)) {
        const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, m_hIcon);
    } else {
        // Everything is drawn into a memory bitmap and copied in one step, so the layers never
        // appear one by one.
        BitmapDc canvas(dc, client.right, client.bottom);
        if (canvas.Ok()) {
            Draw(canvas.Dc(), client.right, client.bottom);
            BitBlt(dc, 0, 0, client.right, client.bottom, canvas.Dc(), 0, 0, SRCCOPY);
        }
    }
    EndPaint(m_hWnd, &paint);
}

void CBrenvikDlg::DrawFrame(HDC dc, Gdiplus::Bitmap* image, const RECT& target, bool firstFrame) const {
    if (!image) return;
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    Gdiplus::Graphics graphics(dc);
    // The left half of the picture is the hover frame and the right half the normal one. The
    // source size equals the target size, so nothing is scaled; a rectangle of another width would
    // also shift where the second frame is read.
    graphics.DrawImage(image, Gdiplus::Rect(target.left, target.top, width, height), firstFrame ? 0 : width, 0,
                       width, height, Gdiplus::UnitPixel);
}

void CBrenvikDlg::Draw(HDC dc, int width, int height) {
    RECT all{0, 0, width, height};
    FillSolid(dc, all, kFrameColour);
    RECT inner{1, 1, width - 1, height - 1};
    // Leaves one pixel of the first fill visible on every side as the window's border.
    FillSolid(dc, inner, kBackgroundColour);

    // Hit testing relies on the rectangles set here, which are empty until the first paint. At
    // width 500 with a 160 x 40 frame the button spans 170 to 330 across and 190 to 230 down.
    m_rcButton = {(width - m_startFrame.cx) / 2, kButtonTop, (width - m_startFrame.cx) / 2 + m_startFrame.cx,
                  kButtonTop + m_startFrame.cy};
    DrawFrame(dc, m_startImage.get(), m_rcButton, m_bHoverButton);
    m_rcClose = {width - m_closeFrame.cx - kCloseMargin, kCloseMargin, width - kCloseMargin,
                 kCloseMargin + m_closeFrame.cy};
    DrawFrame(dc, m_closeImage.get(), m_rcClose, m_bHoverClose);

    if (m_nProgress > 0) {
        // The 60 is kBarLeft on both sides. Multiplying before dividing keeps the integer result
        // exact enough: at width 500, progress 150 ends the bar at 30 + 150 * 440 / 300 = 250, and
        // 300 ends it at 470.
        RECT bar{kBarLeft, kBarTop, kBarLeft + m_nProgress * (width - 60) / kProgressMax, kBarTop + kBarHeight};
        FillSolid(dc, bar, kBarColour);
    }

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);
    SelectedObject font(dc, m_font.Get());
    DrawCentredText(dc, L"Firmware Upgrade", {width / 2 - 100, 10, width / 2 + 100, 40});
    if (m_bWithoutFirmware) {
        // In place of the image's identifier, until the window closes.
        SetTextColor(dc, kWarningColour);
        DrawCentredText(dc, kWithoutFirmwareLine, {20, 65, width - 20, 95});
        DrawCentredText(dc, kWithoutFirmwareLineChinese, {20, 95, width - 20, 125});
        SetTextColor(dc, kTextColour);
    } else {
        DrawCentredText(dc, kFirmwareName, {40, 70, width - 40, 100});
    }
    // Drawn after the button's frame, which would otherwise cover the label.
    DrawCentredText(dc, m_strButtonText.c_str(), m_rcButton);
}

void CBrenvikDlg::OnMouseMove(POINT point) {
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        m_bTracking = TrackMouseEvent(&track) != FALSE;
    }
    const bool overClose = PtInRect(&m_rcClose, point) != FALSE;
    const bool overButton = PtInRect(&m_rcButton, point) != FALSE;
    // Repaints only when a hover state changes, not on every mouse move.
    if (overClose != m_bHoverClose || overButton != m_bHoverButton) {
        m_bHoverClose = overClose;
        m_bHoverButton = overButton;
        Invalidate();
    }
}

void CBrenvikDlg::OnLButtonDown(POINT point) {
    // While an upgrade runs, both buttons are ignored and a click on them only moves the window.
    if (!m_bBusy) {
        if (PtInRect(&m_rcButton, point) && m_bWithoutFirmware) {
            auto& context = UpgradeContext::Instance();
            // The warning's message box takes its owner from the context, and no upgrade thread
            // has set it on this path.
            context.SetWindow(m_hWnd);
            context.ShowWarning(kWithoutFirmwareMessage);
            return;
        }
        if (PtInRect(&m_rcButton, point)) {
            m_bBusy = true;
            // After a failed upgrade the same button closes the window. After a success m_bFailed
            // is false, so another click starts a new run.
            if (m_bFailed) {
                EndDialog(IDCANCEL);
                return;
            }
            m_nProgress = 0;
            m_strButtonText = L"升级中";
            Invalidate();
            StartUpgradeThread();
            return;
        }
        if (PtInRect(&m_rcClose, point)) {
            EndDialog(IDCANCEL);
            return;
        }
    }
    BeginWindowMove(point);
}

void CBrenvikDlg::BeginWindowMove(POINT clientPoint) {
    POINT screen = clientPoint;
    ClientToScreen(m_hWnd, &screen);
    // This message carries screen coordinates, hence the conversion. HTCAPTION makes the default
    // handling start its move loop, and posting lets the click handler return first.
    PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

void CBrenvikDlg::StartUpgradeThread() {
    // The thread gets the handle and not `this`, because it may outlive the dialog; posting to a
    // destroyed window merely fails.
    std::thread(&CBrenvikDlg::UpgradeWorker, m_hWnd).detach();
}

void CBrenvikDlg::UpgradeWorker(HWND window) {
    auto& context = UpgradeContext::Instance();
    context.SetWindow(window);
    // Every way out of the worker must call this once, since only the result message clears
    // m_bBusy.
    auto finish = [window](UpgradeOutcome outcome) { PostMessageW(window, WM_UPGRADE_RESULT, outcome, 0); };
    // A build without a real image never reaches a keyboard, not even to switch it.
    if (!MayFlashEmbeddedImage()) {
        finish(kUpgradeNoImage);
        return;
    }

    // A keyboard already in its boot loader, for example after a failed flash, is not switched
    // again.
    if (!IsBootLoaderPresent()) {
        SendEnterBoot();
        bool found = false;
        // With the default timing this adds up to five waits of one second to the one second
        // already spent in SendEnterBoot.
        for (int probe = 0; probe < Timing().probeCount && !found; ++probe) {
            found = IsBootLoaderPresent();
            if (!found) Sleep(static_cast<DWORD>(Timing().probeWaitMs));
        }
        if (!found) {
            finish(kUpgradeNoBootLoader);
            return;
        }
    }
    FirmwareImage image = context.LoadImage();
    // Checked before FlashImage, whose first command erases the keyboard. An image of exactly
    // kMaxImageSize bytes is still accepted.
    if (!image.loaded || !image.data || image.size == 0 || image.size > kMaxImageSize) {
        finish(kUpgradeNoImage);
        return;
    }
    finish(FlashImage(image.data, image.size) ? kUpgradeSucceeded : kUpgradeFlashFailed);
}

void CBrenvikDlg::OnUpgradeResult(int outcome) {
    switch (outcome) {
    case kUpgradeSucceeded:
        m_strButtonText = L"升级成功";
        m_nProgress = kProgressMax;
        m_bFailed = false;
        break;
    case kUpgradeNoBootLoader:
        m_strButtonText = L"升级失败";
        // No progress message is posted before this outcome, so without a value of its own the bar
        // would stay empty.
        m_nProgress = kNoBootLoaderProgress;
        m_bFailed = true;
        break;
    default:  // the bar stays where the last progress message left it
        m_strButtonText = L"升级失败";
        m_bFailed = true;
        break;
    }
    m_bBusy = false;
    Invalidate();
}

}  // namespace brenvik
