// A multi-frame image (a GIF) played on timer ticks: one frame per five ticks, looping,
// started from code or by the pointer moving over it. Ticks may come from the window's
// multimedia-timer thread: the shown frame, the tick counter and the running state are
// kept under the control's own lock, a tick only advances them and asks for a repaint,
// and the image itself is touched on the window's thread only.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class PELTRA_API CGifPicture : public MControlFont {
public:
    CGifPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CGifPicture() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Takes the image from the window's image cache (the cell count is not used) and
    // counts its frames; TRUE when the image was taken.
    BOOL SetImage(const wchar_t* file, int cells) override;
    using MControlFont::SetImage;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlTimer() override;

    // Shows a frame and starts or stops playing; 0 for an image of one frame or none.
    BOOL SetRunState(BOOL run, int frame);
    // Playing while the pointer is over the picture.
    void SetMouseMoveActive(bool active) { m_bMouseMoveActive = active; }
    BOOL IsAnimate() const { return m_nFrameCount > 1; }
    // Selects a frame of the image directly (window thread).
    void SelectActiveFrame(int index);
    // Selects the frame after the one selected by the last call (window thread).
    void ActiveNextFrame();

    int GetFrameCount() const { return m_nFrameCount; }
    int GetShownFrame();
    BOOL IsRunning();

protected:
    // Starts or stops at a frame and asks for a repaint without rebuild.
    void Play(BOOL run, int frame);

    int m_nFrameCount = 0;
    int m_nActiveFrame = 0;
    GUID m_frameDimension;
    int m_nShownFrame = 0;
    bool m_bMouseMoveActive = false;
    int m_nTick = 0;
    // Guards the shown frame, the tick counter, the running state and the frame count.
    CriticalSection m_playLock;
    // The frame the cached picture holds (window thread only).
    int m_nDrawnFrame = -1;
};
