// Shared pieces of the profile list and macro step list tests: a recording dialog (from
// the combo box tests) that holds the lists, colours that tell the row states apart,
// mouse messages at client points, the in-place editor found among the dialog's child
// windows, and pictures of what the window painted.
#pragma once

#include <windows.h>

#include <vector>

#include "CRecordList.h"
#include "ComboTestSupport.h"
#include "EditTestSupport.h"
#include "ProfileList.h"

class ListTest : public ComboTest {
protected:
    // Row state colours of the library's theme while a test runs (the theme's own are
    // all white) and text colours that stand out from them.
    static constexpr Gdiplus::ARGB kNormal = 0xFF283C50;
    static constexpr Gdiplus::ARGB kHover = 0xFF3C6E28;
    static constexpr Gdiplus::ARGB kDown = 0xFFC95100;
    static constexpr Gdiplus::ARGB kLitRow = 0xFFB4D2F0;

    void SetUp() override;
    void TearDown() override;

    // A profile list made by the window's factory.
    ProfileList* AddProfileList(UINT id, CRect rect);
    // A macro step list made by the panel factory and placed among the window's own
    // controls, so that the window's focus control is the list itself.
    CRecordList* AddRecordList(UINT id, CRect rect);

    // A list's in-place editor among the dialog's child windows, a shown one first; NULL
    // when none.
    HWND Editor() const;
    bool EditorShown() const { return Editor() && ::IsWindowVisible(Editor()); }
    // The editor's place in the dialog's client coordinates.
    CRect EditorPlace() const;
    // The editor's text replaced by typing: everything selected, then the characters.
    void TypeOver(const wchar_t* text) const;

    // Messages to the dialog at a client point.
    void MoveTo(int x, int y) const;
    // Wheel notches at a client point: positive towards the user (down).
    void Wheel(int x, int y, int notchesDown) const;
    void ClickAt(int x, int y) const;
    // The window painted now, whole.
    ScopedPaintRecorder::Picture Paint() const;
    // The notifications from one control, in order.
    std::vector<Notification> From(UINT id) const;

    ComboDialog dialog;

private:
    ScopedPaintRecorder m_recorder;
    Gdiplus::Color m_saved[4];
};

// True when some pixel of the rectangle lies within `tolerance` of the colour on every
// channel.
bool HasPixelNear(const ScopedPaintRecorder::Picture& picture, const CRect& area, DWORD rgb, int tolerance = 6);
// The colours of a picture's pixels, 0xRRGGBB.
DWORD Rgb(Gdiplus::ARGB colour);
// What a window shows now, printed into a picture (for the editor, a child window).
ScopedPaintRecorder::Picture Printed(HWND window);
