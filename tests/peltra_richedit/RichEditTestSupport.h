// Shared pieces of the rich edit tests: the recording dialog of the combo box tests
// (ordinary or layered) holding rich edits made by class name, typing, and looks at
// what the window painted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ComboTestSupport.h"
#include "MRichEdit.h"

class RichEditTest : public ComboTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog; a layered one draws the caret itself.
    void Open(bool layered);
    template <class Control = MRichEdit>
    Control* Add(const wchar_t* className, UINT id, CRect rect, const wchar_t* tip = L"") {
        auto* made = dynamic_cast<Control*>(dialog.CreateControl(className, id, rect, tip, TRUE, TRUE));
        EXPECT_NE(nullptr, made) << className;
        if (made) made->SetImage(L"img_edit.png", 4);
        return made;
    }
    // Repaints the whole window now and answers what it painted.
    ScopedPaintRecorder::Picture Paint();
    // The same, with no field in its hover look: the pointer is moved to the window's
    // corner right before the paint (an ordinary window). Other test programs move the
    // one pointer of the shared screen, and it can come to rest over a field here.
    ScopedPaintRecorder::Picture PaintWithoutHover();
    // A file name in the temp folder, unique to this process and call.
    std::wstring TempFile(const wchar_t* stem);

    ComboDialog dialog;
    ScopedPaintRecorder recorder;

private:
    std::vector<std::wstring> m_files;
};

// Keys typed with SendInput (the window must be in front and the control focused).
void TypeKeys(const wchar_t* text);
// Pixels of the picture inside the rect darker than the threshold (each channel).
int DarkPixels(const ScopedPaintRecorder::Picture& picture, const CRect& rect, int threshold = 0x60);
// Rows [top, bottom) of the picture inside the rect that hold a pixel of this colour;
// {-1, -1} when none does.
std::pair<int, int> RowsWithColour(const ScopedPaintRecorder::Picture& picture, const CRect& rect, DWORD rgb,
                                   int tolerance);

// Puts a directly constructed control into the dialog's controls and gives it the manager.
template <class Control>
Control* Adopt(ComboDialog& dialog, Control* control) {
    {
        ScopedLock lock(dialog.Manager().GetControlsLock());
        dialog.Manager().GetControls()->push_back(control);
    }
    control->SetManager(&dialog.Manager());
    return control;
}
