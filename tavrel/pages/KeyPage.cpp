// The key assignment page: its controls, the default rows of a new profile, restoring
// defaults (one key or the whole layer), the key capture field, the profile menu and the
// layout presets. Every change is stored in the key's row of the current profile and
// layer before task 7 sends the key maps to the keyboard.
#include "KeyPage.h"

#include <tuple>

#include "AdvancedKeyType.h"
#include "AppMessage.h"
#include "CArea.h"
#include "CColorButton.h"
#include "CustomKeyFuncCtrlDlg.h"
#include "KeyCodeTable.h"
#include "KeyMacroRecord.h"
#include "KeyPageControls.h"
#include "KeyPageHost.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MDialog.h"
#include "MEdit.h"
#include "MPanel.h"
#include "Manager.h"
#include "PageTexts.h"
#include "ProfileMenu.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ChangeNotStored.h"
#include "ConfirmBox.h"
#include "ShellServices.h"
#include "WorkerTask.h"

namespace {
using namespace key_page;
constexpr int kFnKeyCode = 255;
constexpr int kFirstFunctionLayer = 0x1FF;   // sub-code 255 with layer 1: "FN1"
// The defaults of the upper layers are rows of profile 1 with 100 added to the layer: those of
// layer 1 are stored under layer 101.
constexpr int kKeyboardDefaultLayerOffset = 100;
constexpr int kKeyboardDefaultsProfile = 1;
constexpr int kConsumerFirstKey = 166;   // VK_BROWSER_BACK .. VK_LAUNCH_APP2 carry consumer usages
constexpr int kConsumerLastKey = 183;
// As a plain keyboard key this code is not stored as such: StoreKeyAssignment turns it into
// kDisabledKey.
constexpr int kDisableKeyCode = 3;
constexpr Gdiplus::ARGB kCaptureTextColor = 0xFF1E1E1E;
constexpr COLORREF kCaptureEditBackColor = RGB(255, 255, 255);
// The message box of apply without a selected key: its text and title.
constexpr int kTextSelectKeyFirst = 1790;
constexpr int kTextCustomKey = 1791;

// Values of macro_type in the stored rows. The ADVKEY_ types share the same field, so a new number
// must not collide with those either.
enum AssignmentType : int { kNoAssignment = 0, kDisabledKey = 1, kKeyboardKey = 2, kMacroPlay = 3, kMediaKey = 6, kSpecialFunction = 12 };

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }
CString KeyName(int usage) { return KeyCodeTable::Instance().UsageToKeyName(usage); }

// The partner of a key of an RS, SOCD or OKS pair; -1 when the pair does not hold it.
int PairPartner(const KeyMacroRecord& row, int keyCode) {
    // The pair is packed as two 16-bit codes. With 0x001A0004, key 4 gives 26, key 26 gives 4 and
    // key 5 gives -1. The mask after the shift removes the sign bits a negative value would bring
    // in.
    const int low = row.macro_value2 & 0xFFFF, high = (row.macro_value2 >> 16) & 0xFFFF;
    if (low == keyCode) return high;
    if (high == keyCode) return low;
    return -1;
}

// The layout presets: usage changes of the keys (from, to), MAC's three keys renamed.
struct UsageChange {
    int from;
    int to;
};
// A table is searched once with the key's own code and the result is not looked up again: key 20
// gets 52, although 52 has an entry of its own leading to 45. A key without an entry keeps its own
// usage.
constexpr UsageChange kDvorak[] = {{41, 53}, {45, 47}, {46, 48}, {20, 52}, {26, 54}, {8, 55},  {21, 19}, {23, 28}, {28, 9},
                                   {24, 10}, {12, 6},  {18, 21}, {19, 15}, {47, 56}, {48, 46}, {22, 18}, {7, 8},   {9, 24},
                                   {10, 12}, {11, 7},  {13, 11}, {14, 23}, {15, 17}, {51, 22}, {52, 45}, {29, 51}, {27, 20},
                                   {6, 13},  {25, 14}, {5, 27},  {17, 5},  {54, 26}, {55, 25}, {56, 29}};
constexpr UsageChange kColemak[] = {{8, 9},   {21, 19}, {23, 10}, {28, 13}, {24, 15}, {12, 24}, {18, 28}, {19, 51}, {22, 21},
                                    {7, 22},  {9, 23},  {10, 7},  {13, 17}, {14, 8},  {15, 12}, {51, 18}, {17, 14}};
constexpr UsageChange kWorkman[] = {{26, 7},  {8, 21},  {21, 26}, {23, 5},  {28, 13}, {24, 9},  {12, 24},
                                    {18, 19}, {19, 51}, {7, 11},  {9, 23},  {11, 28}, {13, 17}, {14, 8},
                                    {15, 18}, {51, 12}, {6, 16},  {25, 6},  {5, 25},  {17, 14}, {16, 15}};
struct MacKey {
    int from;
    int to;
    const wchar_t* name;
};
// Keys 226 and 227 change places, and the names are given here because these rows do not take
// their label from KeyName.
constexpr MacKey kMacKeys[] = {{227, 226, L"Opt"}, {226, 227, L"Cmd"}, {230, 231, L"Cmd"}};
enum LayoutPreset : int { kPresetWin = 0, kPresetMac = 1, kPresetDvorak = 2, kPresetColemak = 3, kPresetWorkman = 4 };

template <size_t N>
const UsageChange* FindChange(const UsageChange (&changes)[N], int usage) {
    // The result points into one of the constant tables, so it stays valid; null means that the
    // layout does not move this key.
    for (const UsageChange& change : changes) {
        if (change.from == usage) return &change;
    }
    return nullptr;
}
}  // namespace

KeyPage::KeyPage(KeyPageHost& host, SharedDeviceState& shared) : m_host(host), m_shared(shared) {}

KeyPage::~KeyPage() = default;

MControl* KeyPage::Control(UINT id) const { return m_controls.Find(id); }

MComboBox* KeyPage::ProfileBox() const { return ControlOf<MComboBox>(kIdPageProfileBox); }

KeyboardCtrl* KeyPage::Picture() const { return ControlOf<KeyboardCtrl>(kIdPicture); }

// --- building and layout ---

void KeyPage::Build(MControl* panel) { Build(dynamic_cast<MPanel*>(panel)); }

void KeyPage::Build(MPanel* page) {
    // A panel of another class becomes null in the cast of the other overload and ends here, with
    // nothing built.
    if (!page) return;
    // Control() and the typed lookups search through m_controls, so it needs the panel before
    // anything can be found by id.
    m_controls.Attach(page);
    auto make = [&](const wchar_t* className, UINT id, BOOL visible, const CString& title = CString()) {
        // Controls start with an empty rectangle and get their place in Layout. The callers cast
        // the result, so a control that was not created or has another class just misses its
        // styling.
        return page->CreateControl(className, id, CRect(), title, visible, TRUE);
    };
    if (auto* back = dynamic_cast<CRoundArea*>(make(L"CRoundArea", kIdBackPanel, TRUE))) back->SetColor(Gdiplus::Color(0xFF969696));
    if (auto* panel = dynamic_cast<CRoundArea*>(make(L"CRoundArea", kIdPanel, FALSE))) panel->SetColor(Gdiplus::Color(0xFFEBEBEB));
    if (auto* picture = dynamic_cast<KeyboardCtrl*>(make(L"KeyboardCtrl", kIdPicture, TRUE))) {
        picture->SetKeyboardCtrlMode(CustomMode);
        picture->SetKeyState1Image(L"img_key_dks.png");
        picture->SetKeyState2Image(L"img_key_hover.png");
        picture->SetKeyState3Image(L"icon\\img_key3.png");
        picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
    }
    if (auto* caption = dynamic_cast<MControlFont*>(make(L"MText", kIdPageCaption, FALSE, Text(100)))) caption->SetTextColor(Manager::m_normal_color);
    if (auto* box = dynamic_cast<MComboBox*>(make(L"MComboBox", kIdPageProfileBox, FALSE))) {
        box->SetImage(L"img_combobox.png", 4);
        box->SetTextColor(Manager::m_normal_color);
    }
    auto imageButton = [&](UINT id, const wchar_t* image, int tip, BOOL visible) {
        if (auto* button = dynamic_cast<MControlFont*>(make(L"MImageButton", id, visible))) {
            button->SetImage(image, 1);
            button->SetTooltip(Text(tip));
        }
    };
    imageButton(kIdProfileMenu, L"icon_btn_moreprofile.png", 38, FALSE);
    imageButton(kIdPageImport, L"icon_btn_import.png", 107, FALSE);
    imageButton(kIdPageExport, L"icon_btn_export.png", 106, FALSE);
    for (auto [id, text, icon] : {std::tuple{kIdResetKey, 104, L"icon_btn_resetkey.png"}, std::tuple{kIdResetLayer, 105, L"icon_btn_reset.png"}}) {
        if (auto* button = dynamic_cast<CIconButton*>(make(L"CIconButton", id, TRUE, Text(text)))) {
            button->SetIconImage(icon, 1);
            button->SetTextColor(Manager::m_normal_color);
        }
    }
    if (auto* caption = dynamic_cast<MControlFont*>(make(L"MText", kIdCaptureCaption, TRUE, Text(1000)))) {
        caption->SetTextColor(Manager::m_normal_color);
        caption->SetFont(L"AlibabaPuHuiTi-Medium", 14, Gdiplus::FontStyleRegular);
    }
    if (auto* field = dynamic_cast<MEdit*>(make(L"MEdit", kIdCaptureField, TRUE))) {
        // Dark text on the field's light skin, and the edit window in the colour of the
        // skin's editing look while it is open.
        field->SetImage(L"img_edit.png", 4);
        field->SetTextColor(Gdiplus::Color(kCaptureTextColor));
        field->SetEditBKColor(kCaptureEditBackColor);
    }
    if (auto* apply = dynamic_cast<MControlFont*>(make(L"MButton", kIdApplyCapture, TRUE, Text(1002)))) {
        apply->SetImage(L"btn_apply.png", 4);
        apply->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    }
    imageButton(kIdOpenPopup, L"custom_openkeyboard.png", 1001, TRUE);
    BuildPickers(*page);
}

// Sets the texts again on the controls that already exist. Ids and text numbers are paired by
// position, and those of the controls made in Build repeat the numbers used there, so a text
// changed in one place must be changed in the other as well.
void KeyPage::ApplyTexts() {
    using page_texts::Kind;
    page_texts::Table t;
    page_texts::Titles(t, {kIdPageCaption}, {100});
    page_texts::Titles(t, {kIdProfileMenu}, {38}, Kind::kTooltip);
    page_texts::Titles(t, {kIdResetKey, kIdResetLayer}, {104, 105});
    page_texts::Titles(t, {kIdPageExport, kIdPageImport}, {106, 107}, Kind::kTooltip);
    page_texts::Items(t, kIdLayerTabs, Kind::kLayerTab, {108, 109});
    page_texts::Items(t, kIdFunctionTabs, Kind::kTypeTab, {120, 121, 126});
    page_texts::Titles(t, {kIdCaptureCaption}, {1000});
    page_texts::Titles(t, {kIdOpenPopup}, {1001}, Kind::kTooltip);
    // The apply button, then the headings of the function tabs' lists.
    page_texts::Titles(t, {kIdApplyCapture, kIdFirstHeading, kIdFirstHeading + 1, kIdFirstHeading + 2, kIdFirstHeading + 3, kIdFirstHeading + 4},
                       {1002, 122, 123, 124, 125, 126});
    page_texts::Apply(m_controls.Panel(), t);
}

// Left edges are mostly fixed while the reset buttons and the picture follow the right edge. With
// a client 1200 wide, the layer button spans 1035 to 1185 and the key button 875 to 1025, both 150
// wide with 10 between them. The picture sits inside the back panel with a margin of 6 at the
// sides and 5 above and below.
void KeyPage::Layout(CRect client) {
    const int right = client.right, bottom = client.bottom;
    auto place = [&](UINT id, int left, int top, int r, int b) {
        // A control that does not exist is skipped, so this can run before or without a complete
        // build.
        if (MControl* control = Control(id)) control->SetRect(CRect(left, top, r, b));
    };
    place(kIdBackPanel, 244, 110, right - 15, 490);
    place(kIdPicture, 250, 115, right - 21, 485);
    place(kIdLayerTabs, 250, 68, 500, 104);
    place(kIdResetLayer, right - 165, 68, right - 15, 104);
    place(kIdResetKey, right - 325, 68, right - 175, 104);
    place(kIdFunctionTabs, 260, 510, 620, 546);
    place(kIdCaptureCaption, 270, 570, 620, 600);
    place(kIdCaptureField, 270, 605, 620, 645);
    place(kIdOpenPopup, 630, 607, 666, 643);
    place(kIdApplyCapture, 690, 605, 810, 645);
    LayoutPickers(CRect(260, 575, right - 25, bottom - 10));
}

// --- default rows and restoring defaults ---

void KeyPage::SetDefaultAssignment(KeyMacroRecord& row, int keyCode) {
    // The key types its own code again. The second and third values are cleared so that no pair
    // data of an earlier assignment stays behind. Profile, layer and key code are not set here;
    // the caller must have filled them in.
    row.macro_type = kKeyboardKey;
    row.macro_value = keyCode;
    row.macro_value2 = 0;
    row.macro_value3 = 0;
    row.macro_desc = KeyName(keyCode);
    // The Fn key has no usage to type, so its default is the switch to layer 1. The label set
    // above stays.
    if (keyCode == kFnKeyCode) {
        row.macro_type = kSpecialFunction;
        row.macro_value = kFirstFunctionLayer;
    }
}

bool KeyPage::InitProfileKeyMap(int profile) {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    // Rows are created just for a profile that has none, so existing assignments are not
    // overwritten.
    if (db.KeyAssignments().CountKeyMacros(profile) >= 1) return true;
    KeyboardCtrl* picture = Picture();
    // Without the picture there is no list of keys. This counts as success and the profile stays
    // empty, so a later call can still fill it.
    if (!picture) return true;
    std::vector<KeyMacroRecord> records;
    {
        // Held while the key list is walked. The block ends before the insert, so the lock is not
        // kept during the database write.
        KeyboardKeyLock keys(picture);
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            KeyMacroRecord base;
            base.profile = profile;
            base.key_code = key->code;
            base.fn_layer = 0;
            base.macro_type = kKeyboardKey;
            base.macro_value = key->code;
            base.macro_desc = m_host.LayoutKeyName(key->code);   // the picture's label shows the assignment
            records.push_back(base);
            KeyMacroRecord first;
            first.profile = profile;
            first.key_code = key->code;
            first.fn_layer = 1;
            first.macro_type = kSpecialFunction;
            first.macro_value = 1;
            records.push_back(first);
        }
    }
    // Each key of the picture gives two rows, layers 0 and 1, so 61 keys make 122. An empty list
    // is no failure.
    return records.empty() || db.KeyAssignments().InsertKeyMacros(records);
}

// On entry the row must hold the stored assignment, because its type and values tell whether a
// partner has to be restored too. The row itself is changed in memory and left to the caller to
// write, but the partner's row is written here. Callers therefore run this and their own update in
// one transaction.
bool KeyPage::RestoreKeyDefault(int profile, int keyCode, KeyMacroRecord& row) {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    const int layer = m_shared.CurrentLayer().load();
    row.profile = profile;
    row.fn_layer = layer;
    row.key_code = keyCode;
    if (layer != 0) {
        KeyMacroRecord keyboardDefault;
        // For layer 1 this looks up layer 101 of profile 1. The row found carries that profile and
        // layer, so both are put back afterwards; otherwise the caller's update would go to the
        // stored default instead of the user's key.
        if (db.KeyAssignments().GetKeyMacro(kKeyboardDefaultsProfile, layer + kKeyboardDefaultLayerOffset, keyCode, keyboardDefault)) {
            row = keyboardDefault;
            row.profile = profile;
            row.fn_layer = layer;
            row.key_code = keyCode;
        } else {
            // A key without a stored default on this layer ends up unassigned, which is a valid
            // result and not an error.
            row.macro_type = kNoAssignment;
            row.macro_value = row.macro_value2 = row.macro_value3 = 0;
            row.macro_desc = CString();
        }
        return true;
    }
    // Both keys of a pair name each other. Restoring one alone would leave the other tied to a key
    // that no longer takes part.
    if (row.macro_type == ADVKEY_RS || row.macro_type == ADVKEY_SOCD || row.macro_type == ADVKEY_OKS) {
        const int partner = PairPartner(row, keyCode);
        KeyMacroRecord other;
        db.KeyAssignments().GetKeyMacro(profile, layer, partner, other);
        other.profile = profile;
        other.fn_layer = layer;
        other.key_code = partner;
        SetDefaultAssignment(other, partner);
        if (!db.KeyAssignments().UpdateKeyMacro(other)) return false;
    }
    // Must come after the partner is dealt with: this clears macro_value2, from which PairPartner
    // reads the other key.
    SetDefaultAssignment(row, keyCode);
    return true;
}

// Gives the key back its default on the current layer, despite the name. The stored row is read
// first, since RestoreKeyDefault needs its pair data.
void KeyPage::AssignKeyToSelected(int keyCode) {
    const int profile = m_host.SelectedKeyProfile();
    StoreAndSend([&] {
        if (profile > 0) {
            SettingsDatabase& db = SettingsDatabase::GetInstance();
            KeyMacroRecord row;
            db.KeyAssignments().GetKeyMacro(profile, m_shared.CurrentLayer(), keyCode, row);
            // The key and its pair partner are restored together or not at all.
            const bool stored = db.RunInOneTransaction([&] {
                return RestoreKeyDefault(profile, keyCode, row) && db.KeyAssignments().UpdateKeyMacro(row);
            });
            // Runs after success and failure alike, so the page shows what the database holds
            // before the message appears.
            Refresh();
            if (!stored) return TellNotStored();
        }
        return true;   // sent also without a profile, as the key maps stand
    });
}

// A result of 1 means that the user agreed, not that the rows were stored; a failure is reported
// from within the reset.
LRESULT KeyPage::ConfirmResetKeyAssignments() {
    if (!shell_services::Confirm(m_host.PageWindow().GetSafeHwnd(), Text(235), Text(236))) return 0;
    ResetKeyLayer();
    return 1;
}

void KeyPage::ResetKeyLayer() {
    const int profile = m_host.SelectedKeyProfile();
    StoreAndSend([&] {
        SettingsDatabase& db = SettingsDatabase::GetInstance();
        RecordList<KeyMacroRecord> rows;
        if (profile > 0 && db.KeyAssignments().GetKeyMacrosOfLayer(profile, m_shared.CurrentLayer(), rows).AnyRows()) {
            // The whole layer or none of it.
            const bool stored = db.RunInOneTransaction([&] {
                // On the base layer a pair can be restored twice. The first key also writes its
                // partner's row, but the partner's copy in this list still has the pair type, so
                // its own turn writes the first key once more. Both times the same defaults are
                // stored, so the order of the rows does not matter.
                for (const auto& row : rows) {
                    if (!RestoreKeyDefault(profile, row->key_code, *row) || !db.KeyAssignments().UpdateKeyMacro(*row)) return false;
                }
                return true;
            });
            Refresh();
            if (!stored) return TellNotStored();
        }
        return true;   // sent also without rows, as the key maps stand
    });
}

// Stores without sending. False comes without a message when there is no profile or no such macro,
// and with one when the database refuses the row.
bool KeyPage::StoreKeyAssignment(int keyCode, int type, int value, const CString& desc, int value2, int value3) {
    const int profile = m_host.SelectedKeyProfile();
    if (profile <= 0) return false;
    // A catalogue cell of a macro that does not exist plays nothing: it is not assigned.
    MacroRecord macro;
    if (type == kMacroPlay && !SettingsDatabase::GetInstance().Macros().GetMacro(value, macro)) return false;
    KeyMacroRecord row;
    // The existing row is loaded first so that fields not set below keep their values. The
    // identity is then set again, which also covers a key that had no row yet.
    SettingsDatabase::GetInstance().KeyAssignments().GetKeyMacro(profile, m_shared.CurrentLayer(), keyCode, row);
    row.profile = profile;
    row.fn_layer = m_shared.CurrentLayer();
    row.key_code = keyCode;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_value2 = value2;
    row.macro_value3 = value3;
    row.macro_desc = desc;
    // Type 2 with value 3 and no further values becomes type 1 with value 1. If either extra value
    // is set, the row stays a keyboard key.
    if (type == kKeyboardKey && value == kDisableKeyCode && value2 == 0 && value3 == 0) {
        row.macro_type = kDisabledKey;
        row.macro_value = 1;
    }
    if (!SettingsDatabase::GetInstance().KeyAssignments().UpdateKeyMacro(row)) {
        // The page is refreshed here on failure; after success that is left to the caller, as
        // ApplyCapturedKey does.
        Refresh();
        return TellNotStored();
    }
    return true;
}

bool KeyPage::StoreKeyAssignmentAndSend(int keyCode, int type, int value, const CString& desc, int value2, int value3) {
    return StoreAndSend([&] { return StoreKeyAssignment(keyCode, type, value, desc, value2, value3); });
}

// Returns false in every case, so a store function can report the failure and end with it in one
// statement.
bool KeyPage::TellNotStored() {
    shell_services::TellChangeNotStored(m_host.PageWindow().GetSafeHwnd());
    return false;
}

bool KeyPage::StoreAndSend(const std::function<bool()>& store) {
    bool stored = false;
    // The function given to the host refers to local variables, so it has to run before this call
    // returns. The outcome is passed out through stored, which stays false if the function is not
    // run.
    m_host.StoreChangeAndQueue(kTaskSendKeyMaps, [&] { return stored = store(); });
    return stored;
}

// --- key capture ---

LRESULT KeyPage::OnKeyCaptureEdit(UINT code) {
    // Capture lasts as long as the edit window is open: showing it empties the field and starts
    // the capture, hiding it ends it. Other codes change nothing.
    if (code == BMC_EDIT_SHOWN) {
        if (auto* field = ControlOf<MControlFont>(kIdCaptureField)) field->SetTitle(L"");
        m_host.StartKeyCapture(KeyPageHost::kKeyPageCapture);
    } else if (code == BMC_EDIT_HIDDEN) {
        m_host.EndKeyCapture();
    }
    return 1;
}

void KeyPage::OnKeyCaptured(const InputEventInfo& event) {
    m_capturedKey = event;
    // The main window's decoder has already turned the modifiers and Windows keys into
    // their usages; every other key is a virtual key, also one whose code a modifier's
    // usage shares (VK_OEM_102 is 226, as left Alt). Media and browser keys carry
    // consumer usages.
    m_capturedKeyType = (event.code >= kConsumerFirstKey && event.code <= kConsumerLastKey) ? kMediaKey : kKeyboardKey;
    // The type above is chosen from the code as it arrived: VK_VOLUME_MUTE, 173, lies within 166
    // to 183 and is a media key, while the virtual key 65 is a keyboard key. From here on
    // m_capturedKey holds a usage in both cases, which is what gets stored.
    if (!event.codeIsUsage) {
        m_capturedKey.code = KeyCodeTable::Instance().VirtualKeyToUsage(event.code);
        m_capturedKey.codeIsUsage = 1;
    }
    if (auto* field = ControlOf<MControlFont>(kIdCaptureField)) field->SetTitle(event.name);
}

LRESULT KeyPage::ApplyCapturedKey() {
    KeyboardCtrl* picture = Picture();
    // A missing picture counts as no selected key and leads to the same message.
    const int key = picture ? picture->GetCurrentKeyValue() : 0;
    if (key < 1) {
        shell_services::ShowMessageBox(m_host.PageWindow().GetSafeHwnd(), Text(kTextSelectKeyFirst), Text(kTextCustomKey), 0);
        return 0;
    }
    // An empty name means that no key has been captured yet, so there is nothing to assign.
    if (m_capturedKey.name.IsEmpty()) return 0;
    if (!StoreKeyAssignmentAndSend(key, m_capturedKeyType, m_capturedKey.code, m_capturedKey.name)) return 0;
    Refresh();
    return 1;
}

// --- profile menu and presets ---

LRESULT KeyPage::ShowProfileMenu() {
    OpenProfileMenu();
    return 1;
}

// The menu opens at the button's rectangle. The global function is called with its scope written
// out, because the member of the same name would hide it.
bool KeyPage::OpenProfileMenu() {
    MControl* button = Control(kIdProfileMenu);
    if (!button) return false;
    ::ShowProfileMenu(m_host.PageWindow(), button->GetRect(), WM_KEYPAGE_MENU, 120);
    return true;
}

LRESULT KeyPage::OnMenuCommand(LPARAM item) {
    // The host gets the item first; the layout presets are tried just for items it does not take.
    // Unknown items change nothing and still return 1.
    if (m_host.RunProfileMenuCommand(item)) return 1;
    switch (item) {
    case kLayoutPresetWindows:
    case kLayoutPresetWindows2: ApplyLayoutPreset(kPresetWin); break;
    case kLayoutPresetMac: ApplyLayoutPreset(kPresetMac); break;
    case kLayoutPresetDvorak: ApplyLayoutPreset(kPresetDvorak); break;
    case kLayoutPresetColemak: ApplyLayoutPreset(kPresetColemak); break;
    case kLayoutPresetWorkman: ApplyLayoutPreset(kPresetWorkman); break;
    default: break;
    }
    return 1;
}

void KeyPage::ApplyLayoutPreset(int preset) {
    // Sent also when no row could be read, as the key maps stand.
    StoreAndSend([&] { return StoreLayoutPreset(preset) || TellNotStored(); });
    // Outside the store function, so the picture is brought up to date whether or not the rows
    // were stored.
    Refresh();
}

// Each row is rebuilt from the key's own code and not from its present assignment, so presets do
// not add up: Colemak after Dvorak gives plain Colemak. Rows exist just for the current layer, and
// without a profile the list stays empty.
bool KeyPage::StoreLayoutPreset(int preset) {
    const int profile = m_host.SelectedKeyProfile();
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    RecordList<KeyMacroRecord> rows;
    // Rows that could not be read are left as they are.
    if (profile > 0) (void)db.KeyAssignments().GetKeyMacrosOfLayer(profile, m_shared.CurrentLayer(), rows);
    std::vector<KeyMacroRecord> changed;   // stored all together or not at all
    for (const auto& row : rows) {
        const int code = row->key_code;
        row->macro_type = kKeyboardKey;
        row->macro_value = code;
        row->macro_desc = KeyName(code);
        // The Fn key keeps its layer switch in all presets, so the layer stays reachable.
        if (code == kFnKeyCode) {
            row->macro_type = kSpecialFunction;
            row->macro_value = kFirstFunctionLayer;
        } else {
            // Stays null for the Windows preset, which leaves the key with its own code set above,
            // and for MAC, which writes its rows directly. With Dvorak, key 20 finds {20, 52} and
            // its row gets value 52 and the name of usage 52.
            const UsageChange* change = nullptr;
            switch (preset) {
            case kPresetMac:
                for (const MacKey& mac : kMacKeys) {
                    if (mac.from == code) {
                        row->macro_value = mac.to;
                        row->macro_desc = mac.name;
                    }
                }
                break;
            case kPresetDvorak: change = FindChange(kDvorak, code); break;
            case kPresetColemak: change = FindChange(kColemak, code); break;
            case kPresetWorkman: change = FindChange(kWorkman, code); break;
            default: break;
            }
            if (change) {
                row->macro_value = change->to;
                row->macro_desc = KeyName(change->to);
            }
        }
        // Rows the preset does not move are stored too, since they may have held another
        // assignment before.
        changed.push_back(*row);
    }
    // An empty list counts as stored, so ApplyLayoutPreset shows no message for it.
    return changed.empty() || db.KeyAssignments().UpdateKeyMacros(changed);
}

// --- routing ---

bool KeyPage::Route(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result) {
    // The capture field comes first and takes all its codes, because it reports its edit window
    // opening and closing and not clicks. The pickers also see every code; the buttons below react
    // to clicks alone.
    if (ctrlId == kIdCaptureField) {
        result = OnKeyCaptureEdit(code);
        return true;
    }
    if (RoutePickerMessage(ctrlId, code, wParam, result)) return true;
    if (code != BMC_CLICK) return false;
    switch (ctrlId) {
    case kIdProfileMenu: result = ShowProfileMenu(); return true;
    case kIdResetKey: {
        const int key = SelectedPictureKey();
        // Without a selected key the click is still handled, with result 0, and is not passed on.
        result = 0;
        if (key > 0) {
            AssignKeyToSelected(key);
            result = 1;
        }
        return true;
    }
    case kIdResetLayer: result = ConfirmResetKeyAssignments(); return true;
    case kIdApplyCapture: result = ApplyCapturedKey(); return true;
    default: return false;
    }
}
