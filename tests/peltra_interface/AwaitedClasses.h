// Library classes that are built elsewhere and not part of this build yet. Each switch
// below turns on the checks of one group: set it to 1 once the group is in the library,
// and its factory names and accessors are then checked like every other.
#pragma once

#define PELTRA_HAS_LIST_BOX 1          // MListBox
#define PELTRA_HAS_DRAG_SOURCE 1       // CDragSourceHelper (with the rest of the drag source)
#define PELTRA_HAS_RICH_EDITS 1        // MRichEdit, MEditEx, CSpinButton
#define PELTRA_HAS_KEY_PALETTES 1      // KeyFuncControl, KeyFuncControl2, KeyValueList, KeyValueList2
#define PELTRA_HAS_KEY_TABS 1          // KeyLayerCtrl, KeyTypeTab
#define PELTRA_HAS_PROFILE_LIST 1      // ProfileList
#define PELTRA_HAS_RECORD_LIST 1       // CRecordList

// The factory names whose classes are not in this build yet.
inline const wchar_t* const kAwaitedFactoryNames[] = {
#if !PELTRA_HAS_LIST_BOX
    L"MListBox",
#endif
#if !PELTRA_HAS_RICH_EDITS
    L"MRichEdit", L"MEditEx", L"CSpinButton",
#endif
#if !PELTRA_HAS_KEY_PALETTES
    L"KeyFuncControl", L"KeyFuncControl2", L"KeyValueList", L"KeyValueList2",
#endif
#if !PELTRA_HAS_KEY_TABS
    L"KeyLayerCtrl", L"KeyTypeTab",
#endif
#if !PELTRA_HAS_PROFILE_LIST
    L"ProfileList",
#endif
#if !PELTRA_HAS_RECORD_LIST
    L"CRecordList",
#endif
    nullptr,
};
