// Shared pieces of the keyboard picture tests: a parent that counts the picture's repaint
// requests, a real dialog window that counts them too, GDI+ for each test, images the
// tests write into the skin folder, the built-in layout and the window's pixels.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "GdiplusTest.h"
#include "KeyboardCtrl.h"
#include "MDialog.h"
#include "MObject.h"
#include "Pump.h"
#include "TestOutput.h"
#include "TooltipText.h"
#include "WindowPicture.h"

#include "KeyboardLayout.h"

// A parent object without a window: counts the repaint requests it receives.
class RecordingParent : public MObject {
public:
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;
    int repaints = 0;
    CRect lastRect;
    int lastErase = -1;
    MControl* lastControl = nullptr;
};

// A real window that builds nothing itself; counts repaint requests from any thread.
class KeyboardDialog : public MDialog {
public:
    HWND Open(int w, int h);
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;
    HWND Hwnd() const { return m_hWnd; }
    PaintManager& Manager() { return m_PaintManager; }
    std::atomic<int> repaints{0};
    // The place of the last repaint asked for (window client pixels).
    CRect lastRepaint;
};

// GDI+ for the test; the files written are deleted at the end.
class KeyboardTest : public GdiplusTest {
protected:
    void TearDown() override;

    // A solid PNG of w x h written into the skin folder; its name relative to it.
    std::wstring WriteSkinImage(int w, int h);
    // The built-in layout beside the test program.
    static KeyboardLayout ReadBuiltInLayout();
    // Opens the dialog 1220 x 470 and makes a picture 1200 x 450 at (10, 10) in it by class
    // name through the window's factory; null when either fails.
    static KeyboardCtrl* OpenPictureWindow(KeyboardDialog& dialog);
    // The same picture with the built-in layout's keys (colour 0x232323), the keyboard
    // image, the badge strip given, in the mode; null when the window fails.
    static KeyboardCtrl* OpenBuiltInPicture(KeyboardDialog& dialog, int mode, const wchar_t* badges = L"img_key_dks.png");
    // The cap of the first key with the code in the window's client pixels.
    static CRect CapOf(KeyboardCtrl& picture, int code);
    // Paints the window now, saves its client area as test-output/<name>.png and gives
    // the picture.
    static WindowPicture SaveScreenshot(HWND hwnd, const char* name);
    // Paints the window now and reads the pixels of a client rectangle, row by row
    // (CLR_INVALID outside the client area).
    static std::vector<COLORREF> PixelsIn(HWND hwnd, CRect rect);
    static COLORREF PixelAt(HWND hwnd, int x, int y) { return PixelsIn(hwnd, CRect(x, y, x + 1, y + 1))[0]; }

private:
    std::vector<std::wstring> m_files;
};
