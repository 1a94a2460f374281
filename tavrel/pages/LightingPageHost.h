// What the lighting page asks of the main window around it: a way onto the UI thread,
// the worker's lighting sends, the music sampling points of the loaded layout and the
// profile file buttons. The main window implements it.
#pragma once

#include <windows.h>

#include <functional>

class LightingPageHost {
public:
    // Runs `work` on the window's thread and waits for it (at once when called there).
    // False when it did not run.
    virtual bool RunOnUiThread(const std::function<void()>& work) = 0;
    // Queues the worker's send of the lighting profile's light mode (task 9), or of its
    // per-key colours (task 10).
    virtual void QueueLightModeSend() = 0;
    virtual void QueueKeyColorsSend() = 0;
    // The music tab's sampling points worked out again for the loaded layout's matrix.
    virtual void ComputeMusicSamplePoints() = 0;
    // The page's import and export buttons.
    virtual LRESULT ImportProfileFile() = 0;
    virtual LRESULT ExportProfileFile() = 0;

protected:
    ~LightingPageHost() = default;
};
