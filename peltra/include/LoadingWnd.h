// The busy window: a per-pixel-alpha popup with a logo above an animated GIF strip, on a
// nine-grid background or a translucent white plate, and a close button in its top
// right corner. It animates on a window timer and, when its close button is clicked,
// posts message 1524 to its parent; it never closes or deletes itself: its owner
// destroys the window and deletes the object.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"
#include "MFloatWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

// Posted to the parent when the close button is clicked (wParam 0, lParam 0).
constexpr UINT WM_LOADING_CLOSE = WM_USER + 500;

class PELTRA_API LoadingWnd : public MFloatWindow {
public:
    LoadingWnd();
    ~LoadingWnd() override;

    // ---- Window part ----
    // Starts the animation timer and places the close button.
    BOOL OnInitDialog() override;
    // The close request is answered 1 and the window stays.
    LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam) override;
    // Does nothing: the owner closes the window.
    void CloseWindow() override;
    BOOL OnMouseMove(UINT flags, CPoint pt) override;
    BOOL OnMouseLeave(UINT flags, LPARAM lParam) override;
    BOOL OnLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnPaint() override;
    void OnTimer(UINT id) override;
    // Closing stops the animation.
    BOOL OnClose() override;
    BOOL PostNcDestroy() override;
    BOOL OnDestroy() override;

    // ---- Loading window ----
    // Loads the animation and the logo and creates the window, visible and animating;
    // the window handle, NULL when it could not be created.
    HWND CreateDlg(HWND parent, CRect rect);
    // The nine-grid background, from the skin folder or a resource of the program.
    BOOL LoadBKImage(CString file);
    BOOL LoadBKImage(UINT id, CString type);
    // Stored only; the drawing does not use them.
    void SetBackMode(enumBackMode mode, int corner);
    // A skin image kept in slot index (0 to 18); not drawn.
    BOOL LoadAnimateImage(CString file, int index);
    // The GIF strip from the skin folder; one loop takes as many steps as it has frames.
    int LoadGifImage(CString file);

    int GetGifFrameCount() const { return m_nGifFrameCount; }
    int GetFrameIndex() const { return m_nFrameIndex; }
    int GetCloseLook() const { return m_nCloseLook; }
    CRect GetCloseRect() const { return m_rcClose; }
    BOOL IsRunning() const { return m_bRunning; }

    static constexpr int kSlotCount = 19;

protected:
    // Paints the whole window and pushes it to the screen.
    void DrawWindow();

    CString m_strFaceName = L"Arial";
    Gdiplus::StringFormat* m_pStringFormat = nullptr;
    FloatImage m_background;
    FloatImage m_logo;
    enumBackMode m_backMode = BACK_MODE_FRAME;
    int m_nCorner = 18;
    Gdiplus::Image* m_pGif = nullptr;
    int m_nGifFrameCount = 0;
    GUID m_frameDimension;
    BOOL m_bRunning = 0;
    FloatImage m_slots[kSlotCount];
    BOOL m_bTracking = 0;
    CRect m_rcClose;
    int m_nCloseLook = 0;
    FloatImage m_close;
    int m_nCloseCellWidth = 0;
    int m_nFrameIndex = 0;
    int m_nFrameCount = 18;
    int m_nTick = 0;
    int m_nTicksPerFrame = 2;
};
