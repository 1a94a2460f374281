// The key assignment page: its controls and their places, the default rows of a new
// profile, restoring defaults (one key or the whole layer), the capture field, the
// function pickers (function tabs, catalogue, palette, value list, key-function popup,
// a catalogue entry dropped on a key), the layout presets, its layer tabs (which the
// advanced-key page's follow), and the stored assignments it reads for every page that
// names the keys by them. Every change is stored in the key's row of the current profile
// and layer before task 7 sends the key maps to the keyboard. UI thread unless said; the
// window routes the page's notifications, its menu commands and the key events of its
// capture to it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "CRect.h"
#include "KeyFunctionCatalogue.h"
#include "KeyboardHook.h"
#include "PageControls.h"
#include "PageViews.h"

struct KeyAssignmentLabels;
class CustomKeyFuncCtrlDlg;
class KeyPageHost;
class KeyboardCtrl;
class MControl;
class MPanel;
struct KeyMacroRecord;
class SharedDeviceState;

class KeyPage : public KeyView {
public:
    KeyPage(KeyPageHost& host, SharedDeviceState& shared);
    ~KeyPage() override;
    KeyPage(const KeyPage&) = delete;
    KeyPage& operator=(const KeyPage&) = delete;

    // The page's controls on its panel (the window's page 59), and their places.
    void Build(MPanel* page);
    void Layout(CRect client) override;
    // Page: Build on the frame's panel.
    void Build(MControl* panel) override;
    MComboBox* ProfileBox() const override;
    // Page: the captions, tooltips and tab texts of the build in the current language.
    void ApplyTexts() override;

    // The page's notifications: true when the id is the page's, with the handler's answer
    // in result.
    bool Route(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result);
    bool Route(UINT ctrlId, UINT code, WPARAM wParam, LPARAM, LRESULT& result) override {
        return Route(ctrlId, code, wParam, result);
    }
    // WM_KEYPAGE_MENU: the profile menu's items, then the layout presets
    // (KeyLayoutPresetItem). Always 1.
    LRESULT OnMenuCommand(LPARAM item) override;
    // WM_KEYFUNC_PICKED: the key-function popup's pick (a KeyFuncItemData the page frees)
    // into the capture field. Always 1.
    LRESULT OnKeyFunctionPicked(WPARAM record) override;
    // WM_DROP_NOTIFY: the palette's or the catalogue's entry onto the key under the
    // pointer; 0 without a profile.
    LRESULT OnKeyDroppedOnKeyboard() override;
    void DrawFunctionsTabAhead(const std::function<void()>& drawPage) override;
    void DrawKeyFunctionPopupAhead() override;
    // A key event of the capture field's hook: the key (as a HID usage) shown in the field.
    void OnKeyCaptured(const InputEventInfo& event) override;

    // The stored assignments of the shown profile and layer read again from the database
    // (any thread) and shown on the UI thread: the labels and types of the keys on the
    // page's picture, and on the other pages that name the keys by them (the host hands
    // them on). Only the pictures that exist are touched.
    void Refresh() override;
    // The layer on both layer tab strips (this page's and the advanced-key page's),
    // without notifying (any thread).
    void SelectLayer(int layer) override;
    // The layer on this page's tabs only, without notifying (UI thread).
    void ShowLayer(int layer) override;
    void FillKeyboardPicture(const KeyboardLayout& layout) override;
    // The profile menu below the page's profile button (its items come back to
    // OnMenuCommand); false before the page is built.
    bool OpenProfileMenu() override;

    // The default rows of a new profile: each key of the page's picture as itself on
    // layer 0 and as the first function layer on layer 1; nothing when the profile has rows.
    // False when they could not be stored.
    [[nodiscard]] bool InitProfileKeyMap(int profile);
    [[nodiscard]] bool InitProfile(int profile) override { return InitProfileKeyMap(profile); }
    // Restores the default assignment of the key on the current layer; queues task 7.
    void AssignKeyToSelected(int keyCode) override;
    // Restores the default of every key row of the current layer; queues task 7.
    void ResetKeyLayer() override;

    // The key last captured or picked (its HID usage and the name shown in the field), and
    // where the key-function popup opens now (screen pixels as shown: beside its button).
    const InputEventInfo& CapturedKey() const { return m_capturedKey; }
    CRect KeyFunctionPopupPlace() const;

private:
    MControl* Control(UINT id) const;
    template <typename T>
    T* ControlOf(UINT id) const { return dynamic_cast<T*>(Control(id)); }
    KeyboardCtrl* Picture() const;
    // The assignments of the profile and layer, with the base layer's rows and the
    // layer's advanced keys (any thread); the rows that could not be read are left out.
    static std::shared_ptr<const KeyAssignmentLabels> ReadKeyLabels(int profile, int layer);
    // The labels on the page's picture, then on the other pages (UI thread).
    void ShowKeyLabels(const KeyAssignmentLabels& labels);

    // The default row of a key on layer 0 (the Fn key: the first function layer).
    static void SetDefaultAssignment(KeyMacroRecord& row, int keyCode);
    // Layer 0: the row of the key back to its default, and the partner of a key pair
    // too (stored here). Other layers: the keyboard's own default row of that layer, else
    // none. False when the partner's row was not stored.
    [[nodiscard]] bool RestoreKeyDefault(int profile, int keyCode, KeyMacroRecord& row);
    // Stores the assignment on the key of the current layer (a keyboard key of code 3
    // without modifier disables the key); false without a profile, and false, with the
    // user told and the labels read again, when the database refused it.
    bool StoreKeyAssignment(int keyCode, int type, int value, const CString& desc, int value2 = 0, int value3 = 0);
    // The same, and the key maps' send (task 7) queued when it was stored.
    bool StoreKeyAssignmentAndSend(int keyCode, int type, int value, const CString& desc, int value2 = 0, int value3 = 0);
    // Runs `store` (a change of the key maps; true when stored) and queues task 7 when it
    // answers true. From before the store until the task has run, a read of the keyboard's
    // key maps stores nothing over the change. Answers what `store` answered.
    bool StoreAndSend(const std::function<bool()>& store);
    // Asks, then resets the whole layer. 0 when the user cancelled.
    LRESULT ConfirmResetKeyAssignments();
    // Notifications of the capture field: 30 opens the hook, 29 closes it. Always 1.
    LRESULT OnKeyCaptureEdit(UINT code);
    // Stores the captured key on the selected key. 1 when stored.
    LRESULT ApplyCapturedKey();
    LRESULT ShowProfileMenu();
    // The WIN, MAC, Dvorak, Colemak and Workman layouts (0 to 4) over the current layer,
    // stored and sent (task 7).
    void ApplyLayoutPreset(int preset);
    // False, with nothing of it stored, when the database refused the rows.
    [[nodiscard]] bool StoreLayoutPreset(int preset);
    // Tells the user that the database refused a change; false (nothing to send).
    bool TellNotStored();

    // --- the pickers ---
    // The layer and function tabs, the catalogue's headings and list, the palette and the
    // value list.
    void BuildPickers(MPanel& page);
    void LayoutPickers(CRect area);
    bool RoutePickerMessage(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result);
    LRESULT OnLayerTabs();
    // The function tab's pickers: tab 0 the capture field, 1 the catalogue, 2 the macros.
    // Always 1.
    LRESULT FillKeyFunctionCatalogue(int tab);
    // The catalogue list holding the entries (refilled only when they differ).
    void FillCatalogue(std::vector<CatalogueEntry> entries);
    // The macro cells filled again from the stored macros while their tab is shown.
    void RefillMacroCatalogue();
    // The function tab chosen (0 without the strip) and the key selected on picture 73
    // (0 when none).
    int SelectedFunctionTab() const;
    int SelectedPictureKey() const;
    // The new label of a key on picture 73 only; the other pictures follow at the next
    // refresh.
    void LabelKeyOnKeyPage(int key, const CString& text, int type);
    // The entry picked in the catalogue list (87), the palette (85) or the value list (86)
    // onto the selected key; 1 when a key and a profile were there.
    LRESULT ApplyKeyList2Selection();
    LRESULT ApplyKeyFuncControlSelection();
    LRESULT ApplyKeyListSelection();
    // The palette's current entry stored on the key; false without one or a profile.
    bool StorePaletteEntry(int key);
    // Runs the key-function popup beside its button until it closes. 1.
    LRESULT ShowKeyFunctionPopup();
    // The key-function popup, built hidden unless it is (null when its window could not
    // be made).
    CustomKeyFuncCtrlDlg* KeyFunctionPopup();
    // The popup's button on the screen, as shown.
    RECT KeyFunctionPopupButton() const;

    KeyPageHost& m_host;
    SharedDeviceState& m_shared;
    PageControls m_controls;   // the page's panel
    InputEventInfo m_capturedKey;
    int m_capturedKeyType = 2;   // 2 a keyboard usage, 6 a consumer usage (media keys)
    // The entries the catalogue list holds: a tab whose entries are the same shows the
    // list as it drew them instead of filling and drawing it anew.
    std::vector<CatalogueEntry> m_catalogueShown;
    // Built once (ahead of its first open, or by it) and kept, hidden, between opens; one
    // whose window has gone (closed by a connection change) is built anew.
    std::unique_ptr<CustomKeyFuncCtrlDlg> m_keyFunctionPopup;
};
