// Shared pieces of the drop shadow tests: a shadow whose inner state and drawing the
// tests can reach, a real top-level parent window with a counting window procedure
// and a paint manager bound to it, and the PNG output for a person to look at.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "GdiplusTest.h"
#include "MShadow.h"
#include "PaintManager.h"
#include "Pump.h"
#include "TestOutput.h"

// A shadow with its state and its protected drawing open to the tests.
class ProbeShadow : public MShadow {
public:
    using MShadow::MakeShadow;
    using MShadow::PreMultiply;
    using MShadow::RenderShadow;
    HWND Window() const { return m_hWnd; }
    BYTE Status() const { return m_status; }
    int Size() const { return m_nSize; }
    int Sharpness() const { return m_nSharpness; }
    int Darkness() const { return m_nDarkness; }
    POINT Offset() const { return {m_nxOffset, m_nyOffset}; }
    DWORD Color() const { return m_Color; }
    RECT Corner() const { return m_rcCorner; }
    int ImageMode() const { return m_bImageMode; }
    bool HasImage() const { return m_pImage != nullptr; }
    // Stores values the setters would refuse (as a corrupted copy source would hold).
    void Force(int size, int sharpness, int x, int y) {
        m_nSize = static_cast<signed char>(size);
        m_nSharpness = static_cast<BYTE>(sharpness);
        m_nxOffset = static_cast<signed char>(x);
        m_nyOffset = static_cast<signed char>(y);
    }
};

// A paint manager whose shadow the tests can look into.
class ShadowManager : public PaintManager {
public:
    ProbeShadow& Shadow() { return static_cast<ProbeShadow&>(m_shadow); }
};

// GDI+ for the length of one test.
using ShadowTest = GdiplusTest;

// A plain top-level popup window whose own procedure counts every message it gets.
class CountingParent {
public:
    explicit CountingParent(RECT rect, bool visible = true);
    ~CountingParent();
    CountingParent(const CountingParent&) = delete;
    CountingParent& operator=(const CountingParent&) = delete;
    HWND Hwnd() const { return m_hwnd; }
    // How often the window's own procedure got the message.
    int Count(UINT msg) const;
    // Gives the window a rounded window region (w x h, corner ellipse 40 x 40).
    void Round(int w, int h);
    void Destroy();

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
};

// The window rectangle of a window.
RECT WindowRect(HWND hwnd);
// Saves bottom-up 32-bit premultiplied pixels (w x h) over a light grey backdrop as a PNG
// in the "test-output" folder beside the test program; false on failure.
bool SaveShadowPng(const wchar_t* name, const UINT32* bits, int w, int h);
