// Static drawing functions of the library: image loading, nine-grid frames, rounded
// rectangles, solid fills, alpha transitions, gradients, text measurement and placement,
// DC and bitmap creation, and saving a bitmap as a BMP file.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"
#include "PeltraExport.h"

class PELTRA_API MRender {
public:
    // The signatures of msimg32's AlphaBlend and GradientFill.
    using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    using GradientFillProc = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

    // Image loading. Every loader returns a new image owned by the caller, or NULL. A
    // still picture comes as its pixels alone: neither the file nor the stream stays open
    // (an animation keeps both, for its frames).
    static Gdiplus::Image* LoadImageFromFile(CString path);
    static Gdiplus::Image* LoadImageFromFileEx(CString path, int cx, int cy);
    static Gdiplus::Image* LoadImageFromIDResource(UINT id, CString type, HINSTANCE module);
    static HICON LoadIconFromFile(CString path);

    // Nine-grid frames: the source rectangle (sx, sy, sw, sh) drawn over dst with the
    // corners kept unscaled.
    static void DrawImageFrame(Gdiplus::Graphics& g, Gdiplus::Image* image, const CRect& dst,
                               int sx, int sy, int sw, int sh, int e);
    static void DrawImageFrameMID(Gdiplus::Graphics& g, Gdiplus::Image* image, const CRect& dst,
                                  int sx, int sy, int sw, int sh,
                                  int left, int top, int right, int bottom);

    // Rounded rectangles and rectangles.
    static void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h,
                                  float r, Gdiplus::Color fill);
    static void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h,
                                  float r, Gdiplus::Color border, float width, Gdiplus::Color fill);
    // k is a divisor: the corner radii are w / k / 2 and h / k / 2.
    static void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h,
                                  float k, Gdiplus::Color border, float width, bool filled,
                                  Gdiplus::Color fill);
    static void DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h,
                             Gdiplus::Color border, Gdiplus::Color fill);
    static void DrawRectangle(HDC& dc, const CRect& rect, int a, int b, int c);

    // GDI.
    static void FillSolidRect(HDC& dc, const RECT* rect, COLORREF c);
    static void FillSolidRect(HDC& dc, int x, int y, int cx, int cy, COLORREF c);
    static void DrawColor(HDC dc, const RECT& rect, DWORD argb);
    static void DrawTextW(HDC dc, CRect& rect, const wchar_t* text, COLORREF colour, HFONT font, UINT format);
    static BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy);
    static BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop);
    static HDC CreateCompatibleDC(HDC dc);
    static HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy);
    // 32-bit bottom-up DIB section (the first row in memory is the bottom row).
    static HBITMAP CreateARGB32Bitmap(HDC dc, int cx, int cy, BYTE** bits);
    static void CheckAlphaColor(DWORD& c);

    // Placement and measurement.
    static CPoint GetOriginPoint(int cw, int ch, int w, int h, UINT halign, UINT valign);
    static CPoint GetOriginPoint(CRect box, int w, int h, UINT halign, UINT valign);
    static Gdiplus::Size GetTextBounds(const Gdiplus::Font& f, const Gdiplus::StringFormat& sf, const CString& text);
    static Gdiplus::Size GetTextBounds(const Gdiplus::Font& f, const Gdiplus::StringFormat& sf, int layoutWidth,
                                       const CString& text);
    static Gdiplus::Size GetTextBounds(const Gdiplus::Font& f, const CString& text);

    // Alpha transitions: a and b are the transparency percentages of the first and the
    // last row (column). Return the last constant alpha used.
    static int DrawVerticalTransition(HDC& dst, HDC& src, const CRect& dr, const CRect& sr, int a, int b);
    static int DrawHorizontalTransition(HDC& dst, HDC& src, const CRect& dr, const CRect& sr, int a, int b);
    static void DrawRightBottomTransition(HDC& dst, HDC& src, CRect rect, int n, DWORD unused);

    // Gradient between two ARGB colours.
    static void DrawGradient(HDC dc, const RECT& rect, DWORD c1, DWORD c2, bool vertical, int steps);

    static BOOL SaveBitmapToFile(HBITMAP bmp, CString path);

    // The library's own blend routine, used when msimg32 has no AlphaBlend. The source
    // is taken as premultiplied, as msimg32 takes it.
    static BOOL WINAPI OwnAlphaBlend(HDC dst, int dx, int dy, int dw, int dh,
                                     HDC src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend);
    // The blend and gradient routines in use (msimg32's, looked up once, or the fallback).
    static AlphaBlendProc GetAlphaBlend();
    static GradientFillProc GetGradientFill();
    // Replaces the looked-up routines (NULL gradient: the band fallback; NULL blend: the
    // library's own routine). Lets the fallback paths be exercised where msimg32 exists.
    static void SetBlendFunctions(AlphaBlendProc blend, GradientFillProc gradient);
    // Restores msimg32's routines.
    static void ResetBlendFunctions();
};
