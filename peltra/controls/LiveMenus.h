// The popup menu objects that exist right now. A menu deletes itself when its window
// goes, so a row that refers to a sub-menu checks here before it touches it.
#pragma once

class MenuWnd;

void AddLiveMenu(MenuWnd* menu);
void RemoveLiveMenu(MenuWnd* menu);
bool IsLiveMenu(MenuWnd* menu);
