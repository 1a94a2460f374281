// The main window's pages as the device session, the worker and the frame reach them:
// each page refreshed or filled again after a reload, a layout load or a profile apply,
// the keyboard's live values (key colours, music frames, travel, calibration, layer)
// shown on the pictures, the popups closed. The window owns it; it reaches the pages through
// the window's page set (their views), and names no page class (PageViews.h). A call from
// the worker never changes a control itself: the page (or this part) posts the change to
// the UI thread (PostToUiThread) where the worker reads nothing back, and waits for it
// (RunOnUiThread) only where the worker reads next what the change publishes; each call
// below says which.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"
#include "LightingTraffic.h"
#include "PageRefreshes.h"

class DeviceSession;
class MDialog;
class ProfileCommands;
class SharedDeviceState;
class TaskQueue;
class Visualizer;
class WindowThread;
struct KeyboardLayout;
struct PageSet;

class WindowPages : public PageRefreshes, public LivePages {
public:
    // What the pages are reached with: the window's thread, the worker's task queue, the shared state, the session
    // (loaded layout, key table, lighting), the profile boxes, the visualizer, and the
    // window's pages (filled once the window has made them).
    struct Parts {
        WindowThread& thread;
        TaskQueue& tasks;
        SharedDeviceState& shared;
        DeviceSession& session;
        ProfileCommands& profiles;
        Visualizer& visualizer;
        const PageSet& views;
    };
    explicit WindowPages(const Parts& parts)
        : m_thread(parts.thread), m_tasks(parts.tasks), m_shared(parts.shared), m_session(parts.session),
          m_profiles(parts.profiles), m_visualizer(parts.visualizer), m_views(parts.views) {}
    virtual ~WindowPages() = default;
    WindowPages(const WindowPages&) = delete;
    WindowPages& operator=(const WindowPages&) = delete;

    // --- a reload, page by page (any thread; the session's reload asks for them) ---
    // The profiles again, with the key table read they need (a read that found too few
    // keys is tried twice more); the layer goes back to the first (waited for).
    virtual void LoadProfiles();
    // The key page's rows read here, its controls filled on the UI thread (posted).
    void RefreshKeyAssignmentList() override;
    // The performance page from the database (called on the worker; waited for on the UI
    // thread).
    void RefreshPerformancePage() override;
    // The lighting page from the database; waited for on the UI thread: the worker's
    // sends and music frames take the light mode and sample points it sets.
    void RefreshLightingPage() override;
    // The profile's stored light mode and its function bits made the current ones, as
    // the lighting page's refresh makes them (UI thread, which owns them; the database's
    // rows only).
    void PublishStoredLightMode(int profile) override;
    // The music tab's sampling points for the loaded layout's matrix.
    void ComputeMusicSamplePoints() override;
    // The macro page's list again from the database (any thread; posted to the UI thread,
    // which reads the rows and fills the list).
    void LoadMacroList() override;

    // --- the loaded layout and the settings database onto the pages ---
    // Filled from the thread that loads the layout. The four keyboard pictures (key
    // assignment, advanced keys, lighting, performance) are emptied and get the layout's
    // size, colour and keys (each with an empty text and the colour 0x232323); each
    // picture's key-list lock is held across its whole refill, so the UI thread sees
    // either the old keys or all the new ones.
    virtual void FillKeyboardPictures(const KeyboardLayout& layout);
    // The fixed travel precision onto the sliders, the picture and the gauge (called on
    // the worker after a layout load; posted to the UI thread).
    virtual void ApplyPrecision();
    // The music effects' list (posted to the UI thread).
    virtual void FillMusicEffectList();
    // The brightness slider's maximum and the speed slider's range (waited for on the UI
    // thread: a layout load goes at the UI thread's pace).
    virtual void SetBrightnessMaximum(int maximum);
    virtual void SetSpeedRange(int minimum, int maximum);
    // Empties the switch-type box, adds the items (text, data) and selects the first.
    virtual void SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items);
    // The lighting page's red, green and blue edits back to "255", "0", "0" (texts only:
    // no colour is applied).
    void ResetColorEdits() override;

    // --- the keyboard's live values onto the pictures (worker unless said) ---
    // Key colours (key code, colour word) onto the lighting picture, and a redraw asked
    // for when a key it shows changed colour.
    void PaintLightingKeys(const std::vector<std::pair<int, int>>& colors);
    // The same for the keyboard's live colours read while `lightMode` was the light mode
    // and `lightFunc` its bits: nothing when the page has changed either since (its own
    // colours are in the picture then, or are being put there).
    void PaintLiveLightingKeys(const std::vector<std::pair<int, int>>& colors, int lightMode, int lightFunc);
    // One key's colour on the lighting picture, a redraw of the picture (nothing while
    // the page is hidden: it draws its keys anew when shown), and the picture's keys
    // with their colours.
    virtual void SetLightingKeyColor(int keyCode, int color);
    virtual void RedrawLightingPicture();
    virtual std::vector<LightingKeyColor> GetLightingKeyColors() const;
    // Whether the lighting picture has drawn the key colours it was last asked to draw
    // (any thread).
    bool LightingPictureShown() const override;
    // Idle with music lighting on: the visualizer's frame onto the lighting picture's
    // keys, and a music frame to the keyboard unless every sampled colour is dark. False
    // while the visualizer has no capture stream.
    bool UpdateMusicLighting() override;
    virtual void ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference);
    // Live travel on the key travel graphic and the performance picture.
    virtual void ShowKeyTravel(int keyCode, int travel);
    // The layer on both layer tab strips, without notifying (UI thread).
    virtual void SelectKeyLayer(int layer);
    // Any thread: the layer becomes the current one and both layer tab strips show it;
    // the change runs on the UI thread, which owns the current layer.
    void MakeLayerCurrent(int layer);

    // --- popups (UI thread unless said) ---
    // Drops the open advanced-key editor (window and object, on the UI thread) and brings
    // the page back to idle; from another thread it runs on the UI thread.
    void CloseAdvancedKeyEditor() override;
    // Closes the program's popups and the advanced-key editor, and ends a running key
    // calibration (the keyboard is told so).
    void CloseAllPopups() override;

private:
    // The colours onto the lighting picture's keys that show another; whether any did.
    bool WriteLightingKeys(const std::vector<std::pair<int, int>>& colors);

    WindowThread& m_thread;
    TaskQueue& m_tasks;
    SharedDeviceState& m_shared;
    DeviceSession& m_session;
    ProfileCommands& m_profiles;
    Visualizer& m_visualizer;
    const PageSet& m_views;
};
