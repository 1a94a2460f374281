// The key test's list of pressed keys: a square cell with the name of every key held
// down, the newest first; a released key's cell fades out over the fast timer's ticks
// and then disappears.
//
// Threads: AddKey, RemoveKey, ClearList and the drawing run on the UI thread, the fade
// on the multimedia-timer thread. The list lock guards the rows and is always released
// before a repaint request, so the timer never waits for the window's lists while
// holding it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One pressed key.
struct KeyTestItem {
    CString name;  // drawn in the cell
    int code;      // the caller's key code, matched by RemoveKey
    int alpha;     // 255 while held; below that the row is fading
    RECT rect;     // the cell of the last paint
};

class PELTRA_API CKeyTestCtrl : public MControlFont {
public:
    // Opacity steps of a released row: it starts one step below 255 and is deleted once
    // its opacity falls below kFadeEndAlpha.
    static constexpr int kHeldAlpha = 255;
    static constexpr int kFadeStep = 5;
    static constexpr int kFadeStartAlpha = kHeldAlpha - 4;
    static constexpr int kFadeEndAlpha = 50;
    // Cell size and pitch, and the margin of the first cell.
    static constexpr int kCellSize = 36;
    static constexpr int kCellPitch = 46;
    static constexpr int kCellMargin = 10;

    CKeyTestCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CKeyTestCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // One fade step; 0 when stopped or hidden, else 1.
    BOOL OnControlTimer() override;

    // Appends a held row; repaints when visible.
    void AddKey(CString name, int code);
    // Starts the fade of the first held row with the code; nothing without one.
    void RemoveKey(int code);
    // Removes every row; repaints when visible.
    void ClearList();

    // A copy of the rows, oldest first.
    std::vector<KeyTestItem> GetRows();

protected:
    // Fills the rectangle, then outlines it with a 1-pixel pen in the frame colour.
    void DrawRectange(Gdiplus::Graphics& g, float x, float y, float width, float height, Gdiplus::Color frame,
                      Gdiplus::Color fill);

private:
    void DrawList(HDC dc, int width, int height);
    void RequestRepaint();

    std::vector<KeyTestItem*> m_rows;
    CriticalSection m_listLock;
};
