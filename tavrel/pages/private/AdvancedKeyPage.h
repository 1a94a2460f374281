// The advanced-key page: its control ids, the controls its handlers reach directly, and
// the page itself (its controls, the editor of an advanced key under the picture, the
// keys held down that it lists, and its handlers).
#pragma once

#include <windows.h>

#include <memory>
#include <set>
#include <vector>

#include "CRect.h"
#include "MPanel.h"
#include "MagneticKeyRecord.h"
#include "PageControls.h"
#include "PageViews.h"

class AdvancedKeyPageHost;
class KeyboardCtrl;
class KeyDKSCtrlEx;
class MComboBox;
class MControl;
class MDialog;
class PageHost;
class PerformancePage;
class RawInputRegistration;
class SharedDeviceState;

namespace adv_page {
enum ControlId : UINT {
    kPicture = 108,          // KeyboardCtrl in its advanced-key mode
    kProfileLabel = 109,     // hidden
    kProfileBox = 110,       // hidden: its selected item's data is the page's profile
    kProfileMenu = 111,      // hidden
    kResetKey = 112,
    kResetLayer = 113,
    kImport = 114,           // hidden
    kExport = 115,           // hidden
    kLayerTabs = 116,
    kPictureArea = 117,
    kSideArea = 118,
    kSpareArea = 119,        // hidden
    kCaption = 120,
    kHint = 121,
    kPressedCaption = 122,
    kPressedKeys = 123,      // CKeyTestCtrl: the keys held down while the page is shown
    kListCaption = 124,
    kListCount = 125,
    kList = 126,             // KeyDKSCtrlEx: the advanced keys of the profile and layer
    kDksButton = 127,        // the type buttons DKS, MT, TGL, RS, SOCD, OKS
    kOksButton = 132,
};
constexpr int kTypeButtonCount = kOksButton - kDksButton + 1;
}  // namespace adv_page

// Null until AdvancedKeyPage::Build made them (and for a class the library does not offer).
struct AdvancedKeyPageControls {
    KeyboardCtrl* picture = nullptr;     // 108
    MComboBox* profileBox = nullptr;     // 110
    KeyDKSCtrlEx* list = nullptr;        // 126
    MControl* typeButtons[adv_page::kTypeButtonCount] = {};   // 127-132
};

// The advanced-key page (UI thread unless said). A type button or a pick on the picture
// opens the editor of an advanced key (CustomKeyDKSDlg) as a child window of the main
// window in the lower part of the page; its save binds the key in the database, its
// cancel brings the page back to idle. The window routes the page's notifications to
// Route and the editor's messages to the handlers below.
class AdvancedKeyPage : public AdvancedKeyView {
public:
    AdvancedKeyPage(PageHost& host, AdvancedKeyPageHost& keys, SharedDeviceState& shared, PerformancePage& performance);
    ~AdvancedKeyPage() override;
    AdvancedKeyPage(const AdvancedKeyPage&) = delete;
    AdvancedKeyPage& operator=(const AdvancedKeyPage&) = delete;

    const AdvancedKeyPageControls& Controls() const { return m_controls; }
    // The open editor (none: null), the type of the new key being made (0 or -1: none),
    // whether closed editors still wait for their modal loops to end, and whether the page
    // listens to raw input (while it is shown).
    MDialog* Editor() const { return m_editor.get(); }
    int PickType() const { return m_pickType; }
    bool HasClosingEditors() const { return !m_closingEditors.empty(); }
    bool ListensToRawInput() const { return m_rawInput != nullptr; }

    // The page's controls on its panel (the window's page 60), and their places.
    void Build(MPanel* page);
    void Layout(CRect client) override;
    // Page: Build on the frame's panel.
    void Build(MControl* panel) override { Build(dynamic_cast<MPanel*>(panel)); }
    MComboBox* ProfileBox() const override { return m_controls.profileBox; }
    // Page: the captions, tooltips and layer tab texts of the build in the current
    // language (the list's mode texts come with the key page's list refresh).
    void ApplyTexts() override;

    // Shown: the window's raw input lists the keys held down. Left: that ends, the list
    // empties and an open editor closes.
    void Enter() override;
    void Leave() override;
    // WM_INPUT while the page is shown: a key pressed is listed once in the pressed-keys
    // list (control 123) however long it is held, and fades out when it is let go.
    // lParam is the raw-input handle.
    void OnRawInput(LPARAM lParam) override;

    // The page's notifications: true when the id is the page's, with the handler's answer
    // in result.
    bool Route(UINT ctrlId, UINT code, LRESULT& result);
    bool Route(UINT ctrlId, UINT code, WPARAM, LPARAM, LRESULT& result) override { return Route(ctrlId, code, result); }
    // WM_ADVPAGE_MENU: items 101-103 of the profile menu. Always 1.
    LRESULT OnMenuCommand(LPARAM item) override;

    // The editor: a new key of the type (1836), the editor's apply (1837, the key's row
    // id) and cancel (2024). 1 acted, 0 refused (no profile).
    LRESULT OpenAdvancedKeyEditor(int type) override;
    LRESULT OnAdvancedKeyEditorSaved(LPARAM id) override;
    LRESULT OnAdvancedKeyEditorClosed() override;
    // Drops the open editor (window and object, on the UI thread) and brings the page
    // back to idle; from another thread it runs on the UI thread.
    void CloseAdvancedKeyEditor() override;
    // Frees the closed editors whose modal loops have ended (WM_ADVKEY_EDITOR_DONE).
    void FreeClosedAdvancedKeyEditors() override;
    // WM_DRAGOVER_NOTIFY while the page is shown: the picture stops taking picks.
    void OnDragOverKeyboard() override;
    // The layer on the page's tabs, without notifying (the key page's tabs changed).
    void ShowLayer(int layer) override;
    void FillKeyboardPicture(const KeyboardLayout& layout) override;
    // The key page's read of the shown layer: the picture's labels, with the advanced
    // keys on their keys, the list of the layer's advanced keys and its counter.
    void ShowKeyLabels(const KeyAssignmentLabels& labels) override;

private:
    MControl* Control(UINT id) const;
    void EnableTypeButtons(bool enable);
    // Handlers: 1 acted, 0 refused (no profile in box 110, a message box open).
    LRESULT OnAdvancedKeyTypeButton(UINT id);
    LRESULT OnAdvancedKeyPicked(int code);
    LRESULT OnAdvancedKeyListEvent(int code);
    LRESULT OnLayerTabs();
    LRESULT ShowAdvancedProfileMenu();
    // Asks, then resets every key of the current profile and layer; 0 when cancelled.
    LRESULT ConfirmResetAdvancedKeys();
    // "Reset key": an advanced key's key (or pair) loses its advanced key, any other key
    // gets its default assignment; 0 when no key is current.
    LRESULT ResetAdvancedPageKey();
    // The editor's saved key (row id) bound to the key selected on the picture: its key
    // rows, a pair's performance values and the due advanced-key table stored. False,
    // with the user told and nothing else changed, when the database refused the rows.
    bool BindSavedAdvancedKey(int profile, int macroId, KeyboardCtrl* picture);
    // A just stored advanced key that no key of the profile's shown layer plays is
    // deleted again.
    void ForgetUnboundAdvancedKey(int profile, int macroId);
    // Closes an open editor and opens one on a stored advanced key (kind from its type).
    void OpenStoredAdvancedKey(int type, int profile, int keyValue, int macroId);
    // A new editor (kind 1-6) as a child window at m_editorPlace.
    void OpenEditor(int kind, int profile, int keyValue, int macroId, int newKey);
    // Destroys the open editor's window and frees it; the page state stays. An editor
    // inside a modal loop of its own is hidden and freed when the loop ends.
    void DropAdvancedKeyEditor();
    // Deletes the stored advanced key (its step rows with it); an editor open on it is
    // closed. False when it could not be deleted (the user is told when the database
    // refused it).
    bool DeleteAdvancedKey(int macroId);
    // The flags an SOCD or OKS pair set in its keys' rapid-trigger words (bits 4-7) are
    // cleared in the performance page's keys, their rows and the keyboard's table; the
    // keys' actuation and rapid trigger stay.
    void ClearPairFlags(const MagneticKeyRecord& key);
    // After a delete: the keys bound to the advanced key get their defaults back on the
    // current layer, and the key maps are sent; when the rows could not be stored the
    // user is told and nothing is sent.
    void RestoreKeysOfAdvancedKey(int profile, int macroId);
    // Tells the user that the database refused a change of the advanced keys; false.
    bool TellNotStored();
    // The list (and the column around it) reaches down to the window's bottom while no
    // editor is open, and stops above the editor's place while one is.
    void PlaceAdvancedKeyList(bool editorOpen);

    PageHost& m_host;
    AdvancedKeyPageHost& m_keys;
    SharedDeviceState& m_shared;
    PerformancePage& m_performance;
    AdvancedKeyPageControls m_controls;
    PageControls m_panel;   // the page's panel
    CRect m_client;   // the window's client rectangle as the last layout had it
    // The open editor: its window is a child of the main window, which destroys it with
    // itself; the object goes with the page at the latest.
    std::unique_ptr<MDialog> m_editor;
    // Editors closed while they ran a modal loop of their own (their help window, their
    // message box): hidden, and freed once that loop has ended.
    std::vector<std::unique_ptr<MDialog>> m_closingEditors;
    int m_pickType = -1;
    // The editor's place: the lower part of the page, inside the window.
    CRect m_editorPlace{245, 502, 1485, 844};
    // Set while the page is shown: the window's raw-input registration, and the HID
    // usages of the keys held down that the pressed-keys list shows.
    std::unique_ptr<RawInputRegistration> m_rawInput;
    std::set<int> m_rawInputHeldKeys;
};
