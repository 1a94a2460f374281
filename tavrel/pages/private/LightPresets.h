// The lighting page's presets: the items of the page's preset menu (LightPresetItem)
// replace the lighting profile's per-key colours with a preset of the program's presets
// file, paint them on the picture and send the light mode. A bad presets file, or a
// failed write, changes nothing and is told with a message. UI thread.
#pragma once

#include <windows.h>

#include <atomic>

#include "CString.h"
#include "SharedDeviceState.h"

class LightingPageHost;
class LightingView;
class MDialog;

class LightPresets {
public:
    // `page` shows the colours and applies the light mode, `host` marks the change,
    // `window` owns the messages, `lightProfile` is the profile the colours are stored for.
    LightPresets(LightingView& page, LightingPageHost& host, MDialog& window, const SharedDeviceState::UiInt& lightProfile)
        : m_page(page), m_host(host), m_window(window), m_lightProfile(lightProfile) {}
    LightPresets(const LightPresets&) = delete;
    LightPresets& operator=(const LightPresets&) = delete;

    // Preset item - 201 of the presets file (LightPresetItem); other items do nothing.
    void Apply(int item);
    // The presets file: "profile\default_light.xml" beside the program unless another
    // was given.
    CString Path() const;
    void UsePresetsFile(const CString& path) { m_path = path; }

private:
    LightingView& m_page;
    LightingPageHost& m_host;
    MDialog& m_window;
    const SharedDeviceState::UiInt& m_lightProfile;
    CString m_path;   // empty: the file beside the program
};
