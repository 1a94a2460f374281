// What the main window asks of particular pages beyond Page: the calls of the device
// link's news and of the window's dispatch that only one page answers. The pages
// implement them; the window holds each page through its view.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "CString.h"
#include "KeyboardHook.h"
#include "Page.h"
#include "WorkerUi.h"

struct KeyAssignmentLabels;
struct KeyboardLayout;

// The loaded layout's key matrix as music sampling reads it: key codes row by row,
// LightingView::kMatrixColumns a row, of which `rows` x `columns` are used.
struct MusicKeyMatrix {
    const uint8_t* codes = nullptr;
    int rows = 0;
    int columns = 0;
};

// The colour of a key on every keyboard picture until its page gives it one: an unlit
// cap. The lighting picture shows it under an effect until the keyboard's own colours
// are read.
constexpr int kUnlitKeyColor = 0x232323;

// A page whose keyboard picture (or list) names the keys by their stored assignments, as
// the key assignment page reads them for the shown profile and layer. UI thread.
class KeyLabelsView {
public:
    virtual void ShowKeyLabels(const KeyAssignmentLabels& labels) = 0;

protected:
    ~KeyLabelsView() = default;
};

// A page with a keyboard picture: its keys made again from a loaded layout (the worker's
// layout load; the picture's key lock keeps a save on the UI thread from finding it half
// made). Each key starts unlit with the picture's defaults, and the page shows its own
// values on them.
class KeyboardPictureView {
public:
    virtual void FillKeyboardPicture(const KeyboardLayout& layout) = 0;

protected:
    ~KeyboardPictureView() = default;
};

// The key assignment page: its steps that the window's callers, the device link's news
// and the other pages ask for, and the window's events it answers. Its new profile's
// rows are Page::InitProfile, its labels again Page::Refresh.
class KeyView : public Page, public KeyboardPictureView {
public:
    // The layer on both layer tab strips (this page's and the advanced-key page's),
    // without notifying (any thread).
    virtual void SelectLayer(int layer) = 0;
    // The layer on this page's layer tabs only, without notifying (UI thread).
    virtual void ShowLayer(int layer) = 0;
    // The page's profile menu below the page's profile button; false while the page has
    // no button (not built).
    virtual bool OpenProfileMenu() = 0;
    // Restores the default assignment of the key, or of every key, on the current layer;
    // queues task 7.
    virtual void AssignKeyToSelected(int keyCode) = 0;
    virtual void ResetKeyLayer() = 0;
    // A key event of the window's hook started by the page's capture field.
    virtual void OnKeyCaptured(const InputEventInfo& event) = 0;
    // WM_KEYFUNC_PICKED (the page frees the record) and WM_DROP_NOTIFY of the window.
    virtual LRESULT OnKeyFunctionPicked(WPARAM record) = 0;
    virtual LRESULT OnKeyDroppedOnKeyboard() = 0;
    // The "Functions" tab's catalogue filled while another function tab is shown, and its
    // controls flagged shown (the other tabs' flagged hidden) while `drawPage` draws the
    // page unseen; the flags are restored after. The tab's first visit then shows what
    // they drew. Nothing while the catalogue list is shown (by that tab or another).
    virtual void DrawFunctionsTabAhead(const std::function<void()>& drawPage) = 0;
    // The key-function popup built hidden and drawn unseen, so that its first open shows
    // its palette as drawn.
    virtual void DrawKeyFunctionPopupAhead() = 0;
};

// The lighting page with its music tab. Key colours are (key code, colour word) pairs.
class LightingView : public Page, public KeyLabelsView, public KeyboardPictureView {
public:
    static constexpr int kMatrixRows = 8;
    static constexpr int kMatrixColumns = 32;

    // The layout loader's ranges of the brightness slider and the speed bar (any thread).
    virtual void SetBrightnessMaximum(int maximum) = 0;
    virtual void SetSpeedRange(int minimum, int maximum) = 0;
    // The music effect lists again in the current language (any thread).
    virtual void FillMusicEffectList() = 0;
    // The effect lists again from the profile's light rows, and the music lists, in the
    // current language, each list keeping the item it had selected (any thread).
    virtual void RetextLists(int profile) = 0;
    // The light mode of the selected tab applied (event 2: also sent to the keyboard).
    virtual void ApplyLightMode(int event) = 0;
    // The page opens: the tab and entry of the profile's stored mode shown, and that mode
    // sent again as stored; nothing is chosen or stored (UI thread).
    virtual void EnterLightingPage() = 0;
    // The applied light mode is per-key lighting: applying it sends the stored key
    // colours with it.
    virtual bool PerKeyModeApplied() const = 0;
    // UI thread (the shared mode and bits are its own): the profile's stored light mode
    // (its active mode, or the off mode while its lighting is switched off) and that
    // mode's function bits become the current ones, as the page's refresh makes them.
    virtual void PublishStoredLightMode(int profile) = 0;
    // The red, green and blue edits back to their defaults (texts only).
    virtual void ResetColorEdits() = 0;
    // Every key of the page's picture black.
    virtual void ResetLightingKeyColors() = 0;
    // Preset item - 201 of the program's presets file (LightPresetItem) as the profile's key
    // colours, painted and sent with the light mode.
    virtual void ApplyLightPreset(int item) = 0;
    // The worker's calls (LightingPage says which lock each takes).
    virtual void SetLightingKeyColor(int keyCode, int color) = 0;
    virtual void RedrawLightingPicture() = 0;
    virtual std::vector<std::pair<int, int>> LightingKeyColors() const = 0;
    virtual bool LightingPictureShown() const = 0;
    // Runs `run` holding the picture's key lock, which the page's own colour changes take.
    virtual void RunUnderKeyLock(const std::function<void()>& run) = 0;
    // The music tab's sampling points for the loaded layout's matrix.
    virtual void ComputeMusicSamplePoints(int matrixRows, int matrixColumns) = 0;
    // One music frame sampled from the visualizer over the matrix: the colours of the
    // keys, and whether any is lit; false when music lighting has nothing to show.
    virtual bool SampleMusicFrame(const MusicKeyMatrix& matrix, std::vector<std::pair<int, int>>& colors, bool& lit) = 0;
};

// The performance page: the device link's travel and calibration values, and the
// layout's switch types.
class PerformanceView : public Page, public KeyLabelsView, public KeyboardPictureView {
public:
    // The control id of the page's keyboard picture, which the layout fills.
    static constexpr UINT kPictureId = 260;
    // The fixed travel precision onto the sliders, the picture and the gauge (any thread).
    virtual void ApplyPrecision() = 0;
    // Live values of the keyboard's input reports (worker).
    virtual void ShowKeyTravel(int keyCode, int travel) = 0;
    virtual void ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference) = 0;
    // A running calibration ended by the window (the keyboard went): the page's switch
    // and picture back to normal.
    virtual void CancelCalibration() = 0;
    // The layout refilled the page's picture with new keys (worker): the page shows its
    // keys' values on them again.
    virtual void KeysRefilled() = 0;
    // The switch-type box emptied and filled with the items (text, data), the first
    // selected (UI thread).
    virtual void SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) = 0;
};

// The macro page: the captures of the window's keyboard hook and the list the macro
// files change.
class MacroView : public Page {
public:
    // The macro selected in the list, 0 when none; a row added to the list.
    virtual int SelectedMacroId() = 0;
    virtual void AddMacroListRow(const CString& name, int macroId) = 0;
    // The macro file import and export (common file dialog). Always 1.
    virtual LRESULT ImportMacroFile() = 0;
    virtual LRESULT ExportMacroFile() = 0;
    // A key event of the window's hook: a recording's step, or the key-capture edit's key.
    virtual void AppendRecordedStep(const InputEventInfo& event) = 0;
    virtual void OnMacroKeyCaptured(const InputEventInfo& event) = 0;
};

// The advanced-key page: its editor windows, raw input and the key picture's drag.
class AdvancedKeyView : public Page, public KeyLabelsView, public KeyboardPictureView {
public:
    // WM_INPUT of the window (the page listens while it is shown).
    virtual void OnRawInput(LPARAM lParam) = 0;
    // The editor of a new key of the type (1836), the editor's apply (1837, the key's
    // row id), its cancel, and the editors that closed freed.
    virtual LRESULT OpenAdvancedKeyEditor(int type) = 0;
    virtual LRESULT OnAdvancedKeyEditorSaved(LPARAM id) = 0;
    virtual LRESULT OnAdvancedKeyEditorClosed() = 0;
    virtual void FreeClosedAdvancedKeyEditors() = 0;
    // Drops the open editor and brings the page back to idle (UI thread).
    virtual void CloseAdvancedKeyEditor() = 0;
    // A key dragged over the page's keyboard picture.
    virtual void OnDragOverKeyboard() = 0;
    // The layer on the page's layer tabs, without notifying.
    virtual void ShowLayer(int layer) = 0;
};

// The settings and about page: the keyboard-wide settings its lists select and the
// connected keyboard's firmware version, as the window's keyboard settings read them.
// UI thread.
class SettingsView : public Page {
public:
    // Tick rate, debounce level, report rate and tachyon mode, in that order.
    virtual void ShowDeviceSettings(const std::array<int, 4>& settings) = 0;
    virtual void ShowFirmwareVersion(const CString& version) = 0;
    // The device lists enabled, or disabled while a macro recording or a key calibration
    // holds the window still.
    virtual void EnableDeviceLists(bool enabled) = 0;
    // The page's line a device link change names (kModelCaption, kSoftwareVersionText,
    // kFirmwareVersionText); null for any other, and before the page is built.
    virtual MControl* DeviceLine(UiControl control) const = 0;
};
