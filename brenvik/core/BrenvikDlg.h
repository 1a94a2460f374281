// The updater's one window: an owner-drawn dialog with a title, the firmware identifier,
// a progress bar, a start button and a close button. A click on the start button runs
// the upgrade on a thread of its own, which reports only by posted messages.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "DialogFrame.h"
#include "GdiHandles.h"

namespace brenvik {

// Outcome of an upgrade, posted by the upgrade thread as wParam of WM_UPGRADE_RESULT.
constexpr UINT WM_UPGRADE_RESULT = WM_USER + 667;
// The window's title, in the taskbar and when switching windows: in both languages, as
// the window's texts are.
constexpr wchar_t kWindowTitle[] = L"Brenvik Firmware Upgrade \u56FA\u4EF6\u5347\u7EA7";   // 固件升级
// What a build without a real firmware image says: in its window (one line per
// language) and when its button is clicked.
constexpr wchar_t kWithoutFirmwareLine[] = L"This build carries no real firmware";
constexpr wchar_t kWithoutFirmwareLineChinese[] = L"此版本不含正式固件，不能升级键盘";
constexpr wchar_t kWithoutFirmwareMessage[] =
    L"This Brenvik carries no real firmware, only the test image of its build. It sends nothing to the keyboard.\r\n\r\n"
    L"此 Brenvik 不含正式固件，只含构建用的测试映像，不会向键盘发送任何数据。";

enum UpgradeOutcome : int {
    kUpgradeSucceeded = 1,
    kUpgradeNoBootLoader = 2,   // the keyboard did not reach its boot loader
    kUpgradeNoImage = 3,        // the image is missing, empty or too large
    kUpgradeFlashFailed = 4,
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg(HWND parent);
};

class CBrenvikDlg : public CDialog {
public:
    explicit CBrenvikDlg(HWND parent = nullptr);
    ~CBrenvikDlg() override;

    // The upgrade thread's body: probe, switch, load and flash, then post the outcome.
    static void UpgradeWorker(HWND window);

    // Draws the whole client area (the painting's content, without double buffering).
    void Draw(HDC dc, int width, int height);

    // The state painting shows, for tests.
    const std::wstring& ButtonText() const { return m_strButtonText; }
    int Progress() const { return m_nProgress; }
    bool IsBusy() const { return m_bBusy; }
    bool IsFailed() const { return m_bFailed; }
    bool IsHoverButton() const { return m_bHoverButton; }
    bool IsHoverClose() const { return m_bHoverClose; }
    RECT ButtonRect() const { return m_rcButton; }
    // The build carries the generated test image and the test switch is not set: the
    // window says so and a click on the button flashes nothing.
    bool IsWithoutFirmware() const { return m_bWithoutFirmware; }
    RECT CloseRect() const { return m_rcClose; }

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Moves the window with the mouse as if its caption had been pressed.
    virtual void BeginWindowMove(POINT clientPoint);
    // Starts UpgradeWorker on a new, detached thread.
    virtual void StartUpgradeThread();

private:
    void OnPaint();
    void OnMouseMove(POINT point);
    void OnLButtonDown(POINT point);
    void OnUpgradeResult(int outcome);
    void DrawFrame(HDC dc, Gdiplus::Bitmap* image, const RECT& target, bool firstFrame) const;

    std::wstring m_strButtonText = L"Start";
    int m_nProgress = 0;
    bool m_bBusy = false;
    bool m_bFailed = false;
    bool m_bHoverButton = false;
    bool m_bHoverClose = false;
    bool m_bTracking = false;
    bool m_bWithoutFirmware = false;
    RECT m_rcButton{};
    RECT m_rcClose{};
    std::unique_ptr<Gdiplus::Bitmap> m_startImage;
    std::unique_ptr<Gdiplus::Bitmap> m_closeImage;
    SIZE m_startFrame{160, 40};
    SIZE m_closeFrame{30, 30};
    GdiObject<HFONT> m_font;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
};

}  // namespace brenvik
