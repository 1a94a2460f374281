// What the macro page's files share: the radio groups, the delay option of the page's
// controls and its message boxes.
#pragma once

#include <windows.h>

#include <initializer_list>

class CRadioButton;
struct MacroPageControls;

namespace macro_page {
// Checks `checked` and unchecks the rest of the group, whether enabled or not.
void CheckOne(std::initializer_list<CRadioButton*> group, const CRadioButton* checked);
// 1 recorded pauses, 2 none, 3 fixed, from radios 252-254 (1 when none is checked).
int DelayTypeOfRadios(const MacroPageControls& page);
// The number in the fixed-pause edit 255.
int FixedDelayOfEdit(const MacroPageControls& page);
// A message box of texts of section "KB.DIALOG", OK only.
void ShowMessage(HWND owner, int titleId, int messageId);
}  // namespace macro_page
