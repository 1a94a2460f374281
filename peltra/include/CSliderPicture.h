// A picture revealed by a sliding curtain, one step per timer tick; once the slide has
// finished the picture hides itself at its next draw. Ticks may come from the window's
// multimedia-timer thread: the slide state is kept under the control's own lock, and a
// tick only advances it and asks for a repaint.
#pragma once

#include <windows.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "MPicture.h"
#include "PeltraExport.h"
#include "SharedImages.h"
#include "ScopedLock.h"

// Direction of the slide.
enum SLIDER_MODE : int {
    SLIDER_LEFT_TO_RIGHT = 1,
    SLIDER_TOP_DOWN = 2,
    SLIDER_RIGHT_TO_LEFT = 3,
};

class PELTRA_API CSliderPicture : public MControlFont {
public:
    CSliderPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CSliderPicture() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlTimer() override;
    BOOL SetImage(UINT resId, CString type, int cells) override;
    BOOL SetImage(const wchar_t* file, int cells) override;

    int SetShowMode(enumShowMode mode, int corner);
    int SetShowModeMID(int left, int top, int right, int bottom);
    // Starts or stops the slide in a direction; the running state afterwards. A
    // disabled picture changes nothing.
    BOOL SetRun(BOOL run, SLIDER_MODE mode);
    BOOL IsRunning();
    int GetSlidePosition();

protected:
    // Pixels per step: a hundredth of the slide's span, at least one pixel.
    int StepSize() const;

    ImagePlacement m_placement;
    SLIDER_MODE m_sliderMode = SLIDER_LEFT_TO_RIGHT;
    int m_nTick = 0;
    int m_nTicksPerStep = 1;
    int m_nPosition = 0;
    int m_nEnd = 0;
    // Guards the running flag, the slide mode, the tick counter and the position.
    CriticalSection m_slideLock;
    SharedImages::Image m_ownedImage;
};
