// The key assignment page's ways of picking a function: the layer and function tabs, the
// catalogue and macro lists, the palette and value list, dropping a catalogue entry on a
// key, and the key-function popup with its pick.
#include <memory>

#include "KeyPage.h"

#include "AppMessage.h"
#include "CArea.h"
#include "CustomKeyFuncCtrlDlg.h"
#include "KeyFuncControl.h"
#include "KeyFuncItemData.h"
#include "KeyFunctionCatalogue.h"
#include "KeyLayerCtrl.h"
#include "KeyPageControls.h"
#include "KeyPictureFill.h"
#include "KeyValueList.h"
#include "KeyPageHost.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "Manager.h"
#include "MDialog.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShowKeepingDrawing.h"
#include "WorkerTask.h"
#include "WindowScale.h"

namespace {
using namespace key_page;
constexpr int kMacroGroup = 3;                // the assignment type of a macro cell
constexpr int kSections = 4;                 // headings 98-101 over the catalogue's sections
// The fifth heading, index 4, comes right after the four section headings. Loops over all headings
// therefore run to i <= kSections, while loops over the sections alone stop at i < kSections.
constexpr UINT kMacroHeading = kIdFirstHeading + kSections;
// One text for each heading index 0 to 4, the last for the macro heading. BuildPickers reads this
// up to index kSections, so another section needs another entry here as well as in kSectionLefts.
constexpr int kHeadingTextIds[] = {122, 123, 124, 125, 126};
constexpr int kSectionLefts[] = {10, 310, 610, 910};
// 6 * 43 - 3 = 255, so the first section's heading runs from 10 to 265 and the next one starts at
// 310.
constexpr int kSectionWidth = 6 * 43 - 3;
constexpr int kMacroLeft = 400;
constexpr int kMacroWidth = 5 * 73 - 3;
constexpr int kHeadingHeight = 30;
constexpr Gdiplus::ARGB kHeadingTextColor = 0xFF3C3C3C;
constexpr int kLayerTexts[][2] = {{0, 108}, {1, 109}};            // (layer id, text)
constexpr int kFunctionTabs[][2] = {{120, 0}, {121, 1}, {126, 5}};  // (text, id)
constexpr int kFunctionTabWidth = 120, kFunctionTabHeight = 36;
// These are compared with the tab a click passes in and with GetSelectItem, not with the ids in
// kFunctionTabs: the third entry there has id 5, while kMacroTab is 2.
enum FunctionTab : int { kCaptureTab = 0, kCatalogueTab = 1, kMacroTab = 2, kPresetTab = 7 };
constexpr int kKeyboardKey = 2;
constexpr DWORD kNoEntry = static_cast<DWORD>(-1);
constexpr int kPresetItems = 5;            // list items 0-4 run the layout presets

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// The type stored for an entry of the value list by the function tab chosen.
int ValueListType(int tab) {
    // Tabs 3 and 4 share type 12. A tab without a case, such as 0 or 7, gives type 0.
    switch (tab) {
    case 1: return 6;
    case 2: return 2;
    case 3:
    case 4: return 12;
    case 5: return 3;
    case 6: return 5;
    default: return 0;
    }
}
}  // namespace

// Every control starts with an empty rectangle; LayoutPickers places the headings, their panels
// and the lists. Only the two tab strips start visible, the rest waits for
// FillKeyFunctionCatalogue. Each cast also covers a control that could not be made: its setup is
// then skipped.
void KeyPage::BuildPickers(MPanel& page) {
    auto make = [&](const wchar_t* className, UINT id, BOOL visible) { return page.CreateControl(className, id, CRect(), L"", visible, TRUE); };
    if (auto* layers = dynamic_cast<KeyLayerCtrl*>(make(L"KeyLayerCtrl", kIdLayerTabs, TRUE))) {
        layers->SetKeyLayerCtrlType(KEY_LAYER_CTRL_HORIZONTAL);
        layers->SetTextColor(Manager::m_normal_color);
        for (const auto& [layer, text] : kLayerTexts) layers->AddKeyLayer(Text(text), layer);
        layers->SetSelectKeyLayer(0);
    }
    if (auto* tabs = dynamic_cast<KeyTypeTab*>(make(L"KeyTypeTab", kIdFunctionTabs, TRUE))) {
        tabs->SetKeyTypeTabType(KEY_TYPE_TAB_HORIZONTAL);
        tabs->SetTextColor(Manager::m_normal_color);
        tabs->SetItemWidthAndHeight(kFunctionTabWidth, kFunctionTabHeight);
        for (const auto& [text, id] : kFunctionTabs) tabs->AddKeyType(Text(text), id);
        tabs->SetSelectKeyType(0);
    }
    if (auto* palette = dynamic_cast<KeyGridPalette*>(make(L"KeyFuncControl2", kIdPalette, FALSE))) palette->InitItemInfo();
    make(L"KeyValueList", kIdValueList, FALSE);
    if (auto* list = dynamic_cast<MControlFont*>(make(L"KeyValueList2", kIdCatalogue, FALSE))) list->SetTextColor(Manager::m_normal_color);
    // Runs five times, the last time for the macro heading. Heading and panel ids both count up by
    // i, so the panel of a heading is found by adding one fixed difference to the heading's id.
    for (int i = 0; i <= kSections; ++i) {
        if (auto* panel = dynamic_cast<CRoundArea*>(make(L"CRoundArea", kIdFirstHeadingPanel + i, FALSE))) {
            panel->SetColor(Gdiplus::Color(0xFFEBEBEB));
        }
        if (auto* heading = dynamic_cast<MControlFont*>(make(L"MText", kIdFirstHeading + i, FALSE))) {
            heading->SetTitle(Text(kHeadingTextIds[i]));
            heading->SetTextColor(Gdiplus::Color(kHeadingTextColor));   // dark on the light panel
            heading->SetFont(L"AlibabaPuHuiTi-Medium", 14, Gdiplus::FontStyleRegular);
        }
    }
}

void KeyPage::LayoutPickers(CRect area) {
    // The headings stand above the sections of the list, which takes the rest of the area.
    auto place = [&](UINT id, int left, int width) {
        const int x = area.left + left;
        if (MControl* heading = Control(id)) heading->SetRect(CRect(x, area.top, x + width, area.top + kHeadingHeight));
        if (MControl* panel = Control(id + (kIdFirstHeadingPanel - kIdFirstHeading))) {
            // The panel reaches 5 beyond its heading on both sides. With area.left 0 the first
            // heading spans 10 to 265, its panel 5 to 270, and the second panel starts at 305, so
            // panels do not touch.
            panel->SetRect(CRect(x - 5, area.top, x + width + 5, area.top + kHeadingHeight));
        }
    };
    for (int i = 0; i < kSections; ++i) place(kIdFirstHeading + i, kSectionLefts[i], kSectionWidth);
    // At 400 to 762 this overlaps the second and third section headings. That works because a tab
    // shows either the section headings or this one.
    place(kMacroHeading, kMacroLeft, kMacroWidth);
    const CRect list(area.left, area.top + kHeadingHeight, area.right, area.bottom);
    // These controls share one rectangle, so no two of them should be visible at the same time.
    for (UINT id : {kIdCatalogue, kIdPalette, kIdValueList}) {
        if (MControl* control = Control(id)) control->SetRect(list);
    }
}

// Returns whether the message belonged to a picker. result is written only when it did, so the
// caller's value survives a false. Of the handlers only the function tabs use wParam, as the tab
// chosen.
bool KeyPage::RoutePickerMessage(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result) {
    if (code != BMC_CLICK) return false;
    switch (ctrlId) {
    case kIdLayerTabs: result = OnLayerTabs(); return true;
    case kIdFunctionTabs: result = FillKeyFunctionCatalogue(static_cast<int>(wParam)); return true;
    case kIdPalette: result = ApplyKeyFuncControlSelection(); return true;
    case kIdValueList: result = ApplyKeyListSelection(); return true;
    case kIdCatalogue: result = ApplyKeyList2Selection(); return true;
    case kIdOpenPopup: result = ShowKeyFunctionPopup(); return true;
    default: return false;
    }
}

// --- the layer tabs (the advanced-key page's follow them) ---

LRESULT KeyPage::OnLayerTabs() {
    if (auto* layers = ControlOf<KeyLayerCtrl>(kIdLayerTabs)) {
        // Stored before Refresh, which asks for the current layer again and drops labels read for
        // any other layer.
        m_shared.CurrentLayer() = layers->GetSelectKeyLayerID();
        m_host.ShowLayerOnAdvancedKeyPage(m_shared.CurrentLayer());
        Refresh();
    }
    return 1;
}

// Moves the tabs on both pages but, unlike OnLayerTabs, neither stores the layer in m_shared nor
// refreshes the labels. The layer is captured by value because the posted call can run after this
// method has returned.
void KeyPage::SelectLayer(int layer) {
    // Only the tabs show it: a caller on the worker does not wait.
    m_host.PostToUiThread([this, layer] {
        ShowLayer(layer);
        m_host.ShowLayerOnAdvancedKeyPage(layer);
    });
}

void KeyPage::FillKeyboardPicture(const KeyboardLayout& layout) {
    if (KeyboardCtrl* picture = Picture()) FillPictureKeys(*picture, layout);
}

void KeyPage::ShowLayer(int layer) {
    if (auto* tabs = ControlOf<KeyLayerCtrl>(kIdLayerTabs)) tabs->SetSelectKeyLayer(layer);
}

// --- the function tabs ---

LRESULT KeyPage::FillKeyFunctionCatalogue(int tab) {
    // The tabs' controls take turns at one place over the page's unchanging background:
    // each keeps what it drew while another tab is shown.
    auto show = [&](UINT id, BOOL visible) {
        ShowKeepingDrawing(Control(id), visible != FALSE);
    };
    // All that the tabs share is hidden first, so each branch below names only what its own tab
    // shows.
    for (UINT id : {kIdCatalogue, kIdCaptureCaption, kIdCaptureField, kIdOpenPopup, kIdApplyCapture}) show(id, FALSE);
    for (int i = 0; i <= kSections; ++i) {
        show(kIdFirstHeading + i, FALSE);
        show(kIdFirstHeadingPanel + i, FALSE);
    }
    // Returns before the list is touched: the catalogue keeps its entries, and m_catalogueShown
    // still matches them when its tab opens again.
    if (tab == kCaptureTab) {
        for (UINT id : {kIdCaptureCaption, kIdCaptureField, kIdOpenPopup, kIdApplyCapture}) show(id, TRUE);
        return 1;
    }
    auto* list = ControlOf<KeyValueList2>(kIdCatalogue);
    if (!list) return 1;
    list->SetDragDrop(TRUE);
    // Stays empty for a tab that is neither the catalogue nor the macros; FillCatalogue then
    // clears the list.
    std::vector<CatalogueEntry> entries;
    if (tab == kCatalogueTab) {
        for (int i = 0; i < kSections; ++i) {
            show(kIdFirstHeading + i, TRUE);
            show(kIdFirstHeadingPanel + i, TRUE);
        }
        entries = FunctionCatalogue();
    } else if (tab == kMacroTab) {
        show(kMacroHeading, TRUE);
        show(kMacroHeading + (kIdFirstHeadingPanel - kIdFirstHeading), TRUE);
        entries = MacroCatalogue(KeyboardMacros());
    }
    // Filled while still hidden, so the entries of the tab shown before do not appear under the
    // new headings.
    FillCatalogue(std::move(entries));
    show(kIdCatalogue, TRUE);
    return 1;
}

// m_catalogueShown mirrors what the list holds, and equal entries skip the refill and its redraw.
// Code that changes the list's items elsewhere must keep the mirror in step, or a needed refill
// would be skipped.
void KeyPage::FillCatalogue(std::vector<CatalogueEntry> entries) {
    auto* list = ControlOf<KeyValueList2>(kIdCatalogue);
    if (!list) return;
    if (entries != m_catalogueShown) {
        list->ClearAllItems();
        // The entries are read here before they are moved into m_catalogueShown; after the move
        // they must not be used.
        for (const CatalogueEntry& entry : entries) list->AddKeyInfo(entry.group, entry.value, entry.text, CString(), entry.cell);
        m_catalogueShown = std::move(entries);
        list->UpdateControl(TRUE, FALSE);
    }
    // No entry is chosen when a tab opens (a choice redraws the list).
    if (list->GetSelectKeyItem() != kNoEntry) list->SetSelectKeyValue(-1);
}

// Lets drawPage draw the page as it looks with the catalogue tab open, while another tab is the
// one shown. The entries stay in the list afterwards, so opening the tab finds them equal and does
// not refill it.
void KeyPage::DrawFunctionsTabAhead(const std::function<void()>& drawPage) {
    auto* list = ControlOf<KeyValueList2>(kIdCatalogue);
    // Only while the list is not shown (the "Macros" tab shows it too, with its own entries).
    if (!list || list->IsVisible() || SelectedFunctionTab() == kCatalogueTab) return;
    list->SetDragDrop(TRUE);
    FillCatalogue(FunctionCatalogue());
    // Flags only: nothing is asked to repaint, and each control's flag is put back.
    std::vector<std::pair<MControl*, BOOL>> flagged;
    const auto flag = [&](UINT id, BOOL visible) {
        if (MControl* control = Control(id)) {
            flagged.emplace_back(control, control->IsVisible());
            control->SetControlVisible(visible);
        }
    };
    for (UINT id : {kIdCaptureCaption, kIdCaptureField, kIdOpenPopup, kIdApplyCapture}) flag(id, FALSE);
    for (int i = 0; i <= kSections; ++i) {
        // True for indexes 0 to 3 and false for 4, so the macro heading and its panel are left out
        // of this drawing.
        flag(kIdFirstHeading + i, i < kSections);
        flag(kIdFirstHeadingPanel + i, i < kSections);
    }
    flag(kIdCatalogue, TRUE);
    // Must finish its drawing before it returns, since the flags are put back right after it.
    drawPage();
    // Undone in reverse, so a control flagged twice would end with the visibility saved first.
    for (auto it = flagged.rbegin(); it != flagged.rend(); ++it) it->first->SetControlVisible(it->second);
}

// Goes through the whole tab switch. Unchanged macros leave the list's items alone, but the choice
// made in the list is cleared even then.
void KeyPage::RefillMacroCatalogue() {
    if (SelectedFunctionTab() == kMacroTab) FillKeyFunctionCatalogue(kMacroTab);
}

int KeyPage::SelectedFunctionTab() const {
    auto* tabs = ControlOf<KeyTypeTab>(kIdFunctionTabs);
    return tabs ? tabs->GetSelectItem() : kCaptureTab;
}

// Gives 0 without a picture; the callers take 0 or less as no key selected.
int KeyPage::SelectedPictureKey() const {
    KeyboardCtrl* picture = Picture();
    return picture ? picture->GetCurrentKeyValue() : 0;
}

// --- picking an entry for the selected key ---

void KeyPage::LabelKeyOnKeyPage(int key, const CString& text, int type) {
    if (KeyboardCtrl* picture = Picture()) {
        // The text is passed twice, just as the labels from stored rows pass macro_desc twice.
        picture->SetKeyItemInfo(key, text, type, text);
        picture->UpdateControl(TRUE, FALSE);
    }
}

LRESULT KeyPage::ApplyKeyList2Selection() {
    const int key = SelectedPictureKey();
    auto* list = ControlOf<KeyValueList2>(kIdCatalogue);
    if (!list) return 0;
    if (key <= 0) {
        // The layout presets sit on the first five items of a preset tab no strip offers.
        const int item = static_cast<int>(list->GetSelectKeyItem());
        // No choice comes back as kNoEntry, which the cast turns into -1, so the test for item >=
        // 0 turns it away.
        if (SelectedFunctionTab() == kPresetTab && item >= 0 && item < kPresetItems) ApplyLayoutPreset(item);
        return 0;
    }
    CString text;
    int group = 0;
    const DWORD value = list->GetSelectKeyValue(text, group);
    if (value == kNoEntry) return 0;
    if (group == kMacroGroup) {
        // The key shows what the cell shows, as the macro is now (renamed or recorded
        // since the cells were filled).
        text.Empty();
        for (const NumberedMacro& macro : KeyboardMacros()) {
            // The value of a macro cell is the macro's id, which finds the macro even after it was
            // renamed.
            if (macro.macroId == static_cast<int>(value)) text = MacroKeyLabel(macro.name, macro.steps);
        }
    }
    // Stored first and labelled after: when the store fails, the picture keeps the label of the
    // old assignment.
    if (!StoreKeyAssignmentAndSend(key, group, static_cast<int>(value), text)) return 0;
    LabelKeyOnKeyPage(key, text, group);
    return 1;
}

LRESULT KeyPage::ApplyKeyListSelection() {
    const int key = SelectedPictureKey();
    auto* list = ControlOf<KeyValueList>(kIdValueList);
    if (!list) return 0;
    const int tab = SelectedFunctionTab();
    if (key <= 0) {
        const int item = static_cast<int>(list->GetSelectKeyItem());
        if (tab == kPresetTab && item >= 0 && item < kPresetItems) ApplyLayoutPreset(item);
        return 0;
    }
    CString text;
    const DWORD value = list->GetSelectKeyValue(text);
    // This list gives no group with its value, unlike the catalogue, so the type comes from the
    // tab. Tab 5, for example, stores type 3.
    const int type = ValueListType(tab);
    if (value == kNoEntry || !StoreKeyAssignmentAndSend(key, type, static_cast<int>(value), text)) return 0;
    LabelKeyOnKeyPage(key, text, type);
    return 1;
}

// Stores without sending; both callers wrap it in StoreAndSend for that. False means there was no
// palette, no current item, or the store failed.
bool KeyPage::StorePaletteEntry(int key) {
    auto* palette = ControlOf<KeyGridPalette>(kIdPalette);
    int unused = 0, code = 0, kind = 0, flag = 0;
    CString name;
    if (!palette || !palette->GetCurItemData(unused, code, kind, flag, name)) return false;
    return StoreKeyAssignment(key, kKeyboardKey, code, name, kind, flag);
}

LRESULT KeyPage::ApplyKeyFuncControlSelection() {
    const int key = SelectedPictureKey();
    if (key <= 0 || m_host.SelectedKeyProfile() <= 0) return 0;
    // The labels are read back from the database here instead of being set on the one key, and
    // only after a successful store.
    if (StoreAndSend([&] { return StorePaletteEntry(key); })) Refresh();
    return 1;
}

LRESULT KeyPage::OnKeyDroppedOnKeyboard() {
    if (m_host.SelectedKeyProfile() <= 0) return 0;
    KeyboardCtrl* picture = Picture();
    if (!picture) return 1;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The cursor position is in screen coordinates, while the picture looks up its keys in those
    // of the composed page; without this step the wrong key would be found.
    WindowScale::ScreenToComposed(m_host.PageWindow().GetSafeHwnd(), &cursor);
    // The key under the cursor gets the entry, whichever key is selected in the picture.
    const int key = picture->GetKeyCodeByPoint(CPoint(cursor.x, cursor.y));
    if (key <= 0) return 1;
    const bool stored = StoreAndSend([&] {
        if (SelectedFunctionTab() == kCaptureTab) return StorePaletteEntry(key);
        auto* list = ControlOf<KeyValueList2>(kIdCatalogue);
        if (!list) return false;
        CString text;
        int group = 0;
        const DWORD value = list->GetSelectKeyValue(text, group);
        // An entry without text is refused here, and a macro cell's text is stored as the list
        // gives it, without the fresh lookup a click makes.
        return value != kNoEntry && !text.IsEmpty() && StoreKeyAssignment(key, group, static_cast<int>(value), text);
    });
    if (stored) Refresh();
    return 1;
}

// --- the key-function popup ---

RECT KeyPage::KeyFunctionPopupButton() const {
    const MControl* button = Control(kIdOpenPopup);
    const CRect place = button ? button->GetRect() : CRect();
    // Both corners are converted, not one corner and a size, so that the button's size is scaled
    // along with its position.
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    for (POINT& corner : corners) WindowScale::ComposedToScreen(m_host.PageWindow().GetSafeHwnd(), &corner);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

CRect KeyPage::KeyFunctionPopupPlace() const {
    return CustomKeyFuncCtrlDlg::PlaceBesideOpener(m_host.PageWindow().GetSafeHwnd(), KeyFunctionPopupButton());
}

// Reuses the popup while its window lives and builds a new one otherwise. The member is replaced
// only after Build succeeds; on failure the caller gets null and must check for it.
CustomKeyFuncCtrlDlg* KeyPage::KeyFunctionPopup() {
    if (m_keyFunctionPopup && m_keyFunctionPopup->HasLiveWindow()) return m_keyFunctionPopup.get();
    auto popup = std::make_unique<CustomKeyFuncCtrlDlg>();
    if (!popup->Build(m_host.PageWindow().GetSafeHwnd())) return nullptr;
    m_keyFunctionPopup = std::move(popup);
    return m_keyFunctionPopup.get();
}

LRESULT KeyPage::ShowKeyFunctionPopup() {
    if (CustomKeyFuncCtrlDlg* popup = KeyFunctionPopup()) popup->Open(m_host.PageWindow().GetSafeHwnd(), KeyFunctionPopupButton());
    return 1;
}

void KeyPage::DrawKeyFunctionPopupAhead() {
    if (CustomKeyFuncCtrlDlg* popup = KeyFunctionPopup()) popup->DrawAhead(m_host.PageWindow().GetSafeHwnd());
}

LRESULT KeyPage::OnKeyFunctionPicked(WPARAM wParam) {
    // Takes ownership of the record behind wParam, which is freed on every return. The sender must
    // have allocated it with new and must not touch it after handing it over.
    std::unique_ptr<KeyFuncItemData> record(reinterpret_cast<KeyFuncItemData*>(wParam));
    if (!record) return 1;
    if (auto* field = ControlOf<MControlFont>(kIdCaptureField)) field->SetTitle(record->name);
    // The pick is only remembered and shown in the capture field; no assignment is stored here.
    m_capturedKey.name = record->name;
    m_capturedKey.code = record->keyCode;
    m_capturedKeyType = kKeyboardKey;
    return 1;
}
