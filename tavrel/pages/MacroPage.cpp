// The macro page: its controls and their places, the list of macros with the ten
// defaults of an empty table, the selected macro's settings and steps, storing them and
// sending every macro to the keyboard, new, delete, remember and copy, and the labels of
// the keys that play a macro.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "AdvancedKeyBindings.h"
#include "AppMessage.h"
#include "CArea.h"
#include "CCheckButton.h"
#include "CRecordList.h"
#include "KeyCodeTable.h"
#include "KeyFunctionCatalogue.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MDialog.h"
#include "MEdit.h"
#include "MListBox.h"
#include "MPanel.h"
#include "MText.h"
#include "MacroFile.h"
#include "MacroListAccess.h"
#include "MacroPage.h"
#include "MacroPageHost.h"
#include "MacroPageParts.h"
#include "Manager.h"
#include "PageTexts.h"
#include "ProfileMenu.h"
#include "SettingsDatabase.h"
#include "ChangeNotStored.h"
#include "ConfirmBox.h"
#include "ShellServices.h"
#include "WorkerTask.h"

namespace {
constexpr UINT kClickCode = 2;
constexpr int kDefaultMacroCount = 10;
constexpr int kMaxPlayTimes = stored_ranges::kMaxPlayTimes;
constexpr int kDefaultFixedDelay = 10;
constexpr int kFixedDelayDigits = 5;   // up to macro_checks::kMaxDelay
constexpr int kMaxUniqueNameNumber = 1000;
constexpr int kRenameMacroText = 343;
constexpr int kNewMacroPrefixText = 331;   // "New Macro", the start of a new macro's name
constexpr int kDeleteQuestionText = 1830;
constexpr int kDeleteTitleText = 1831;
constexpr int kDeletedMacroKeysText = 1850;
constexpr int kMacroSavedText = 1872;
constexpr UINT kEditHiddenCode = 29;   // the macro list's rename editor closed with a new name
constexpr int kStepTypeMacroKey = 3;   // a key assignment that plays a macro
constexpr UINT kDrawTextCentre = 1;
constexpr Gdiplus::ARGB kBoxTextColor = 0xFF808788;
constexpr Gdiplus::ARGB kFrameColor = 0xFFA0A0A0;
constexpr Gdiplus::ARGB kSeparatorColor = 0xFF969696;
constexpr COLORREF kEditBackground = 0x454545;
constexpr const wchar_t* kEditImage = L"img_edit_dark.png";   // filled with kEditBackground
constexpr int kStepColumnWidth = 240;
// Texts 801-804: the step kinds 2-5.
constexpr int kFirstStepKindText = 801;

CString DialogText(int id) { return GetLanguageText(L"KB.DIALOG", id); }

void Place(MControl* control, int left, int top, int right, int bottom) {
    if (control) control->SetRect(CRect(left, top, right, bottom));
}

void SetArea(CRoundArea* area, Gdiplus::Color colour, BOOL round, Gdiplus::Color frame, int frameWidth) {
    if (!area) return;
    area->SetColor(colour);
    area->SetRound(round);
    if (frameWidth > 0) area->SetFrame(TRUE, frame, frameWidth);
}

void SetNormalText(MControlFont* control) {
    if (control) control->SetTextColor(Manager::m_normal_color);
}

int EditNumber(MEdit* edit) { return edit ? _wtoi(edit->GetControlTitle()) : 0; }

void SetEditNumber(MEdit* edit, int value) {
    if (!edit) return;
    CString text;
    text.Format(L"%d", value);
    edit->SetControlTitle(text);
}

bool IsChecked(const CRadioButton* radio) { return radio && radio->GetCheck(); }
}  // namespace

namespace macro_page {

void CheckOne(std::initializer_list<CRadioButton*> group, const CRadioButton* checked) {
    for (CRadioButton* radio : group) {
        if (radio) radio->SetControlCheck(radio == checked ? 1 : 0);
    }
}

int DelayTypeOfRadios(const MacroPageControls& page) {
    if (IsChecked(page.m_pRecordedDelayRadio)) return 1;
    if (IsChecked(page.m_pNoDelayRadio)) return 2;
    if (IsChecked(page.m_pFixedDelayRadio)) return 3;
    return 1;
}

int FixedDelayOfEdit(const MacroPageControls& page) {
    if (!page.m_pFixedDelayEdit) return 0;
    const long typed = std::wcstol(page.m_pFixedDelayEdit->GetControlTitle(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(typed, 0, macro_checks::kMaxDelay));
}

void ShowMessage(HWND owner, int titleId, int messageId) {
    shell_services::ShowMessageBox(owner, DialogText(messageId), DialogText(titleId), 0);
}

}  // namespace macro_page

using namespace macro_page;

MacroPage::MacroPage(MacroPageHost& host) : m_host(host), m_files(host, *this) {}

HWND MacroPage::Window() const { return m_host.PageWindow().GetSafeHwnd(); }

// --- building and layout ---

namespace {
// Makes the page's controls, each kind in the page's look.
class ControlMaker {
public:
    explicit ControlMaker(MPanel* page) : m_page(page) {}

    MControl* Make(const wchar_t* className, UINT id, const CString& title = CString(), BOOL visible = TRUE) const {
        return m_page->CreateControl(className, id, CRect(), title, visible, TRUE);
    }
    MControlFont* Text(UINT id, int textId) const {
        auto* control = dynamic_cast<MControlFont*>(Make(L"MText", id, DialogText(textId)));
        SetNormalText(control);
        return control;
    }
    MControlFont* Button(UINT id, int textId, BOOL visible = TRUE) const {
        auto* control = dynamic_cast<MControlFont*>(Make(L"MButton", id, DialogText(textId), visible));
        if (control) {
            control->SetImage(L"btn_apply.png", 4);
            SetNormalText(control);
        }
        return control;
    }
    MControlFont* ImageButton(UINT id, const wchar_t* image, int tipId) const {
        auto* control = dynamic_cast<MControlFont*>(Make(L"CImageButton", id));
        if (control) {
            control->SetImage(image, 4);
            control->SetTooltip(DialogText(tipId));
        }
        return control;
    }
    // The hidden profile row's buttons.
    MControlFont* ProfileButton(UINT id, const wchar_t* image, int tipId) const {
        auto* control = dynamic_cast<MControlFont*>(Make(L"MImageButton", id, CString(), FALSE));
        if (control) {
            control->SetImage(image, 1);
            control->SetTooltip(DialogText(tipId));
        }
        return control;
    }
    CRadioButton* Radio(UINT id, int textId, const wchar_t* group, BOOL visible = TRUE) const {
        auto* control = dynamic_cast<CRadioButton*>(Make(L"CRadioButton", id, DialogText(textId), visible));
        if (control) {
            control->SetImage(L"btn_radiobox.png", 8);
            control->SetGroupName(group);
            SetNormalText(control);
        }
        return control;
    }
    // The page's edits write light text on their dark fill, open and closed alike.
    MEdit* Edit(UINT id, const wchar_t* title, BOOL numbers, int limit) const {
        auto* control = dynamic_cast<MEdit*>(Make(L"MEdit", id, title));
        if (control) {
            control->SetImage(kEditImage, 4);
            control->SetNumberOnly(numbers);
            control->SetLimitText(limit);
            control->SetEditBKColor(kEditBackground);
            SetNormalText(control);
        }
        return control;
    }
    CRoundArea* Area(UINT id) const { return dynamic_cast<CRoundArea*>(Make(L"CRoundArea", id)); }
    MComboBox* ComboBox(UINT id) const {
        auto* control = dynamic_cast<MComboBox*>(Make(L"MComboBox", id));
        if (control) {
            control->SetImage(L"img_combobox.png", 4);
            control->SetTextColor(Gdiplus::Color(kBoxTextColor));
        }
        return control;
    }

private:
    MPanel* m_page;
};

// The settings block's frame and separators, and the step editor: its title, its
// buttons and the list of steps.
void BuildStepEditor(const ControlMaker& make, MacroPageControls& c) {
    c.m_pMacroSettingsArea = make.Area(kIdMacroSettingsArea);
    SetArea(c.m_pMacroSettingsArea, Manager::m_right_bkcolor, TRUE, Manager::m_key_frame_color, 2);
    for (int i = 0; i < 2; ++i) {
        c.m_pMacroSeparators[i] = make.Area(kIdMacroSeparator1 + i);
        SetArea(c.m_pMacroSeparators[i], Gdiplus::Color(kSeparatorColor), FALSE, Gdiplus::Color(), 0);
    }
    c.m_pStepEditorTitle = make.Text(kIdStepEditorTitle, 323);
    c.m_pStepUpButton = make.ImageButton(kIdStepUpButton, L"btn_record_up.png", 326);
    c.m_pStepDownButton = make.ImageButton(kIdStepDownButton, L"btn_record_down.png", 327);
    c.m_pStepDeleteButton = make.ImageButton(kIdStepDeleteButton, L"btn_record_del.png", 312);
    c.m_pStepClearButton = make.ImageButton(kIdStepClearButton, L"btn_record_clear.png", 324);
    c.m_pStepEditorArea = make.Area(kIdStepEditorArea);
    SetArea(c.m_pStepEditorArea, Manager::m_right_bkcolor, TRUE, Gdiplus::Color(kFrameColor), 1);
    c.m_pStepListFrame = make.Area(kIdStepListFrame);
    SetArea(c.m_pStepListFrame, Manager::m_right_bkcolor, FALSE, Gdiplus::Color(kFrameColor), 1);
    for (int i = 0; i < 3; ++i) {
        c.m_pStepColumnTitles[i] = make.Text(kIdStepNameTitle + i, 335 + i);
        if (c.m_pStepColumnTitles[i]) c.m_pStepColumnTitles[i]->SetAlignment(kDrawTextCentre);
    }
    c.m_pStepList = dynamic_cast<CRecordList*>(make.Make(L"CRecordList", kIdStepList));
    if (c.m_pStepList) {
        c.m_pStepList->SetAlignment(kDrawTextCentre);
        c.m_pStepList->SetItemWidth(kStepColumnWidth);
        SetNormalText(c.m_pStepList);
        // The step kinds in the interface's language (key down, key up, mouse down, up).
        for (int kind = 2; kind <= 5; ++kind) c.m_pStepList->SetKindLabel(kind, DialogText(kFirstStepKindText + kind - 2));
    }
}

// The page's profile row stays hidden; the profile code keeps box 212 filled.
void BuildHiddenProfileRow(const ControlMaker& make, MacroPageControls& c) {
    c.m_pMacroProfileLabel = dynamic_cast<MControlFont*>(make.Make(L"MText", kIdMacroProfileLabel, DialogText(100), FALSE));
    if (c.m_pMacroProfileLabel) {
        c.m_pMacroProfileLabel->SetTextColor(Gdiplus::Color(kBoxTextColor));
        c.m_pMacroProfileLabel->SetFont(L"AlibabaPuHuiTi-Medium", 14, Gdiplus::FontStyleRegular);
    }
    c.m_pMacroProfileBox = dynamic_cast<MComboBox*>(make.Make(L"MComboBox", kIdMacroProfileBox, CString(), FALSE));
    if (c.m_pMacroProfileBox) {
        c.m_pMacroProfileBox->SetImage(L"img_combobox.png", 4);
        c.m_pMacroProfileBox->SetTextColor(Gdiplus::Color(kBoxTextColor));
        c.m_pMacroProfileBox->SetFont(L"AlibabaPuHuiTi-Regular", 14, Gdiplus::FontStyleRegular);
        c.m_pMacroProfileBox->SetCurSel(0);
    }
    c.m_pMacroProfileMenuButton = make.ProfileButton(kIdMacroProfileMenuButton, L"icon_btn_moreprofile.png", 38);
    c.m_pMacroExportProfileButton = make.ProfileButton(kIdMacroExportProfileButton, L"icon_btn_export.png", 106);
    c.m_pMacroImportProfileButton = make.ProfileButton(kIdMacroImportProfileButton, L"icon_btn_import.png", 107);
}

// The macro list with its frame and title.
void BuildMacroList(const ControlMaker& make, MacroPageControls& c) {
    c.m_pMacroListArea = make.Area(kIdMacroListArea);
    SetArea(c.m_pMacroListArea, Manager::m_bottom_bkcolor, TRUE, Gdiplus::Color(kFrameColor), 1);
    c.m_pMacroListTitle = make.Text(kIdMacroListTitle, 300);
    c.m_pMacroList = dynamic_cast<MListBox*>(make.Make(L"MListBox", kIdMacroList));
    if (c.m_pMacroList) {
        SetNormalText(c.m_pMacroList);
        c.m_pMacroList->SetEditImage(kEditImage, 4);
        c.m_pMacroList->SetEditBKColor(kEditBackground);
        // The rename button (and a double click on a row) opens the rename in place; the
        // name typed is stored when the editor closes.
        c.m_pMacroList->EnableShowEdit(1);
    }
}

// Inserting a step: where, which kind (key, mouse button, delay) and its value.
void BuildStepInsert(const ControlMaker& make, MacroPageControls& c) {
    c.m_pInsertTitle = make.Text(kIdInsertTitle, 301);
    c.m_pInsertPlaceBox = make.ComboBox(kIdInsertPlaceBox);
    if (c.m_pInsertPlaceBox) {
        c.m_pInsertPlaceBox->AddItem(DialogText(302), 0);
        c.m_pInsertPlaceBox->AddItem(DialogText(303), 0);
        c.m_pInsertPlaceBox->SetCurSel(0);
    }
    c.m_pInsertKeyRadio = make.Radio(kIdInsertKeyRadio, 304, L"MACRO_EVENT");
    c.m_pInsertMouseRadio = make.Radio(kIdInsertMouseRadio, 305, L"MACRO_EVENT", FALSE);
    c.m_pInsertDelayRadio = make.Radio(kIdInsertDelayRadio, 306, L"MACRO_EVENT");
    CheckOne({c.m_pInsertKeyRadio, c.m_pInsertMouseRadio, c.m_pInsertDelayRadio}, c.m_pInsertKeyRadio);
    c.m_pKeyCaptureEdit = make.Edit(kIdKeyCaptureEdit, L"", FALSE, 60);
    c.m_pMouseButtonBox = make.ComboBox(kIdMouseButtonBox);
    if (c.m_pMouseButtonBox) {
        for (int i = 0; i < 3; ++i) c.m_pMouseButtonBox->AddItem(DialogText(307 + i), i + 1);
        c.m_pMouseButtonBox->SetCurSel(0);
    }
    c.m_pInsertDelayEdit = make.Edit(kIdInsertDelayEdit, L"", TRUE, 4);
    c.m_pInsertStepButton = make.Button(kIdInsertStepButton, 310);
}

// The macro commands (new, delete, remember, import, export, rename) and the hint.
void BuildMacroCommands(const ControlMaker& make, MacroPageControls& c) {
    c.m_pNewMacroButton = make.Button(kIdNewMacroButton, 311);
    c.m_pDeleteMacroButton = make.Button(kIdDeleteMacroButton, 312);
    // Remembering a macro only serves the copy, which no control offers (its command
    // comes as a message): the button would do nothing a user can see.
    c.m_pRememberMacroButton = make.Button(kIdRememberMacroButton, 31, FALSE);
    c.m_pImportMacroButton = make.Button(kIdImportMacroButton, 26);
    c.m_pExportMacroButton = make.Button(kIdExportMacroButton, 27);
    c.m_pRenameMacroButton = make.Button(kIdRenameMacroButton, kRenameMacroText);
    c.m_pMacroHint = make.Text(kIdMacroHint, 342);
    if (c.m_pMacroHint) c.m_pMacroHint->SetFont(Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
    if (auto* hint = dynamic_cast<MText*>(c.m_pMacroHint)) hint->EnableMultiLine(TRUE);
}

// The selected macro's settings (play times, delays) and the recording buttons.
void BuildMacroSettings(const ControlMaker& make, MacroPageControls& c) {
    c.m_pPlayTimesLabel = make.Text(kIdPlayTimesLabel, 316);
    c.m_pPlayTimesEdit = make.Edit(kIdPlayTimesEdit, L"1", TRUE, 2);
    c.m_pRecordedDelayRadio = make.Radio(kIdRecordedDelayRadio, 317, L"DELAY_TIME");
    c.m_pNoDelayRadio = make.Radio(kIdNoDelayRadio, 318, L"DELAY_TIME");
    c.m_pFixedDelayRadio = make.Radio(kIdFixedDelayRadio, 319, L"DELAY_TIME");
    CheckOne({c.m_pRecordedDelayRadio, c.m_pNoDelayRadio, c.m_pFixedDelayRadio}, c.m_pRecordedDelayRadio);
    c.m_pFixedDelayEdit = make.Edit(kIdFixedDelayEdit, L"10", TRUE, kFixedDelayDigits);
    c.m_pFixedDelayLabel = make.Text(kIdFixedDelayLabel, 320);
    c.m_pStartRecordButton = make.Button(kIdStartRecordButton, 321);
    c.m_pStopRecordButton = make.Button(kIdStopRecordButton, 322, FALSE);
    c.m_pSaveMacroButton = make.Button(kIdSaveMacroButton, 329);
}
}  // namespace

void MacroPage::Build(MPanel* page) {
    if (!page) return;
    m_panel.Attach(page);
    const ControlMaker make(page);
    // In the order the controls were always made: the order the panel keeps them in.
    BuildStepEditor(make, m_controls);
    BuildHiddenProfileRow(make, m_controls);
    BuildMacroList(make, m_controls);
    BuildStepInsert(make, m_controls);
    BuildMacroCommands(make, m_controls);
    BuildMacroSettings(make, m_controls);
    // Until a macro is selected nothing below edits one.
    if (m_controls.m_pInsertDelayEdit) m_controls.m_pInsertDelayEdit->SetVisible(FALSE);
    if (m_controls.m_pMouseButtonBox) m_controls.m_pMouseButtonBox->SetVisible(FALSE);
    m_controls.EnableMacroEditor(0);
}

void MacroPage::ApplyTexts() {
    using page_texts::Kind;
    using page_texts::Titles;
    page_texts::Table t;
    Titles(t, {kIdMacroListTitle, kIdInsertTitle}, {300, 301});
    page_texts::Items(t, kIdInsertPlaceBox, Kind::kComboItem, {302, 303});
    Titles(t, {kIdInsertKeyRadio, kIdInsertMouseRadio, kIdInsertDelayRadio}, {304, 305, 306});
    page_texts::Items(t, kIdMouseButtonBox, Kind::kComboItem, {307, 308, 309});
    Titles(t, {kIdInsertStepButton, kIdNewMacroButton, kIdDeleteMacroButton, kIdRememberMacroButton, kIdImportMacroButton, kIdExportMacroButton,
               kIdRenameMacroButton, kIdMacroHint, kIdPlayTimesLabel, kIdRecordedDelayRadio, kIdNoDelayRadio, kIdFixedDelayRadio,
               kIdFixedDelayLabel, kIdStartRecordButton, kIdStopRecordButton, kIdStepEditorTitle},
           {310, 311, 312, 31, 26, 27, 343, 342, 316, 317, 318, 319, 320, 321, 322, 323});
    Titles(t, {kIdStepUpButton, kIdStepDownButton, kIdStepDeleteButton, kIdStepClearButton}, {326, 327, 312, 324}, Kind::kTooltip);
    Titles(t, {kIdSaveMacroButton, kIdStepNameTitle, kIdStepKindTitle, kIdStepDelayTitle}, {329, 335, 336, 337});
    page_texts::Items(t, kIdStepList, Kind::kStepKind, {801, 802, 803, 804});
    page_texts::Apply(m_panel.Panel(), t);
    // The default names of every language take this language's prefix.
    for (int row = 0; row < macro_list::Count(m_controls); ++row) {
        const CString name = macro_list::Text(m_controls, row);
        const CString named = page_texts::WithPrefixText(name, {L"New Macro", L"\u65B0\u5EFA\u5DE8\u96C6", L"\u65B0\u5EFA\u5B8F"}, kNewMacroPrefixText);
        if (named != name) macro_list::SetText(m_controls, row, named);
    }
}

void MacroPage::Layout(CRect client) {
    // Three blocks side by side over the page (window coordinates): the macro list, the
    // step editor and the settings. The settings block keeps its width; the step editor
    // takes what the window's width leaves.
    const int top = 75, bottom = client.bottom - 15;
    const int listLeft = 245, listRight = 505;
    const int settingsRight = client.right - 15, settingsLeft = settingsRight - 300;
    const int editorLeft = listRight + 10, editorRight = settingsLeft - 10;

    Place(m_controls.m_pMacroListArea, listLeft, top, listRight, bottom);
    Place(m_controls.m_pMacroListTitle, listLeft + 15, top + 10, listRight - 15, top + 40);
    Place(m_controls.m_pMacroList, listLeft + 10, top + 45, listRight - 10, bottom - 140);
    // The list's commands two by two; the hidden remember button keeps the place after
    // them.
    MControl* listButtons[] = {m_controls.m_pNewMacroButton, m_controls.m_pDeleteMacroButton, m_controls.m_pRenameMacroButton,
                               m_controls.m_pImportMacroButton, m_controls.m_pExportMacroButton, m_controls.m_pRememberMacroButton};
    const int half = (listRight - listLeft - 30) / 2;
    for (int i = 0; i < 6; ++i) {
        const int x = listLeft + 10 + (i % 2) * (half + 10), y = bottom - 130 + (i / 2) * 42;
        Place(listButtons[i], x, y, x + half, y + 34);
    }

    // The heading row lies above the editor's background, which is drawn after it.
    Place(m_controls.m_pStepEditorTitle, editorLeft + 5, top + 5, editorLeft + 300, top + 35);
    MControl* stepButtons[] = {m_controls.m_pStepUpButton, m_controls.m_pStepDownButton, m_controls.m_pStepDeleteButton, m_controls.m_pStepClearButton};
    for (int i = 0; i < 4; ++i) {
        const int x = editorRight - (4 - i) * 36;
        Place(stepButtons[i], x, top + 6, x + 28, top + 34);
    }
    const int areaTop = top + 42;
    Place(m_controls.m_pStepEditorArea, editorLeft, areaTop, editorRight, bottom);
    const int frameLeft = editorLeft + 15, frameRight = editorRight - 15;
    Place(m_controls.m_pStepListFrame, frameLeft, areaTop + 12, frameRight, bottom - 15);
    const int columns = frameLeft + std::max(0, (frameRight - frameLeft - 3 * kStepColumnWidth) / 2);
    for (int i = 0; i < 3; ++i) {
        Place(m_controls.m_pStepColumnTitles[i], columns + i * kStepColumnWidth, areaTop + 17, columns + (i + 1) * kStepColumnWidth, areaTop + 47);
    }
    Place(m_controls.m_pStepList, frameLeft + 5, areaTop + 52, frameRight - 5, bottom - 20);

    const int x0 = settingsLeft + 15, x1 = settingsRight - 15;
    Place(m_controls.m_pMacroSettingsArea, settingsLeft, top, settingsRight, bottom);
    Place(m_controls.m_pInsertTitle, x0, top + 10, x1, top + 35);
    Place(m_controls.m_pInsertPlaceBox, x0, top + 40, x1, top + 70);
    Place(m_controls.m_pInsertKeyRadio, x0, top + 80, x0 + 120, top + 105);
    Place(m_controls.m_pInsertMouseRadio, x0 + 90, top + 80, x0 + 180, top + 105);
    Place(m_controls.m_pInsertDelayRadio, x0 + 135, top + 80, x1, top + 105);
    for (MControl* input : {static_cast<MControl*>(m_controls.m_pKeyCaptureEdit), static_cast<MControl*>(m_controls.m_pInsertDelayEdit),
                            static_cast<MControl*>(m_controls.m_pMouseButtonBox)}) {
        Place(input, x0, top + 115, x1, top + 145);
    }
    Place(m_controls.m_pInsertStepButton, x0, top + 155, x1, top + 189);
    Place(m_controls.m_pMacroSeparators[0], x0, top + 205, x1, top + 206);
    Place(m_controls.m_pPlayTimesLabel, x0, top + 220, x0 + 150, top + 250);
    Place(m_controls.m_pPlayTimesEdit, x0 + 160, top + 220, x1, top + 250);
    Place(m_controls.m_pRecordedDelayRadio, x0, top + 262, x1, top + 287);
    Place(m_controls.m_pNoDelayRadio, x0, top + 294, x1, top + 319);
    Place(m_controls.m_pFixedDelayRadio, x0, top + 326, x1, top + 351);
    Place(m_controls.m_pFixedDelayEdit, x0 + 25, top + 360, x0 + 140, top + 390);
    Place(m_controls.m_pFixedDelayLabel, x0 + 150, top + 360, x1, top + 390);
    Place(m_controls.m_pStartRecordButton, x0, top + 405, x1, top + 439);
    Place(m_controls.m_pStopRecordButton, x0, top + 405, x1, top + 439);
    Place(m_controls.m_pSaveMacroButton, x0, top + 447, x1, top + 481);
    Place(m_controls.m_pMacroSeparators[1], x0, top + 497, x1, top + 498);
    Place(m_controls.m_pMacroHint, x0, top + 510, x1, bottom - 60);
    // The hidden profile row.
    Place(m_controls.m_pMacroProfileLabel, x0, bottom - 50, x0 + 60, bottom - 20);
    Place(m_controls.m_pMacroProfileBox, x0 + 60, bottom - 50, x1 - 100, bottom - 20);
    Place(m_controls.m_pMacroProfileMenuButton, x1 - 90, bottom - 50, x1 - 60, bottom - 20);
    Place(m_controls.m_pMacroExportProfileButton, x1 - 60, bottom - 50, x1 - 30, bottom - 20);
    Place(m_controls.m_pMacroImportProfileButton, x1 - 30, bottom - 50, x1, bottom - 20);
}

void MacroPageControls::EnableMacroEditor(int on) {
    MControl* controls[] = {m_pInsertPlaceBox, m_pInsertKeyRadio, m_pInsertMouseRadio, m_pInsertDelayRadio,
                            m_pKeyCaptureEdit, m_pInsertDelayEdit, m_pMouseButtonBox, m_pInsertStepButton,
                            m_pDeleteMacroButton, m_pRememberMacroButton, m_pExportMacroButton, m_pRenameMacroButton,
                            m_pRecordedDelayRadio, m_pNoDelayRadio, m_pFixedDelayRadio, m_pStartRecordButton,
                            m_pStopRecordButton, m_pStepUpButton, m_pStepDownButton, m_pStepDeleteButton, m_pStepList,
                            m_pSaveMacroButton, m_pPlayTimesEdit};
    for (MControl* control : controls) {
        if (control) control->SetEnabled(on ? TRUE : FALSE);
    }
}

// --- notifications ---

LRESULT MacroPage::OnMessage(UINT ctrlId, UINT code, LPARAM lParam) {
    switch (ctrlId) {
    case kIdMacroList:
        if (code == kEditHiddenCode) return OnMacroRenamed(static_cast<int>(lParam));
        return OnMacroListSelect(code);
    case kIdKeyCaptureEdit: return OnMacroKeyCaptureEdit(code);
    case kIdStepList: return OnMacroStepEdited(code);
    default: break;
    }
    if (code != kClickCode) return 0;
    switch (ctrlId) {
    case kIdInsertKeyRadio: return ShowMacroKeyInput();
    case kIdInsertMouseRadio: return ShowMacroMouseInput();
    case kIdInsertDelayRadio: return ShowMacroDelayInput();
    case kIdInsertStepButton: return InsertMacroStep();
    case kIdNewMacroButton: return AddMacro();
    case kIdDeleteMacroButton: return DeleteSelectedMacro();
    case kIdRememberMacroButton: return RememberSelectedMacro();
    case kIdImportMacroButton: return m_files.Import();
    case kIdExportMacroButton: return m_files.Export();
    case kIdRenameMacroButton: macro_list::OpenRename(m_controls); return 1;
    case kIdRecordedDelayRadio:
    case kIdNoDelayRadio:
        if (m_controls.m_pFixedDelayEdit) m_controls.m_pFixedDelayEdit->SetEnabled(FALSE);
        return OnDelayOptionChosen();
    case kIdFixedDelayRadio:
        if (m_controls.m_pFixedDelayEdit) m_controls.m_pFixedDelayEdit->SetEnabled(TRUE);
        return OnDelayOptionChosen();
    case kIdStartRecordButton: return StartMacroRecording();
    case kIdStopRecordButton: return StopMacroRecording();
    case kIdStepUpButton: return MoveMacroStepUp();
    case kIdStepDownButton: return MoveMacroStepDown();
    case kIdStepDeleteButton: return DeleteMacroStep();
    case kIdStepClearButton: return ClearMacroSteps();
    case kIdSaveMacroButton: return OnSaveClicked();
    case kIdMacroProfileMenuButton: return ShowMacroProfileMenu();
    case kIdMacroImportProfileButton: return m_host.ImportProfileFile();
    case kIdMacroExportProfileButton: return m_host.ExportProfileFile();
    default: return 0;
    }
}

LRESULT MacroPage::OnMenuCommand(LPARAM command) {
    switch (command) {
    case kMacroMenuAdd: AddMacro(); break;
    case kMacroMenuDelete: DeleteSelectedMacro(); break;
    case kMacroMenuRemember: RememberSelectedMacro(); break;
    case kMacroMenuImport: m_files.Import(); break;
    case kMacroMenuExport: m_files.Export(); break;
    case kMacroMenuRename: macro_list::OpenRename(m_controls); break;
    case kMacroMenuCopy: CopySelectedMacro(); break;
    default: break;
    }
    return 1;
}

LRESULT MacroPage::ShowMacroProfileMenu() {
    // The page's button opens the key page's profile menu, below that page's button;
    // below its own while the key page has none.
    if (m_host.OpenKeyPageProfileMenu()) return 1;
    const CRect rect = m_controls.m_pMacroProfileMenuButton ? m_controls.m_pMacroProfileMenuButton->GetRect() : CRect();
    ShowProfileMenu(m_host.PageWindow(), rect, WM_KEYPAGE_MENU, 120);
    return 1;
}

// --- the list of macros ---

void MacroPage::Refresh() {
    // Only the page's list shows the macros: a caller on the worker does not wait.
    m_host.PostToUiThread([this] { LoadMacroListNow(); });
}

void MacroPage::LoadMacroListNow() {
    m_nCopySourceMacro = 0;
    macro_list::Clear(m_controls);
    if (m_controls.m_pStepList) m_controls.m_pStepList->DeleteAllItems();
    m_controls.EnableMacroEditor(0);
    auto& db = SettingsDatabase::GetInstance();
    RecordList<MacroRecord> macros;
    const RowsRead read = db.Macros().GetAllMacros(macros);
    // Macros that could not be read are not replaced by new ones: the list stays empty.
    if (read.Failed()) return;
    if (read.Empty()) {
        // All the default macros or none.
        const bool made = db.RunInOneTransaction([&] {
            for (int i = 1; i <= kDefaultMacroCount; ++i) {
                CString name;
                name.Format(L"M %d", i);
                if (db.Macros().AddMacro(name) <= 0) return false;
            }
            return true;
        });
        // Macros the file refused leave the list empty, as stored, and the user is told.
        if (!made) {
            TellNotStored();
            return;
        }
        if (!db.Macros().GetAllMacros(macros).AnyRows()) return;
    }
    for (const auto& macro : macros) macro_list::Add(m_controls, macro->name, macro->macro_id);
    macro_list::Select(m_controls, 0);
    LoadMacroSteps(macros.front()->macro_id);
    m_controls.EnableMacroEditor(1);
}

LRESULT MacroPage::OnMacroListSelect(UINT code) {
    if (code != kClickCode) return 0;
    if (macro_list::Selected(m_controls) < 0) {
        m_controls.EnableMacroEditor(0);
        if (m_controls.m_pStepList) m_controls.m_pStepList->DeleteAllItems();
        return 1;
    }
    m_controls.EnableMacroEditor(1);
    LoadMacroSteps(SelectedMacroId());
    return 1;
}

LRESULT MacroPage::OnMacroRenamed(int row) {
    const int macroId = macro_list::MacroId(m_controls, row);
    if (macroId <= 0) return 0;
    auto& db = SettingsDatabase::GetInstance();
    MacroRecord macro;
    if (!db.Macros().GetMacro(macroId, macro)) return 0;
    const CString name = macro_list::Text(m_controls, row);
    // A blank name, or one that cannot be stored, gives the row its stored name back.
    const bool blank = std::wcsspn(name, L" \t") == static_cast<size_t>(name.GetLength());
    if (blank || !db.Macros().RenameMacro(macroId, name)) {
        if (!blank) TellNotStored();
        macro_list::SetText(m_controls, row, macro.name);
        return 1;
    }
    // The keys that play the macro and the key page's macro cells show the name.
    RefreshMacroKeyLabels();
    return 1;
}

int MacroPage::SelectedMacroId() {
    const int row = macro_list::Selected(m_controls);
    return row < 0 ? 0 : macro_list::MacroId(m_controls, row);
}

void MacroPage::AddMacroListRow(const CString& name, int macroId) { macro_list::Add(m_controls, name, macroId); }

void MacroPage::LoadMacroSteps(int macroId) {
    ShowUsualMacroHint();
    if (m_controls.m_pStepList) m_controls.m_pStepList->DeleteAllItems();
    if (m_controls.m_pInsertPlaceBox) m_controls.m_pInsertPlaceBox->SetCurSel(0);
    CheckOne({m_controls.m_pInsertKeyRadio, m_controls.m_pInsertMouseRadio, m_controls.m_pInsertDelayRadio}, m_controls.m_pInsertKeyRadio);
    if (m_controls.m_pKeyCaptureEdit) {
        m_controls.m_pKeyCaptureEdit->SetControlTitle(L"");
        m_controls.m_pKeyCaptureEdit->SetVisible(TRUE);
    }
    if (m_controls.m_pInsertDelayEdit) m_controls.m_pInsertDelayEdit->SetVisible(FALSE);
    if (m_controls.m_pMouseButtonBox) m_controls.m_pMouseButtonBox->SetVisible(FALSE);
    SetEditNumber(m_controls.m_pPlayTimesEdit, 1);
    CheckOne({m_controls.m_pRecordedDelayRadio, m_controls.m_pNoDelayRadio, m_controls.m_pFixedDelayRadio}, m_controls.m_pRecordedDelayRadio);
    SetEditNumber(m_controls.m_pFixedDelayEdit, kDefaultFixedDelay);
    if (m_controls.m_pFixedDelayEdit) m_controls.m_pFixedDelayEdit->SetEnabled(FALSE);

    auto& db = SettingsDatabase::GetInstance();
    MacroRecord macro;
    if (db.Macros().GetMacro(macroId, macro)) {
        SetEditNumber(m_controls.m_pPlayTimesEdit, macro.play_times);
        switch (macro.delay_type) {
        case 1: CheckOne({m_controls.m_pRecordedDelayRadio, m_controls.m_pNoDelayRadio, m_controls.m_pFixedDelayRadio}, m_controls.m_pRecordedDelayRadio); break;
        case 2: CheckOne({m_controls.m_pRecordedDelayRadio, m_controls.m_pNoDelayRadio, m_controls.m_pFixedDelayRadio}, m_controls.m_pNoDelayRadio); break;
        case 3:
            CheckOne({m_controls.m_pRecordedDelayRadio, m_controls.m_pNoDelayRadio, m_controls.m_pFixedDelayRadio}, m_controls.m_pFixedDelayRadio);
            if (m_controls.m_pFixedDelayEdit) m_controls.m_pFixedDelayEdit->SetEnabled(TRUE);
            SetEditNumber(m_controls.m_pFixedDelayEdit, macro.delay_time);
            break;
        default: break;
        }
    }
    if (!m_controls.m_pStepList) return;
    RecordList<MacroStepRecord> steps;
    (void)db.Macros().GetMacroSteps(macroId, steps);   // shows what could be read
    std::vector<RecordItem> rows;
    rows.reserve(steps.size());
    for (const auto& step : steps) rows.push_back({step->desc, step->type, step->value, step->delay_time, RECT{}});
    m_controls.m_pStepList->AddStrings(rows);
    // Departures: a loaded macro shows its first step (the list shows its end after rows
    // are added, as a recording needs); loading is not recording.
    if (!rows.empty()) m_controls.m_pStepList->ShowRows(0, 0);
}

// --- storing ---

bool MacroPage::SaveMacroSettings(const std::function<bool()>& storeSteps) {
    const int macroId = SelectedMacroId();
    if (macroId <= 0) return false;
    int playTimes = EditNumber(m_controls.m_pPlayTimesEdit);
    if (playTimes < 1 || playTimes > kMaxPlayTimes) {
        playTimes = std::clamp(playTimes, 1, kMaxPlayTimes);
        SetEditNumber(m_controls.m_pPlayTimesEdit, playTimes);
    }
    const int delayType = DelayTypeOfRadios(m_controls);
    const int delayTime = delayType == 3 ? FixedDelayOfEdit(m_controls) : kDefaultFixedDelay;
    if (delayType == 3) SetEditNumber(m_controls.m_pFixedDelayEdit, delayTime);   // the pause as stored
    m_nRecordDelayType = delayType;
    m_nRecordDelayTime = delayTime;
    return StoreMacroSettings(macroId, playTimes, delayType, delayTime, storeSteps);
}

bool MacroPage::StoreMacroSettings(int macroId, int playTimes, int delayType, int delayTime, const std::function<bool()>& storeSteps) {
    auto& db = SettingsDatabase::GetInstance();
    bool updated = false;
    bool playTimesChanged = false;
    m_host.StoreMacroChangeAndSend(
        [&] {
            MacroRecord macro;
            const bool stored = db.Macros().GetMacro(macroId, macro);   // keeps the name
            playTimesChanged = !stored || macro.play_times != playTimes;
            macro.macro_id = macroId;
            macro.play_times = playTimes;
            macro.delay_type = delayType;
            macro.delay_time = delayTime;
            macro.link_count = playTimes;
            updated = db.RunInOneTransaction([&] { return (!storeSteps || storeSteps()) && db.Macros().UpdateMacro(macro); });
            if (!updated) {
                TellNotStored();
                LoadMacroSteps(macroId);
            }
            return updated;
        },
        // The keys that play the macro carry its play times in their key-map records:
        // those go again with the macros.
        [&] { return updated && playTimesChanged && KeysPlayMacro(macroId); });
    return updated;
}

std::vector<KeyMacroRecord> MacroPage::KeysPlayingMacro(int macroId) {
    RecordList<KeyMacroRecord> keys;
    std::vector<KeyMacroRecord> players;
    (void)SettingsDatabase::GetInstance().KeyAssignments().GetAllKeyMacros(keys);   // names what could be read
    for (const auto& key : keys) {
        if (key->macro_type == kStepTypeMacroKey && key->macro_value == macroId) players.push_back(*key);
    }
    return players;
}

CString MacroPage::KeyNames(const std::vector<KeyMacroRecord>& keys) {
    // Each key once by its cap, with its layer when it is not the base layer ("R, R (FN1)").
    std::vector<CString> names;
    for (const KeyMacroRecord& key : keys) {
        CString name = KeyCodeTable::Instance().UsageToKeyName(key.key_code);
        if (name.IsEmpty()) name.Format(L"%d", key.key_code);
        if (key.fn_layer != 0) {
            CString layer;
            layer.Format(L" (FN%d)", key.fn_layer);
            name += layer;
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    CString list;
    for (const CString& name : names) {
        if (!list.IsEmpty()) list += L", ";
        list += name;
    }
    return list;
}

bool MacroPage::KeysPlayMacro(int macroId) {
    RecordList<KeyMacroRecord> keys;
    // Unknown counts as played: a key-map write too many does no harm.
    if (SettingsDatabase::GetInstance().KeyAssignments().GetAllKeyMacros(keys).Failed()) return true;
    return std::any_of(keys.begin(), keys.end(), [&](const auto& key) {
        return key->macro_type == kStepTypeMacroKey && key->macro_value == macroId;
    });
}

LRESULT MacroPage::SaveMacroSteps() {
    // Stopping a recording stores its rows, which are the list's rows.
    if (RecordingRuns()) return StopMacroRecording();
    if (SelectedMacroId() < 1) return 0;
    (void)StoreListedSteps();
    return 1;
}

LRESULT MacroPage::OnSaveClicked() {
    if (RecordingRuns()) return StopMacroRecording();
    // What Save kept: the steps with the delays they show, and the delay option, which
    // the next recording uses.
    if (StoreListedSteps()) ShowMacroNote(kMacroSavedText);
    return 1;
}

bool MacroPage::RecordingRuns() const { return m_controls.m_pStopRecordButton && m_controls.m_pStopRecordButton->IsVisible(); }

bool MacroPage::StoreListedSteps() {
    const int macroId = SelectedMacroId();
    if (macroId < 1) return false;
    auto& db = SettingsDatabase::GetInstance();
    std::vector<MacroStepRecord> steps;
    if (m_controls.m_pStepList) {
        for (const RecordItem* row : m_controls.m_pStepList->GetRecordItems()) {
            MacroStepRecord step;
            step.macro_id = macroId;
            step.record_index = static_cast<int>(steps.size());
            step.desc = row->text;
            step.type = row->kind;
            step.value = row->value;
            step.delay_time = row->delay;
            steps.push_back(step);
        }
    }
    // An emptied macro goes to the keyboard too: it would keep playing the steps it had.
    const bool stored =
        SaveMacroSettings([&] { return db.Macros().DeleteMacroSteps(macroId) && (steps.empty() || db.Macros().InsertMacroSteps(steps)); });
    RefreshMacroKeyLabels();
    return stored;
}

void MacroPage::RefreshMacroKeyLabels() {
    RelabelMacroKeys();
    m_host.RefreshKeyAssignmentList();
}

// --- new, delete, remember, copy ---

LRESULT MacroPage::AddMacro() {
    CString name;
    name.Format(L"%s %d", static_cast<const wchar_t*>(DialogText(kNewMacroPrefixText)), macro_list::Count(m_controls) + 1);
    const int macroId = SettingsDatabase::GetInstance().Macros().AddMacro(name);
    if (macroId > 0) {
        macro_list::Select(m_controls, macro_list::Add(m_controls, name, macroId));
        LoadMacroSteps(macroId);
        m_controls.EnableMacroEditor(1);
    } else {
        TellNotStored();
    }
    RefreshMacroKeyLabels();
    return 1;
}

LRESULT MacroPage::DeleteSelectedMacro() {
    const int row = macro_list::Selected(m_controls);
    const int macroId = row < 0 ? 0 : macro_list::MacroId(m_controls, row);
    if (macroId <= 0) return 0;
    // Departures: asks first, in the box the key page's Reset all asks with, naming the
    // keys that play the macro.
    auto& db = SettingsDatabase::GetInstance();
    const std::vector<KeyMacroRecord> players = KeysPlayingMacro(macroId);
    CString question;
    question.Format(DialogText(kDeleteQuestionText).GetString(), static_cast<const wchar_t*>(macro_list::Text(m_controls, row)));
    if (!players.empty()) {
        // The names replace %s (a language file's text is no format string).
        CString keys = DialogText(kDeletedMacroKeysText);
        keys.Replace(L"%s", KeyNames(players));
        question += L"\n";
        question += keys;
    }
    if (!shell_services::Confirm(Window(), question, DialogText(kDeleteTitleText))) return 0;
    // The keys that played it get what the keyboard gives them without it, and the label
    // of that.
    std::vector<KeyMacroRecord> restored;
    for (const KeyMacroRecord& key : players) restored.push_back(KeyboardDefaultRow(db, key.profile, key.fn_layer, key.key_code));
    // The keyboard numbers macros by their place in the table: the table and the key maps
    // that point into it go again, or keys would play the macros after the gap.
    m_host.StoreMacroChangeAndSend(
        [&] {
            if (!db.Macros().DeleteMacro(macroId, restored)) {
                TellNotStored();
                return false;
            }
            macro_list::Remove(m_controls, row);
            macro_list::Select(m_controls, row - 1);
            // The editor shows the macro now selected (none: empty steps, default
            // settings), so that a save stores what it shows and not the deleted macro's.
            LoadMacroSteps(SelectedMacroId());
            if (macro_list::Count(m_controls) == 0) m_controls.EnableMacroEditor(0);
            return true;
        },
        [] { return true; });
    RefreshMacroKeyLabels();
    return 1;
}

LRESULT MacroPage::RememberSelectedMacro() {
    const int macroId = SelectedMacroId();
    if (macroId <= 0) return 0;
    m_nCopySourceMacro = macroId;
    return 1;
}

LRESULT MacroPage::CopySelectedMacro() {
    if (m_nCopySourceMacro < 1) return 1;
    auto& db = SettingsDatabase::GetInstance();
    MacroRecord source;
    if (!db.Macros().GetMacro(m_nCopySourceMacro, source)) return 1;
    // A copy of steps that could not be read would be an empty macro: none is made.
    RecordList<MacroStepRecord> steps;
    if (db.Macros().GetMacroSteps(source.macro_id, steps).Failed()) return 1;
    MacroRecord copy = source;
    copy.macro_id = 0;
    copy.name = MakeUniqueMacroName(source.name + L" -");
    // The copy with all its steps, or nothing.
    int copyId = 0;
    const bool stored = db.RunInOneTransaction([&] {
        copyId = db.Macros().InsertMacro(copy);
        if (copyId <= 0) return false;
        std::vector<MacroStepRecord> records;
        for (const auto& step : steps) {
            MacroStepRecord record = *step;
            record.record_id = 0;
            record.macro_id = copyId;
            records.push_back(record);
        }
        return records.empty() || db.Macros().InsertMacroSteps(records);
    });
    if (!stored) {
        TellNotStored();
        return 1;
    }
    macro_list::Add(m_controls, copy.name, copyId);
    return 1;
}

void MacroPage::TellNotStored() const { shell_services::TellChangeNotStored(Window()); }

CString MacroPage::MakeUniqueMacroName(const CString& base) {
    CString name;
    for (int n = 1; n <= kMaxUniqueNameNumber; ++n) {
        name.Format(L"%s %d", static_cast<const wchar_t*>(base), n);
        bool taken = false;
        for (int row = 0; row < macro_list::Count(m_controls) && !taken; ++row) taken = macro_list::Text(m_controls, row) == name;
        if (!taken) break;
    }
    return name;
}
