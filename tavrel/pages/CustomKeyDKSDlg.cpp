/*
 * Runs the editor window in which one advanced key is set up, from picking its key to storing it.
 * SetEditTarget comes first, since InitUI branches on its values: a new key starts with the
 * key-choice stage, and ConfirmKeyChoice then runs InitUI again for the settings panel, while a
 * stored key goes straight to the panel and is loaded into it. Apply gathers the controls into
 * AdvancedKeySettings, stores the record and posts its id to the page, which does the binding.
 * Panels differ by kind, so shared methods look each control up and skip those that do not exist.
 */
#include "CustomKeyDKSDlg.h"

#include "AdvancedKeyBindings.h"
#include "AppMessage.h"
#include "CArea.h"
#include "CCheckButton.h"
#include "ChangeNotStored.h"
#include "CustomKeyDKSTipsDlg.h"
#include "KeyCodeTable.h"
#include "KeyDKSCtrl.h"
#include "KeyFuncControl.h"
#include "KeyLayerCtrl.h"
#include "KeyMTCtrl.h"
#include "KeySOCDCtrl.h"
#include "KeySlotRow.h"
#include "KeyValueList.h"
#include "LanguageText.h"
#include "TextContrast.h"
#include "MButton.h"
#include "MEdit.h"
#include "MSlider.h"
#include "MText.h"
#include "Manager.h"
#include "RecordList.h"
#include "SettingsDatabase.h"
#include "UIMessageBox.h"
#include "WindowScale.h"

namespace {
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr UINT kClickCode = 2;
// The capture edit's codes on which OnCaptureEdit starts and ends the keyboard hook.
constexpr UINT kEditShownCode = 30;
constexpr UINT kEditHiddenCode = 29;
// Value of m_captureState while hooked keys are recorded; it is 0 otherwise.
constexpr int kCapturing = 3;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kGrey = 0xFF969696;
constexpr Gdiplus::ARGB kBlack = 0xFF000000;
constexpr UINT kCentre = 1;
// The DKS slot control keeps its action cells of slot s from record 16 + 4 s.
constexpr int kFirstActionCell = 16;
// In the DKS control records 0 to 3 are the slots and 4 to 7 the travels of the four stages.
constexpr int kFirstStageHeader = 4;
constexpr int kDksSlots = 4;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }
CString KeyName(int code) { return KeyCodeTable::Instance().UsageToKeyName(code); }

// A position counts fiftieths of a millimetre: 10 gives 0.20mm and 25 gives 0.50mm. The DKS stage
// travels use tenths instead and are not formatted here.
CString TravelText(int position) {
    CString text;
    text.Format(L"%0.2fmm", position / 50.0);
    return text;
}

void DefaultChoiceMessage(HWND owner, const CString& text, const CString& title) {
    ShowMessageBox(owner, text, title, 0);
}
// One function shared by every editor, created with the default on first use, so it can be
// replaced before an editor exists.
CustomKeyDKSDlg::ChoiceMessage& ChoiceMessageFunction() {
    static CustomKeyDKSDlg::ChoiceMessage message = DefaultChoiceMessage;
    return message;
}

// Title and description texts of the key-choice stage, by kind.
constexpr int kKindTitleText = 2000;
constexpr int kKindDescriptionText = 2050;
}  // namespace

// An empty message puts the default box back, so ConfirmKeyChoice has a function to call either
// way.
void CustomKeyDKSDlg::SetChoiceMessage(ChoiceMessage message) {
    ChoiceMessageFunction() = message ? std::move(message) : ChoiceMessage(DefaultChoiceMessage);
}

CustomKeyDKSDlg::CustomKeyDKSDlg() = default;

CustomKeyDKSDlg::~CustomKeyDKSDlg() = default;

// Loops are counted rather than flagged, because one may start inside another; only the end of the
// outermost counts as the end.
CustomKeyDKSDlg::ModalLoop::ModalLoop(CustomKeyDKSDlg& editor) : m_editor(editor) { ++m_editor.m_modalLoops; }

// Once the last loop ends, an editor told to close meanwhile reports to the page. The message is
// posted, not sent, because the handler that ran the loop still has to return through this object
// before the page may free it.
CustomKeyDKSDlg::ModalLoop::~ModalLoop() {
    if (--m_editor.m_modalLoops == 0 && m_editor.m_closeAfterLoop && m_editor.m_mainWindow)
        ::PostMessageW(m_editor.m_mainWindow, WM_ADVKEY_EDITOR_DONE, 0, 0);
}

// Only hides the window and leaves a mark for the ModalLoop destructor. Destroying the window here
// would pull it away from the handler still waiting in the loop.
void CustomKeyDKSDlg::CloseAfterModalLoop() {
    m_closeAfterLoop = true;
    if (m_hWnd && ::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

// A nonzero newKey starts with the key choice, and the page then passes 0 for keyValue and
// macroId. A macroId above 0 names the stored record to load and later to overwrite.
void CustomKeyDKSDlg::SetEditTarget(int kind, int profile, int keyValue, int macroId, int newKey) {
    m_kind = kind;
    m_profile = profile;
    m_keyValue = keyValue;
    m_macroId = macroId;
    m_newKey = newKey;
}

// The parent is remembered before Create, so handlers that run during creation already have a
// window to post to.
HWND CustomKeyDKSDlg::CreateChildWindow(HWND parent, CRect rect) {
    m_mainWindow = parent;
    HWND window = Create(parent, L"CustomKeyDKSDlg", kChildStyle, 0, rect);
    ShowWindow(SW_SHOW);
    return window;
}

// The editor sits at a fixed place on the page, so dragging is turned off, and it takes the page's
// bottom colour as its fill.
BOOL CustomKeyDKSDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    EnableWndDrag(FALSE);
    const COLORREF back = Manager::m_bottom_bkcolor.ToCOLORREF();
    m_PaintManager.SetBackColor(back, back);
    return 1;
}

BOOL CustomKeyDKSDlg::OnNcActivate(BOOL active) { return MDialog::OnNcActivate(active); }

// The editor has the fixed size of its place on the page.
void CustomKeyDKSDlg::UISize(CRect) {}

// Returns null when the control could not be made, so callers test the result before styling it
// further. Wrapping takes effect only if the control is an MText.
MControlFont* CustomKeyDKSDlg::AddText(UINT id, CRect rect, const CString& text, int size, bool bold, bool visible,
                                       Gdiplus::ARGB colour, bool wrap) {
    auto* label = dynamic_cast<MControlFont*>(CreateControl(L"MText", id, rect, text, visible, TRUE));
    if (!label) return nullptr;
    // Every text reads on the editor's fill: the grey of the hints is lightened as far
    // as that takes.
    label->SetTextColor(text_contrast::ReadableOn(Gdiplus::Color(colour), {Manager::m_bottom_bkcolor}));
    label->SetFont(bold ? L"SourceHanSansCN-Bold" : L"SourceHanSansCN-Regular", size,
                   bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular);
    if (auto* multi = dynamic_cast<MText*>(label); multi && wrap) multi->EnableMultiLine(TRUE);
    return label;
}

CRect CustomKeyDKSDlg::SlotRow(int left, int top, int right) {
    return CRect(left, top, right, top + KeySlotGeometry::kRowHeight);
}

// Each caption is as wide as the pitch and centred on its slot, so neighbours meet without
// overlapping: with a pitch of 80, caption 1 is centred 80 pixels right of caption 0 and reaches
// 40 pixels to either side.
MControlFont* CustomKeyDKSDlg::AddSlotCaption(UINT id, CRect slots, int pitch, int index, const CString& text,
                                              bool bold) {
    // Right above the slot as the control draws it, a little below the control's top.
    constexpr int kCaptionHeight = 20;
    const int centre = slots.left + KeySlotGeometry::kLeft + KeySlotGeometry::kSize / 2 + index * pitch;
    const int bottom = slots.top + KeySlotGeometry::kTop;
    auto* caption = AddText(id, CRect(centre - pitch / 2, bottom - kCaptionHeight, centre + pitch / 2, bottom), text, 12, bold);
    if (caption) caption->SetAlignment(kCentre);
    return caption;
}

// withPrecision applies the editor's m_precision; the hold-time slider goes without it because it
// moves in whole steps. Returns null when the control could not be made.
MSlider* CustomKeyDKSDlg::AddSlider(UINT id, CRect rect, int minimum, int maximum, int position, bool withPrecision,
                                    bool visible) {
    auto* slider = dynamic_cast<MSlider*>(CreateControl(L"MSlider", id, rect, L"", visible, TRUE));
    if (!slider) return nullptr;
    slider->SetShowText(FALSE);
    if (withPrecision) slider->SetPrecision(m_precision);
    slider->SetMinProgress(minimum);
    slider->SetMaxProgress(maximum);
    slider->SetProgress(position);
    return slider;
}

void CustomKeyDKSDlg::SetTravelLabel(UINT labelId, int position) {
    if (auto* label = Control<MControlFont>(labelId)) label->SetTitle(TravelText(position));
}

// Runs once for a stored key and twice for a new one: first with m_newKey set, for the key choice,
// then from ConfirmKeyChoice with it cleared, for the panel.
void CustomKeyDKSDlg::InitUI(CRect client) {
    // After a key choice this part already stands from the first pass and the Cancel button simply
    // stays, so it is skipped.
    if (!m_choiceBuilt) {
        if (auto* line = dynamic_cast<CRoundArea*>(
                CreateControl(L"CRoundArea", kIdSeparator, CRect(0, 60, client.right - 10, 62), L"", FALSE, TRUE))) {
            line->SetRound(TRUE);
        }
        if (auto* cancel = dynamic_cast<MButton*>(CreateControl(
                L"MButton", kIdCancel, CRect(client.right - 300, 5, client.right - 160, 35), Text(21), TRUE, TRUE))) {
            cancel->SetImage(L"btn_apply.png", 4);
            cancel->SetTextColor(Gdiplus::Color(kWhite));
            cancel->SetFont(L"SourceHanSansCN-Bold", 12, Gdiplus::FontStyleBold);
        }
    }
    // Stops before the panel and before loading: a new key has no kept settings, and its key is
    // still to be picked.
    if (m_newKey) {
        BuildKeyChoiceStage(client);
        m_choiceBuilt = 1;
        return;
    }
    HideKeyChoice();
    if (auto* apply = dynamic_cast<MButton*>(CreateControl(
            L"MButton", kIdApply, CRect(client.right - 150, 5, client.right - 10, 35), Text(39), TRUE, TRUE))) {
        apply->SetImage(L"btn_apply.png", 4);
        apply->SetTextColor(Gdiplus::Color(kWhite));
        apply->SetFont(L"SourceHanSansCN-Bold", 12, Gdiplus::FontStyleBold);
    }
    switch (m_kind) {
    case kEditDks:
    case kEditMt:
    case kEditTgl: BuildBindingPanel(client); break;
    case kEditRs: BuildRsPanel(client); break;
    case kEditSocd: BuildSocdPanel(client); break;
    case kEditOks: BuildOksPanel(client); break;
    default: break;
    }
    if (IsKeyPairKind(m_kind)) ShowPairKeyNames();
    // Must follow the building of the panel, since loading writes straight into its controls and
    // passes over those it does not find.
    LoadAdvancedKey();
    m_PaintManager.Invalidate();
}

void CustomKeyDKSDlg::BuildKeyChoiceStage(CRect client) {
    if (auto* next = dynamic_cast<MButton*>(CreateControl(
            L"MButton", kIdNext, CRect(client.right - 150, 5, client.right - 10, 35), Text(42), TRUE, TRUE))) {
        next->SetImage(L"btn_apply.png", 4);
        next->SetTextColor(Gdiplus::Color(kWhite));
        next->SetFont(L"SourceHanSansCN-Bold", 12, Gdiplus::FontStyleBold);
    }
    // A kind out of range borrows the DKS texts so that the text ids stay within their blocks;
    // m_kind itself is not changed.
    const int kind = (m_kind >= kEditDks && m_kind <= kEditOks) ? m_kind : kEditDks;
    const bool pair = IsKeyPairKind(kind);
    // Text ids count from kind 1: kind 3 takes title 2002 and description 2052.
    if (auto* title = AddText(kIdKindTitle, CRect(20, 10, 700, 40), Text(kKindTitleText + kind - 1), 18, false)) {
        title->SetFont(L"SourceHanSansCN-Regular", 18, Gdiplus::FontStyleRegular);
    }
    if (auto* text = AddText(kIdKindText, CRect(20, 70, 900, 170), Text(kKindDescriptionText + kind - 1), 16, false,
                             true, kWhite, true)) {
        text->SetAlignment(0);
    }
    // Each label stands over its key cell (the picked-key cells lie 75 pixels apart).
    constexpr int kKeyCellPitch = 75;
    AddText(kIdFirstKeyLabel, CRect(20, 185, 20 + kKeyCellPitch, 210), Text(745), 14, false);
    AddText(kIdSecondKeyLabel, CRect(20 + kKeyCellPitch, 185, 20 + 2 * kKeyCellPitch, 210), Text(746), 14, false, pair);
    // Only a pair gets a second cell, and a wider row for it; SetPickedKeys fills in the names as
    // keys are picked.
    if (auto* keys = dynamic_cast<KeySOCDCtrl*>(
            CreateControl(L"KeySOCDCtrl", kIdPickedKeys, SlotRow(20, 215, pair ? 400 : 200), L"", TRUE, TRUE))) {
        keys->SetCtrlType(8);
        keys->SetTextColor(Gdiplus::Color(kBlack));
        keys->SetFont(L"SourceHanSansCN-Bold", 12, Gdiplus::FontStyleBold);
        keys->AddItem(L"", 1);
        if (pair) keys->AddItem(L"", 2);
        keys->SetSelectItem(0);
    }
}

// Depends on the ids from kIdKindTitle to kIdNext being consecutive, so a control added to the
// choice stage needs an id in that range or it stays visible over the panel. The controls are
// hidden, not destroyed, because this runs within the click of the Next button itself.
void CustomKeyDKSDlg::HideKeyChoice() {
    if (!m_choiceBuilt) return;
    for (UINT id = kIdKindTitle; id <= kIdNext; ++id) {
        if (MControl* control = GetControl(id)) control->SetVisible(FALSE);
    }
}

// keyValue holds one key or a packed pair. It is kept even when the choice stage is not showing,
// as ApplyAdvancedKey stores m_keyValue; only the display depends on the stage.
void CustomKeyDKSDlg::SetPickedKeys(int keyValue) {
    m_keyValue = keyValue;
    if (!m_choiceBuilt || !m_newKey) return;
    auto* keys = Control<KeySOCDCtrl>(kIdPickedKeys);
    if (!keys) return;
    const int first = PairFirstKey(keyValue);
    const int second = PairSecondKey(keyValue);
    keys->SetItemValue(0, KeyName(first), first, 0);
    keys->SetItemValue(1, KeyName(second), second, 0);
    keys->UpdateControl(FALSE, TRUE);
}

// A pair needs both of its keys, and the other kinds need a positive key value. If that fails, the
// message is shown and the choice stage stays as it was, so the user can go on picking.
void CustomKeyDKSDlg::ConfirmKeyChoice() {
    const bool valid = IsKeyPairKind(m_kind) ? (PairFirstKey(m_keyValue) != 0 && PairSecondKey(m_keyValue) != 0)
                                             : (m_keyValue > 0 && m_kind >= kEditDks && m_kind <= kEditTgl);
    if (!valid) {
        // The message box runs its own loop, during which the page may drop this editor. The guard
        // makes the page hide it and free it later.
        ModalLoop loop(*this);
        ChoiceMessageFunction()(m_mainWindow, Text(2100), Text(2101));
        return;
    }
    // Cleared before InitUI, which would otherwise build the choice stage a second time.
    m_newKey = 0;
    CRect client;
    m_PaintManager.GetClientRect(client);
    InitUI(client);
    ::PostMessageW(m_mainWindow, WM_DRAGOVER_NOTIFY, 0, 0);
}

// Serves DKS, MT and TGL only: the heading table has three entries indexed by m_kind - 1, so MT,
// kind 2, takes 702. InitUI sends no other kind here.
void CustomKeyDKSDlg::BuildBindingPanel(CRect client) {
    static const int kHeadings[] = {701, 702, 710};
    AddText(kIdHeading, CRect(20, 10, 300, 40), Text(kHeadings[m_kind - 1]), 18, true);
    if (auto* tips = dynamic_cast<MButton*>(CreateControl(L"CImageButton", kIdTips, CRect(310, 12, 336, 38), L"",
                                                          TRUE, TRUE))) {
        tips->SetImage(L"img_btn_tips.png", 4);
        tips->SetTooltip(Text(700));
    }
    if (auto* line = dynamic_cast<CRoundArea*>(
            CreateControl(L"CRoundArea", kIdSeparator, CRect(405, 10, 407, client.bottom - 10), L"", TRUE, TRUE))) {
        line->SetColor(Gdiplus::Color(kGrey));
    }
    if (m_kind == kEditDks) {
        if (auto* slots = dynamic_cast<KeyDKSCtrl*>(
                CreateControl(L"KeyDKSCtrl", kIdDksSlots, CRect(10, 50, 400, client.bottom - 5), L"", TRUE, TRUE))) {
            // The slots' key names and the stage travels are written on the dark editor.
            slots->SetTextColor(Gdiplus::Color(kWhite));
            slots->InitItem();
        }
    } else if (m_kind == kEditMt) {
        AddText(kIdMtText, CRect(20, 45, 395, 85), Text(703), 12, false, true, kGrey, true);
        // Tap and Hold stand over the slots they name (mod-tap slots are 80 pixels apart).
        const CRect slotRow = SlotRow(20, 115, 390);
        AddSlotCaption(kIdSlot0Label, slotRow, 80, 0, Text(705), false);
        AddSlotCaption(kIdSlot1Label, slotRow, 80, 1, Text(704), false);
        if (auto* slots = dynamic_cast<KeyMTCtrl*>(CreateControl(L"KeyMTCtrl", kIdMtSlots, slotRow, L"", TRUE, TRUE))) {
            slots->SetCtrlType(2);
            slots->AddItem(L"", 1);
            slots->AddItem(L"", 2);
            slots->SetSelectItem(0);
        }
        AddText(kIdHoldText, CRect(20, 185, 340, 207), Text(706), 14, false, true, kWhite, true);
        if (auto* reset = dynamic_cast<MButton*>(
                CreateControl(L"CImageButton", kIdHoldReset, CRect(360, 183, 384, 207), L"", TRUE, TRUE))) {
            reset->SetImage(L"img_btn_reset.png", 4);
            reset->SetTooltip(Text(707));
        }
        // The start position 20 and the text 200ms belong together, one step being 10 ms. The
        // reset button in OnMessage repeats both values, so a new default has to be changed there
        // too.
        AddSlider(kIdHoldSlider, CRect(20, 218, 300, 238), 1, 100, 20, false);
        AddText(kIdHoldLabel, CRect(310, 213, 390, 241), L"200ms", 14, false);
        AddText(kIdHoldUnit, CRect(20, 248, 390, 270), Text(708), 12, false);
        AddText(kIdHoldNote, CRect(20, 272, 390, client.bottom - 5), Text(709), 12, false, true, kGrey, true);
    } else {
        // TGL uses the same slot and text ids as MT, which lets PutKeyInSlot, CollectSettings and
        // LoadAdvancedKey treat both kinds alike.
        AddText(kIdMtText, CRect(20, 45, 395, 115), Text(711), 12, false, true, kGrey, true);
        if (auto* slots = dynamic_cast<KeyMTCtrl*>(
                CreateControl(L"KeyMTCtrl", kIdMtSlots, SlotRow(20, 125, 200), L"", TRUE, TRUE))) {
            slots->SetCtrlType(4);
            slots->AddItem(L"", 1);
            slots->SetSelectItem(0);
        }
    }
    BuildKeyPicker(client);
}

// The palette and the value list cover the same area, so only one may be visible at a time; the
// palette starts visible. The capture controls are created hidden as well.
void CustomKeyDKSDlg::BuildKeyPicker(CRect client) {
    const CRect area(420, 85, client.right - 10, client.bottom - 5);
    if (auto* tabs = dynamic_cast<KeyTypeTab*>(
            CreateControl(L"KeyTypeTab", kIdFunctionTabs, CRect(420, 45, client.right - 10, 81), L"", TRUE, TRUE))) {
        tabs->SetFont(L"AlibabaPuHuiTi-Bold", 16, Gdiplus::FontStyleBold);
        tabs->SetItemWidthAndHeight(120, 36);
        tabs->AddKeyType(Text(120), 0);
        tabs->SetSelectKeyType(0);
    }
    if (auto* palette = dynamic_cast<KeyFuncControl2*>(CreateControl(L"KeyFuncControl2", kIdPalette, area, L"", TRUE, TRUE))) {
        palette->SetFont(Manager::GetFontName(), 10, Gdiplus::FontStyleRegular);
        palette->SetTextColor(Gdiplus::Color(kWhite));
        palette->InitItemInfo();
    }
    if (auto* list = dynamic_cast<MControlFont*>(CreateControl(L"KeyValueList2", kIdValueList, area, L"", FALSE, TRUE))) {
        list->SetFont(Manager::GetFontName(), 9, Gdiplus::FontStyleRegular);
    }
    AddText(kIdCaptureTitle, CRect(440, 100, 600, 130), Text(795), 14, false, false);
    CreateControl(L"MEdit", kIdCaptureEdit, CRect(440, 135, 700, 170), L"", FALSE, TRUE);
    CreateControl(L"MButton", kIdCaptureOk, CRect(710, 135, 800, 170), Text(20), FALSE, TRUE);
}

// The key goes to the cell the slot control holds as current. dksSecond reaches only the DKS
// control; MT and TGL slots are given 0.
void CustomKeyDKSDlg::PutKeyInSlot(const CString& name, int code, int dksSecond) {
    if (m_kind == kEditDks) {
        if (auto* slots = Control<KeyDKSCtrl>(kIdDksSlots)) {
            slots->SetCurValue(name, code, dksSecond);
            slots->UpdateControl(FALSE, TRUE);
        }
    } else if (auto* slots = Control<KeyMTCtrl>(kIdMtSlots)) {
        slots->SetCurValue(name, code, 0);
        slots->UpdateControl(FALSE, TRUE);
    }
}

// Without a current palette item nothing changes. Only the name and the code are used, and 2 goes
// along as the second value for DKS.
void CustomKeyDKSDlg::OnPalettePicked() {
    auto* palette = Control<KeyGridPalette>(kIdPalette);
    int unused = 0, code = 0, modifier = 0, extra = 0;
    CString name;
    if (palette && palette->GetCurItemData(unused, code, modifier, extra, name)) PutKeyInSlot(name, code, 2);
}

namespace {
// The function kind a value list's entry carries, by the picker's tab index.
int ListEntryKind(int tab, bool dropped, int& value) {
    switch (tab) {
    case 1: return 6;
    // The comma expression clears value and returns kind 0: on this tab and on tab 6 an entry
    // counts only when it is dropped, not when it is clicked.
    case 2: return dropped ? 2 : (value = 0, 0);
    case 3:
    case 4:
        // The five values 300 to 304 all become 64, so 302 is handed on as 64; other values pass
        // unchanged.
        if (value >= 300 && value <= 304) value = 64;
        return 12;
    case 5: return 3;
    case 6: return dropped ? 5 : (value = 0, 0);
    default: value = 0; return 0;
    }
}
}  // namespace

// ListEntryKind may rewrite value through its reference, so it has to run before the key is put in
// the slot. The kind matters only to DKS; other editors pass 0.
void CustomKeyDKSDlg::OnValueListPicked() {
    auto* list = Control<KeyValueList2>(kIdValueList);
    auto* tabs = Control<KeyTypeTab>(kIdFunctionTabs);
    if (!list) return;
    CString name;
    int group = 0;
    int value = static_cast<int>(list->GetSelectKeyValue(name, group));
    const int kind = ListEntryKind(tabs ? tabs->GetSelectItem() : 0, false, value);
    PutKeyInSlot(name, value, m_kind == kEditDks ? kind : 0);
}

// Tab 0, or no tab control at all, means that the drop came from the palette. On the other tabs
// the entry comes from the value list and is marked as dropped, which lets tabs 2 and 6 deliver
// their value.
LRESULT CustomKeyDKSDlg::OnDrop() {
    auto* tabs = Control<KeyTypeTab>(kIdFunctionTabs);
    const int tab = tabs ? tabs->GetSelectItem() : 0;
    if (tab != 0) {
        auto* list = Control<KeyValueList2>(kIdValueList);
        if (!list) return 1;
        CString name;
        int group = 0;
        int value = static_cast<int>(list->GetSelectKeyValue(name, group));
        const int kind = ListEntryKind(tab, true, value);
        PutKeyInSlot(name, value, m_kind == kEditDks ? kind : 0);
        return 1;
    }
    OnPalettePicked();
    return 1;
}

LRESULT CustomKeyDKSDlg::OnDragOver(LPARAM screenPoint) {
    // The halves are read as signed 16-bit numbers, because a monitor left of or above the primary
    // one has negative screen coordinates: 0xFFF6 must become -10, not 65526.
    POINT point{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    WindowScale::ScreenToComposed(m_hWnd, &point);
    if (auto* dks = Control<KeyDKSCtrl>(kIdDksSlots)) dks->DragMove(CPoint(point.x, point.y));
    if (auto* mt = Control<KeyMTCtrl>(kIdMtSlots)) mt->DragMove(CPoint(point.x, point.y));
    return 1;
}

// Uses HoldTimeMs, as the packing of the record does, so the label shows the time that would be
// stored.
void CustomKeyDKSDlg::OnHoldTimeChanged() {
    auto* slider = Control<MSlider>(kIdHoldSlider);
    auto* label = Control<MControlFont>(kIdHoldLabel);
    if (!slider || !label) return;
    CString text;
    text.Format(L"%dms", HoldTimeMs(slider->GetProgress()));
    label->SetTitle(text);
}

// The hook exists only while a capture is running: the first code clears the edit and installs it,
// the second destroys it and stops the recording. Other codes change nothing.
void CustomKeyDKSDlg::OnCaptureEdit(UINT code) {
    if (code == kEditShownCode) {
        if (auto* edit = Control<MControlFont>(kIdCaptureEdit)) edit->SetControlTitle(L"");
        m_hook = std::make_unique<KeyboardHook>();
        m_hook->Subscribe(m_hWnd, WM_HOOKKEY);
        if (!m_hook->IsInstalled()) m_hook->Install();
        m_captureState = kCapturing;
    } else if (code == kEditHiddenCode) {
        m_hook.reset();
        m_captureState = 0;
    }
}

// lParam is the address of the hook's key data and is read only during this call; everything kept
// afterwards is copied into event. A null address gives 0, and all other paths return 1.
LRESULT CustomKeyDKSDlg::OnHookKey(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    if (!IsHookKeyMessage(wParam)) return 1;
    InputEventInfo event = DecodeHookKeyEvent(KeyEventForm::kAdvancedKeyEditor, wParam,
                                              *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
    if (event.released) {
        m_heldKeys.erase(event.code);
    } else {
        // emplace succeeds only for a key not yet held: the first press gets kind 2, and the
        // repeats while it stays down get 0. The release above erases the key, so the next press
        // counts as first again.
        event.kind = m_heldKeys.emplace(event.code, 1).second ? 2 : 0;
    }
    if (m_captureState == kCapturing) {
        m_capturedKey = event;
        // The hook reports virtual keys while the slots work with usage codes, so the code is
        // converted. m_heldKeys keeps the virtual key, which the release must match.
        m_capturedKey.code = KeyCodeTable::Instance().VirtualKeyToUsage(event.code);
        if (auto* edit = Control<MControlFont>(kIdCaptureEdit)) edit->SetControlTitle(event.name);
    }
    return 1;
}

// The help window runs a loop of its own, so the guard covers Show: a page that drops the editor
// meanwhile hides it, and Show can still return into it.
void CustomKeyDKSDlg::ShowTips() {
    CustomKeyDKSTipsDlg tips(m_kind);
    ModalLoop loop(*this);
    tips.Show(m_mainWindow);
}

// Asks for the controls of every kind. Those the current panel lacks leave the defaults of
// AdvancedKeySettings standing, and FillAdvancedKeyColumns later uses only the fields of the kind
// being edited.
AdvancedKeySettings CustomKeyDKSDlg::CollectSettings() {
    AdvancedKeySettings s;
    if (auto* dks = Control<KeyDKSCtrl>(kIdDksSlots)) {
        for (int stage = 0; stage < kDksSlots; ++stage) {
            CString text;
            int value = s.dksTravel[stage], second = 0;
            dks->GetItemValue(kFirstStageHeader + stage, text, value, second);
            s.dksTravel[stage] = value;
        }
        for (int slot = 0; slot < kDksSlots; ++slot) {
            int second = 0;
            dks->GetItemValue(slot, s.slots[slot].name, s.slots[slot].code, second);
        }
    }
    // MT and TGL share this control and write into the same slots array as DKS. A panel has only
    // one of the two slot controls, so they do not overwrite each other.
    if (auto* mt = Control<KeyMTCtrl>(kIdMtSlots)) {
        for (int slot = 0; slot < 2; ++slot) {
            int second = 0;
            mt->GetItemValue(slot, s.slots[slot].name, s.slots[slot].code, second);
        }
    }
    if (auto* slider = Control<MSlider>(kIdHoldSlider)) s.holdSlider = slider->GetProgress();
    if (auto* sw = Control<CSwitchButton>(kIdRsSwitch)) s.rsSwitch = sw->GetCheck();
    if (auto* slider = Control<MSlider>(kIdRsSlider)) s.rsActuation = slider->GetProgress();
    s.socdMode = GetSocdMode();
    if (auto* sw = Control<CSwitchButton>(kIdSocdSwitch)) s.socdSwitch = sw->GetCheck();
    if (auto* slider = Control<MSlider>(kIdSocdSlider)) s.socdActuation = slider->GetProgress();
    s.oksMode = GetOksMode();
    if (auto* slider = Control<MSlider>(kIdOksRapidSlider)) s.oksRapid = slider->GetProgress();
    if (auto* slider = Control<MSlider>(kIdOksActSlider)) s.oksActuation = slider->GetProgress();
    return s;
}

// Order matters: check and pack the settings, store them, post the new id, then close. The page
// binds the id to the key when it handles the posted message.
void CustomKeyDKSDlg::ApplyAdvancedKey() {
    MagneticKeyRecord key;
    key.profile = m_profile;
    key.key_value = m_keyValue;
    key.fn_layer = 0;
    // A mod-tap with an unnamed slot or a toggle without a key ends here: nothing is stored and
    // the editor stays open.
    if (!FillAdvancedKeyColumns(m_kind, CollectSettings(), key)) return;
    std::vector<DksStepRow> steps;
    if (auto* dks = Control<KeyDKSCtrl>(kIdDksSlots); dks && m_kind == kEditDks) {
        for (int slot = 0; slot < kDksSlots; ++slot) {
            DksStepRow step;
            int second = 0;
            dks->GetItemValue(slot, step.name, step.keyCode, second);
            dks->GetItemState(kFirstActionCell + 4 * slot, step.actionMask);
            // A step is added for each of the four slots, empty ones included, because
            // LoadAdvancedKey matches rows to slots by their position alone.
            steps.push_back(step);
        }
    }
    const int stored = StoreAdvancedKey(SettingsDatabase::GetInstance(), m_macroId, key, steps);
    // Zero or below means that the store failed; a positive result is the id of the record.
    if (stored <= 0) {
        // Nothing was kept: the editor closes as cancelled, and the page shows the keys
        // as stored.
        shell_services::TellChangeNotStored(m_mainWindow);
        Cancel();
        return;
    }
    // Set before the message is posted, so the page receives the id of a newly created record and
    // not the 0 the editor began with.
    m_macroId = stored;
    ::PostMessageW(m_mainWindow, WM_ADVKEY_SAVED, 0, m_macroId);
    DoOK();
}

// For a new key, or when the record cannot be read, the panel keeps the defaults it was built
// with. The checks on macro_type tie the values to the record's own type, not to m_kind.
void CustomKeyDKSDlg::LoadAdvancedKey() {
    if (m_macroId <= 0) return;
    MagneticKeyRecord key;
    if (!SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(m_macroId, key)) return;
    AdvancedKeySettings s;
    ReadAdvancedKeyColumns(key, s);
    if (auto* dks = Control<KeyDKSCtrl>(kIdDksSlots); dks && key.macro_type == ADVKEY_DKS) {
        for (int stage = 0; stage < kDksSlots; ++stage) {
            CString text;
            // DKS travels count tenths of a millimetre: a stored 15 reads 1.5mm.
            text.Format(L"%0.1fmm", s.dksTravel[stage] / 10.0);
            dks->SetItemValue(kFirstStageHeader + stage, text, s.dksTravel[stage], 0);
        }
        // Step rows fill the slots there are rows for; the others keep their defaults.
        RecordList<KeyItemRecord> steps;
        (void)SettingsDatabase::GetInstance().KeyAssignments().GetKeyItems(m_macroId, steps);
        for (int slot = 0; slot < kDksSlots && slot < static_cast<int>(steps.size()); ++slot) {
            dks->SetItemValue(slot, steps[slot]->key_name, steps[slot]->key_value, 0);
            dks->SetItemState(kFirstActionCell + 4 * slot, steps[slot]->trigger_state1);
        }
        dks->UpdateControl(FALSE, TRUE);
    }
    if (auto* mt = Control<KeyMTCtrl>(kIdMtSlots)) {
        mt->SetItemValue(0, s.slots[0].name, s.slots[0].code, 0);
        // A toggle has a single cell, so the second is written for MT only.
        if (key.macro_type == ADVKEY_MT) mt->SetItemValue(1, s.slots[1].name, s.slots[1].code, 0);
    }
    if (auto* slider = Control<MSlider>(kIdHoldSlider); slider && key.macro_type == ADVKEY_MT) {
        slider->SetProgress(s.holdSlider);
        CString text;
        // The label shows the stored milliseconds, while the slider holds them divided by 10: a
        // stored 205 reads 205ms with the slider at 20.
        text.Format(L"%dms", key.reserved);
        if (auto* label = Control<MControlFont>(kIdHoldLabel)) label->SetTitle(text);
    }
    switch (key.macro_type) {
    case ADVKEY_RS:
        if (auto* slider = Control<MSlider>(kIdRsSlider)) slider->SetProgress(s.rsActuation);
        SetTravelLabel(kIdRsLabel, s.rsActuation);
        break;
    case ADVKEY_SOCD:
        // socdMode is the mode shifted by four, so dividing by 16 gives the radio's offset: 0x20
        // selects the third one. The radio ids must therefore be consecutive.
        if (auto* radio = Control<CRadioButton>(kIdSocdRadio0 + s.socdMode / 16)) radio->SetCheck(1);
        if (auto* slider = Control<MSlider>(kIdSocdSlider)) slider->SetProgress(s.socdActuation);
        SetTravelLabel(kIdSocdLabel, s.socdActuation);
        break;
    case ADVKEY_OKS:
        // OKS modes begin at 1, hence the extra step back: 0x10 selects the first radio and 0x30
        // the third.
        if (auto* radio = Control<CRadioButton>(kIdOksRadio0 + s.oksMode / 16 - 1)) radio->SetCheck(1);
        if (auto* slider = Control<MSlider>(kIdOksRapidSlider)) slider->SetProgress(s.oksRapid);
        SetTravelLabel(kIdOksRapidLabel, s.oksRapid);
        if (auto* slider = Control<MSlider>(kIdOksActSlider)) slider->SetProgress(s.oksActuation);
        SetTravelLabel(kIdOksActLabel, s.oksActuation);
        break;
    default: break;
    }
}

// Also ends a failed store. The page hears of it by a posted message, so it goes back to idle
// after this call and not in the middle of it.
void CustomKeyDKSDlg::Cancel() {
    ::PostMessageW(m_mainWindow, WM_ADVKEY_CANCELLED, 0, 0);
    DoCancel();
}

// Drag and drop messages come in here and go on to the slot controls; whatever is not handled is
// left to MDialog.
LRESULT CustomKeyDKSDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_KEYDOWN:
        // Esc cancels the editor as its Cancel button does (a repeat is no new press).
        if (wParam == VK_ESCAPE && !(lParam & (1 << 30))) {
            Cancel();
            return 0;
        }
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    case WM_HOOKKEY: return OnHookKey(wParam, lParam);
    case WM_DRAGOVER_NOTIFY: return OnDragOver(lParam);
    case WM_DROP_NOTIFY: return OnDrop();
    default: return MDialog::OnWindowMessage(msg, wParam, lParam);
    }
}

// Sorts in two passes: the first takes controls that report with several codes, such as the
// sliders and the capture edit, and the second takes clicks only. A new control with codes other
// than kClickCode belongs in the first switch, or its messages end at the check between them.
LRESULT CustomKeyDKSDlg::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM) {
    switch (ctrlId) {
    case kIdDksSlots: return 1;
    case kIdHoldSlider: OnHoldTimeChanged(); return 1;
    case kIdCaptureEdit: OnCaptureEdit(code); return 1;
    case kIdRsSlider:
        // This slider updates its label on codes 2 and 8 only, whereas those below do so on every
        // code.
        if (code == 2 || code == 8) OnTravelSliderChanged(ctrlId);
        return 1;
    case kIdSocdSlider:
    case kIdOksRapidSlider:
    case kIdOksActSlider:
    case kIdOksPressSlider:
    case kIdOksReleaseSlider: OnTravelSliderChanged(ctrlId); return 1;
    default: break;
    }
    if (code != kClickCode) return 0;
    switch (ctrlId) {
    case kIdNext: ConfirmKeyChoice(); break;
    case kIdCancel: Cancel(); break;
    case kIdApply: ApplyAdvancedKey(); break;
    case kIdTips: ShowTips(); break;
    case kIdHoldReset:
        // The label is written here as well, with the same pair of values the panel starts with.
        if (auto* slider = Control<MSlider>(kIdHoldSlider)) slider->SetProgress(20);
        if (auto* label = Control<MControlFont>(kIdHoldLabel)) label->SetTitle(L"200ms");
        break;
    case kIdFunctionTabs:
        // The picker has the palette as its only tab.
        if (MControl* palette = GetControl(kIdPalette)) palette->SetVisible(TRUE);
        if (MControl* list = GetControl(kIdValueList)) list->SetVisible(FALSE);
        break;
    case kIdPalette: OnPalettePicked(); break;
    case kIdValueList: OnValueListPicked(); break;
    default: break;
    }
    (void)wParam;
    return 1;
}
