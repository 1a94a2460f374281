// The pages' side of the device link: each call handed to its page through the page's
// view (PageViews.h), and the four keyboard pictures filled from the loaded layout.
#include "WindowPages.h"

#include <windows.h>

#include <map>

#include "DeviceSession.h"
#include "MDialog.h"
#include "PageFactory.h"
#include "ProfileCommands.h"
#include "SharedDeviceState.h"
#include "TaskQueue.h"
#include "ThreadPopups.h"
#include "UIMessageBox.h"
#include "Visualizer.h"
#include "WindowThread.h"
#include "WorkerTask.h"
#include "KeyboardLayout.h"
#include "PageId.h"
#include "PageViews.h"

namespace {
static_assert(LightingView::kMatrixRows == DeviceSession::kMatrixRows && LightingView::kMatrixColumns == DeviceSession::kMatrixColumns,
              "the page samples the window's key matrix");

// Popups of the program, named by their window names. They are looked for among the UI
// thread's own windows only: another program's windows of the same names are not ours.
constexpr const wchar_t* kClosedPopups[] = {L"CloseWindowTipDlg", L"CustomKeyDKSDlg", L"CustomKeyDKSTipsDlg",
                                           L"CustomKeyStrokeDlg", L"StrokeCheckDlg", L"StrokeTestDlg", L"CustomKeyDlg"};

void PostClose(const wchar_t* name, WPARAM result = 0) {
    for (HWND popup : ThreadPopupsNamed(name)) ::PostMessageW(popup, WM_CLOSE, result, 0);
}
void HidePopup(const wchar_t* name) {
    for (HWND popup : ThreadPopupsNamed(name)) ::ShowWindow(popup, SW_HIDE);
}
// The boxes that ask the user; the device notice, which keeps every text until the user
// closes it, is not one of them.
void CloseQuestionBoxes() {
    for (HWND box : ThreadPopupsNamed(L"MessageBox")) {
        if (box != ShownNotice()) ::PostMessageW(box, WM_CLOSE, IDCANCEL, 0);
    }
}
// A key table with fewer keys than this was read while the keyboard was still busy.
constexpr int kKeyTableMinimumKeys = 60;
}  // namespace

// --- a reload ---

void WindowPages::LoadProfiles() {
    MakeLayerCurrent(0);
    m_profiles.Load();
    // A key table read that found too few keys is tried twice more.
    m_session.ReadKeyTable(m_session.Layout().entryId);
    for (DWORD pause : {100u, 1000u}) {
        if (static_cast<int>(m_session.PositionKeyCodes().size()) >= kKeyTableMinimumKeys) break;
        m_session.Pause(pause);
        m_session.ReadKeyTable(m_session.Layout().entryId);
    }
}

void WindowPages::RefreshKeyAssignmentList() { m_views.keys->Refresh(); }

void WindowPages::RefreshPerformancePage() { m_views.performance->Refresh(); }

void WindowPages::RefreshLightingPage() { m_views.lighting->Refresh(); }

void WindowPages::PublishStoredLightMode(int profile) { m_views.lighting->PublishStoredLightMode(profile); }

void WindowPages::ComputeMusicSamplePoints() {
    const DeviceSession::LoadedLayout& layout = m_session.Layout();
    m_views.lighting->ComputeMusicSamplePoints(layout.matrixRowCount, layout.matrixColumnCount);
}

void WindowPages::LoadMacroList() { m_views.macros->Refresh(); }

// --- the loaded layout and the settings database ---

void WindowPages::FillKeyboardPictures(const KeyboardLayout& layout) {
    // In the order the pictures were always filled: keys, advanced keys, lighting, performance.
    for (KeyboardPictureView* page : {static_cast<KeyboardPictureView*>(m_views.keys.get()), static_cast<KeyboardPictureView*>(m_views.advancedKeys.get()),
                                      static_cast<KeyboardPictureView*>(m_views.lighting.get()), static_cast<KeyboardPictureView*>(m_views.performance.get())}) {
        if (page) page->FillKeyboardPicture(layout);
    }
}

void WindowPages::ApplyPrecision() { m_views.performance->ApplyPrecision(); }

void WindowPages::FillMusicEffectList() { m_views.lighting->FillMusicEffectList(); }

void WindowPages::SetBrightnessMaximum(int maximum) { m_views.lighting->SetBrightnessMaximum(maximum); }

void WindowPages::SetSpeedRange(int minimum, int maximum) { m_views.lighting->SetSpeedRange(minimum, maximum); }

void WindowPages::SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) {
    // Waited for: part of the layout load, which goes at the UI thread's pace.
    m_thread.RunOnUiThread([&] { m_views.performance->SetSwitchTypeItems(items); });
}

void WindowPages::ResetColorEdits() { m_views.lighting->ResetColorEdits(); }

// --- the keyboard's live values ---

void WindowPages::PaintLightingKeys(const std::vector<std::pair<int, int>>& colors) {
    if (WriteLightingKeys(colors)) RedrawLightingPicture();
}

void WindowPages::PaintLiveLightingKeys(const std::vector<std::pair<int, int>>& colors, int lightMode, int lightFunc) {
    // The UI thread publishes a new mode before it puts that mode's colours in the
    // picture, under the picture's key lock: with the lock held here, either the mode is
    // seen changed and the read is dropped, or its colours are written before the page's,
    // which then replace them. (A read that ended while a tab was chosen would otherwise
    // paint the keys of the mode left over those of the tab, until the next send or read
    // brought them back.) The page publishes a mode before its bits: a read begun between
    // the two (the click's store of the mode takes milliseconds) was made for the new mode
    // with the bits of the old one, which may read live colours where the new mode reads
    // none (per-key lighting, whose stored colours the picture shows): it was made for
    // neither, and is dropped as well.
    bool changed = false;
    m_views.lighting->RunUnderKeyLock([&] {
        if (m_shared.LightMode() == lightMode && m_shared.LightFunc() == lightFunc) changed = WriteLightingKeys(colors);
    });
    if (changed) RedrawLightingPicture();
}

bool WindowPages::WriteLightingKeys(const std::vector<std::pair<int, int>>& colors) {
    // A redraw is asked for only when a key the picture shows changes colour (with no key
    // shown there is nothing to compare); the picture draws again only the changed keys.
    std::map<int, int> shown;
    for (const LightingKeyColor& key : GetLightingKeyColors()) shown[key.keyCode] = key.color[0] | key.color[1] << 8 | key.color[2] << 16;
    // Only the keys whose colour differs are written.
    bool changed = shown.empty();
    for (const auto& [code, color] : colors) {
        const auto at = shown.find(code);
        if (at != shown.end() && at->second == (color & 0xFFFFFF)) continue;
        if (at != shown.end()) changed = true;
        SetLightingKeyColor(code, color);
    }
    return changed;
}

void WindowPages::SetLightingKeyColor(int keyCode, int color) { m_views.lighting->SetLightingKeyColor(keyCode, color); }

void WindowPages::RedrawLightingPicture() {
    // A hidden page draws its keys anew when it is shown.
    if (m_shared.ShownPage() != kLightPage) return;
    m_views.lighting->RedrawLightingPicture();
}

bool WindowPages::LightingPictureShown() const {
    return m_views.lighting->LightingPictureShown();
}

std::vector<LightingKeyColor> WindowPages::GetLightingKeyColors() const {
    std::vector<LightingKeyColor> colors;
    for (const auto& [keyCode, color] : m_views.lighting->LightingKeyColors()) {
        LightingKeyColor entry;
        entry.keyCode = keyCode;
        for (int i = 0; i < 3; ++i) entry.color[i] = static_cast<uint8_t>((color >> (8 * i)) & 0xFF);
        colors.push_back(entry);
    }
    return colors;
}

bool WindowPages::UpdateMusicLighting() {
    std::vector<std::pair<int, int>> colors;
    bool lit = false;
    const DeviceSession::LoadedLayout& layout = m_session.Layout();
    if (m_views.lighting->SampleMusicFrame({layout.keyMatrix.data(), layout.matrixRowCount, layout.matrixColumnCount}, colors, lit)) {
        PaintLightingKeys(colors);
        // Silence leaves the keyboard showing the last frame it received. A frame the
        // keyboard did not take is not sent again: the next frame replaces it.
        if (lit) (void)m_session.Lighting().SendMusicFrame(GetLightingKeyColors());
    }
    // Without a capture stream no frame will come until a device appears.
    return m_visualizer.IsCapturing();
}

void WindowPages::ShowKeyCalibration(int keyCode, int travel, int calibration, int combined, int difference) {
    m_views.performance->ShowKeyCalibration(keyCode, travel, calibration, combined, difference);
}

void WindowPages::ShowKeyTravel(int keyCode, int travel) { m_views.performance->ShowKeyTravel(keyCode, travel); }

void WindowPages::SelectKeyLayer(int layer) { m_views.keys->SelectLayer(layer); }

void WindowPages::MakeLayerCurrent(int layer) {
    // Waited for: the worker's sends that follow take the current layer it publishes.
    m_thread.RunOnUiThread([this, layer] {
        m_shared.CurrentLayer() = layer;
        SelectKeyLayer(layer);
    });
}

// --- popups ---

void WindowPages::CloseAdvancedKeyEditor() { m_views.advancedKeys->CloseAdvancedKeyEditor(); }

void WindowPages::CloseAllPopups() {
    // Runs on the UI thread, whose windows the popups are.
    for (const wchar_t* name : kClosedPopups) PostClose(name);
    if (m_shared.Ready()) CloseQuestionBoxes();
    PostClose(L"WaitDlg");
    PostClose(L"Menu Window");
    HidePopup(L"KeyboardTip Window");
    HidePopup(L"ComboWnd");
    PostClose(L"SettingDlg");
    PostClose(L"UpdateTipDlg");
    // The key test and the key-function popup belong to the keyboard that went.
    PostClose(L"KeyTestDlg");
    PostClose(L"CustomKeyFuncCtrlDlg");
    CloseAdvancedKeyEditor();
    // A running key calibration ends, and the keyboard is told so.
    if (m_shared.CalibrationRunning()) {
        m_views.performance->CancelCalibration();
        m_tasks.Queue(kTaskSendCalibrationMode);
    }
}
