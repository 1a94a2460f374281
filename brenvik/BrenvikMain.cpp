// Entry function of the firmware updater.
#include <windows.h>

#include "BrenvikApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    brenvik::CBrenvikApp app;
    return app.Run(instance);
}
