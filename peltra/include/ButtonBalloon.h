// The hover balloons of the buttons go through here to the window's balloon
// (PaintManager::SetAirBladderMsg and ShowAirBladder). An observer, when set, sees every
// call with its arguments first; tests read what a button asks of the balloon.
#pragma once

#include <windows.h>

#include "PaintManager.h"
#include "PeltraExport.h"

class PELTRA_API ButtonBalloon {
public:
    struct Call {
        bool show;              // a SetAirBladderMsg and ShowAirBladder(SW_SHOW) pair
        const wchar_t* text;    // the text shown (show only)
        POINT pt;               // the anchor in screen coordinates (show only)
        AIRBLADDER_TYPE type;   // (show only)
        AIRBLADDER_MODE mode;   // (show only)
        int key;                // the balloon key passed to ShowAirBladder
    };
    using Observer = void (*)(PaintManager* manager, const Call& call);

    // Sets the text and anchor, then shows the balloon under the key (0: no key).
    static void Show(PaintManager* manager, const wchar_t* text, POINT pt, AIRBLADDER_TYPE type,
                     AIRBLADDER_MODE mode, int key);
    // Hides the balloon; with a key, only while the balloon is shown under that key.
    static void Hide(PaintManager* manager, int key);
    // NULL stops observing.
    static void SetObserver(Observer observer);
};
