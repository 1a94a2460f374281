// The rows of the two settings surfaces, the main window's settings page and the settings
// dialog: which library class each look is made of and how it is styled, and the
// device-setting lists (tick rate, debounce level, report rate, tachyon mode) with their
// entries. Each surface keeps its own table of rows, places and first states.
#pragma once

#include <windows.h>

#include <span>

#include "CString.h"

class MControl;
class MComboBox2;
class MPanel;

namespace setting_rows {

enum class Look {
    kLeftArea,     // CRoundArea in the left panel's colour
    kFrameArea,    // CRoundArea, grey
    kCaption,      // MText, bold, width 18, normal colour
    kPlain,        // MText, width 18, normal colour
    kNote,         // MText, grey, library font
    kActionNote,   // CTextButton, grey, left aligned: a note that is clicked
    kText,         // MText, normal colour, library font
    kHeading,      // MText, width 20
    kPicture,      // MPicture, one cell of its image
    kVersion,      // CTextButton, normal colour, left aligned
    kLink,         // CTextButton, underlined, normal colour, left aligned
    kProfileBox,   // MComboBox of the profiles with the in-place edit
    kImageButton,  // MImageButton, one cell, with a tooltip
    kSwitch,       // CSwitchButton
    kIconButton,   // CIconButton with its icon, width 16
    kDeviceList,   // MComboBox2 of a device setting
    kChoiceList,   // MComboBox of the language or theme
    kCheck,        // CCheckButton
    kRadio,        // CRadioButton of the exit-mode group
};

// A text of section "KB.DIALOG" in the current language.
CString DialogText(int id);

// Makes the row's control on the page, with its first title: a decorative area for the
// texts, areas and pictures, a control for the others. Null when the library offers none.
MControl* Create(MPanel& page, Look look, UINT id, const CString& title);

// The look's font, colours and images: image is the picture, the box's skin, the image
// button's image or the icon button's icon; tooltipText the image button's tooltip.
void Style(MControl* made, Look look, const wchar_t* image = nullptr, int tooltipText = 0);

// One entry of a device-setting list: its text in "KB.DIALOG" and its item data.
struct ListEntry {
    int textId;
    int data;
};

// Appends the entries to a device-setting list in their order.
void FillDeviceList(MComboBox2& list, std::span<const ListEntry> entries);

}  // namespace setting_rows
