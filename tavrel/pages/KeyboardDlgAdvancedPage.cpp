// The advanced-key page: building and placing its controls, the profile it works on
// (box 110), the type buttons that start a new advanced key, keys picked on its keyboard
// picture, the list of the layer's advanced keys (open one, delete one), the layer tabs,
// the hidden profile menu, the layer reset and the routing of the page's notifications.
#include <windows.h>

#include "AdvancedKeyBindings.h"
#include "AdvancedKeyPage.h"
#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "AppMessage.h"
#include "CArea.h"
#include "CColorButton.h"
#include "CKeyTestCtrl.h"
#include "CustomKeyDKSDlg.h"
#include "KeyDKSCtrlEx.h"
#include "KeyLayerCtrl.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "MText.h"
#include "Manager.h"
#include "MenuWnd.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"

#include <atomic>
#include <tuple>

using namespace adv_page;

namespace {
constexpr UINT kClickCode = 2;
constexpr int kRightButtonUp = 5;
constexpr int kDeleteIconCode = 18;
constexpr int kCancelResult = 2;
constexpr int kKeyPageLayerTabs = 81;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// The program's message box (a top-level "MWindow" named "MessageBox") is up.
bool MessageBoxOpen() { return ::FindWindowW(L"MWindow", L"MessageBox") != nullptr; }

bool IsTypeButton(UINT id) { return id >= kDksButton && id <= kOksButton; }
}  // namespace

// --- building and layout ---

void KeyboardDlg::BuildAdvancedKeyPage() {
    auto* page = dynamic_cast<MPanel*>(m_pAdvancedKeyPage);
    if (!page) return;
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
    area(kSideArea, TRUE, 0xFF3A3E3B);
    area(kSpareArea, FALSE, 0xFF3A3E3B);
    m_adv.picture = dynamic_cast<KeyboardCtrl*>(make(L"KeyboardCtrl", kPicture, TRUE));
    if (KeyboardCtrl* picture = m_adv.picture) {
        picture->SetKeyboardCtrlMode(AdvKeyMode);
        picture->SetKeyState1Image(L"img_key_dks.png");
        picture->SetKeyState2Image(L"img_key_hover.png");
        picture->SetKeyState3Image(L"icon\\img_key3.png");
        picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
        picture->SetAdvkeyType(-1);
        picture->SetAdvKeySelectFlag(1);
    }
    text(kProfileLabel, Text(100), FALSE, Manager::m_normal_color, 14);
    m_adv.profileBox = dynamic_cast<MComboBox*>(make(L"MComboBox", kProfileBox, FALSE));
    if (MComboBox* box = m_adv.profileBox) {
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
    if (auto* hint = dynamic_cast<MText*>(text(kHint, Text(131), TRUE, Gdiplus::Color(0xFF9A9A9A), 12))) {
        hint->EnableMultiLine(TRUE);
        hint->SetVAlignment(0);
    }
    text(kPressedCaption, Text(132), TRUE, white, 14);
    // The pressed-keys list fades its rows on the fast timer.
    if (MControl* pressed = make(L"CKeyTestCtrl", kPressedKeys, TRUE)) pressed->AddMTimer();
    text(kListCaption, Text(133), TRUE, white, 14);
    text(kListCount, L"0", TRUE, white, 14);
    m_adv.list = dynamic_cast<KeyDKSCtrlEx*>(make(L"KeyDKSCtrlEx", kList, TRUE));
    if (KeyDKSCtrlEx* list = m_adv.list) {
        list->SetIconFile(L"img_key_dks.png");
        list->SetEditDelIconFile(L"icon//key_edit_del.png");
    }
    static const wchar_t* const kTypeTitles[] = {L"DKS", L"MT", L"TGL", L"RS", L"SOCD", L"OKS"};
    for (UINT id = kDksButton; id <= kOksButton; ++id) {
        MControl* made = make(L"MButton", id, TRUE, kTypeTitles[id - kDksButton]);
        m_advTypeButtons[id - kDksButton] = made;
        if (auto* button = dynamic_cast<MControlFont*>(made)) {
            button->SetImage(L"btn_apply.png", 4);
            button->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
            button->SetFont(L"SourceHanSansCN-Regular", 14, Gdiplus::FontStyleRegular);
        }
    }
}

void KeyboardDlg::LayoutAdvancedKeyPage(CRect client) {
    if (!m_pAdvancedKeyPage) return;
    const int right = client.right;
    auto place = [&](UINT id, int left, int top, int r, int b) {
        if (MControl* control = GetControl(id)) control->SetRect(CRect(left, top, r, b));
    };
    // The upper half: layer tabs and reset buttons over the picture, the type buttons
    // under it; the column on the right lists the pressed keys and the layer's advanced
    // keys. The editor opens in the lower half (m_rcAdvKeyDlg).
    const int side = right - 300;
    place(kLayerTabs, 250, 68, 500, 104);
    place(kResetKey, side - 330, 68, side - 180, 104);
    place(kResetLayer, side - 170, 68, side - 20, 104);
    place(kPictureArea, 244, 110, side - 10, 490);
    place(kPicture, 250, 115, side - 12, 440);
    for (UINT id = kDksButton; id <= kOksButton; ++id) {
        const int left = 270 + static_cast<int>(id - kDksButton) * 130;
        place(id, left, 447, left + 120, 482);
    }
    place(kSideArea, side, 68, right - 15, 540);
    place(kCaption, side + 15, 75, right - 30, 100);
    place(kHint, side + 15, 100, right - 30, 160);
    place(kPressedCaption, side + 15, 165, right - 30, 190);
    place(kPressedKeys, side + 15, 192, right - 30, 284);
    place(kListCaption, side + 15, 292, right - 80, 317);
    place(kListCount, right - 75, 292, right - 30, 317);
    place(kList, side + 10, 320, right - 25, 535);
}

// --- the profile the page works on ---

// SelectedAdvancedProfile (box 110, else the key page's box) is with the profiles.

// --- type buttons, picking and the list ---

void KeyboardDef::EnableAdvancedKeyTypeButtons(bool enable) {
    for (MControl* button : m_advTypeButtons) {
        if (button) button->SetEnabled(enable ? TRUE : FALSE);
    }
}

LRESULT KeyboardDlg::OnAdvancedKeyTypeButton(UINT id) {
    // A question on the screen comes first: no new key while it waits for its answer.
    if (MessageBoxOpen()) return 0;
    if (IsTypeButton(id)) m_nAdvKeyPickType = ADVKEY_DKS + static_cast<int>(id - kDksButton);
    if (KeyboardCtrl* picture = m_adv.picture) {
        picture->SetAdvkeyType(m_nAdvKeyPickType);
        picture->SetAdvKeySelectFlag(1);
    }
    OpenAdvancedKeyEditor(static_cast<WPARAM>(m_nAdvKeyPickType));
    return 1;
}

LRESULT KeyboardDlg::OnAdvancedKeyPicked(int code) {
    if (code != kClickCode && code != kRightButtonUp) return 1;
    const int profile = SelectedAdvancedProfile();
    if (profile < 1) return 0;
    KeyboardCtrl* picture = m_adv.picture;
    const int keyValue = picture ? picture->GetCurrentKeyValue() : 0;
    if (IsAdvancedKeyType(m_nAdvKeyPickType)) {
        // A new key is being made: what is picked goes to its editor.
        if (auto* editor = dynamic_cast<CustomKeyDKSDlg*>(m_pChildDlg); editor && editor->GetSafeHwnd())
            editor->SetPickedKeys(keyValue);
        return 1;
    }
    if (keyValue <= 0) return 0;
    KeyMacroRecord row;   // a key without a row has no advanced function
    SettingsDatabase::GetInstance().GetKeyMacro(profile, m_currentLayer, keyValue, row);
    if (m_adv.list) m_adv.list->SetSelectValue(row.macro_value);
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

LRESULT KeyboardDlg::OnAdvancedKeyListEvent(int code) {
    if (code == kClickCode) {
        const int profile = SelectedAdvancedProfile();
        if (profile < 1 || !m_adv.list) return 0;
        const int macroId = m_adv.list->GetMacroValue();
        MagneticKeyRecord key;
        if (macroId <= 0 || !SettingsDatabase::GetInstance().GetMagneticKey(macroId, key)) return 1;
        KeyboardCtrl* picture = m_adv.picture;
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
    if (code != kDeleteIconCode || !m_adv.list) return 1;
    const int macroId = m_adv.list->GetMacroValue();
    if (macroId <= 0) return 1;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (!database.DeleteMagneticKey(macroId)) return 1;
    m_adv.list->DeleteItem(m_adv.list->GetSelectItem());
    const int profile = SelectedAdvancedProfile();
    if (profile < 1) return 0;
    // The tables of every deleted kind are due again; the worker clears the bits it wrote.
    const int tables = RestoreKeysOfDeletedAdvancedKey(database, profile, m_currentLayer, macroId);
    m_advancedKeyMask.fetch_or(tables);
    RefreshKeyAssignmentList();
    QueueTask(kTaskSendKeyMaps);
    return 1;
}

void KeyboardDlg::OnDragOverKeyboard() {
    // The editor confirmed its keys (or a drag passes over the window): the picture
    // stops taking picks until the page is idle again.
    if (m_adv.picture) m_adv.picture->SetAdvKeySelectFlag(0);
}

// --- profile menu and layer reset ---

LRESULT KeyboardDlg::ShowAdvancedProfileMenu() {
    MControl* button = GetControl(kProfileMenu);
    if (!button) return 1;
    CRect anchor = button->GetRect();
    POINT point{anchor.left, anchor.top + 30};
    ::ClientToScreen(GetSafeHwnd(), &point);
    auto* menu = new MenuWnd(this);
    if (!menu->Create(GetSafeHwnd(), CPoint(point.x, point.y), WM_ADVPAGE_MENU, CString(), 30, 230, BACK_MODE_FRAME)) {
        delete menu;
        return 1;
    }
    for (auto [id, title] : {std::pair{101, 35}, std::pair{102, 30}, std::pair{103, 33}}) menu->AddMenu(Text(title), id, CString(), 0, 0);
    menu->SetMenuPoint();
    menu->ShowModal(1);   // the menu deletes itself when its window goes
    return 1;
}

LRESULT KeyboardDlg::OnAdvancedPageMenuCommand(WPARAM, LPARAM item) {
    switch (item) {
    case 101: NewProfile(); break;
    case 102: RemoveProfile(); break;
    case 103: StartProfileRename(); break;
    default: break;
    }
    return 1;
}

LRESULT KeyboardDlg::ConfirmResetAdvancedKeys() {
    if (shell_services::ShowMessageBox(m_hWnd, Text(201), Text(202), 4) == kCancelResult) return 0;
    ResetKeyLayer();
    return 1;
}

// --- routing ---

bool KeyboardDlg::RouteAdvancedKeyPage(UINT ctrlId, UINT code, LRESULT& result) {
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
    case kResetKey: {
        const int keyValue = m_adv.picture ? m_adv.picture->GetCurrentKeyValue() : 0;
        result = 0;
        if (keyValue > 0) {
            AssignKeyToSelected(keyValue);
            result = 1;
        }
        return true;
    }
    case kResetLayer: result = ConfirmResetAdvancedKeys(); return true;
    case kImport: result = ImportProfileFile(); return true;
    case kExport: result = ExportProfileFile(); return true;
    case kLayerTabs:
        if (auto* tabs = dynamic_cast<KeyLayerCtrl*>(GetControl(kLayerTabs))) {
            m_currentLayer = tabs->GetSelectKeyLayerID();
            if (auto* keyPageTabs = dynamic_cast<KeyLayerCtrl*>(GetControl(kKeyPageLayerTabs)))
                keyPageTabs->SetSelectKeyLayer(m_currentLayer);
            RefreshKeyAssignmentList();
        }
        result = 1;
        return true;
    default: return false;
    }
}
