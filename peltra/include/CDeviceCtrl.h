// One device as a tile (picture above its name) or as a list row (picture at the left,
// name beside it). Reports a press (1) and a release (2) inside, only while enabled and
// with a device status other than 0.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API CDeviceCtrl : public MControlFont {
public:
    CDeviceCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CDeviceCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    using MControlFont::SetImage;
    // Loads the file at the path itself (no skin folder), cut into cells.
    BOOL SetImage(const wchar_t* path, int cells) override;

    // Stored only; drawn in list-row mode at the next rebuild.
    void SetBackColor(Gdiplus::Color color) { m_backColor = color; }
    void SetDeviceStatus(int status);
    int GetDeviceStatus() const { return m_nDeviceStatus; }
    // 0 tile, any other value list row.
    void SetShowMode(int mode);
    int GetShowMode() const { return m_nShowMode; }
    // 0 normal, 1 hover, 2 pressed, 3 disabled.
    int GetState() const { return m_nState; }

protected:
    void DrawFrame(Gdiplus::Graphics& graphics, int frame, int w, int h);
    void ChangeState(int state);

    int m_nState = 0;
    Gdiplus::Color m_backColor{0x3CFFFFFF};
    int m_nDeviceStatus = 0;
    int m_nShowMode = 0;
    std::unique_ptr<Gdiplus::Image> m_pDeviceImage;  // the base's image points at it
};
