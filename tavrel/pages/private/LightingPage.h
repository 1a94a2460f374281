// The lighting page of the main window: its controls, their building and places, the
// routing of their notifications, the refresh from the settings database, and the page's
// own state (the selected tab). Its music tab (MusicLightingTab) owns the music controls'
// handlers, the music settings and the sampling of the visualizer's frames.
//
// Threads. Controls are made, changed and read on the UI thread; a call from the worker
// (the refresh, the layout's ranges, the music list) goes there through the host's
// RunOnUiThread. Six calls are the worker's own: SetLightingKeyColor, LightingKeyColors
// and RunUnderKeyLock work under the picture's key lock, RedrawLightingPicture only asks
// the picture to draw its changed keys, LightingPictureShown reads whether it has, and
// SampleMusicFrame reads the visualizer's front frame. PublishStoredLightMode writes the
// shared mode and bits, which the UI thread owns: it runs there (the worker asks for it
// through RunOnUiThread).
// What both threads read of the lighting state (profile, mode, function bits, RGB
// keyboard) lives in SharedDeviceState.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "LightPresets.h"
#include "LightingControls.h"
#include "MusicLightingTab.h"
#include "PageControls.h"
#include "PageViews.h"

struct LightRecord;
class LightingPageHost;
class MControl;
class MDialog;
class Visualizer;
class SharedDeviceState;

class LightingPage : public LightingView {
public:
    LightingPage(LightingPageHost& host, MDialog& window, SharedDeviceState& shared, Visualizer& visualizer);
    LightingPage(const LightingPage&) = delete;
    LightingPage& operator=(const LightingPage&) = delete;

    LightingControls& Controls() { return m_controls; }
    const LightingControls& Controls() const { return m_controls; }
    int SelectedTab() const { return m_lightTab; }
    LightPresets& Presets() { return m_presets; }
    void ApplyLightPreset(int item) override { m_presets.Apply(item); }

    // --- building and places (UI thread) ---
    // The page's controls in `panel` (the frame's lighting page); the music tab makes its
    // controls after it.
    void BuildLightingPage(MControl* panel);
    void LayoutLightingPage(CRect client);
    // Page: the lighting controls, then the music controls, in the frame's panel.
    void Build(MControl* panel) override;
    void Layout(CRect client) override;
    // Page: the captions, tooltips and tab texts of the build (the music labels among
    // them) in the current language; the effect and music lists are RetextLists'.
    void ApplyTexts() override;
    void Refresh() override { RefreshLightingPage(); }
    bool Route(UINT ctrlId, UINT code, WPARAM wParam, LPARAM, LRESULT& result) override {
        result = OnLightingPageMessage(ctrlId, code, wParam);
        return result != 0;
    }
    int SelectedProfile() const override { return SelectedLightProfile(); }
    MComboBox* ProfileBox() const override { return m_controls.profileBox; }
    // The layout loader's ranges of the brightness slider and the speed bar (any thread).
    void SetBrightnessMaximum(int maximum) override;
    void SetSpeedRange(int minimum, int maximum) override;

    // --- refresh (any thread: the work runs on the UI thread) ---
    // The mode lists from the lighting profile's rows, the switch, the mode's settings
    // and the music settings.
    void RefreshLightingPage();
    void PublishStoredLightMode(int profile) override;
    void RetextLists(int profile) override;
    // The selection of the profile box 135; the shared lighting profile without the box.
    int SelectedLightProfile() const;

    // --- handlers (UI thread) ---
    // The page's notifications (ids 133-210); 0 for any other control.
    LRESULT OnLightingPageMessage(UINT ctrlId, UINT code, WPARAM wParam);
    // The mode of the selected tab stored and sent (event 2, a click), or lighting off.
    void ApplyLightMode(int event) override;
    void EnterLightingPage() override;
    bool PerKeyModeApplied() const override;
    // The mode a click applies: the selected tab's (its list's selected effect), or
    // lighting off while the switch is off (the switch must exist).
    int ModeOfSelectedTab() const;
    // A tab clicked: its lists shown, and its mode applied unless it is the one applied.
    void OnLightTabSelect(int tab);
    void OnLightSwitch();
    void ApplyLightColor(int color);
    // An R, G or B edit's notification: opened, it selects its text, so that what is
    // typed replaces it; closed (Enter or leaving it), its value is taken whole, clamped
    // to 0-255, and applied when it changed.
    void OnLightRgbEdit(int component, int event);
    void OnLightPaletteColor();
    void OnLightPresetColorButton(UINT id);
    void OnLightColorfulCheck(int event);
    void OnLightBrightness();
    void OnLightSpeed();
    void OnLightDirection(UINT id);
    void SaveUserKeyColors(int event);
    void ResetUserLightColors();
    // The strip shows the tab and the lists the entry of a mode, without choosing it
    // again (nothing is stored or sent).
    void ShowActiveModeInLists(int mode);
    // The lists and commands of a tab, shown as its tab is selected.
    void ShowLightTab(int tab);
    // The wheel's ring on the colour chosen with a swatch or typed in the edits, and the
    // colour a click gives a key on the per-key tab.
    void ShowChosenColor(int color);
    LRESULT ShowLightProfileMenu();
    LRESULT ShowLightPresetMenu();
    // The red, green and blue edits back to "255", "0", "0" (texts only: no colour is
    // applied).
    void ResetColorEdits() override;
    // Every key of the picture black.
    void ResetLightingKeyColors() override;

    // --- the picture in the device link (any thread: the picture locks its keys) ---
    void SetLightingKeyColor(int keyCode, int color) override;
    // Asks the picture to draw its key colours anew (the caller knows the page is shown).
    void RedrawLightingPicture() override;
    // Every key of the picture: key code and colour word (0x00BBGGRR).
    std::vector<std::pair<int, int>> LightingKeyColors() const override;
    bool LightingPictureShown() const override;
    void RunUnderKeyLock(const std::function<void()>& run) override;
    // The key page's read: the picture names the keys as the base layer does, whichever
    // layer is shown (a key's colour belongs to the physical key).
    void ShowKeyLabels(const KeyAssignmentLabels& labels) override;
    void FillKeyboardPicture(const KeyboardLayout& layout) override;

    // --- music lighting: the music tab's (MusicLightingTab says which thread calls what) ---
    MusicLightingTab& Music() { return m_music; }
    void FillMusicEffectList() override { m_music.FillMusicEffectList(); }
    void ComputeMusicSamplePoints(int matrixRows, int matrixColumns) override {
        m_music.ComputeMusicSamplePoints(matrixRows, matrixColumns);
    }
    bool SampleMusicFrame(const MusicKeyMatrix& matrix, std::vector<std::pair<int, int>>& colors, bool& lit) override {
        return m_music.SampleMusicFrame(matrix, colors, lit);
    }

private:
    // The two effect lists filled from the profile's light rows in the current language;
    // each selects the item of the mode given for it, else its first item.
    void FillEffectLists(int profile, int firstListMode, int secondListMode);
    // The per-key colours of the lighting profile replaced by every key's colour on the
    // picture; task 10.
    void StoreUserKeyColors();
    // The R, G, B edits show the colour's components.
    void ShowColorInEdits(int color);
    // The colour the R, G, B edits hold.
    int ColorOfRgbEdits() const;
    // A colour chosen with a swatch, the wheel or the edits: colourful cleared with this
    // colour, the edits showing it (unless it was typed there), and the colour applied.
    void TakeChosenColor(int color, bool typedInEdits);
    void ShowLightModeSettingsNow();
    void ShowModeInPicture(int func, int profile);
    void ShowColorsBeforePerKey(KeyboardCtrl& picture);
    // The lighting profile's row of the mode shown, changed by `change`, stored and sent
    // (task 9); nothing when the row cannot be read.
    void StoreModeRow(const std::function<void(LightRecord&)>& change);
    // A change the database refused: the user told, and the page showing the stored
    // lighting again (the picture's key colours too with `keyColors`). False, so that
    // nothing is sent for it.
    bool NotStored(bool keyColors = false);

    LightingPageHost& m_host;
    MDialog& m_window;   // owner of the page's menus
    // The shared lighting state (SharedDeviceState says who writes each).
    SharedDeviceState::UiInt& m_lightProfile;
    SharedDeviceState::UiInt& m_lightMode;
    SharedDeviceState::UiInt& m_lightFunc;
    const SharedDeviceState::WorkerInt& m_rgbKeyboard;
    LightPresets m_presets{*this, m_host, m_window, m_lightProfile};

    LightingControls m_controls;
    PageControls m_panel;   // the page's panel
    MusicLightingTab m_music;
    int m_lightTab = 0;   // the selected lighting tab, 0-3 (UI thread)
    bool m_pictureFrameSelect = false;   // the picture's frame select as last set (UI thread)
    // The picture's key colours (code, colour) when per-key lighting began (UI thread).
    std::vector<std::pair<int, int>> m_colorsBeforePerKey;
    // The text of each R, G, B edit when it was opened (UI thread).
    std::array<CString, 3> m_rgbTextAtOpen;
};
