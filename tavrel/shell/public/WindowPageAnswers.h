// What every page asks of the main window (PageHost), answered by the window itself: the
// page hosts the window hands its pages (WindowPageHost, WindowLightingHost) start from
// it and add what their pages ask beyond it. UI thread unless PageHost says otherwise.
#pragma once

#include <windows.h>

#include <functional>

#include "PageHost.h"

class WindowPageAnswers : public virtual PageHost {
public:
    // The window's own answers, which these forward to.
    explicit WindowPageAnswers(PageHost& window) : m_window(window) {}
    WindowPageAnswers(const WindowPageAnswers&) = delete;
    WindowPageAnswers& operator=(const WindowPageAnswers&) = delete;

    MDialog& PageWindow() override;
    void QueueTask(int code) override;
    void StoreChangeAndQueue(int code, const std::function<bool()>& store) override;
    bool RunOnUiThread(const std::function<void()>& work) override;
    bool PostToUiThread(std::function<void()> work) override;
    void ShowFadingMessage(int textId) override;
    bool RunProfileMenuCommand(LPARAM item) override;
    LRESULT ImportProfileFile() override;
    LRESULT ExportProfileFile() override;
    void HoldKeysForCalibration(bool on) override;
    void LockFrame(bool locked) override;

protected:
    ~WindowPageAnswers() = default;

private:
    PageHost& m_window;
};
