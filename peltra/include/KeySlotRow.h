// A row of square key slots, each holding one key: the data and the behaviour that the
// MT and SOCD key-slot editors share. Their base KeySlotEditor keeps one row as its only
// member; they differ in how they lay the slots out and whether putting a key moves to
// the next slot.
//
// The slots are guarded by the row's lock for lookups, deletion and drawing; Add appends
// without it, so slots are added before the editor is shown. Repaint requests and
// notifications are made with the lock released.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "CaptionFitter.h"
#include "CutCaptionTips.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class MControl;
class MControlFont;

// One slot of a row.
struct KeySlotInfo {
    CString name;                                // the key's name, drawn in the slot
    int code = 0;                                // the key code
    int second = 0;                              // the value given with the key
    std::unique_ptr<Gdiplus::Image> image;       // not drawn; freed with the slot
    int reserved1 = 0;
    int reserved2 = 0;
    RECT rect{};                                 // relative to the editor, set by each drawing
};

// Where a row draws its slots in its control: squares of kSize from kLeft in and kTop
// down, one pitch apart. A control that shows a row is kRowHeight tall: the slots and
// their frames are drawn whole, with the same margin below as above.
struct KeySlotGeometry {
    static constexpr int kLeft = 10;
    static constexpr int kTop = 5;
    static constexpr int kSize = 60;
    static constexpr int kRowHeight = kTop + kSize + kTop;
};

// How a row is drawn: slots of KeySlotGeometry, one pitch apart.
struct KeySlotLook {
    int pitch;                 // 0 puts every slot in one place
    bool highlightMarked;      // the current or hovered slot gets a 2-pixel frame
    Gdiplus::ARGB frame;       // frame colour of a slot that is not highlighted
    float frameWidth;          // frame width of a slot that is not highlighted
    Gdiplus::ARGB fill;
    bool resetCurrent;         // current goes back to 0 before each slot is drawn
};

class PELTRA_API KeySlotRow {
public:
    KeySlotRow() = default;
    ~KeySlotRow();
    KeySlotRow(const KeySlotRow&) = delete;
    KeySlotRow& operator=(const KeySlotRow&) = delete;

    void Add(CString name, int code);
    // Deletes every slot; hover none, current -2 (no slot until one is selected).
    void Clear();
    // Each answers whether index named a slot.
    bool Put(int index, const CString& name, int code, int second);
    bool Get(int index, CString& name, int& code, int& second);
    // Puts a key into the current slot; advance moves current on to the next slot.
    bool PutCurrent(const CString& name, int code, int second, bool advance);

    // Lays the slots out and draws them into dc with the look, in the owner's face, size
    // and text colour; no look draws nothing.
    void Draw(HDC dc, const KeySlotLook* look, MControlFont& owner);

    // Pointer events of the owning editor, in window client coordinates; each makes its
    // own repaint request and notification.
    BOOL MouseMove(MControl& owner, CPoint pt);
    void DragMove(MControl& owner, CPoint pt);
    BOOL ButtonDown(MControl& owner);
    BOOL ButtonUp(MControl& owner, CPoint pt);
    // current = index; answers whether it changed.
    bool Select(int index);

    int Count();
    // The slot's rect relative to the editor; empty for none or before the first drawing.
    CRect SlotRect(int index);

    std::vector<std::unique_ptr<KeySlotInfo>> slots;
    CriticalSection lock;
    int type = 0;
    int hover = -1;
    int current = 0;
    // The key names in their slots, whole, or cut with their whole text the tip.
    CaptionFitter captions;
    CutCaptionTips cutTips;

private:
    // Hover tracking: true when the hovered slot still holds the point (hand cursor set).
    bool TrackHover(const MControl& owner, CPoint pt, bool& changed);
};
