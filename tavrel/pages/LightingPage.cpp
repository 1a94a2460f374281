// The lighting page: light modes and their settings, the switch, colours and per-key
// colours, stored at once in the settings database and sent with tasks 9 and 10.
//
// Every handler runs on the UI thread. The worker's reloads refresh the page through
// the UI thread (waited for where the worker reads what the refresh sets), so the controls
// are only ever touched there.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <utility>
#include <vector>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "CirclePalette.h"
#include "KeyLayerCtrl.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "ChangeNotStored.h"
#include "ConfirmBox.h"
#include "LightingPage.h"
#include "LightingPageHost.h"
#include "MComboBox.h"
#include "MEdit.h"
#include "MLevelCtrl.h"
#include "MDialog.h"
#include "MListBoxEx.h"
#include "MSlider.h"
#include "MenuWnd.h"
#include "ProfileMenu.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShowKeepingDrawing.h"

namespace {
constexpr UINT kClick = 2;
constexpr UINT kEditHidden = 29;
constexpr UINT kEditShown = 30;
constexpr UINT kColorPicked = 27;
constexpr int kPerKeyMode = 0;
constexpr int kMusicMode = 128;
constexpr int kLightOffMode = 255;
constexpr int kFirstEffect = 1;
constexpr int kResetQuestionText = 1832;
constexpr int kResetAllText = 105;
constexpr int kRed = 0x0000FF;

enum LightFunc : int {
    kFuncBrightness = 0x1, kFuncSpeed = 0x2, kFuncDirectionSideways = 0x4, kFuncDirectionUpDown = 0x8,
    kFuncColor = 0x10, kFuncColorful = 0x20, kFuncPerKey = 0x100, kFuncMusic = 0x200,
};


CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

bool InFirstEffectList(int mode) { return (mode >= 1 && mode <= 12) || (mode >= 18 && mode <= 22); }
bool InSecondEffectList(int mode) { return mode >= 13 && mode <= 17; }

// The controls that come and go with the mode and the tab keep what they drew.
void Show(MControl* control, bool visible) { ShowKeepingDrawing(control, visible); }

CString Number(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

int ItemDataOfSelection(MListBoxEx* list) {
    if (!list || list->GetSelectItem() < 0) return 0;
    return list->GetItemData(list->GetSelectItem());
}

// The profile's stored lighting: whether it is switched on, and its active mode.
struct StoredLighting {
    bool on = false;
    int activeMode = 0;
    // The mode the keyboard shows: the active one, or off.
    int CurrentMode() const { return on ? activeMode : kLightOffMode; }
};

StoredLighting ReadStoredLighting(SettingsDatabase& database, int profile) {
    StoredLighting stored;
    stored.activeMode = database.Lighting().GetActiveLightMode(profile);
    CString enabled;
    database.Profiles().GetConfigValue(profile, L"enable_light", enabled);
    stored.on = enabled == L"1";
    return stored;
}

// The names and modes of an effect list's tiles, in order.
using EffectTiles = std::vector<std::pair<CString, int>>;

// Fills the list with the tiles unless it holds them already: a list refilled with what
// it shows (the page refreshed for the same profile) keeps its drawing and its hovered
// and selected tile.
void FillTiles(MListBoxEx* list, const EffectTiles& tiles) {
    if (!list) return;
    bool same = list->GetLightCount() == static_cast<int>(tiles.size());
    for (int i = 0; same && i < list->GetLightCount(); ++i)
        same = list->GetItemData(i) == tiles[i].second && list->GetItemText(i) == tiles[i].first;
    if (same) return;
    list->ClearList();
    for (const auto& [name, mode] : tiles) list->AddItem(name, mode, CString(), 0);
}

void SelectItemWithData(MListBoxEx* list, int data) {
    if (!list) return;
    for (int i = 0; i < list->GetLightCount(); ++i) {
        if (list->GetItemData(i) == data) {
            list->SetSelectItem(i);
            return;
        }
    }
}
}  // namespace

LightingPage::LightingPage(LightingPageHost& host, MDialog& window, SharedDeviceState& shared, Visualizer& visualizer)
    : m_host(host), m_window(window), m_lightProfile(shared.LightProfile()), m_lightMode(shared.LightMode()),
      m_lightFunc(shared.LightFunc()), m_rgbKeyboard(shared.RgbKeyboard()), m_music(host, m_controls, shared, visualizer) {}

// --- the profile ---

int LightingPage::SelectedLightProfile() const {
    if (!m_controls.profileBox) return m_lightProfile;
    const int selected = m_controls.profileBox->GetCurSel();
    return selected < 0 ? 0 : static_cast<int>(m_controls.profileBox->GetItemData(selected));
}

// --- refresh and showing a mode ---

void LightingPage::FillEffectLists(int profile, int firstListMode, int secondListMode) {
    LightingControls& c = m_controls;
    EffectTiles first, second;
    if (profile > 0) {
        RecordList<LightRecord> rows;
        (void)SettingsDatabase::GetInstance().Lighting().GetLightsOfProfile(profile, rows);   // lists what could be read
        for (const auto& row : rows) {
            EffectTiles* tiles = InFirstEffectList(row->mode) ? &first : InSecondEffectList(row->mode) ? &second : nullptr;
            if (tiles) tiles->emplace_back(Text(_wtoi(row->name)), row->mode);
        }
    }
    FillTiles(c.effectList, first);
    FillTiles(c.effectList2, second);
    if (profile <= 0) return;
    for (auto [list, mode] : {std::pair{c.effectList, firstListMode}, std::pair{c.effectList2, secondListMode}}) {
        if (!list || list->GetLightCount() == 0) continue;
        list->SetSelectItem(0);
        SelectItemWithData(list, mode);
    }
}

void LightingPage::RefreshLightingPage() {
    // Waited for: the light mode and the music sample points it reads are what the
    // worker's sends and music frames take next.
    m_host.RunOnUiThread([this] {
        LightingControls& c = m_controls;
        const int profile = SelectedLightProfile();
        FillEffectLists(profile, 0, 0);
        if (profile <= 0) return;
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        const StoredLighting stored = ReadStoredLighting(database, profile);
        // The tab and the lists follow the profile's active mode, as at the page's entry:
        // a tab left from another profile would offer what the keyboard does not show.
        ShowActiveModeInLists(stored.activeMode);
        if (c.lightSwitch) c.lightSwitch->SetCheck(stored.on ? 1 : 0);
        m_lightMode = stored.CurrentMode();
        ShowLightModeSettingsNow();
        m_host.ComputeMusicSamplePoints();
        m_music.LoadMusicSettingsNow(profile);
    });
}

void LightingPage::PublishStoredLightMode(int profile) {
    if (profile <= 0) return;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    const int mode = ReadStoredLighting(database, profile).CurrentMode();
    m_lightMode = mode;
    // The bits stay as they were without a row of the mode, as the page's refresh leaves
    // them.
    LightRecord light;
    if (database.Lighting().GetLight(profile, mode, light)) m_lightFunc = light.config_func;
}

void LightingPage::RetextLists(int profile) {
    // A language change on the UI thread: run at once there.
    m_host.PostToUiThread([this, profile] {
        FillEffectLists(profile, ItemDataOfSelection(m_controls.effectList),
                        ItemDataOfSelection(m_controls.effectList2));
        m_music.RetextLists();
    });
}

void LightingPage::ShowLightModeSettingsNow() {
    LightingControls& c = m_controls;
    const int profile = SelectedLightProfile();
    if (profile <= 0) return;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    LightRecord light;
    if (!database.Lighting().GetLight(profile, m_lightMode, light)) return;
    const int func = light.config_func;
    m_lightFunc = func;

    const bool brightness = func & kFuncBrightness;
    Show(c.brightnessLabel, brightness);
    Show(c.brightness, brightness);
    if (c.brightness) c.brightness->SetProgress(brightness ? light.brightness : 0);
    const bool speed = func & kFuncSpeed;
    Show(c.speedLabel, speed);
    Show(c.speed, speed);
    if (c.speed) c.speed->SetLevelValue(speed ? light.speed : 0);
    const bool sideways = func & kFuncDirectionSideways;
    const bool upDown = !sideways && (func & kFuncDirectionUpDown);
    Show(c.directionLabel, sideways || upDown);
    for (int i = 0; i < 4; ++i) Show(c.directions[i], i < 2 ? sideways : upDown);
    if (sideways || upDown) {
        const int first = sideways ? 0 : 2;
        CRadioButton* checked = c.directions[light.direction == 1 ? first : first + 1];
        if (checked) checked->SetCheck(1);
    }
    const bool colorful = func & kFuncColorful;
    Show(c.colorful, colorful);
    Show(c.colorfulLabel, colorful);
    if (colorful) {
        if (c.colorful) c.colorful->SetCheck(light.colorful == 1 ? 1 : 0);
        if (c.picture) c.picture->SetLightModeColor(light.colorful == 1 ? 1 : 0, static_cast<DWORD>(light.color_value));
    }
    const bool color = func & kFuncColor;
    c.EnableColorControls(color);
    if (color) ShowColorInEdits(light.colorful == 1 ? kRed : light.color_value);
    m_music.ShowForMode(func & kFuncMusic);
    ShowModeInPicture(func, profile);
}

void LightingPage::ShowModeInPicture(int func, int profile) {
    KeyboardCtrl* picture = m_controls.picture;
    if (!picture) return;
    // The picture draws again only the keys whose look changes (SetLightModeColor and
    // SetKeyColor with RepaintChangedKeys): a mode, a tab or the page shown again with
    // the same colours leaves it as it is. A checked key's frame under frame select is
    // part of its look too: the repaint that follows a change compares it as well.
    const bool frameSelect = (func & kFuncPerKey) != 0;
    const bool frameSelectStarts = !m_pictureFrameSelect && frameSelect;
    const bool frameSelectEnds = m_pictureFrameSelect && !frameSelect;
    if (frameSelectStarts) m_colorsBeforePerKey = LightingKeyColors();
    picture->EnableFrameSelect(frameSelect ? 1 : 0);
    m_pictureFrameSelect = frameSelect;
    if (frameSelect) {
        picture->SetLightModeColor(0, 0);
        if (m_rgbKeyboard) {
            RecordList<UserLightRgbRecord> colors;
            // Colours that could not be read leave the keys as they are shown.
            (void)SettingsDatabase::GetInstance().Lighting().GetUserLightColors(profile, colors);
            for (const auto& key : colors) picture->SetKeyColor(key->key_code, static_cast<DWORD>(key->key_rgb));
        }
        picture->RepaintChangedKeys();
    }
    if (frameSelectEnds) ShowColorsBeforePerKey(*picture);
}

void LightingPage::ShowColorsBeforePerKey(KeyboardCtrl& picture) {
    // Per-key lighting ends: its colours (and its dark keys) leave the picture, which
    // shows the keyboard's colours as it showed them before per-key lighting (read from
    // the keyboard, or unlit when none were read) until the next read brings the new
    // effect's. Unlit keys in their place were drawn at the click and again by that read
    // (the keyboard takes the mode 400 ms before its colours can be read), where the
    // keyboard's colours had not changed. Only the keys whose look changes are drawn,
    // over the picture's kept backdrop.
    std::map<int, int> before(m_colorsBeforePerKey.begin(), m_colorsBeforePerKey.end());
    m_colorsBeforePerKey.clear();
    std::vector<int> codes;
    {
        KeyboardKeyLock keys(&picture);
        for (KEY_INFO* key : picture.GetKeyItems()) codes.push_back(key->code);
    }
    for (int code : codes) {
        const auto shown = before.find(code);
        picture.SetKeyColor(code, static_cast<DWORD>(shown != before.end() ? shown->second : kUnlitKeyColor));
    }
    picture.RepaintChangedKeys();
}

// --- choosing a mode, the tabs, the switch ---

int LightingPage::ModeOfSelectedTab() const {
    const LightingControls& c = m_controls;
    // Switched off: the profile's active mode stays as it is, so switching on brings back
    // the last mode chosen.
    if (!c.lightSwitch->GetCheck()) return kLightOffMode;
    switch (m_lightTab) {
    case 0: return ItemDataOfSelection(c.effectList);
    case 1: return ItemDataOfSelection(c.effectList2);
    case 2: return kMusicMode;
    default: return kPerKeyMode;
    }
}

void LightingPage::ApplyLightMode(int event) {
    LightingControls& c = m_controls;
    // Without the page there is nothing to choose from.
    if (event != static_cast<int>(kClick) || !c.lightSwitch) return;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    m_host.StoreLightModeAndSend([&] {
        m_lightMode = ModeOfSelectedTab();
        if (m_lightMode != kLightOffMode && !database.Lighting().SetActiveLightMode(m_lightProfile, m_lightMode)) return NotStored();
        ShowLightModeSettingsNow();
        // Per-key lighting is a light mode of the keyboard too: its colours first, then
        // the mode that shows them (as stored: the send ends the mark of a colour change
        // made around this, a preset's).
        if (m_lightMode == kPerKeyMode) m_host.StoreKeyColorsAndSend([] { return true; });
        return true;
    });
}

void LightingPage::EnterLightingPage() {
    LightingControls& c = m_controls;
    if (!c.lightSwitch || m_lightProfile <= 0) return;
    // The tabs and lists follow the stored mode: the page opens on what the keyboard
    // shows, and the tab selected when it was last left chooses nothing.
    const StoredLighting stored = ReadStoredLighting(SettingsDatabase::GetInstance(), m_lightProfile);
    ShowActiveModeInLists(stored.activeMode);
    c.lightSwitch->SetCheck(stored.on ? 1 : 0);
    m_host.StoreLightModeAndSend([&] {
        m_lightMode = stored.CurrentMode();
        ShowLightModeSettingsNow();
        // Per-key lighting shows the stored colours: they go first, as a choice of the
        // mode sends them.
        if (m_lightMode == kPerKeyMode) m_host.StoreKeyColorsAndSend([] { return true; });
        return true;
    });
}

bool LightingPage::PerKeyModeApplied() const { return m_lightMode == kPerKeyMode; }

void LightingPage::OnLightTabSelect(int tab) {
    ShowLightTab(tab);
    // The tab of the mode applied chooses nothing: that mode is on the keyboard already
    // (or its write is under way or due), and a write of it again would hold the
    // keyboard's traffic for a whole settings-block exchange.
    if (m_controls.lightSwitch && ModeOfSelectedTab() == m_lightMode) return;
    ApplyLightMode(kClick);
}

void LightingPage::ShowActiveModeInLists(int mode) {
    LightingControls& c = m_controls;
    SelectItemWithData(c.effectList, mode);
    SelectItemWithData(c.effectList2, mode);
    int tab = -1;
    if (InFirstEffectList(mode)) tab = 0;
    else if (InSecondEffectList(mode)) tab = 1;
    else if (mode == kMusicMode) tab = 2;
    else if (mode == kPerKeyMode) tab = 3;
    if (tab < 0) return;
    if (c.tabs) c.tabs->SetSelectKeyType(tab);
    ShowLightTab(tab);
}

void LightingPage::ShowLightTab(int tab) {
    LightingControls& c = m_controls;
    m_lightTab = tab;
    for (MControl* control : {static_cast<MControl*>(c.effectList), static_cast<MControl*>(c.effectList2),
                              static_cast<MControl*>(c.keyList)}) {
        Show(control, false);
    }
    m_music.ShowLists(tab == 2);
    // Selecting keys is for per-key colours: elsewhere the three commands would do
    // nothing, and are not offered.
    for (MControl* button : {c.checkAllButton, c.uncheckAllButton, c.invertButton}) Show(button, tab == 3);
    switch (tab) {
    case 0: Show(c.effectList, true); break;
    case 1: Show(c.effectList2, true); break;
    case 3: Show(c.keyList, true); break;
    default: break;
    }
}

void LightingPage::OnLightSwitch() {
    if (!m_controls.lightSwitch) return;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    m_host.StoreLightModeAndSend([&] {
        if (m_controls.lightSwitch->GetCheck()) {
            const int active = database.Lighting().GetActiveLightMode(m_lightProfile);
            // An active mode of "off" stored by an earlier version would keep lighting off.
            m_lightMode = active == kLightOffMode ? kFirstEffect : active;
            const bool stored = database.RunInOneTransaction([&] {
                return (active != kLightOffMode || database.Lighting().SetActiveLightMode(m_lightProfile, m_lightMode)) &&
                       database.Profiles().SetConfigValue(m_lightProfile, L"enable_light", L"1");
            });
            if (!stored) return NotStored();
            // An effect chosen while lighting was off was not stored: the lists go back
            // to the mode now shown.
            ShowActiveModeInLists(m_lightMode);
        } else {
            if (!database.Profiles().SetConfigValue(m_lightProfile, L"enable_light", L"0")) return NotStored();
            m_lightMode = kLightOffMode;
        }
        ShowLightModeSettingsNow();
        return true;
    });
}

// --- colours ---

void LightingPage::ShowColorInEdits(int color) {
    for (int i = 0; i < 3; ++i) {
        // A field already showing its number keeps its drawing (every tab and every visit
        // of the page shows the colour again); a new number also goes into a field being
        // edited, which stays open.
        if (MEdit* edit = m_controls.edits[i]) edit->SetControlTitle(Number((color >> (8 * i)) & 0xFF));
    }
    ShowChosenColor(color);
}

void LightingPage::ShowChosenColor(int color) {
    // A colour picked on the wheel keeps its ring where it was picked (the wheel knows).
    if (CirclePalette* wheel = m_controls.wheel) wheel->SetSelectColor(static_cast<COLORREF>(color));
    // A key clicked for per-key colours takes the colour the edits show, from the first
    // click after a start on.
    if (m_controls.picture) m_controls.picture->SetToggleColor(static_cast<DWORD>(color));
}

void LightingPage::ResetColorEdits() { ShowColorInEdits(kRed); }

void LightingPage::StoreUserKeyColors() {
    std::vector<UserLightRgbRecord> rows;
    for (const auto& [keyCode, color] : LightingKeyColors()) {
        UserLightRgbRecord row;
        row.profile = m_lightProfile;
        row.userlight_id = m_lightProfile;
        row.key_code = keyCode;
        row.key_rgb = color & 0xFFFFFF;
        rows.push_back(row);
    }
    m_host.StoreKeyColorsAndSend([&] {
        return SettingsDatabase::GetInstance().Lighting().ReplaceUserLightColors(m_lightProfile, rows) || NotStored(true);
    });
}

void LightingPage::ApplyLightColor(int color) {
    const int profile = SelectedLightProfile();
    if (profile <= 0) return;
    if (m_lightFunc & kFuncPerKey) {
        if (m_lightMode != kPerKeyMode) return;
        if (m_controls.picture) m_controls.picture->SetAllSelectColor(static_cast<DWORD>(color));
        StoreUserKeyColors();
        return;
    }
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    m_host.StoreLightModeAndSend([&] {
        LightRecord light;
        if (!database.Lighting().GetLight(profile, m_lightMode, light)) return false;
        if (m_controls.picture) {
            m_controls.picture->SetLightModeColor(0, static_cast<DWORD>(color));
        }
        light.color_value = color;
        return database.Lighting().UpdateLight(m_lightMode, light) || NotStored();
    });
}

int LightingPage::ColorOfRgbEdits() const {
    int color = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_controls.edits[i]) color |= (_wtoi(m_controls.edits[i]->GetTitleEx()) & 0xFF) << (8 * i);
    }
    return color;
}

void LightingPage::TakeChosenColor(int color, bool typedInEdits) {
    // A chosen colour ends colourful, and the colour chosen is the one that stays (on
    // per-key colours too, where the hidden box keeps the state of the mode shown
    // before): the row is cleared with this colour, not with the one stored earlier.
    const bool endsColorful = m_controls.colorful && m_controls.colorful->GetCheck();
    if (endsColorful) m_controls.colorful->SetCheck(0);
    // The cleared row and the colour's own store below are one change: a read of the
    // keyboard's lighting between them would bring colourful back.
    m_host.StoreLightModeAndSend([&] {
        bool cleared = false;
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        LightRecord light;
        if (endsColorful && database.Lighting().GetLight(m_lightProfile, m_lightMode, light)) {
            light.colorful = 0;
            light.color_value = color;
            if (!database.Lighting().UpdateLight(m_lightMode, light)) return NotStored();
            cleared = true;
        }
        // Typed colours are already in the edits.
        if (!typedInEdits) ShowColorInEdits(color);
        else ShowChosenColor(color);
        ApplyLightColor(color);
        // Per-key colours send no light fields of their own: the cleared row goes by
        // itself; other modes sent it with the colour.
        return cleared && (m_lightFunc & kFuncPerKey) != 0;
    });
}

void LightingPage::OnLightRgbEdit(int component, int event) {
    MEdit* edit = m_controls.edits[component];
    if (!edit) return;
    if (event == static_cast<int>(kEditShown)) {
        m_rgbTextAtOpen[component] = edit->GetTitleEx();
        return;
    }
    if (event != static_cast<int>(kEditHidden)) return;
    // The value as it stands when the edit closes; each keystroke before only edits it.
    const long typed = std::wcstol(edit->GetTitleEx(), nullptr, 10);
    const CString value = Number(static_cast<int>(std::clamp(typed, 0L, 255L)));
    const bool changed = edit->GetTitleEx() != m_rgbTextAtOpen[component];
    if (value != edit->GetTitleEx()) edit->SetTitle(value);
    if (changed) TakeChosenColor(ColorOfRgbEdits(), true);
}

void LightingPage::OnLightPaletteColor() {
    if (!m_controls.wheel) return;
    TakeChosenColor(static_cast<int>(m_controls.wheel->GetSelectColor() & 0xFFFFFF), false);
}

void LightingPage::OnLightPresetColorButton(UINT id) {
    CColorButton* swatch = m_controls.swatches[id - kIdLightFirstSwatch];
    if (!swatch) return;
    TakeChosenColor(static_cast<int>(swatch->GetColor() & 0xFFFFFF), false);
}

void LightingPage::OnLightColorfulCheck(int event) {
    if (!m_controls.colorful) return;
    StoreModeRow([&](LightRecord& light) {
        light.colorful = m_controls.colorful->GetCheck() ? 1 : 0;
        if (light.colorful) return;
        // Cleared by the user: red; cleared by a colour chosen: the colour just stored.
        const int color = event == static_cast<int>(kClick) ? kRed : light.color_value;
        light.color_value = color;
        ShowColorInEdits(color);
        ApplyLightColor(color);
    });
}

void LightingPage::StoreModeRow(const std::function<void(LightRecord&)>& change) {
    m_host.StoreLightModeAndSend([&] {
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        LightRecord light;
        if (!database.Lighting().GetLight(m_lightProfile, m_lightMode, light)) return false;
        change(light);
        return database.Lighting().UpdateLight(m_lightMode, light) || NotStored();
    });
}

bool LightingPage::NotStored(bool keyColors) {
    shell_services::TellChangeNotStored(m_window.GetSafeHwnd());
    // The picture's colours go back to those stored (keys without a stored colour to none).
    if (keyColors) ResetLightingKeyColors();
    RefreshLightingPage();
    // The tab and the lists of the mode stored (a tab clicked shows its own otherwise).
    ShowActiveModeInLists(m_lightMode);
    return false;
}

// --- brightness, speed, direction ---

void LightingPage::OnLightBrightness() {
    if (!m_controls.brightness) return;
    StoreModeRow([&](LightRecord& light) { light.brightness = m_controls.brightness->GetProgress(); });
}

void LightingPage::OnLightSpeed() {
    if (!m_controls.speed) return;
    StoreModeRow([&](LightRecord& light) { light.speed = m_controls.speed->GetLevelValue(); });
}

void LightingPage::OnLightDirection(UINT id) {
    StoreModeRow([&](LightRecord& light) { light.direction = id == kIdLightDirectionRight || id == kIdLightDirectionUp ? 1 : 0; });
}

// --- per-key colours ---

void LightingPage::SaveUserKeyColors(int event) {
    if (event != static_cast<int>(kClick) || m_lightMode != kPerKeyMode) return;
    StoreUserKeyColors();
}

void LightingPage::ResetUserLightColors() {
    // Departures: asks first, in the box the key page's Reset all asks with.
    if (!shell_services::Confirm(m_window.GetSafeHwnd(), Text(kResetQuestionText), Text(kResetAllText))) return;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (m_controls.picture) m_controls.picture->SetAllSelectColor(0);
    // The keyboard is given the first effect, then its key colours cleared as the stored
    // ones are (a later read of the keyboard would bring the old ones back): in this
    // order it goes from per-key lighting straight to the effect, never showing per-key
    // lighting with every key dark. The colours, the switch and the first effect are
    // stored together or not at all.
    bool stored = false;
    m_host.StoreKeyColorsAndSend([&] {
        m_host.StoreLightModeAndSend([&] {
            stored = database.RunInOneTransaction([&] {
                return database.Lighting().DeleteUserLightColors(m_lightProfile) &&
                       database.Profiles().SetConfigValue(m_lightProfile, L"enable_light", L"1") &&
                       database.Lighting().SetActiveLightMode(m_lightProfile, kFirstEffect);
            });
            if (!stored) return NotStored(true);
            if (m_controls.lightSwitch) m_controls.lightSwitch->SetCheck(1);
            m_lightMode = database.Lighting().GetActiveLightMode(m_lightProfile);
            ShowActiveModeInLists(m_lightMode);
            ShowLightModeSettingsNow();
            return true;
        });
        return stored;
    });
}

void LightingPage::ResetLightingKeyColors() {
    if (!m_controls.picture) return;
    m_controls.picture->ResetAllItemsColor(0);
}

// --- menus ---

namespace {
struct MenuRow {
    UINT id;
    int textId;
};
// The presets, each named by text 40 + its item.
constexpr MenuRow kLightPresetMenu[] = {{kFirstLightPreset, 242},     {kFirstLightPreset + 1, 243}, {kFirstLightPreset + 2, 244},
                                        {kFirstLightPreset + 3, 245}, {kFirstLightPreset + 4, 246}, {kLastLightPreset, 247}};

// The width of the page's menus.
constexpr int kMenuWidth = 150;
}  // namespace

LRESULT LightingPage::ShowLightProfileMenu() {
    if (MControl* button = m_controls.profileMenuButton)
        ShowProfileMenu(m_window, button->GetRect(), WM_LIGHTPAGE_MENU, kMenuWidth);
    return 1;
}

LRESULT LightingPage::ShowLightPresetMenu() {
    MControl* button = m_controls.presetMenuButton;
    MenuWnd* menu = button ? OpenMenuBelow(m_window, button->GetRect(), WM_LIGHTPAGE_MENU, kMenuWidth) : nullptr;
    if (!menu) return 1;
    for (const MenuRow& row : kLightPresetMenu) menu->AddMenu(Text(row.textId), row.id, CString(), 0, 0);
    menu->SetMenuPoint();
    menu->ShowModal(1);
    return 1;
}

// --- dispatch ---

LRESULT LightingPage::OnLightingPageMessage(UINT ctrlId, UINT code, WPARAM wParam) {
    if (ctrlId < kIdLightPicture || ctrlId > kIdMusicBackBrightness) return 0;
    const int event = static_cast<int>(code);
    switch (ctrlId) {
    case kIdLightPicture: SaveUserKeyColors(event); return 1;
    case kIdLightEffectList:
    case kIdLightEffectList2:
    case kIdLightKeyList: ApplyLightMode(event); return 1;
    case kIdLightRedEdit:
    case kIdLightGreenEdit:
    case kIdLightBlueEdit: OnLightRgbEdit(static_cast<int>(ctrlId - kIdLightRedEdit), event); return 1;
    case kIdLightWheel:
        if (code == kColorPicked) OnLightPaletteColor();
        return 1;
    default: break;
    }
    if (code != kClick) return 1;
    if (ctrlId >= kIdLightFirstSwatch && ctrlId <= kIdLightLastSwatch) {
        OnLightPresetColorButton(ctrlId);
        return 1;
    }
    switch (ctrlId) {
    case kIdLightTabs: OnLightTabSelect(static_cast<int>(wParam)); break;
    case kIdLightSwitch: OnLightSwitch(); break;
    case kIdLightColorful: OnLightColorfulCheck(event); break;
    case kIdLightBrightness: OnLightBrightness(); break;
    case kIdLightSpeed: OnLightSpeed(); break;
    case kIdLightDirectionRight:
    case kIdLightDirectionLeft:
    case kIdLightDirectionUp:
    case kIdLightDirectionDown: OnLightDirection(ctrlId); break;
    case kIdLightResetButton: ResetUserLightColors(); break;
    case kIdLightCheckAll:
        if (m_controls.picture) m_controls.picture->ResetAllItemCheck(1);
        break;
    case kIdLightUncheckAll:
        if (m_controls.picture) m_controls.picture->ResetAllItemCheck(0);
        break;
    case kIdLightInvertChecks:
        if (m_controls.picture) m_controls.picture->InvertSelectItem();
        break;
    case kIdLightProfileMenuButton: return ShowLightProfileMenu();
    case kIdLightPresetMenuButton: return ShowLightPresetMenu();
    case kIdLightImportButton: return m_host.ImportProfileFile();
    case kIdLightExportButton: return m_host.ExportProfileFile();
    default: m_music.OnClick(ctrlId); break;
    }
    return 1;
}
