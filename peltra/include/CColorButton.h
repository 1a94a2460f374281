// Four more state-strip buttons:
//   CColorButton  a round colour swatch, checkable and grouped by name; a checked swatch
//                 always shows its selected cell
//   CIconButton   a skin-framed button with an icon at its left and a title
//   CTimerButton  a skin-framed button that counts down 10 seconds in its title and
//                 clicks itself when the time is up
//   CHelpButton   a help icon that shows its title as a balloon while hovered
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <memory>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PaintManager.h"
#include "PeltraExport.h"
#include "SharedImages.h"

class PELTRA_API CColorButton : public MControlFont {
public:
    CColorButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CColorButton() override;

    const wchar_t* GetClassNameW() const override { return L"ColorButton"; }
    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    COLORREF GetColor() const { return m_color; }
    // A new colour draws the swatch again.
    void SetColor(COLORREF color);
    int GetCheck() const { return m_nCheck; }
    // Ignored while disabled; a change unchecks the group. Answers the check.
    int SetCheck(int check);
    // Check and look without the enabled test and without the group walk.
    void SetControlCheck(int check);
    BOOL ResetGroupCheck();
    void SetGroupName(const wchar_t* name) { m_strGroupName = name ? name : L""; }
    CString GetGroupName() const { return m_strGroupName; }
    void SetVisibleBorder(bool visible) { m_bVisibleBorder = visible; }
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    COLORREF m_color = 0x00FFFFFF;
    int m_nCheck = 0;
    bool m_bVisibleBorder = false;
    CString m_strGroupName;
};

class PELTRA_API CIconButton : public MControlFont {
public:
    CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CIconButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Loads the icon strip from the skin folder, releasing the icon it replaces; 0 when
    // the file cannot be loaded (the old icon stays). No repaint.
    BOOL SetIconImage(const wchar_t* file, int cells);
    // Stored; the skin is always drawn with the corner size 10.
    void SetFrameSize(int size) { m_nFrameSize = size; }
    void SetTextRect(CRect rect) { m_rcText = rect; }
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    int m_nFrameSize = 4;
    SharedImages::Image m_pIcon;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    int m_nIconCount = 4;
    CRect m_rcText;
};

// The countdown is ticked by whatever ticks the button (the window's fast timer, a
// control timer or its parent's timer pass); the tick only decides. The end of the
// countdown reaches the parent on the button's own thread, through a message to a
// message-only window the button owns, so the parent is never called from the
// fast-timer thread, and never after the button has gone.
// The countdown's length in milliseconds.
constexpr DWORD kTimerButtonCountdownMs = 10000;

class PELTRA_API CTimerButton : public MControlFont {
public:
    CTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CTimerButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Starts (or stops) the 10-second countdown; refused while disabled. Answers the
    // running flag.
    BOOL SetRun(BOOL run);
    BOOL IsRun() const { return m_bRun.load(); }
    void SetFrameSize(int size) { m_nFrameSize = size; }
    int GetState() const { return m_nState; }
    // The text the button shows now: the title, followed by the seconds left while running.
    CString CurrentText() const;

protected:
    // On the button's thread: the countdown of this run ended.
    void OnCountdownEnded(LONG run);
    static LRESULT CALLBACK MailboxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    int m_nState = 0;
    int m_nFrameSize = 4;
    std::atomic<DWORD> m_dwStart{0};
    std::atomic<DWORD> m_dwLastDraw{0};
    std::atomic<BOOL> m_bRun{0};
    // Each SetRun starts a new run; the end of an old run is ignored.
    std::atomic<LONG> m_nRunSerial{0};
    // The run whose end has been posted (0: none), so that it is posted once.
    std::atomic<LONG> m_nEndPosted{0};
    HWND m_hMailbox = nullptr;
};

class PELTRA_API CHelpButton : public MControlFont {
public:
    CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CHelpButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;

    // 2 (default): the balloon left of the button; otherwise at its left edge + 20.
    void SetAirbladderMode(AIRBLADDER_MODE mode) { m_airBladderMode = mode; }

protected:
    AIRBLADDER_MODE m_airBladderMode = static_cast<AIRBLADDER_MODE>(2);
};
