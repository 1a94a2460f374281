// The main window's texts set again after a language change (UI thread): the frame's,
// each page's (through its view), the default profile names and the lighting page's mode
// and music lists, by the same text ids the builders used, without rebuilding a control.
#pragma once

class LightProfileChoice;
class PageRefreshes;
class ProfileCommands;
class WindowFrame;
struct PageSet;

class WindowTexts {
public:
    // The frame and the profile boxes' names, the key page's list refreshed, the
    // lighting page's profile and the window's pages (filled once the window has made
    // them).
    struct Parts {
        WindowFrame& frame;
        ProfileCommands& profiles;
        PageRefreshes& pages;
        const LightProfileChoice& lighting;
        const PageSet& views;
    };
    explicit WindowTexts(const Parts& parts);
    WindowTexts(const WindowTexts&) = delete;
    WindowTexts& operator=(const WindowTexts&) = delete;

    // Every text of the main window and its pages again from the current language, in
    // one pass on the UI thread; controls not built are passed over.
    void ReloadTexts();
    // The lighting page's effect lists (152, 153), music lists (154, 155) and box 208 in
    // the current language, their selections kept (UI thread).
    void RebuildLightingTexts();

private:
    const Parts m_parts;
};
