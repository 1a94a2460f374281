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
#include "MWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

// Posted to the parent when the close button is clicked (wParam 0, lParam 0).
constexpr UINT WM_LOADING_CLOSE = WM_USER + 500;

class PELTRA_API LoadingWnd : public MWindow {
public:
    LoadingWnd();
    ~LoadingWnd() override;

    // ---- Window part (the popup window slot layout) ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnDestroyMessage(HWND hwnd) override;
    // Message 1090: answered 1, the window stays.
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    // Does nothing: the owner closes the window.
    virtual void CloseWindow();
    virtual BOOL OnCreate(CREATESTRUCTW* create);
    virtual BOOL OnSize(UINT type, int cx, int cy);
    virtual BOOL OnMouseMove(UINT flags, CPoint pt);
    virtual BOOL OnMouseLeave(UINT flags, LPARAM lParam);
    virtual BOOL OnMouseHover(UINT flags, LPARAM lParam);
    virtual BOOL OnMouseWheel(UINT keys, short delta, CPoint pt);
    virtual BOOL OnLButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnLButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnLButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnRButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnRButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnRButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual BOOL OnNcHitTest(CPoint pt);
    virtual BOOL OnGetMinMaxInfo(MINMAXINFO* info);
    virtual BOOL OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    virtual BOOL OnNcActivate(BOOL active);
    virtual BOOL OnSetFocus(HWND previous);
    virtual BOOL OnKillFocus(HWND next);
    virtual BOOL OnWindowPosChanging(WINDOWPOS* pos);
    virtual BOOL OnWindowPosChanged(WINDOWPOS* pos);
    virtual BOOL OnPaint();
    virtual BOOL OnTimer(UINT id);
    virtual BOOL OnNcPaint(HRGN region);
    virtual BOOL OnClose();
    virtual BOOL PostNcDestroy();
    virtual BOOL OnDestroy();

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

    // Observes every drawing of any loading window: the finished bottom-up 32-bit
    // premultiplied pixels of cx x cy, right before they go to the screen. NULL stops
    // observing. For tests.
    using PaintObserver = void (*)(HWND window, const BYTE* bits, int cx, int cy);
    static void SetPaintObserver(PaintObserver observer);

    static constexpr int kSlotCount = 19;

protected:
    // Paints the whole window into a new surface and pushes it to the screen.
    void DrawWindow();
    // A rounded-rectangle region of the window's size, corners corner x corner.
    void SetupRegion(int corner);

    // An image the window owns, with its size.
    struct HeldImage {
        Gdiplus::Image* image = nullptr;
        int width = 0;
        int height = 0;
        HeldImage() = default;
        ~HeldImage() { Free(); }
        HeldImage(const HeldImage&) = delete;
        HeldImage& operator=(const HeldImage&) = delete;
        // Replaces the image held (freed) by a loaded one; false (nothing held) when
        // it could not be loaded.
        bool Take(Gdiplus::Image* loaded);
        void Free();
    };

    CString m_strFaceName = L"Arial";
    Gdiplus::StringFormat* m_pStringFormat = nullptr;
    HeldImage m_background;
    HeldImage m_logo;
    enumBackMode m_backMode = BACK_MODE_FRAME;
    int m_nCorner = 18;
    Gdiplus::Image* m_pGif = nullptr;
    int m_nGifFrameCount = 0;
    GUID m_frameDimension;
    BOOL m_bRunning = 0;
    HeldImage m_slots[kSlotCount];
    BOOL m_bTracking = 0;
    CRect m_rcClose;
    int m_nCloseLook = 0;
    HeldImage m_close;  // width: one of its four cells
    int m_nFrameIndex = 0;
    int m_nFrameCount = 18;
    int m_nTick = 0;
    int m_nTicksPerFrame = 2;
};
