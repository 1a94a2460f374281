// Music lighting: the music tab of the lighting page, its storage per profile in
// "t_musiclayer_data", the visualizer's settings, and the worker's sampling of the
// visualizer's frame onto the keys.
//
// The visualizer's settings change only under its frame lock, so a frame in progress
// never sees half a change. The worker samples the frame here (SampleMusicFrame); the
// window writes the colours straight into the picture's keys (the picture locks them)
// and sends them to the keyboard.
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "ChangeNotStored.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "LightingPageHost.h"
#include "MComboBox.h"
#include "MDialog.h"
#include "MLevelCtrl.h"
#include "MListBoxEx.h"
#include "MPanel.h"
#include "Manager.h"
#include "MusicLightingTab.h"
#include "ScopedLock.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShowKeepingDrawing.h"
#include "Visualizer.h"

namespace {
constexpr int kMusicMode = 128;
// This bit of the light function says that music mode is active. LoadMusicSettingsNow tests it
// before enabling the analysis, and SampleMusicFrame tests it before showing the no-audio line.
constexpr int kMusicFunc = 0x200;
// Indexed by the amplitude slider's level, 0 to 5. The number of entries, the upper bound in
// ClampLevel and the maximum of 5 given to the slider must change together, or an index could run
// past the table.
constexpr int kAmplitudes[6] = {100, 200, 300, 500, 800, 1000};
constexpr int kDefaultAmplitudeLevel = 3;
constexpr int kDefaultBackBrightnessLevel = 5;
constexpr int kBackBrightnessStep = 20;   // percent per level
constexpr int kNoAudioDeviceText = 642;
constexpr int kMatrixRows = LightingView::kMatrixRows;
constexpr int kMatrixColumns = LightingView::kMatrixColumns;

// The type is the pattern's number as the visualizer takes it and as the profile's row stores it.
// The position in a table is display order alone, so entries can be reordered but a type must keep
// its meaning for rows already stored.
struct PatternEntry {
    int type;
    int textId;
};
// Foreground patterns of an RGB keyboard, in list order.
constexpr PatternEntry kForegroundPatterns[] = {{1, 626}, {2, 627}, {3, 628}, {4, 629}, {5, 630}, {6, 631},
                                                {7, 632}, {8, 633}, {9, 634}, {10, 635}, {11, 638}};
// The only foreground pattern of a keyboard without RGB lighting (white).
constexpr PatternEntry kSingleForegroundPattern = {6, 631};
// The background list and the background box are both filled from this table in this order, and
// RetextLists renames the box's entries by position. Type 0 comes first because the first entry is
// what gets selected before a stored pattern is known.
constexpr PatternEntry kBackgroundPatterns[] = {{0, 637}, {6, 631}, {7, 632}, {8, 633}, {9, 634}, {11, 638},
                                                {10, 635}, {1, 626}, {2, 627}, {3, 628}, {4, 629}, {5, 630}};

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

void Place(MControl* control, int left, int top, int right, int bottom) {
    if (control) control->SetRect(CRect(left, top, right, bottom));
}

// The list tells the type of its selected entry, so the search selects entries one after the other
// and stops on the match. A type that is not in the list ends on the first entry, and an empty
// list is left alone.
void SelectEntryOfType(MListBoxEx* list, int type) {
    if (!list) return;
    for (int i = 0; i < list->GetLightCount(); ++i) {
        list->SetSelectItem(i);
        if (list->GetCurType() == type) return;
    }
    if (list->GetLightCount() > 0) list->SetSelectItem(0);
}

// Levels come from sliders and from stored rows; both are forced into 0 to 5 before they index a
// table or are multiplied. A stored 9 becomes 5, and -2 becomes 0.
int ClampLevel(int level) { return level < 0 ? 0 : level > 5 ? 5 : level; }

// The controls that come and go with the mode and the tab keep what they drew.
void Show(MControl* control, bool visible) { ShowKeepingDrawing(control, visible); }
}  // namespace

MusicLightingTab::MusicLightingTab(LightingPageHost& host, LightingControls& controls, SharedDeviceState& shared,
                                   Visualizer& visualizer)
    : m_host(host), m_controls(controls), m_shared(shared), m_visualizer(visualizer), m_lightProfile(shared.LightProfile()),
      m_lightFunc(shared.LightFunc()), m_rgbKeyboard(shared.RgbKeyboard()) {}

// The clamp makes any integer a valid index: level 3 gives 500, level 7 is taken as 5 and gives
// 1000, level -1 gives 100.
int MusicLightingTab::MusicAmplitudeOfLevel(int level) { return kAmplitudes[ClampLevel(level)]; }

// The controls are created hidden and with an empty rectangle; LayoutMusicPage places them and
// ShowForMode shows those that belong to the mode. The two lists are not created here, so the
// background list is filled just when it already exists, and each creation may yield null.
void MusicLightingTab::BuildMusicControls(MControl* panel) {
    auto* page = dynamic_cast<MPanel*>(panel);
    if (!page) return;
    LightingControls& c = m_controls;
    auto label = [&](UINT id, int textId) {
        auto* text = dynamic_cast<MControlFont*>(page->CreateControl(L"MText", id, CRect(), Text(textId), FALSE, TRUE));
        if (text) {
            text->SetTextColor(Manager::m_normal_color);
            text->SetFont(L"AlibabaPuHuiTi-Medium", 12, Gdiplus::FontStyleRegular);
        }
        return text;
    };
    auto combo = [&](UINT id) {
        auto* box = dynamic_cast<MComboBox*>(page->CreateControl(L"MComboBox", id, CRect(), L"", FALSE, TRUE));
        if (box) box->SetImage(L"img_combobox.png", 4);
        return box;
    };
    auto level = [&](UINT id, int maximum, int value) {
        auto* bar = dynamic_cast<MLevelCtrl*>(page->CreateControl(L"MLevelCtrl", id, CRect(), L"", FALSE, TRUE));
        if (bar) {
            bar->SetRangeValue(0, maximum);
            bar->SetLevelValue(value);
        }
        return bar;
    };
    c.musicForeLabel = label(kIdMusicForeLabel, 622);
    c.musicForeBox = combo(kIdMusicForeBox);
    c.musicAmplitudeLabel = label(kIdMusicAmplitudeLabel, 623);
    c.musicAmplitude = level(kIdMusicAmplitude, 5, kDefaultAmplitudeLevel);
    c.musicBackLabel = label(kIdMusicBackLabel, 624);
    c.musicBackBox = combo(kIdMusicBackBox);
    c.musicBackBrightnessLabel = label(kIdMusicBackBrightnessLabel, 625);
    c.musicBackBrightness = level(kIdMusicBackBrightness, 5, kDefaultBackBrightnessLevel);
    c.musicNoAudioText = label(kIdMusicNoAudioText, kNoAudioDeviceText);
    // The background entries do not depend on the keyboard, so they are added once here. The
    // foreground entries do depend on it and are added by FillMusicEffectListNow.
    for (const PatternEntry& entry : kBackgroundPatterns) {
        if (c.musicBackList) c.musicBackList->AddItem(Text(entry.textId), 0, CString(), entry.type);
        if (c.musicBackBox) c.musicBackBox->AddItem(Text(entry.textId), entry.type);
    }
    if (c.musicBackList) c.musicBackList->SetSelectItem(0);
    if (c.musicBackBox) c.musicBackBox->SetCurSel(0);
}

// The rectangle passed in is not used: the positions are fixed coordinates. Controls that were not
// created are skipped by Place, so this can run whatever BuildMusicControls managed to create.
void MusicLightingTab::LayoutMusicPage(CRect) {
    LightingControls& c = m_controls;
    Place(c.musicForeLabel, 260, 584, 570, 606);
    Place(c.musicForeList, 260, 610, 575, 835);
    Place(c.musicBackLabel, 585, 584, 900, 606);
    Place(c.musicBackList, 585, 610, 900, 835);
    Place(c.musicAmplitudeLabel, 930, 555, 1180, 578);
    Place(c.musicAmplitude, 930, 582, 1180, 602);
    Place(c.musicBackBrightnessLabel, 930, 615, 1180, 638);
    Place(c.musicBackBrightness, 930, 642, 1180, 662);
    Place(c.musicNoAudioText, 930, 680, 1190, 702);
    Place(c.musicForeBox, 930, 790, 1100, 820);
    Place(c.musicBackBox, 930, 790, 1100, 820);
}

// The background list and its label also need an RGB keyboard; asking to show the lists on another
// keyboard brings up the foreground pair alone.
void MusicLightingTab::ShowLists(bool shown) {
    Show(m_controls.musicForeList, shown);
    Show(m_controls.musicForeLabel, shown);
    Show(m_controls.musicBackList, shown && m_rgbKeyboard != 0);
    Show(m_controls.musicBackLabel, shown && m_rgbKeyboard != 0);
}

void MusicLightingTab::ShowForMode(bool music) {
    LightingControls& c = m_controls;
    for (MControl* control : {static_cast<MControl*>(c.musicAmplitudeLabel), static_cast<MControl*>(c.musicAmplitude),
                              static_cast<MControl*>(c.musicBackBrightnessLabel), static_cast<MControl*>(c.musicBackBrightness)}) {
        Show(control, music);
    }
    // Without background patterns (a keyboard without RGB lighting) its controls stay hidden.
    if (music && !m_rgbKeyboard) {
        Show(c.musicBackBrightnessLabel, false);
        Show(c.musicBackBrightness, false);
    }
    // The analysis is switched with the mode, so leaving music mode turns it off. The no-audio
    // line is then worked out from the capture state, and it is hidden outside music mode even
    // when nothing is captured.
    m_visualizer.SetAnalysisEnabled(music);
    ShowNoAudioDeviceLine(music && !m_visualizer.IsCapturing());
}

void MusicLightingTab::FillMusicEffectList() {
    // Posted: the worker reads nothing of the list (its music frames take the
    // visualizer's settings, under the visualizer's lock).
    m_host.PostToUiThread([this] { FillMusicEffectListNow(); });
}

// Runs on the UI thread: FillMusicEffectList posts it there, while RetextLists calls it directly
// because it needs the new entries before it can select one. The list is cleared first, so
// repeated calls add no duplicates, and the first entry ends up selected; a caller that wants
// another one must select it afterwards.
void MusicLightingTab::FillMusicEffectListNow() {
    MListBoxEx* list = m_controls.musicForeList;
    if (!list) return;
    list->ClearList();
    if (m_rgbKeyboard) {
        for (const PatternEntry& entry : kForegroundPatterns) list->AddItem(Text(entry.textId), kMusicMode, CString(), entry.type);
    } else {
        list->AddItem(Text(kSingleForegroundPattern.textId), kMusicMode, CString(), kSingleForegroundPattern.type);
        // Background patterns need per-key RGB lighting.
        for (MControl* control : {static_cast<MControl*>(m_controls.musicBackLabel), static_cast<MControl*>(m_controls.musicBackBox),
                                  static_cast<MControl*>(m_controls.musicBackBrightnessLabel),
                                  static_cast<MControl*>(m_controls.musicBackBrightness)}) {
            if (control) control->SetVisible(FALSE);
        }
    }
    list->SetSelectItem(0);
}

// Renews the texts without changing what is chosen. The two lists are emptied and filled again, so
// their selection is carried over by type; the box keeps its entries and has them renamed in
// place.
void MusicLightingTab::RetextLists() {
    LightingControls& c = m_controls;
    if (MListBoxEx* fore = c.musicForeList) {
        // Read before the refill, which clears the list and selects its first entry.
        const int type = fore->GetCurType();
        FillMusicEffectListNow();
        SelectEntryOfType(fore, type);
    }
    if (MListBoxEx* back = c.musicBackList) {
        const int type = back->GetCurType();
        back->ClearList();
        for (const PatternEntry& entry : kBackgroundPatterns) back->AddItem(Text(entry.textId), 0, CString(), entry.type);
        SelectEntryOfType(back, type);
    }
    if (c.musicBackBox) {
        for (int i = 0; i < static_cast<int>(std::size(kBackgroundPatterns)); ++i) c.musicBackBox->SetItemText(i, Text(kBackgroundPatterns[i].textId));
    }
}

// Works out which frame row and column each matrix cell reads. With 6 rows the row height is 62 /
// 6 = 10 and the rows are 7, 17, up to 57; with 21 columns the step is 255 / 21 = 12 and the
// columns are 0, 12, up to 240. Dimensions of zero or less keep the earlier points.
void MusicLightingTab::ComputeMusicSamplePoints(int matrixRows, int matrixColumns) {
    // The matrix holds 8 rows of 32 columns: a layout that declares more uses those.
    const int rows = std::min(matrixRows, kMatrixRows);
    const int columns = std::min(matrixColumns, kMatrixColumns);
    if (rows <= 0 || columns <= 0) return;
    MusicSamplePoints points;
    const int rowHeight = 62 / rows;
    // The half height puts the point in the middle of the row's band, and the cast drops the
    // fraction: with 8 rows the height is 7, so row 0 gives 2 + 3.5 = 5.5 and reads frame row 5.
    for (int i = 0; i < rows; ++i) points.rows[i] = static_cast<int>(i * rowHeight + 2 + rowHeight * 0.5);
    for (int j = 0; j < columns; ++j) points.columns[j] = j * (255 / columns);
    // The points are complete before the lock is taken and are copied in one assignment, so
    // SamplePoints returns either the old set or the new one and not a mixture.
    ScopedLock lock(m_samplePointsLock);
    m_samplePoints = points;
}

MusicLightingTab::MusicSamplePoints MusicLightingTab::SamplePoints() const {
    ScopedLock lock(m_samplePointsLock);
    return m_samplePoints;
}

// The callback runs with the frame lock held, so it should do no more than assign settings: slow
// work in it, such as a database call, would hold up whoever waits for the frame.
void MusicLightingTab::ChangeVisualizer(const std::function<void(Visualizer&)>& change) {
    ScopedLock lock(m_visualizer.FrameLock());
    change(m_visualizer);
}

// The controls are first set to defaults, so a profile without a music row shows those and not the
// previous profile's values. A row that exists then overrides them and is handed to the visualizer
// as well.
void MusicLightingTab::LoadMusicSettingsNow(int profile) {
    LightingControls& c = m_controls;
    if (c.musicForeList && c.musicForeList->GetLightCount() > 0) c.musicForeList->SetSelectItem(0);
    if (c.musicBackBox) c.musicBackBox->SetCurSel(0);
    if (c.musicAmplitude) c.musicAmplitude->SetLevelValue(kDefaultAmplitudeLevel);
    if (c.musicBackBrightness) c.musicBackBrightness->SetLevelValue(kDefaultBackBrightnessLevel);
    MusicLayerRecord music;
    if (!SettingsDatabase::GetInstance().Lighting().GetMusicLayer(profile, music)) return;
    SelectEntryOfType(c.musicForeList, music.foremode);
    if (c.musicAmplitude) c.musicAmplitude->SetLevelValue(ClampLevel(music.fore_amplitude));
    if (c.musicBackBox) c.musicBackBox->SelectData(music.backmode);
    // The visible background list shows the stored pattern as well.
    SelectEntryOfType(c.musicBackList, music.backmode);
    if (c.musicBackBrightness) c.musicBackBrightness->SetLevelValue(ClampLevel(music.backb_right));
    // All the settings change under one hold of the lock. Levels are converted on the way: a
    // stored amplitude of 4 becomes 800, and a stored brightness of 3 becomes 3 * 20 = 60.
    ChangeVisualizer([&](Visualizer& visualizer) {
        visualizer.m_nDevice = 0;
        visualizer.m_nDrawMode = music.foremode;
        visualizer.m_nAmplitude = MusicAmplitudeOfLevel(music.fore_amplitude);
        visualizer.m_nBackMode = music.backmode;
        visualizer.m_nBackBrightness = ClampLevel(music.backb_right) * kBackBrightnessStep;
    });
    // Called after the settings are in place and the frame lock has been released.
    m_visualizer.OpenDevice();
    m_visualizer.SetAnalysisEnabled((m_lightFunc & kMusicFunc) != 0);
}

// Reads the whole row, changes one field and writes the row back, so the other fields keep their
// stored values. A profile without a row stores nothing. When the write is refused the user is
// told, and reloading the row takes the controls and the visualizer back to what is stored.
void MusicLightingTab::StoreMusicField(const std::function<void(MusicLayerRecord&)>& change) {
    // Taken once, so the read, the write and a possible reload all concern the same profile.
    const int profile = m_lightProfile;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    MusicLayerRecord music;
    if (!database.Lighting().GetMusicLayer(profile, music)) return;
    change(music);
    if (database.Lighting().UpdateMusicLayer(profile, music)) return;
    shell_services::TellChangeNotStored(m_host.PageWindow().GetSafeHwnd());
    LoadMusicSettingsNow(profile);
}

// A list and its box lead to the same handler, and the handlers read the list. False tells the
// caller that the control is not one of this tab's.
bool MusicLightingTab::OnClick(UINT ctrlId) {
    switch (ctrlId) {
    case kIdMusicForeList:
    case kIdMusicForeBox: OnMusicForegroundMode(); return true;
    case kIdMusicBackList:
    case kIdMusicBackBox: OnMusicBackgroundMode(); return true;
    case kIdMusicAmplitude: OnMusicAmplitude(); return true;
    case kIdMusicBackBrightness: OnMusicBackgroundBrightness(); return true;
    default: return false;
    }
}

// The visualizer changes first, so the new pattern does not wait for the database; a refused store
// is undone by the reload in StoreMusicField. Without a selected entry nothing happens.
void MusicLightingTab::OnMusicForegroundMode() {
    if (!m_controls.musicForeList || m_controls.musicForeList->GetSelectItem() < 0) return;
    const int type = m_controls.musicForeList->GetCurType();
    ChangeVisualizer([type](Visualizer& visualizer) { visualizer.m_nDrawMode = type; });
    StoreMusicField([type](MusicLayerRecord& music) { music.foremode = type; });
}

void MusicLightingTab::OnMusicBackgroundMode() {
    if (!m_controls.musicBackList || m_controls.musicBackList->GetSelectItem() < 0) return;
    const int type = m_controls.musicBackList->GetCurType();
    ChangeVisualizer([type](Visualizer& visualizer) { visualizer.m_nBackMode = type; });
    StoreMusicField([type](MusicLayerRecord& music) { music.backmode = type; });
}

// The visualizer gets the amplitude and the row gets the level: level 2 sets 300 in the visualizer
// and stores 2. Storing the amplitude instead would be clamped to level 5 at the next load.
void MusicLightingTab::OnMusicAmplitude() {
    if (!m_controls.musicAmplitude) return;
    const int level = ClampLevel(m_controls.musicAmplitude->GetLevelValue());
    ChangeVisualizer([level](Visualizer& visualizer) { visualizer.m_nAmplitude = MusicAmplitudeOfLevel(level); });
    StoreMusicField([level](MusicLayerRecord& music) { music.fore_amplitude = level; });
}

// The visualizer takes percent and the row takes the level, so level 4 sets 80 and stores 4.
void MusicLightingTab::OnMusicBackgroundBrightness() {
    if (!m_controls.musicBackBrightness) return;
    const int level = ClampLevel(m_controls.musicBackBrightness->GetLevelValue());
    ChangeVisualizer([level](Visualizer& visualizer) { visualizer.m_nBackBrightness = level * kBackBrightnessStep; });
    StoreMusicField([level](MusicLayerRecord& music) { music.backb_right = level; });
}

void MusicLightingTab::ShowNoAudioDeviceLine(bool show) {
    if (m_controls.musicNoAudioText) m_controls.musicNoAudioText->SetVisible(show ? TRUE : FALSE);
    // Set even when the text control does not exist, because SampleMusicFrame compares this flag
    // with the capture state and would otherwise ask for the line again at each call.
    m_shared.NoAudioLineShown() = show;
}

// Returns true when a new frame was sampled; false means there is nothing new to draw or send.
// Pairs of key code and colour are appended to colors without clearing it, so the caller decides
// what it holds beforehand. The lit flag is reset at the start, so it speaks for this call alone.
bool MusicLightingTab::SampleMusicFrame(const MusicKeyMatrix& matrix, std::vector<std::pair<int, int>>& colors, bool& lit) {
    // Without a capture stream there is no frame to show: the music tab says so (the
    // line follows the visualizer when a device comes or goes), and nothing is sampled.
    lit = false;
    const bool capturing = m_visualizer.IsCapturing();
    // The line should show exactly when nothing is captured, so equal values mean that it is out
    // of step: capturing with the line shown, or not capturing with the line hidden.
    if (capturing == m_shared.NoAudioLineShown()) {
        // Waited for: the flag the line publishes is what the next frame compares, so a
        // busy window is not asked again at every frame.
        m_host.RunOnUiThread([this] { ShowNoAudioDeviceLine((m_lightFunc & kMusicFunc) && !m_visualizer.IsCapturing()); });
    }
    if (!capturing) return false;
    // The visualizer draws a frame about every 15 ms, the worker steps every 10 ms: a
    // frame already sampled is neither sampled, drawn nor sent again.
    const unsigned drawn = m_visualizer.FramesDrawn();
    // The counter is tested for a difference and not for order, so its wrapping round to zero does
    // no harm.
    if (drawn == m_lastSampledFrame) return false;
    // The limits match the arrays of sample points and the width of a matrix row, so a layout that
    // declares more cannot lead the loops past either.
    const int rows = std::min(matrix.rows, kMatrixRows);
    const int columns = std::min(matrix.columns, kMatrixColumns);
    if (rows <= 0 || columns <= 0 || !matrix.codes || !m_controls.picture) return false;
    // Recorded after the checks above: a frame that could not be sampled for want of a matrix or a
    // picture stays unsampled and can still be taken by a later call.
    m_lastSampledFrame = drawn;
    const MusicSamplePoints points = SamplePoints();
    // Sampled under the frame lock: the frame thread's next swap would make this frame
    // the one it draws into while it is read.
    m_visualizer.ReadFrontFrame([&](const uint32_t* frame) {
        for (int r = 0; r < rows; ++r) {
            for (int col = 0; col < columns; ++col) {
                // The matrix has a fixed width per row whatever the layout declares, so the stride
                // is kMatrixColumns and not columns. With 32 columns, row 2 and column 5 is cell 2
                // * 32 + 5 = 69. Code 0 marks a cell without a key.
                const int code = matrix.codes[r * kMatrixColumns + col];
                if (code == 0) continue;
                // The mask keeps the three colour bytes and drops the top byte, which would
                // otherwise make a black pixel look lit and could turn the int negative.
                const uint32_t color = frame[points.rows[r] * Visualizer::kColumns + points.columns[col]] & 0xFFFFFF;
                colors.emplace_back(code, static_cast<int>(color));
                // One key above the value 1 is enough to count the frame as lit; the values 0 and
                // 1 count as dark.
                if (color > 1) lit = true;
            }
        }
    });
    return true;
}
