// What the keyboard picture's performance mode drew of each key at its last redraw, so
// that a redraw for new key values draws again only the keys whose values changed (over
// the kept backdrop). Used on the UI thread only (drawing).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"

// The values one key is drawn from in the performance mode.
struct PerfKeyLook {
    const void* key = nullptr;  // the record drawn (the list is refilled on reconnect)
    CRect cap;
    CString label;
    bool tallEnter = false;
    int checked = 0, liveTravel = 0, deadZoneState = 0, topDeadZone = 0, bottomDeadZone = 0;
    int actuation = 0, rapidTrigger = 0, pressSensitivity = 0, releaseSensitivity = 0, switchType = 0;

    bool operator==(const PerfKeyLook& other) const {
        return key == other.key && cap == other.cap && label == other.label && tallEnter == other.tallEnter &&
               checked == other.checked && liveTravel == other.liveTravel && deadZoneState == other.deadZoneState &&
               topDeadZone == other.topDeadZone && bottomDeadZone == other.bottomDeadZone &&
               actuation == other.actuation && rapidTrigger == other.rapidTrigger &&
               pressSensitivity == other.pressSensitivity && releaseSensitivity == other.releaseSensitivity &&
               switchType == other.switchType;
    }
    bool operator!=(const PerfKeyLook& other) const { return !(*this == other); }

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
struct PerfPictureLook {
    std::vector<int> precision;
    std::vector<Gdiplus::ARGB> colours;  // the theme colours the mode uses
    CString face;
    int style = 0;
    CSize size;

    bool operator==(const PerfPictureLook& other) const {
        return precision == other.precision && colours == other.colours && face == other.face &&
               style == other.style && size.cx == other.size.cx && size.cy == other.size.cy;
    }
};

// The last performance-mode redraw's looks: the picture's and each key's in list order.
struct PerfDrawnLooks {
    PerfPictureLook picture;
    std::vector<PerfKeyLook> keys;
    bool valid = false;
};
