// The advanced-key page: building and placing its controls, the type buttons that start
// a new advanced key, keys picked on its keyboard picture, the list of the layer's
// advanced keys (open one, delete one), the layer tabs, the hidden profile menu, the layer
// reset, the keys held down while it is shown and the routing of its notifications.
#include <windows.h>

#include "AdvancedKeyPage.h"
#include "AdvancedKeyPageHost.h"
#include "PageHost.h"
#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "AppMessage.h"
#include "CArea.h"
#include "CColorButton.h"
#include "CKeyTestCtrl.h"
#include "CustomKeyDKSDlg.h"
#include "KeyCodeTable.h"
#include "KeyDKSCtrlEx.h"
#include "KeyLayerCtrl.h"
#include "KeyboardCtrl.h"
#include "KeyboardHook.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MDialog.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "MText.h"
#include "Manager.h"
#include "PageTexts.h"
#include "ProfileMenu.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"
#include "TextContrast.h"

#include <tuple>

using namespace adv_page;

namespace {
constexpr UINT kClickCode = 2;
constexpr int kRightButtonUp = 5;
constexpr int kDeleteIconCode = 18;
constexpr int kCancelResult = 2;
// The fill of the column of pressed and advanced keys beside the picture.
constexpr Gdiplus::ARGB kSideFill = 0xFF3A3E3B;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

bool IsTypeButton(UINT id) { return id >= kDksButton && id <= kOksButton; }
}  // namespace

AdvancedKeyPage::AdvancedKeyPage(PageHost& host, AdvancedKeyPageHost& keys, SharedDeviceState& shared,
                                 PerformancePage& performance)
    : m_host(host), m_keys(keys), m_shared(shared), m_performance(performance) {}

AdvancedKeyPage::~AdvancedKeyPage() = default;

MControl* AdvancedKeyPage::Control(UINT id) const { return m_panel.Find(id); }

// --- building and layout ---

void AdvancedKeyPage::Build(MPanel* page) {
    if (!page) return;
    m_panel.Attach(page);
    auto make = [&](const wchar_t* className, UINT id, BOOL visible, const CString& title = CString()) {
        return page->CreateControl(className, id, CRect(), title, visible, TRUE);
    };
    // Decoration is an area of the page: it never takes a click from the controls on it.
    auto area = [&](UINT id, BOOL visible, Gdiplus::ARGB colour) {
        if (auto* made = dynamic_cast<CRoundArea*>(page->CreateArea(L"CRoundArea", id, CRect(), L"", visible, TRUE))) {
            made->SetColor(Gdiplus::Color(colour));
            made->SetRound(TRUE);
        }
    };
    auto text = [&](UINT id, const CString& title, BOOL visible, Gdiplus::Color colour, int size) {
        auto* made = dynamic_cast<MControlFont*>(make(L"MText", id, visible, title));
        if (made) {
            made->SetTextColor(colour);
            made->SetFont(Manager::GetFontName(), size, Gdiplus::FontStyleRegular);
        }
        return made;
    };
    area(kPictureArea, TRUE, 0xFF969696);
    area(kSideArea, TRUE, kSideFill);
    area(kSpareArea, FALSE, kSideFill);
    m_controls.picture = dynamic_cast<KeyboardCtrl*>(make(L"KeyboardCtrl", kPicture, TRUE));
    if (KeyboardCtrl* picture = m_controls.picture) {
        picture->SetKeyboardCtrlMode(AdvKeyMode);
        picture->SetKeyState1Image(L"img_key_dks.png");
        picture->SetKeyState2Image(L"img_key_hover.png");
        picture->SetKeyState3Image(L"icon\\img_key3.png");
        picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
        picture->SetAdvkeyType(-1);
        picture->SetAdvKeySelectFlag(1);
    }
    text(kProfileLabel, Text(100), FALSE, Manager::m_normal_color, 14);
    m_controls.profileBox = dynamic_cast<MComboBox*>(make(L"MComboBox", kProfileBox, FALSE));
    if (MComboBox* box = m_controls.profileBox) {
        box->SetImage(L"img_combobox.png", 4);
        box->SetTextColor(Manager::m_normal_color);
        box->SetFont(L"AlibabaPuHuiTi-Regular", 14, Gdiplus::FontStyleRegular);
    }
    for (auto [id, image, tip] : {std::tuple{kProfileMenu, L"icon_btn_moreprofile.png", 38},
                                  std::tuple{kImport, L"icon_btn_import.png", 107},
                                  std::tuple{kExport, L"icon_btn_export.png", 106}}) {
        if (auto* button = dynamic_cast<MControlFont*>(make(L"MImageButton", id, FALSE))) {
            button->SetImage(image, 1);
            button->SetTooltip(Text(tip));
        }
    }
    for (auto [id, title, icon] : {std::tuple{kResetKey, 104, L"icon_btn_resetkey.png"},
                                   std::tuple{kResetLayer, 105, L"icon_btn_reset.png"}}) {
        if (auto* button = dynamic_cast<CIconButton*>(make(L"CIconButton", id, TRUE, Text(title)))) {
            button->SetIconImage(icon, 1);
            button->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        }
    }
    if (auto* layers = dynamic_cast<KeyLayerCtrl*>(make(L"KeyLayerCtrl", kLayerTabs, TRUE))) {
        layers->SetKeyLayerCtrlType(KEY_LAYER_CTRL_HORIZONTAL);
        layers->SetTextColor(Manager::m_normal_color);
        layers->SetFont(Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
        layers->AddKeyLayer(Text(108), 0);
        layers->AddKeyLayer(Text(109), 1);
        layers->SetSelectKeyLayer(0);
    }
    const Gdiplus::Color white(0xFFFFFFFF);
    text(kCaption, Text(130), TRUE, white, 16);
    // The hint's grey, lightened as far as it takes to read on the column's fill.
    const Gdiplus::Color hintGrey = text_contrast::ReadableOn(Gdiplus::Color(0xFF9A9A9A), {Gdiplus::Color(kSideFill)});
    if (auto* hint = dynamic_cast<MText*>(text(kHint, Text(131), TRUE, hintGrey, 12))) {
        hint->EnableMultiLine(TRUE);
        hint->SetVAlignment(0);
    }
    text(kPressedCaption, Text(132), TRUE, white, 14);
    // The pressed-keys list fades its released rows on the fast timer: registered and
    // told to run, or a released key would stay listed.
    if (MControl* pressed = make(L"CKeyTestCtrl", kPressedKeys, TRUE)) {
        pressed->SetRunTimer(TRUE);
        pressed->AddMTimer();
        // Nothing fades yet: the page shown does not wake the timer for it.
        pressed->SetFastTimerWork(FALSE);
    }
    text(kListCaption, Text(133), TRUE, white, 14);
    text(kListCount, L"0", TRUE, white, 14);
    m_controls.list = dynamic_cast<KeyDKSCtrlEx*>(make(L"KeyDKSCtrlEx", kList, TRUE));
    if (KeyDKSCtrlEx* list = m_controls.list) {
        list->SetIconFile(L"img_key_dks.png");
        list->SetEditDelIconFile(L"icon//key_edit_del.png");
    }
    static const wchar_t* const kTypeTitles[] = {L"DKS", L"MT", L"TGL", L"RS", L"SOCD", L"OKS"};
    for (UINT id = kDksButton; id <= kOksButton; ++id) {
        MControl* made = make(L"MButton", id, TRUE, kTypeTitles[id - kDksButton]);
        m_controls.typeButtons[id - kDksButton] = made;
        if (auto* button = dynamic_cast<MControlFont*>(made)) {
            button->SetImage(L"btn_apply.png", 4);
            button->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
            button->SetFont(L"SourceHanSansCN-Regular", 14, Gdiplus::FontStyleRegular);
        }
    }
}

void AdvancedKeyPage::ApplyTexts() {
    using page_texts::Kind;
    page_texts::Table t;
    page_texts::Titles(t, {kProfileLabel}, {100});
    page_texts::Titles(t, {kProfileMenu}, {38}, Kind::kTooltip);
    page_texts::Titles(t, {kResetKey, kResetLayer}, {104, 105});
    page_texts::Titles(t, {kExport, kImport}, {106, 107}, Kind::kTooltip);
    page_texts::Items(t, kLayerTabs, Kind::kLayerTab, {108, 109});
    page_texts::Titles(t, {kCaption, kHint, kPressedCaption, kListCaption}, {130, 131, 132, 133});
    page_texts::Apply(m_panel.Panel(), t);
}

void AdvancedKeyPage::Layout(CRect client) {
    m_client = client;
    const int right = client.right;
    auto place = [&](UINT id, int left, int top, int r, int b) {
        if (MControl* control = Control(id)) control->SetRect(CRect(left, top, r, b));
    };
    // The upper part: layer tabs and reset buttons over the picture, the type buttons
    // under it, all in a frame that ends above the editor's place (m_editorPlace); the
    // column on the right lists the pressed keys and the layer's advanced keys.
    const int side = right - 300;
    const int upperBottom = m_editorPlace.top - 6;
    place(kLayerTabs, 250, 64, 500, 98);
    place(kResetKey, side - 330, 64, side - 180, 98);
    place(kResetLayer, side - 170, 64, side - 20, 98);
    place(kPictureArea, 234, 100, side - 6, upperBottom);
    // The picture holds the keys of the built-in layout (1036 x 336 pixels of keys in a
    // 1076 x 376 layout, centred) with 10 pixels of its backdrop around them: no key
    // touches the picture's edge or the frame.
    place(kPicture, 236, 102, side - 8, 458);
    for (UINT id = kDksButton; id <= kOksButton; ++id) {
        const int left = 270 + static_cast<int>(id - kDksButton) * 130;
        place(id, left, 462, left + 120, upperBottom - 6);
    }
    place(kCaption, side + 15, 72, right - 30, 94);
    place(kHint, side + 15, 94, right - 30, 138);
    place(kPressedCaption, side + 15, 140, right - 30, 160);
    place(kPressedKeys, side + 15, 162, right - 30, 214);   // one line of keys
    place(kListCaption, side + 15, 220, right - 80, 242);
    place(kListCount, right - 75, 220, right - 30, 242);
    PlaceAdvancedKeyList(m_editor && ::IsWindowVisible(m_editor->GetSafeHwnd()));
}

void AdvancedKeyPage::PlaceAdvancedKeyList(bool editorOpen) {
    // Nothing to place before the page's first layout.
    if (m_client.IsRectEmpty()) return;
    const int right = m_client.right;
    const int side = right - 300;
    // The list's cards take its width; below the upper part they have the column to
    // themselves while the editor's place is empty.
    const int bottom = editorOpen ? m_editorPlace.top - 6 : m_editorPlace.bottom;
    if (MControl* area = Control(kSideArea)) area->SetRect(CRect(side, 68, right - 15, bottom));
    if (MControl* list = Control(kList)) list->SetRect(CRect(side + 8, 246, right - 20, bottom - 6));
}

// --- type buttons, picking and the list ---

void AdvancedKeyPage::EnableTypeButtons(bool enable) {
    for (MControl* button : m_controls.typeButtons) {
        if (button) button->SetEnabled(enable ? TRUE : FALSE);
    }
}

LRESULT AdvancedKeyPage::OnAdvancedKeyTypeButton(UINT id) {
    // A question on the screen comes first: no new key while it waits for its answer.
    if (shell_services::ModalBoxRunsOver(m_host.PageWindow().GetSafeHwnd())) return 0;
    if (IsTypeButton(id)) m_pickType = ADVKEY_DKS + static_cast<int>(id - kDksButton);
    if (KeyboardCtrl* picture = m_controls.picture) {
        picture->SetAdvkeyType(m_pickType);
        picture->SetAdvKeySelectFlag(1);
    }
    OpenAdvancedKeyEditor(m_pickType);
    return 1;
}

LRESULT AdvancedKeyPage::OnAdvancedKeyPicked(int code) {
    if (code != kClickCode && code != kRightButtonUp) return 1;
    const int profile = m_keys.SelectedAdvancedProfile();
    if (profile < 1) return 0;
    KeyboardCtrl* picture = m_controls.picture;
    const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
    if (IsAdvancedKeyType(m_pickType)) {
        // A new key is being made: what is picked goes to its editor.
        if (auto* editor = dynamic_cast<CustomKeyDKSDlg*>(m_editor.get()); editor && editor->GetSafeHwnd())
            editor->SetPickedKeys(keyValue);
        return 1;
    }
    if (keyValue <= 0) return 0;
    KeyMacroRecord row;   // a key without a row has no advanced function
    SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacro(profile, m_shared.CurrentLayer(), keyValue, row);
    if (m_controls.list) m_controls.list->SetSelectValue(row.macro_value);
    if (picture) picture->SetAdvKeySelectFlag(0);
    if (IsKeyPairType(row.macro_type) && picture) {
        picture->SetKeyCheck(PairFirstKey(row.macro_value2), 1);
        picture->SetKeyCheck(PairSecondKey(row.macro_value2), 1);
        picture->UpdateControl(TRUE, FALSE);
    }
    if (IsAdvancedKeyType(row.macro_type)) {
        const int target = IsKeyPairType(row.macro_type) ? row.macro_value2 : keyValue;
        OpenStoredAdvancedKey(row.macro_type, profile, target, row.macro_value);
    }
    return 1;
}

LRESULT AdvancedKeyPage::OnAdvancedKeyListEvent(int code) {
    if (code == kClickCode) {
        const int profile = m_keys.SelectedAdvancedProfile();
        if (profile < 1 || !m_controls.list) return 0;
        const int macroId = m_controls.list->GetMacroValue();
        MagneticKeyRecord key;
        if (macroId <= 0 || !SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(macroId, key)) return 1;
        KeyboardCtrl* picture = m_controls.picture;
        if (picture) {
            picture->SetCurrentKeyValue(key.key_value);
            picture->SetAdvKeySelectFlag(0);
            picture->SetKeyCheck(PairFirstKey(key.key_value), 1);
            if (PairSecondKey(key.key_value) > 0) picture->SetKeyCheck(PairSecondKey(key.key_value), 1);
            picture->UpdateControl(TRUE, FALSE);
        }
        OpenStoredAdvancedKey(key.macro_type, profile, key.key_value, macroId);
        return 1;
    }
    if (code != kDeleteIconCode || !m_controls.list) return 1;
    const int macroId = m_controls.list->GetMacroValue();
    if (!DeleteAdvancedKey(macroId)) return 1;
    m_controls.list->DeleteItem(m_controls.list->GetSelectItem());
    const int profile = m_keys.SelectedAdvancedProfile();
    if (profile < 1) return 0;
    RestoreKeysOfAdvancedKey(profile, macroId);
    return 1;
}

void AdvancedKeyPage::OnDragOverKeyboard() {
    // The editor of a new key confirmed its keys: the picture stops taking picks until
    // the page is idle again. The same message comes from drags over the window (the key
    // page's catalogue): those leave the picking alone.
    const bool choosing = m_editor && IsAdvancedKeyType(m_pickType);
    if (choosing && m_controls.picture) m_controls.picture->SetAdvKeySelectFlag(0);
}

// --- profile menu and layer reset ---

LRESULT AdvancedKeyPage::ShowAdvancedProfileMenu() {
    if (MControl* button = Control(kProfileMenu)) ShowProfileMenu(m_host.PageWindow(), button->GetRect(), WM_ADVPAGE_MENU, 230);
    return 1;
}

LRESULT AdvancedKeyPage::OnMenuCommand(LPARAM item) {
    m_host.RunProfileMenuCommand(item);
    return 1;
}

LRESULT AdvancedKeyPage::ConfirmResetAdvancedKeys() {
    if (shell_services::ShowMessageBox(m_host.PageWindow().GetSafeHwnd(), Text(201), Text(202), 4) == kCancelResult) return 0;
    // The layer's advanced keys go with their step rows, as "Reset key" removes one; the
    // layer's keys then get their defaults and every table is written again.
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    RecordList<MagneticKeyRecord> keys;
    // Keys that could not be read stay (none is deleted then).
    (void)db.KeyAssignments().GetMagneticKeysOfProfile(m_keys.SelectedAdvancedProfile(), keys);
    for (const auto& key : keys) {
        // A refused delete ends the reset (the user is told): the layer stays as stored.
        if (key->fn_layer == m_shared.CurrentLayer() && !DeleteAdvancedKey(key->macro_id)) return 1;
    }
    m_shared.MarkAdvancedTablesDue(kSendAllAdvancedTables);
    m_keys.ResetKeyLayer();
    return 1;
}

// --- routing ---

bool AdvancedKeyPage::Route(UINT ctrlId, UINT code, LRESULT& result) {
    // Routed whatever the code.
    switch (ctrlId) {
    case kPicture: result = OnAdvancedKeyPicked(static_cast<int>(code)); return true;
    case kList: result = OnAdvancedKeyListEvent(static_cast<int>(code)); return true;
    default: break;
    }
    if (code != kClickCode) return false;
    if (IsTypeButton(ctrlId)) {
        result = OnAdvancedKeyTypeButton(ctrlId);
        return true;
    }
    switch (ctrlId) {
    case kProfileMenu: result = ShowAdvancedProfileMenu(); return true;
    case kResetKey: result = ResetAdvancedPageKey(); return true;
    case kResetLayer: result = ConfirmResetAdvancedKeys(); return true;
    case kImport: result = m_host.ImportProfileFile(); return true;
    case kExport: result = m_host.ExportProfileFile(); return true;
    case kLayerTabs: result = OnLayerTabs(); return true;
    default: return false;
    }
}

LRESULT AdvancedKeyPage::OnLayerTabs() {
    if (auto* tabs = dynamic_cast<KeyLayerCtrl*>(Control(kLayerTabs))) {
        m_shared.CurrentLayer() = tabs->GetSelectKeyLayerID();
        m_keys.ShowLayerOnKeyPage(m_shared.CurrentLayer());
        m_keys.RefreshKeyAssignmentList();
    }
    return 1;
}

// --- the keys held down while the page is shown ---

void AdvancedKeyPage::Enter() {
    m_rawInput.reset();   // an older registration is undone first
    m_rawInput = std::make_unique<RawInputRegistration>(m_host.PageWindow().GetSafeHwnd());
}

void AdvancedKeyPage::Leave() {
    if (m_rawInput) {
        m_rawInput.reset();
        // Keys held while the page is left are listed afresh when it is shown again.
        m_rawInputHeldKeys.clear();
        if (auto* list = dynamic_cast<CKeyTestCtrl*>(Control(kPressedKeys))) list->ClearList();
    }
    CloseAdvancedKeyEditor();
}

void AdvancedKeyPage::OnRawInput(LPARAM lParam) {
    if (!m_rawInput) return;
    InputEventInfo event;
    DecodeRawInput(reinterpret_cast<HRAWINPUT>(lParam), event);
    if (event.kind != 2) return;
    const int usage = KeyCodeTable::Instance().VirtualKeyToUsage(event.code);
    auto* list = dynamic_cast<CKeyTestCtrl*>(Control(kPressedKeys));
    if (event.released) {
        m_rawInputHeldKeys.erase(usage);
        if (list) list->RemoveKey(usage);
    } else if (m_rawInputHeldKeys.insert(usage).second && list) {
        list->AddKey(KeyCodeTable::Instance().UsageToKeyName(usage), usage);
    }
}
