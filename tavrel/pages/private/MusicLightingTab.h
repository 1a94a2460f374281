// The lighting page's music tab: its controls (the foreground and background lists are
// made with the page's other lists), their handlers and their storage per profile in
// "t_musiclayer_data", the visualizer's settings, and the worker's sampling of the
// visualizer's frame onto the keys of the matrix.
//
// Threads. Controls are made, changed and read on the UI thread; FillMusicEffectList is
// posted there. The sample points are computed by the worker's reload and the UI thread's
// refresh while the worker's music step samples with them: each side takes or replaces
// the whole set under its lock.
// SampleMusicFrame is the worker's: it reads the visualizer's front frame.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "CRect.h"
#include "SharedDeviceState.h"
#include "LightingControls.h"
#include "MusicLayerRecord.h"
#include "PageViews.h"
#include "ScopedLock.h"

class LightingPageHost;
class MControl;
class Visualizer;
class SharedDeviceState;

class MusicLightingTab {
public:
    MusicLightingTab(LightingPageHost& host, LightingControls& controls, SharedDeviceState& shared, Visualizer& visualizer);
    MusicLightingTab(const MusicLightingTab&) = delete;
    MusicLightingTab& operator=(const MusicLightingTab&) = delete;

    // --- building and places (UI thread) ---
    // The music controls in `panel` (the frame's lighting page), after the page's own.
    void BuildMusicControls(MControl* panel);
    void LayoutMusicPage(CRect client);

    // --- showing (UI thread) ---
    // The tab's lists shown or hidden with the tab (background patterns need per-key RGB
    // lighting).
    void ShowLists(bool shown);
    // The options of music lighting shown while the light mode is music lighting, the
    // visualizer running with it, and the no-audio line when nothing can be captured.
    void ShowForMode(bool music);
    // The music tab's line that no audio device can be captured.
    void ShowNoAudioDeviceLine(bool show);

    // --- the settings ---
    // The foreground patterns the keyboard offers (any thread).
    void FillMusicEffectList();
    // The foreground and background lists and the background box again in the current
    // language, each keeping the pattern it had selected (UI thread).
    void RetextLists();
    // The lighting profile's music row into the controls and the visualizer (UI thread).
    void LoadMusicSettingsNow(int profile);
    // A click on one of the tab's controls handled; false for any other control.
    bool OnClick(UINT ctrlId);
    // Sample gain of amplitude level 0-5.
    static int MusicAmplitudeOfLevel(int level);

    // --- the frames onto the keys ---
    // The frame row and column sampled for each used matrix row and column.
    struct MusicSamplePoints {
        std::array<int, LightingView::kMatrixRows> rows{};
        std::array<int, LightingView::kMatrixColumns> columns{};
    };
    void ComputeMusicSamplePoints(int matrixRows, int matrixColumns);
    MusicSamplePoints SamplePoints() const;
    // Worker, idle with music lighting on: the no-audio line kept in step with the
    // visualizer, and the visualizer's front frame sampled at every key of the matrix
    // into (key code, colour). False when there was nothing to sample: no capture, or no
    // frame drawn since the last sample (a frame is taken once); `lit` tells whether any
    // sampled colour is not dark.
    bool SampleMusicFrame(const MusicKeyMatrix& matrix, std::vector<std::pair<int, int>>& colors, bool& lit);

private:
    void FillMusicEffectListNow();
    void OnMusicForegroundMode();
    void OnMusicBackgroundMode();
    void OnMusicAmplitude();
    void OnMusicBackgroundBrightness();
    // Changes visualizer settings under its frame lock.
    void ChangeVisualizer(const std::function<void(Visualizer&)>& change);
    // One field of the lighting profile's music row replaced and the row written back;
    // when the database refuses it, the user is told and the tab and the visualizer show
    // the stored row again.
    void StoreMusicField(const std::function<void(MusicLayerRecord&)>& change);

    LightingPageHost& m_host;
    LightingControls& m_controls;   // the page's controls, the music ones among them
    SharedDeviceState& m_shared;
    Visualizer& m_visualizer;
    // The shared lighting state (SharedDeviceState says who writes each).
    const SharedDeviceState::UiInt& m_lightProfile;
    const SharedDeviceState::UiInt& m_lightFunc;
    const SharedDeviceState::WorkerInt& m_rgbKeyboard;
    // Frame row and column sampled for each key matrix row and column (any thread,
    // under m_samplePointsLock).
    MusicSamplePoints m_samplePoints;
    mutable CriticalSection m_samplePointsLock;
    unsigned m_lastSampledFrame = 0;   // the visualizer's frame count at the last sample (worker)
};
