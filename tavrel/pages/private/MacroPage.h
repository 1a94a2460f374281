// The macro page: its controls and their places, the list of macros, the selected macro's
// settings and steps, editing and recording them, and storing and sending them. UI thread
// unless said; the window routes the page's notifications (ids 211-259) and menu commands
// to it, and the key events of the captures it starts (MacroPageHost).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "CString.h"
#include "KeyMacroRecord.h"
#include "KeyboardHook.h"
#include "MacroFiles.h"
#include "MacroPageControls.h"
#include "MPanel.h"
#include "PageControls.h"
#include "PageViews.h"

class MacroPageHost;

class MacroPage : public MacroView {
public:
    explicit MacroPage(MacroPageHost& host);
    MacroPage(const MacroPage&) = delete;
    MacroPage& operator=(const MacroPage&) = delete;

    const MacroPageControls& Controls() const { return m_controls; }

    // The page's controls on its panel (the window's page 62), and their places.
    void Build(MPanel* page);
    void Layout(CRect client) override;
    // Page: Build on the frame's panel.
    void Build(MControl* panel) override { Build(dynamic_cast<MPanel*>(panel)); }
    MComboBox* ProfileBox() const override { return m_controls.m_pMacroProfileBox; }
    // Page: the captions, tooltips and item texts of the build in the current language,
    // and the default macro names ("New Macro 3") with the language's prefix.
    void ApplyTexts() override;
    // The list again from the database (any thread; the controls change on the UI thread).
    void Refresh() override;
    // Notifications of the page's controls (211-259); answers what the handler answers.
    LRESULT OnMessage(UINT ctrlId, UINT code, LPARAM lParam);
    bool Route(UINT ctrlId, UINT code, WPARAM, LPARAM lParam, LRESULT& result) override {
        if (!IsMacroPageControl(ctrlId)) return false;
        result = OnMessage(ctrlId, code, lParam);
        return true;
    }
    // WM_MACROPAGE_MENU: the list's menu items (MacroMenuItem). Always 1.
    LRESULT OnMenuCommand(LPARAM command) override;
    // The list: rebuilt with the ten default macros on an empty table; a row selected.
    void LoadMacroListNow();
    LRESULT OnMacroListSelect(UINT code);
    // The macro list's rename editor closed with a new name for the row: stored, or the
    // stored name back for a blank one.
    LRESULT OnMacroRenamed(int row);
    // The macro selected in the list, 0 when none; a row added to the list.
    int SelectedMacroId() override;
    void AddMacroListRow(const CString& name, int macroId) override;
    // The macro files of the page's buttons and menu.
    LRESULT ImportMacroFile() override { return m_files.Import(); }
    LRESULT ExportMacroFile() override { return m_files.Export(); }
    // Resets the insertion and delay controls and shows the macro's settings and steps.
    void LoadMacroSteps(int macroId);
    // Play times, delay option and link count of the selected macro, then task 8 behind
    // the wait dialog (and the key maps after it when new play times reach keys that
    // play the macro). `storeSteps` (the steps' store, false when refused) runs first, in
    // the same transaction: when the database refuses either, nothing of them is kept or
    // sent, the user is told and the editor shows the stored macro again. True when stored.
    bool SaveMacroSettings(const std::function<bool()>& storeSteps = {});
    // The settings stored as one change with `storeSteps`, and sent (SaveMacroSettings).
    bool StoreMacroSettings(int macroId, int playTimes, int delayType, int delayTime, const std::function<bool()>& storeSteps);
    // Tells the user that the database refused a change of the macros.
    void TellNotStored() const;
    // Whether a key of any profile plays the macro (also when that cannot be read).
    static bool KeysPlayMacro(int macroId);
    // The rows of every profile and layer whose key plays the macro.
    static std::vector<KeyMacroRecord> KeysPlayingMacro(int macroId);
    // The keys' names for a message, each once.
    static CString KeyNames(const std::vector<KeyMacroRecord>& keys);
    // The step list becomes the selected macro's stored steps (a recording running is
    // stopped first), its settings are stored and task 8 queued; an empty list too.
    LRESULT SaveMacroSteps();
    // The save button: as SaveMacroSteps, and a save that was stored says what it kept.
    LRESULT OnSaveClicked();
    bool RecordingRuns() const;
    // The step list and the settings stored into the selected macro (SaveMacroSteps
    // without the recording's stop); false when nothing was stored.
    bool StoreListedSteps();
    LRESULT AddMacro();
    // Deletes the selected macro with its steps and key assignments, then sends the
    // macro table and the key maps again (the keyboard numbers macros by their place).
    LRESULT DeleteSelectedMacro();
    LRESULT RememberSelectedMacro();
    LRESULT CopySelectedMacro();
    // "<base> n" for the first n from 1 that no row of the macro list carries (up to 1000).
    CString MakeUniqueMacroName(const CString& base);
    // The labels of the keys that play the selected macro, in every profile.
    void RefreshMacroKeyLabels();
    LRESULT ShowMacroProfileMenu();

    // Recording: 1 when it starts, 0 when the step limit refuses it.
    LRESULT StartMacroRecording();
    LRESULT StopMacroRecording();
    // A key event of the recording's capture: one step-list row with the pause before it.
    void AppendRecordedStep(const InputEventInfo& event) override;
    // Milliseconds since the last recorded event (0 for the first, at most 31000).
    LONGLONG ElapsedSinceLastStep();
    // Everything but the recording buttons while a recording runs (0), and back (1).
    void EnableMacroControls(int on);

    // Step editing.
    LRESULT ShowMacroKeyInput();
    LRESULT ShowMacroMouseInput();
    LRESULT ShowMacroDelayInput();
    LRESULT OnMacroKeyCaptureEdit(UINT code);
    // A key event of the key-capture edit's capture: the key shown in the edit.
    void OnMacroKeyCaptured(const InputEventInfo& event) override;
    LRESULT InsertMacroStep();
    LRESULT MoveMacroStepUp();
    LRESULT MoveMacroStepDown();
    LRESULT DeleteMacroStep();
    LRESULT ClearMacroSteps();
    LRESULT OnMacroStepEdited(UINT code);

    // Editing and recording state.
    int m_nRecordDelayType = 1;      // delay option of the last recording or save: 1, 2, 3
    int m_nRecordDelayTime = 10;     // its fixed pause, milliseconds
    int m_nCopySourceMacro = 0;      // the macro a copy is made of
    int m_nCapturedKey = 0;          // the key the key-capture edit caught last
    LONGLONG m_nLastStepTime = 0;    // clock of the last recorded event; 0 none yet
    int m_nStepLimit = 0;            // the most rows the running recording may hold

private:
    HWND Window() const;
    // The step list changed but is not stored yet: the fading reminder over the window.
    void RemindToSave();
    // A note of the page (text of section "KB.DIALOG"): the window's fading notice, and
    // the hint under the buttons, which keeps it until ShowUsualMacroHint.
    void ShowMacroNote(int textId);
    void ShowMacroHint(int textId);
    // The hint's own text back: a recording started or another macro shown.
    void ShowUsualMacroHint();
    // Where an insert puts its rows: the row index, or -1 for the end of the list.
    int InsertPlace() const;
    // A delay option radio clicked: says that it applies to the next recording.
    LRESULT OnDelayOptionChosen();

    MacroPageHost& m_host;
    MacroPageControls m_controls;
    PageControls m_panel;   // the page's panel
    MacroFiles m_files;
};
