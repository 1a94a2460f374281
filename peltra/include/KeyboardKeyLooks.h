// What the keyboard picture drew of each key at its last redraw, in the modes that draw
// again only the keys whose look changed (the performance and the lighting mode): a
// redraw for new key values draws only those keys again, over the kept backdrop. Used
// under the picture's key-list lock (the looks are compared where keys change, on any
// thread, and written where they are drawn, on the UI thread).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"

// The values one key is drawn from; a mode leaves the values it does not draw at 0.
struct KeyLook {
    const void* key = nullptr;  // the record drawn (the list is refilled on reconnect)
    CRect cap;
    CString label;
    bool tallEnter = false;
    // The performance mode's values.
    int checked = 0, liveTravel = 0, deadZoneState = 0, topDeadZone = 0, bottomDeadZone = 0;
    int actuation = 0, rapidTrigger = 0, pressSensitivity = 0, releaseSensitivity = 0, switchType = 0;
    // The lighting mode's cap colour (COLORREF) and its edge.
    DWORD fill = 0;
    Gdiplus::ARGB edge = 0;

    bool operator==(const KeyLook& other) const {
        return key == other.key && cap == other.cap && label == other.label && tallEnter == other.tallEnter &&
               checked == other.checked && liveTravel == other.liveTravel && deadZoneState == other.deadZoneState &&
               topDeadZone == other.topDeadZone && bottomDeadZone == other.bottomDeadZone &&
               actuation == other.actuation && rapidTrigger == other.rapidTrigger &&
               pressSensitivity == other.pressSensitivity && releaseSensitivity == other.releaseSensitivity &&
               switchType == other.switchType && fill == other.fill && edge == other.edge;
    }
    bool operator!=(const KeyLook& other) const { return !(*this == other); }

    // The pixels the key's drawing may touch: the cap with its 2-pixel outline (and the
    // anti-aliased pixel beyond), and the upper half of a two-row Enter that reaches 15
    // pixels to the left.
    CRect Reach() const {
        CRect reach = cap;
        reach.InflateRect(3, 3);
        if (tallEnter) reach.left -= 15;
        return reach;
    }
};

// What the whole picture was drawn with besides the keys: another value means a redraw
// of every key.
struct PictureLook {
    int mode = 0;
    std::vector<int> precision;
    std::vector<Gdiplus::ARGB> colours;  // the theme colours the mode uses
    CString face;
    int style = 0;
    CSize size;
    // The size the smallest texts are drawn at: larger while the window is shown scaled
    // down.
    int readableSize = 0;

    bool operator==(const PictureLook& other) const {
        return mode == other.mode && precision == other.precision && colours == other.colours && face == other.face &&
               style == other.style && size.cx == other.size.cx && size.cy == other.size.cy &&
               readableSize == other.readableSize;
    }
};

// The last redraw's looks: the picture's and each key's in list order.
struct DrawnKeyLooks {
    PictureLook picture;
    std::vector<KeyLook> keys;
    bool valid = false;
};
