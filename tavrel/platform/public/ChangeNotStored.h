// The notice of a change the settings file refused to store: the page that made it shows
// what the file holds again, and nothing of the change is sent to the keyboard.
#pragma once

#include <windows.h>

namespace shell_services {

// Tells the user, in the notice that tells of a change the keyboard did not take (the
// notice style of ShowMessageBox, over `owner`), that the change was not stored.
void TellChangeNotStored(HWND owner);

}  // namespace shell_services
