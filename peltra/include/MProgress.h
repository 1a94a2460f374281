// The horizontal progress bar, drawn from a background and a foreground image, from the
// control's own two-cell image, or as a thin line, with an optional centred label. While
// running it cycles its position, one step every third timer tick. It sends nothing.
// Ticks may come from the window's multimedia-timer thread: the position, the maximum,
// the tick count and the running flag are kept under the control's own lock, and a tick
// only advances them (the paint manager invalidates the bar; the paint redraws it).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class PELTRA_API MProgress : public MControlFont {
public:
    MProgress(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MProgress() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // While running and visible: every third tick advances the position, wrapping to 0 at
    // the maximum. 1 when it moved.
    BOOL OnControlTimer() override;

    // The skin file or application "PNG" resource as one cell; false without a paint
    // manager or when the image is not available (the earlier image stays).
    bool SetBackGroundImage(CString file);
    bool SetForeGroundImage(CString file);
    bool SetBackGroundImage(UINT id);
    bool SetForeGroundImage(UINT id);
    // Enabled bars only: above the maximum becomes the maximum, negative values are
    // ignored. The position.
    int SetProgress(int position);
    // Enabled bars only: stores the flag and takes a position within [0, maximum]. The
    // running flag.
    BOOL SetRun(BOOL run, int position);
    int GetProgress() const;
    void SetMaxProgress(int maximum);
    int GetMaxProgress() const;
    void EnableShowText(BOOL show) { m_bShowText = show; }

protected:
    bool TakeBarImage(ImgResInfo* info, Gdiplus::Image*& image, int& width, int& height);
    // Filled width of a bar w pixels wide at the position; 0 without a maximum.
    static int FilledWidth(int w, int position, int maximum);
    void DrawBar(HDC dc, int w, int h, int position, int maximum);

    int m_nPos = 0;
    int m_nMax = 100;
    int m_nTick = 0;
    int m_nTicksPerStep = 3;
    int m_nCapWidth = 12;
    BOOL m_bShowText = 0;
    int m_nCellBarHeight = 14;
    Gdiplus::Color m_lineColor{0x64050505};
    Gdiplus::Color m_fillColor{0xFFFFE100};
    Gdiplus::Image* m_pBackImage = nullptr;  // borrowed from the window's image cache
    Gdiplus::Image* m_pForeImage = nullptr;
    int m_nBackWidth = 0;
    int m_nBackHeight = 0;
    int m_nForeWidth = 0;
    int m_nForeHeight = 0;
    // Guards m_nPos, m_nMax, m_nTick and the running flag.
    mutable CriticalSection m_stateLock;
    // UI thread: the position and maximum the cached picture shows.
    int m_nDrawnPos = -1;
    int m_nDrawnMax = -1;
};
