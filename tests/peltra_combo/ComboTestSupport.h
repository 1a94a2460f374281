// Shared pieces of the combo box tests: GDI+ for a test, a dialog of the configuration
// program's kind that records every notification, clicks as window messages, the
// drop-down found by its window name, and captures of what each window painted.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CComboBoxList.h"
#include "ControlFactory.h"
#include "GdiplusSession.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MDialog.h"
#include "MPopupWnd.h"
#include "Pump.h"
#include "WindowPicture.h"

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    GdiplusSession m_gdiplus;
};

// A parent object that records notifications.
struct Notification {
    UINT id, code;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingParent : public MObject {
public:
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    std::vector<Notification> notifications;
    int repaints = 0;
    LRESULT OnControlUpdate(CRect, BOOL, MControl*) override {
        ++repaints;
        return 0;
    }
};

// A dialog holding combo boxes made by class name; it records what reaches it. The
// window does not move when its empty area is pressed.
class ComboDialog : public MDialog {
public:
    HWND Open(CRect screenRect = CRect(100, 100, 500, 400));
    BOOL OnInitDialog() override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    HWND Hwnd() const { return m_hWnd; }
    PaintManager& Manager() { return m_PaintManager; }
    // Codes that reached the dialog from the control with this id, in order.
    std::vector<UINT> Codes(UINT id) const;

    std::vector<Notification> messages;
    // Called for every notification after it is recorded.
    std::function<void(const Notification&)> onMessage;
};

// Press and release (and a move before) at a client point, as window messages.
void Click(HWND window, int x, int y);
void DoubleClick(HWND window, int x, int y);
// A key as the focused window receives it from the keyboard: the press, its character
// (none for 0) and the release.
void PressKey(HWND window, UINT virtualKey, wchar_t character);

// The drop-down window ("ComboWnd") of this thread, NULL when none exists.
HWND FindDropDown();
CComboBoxList* ListOf(HWND dropDown);
CRect ScreenRect(HWND window);

// Keeps the last painted surface of every window while it lives (the shared window
// picture asks one window for a paint; these tests look at several windows at once: the
// dialog, its drop-down, the drag image).
class ScopedPaintRecorder {
public:
    ScopedPaintRecorder();
    ~ScopedPaintRecorder();
    ScopedPaintRecorder(const ScopedPaintRecorder&) = delete;
    ScopedPaintRecorder& operator=(const ScopedPaintRecorder&) = delete;
    using Picture = WindowPicture;
    // The last picture of the window; empty when it never painted.
    static Picture Of(HWND window);
};

// Saves pictures, each at its place on the screen, into one PNG of test-output.
bool SaveScreenshot(const wchar_t* name, const std::vector<std::pair<HWND, ScopedPaintRecorder::Picture>>& parts);

// A combo box that records every OnMessage call it gets (the drop-down's reports).
template <class Box>
class RecordingBox : public Box {
public:
    using Box::Box;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        calls.push_back({ctrlId, code, wParam, lParam});
        return Box::OnMessage(ctrlId, code, wParam, lParam);
    }
    static MControl* Create(const ControlCreateArgs& a) {
        return new RecordingBox(a.parent, a.id, a.rect, a.visible, a.enabled);
    }
    std::vector<Notification> calls;
};

// While it lives the window factory makes recording boxes under both names.
class ScopedRecordingBoxes {
public:
    ScopedRecordingBoxes();
    ~ScopedRecordingBoxes();
    ScopedRecordingBoxes(const ScopedRecordingBoxes&) = delete;
    ScopedRecordingBoxes& operator=(const ScopedRecordingBoxes&) = delete;

private:
    ControlCreator m_previous1 = nullptr;
    ControlCreator m_previous2 = nullptr;
};
