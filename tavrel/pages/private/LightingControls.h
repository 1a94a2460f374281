// The lighting page's controls (layout 61): one named pointer per control, null until
// LightingPage::BuildLightingPage and BuildMusicControls create it (a class the library
// does not offer leaves its pointer null; every user checks).
#pragma once

#include <array>

// Pairs the lighting page's control ids with a pointer for each control, so that code reaches a
// control through a field instead of looking it up by number. The pointers are raw and nothing
// here frees them: the struct refers to the controls without owning them. Like controls sit in
// arrays in id order, so an id less the first id of its group is the index. Forward declarations
// are enough while only pointers are held; code that calls a control needs the header of its
// class.
class MControl;
class MControlFont;
class MComboBox;
class MListBoxEx;
class MSlider;
class MLevelCtrl;
class MEdit;
class KeyboardCtrl;
class KeyTypeTab;
class CSwitchButton;
class CCheckButton;
class CRadioButton;
class CColorButton;
class CirclePalette;

// Ids of the lighting page's controls.
enum LightingControlId : unsigned {
    kIdLightPicture = 133, kIdLightProfileLabel = 134, kIdLightProfileBox = 135, kIdLightProfileMenuButton = 136,
    kIdLightPresetLabel = 137, kIdLightPresetMenuButton = 138, kIdLightResetButton = 139, kIdLightImportButton = 140,
    kIdLightExportButton = 141, kIdLightArea1 = 142, kIdLightArea2 = 143, kIdLightSwitchLabel = 144,
    kIdLightSwitch = 145, kIdLightSecondLabel = 146, kIdLightSecondSwitch = 147, kIdLightCheckAll = 148,
    kIdLightUncheckAll = 149, kIdLightInvertChecks = 150, kIdLightTabs = 151, kIdLightEffectList = 152,
    kIdLightEffectList2 = 153, kIdMusicForeList = 154, kIdMusicBackList = 155, kIdLightKeyList = 156,
    kIdLightEffectLabel = 157, kIdLightBrightnessLabel = 158, kIdLightBrightness = 159, kIdLightSpeedLabel = 160,
    kIdLightSpeed = 161, kIdLightDirectionLabel = 162, kIdLightDirectionRight = 163, kIdLightDirectionLeft = 164,
    kIdLightDirectionUp = 165, kIdLightDirectionDown = 166, kIdLightColorfulLabel = 167, kIdLightColorful = 168,
    // 173 and 174, the G and B letters, have no enumerator of their own and are reached by
    // counting on from 172, so both numbers must stay free.
    kIdLightColorLabel = 169, kIdLightColorFrame = 170, kIdLightWheel = 171, kIdLightRedLetter = 172,
    // Only the two ends of the swatch run, 178 and 202, are named; the ids between them belong to
    // swatches too.
    kIdLightRedEdit = 175, kIdLightGreenEdit = 176, kIdLightBlueEdit = 177, kIdLightFirstSwatch = 178,
    kIdLightLastSwatch = 202, kIdMusicForeLabel = 203, kIdMusicForeBox = 204, kIdMusicAmplitudeLabel = 205,
    kIdMusicAmplitude = 206, kIdMusicBackLabel = 207, kIdMusicBackBox = 208, kIdMusicBackBrightnessLabel = 209,
    kIdMusicBackBrightness = 210,
    // Lies outside the run 133 to 210, so a range test on that run misses this control.
    kIdMusicNoAudioText = 389,   // music lighting without an audio output device
};

// A copy duplicates the pointers only, so both copies refer to the same controls.
struct LightingControls {
    // Both ends count, hence the + 1: 202 - 178 + 1 = 25. Changing either id resizes the swatches
    // array with it.
    static constexpr int kSwatches = kIdLightLastSwatch - kIdLightFirstSwatch + 1;

    KeyboardCtrl* picture = nullptr;          // 133
    MControlFont* profileLabel = nullptr;     // 134
    MComboBox* profileBox = nullptr;          // 135
    MControlFont* profileMenuButton = nullptr;   // 136
    MControlFont* presetLabel = nullptr;      // 137
    MControlFont* presetMenuButton = nullptr;    // 138
    MControlFont* resetButton = nullptr;      // 139
    MControlFont* importButton = nullptr;     // 140
    MControlFont* exportButton = nullptr;     // 141
    MControl* area1 = nullptr;                // 142
    MControl* area2 = nullptr;                // 143
    MControlFont* switchLabel = nullptr;      // 144
    CSwitchButton* lightSwitch = nullptr;     // 145
    MControlFont* secondLabel = nullptr;      // 146
    CSwitchButton* secondSwitch = nullptr;    // 147
    MControlFont* checkAllButton = nullptr;   // 148
    MControlFont* uncheckAllButton = nullptr;    // 149
    MControlFont* invertButton = nullptr;     // 150
    KeyTypeTab* tabs = nullptr;               // 151
    // Five lists serve four tabs, as tab 2 has two of them, so a list's id is not 152 plus its
    // tab: tab 3 has 156.
    MListBoxEx* effectList = nullptr;         // 152 (tab 0)
    MListBoxEx* effectList2 = nullptr;        // 153 (tab 1)
    MListBoxEx* musicForeList = nullptr;      // 154 (tab 2)
    MListBoxEx* musicBackList = nullptr;      // 155 (tab 2)
    MListBoxEx* keyList = nullptr;            // 156 (tab 3)
    MControlFont* effectLabel = nullptr;      // 157
    MControlFont* brightnessLabel = nullptr;  // 158
    MSlider* brightness = nullptr;            // 159
    MControlFont* speedLabel = nullptr;       // 160
    MLevelCtrl* speed = nullptr;              // 161
    MControlFont* directionLabel = nullptr;   // 162
    // The index is the id less 163, so id 165 (up) is element 2.
    std::array<CRadioButton*, 4> directions{};   // 163 right, 164 left, 165 up, 166 down
    MControlFont* colorfulLabel = nullptr;    // 167
    CCheckButton* colorful = nullptr;         // 168
    MControlFont* colorLabel = nullptr;       // 169
    MControl* colorFrame = nullptr;           // 170
    CirclePalette* wheel = nullptr;           // 171
    std::array<MControlFont*, 3> letters{};   // 172-174 "R", "G", "B"
    // Same component order as the letters: index 1 is green in both, letter 173 and edit 176.
    std::array<MEdit*, 3> edits{};            // 175-177 red, green, blue
    // The index is the id less 178: id 190 is element 12, and 202 is the last, 24.
    std::array<CColorButton*, kSwatches> swatches{};   // 178-202
    // Music lighting.
    MControlFont* musicForeLabel = nullptr;   // 203
    MComboBox* musicForeBox = nullptr;        // 204
    MControlFont* musicAmplitudeLabel = nullptr;    // 205
    MLevelCtrl* musicAmplitude = nullptr;     // 206
    MControlFont* musicBackLabel = nullptr;   // 207
    MComboBox* musicBackBox = nullptr;        // 208
    MControlFont* musicBackBrightnessLabel = nullptr;   // 209
    MLevelCtrl* musicBackBrightness = nullptr;      // 210
    MControlFont* musicNoAudioText = nullptr;   // 389: shown on the music tab while nothing can be captured

    // Enables or disables the 34 colour controls 169-202 in one pass.
    void EnableColorControls(bool enable);
};
