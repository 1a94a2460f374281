// Helpers of the rendering and window tests: a 32-bit DIB to draw into and read back,
// unique temporary file names, and PNG files written with GDI+.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "CString.h"

// A memory DC with a bottom-up 32-bit DIB selected into it. Pixel(x, y) counts y from
// the top, as GDI does.
class TestSurface {
public:
    TestSurface(int cx, int cy, DWORD fill = 0);
    ~TestSurface();
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    HDC dc() { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_cx; }
    int height() const { return m_cy; }
    void Fill(DWORD argb);
    DWORD Pixel(int x, int y);
    void SetPixel(int x, int y, DWORD argb);

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    int m_cx;
    int m_cy;
};

// A temporary file path unique to this process and call ("name" is a readable part).
CString UniqueTempPath(const wchar_t* name, const wchar_t* extension);

// Writes a 32-bit ARGB PNG whose cells (cellWidth wide each) have the given colours.
bool WriteStripPng(const CString& path, int cellWidth, int height, const DWORD* colours, int cells);

// The colour channels of a pixel, alpha ignored.
inline DWORD Rgb(DWORD pixel) { return pixel & 0x00FFFFFF; }
