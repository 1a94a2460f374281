// What the window's parts other than the device link ask of the pages (WindowPages
// implements both): a page filled again from the database, and the live side the worker's
// host needs. Each call says its thread in WindowPages.h.
#pragma once

class PageRefreshes {
public:
    // The key page's rows read again and shown; the performance and lighting pages
    // again from the database.
    virtual void RefreshKeyAssignmentList() = 0;
    virtual void RefreshPerformancePage() = 0;
    virtual void RefreshLightingPage() = 0;
    // The macro page's list again from the database.
    virtual void LoadMacroList() = 0;
    // The profile's stored light mode made the current one.
    virtual void PublishStoredLightMode(int profile) = 0;
    // The music tab's sampling points for the loaded layout.
    virtual void ComputeMusicSamplePoints() = 0;
    // The lighting page's colour edits back to their defaults.
    virtual void ResetColorEdits() = 0;

protected:
    ~PageRefreshes() = default;
};

class LivePages {
public:
    // Whether the lighting picture has drawn the key colours it was last asked to draw.
    virtual bool LightingPictureShown() const = 0;
    // The visualizer's frame onto the lighting picture and to the keyboard.
    virtual bool UpdateMusicLighting() = 0;
    // The advanced-key editor dropped; every popup closed.
    virtual void CloseAdvancedKeyEditor() = 0;
    virtual void CloseAllPopups() = 0;

protected:
    ~LivePages() = default;
};
