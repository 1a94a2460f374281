// The balloon window class is not part of the library yet: no balloon can be made, so
// every balloon call of the paint manager answers 0. The balloon's own code replaces
// these bodies (create "AirBladder Window" with style 0x96000080 under the parent, load
// "img_tip_bk.png" and the three arrow images, forward the message, show or hide it).
#include "BalloonWindow.h"

MAirBladder* CreateBalloon(HWND) { return nullptr; }

int SetBalloonMessage(MAirBladder*, const wchar_t*, POINT, int, int) { return 0; }

int ShowBalloon(MAirBladder*, BOOL) { return 0; }

void DestroyBalloon(MAirBladder*) {}
