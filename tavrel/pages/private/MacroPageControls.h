// The macro page's control pointers (ids 211-259), held by MacroPage: null until the
// page is built, and null for good when the library offers no class of that name. Every
// user checks.
#pragma once

class MControl;
class MControlFont;
class MComboBox;
class MEdit;
class MListBox;
class CRoundArea;
class CRadioButton;
class CRecordList;

// Ids of the macro page's controls.
enum MacroPageControlId : unsigned {
    kIdMacroProfileLabel = 211, kIdMacroProfileBox = 212, kIdMacroProfileMenuButton = 213,
    kIdMacroImportProfileButton = 214, kIdMacroExportProfileButton = 215, kIdStepEditorArea = 216,
    kIdStepEditorTitle = 217, kIdStepUpButton = 218, kIdStepDownButton = 219, kIdStepDeleteButton = 220,
    kIdStepClearButton = 221, kIdStepListFrame = 222, kIdStepNameTitle = 223, kIdStepKindTitle = 224,
    kIdStepDelayTitle = 225, kIdStepList = 226, kIdMacroSettingsArea = 227, kIdMacroSeparator1 = 228,
    kIdMacroSeparator2 = 229, kIdMacroListArea = 231, kIdMacroListTitle = 232, kIdMacroList = 233,
    kIdInsertTitle = 234, kIdInsertPlaceBox = 235, kIdInsertKeyRadio = 236, kIdInsertMouseRadio = 237,
    kIdInsertDelayRadio = 238, kIdKeyCaptureEdit = 239, kIdInsertDelayEdit = 240, kIdMouseButtonBox = 241,
    kIdInsertStepButton = 242, kIdNewMacroButton = 243, kIdDeleteMacroButton = 244, kIdRememberMacroButton = 245,
    kIdImportMacroButton = 246, kIdExportMacroButton = 247, kIdRenameMacroButton = 248, kIdMacroHint = 249,
    kIdPlayTimesEdit = 250, kIdPlayTimesLabel = 251, kIdRecordedDelayRadio = 252, kIdNoDelayRadio = 253,
    kIdFixedDelayRadio = 254, kIdFixedDelayEdit = 255, kIdFixedDelayLabel = 256, kIdStartRecordButton = 257,
    kIdStopRecordButton = 258, kIdSaveMacroButton = 259,
};
constexpr bool IsMacroPageControl(unsigned id) { return id >= kIdMacroProfileLabel && id <= kIdSaveMacroButton; }

struct MacroPageControls {
    MControlFont* m_pMacroProfileLabel = nullptr;          // 211 hidden
    MComboBox* m_pMacroProfileBox = nullptr;               // 212 hidden, one of the seven profile boxes
    MControlFont* m_pMacroProfileMenuButton = nullptr;     // 213 hidden
    MControlFont* m_pMacroImportProfileButton = nullptr;   // 214 hidden
    MControlFont* m_pMacroExportProfileButton = nullptr;   // 215 hidden
    CRoundArea* m_pStepEditorArea = nullptr;               // 216
    MControlFont* m_pStepEditorTitle = nullptr;            // 217
    MControlFont* m_pStepUpButton = nullptr;               // 218
    MControlFont* m_pStepDownButton = nullptr;             // 219
    MControlFont* m_pStepDeleteButton = nullptr;           // 220
    MControlFont* m_pStepClearButton = nullptr;            // 221
    CRoundArea* m_pStepListFrame = nullptr;                // 222
    MControlFont* m_pStepColumnTitles[3] = {};             // 223, 224, 225
    CRecordList* m_pStepList = nullptr;                    // 226
    CRoundArea* m_pMacroSettingsArea = nullptr;            // 227
    CRoundArea* m_pMacroSeparators[2] = {};                // 228, 229
    CRoundArea* m_pMacroListArea = nullptr;                // 231
    MControlFont* m_pMacroListTitle = nullptr;             // 232
    MListBox* m_pMacroList = nullptr;                      // 233 the macro list (row data = macro_id)
    MControlFont* m_pInsertTitle = nullptr;                // 234
    MComboBox* m_pInsertPlaceBox = nullptr;                // 235 before / after
    CRadioButton* m_pInsertKeyRadio = nullptr;             // 236
    CRadioButton* m_pInsertMouseRadio = nullptr;           // 237 hidden
    CRadioButton* m_pInsertDelayRadio = nullptr;           // 238
    MEdit* m_pKeyCaptureEdit = nullptr;                    // 239
    MEdit* m_pInsertDelayEdit = nullptr;                   // 240
    MComboBox* m_pMouseButtonBox = nullptr;                // 241
    MControlFont* m_pInsertStepButton = nullptr;           // 242
    MControlFont* m_pNewMacroButton = nullptr;             // 243
    MControlFont* m_pDeleteMacroButton = nullptr;          // 244
    MControlFont* m_pRememberMacroButton = nullptr;        // 245
    MControlFont* m_pImportMacroButton = nullptr;          // 246
    MControlFont* m_pExportMacroButton = nullptr;          // 247
    MControlFont* m_pRenameMacroButton = nullptr;          // 248
    MControlFont* m_pMacroHint = nullptr;                  // 249
    MEdit* m_pPlayTimesEdit = nullptr;                     // 250
    MControlFont* m_pPlayTimesLabel = nullptr;             // 251
    CRadioButton* m_pRecordedDelayRadio = nullptr;         // 252 delay_type 1
    CRadioButton* m_pNoDelayRadio = nullptr;               // 253 delay_type 2
    CRadioButton* m_pFixedDelayRadio = nullptr;           // 254 delay_type 3
    MEdit* m_pFixedDelayEdit = nullptr;                    // 255
    MControlFont* m_pFixedDelayLabel = nullptr;            // 256
    MControlFont* m_pStartRecordButton = nullptr;          // 257
    MControlFont* m_pStopRecordButton = nullptr;           // 258 hidden
    MControlFont* m_pSaveMacroButton = nullptr;            // 259

    // Enables (1) or disables (0) the step editor: everything that acts on the selected
    // macro. The macro list, the new and import buttons, the clear button, the fixed
    // pause and the hint are left alone.
    void EnableMacroEditor(int on);
};
