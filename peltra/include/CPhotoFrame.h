// A photo inside a frame image, answering the mouse like a button: code 1 when the left
// button goes down on it, code 2 when it is released on it after such a press.
#pragma once

#include <windows.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "MPicture.h"
#include "PeltraExport.h"
#include "SharedImages.h"

class PELTRA_API CPhotoFrame : public MControlFont {
public:
    CPhotoFrame(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CPhotoFrame() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // The frame strip (the control's image).
    BOOL SetImage(UINT resId, CString type, int cells) override;
    BOOL SetImage(const wchar_t* file, int cells) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // The photo, from the skin folder or a resource of the program; no repaint.
    BOOL SetPhotoFrame(const wchar_t* file, int cells);
    BOOL SetPhotoFrame(UINT resId, CString type, int cells);
    // Placement of the photo (modes 0 to 4), with the same rules as MPicture.
    int SetShowMode(enumShowMode mode, int corner);
    int SetShowModeMID(int left, int top, int right, int bottom);

    enum State { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2 };
    int GetState() const { return m_nState; }

protected:
    // Stores the state; a change asks the parent for a repaint without rebuild.
    BOOL ChangeState(int state);

    Gdiplus::Image* m_pPhoto = nullptr;
    int m_nPhotoWidth = 0;  // one cell
    int m_nPhotoHeight = 0;
    int m_nState = STATE_NORMAL;
    ImagePlacement m_placement;
    SharedImages::Image m_ownedPhoto;
    SharedImages::Image m_ownedFrame;
};
