// What the macro page's files share: the radio groups, the delay option of the page's
// controls, its message boxes and queuing a task behind the wait dialog.
#pragma once

#include <windows.h>

#include <initializer_list>

class CRadioButton;
class KeyboardDlg;
struct MacroPageDef;

namespace macro_page {
// Checks `checked` and unchecks the rest of the group, whether enabled or not.
void CheckOne(std::initializer_list<CRadioButton*> group, const CRadioButton* checked);
// 1 recorded pauses, 2 none, 3 fixed, from radios 252-254 (1 when none is checked).
int DelayTypeOfRadios(const MacroPageDef& page);
// The number in the fixed-pause edit 255.
int FixedDelayOfEdit(const MacroPageDef& page);
// A message box of texts of section "KB.DIALOG", OK only.
void ShowMessage(HWND owner, int titleId, int messageId);
// Queues the task and shows the wait dialog until the worker has run it.
void QueueWithWaitDialog(KeyboardDlg& window, int task);
}  // namespace macro_page
