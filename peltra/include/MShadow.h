// The soft drop shadow of a top-level window: a layered, click-through "ShadowWnd"
// window that sits next to its parent in the z-order and follows it (an owned window
// never goes below its owner, so it stays just in front, and the parent's own area is
// cut out of the picture). The parent's window procedure is subclassed so that every
// move, resize, show, hide, activation and destruction of the parent is mirrored on the
// shadow window. The picture is either generated from the parent's window region (a
// blurred, premultiplied border) or drawn from an image as a nine-grid frame.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <map>

#include "CString.h"
#include "PeltraExport.h"

class PaintManager;

class PELTRA_API MShadow {
public:
    MShadow();
    // Releases the image; a shadow that still subclasses its parent puts the parent's
    // previous procedure back and destroys its own window.
    virtual ~MShadow();
    MShadow(const MShadow&) = delete;
    MShadow& operator=(const MShadow&) = delete;

    // Registers the "ShadowWnd" class; 0 when it is already registered and `reregister`
    // is false.
    static BOOL Initialize(HINSTANCE instance, bool reregister);
    // Creates the shadow window behind the manager's window and subclasses that window.
    // Nothing happens while the show flag is clear. A parent that already has a shadow
    // is not subclassed again: the call only refreshes this shadow.
    void Create(PaintManager* manager);
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    void ShowShadow(BOOL show) { m_bShow = show ? 1 : 0; }
    BOOL IsShowShadow() const { return m_bShow; }
    void DisableShadow(BOOL disable);
    BOOL IsDisableShadow() const { return m_bDisable; }

    // Each setter answers 0 and changes nothing for a value out of range; an accepted
    // value redraws the shadow at once when its window exists and is shown.
    BOOL SetSize(int size);           // -35..35
    BOOL SetSharpness(UINT sharpness);  // 0..35
    BOOL SetDarkness(UINT darkness);  // 0..255
    BOOL SetPosition(int x, int y);   // offsets, each -35..35
    BOOL SetColor(DWORD color);       // 0x00RRGGBB
    // Image shadows: a skin file name (0 for NULL) or a "PNG" resource of the
    // application; both answer 1, also when the image could not be loaded.
    BOOL SetImage(const wchar_t* fileName);
    BOOL SetImage(UINT resourceId);
    BOOL SetShadowCorner(RECT corner);  // nine-grid border widths, none negative
    // Copies this shadow's settings into `other` through the same range checks.
    BOOL CopyShadow(MShadow* other);

    // Parent window -> its shadow, for every subclassed parent of the process.
    static std::map<HWND, MShadow*>& GetShadowMap();
    static int s_bHasInit;

protected:
    // The status bits.
    enum : BYTE { STATUS_CREATED = 1, STATUS_SHOWN = 2, STATUS_PARENT_VISIBLE = 4 };

    // Redraws the shadow window for the parent's current rectangle.
    void Update(HWND parent);
    // Fills `bits` (bottom-up, (pw + 2 size) x (ph + 2 size), all zero on entry) with the
    // shadow generated from the parent's window region.
    void MakeShadow(UINT32* bits, HWND parent, RECT* parentRect);
    // Draws the shadow picture of either mode into `bits` (bottom-up, cx x cy, zero on
    // entry) for a parent of the given rectangle; false when there is nothing to draw.
    bool RenderShadow(UINT32* bits, int cx, int cy, HWND parent, RECT* parentRect);
    // The colour's red, green and blue each scaled by alpha / 255.
    static DWORD PreMultiply(COLORREF color, BYTE alpha) {
        const DWORD b2 = (color >> 16) & 0xFF, b1 = (color >> 8) & 0xFF, b0 = color & 0xFF;
        return ((b2 * alpha / 255) << 16) | ((b1 * alpha / 255) << 8) | (b0 * alpha / 255);
    }

    // Screen position and size of the shadow window for a parent rectangle.
    POINT ShadowOrigin(const RECT& parent) const;
    SIZE ShadowExtent(const RECT& parent) const;
    // One message of the parent while the shadow is enabled (all but WM_NCDESTROY).
    void OnParentMessage(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);
    // Moves the shadow window to follow the parent and keeps it next to it in the z-order.
    void FollowParent(HWND parent);
    // Status bits from the parent's style; shows and draws the shadow for a parent that is
    // visible and neither minimised nor maximised.
    void StatusFromParent(HWND parent);
    // Redraws after an accepted setter when the shadow window exists and is shown.
    BOOL Refresh();
    // Leaves the parent: removes the map entry and, when the parent still runs through
    // ParentProc, puts its previous procedure back.
    void Unsubclass();

    PaintManager* m_pManager = nullptr;
    HWND m_hWnd = nullptr;
    WNDPROC m_pParentProc = nullptr;
    BYTE m_status = 0;
    int m_bImageMode = 0;
    int m_bShow = 0;
    int m_bDisable = 0;
    Gdiplus::Image* m_pImage = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    BYTE m_nDarkness = 150;
    BYTE m_nSharpness = 5;
    signed char m_nSize = 0;
    signed char m_nxOffset = 5;
    signed char m_nyOffset = 5;
    DWORD m_WndSize = 0;  // lParam of the last WM_SIZE: width low word, height high word
    int m_bUpdate = 0;
    DWORD m_Color = 0;
    CString m_strImage;
    UINT m_nImageID = 0;
    RECT m_rcCorner{0, 0, 0, 0};
    // Set while the shadow window is being moved: under Wine, SetWindowPos from the
    // parent's WM_WINDOWPOSCHANGED raises that message again.
    bool m_bMoving = false;
};
