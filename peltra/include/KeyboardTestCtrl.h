// The key test's keyboard picture: the caller's keys inside a rounded frame, each marked
// as held down (red) or tested (green) as the caller reports its key events. The layout
// is centred (never scaled) in the control.
//
// The key lock guards the key vector and every record in it. Repaint requests are made
// after it is released.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One key of the key test picture.
struct KEY_TEST_INFO {
    int index;              // number of keys before it when it was added
    int code;               // key code; SetKeyState finds the key by it
    CString name;           // drawn when the key has no image
    Gdiplus::Image* image;  // owned by the record; null when none
    int imageWidth;         // 0 without image
    int imageHeight;
    int state;              // 0 untested, 1 held down, 2 tested; any other value is drawn as 0
    RECT rect;              // the key in layout pixels
};

class PELTRA_API KeyboardTestCtrl : public MPanel {
public:
    KeyboardTestCtrl(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~KeyboardTestCtrl() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    // Stores the rectangle and, with a layout size, centres the layout again; repaints.
    void SetControlRect(CRect rect) override;

    // The layout size in layout pixels; centres it in the control. No repaint.
    void SetWidthAndHeight(int width, int height);
    // Appends a key in state 0; with an image name the key shows that skin image instead
    // of its name. Answers the key's index. No repaint.
    int AddKeyItem(CString name, int code, CString image, CRect rect);
    // The first key with the code gets the state; repaints, also when no key has the code.
    void SetKeyState(int code, int state);
    // Every key back to state 0; repaints.
    void ResetKeyState();
    // Removes every key; repaints.
    void ClearItem();

    // Where layout pixel (0, 0) lies in the control.
    POINT GetPictureOffset() const { return {m_nOffsetX, m_nOffsetY}; }
    // The state of the first key with the code; -1 when no key has it.
    int GetKeyState(int code);

protected:
    // A layout rectangle moved by the picture offset.
    CRect GetRealRect(CRect rect);
    // Fills the rectangle, draws a band of band height in 0xFFC8C8C8 at its top when the
    // height is above 0, outlines it with a 2-pixel pen and, with the mark, fills the
    // top-right corner triangle in the pen colour.
    void DrawRectange(Gdiplus::Graphics& g, float x, float y, float width, float height, Gdiplus::Color pen,
                      Gdiplus::Color fill, bool mark, int band);

private:
    void DrawPicture(HDC dc, int width, int height);
    void RequestRepaint();

    std::vector<KEY_TEST_INFO*> m_keys;
    CriticalSection m_keyLock;
    int m_nOffsetX = 6;
    int m_nOffsetY = 6;
    int m_nLayoutWidth = 0;
    int m_nLayoutHeight = 0;
};
