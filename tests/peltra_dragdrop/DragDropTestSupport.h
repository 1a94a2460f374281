// What the drag-and-drop tests share: OLE for a test, a recording dialog (from the
// combo box tests) that also keeps the window messages a drop sends, and data objects
// of our own holding one picture.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "ComboTestSupport.h"
#include "DragDrop.h"
#include "DropNotify.h"

class DragDropTest : public ComboTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    bool m_ole = false;
};

struct WindowMessage {
    UINT msg;
    LPARAM lParam;
};

// Keeps WM_LBUTTONUP, the drag-over and drop notices and the pictures handed over.
class DropDialog : public ComboDialog {
public:
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    std::vector<WindowMessage> received;
    // Messages kept so far of one kind.
    std::vector<LPARAM> Of(UINT msg) const;
    // The picture the window holds now (STM_GETIMAGE).
    HBITMAP Picture() const;
};

// A data object of ours (one reference held by the owner) with one medium set.
class OwnData {
public:
    OwnData();
    ~OwnData();
    OwnData(const OwnData&) = delete;
    OwnData& operator=(const OwnData&) = delete;
    // The medium is taken over.
    void Set(CLIPFORMAT format, DWORD tymed, HANDLE handle);
    CIDataObject* get() const { return m_data; }

private:
    CIDataObject* m_data;
};

// Real pointer input for an OLE drag, from a helper thread while DoDragDrop runs its
// loop on the window's thread: press at from (screen), move in steps to to, release.
void DragWithInjectedInput(POINT from, POINT to);

// A packed DIB block: header, colour table and pixel bytes as given.
HGLOBAL PackedDib(const BITMAPINFOHEADER& header, size_t tableBytes, size_t pixelBytes);
BITMAPINFOHEADER DibHeader(LONG width, LONG height, WORD bits);
// A unique path in the temp folder with this ending.
std::wstring TempPath(const wchar_t* ending);
CString WindowTextOf(HWND window);
// What the screen shows of the window (its child windows included), saved as a PNG into
// the test output folder.
bool SaveScreenArea(const wchar_t* name, HWND window);
// The size of a bitmap; 0 x 0 when it is no bitmap.
SIZE BitmapSize(HBITMAP bitmap);
