// The main window's side of the lighting page: the page's host (tasks 9 and 10, the music
// sampling points of the loaded layout), the page's menu commands, and the window's
// lighting members that the worker and the profile files call, each handed to the page
// through its LightingView.
#include <windows.h>

#include "KeyboardDlg.h"
#include "SettingsDatabase.h"

namespace {
static_assert(LightingView::kMatrixRows == KeyboardDlg::kMatrixRows && LightingView::kMatrixColumns == KeyboardDlg::kMatrixColumns,
              "the page samples the window's key matrix");
}  // namespace

// --- the page's host ---

void KeyboardDlg::QueueLightModeSend() { QueueTask(kTaskSendLightMode); }

void KeyboardDlg::QueueKeyColorsSend() { QueueTask(kTaskSendKeyColors); }

void KeyboardDlg::ComputeMusicSamplePoints() { m_lightingPage->ComputeMusicSamplePoints(m_matrixRowCount, m_matrixColumnCount); }

int KeyboardDlg::SelectedLightProfile() const { return m_lightingPage->SelectedProfile(); }

LRESULT KeyboardDlg::OnLightPageMenuCommand(WPARAM, LPARAM item) {
    if (RunProfileMenuCommand(item)) return 1;   // 101-103: new, remove, rename
    if (item >= 202 && item <= 207) m_lightingPage->ApplyLightPreset(static_cast<int>(item));
    return 1;
}

// --- the frame's calls ---

void KeyboardDlg::ApplyLightMode(int event) { m_lightingPage->ApplyLightMode(event); }

void KeyboardDlg::ResetColorEdits() { m_lightingPage->ResetColorEdits(); }

// --- the worker's and the profile files' calls ---

void KeyboardDlg::RefreshLightingPage() { m_lightingPage->Refresh(); }

void KeyboardDlg::SetBrightnessMaximum(int maximum) { m_lightingPage->SetBrightnessMaximum(maximum); }

void KeyboardDlg::SetSpeedRange(int minimum, int maximum) { m_lightingPage->SetSpeedRange(minimum, maximum); }

void KeyboardDlg::FillMusicEffectList() { m_lightingPage->FillMusicEffectList(); }

void KeyboardDlg::ResetLightingKeyColors() { m_lightingPage->ResetLightingKeyColors(); }

void KeyboardDlg::SetLightingKeyColor(int keyCode, int color) { m_lightingPage->SetLightingKeyColor(keyCode, color); }

void KeyboardDlg::RedrawLightingPicture() {
    // A hidden page draws its keys anew when it is shown.
    if (m_shownPage != kLightingPage) return;
    m_lightingPage->RedrawLightingPicture();
}

std::vector<LightingKeyColor> KeyboardDlg::GetLightingKeyColors() const {
    std::vector<LightingKeyColor> colors;
    for (const auto& [keyCode, color] : m_lightingPage->LightingKeyColors()) {
        LightingKeyColor entry;
        entry.keyCode = keyCode;
        for (int i = 0; i < 3; ++i) entry.color[i] = static_cast<uint8_t>((color >> (8 * i)) & 0xFF);
        colors.push_back(entry);
    }
    return colors;
}

bool KeyboardDlg::UpdateMusicLighting() {
    std::vector<std::pair<int, int>> colors;
    bool lit = false;
    if (m_lightingPage->SampleMusicFrame({m_keyMatrix.data(), m_matrixRowCount, m_matrixColumnCount}, colors, lit)) {
        PaintLightingKeys(colors);
        // Silence leaves the keyboard showing the last frame it received.
        if (lit) SendMusicFrame();
    }
    // Without a capture stream no frame will come until a device appears.
    return m_visualizer.IsCapturing();
}
