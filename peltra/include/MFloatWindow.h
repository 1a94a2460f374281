// The shell of the library's small popup windows that draw themselves without a paint
// manager: the balloon, the key tip and the loading window. It holds their table of
// virtual operations (one handler per window message they care about), the dispatch of
// the window's messages to those handlers, the style change at creation, the rounded
// window region, the hide timer and the push of a per-pixel-alpha picture to the window.
// It adds no data members, so a derived window's members follow those of MWindow.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>
#include <memory>

#include "CRect.h"
#include "CString.h"
#include "MWindow.h"
#include "PeltraExport.h"

// An image a popup window owns, with its size. Loading replaces (and frees) the image
// held before; a failed load leaves none.
struct PELTRA_API FloatImage {
    Gdiplus::Image* image = nullptr;
    int width = 0;
    int height = 0;

    FloatImage() = default;
    ~FloatImage();
    FloatImage(const FloatImage&) = delete;
    FloatImage& operator=(const FloatImage&) = delete;

    // A file of the skin folder; TRUE when loaded.
    BOOL LoadSkinFile(const CString& file);
    // A resource of the application module; TRUE when loaded.
    BOOL LoadResource(UINT id, const CString& type);
    void Reset();
    // Loaded and in a good state.
    bool Usable() const;

private:
    BOOL Take(Gdiplus::Image* loaded);
};

// The library's own face (resource 106 of type "ttf"), added from memory to a private
// collection that lives as long as this object, so that the family stays usable.
class PELTRA_API LibraryFontFamily {
public:
    LibraryFontFamily() = default;
    ~LibraryFontFamily();
    LibraryFontFamily(const LibraryFontFamily&) = delete;
    LibraryFontFamily& operator=(const LibraryFontFamily&) = delete;

    // Loads the face (again); false, and no family, when the resource is missing or
    // holds no face.
    bool Load();
    // The family of the collection's first face; NULL before a successful Load.
    Gdiplus::FontFamily* Get() const { return m_family; }

private:
    void Reset();

    Gdiplus::FontFamily* m_family = nullptr;
    std::unique_ptr<Gdiplus::PrivateFontCollection> m_fonts;
};

class PELTRA_API MFloatWindow : public MWindow {
public:
    // The window timer that hides the window.
    static constexpr UINT kHideTimer = 10;

    MFloatWindow();
    ~MFloatWindow() override;

    // Calls the handlers below for their messages, then passes every message to the
    // saved window procedure; WM_ERASEBKGND is answered 1, WM_USERCLOSEWINDOW with
    // OnUserCloseWindow.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The window has gone: PostNcDestroy (the window never deletes its object).
    void OnDestroyMessage(HWND hwnd) override;

    // Virtual operations added to those of MWindow, in table order.
    // Posts WM_CLOSE with the same parameters; 1.
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    // Posts WM_CLOSE (0, 0).
    virtual void CloseWindow();
    // ApplyPopupStyle.
    virtual BOOL OnCreate(CREATESTRUCTW* create);
    // Unless minimised, the rounded region (corner 3, none when maximised); then the
    // client area is invalidated without erasing.
    virtual BOOL OnSize(UINT type, int cx, int cy);
    // Unless said otherwise, the handlers do nothing here: OnNcActivate, OnSetFocus,
    // OnKillFocus, OnWindowPosChanged and OnClose answer 1, the others 0.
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
    // The hide timer: stops it and hides the window when it is visible. Other ids are
    // ignored.
    virtual void OnTimer(UINT id);
    virtual BOOL OnNcPaint();
    virtual BOOL OnClose();
    virtual BOOL PostNcDestroy();
    virtual BOOL OnDestroy();

    // Observes every picture these windows put on the screen: called with the window,
    // the finished pixels (bottom-up 32-bit, cx x cy) right before they are pushed to the
    // layered window or copied to the window. NULL stops observing. For tests.
    using PictureObserver = void (*)(MWindow* window, const BYTE* bits, int cx, int cy);
    static void SetPictureObserver(PictureObserver observer);

    // The style of the library's popup windows, given at WM_CREATE: no caption or sizing
    // frame (style AND 0xFF3BFFFF, OR 0x06000008) and a tool window (extended style
    // WS_EX_TOOLWINDOW alone).
    static void ApplyPopupStyle(HWND window);

protected:
    // A rounded-rectangle region of the window's size, corner ellipses corner x corner
    // (a plain rectangle for 0).
    void SetupRegion(int corner);
    // Hides the window unless it stays on focus loss, and stops the hide timer.
    BOOL HideOnFocusLoss(bool stays);
    // The window's painting: inside BeginPaint .. EndPaint, draw(dc, bits, cx, cy) draws
    // the picture into a new 32-bit surface as large as the client area in composed
    // pixels (pixels bottom-up, all 0 at the start); the picture then goes to the
    // observer and to the window, scaled down when the window is shown scaled: pushed as
    // its per-pixel-alpha layered picture (WS_EX_LAYERED is added), or copied to it at
    // (0, 0). Nothing is drawn while minimised (0) or without a client area.
    using DrawPicture = std::function<void(HDC dc, BYTE* bits, int cx, int cy)>;
    BOOL PaintPicture(bool layered, const DrawPicture& draw);
    // Moves the window to `rect` (screen pixels, at the window's composed size) placed
    // around `anchor`, the screen point it belongs to: opened from a window shown scaled,
    // it takes the shown size, at its offset from the anchor scaled alike.
    void PlaceAround(const CRect& rect, POINT anchor);
    // Whether the window is minimised (nothing is painted then).
    bool NothingToPaint();
};
