// The advanced-key editor: a child window over the lower part of the advanced-key page
// that edits one DKS, MT, TGL, RS, SOCD or OKS key. A new key first shows the key-choice
// stage (the key, or the two keys of a pair, picked on the page's keyboard picture);
// after Next, and at once for a stored key, it shows the settings panel of its kind.
// Apply stores the key and posts WM_ADVKEY_SAVED to the main window, cancel posts
// WM_ADVKEY_CANCELLED; the page binds the key and owns the object.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>

#include "AdvancedKeyValues.h"
#include "KeyboardCtrl.h"
#include "KeyboardHook.h"
#include "MDialog.h"

class MControlFont;
class MSlider;
class SettingsDatabase;

class CustomKeyDKSDlg : public MDialog {
public:
    enum ControlId : UINT {
        // key-choice stage
        kIdKindTitle = 30, kIdKindText = 31, kIdFirstKeyLabel = 32, kIdSecondKeyLabel = 33, kIdPickedKeys = 34,
        kIdNext = 35, kIdCancel = 36, kIdApply = 37,
        // binding panel (DKS, MT, TGL)
        kIdHeading = 38, kIdTips = 39, kIdSeparator = 40, kIdDksSlots = 41, kIdMtText = 42, kIdSlot0Label = 43,
        kIdSlot1Label = 44, kIdMtSlots = 45, kIdHoldReset = 46, kIdHoldText = 47, kIdHoldSlider = 48, kIdHoldLabel = 49,
        kIdHoldUnit = 50, kIdHoldNote = 51, kIdFunctionTabs = 53, kIdPalette = 54, kIdValueList = 55,
        kIdCaptureTitle = 56, kIdCaptureEdit = 57, kIdCaptureOk = 58, kIdCaptureButton = 59,
        // SOCD panel
        kIdSocdHeading = 70, kIdSocdText = 71, kIdSocdModeTitle = 72, kIdSocdSwitch = 83, kIdSocdActTitle = 84,
        kIdSocdActText = 85, kIdSocdActNote = 86, kIdSocdRadio0 = 87, kIdSocdLabel = 96, kIdSocdSlider = 97,
        // RS panel
        kIdRsHeading = 104, kIdRsSubtitle = 105, kIdRsText1 = 106, kIdRsText2 = 107, kIdRsSwitchTitle = 110,
        kIdRsSwitchText = 111, kIdRsSwitch = 112, kIdRsActTitle = 113, kIdRsActText = 114, kIdRsSlider = 117,
        kIdRsLabel = 118, kIdRsNote = 119,
        // OKS panel
        kIdOksHeading = 120, kIdOksText = 121, kIdOksSlot0Label = 122, kIdOksSlot1Label = 123, kIdOksKeys = 124, kIdOksRapidTitle = 125, kIdOksRapidText = 126, kIdOksModeTitle = 127,
        kIdOksModeText = 128, kIdOksSwitch = 129, kIdOksActTitle = 130, kIdOksRadio0 = 131, kIdOksRapidSlider = 137,
        kIdOksRapidLabel = 138, kIdOksActLabel = 139, kIdOksActSlider = 140, kIdOksPressLabel = 142,
        kIdOksPressSlider = 143, kIdOksReleaseLabel = 145, kIdOksReleaseSlider = 146,
    };

    CustomKeyDKSDlg();
    ~CustomKeyDKSDlg() override;

    // The key to edit: kind 1-6, its profile, key value (key code or key pair), row id
    // (0 for a new key) and whether the key-choice stage comes first. Before the window.
    void SetEditTarget(int kind, int profile, int keyValue, int macroId, int newKey);
    // The child window "CustomKeyDKSDlg" of the main window at the rectangle, shown.
    HWND CreateChildWindow(HWND parent, CRect rect);
    // The key value picked on the page's picture while the keys are being chosen.
    void SetPickedKeys(int keyValue);

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Closes without storing and tells the main window (Cancel, Esc).
    void Cancel();
    BOOL OnNcActivate(BOOL active) override;

    // The message the invalid key choice shows (message text, title); the program's
    // message box (one button) unless a test replaces it.
    using ChoiceMessage = std::function<void(HWND owner, const CString& text, const CString& title)>;
    static void SetChoiceMessage(ChoiceMessage message);

    // True while the editor runs a modal loop of its own (its help window, its message
    // box): the window that owns the editor must not free it then.
    bool InModalLoop() const { return m_modalLoops > 0; }
    // Hides the editor for good; when its modal loop has ended it posts
    // WM_ADVKEY_EDITOR_DONE to the main window, which then frees it.
    void CloseAfterModalLoop();

    int Kind() const { return m_kind; }
    int KeyValue() const { return m_keyValue; }
    int MacroId() const { return m_macroId; }
    bool ChoosingKeys() const { return m_newKey != 0; }
    // What the kind's controls hold now, as Apply stores it.
    AdvancedKeySettings CollectSettings();

private:
    // Counts one modal loop run from inside the editor's handlers.
    class ModalLoop {
    public:
        explicit ModalLoop(CustomKeyDKSDlg& editor);
        ~ModalLoop();
        ModalLoop(const ModalLoop&) = delete;
        ModalLoop& operator=(const ModalLoop&) = delete;

    private:
        CustomKeyDKSDlg& m_editor;
    };

    void BuildKeyChoiceStage(CRect client);
    void HideKeyChoice();
    void ConfirmKeyChoice();
    void BuildBindingPanel(CRect client);
    void BuildKeyPicker(CRect client);
    void BuildRsPanel(CRect client);
    void BuildSocdPanel(CRect client);
    void BuildOksPanel(CRect client);
    void ShowPairKeyNames();
    void OnTravelSliderChanged(UINT sliderId);
    void OnHoldTimeChanged();
    void OnPalettePicked();
    void OnValueListPicked();
    LRESULT OnDrop();
    LRESULT OnDragOver(LPARAM screenPoint);
    void OnCaptureEdit(UINT code);
    LRESULT OnHookKey(WPARAM wParam, LPARAM lParam);
    void LoadAdvancedKey();
    void ApplyAdvancedKey();
    void ShowTips();
    int GetSocdMode();
    int GetOksMode();
    // Puts a picked key function into the current slot of the kind's slot control.
    void PutKeyInSlot(const CString& name, int code, int dksSecond);

    // Controls of the window by id, of the class asked for (null when absent).
    template <class T>
    T* Control(UINT id) { return dynamic_cast<T*>(GetControl(id)); }
    // A text control with the common look; white unless a colour is given.
    MControlFont* AddText(UINT id, CRect rect, const CString& text, int size, bool bold, bool visible = true,
                          Gdiplus::ARGB colour = 0xFFFFFFFF, bool wrap = false);
    // The place of a key-slot control from (left, top) to right: tall enough for its
    // slots whole.
    static CRect SlotRow(int left, int top, int right);
    // The caption of slot index of a key-slot control at slots whose slots lie pitch
    // apart: centred right above that slot, as wide as the pitch.
    MControlFont* AddSlotCaption(UINT id, CRect slots, int pitch, int index, const CString& text, bool bold);
    MSlider* AddSlider(UINT id, CRect rect, int minimum, int maximum, int position, bool withPrecision,
                       bool visible = true);
    void SetTravelLabel(UINT labelId, int position);

    int m_macroId = 0;
    int m_newKey = 0;
    int m_choiceBuilt = 0;
    int m_kind = kEditDks;
    int m_profile = 0;
    int m_keyValue = 0;
    HWND m_mainWindow = nullptr;
    int m_captureState = 0;
    std::unique_ptr<KeyboardHook> m_hook;
    std::map<int, int> m_heldKeys;
    InputEventInfo m_capturedKey;
    PRECISION m_precision;
    int m_modalLoops = 0;
    bool m_closeAfterLoop = false;
};
