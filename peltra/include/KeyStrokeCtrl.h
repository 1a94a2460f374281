// The key travel gauge of the performance page: a vertical bar standing for the whole
// travel of a magnetic switch, on which the user sets the actuation point by dragging or
// with the wheel and drags the top and bottom dead-zone markers; beside it a picture of
// the switch, the live position of the pressed key and the values in millimetres.
// Values are travel steps of PRECISION[1] hundredths of a millimetre.
//
// Notifications to the parent: 8 (lParam = the actuation) while the actuation or a dead
// zone moves by a drag or wheel step, 2 when the button is released and once, on the UI
// thread, a little after the last wheel notch.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>

#include "CRect.h"
#include "CString.h"
#include "KeyboardCtrl.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API KeyStrokeCtrl : public MControlFont {
public:
    KeyStrokeCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyStrokeCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // Skin images: the background's width places the gauge right of the switch picture.
    // Neither image is drawn.
    void SetImage(CString background, CString foreground);
    void SetThumbImage(CString name);
    // Switch type 0 and 1 load their own switch picture; travel in hundredths of a mm.
    void SetKeyStrokeInfo(int switchType, int travel);
    // A record whose step [1] is 0 or less is refused.
    void SetPrecision(PRECISION& precision);
    void SetCurKeyActuation(int steps);
    int GetCurKeyActuation() const { return m_nActuation; }
    // The live key position 0 (up) to 40 (bottomed out); safe from a worker thread.
    void SetKeyActuation(int live);
    void ShowDeadZone(int show);
    void ShowRelkeystroke(int show);
    void SetDeadzoneValue(int top, int bottom);
    void GetDeadzoneValue(int& top, int& bottom);
    void SetBottomrapidtriggerMode(int on);

    // Read-outs for the page and for checks.
    int GetTotal() const { return m_nTotal; }
    int GetUsableEnd() const { return m_nUsableEnd; }
    int GetTopDeadZone() const { return m_nTopDeadZone; }
    float GetScale() const { return m_fScale; }
    const PRECISION& GetPrecision() const { return m_precision; }
    // The switch picture's file name relative to the skin folder, empty when none.
    CString GetThumbImageName() const { return m_strSwitchImage; }
    BOOL HasThumbImage() const { return m_pSwitchImage != nullptr; }

private:
    // The value in steps under a window client y coordinate.
    int PositionAt(int y) const;
    void ClampActuation();
    void ClampTopDeadZone();
    void ClampUsableEnd();
    void MoveTarget(int target, int y, bool pressed);
    int Snap(int value, int step) const;
    // Draws the gauge into the memory picture of w x h.
    void DrawGauge(HDC memory, int w, int h);
    bool OnUiThread() const;

    PRECISION m_precision;
    int m_nSwitchType = 0;
    int m_nActuation = 20;
    int m_nTotal = 200;
    float m_fScale = 1.0f;
    std::atomic<int> m_nLivePosition{0};
    int m_nTopDeadZone = 0;
    int m_nUsableEnd = 10;
    RECT m_rcBar{};
    RECT m_rcTopHandle{};
    RECT m_rcBottomHandle{};
    int m_bShowDeadZone = 1;
    int m_bShowLivePosition = 1;
    SharedImages::Image m_pBackImage;
    int m_nBackWidth = 0;
    int m_nBackHeight = 0;
    SharedImages::Image m_pForeImage;
    int m_nForeWidth = 0;
    int m_nForeHeight = 0;
    SharedImages::Image m_pSwitchImage;
    int m_nSwitchWidth = 0;
    int m_nSwitchHeight = 0;
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_bDragging = 0;
    // Tick count of the last wheel notch, 0 when no "change finished" is pending.
    std::atomic<DWORD> m_dwLastWheel{0};
    int m_nDragTarget = 0;
    int m_bBottomRapidTrigger = 0;

    CString m_strSwitchImage;
    // The thread that turned the wheel: the window's UI thread.
    std::atomic<DWORD> m_dwUiThread{0};
};
